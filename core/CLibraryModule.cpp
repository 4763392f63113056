#include "core/CLibraryModule.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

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

// The blocks' own loaders end quietly on a damaged record; a module must be
// read whole, so a record that did not take its full size refuses it.
template <typename Block>
void SerializeBlock(CXPArchive& ar, Block& block, uint32_t storedSize)
{
    const uint32_t before = ar.GetPosition();
    block.Serialize(ar);
    if (ar.IsLoading() && ar.GetPosition() - before != storedSize)
        throw CArchiveError("gain or delay record not read whole");
}

// Version word, three gains, flags and lock byte; version word, two delays and lock byte.
constexpr uint32_t kGainRecordSize = 4 + 12 + 2;
constexpr uint32_t kDelayRecordSize = 4 + 8 + 1;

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
        SerializeBlock(ar, gain, kGainRecordSize);
        SerializeBlock(ar, delay, kDelayRecordSize);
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
    SerializeBlock(ar, gain, kGainRecordSize);
    SerializeBlock(ar, delay, kDelayRecordSize);
    SerializeIdentifier(ar, identifier);
    if (!ar.IsGood())
        throw CArchiveError("module record cut short");
}
