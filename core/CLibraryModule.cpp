#include "core/CLibraryModule.h"

#include "core/archive/CXPArchive.h"
#include "core/types/CUTF8String.h"

namespace {

// Reads that refuse a short stream instead of leaving the field as it was.
int32_t ReadInt(CXPArchive& ar)
{
    ar.CheckCount(4);
    int32_t value = 0;
    ar.ReadInt(&value);
    return value;
}

uint8_t ReadByte(CXPArchive& ar)
{
    ar.CheckCount(1);
    char value = 0;
    ar.ReadByte(&value);
    return uint8_t(value);
}

std::string ReadString(CXPArchive& ar)
{
    std::string text;
    ar.CheckCount(4);
    ar.ReadString(text);
    return text;
}

void SerializeGain(CXPArchive& ar, CLibraryModule::Gain& g)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        ar.WriteInt(g.gain);
        ar.WriteInt(g.gain2);
        ar.WriteInt(g.gain3);
        ar.WriteByte(char(g.flags));
        ar.WriteByte(char(g.lockBits));
        return;
    }
    if (ReadInt(ar) != 1)
        throw CArchiveError("gain record of an unknown version");
    g.gain = ReadInt(ar);
    g.gain2 = ReadInt(ar);
    g.gain3 = ReadInt(ar);
    g.flags = ReadByte(ar);
    g.lockBits = ReadByte(ar);
}

void SerializeDelay(CXPArchive& ar, CLibraryModule::Delay& d)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        ar.WriteInt(d.delay);
        ar.WriteInt(d.delay2);
        ar.WriteByte(char(d.lockBits));
        return;
    }
    if (ReadInt(ar) != 1)
        throw CArchiveError("delay record of an unknown version");
    d.delay = ReadInt(ar);
    d.delay2 = ReadInt(ar);
    d.lockBits = ReadByte(ar);
}

void SerializeIdentifier(CXPArchive& ar, CUUID& id)
{
    if (ar.IsStoring()) {
        id.Serialize(ar);
        return;
    }
    // Version word and 16 bytes; CUUID's own loader keeps the old value on a
    // short stream, which would let a cut module pass.
    ar.CheckCount(20);
    id.Serialize(ar);
}

} // namespace

CLibraryModule::CLibraryModule() : identifier(false) {}

void CLibraryModule::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(2);
        ar.WriteString(firstText);
        ar.WriteString(displayName);
        ar.WriteString(thirdText);
        ar.WriteInt(channelCount);
        ar.WriteInt(valueD);
        CUTF8String encoded;
        CUTF8String(password).ToBase64(encoded);
        encoded.Serialize(ar);
        for (uint8_t b : channelBytes)
            ar.WriteByte(char(b));
        for (const std::string& name : channelNames)
            ar.WriteString(name);
        for (int32_t v : valuesEToH)
            ar.WriteInt(v);
        ar.WriteByte(char(flag));
        ar.WriteInt(valueI);
        SerializeGain(ar, gain);
        SerializeDelay(ar, delay);
        SerializeIdentifier(ar, identifier);
        return;
    }
    if (!ar.IsLoading())
        return;

    const int32_t version = ReadInt(ar);
    if (version != 1 && version != 2)
        throw CArchiveError("module record of an unknown version");
    firstText = ReadString(ar);
    displayName = ReadString(ar);
    thirdText = ReadString(ar);
    channelCount = ReadInt(ar);
    // The channel names and bytes have room for six; the channel records
    // that follow are read this many times.
    if (channelCount < 0 || channelCount > kMaxChannels)
        throw CArchiveError("module channel count outside 0 to 6");
    valueD = ReadInt(ar);
    ar.CheckCount(8);
    CUTF8String stored;
    stored.Serialize(ar);
    CUTF8String plain;
    stored.FromBase64(plain);
    password = plain.GetStdString();
    for (uint8_t& b : channelBytes)
        b = ReadByte(ar);
    for (std::string& name : channelNames)
        name = ReadString(ar);
    if (version == 2) {
        for (int32_t& v : valuesEToH)
            v = ReadInt(ar);
        flag = ReadByte(ar);
        valueI = ReadInt(ar);
    }
    SerializeGain(ar, gain);
    SerializeDelay(ar, delay);
    SerializeIdentifier(ar, identifier);
    if (!ar.IsGood())
        throw CArchiveError("module record cut short");
}
