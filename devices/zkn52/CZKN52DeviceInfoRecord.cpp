/*
 * Converts the 132-byte ZKN52 information record between its wire bytes and the archive. Read and
 * WriteTo copy each field at a fixed offset, with the int32 words little-endian. All three
 * conversions walk bytes 84-129 through VisitTailBytes, so the order of those bytes is kept in one
 * place. Serialize writes or reads the version-1 archive form, which packs the MAC and its two
 * extra bytes into two int32 words.
 */
#include "devices/zkn52/CZKN52DeviceInfoRecord.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <cstring>

namespace {

// The bytes 84-129 in their wire order, for the archive that moves them one by one.
template <class Record, class Visit>
void VisitTailBytes(Record& r, Visit&& visit)
{
    // The visit order is the wire order, and Read, WriteTo and Serialize all depend on it. The
    // bytes come to 1+1+1+1+4+1+4+1+32 = 46, covering 84-129, so adding or reordering a visit here
    // shifts every later byte in all three forms.
    visit(r.byte84);
    visit(r.controlBits);
    visit(r.byte86);
    visit(r.currentPreset);
    for (auto& b : r.gpioConfig)
        visit(b);
    visit(r.ipMode);
    for (auto& b : r.ipAddress)
        visit(b);
    visit(r.prefixLength);
    for (auto& b : r.carried98)
        visit(b);
}

} // namespace

std::string CZKN52DeviceInfoRecord::GetName() const
{
    return ReadFixedText(name.data(), name.size());
}

void CZKN52DeviceInfoRecord::SetName(const std::string& text)
{
    WriteFixedUtf8(name.data(), name.size(), text);
}

bool CZKN52DeviceInfoRecord::Read(const std::uint8_t* bytes, std::size_t length)
{
    using boost::endian::load_little_s32;
    // Returns before any field is written, which is what keeps the record unchanged on failure. A
    // buffer longer than kSize is accepted, and its extra bytes are ignored.
    if (!bytes || length < kSize)
        return false;
    std::memcpy(name.data(), bytes, kNameField);
    align50 = {bytes[50], bytes[51]};
    mac = CMACAddress(bytes + 52);
    macTail = {bytes[58], bytes[59]};
    firmwareVersion = load_little_s32(bytes + 60);
    sampleRate = load_little_s32(bytes + 64);
    secondRate = load_little_s32(bytes + 68);
    systemFlag = load_little_s32(bytes + 72);
    lockWord = load_little_s32(bytes + 76);
    permissions = load_little_s32(bytes + 80);
    std::size_t at = 84;
    // `at` starts at the first tail byte and the lambda advances it once per visit, so it ends at
    // 130, where align130 is read.
    VisitTailBytes(*this, [&](std::uint8_t& b) { b = bytes[at++]; });
    align130 = {bytes[130], bytes[131]};
    return true;
}

// Checks no length: the caller must supply at least kSize writable bytes.
void CZKN52DeviceInfoRecord::WriteTo(std::uint8_t* bytes) const
{
    using boost::endian::store_little_s32;
    std::memcpy(bytes, name.data(), kNameField);
    bytes[50] = align50[0];
    bytes[51] = align50[1];
    std::memcpy(bytes + 52, mac.Bytes().data(), 6);
    bytes[58] = macTail[0];
    bytes[59] = macTail[1];
    store_little_s32(bytes + 60, firmwareVersion);
    store_little_s32(bytes + 64, sampleRate);
    store_little_s32(bytes + 68, secondRate);
    store_little_s32(bytes + 72, systemFlag);
    store_little_s32(bytes + 76, lockWord);
    store_little_s32(bytes + 80, permissions);
    std::size_t at = 84;
    VisitTailBytes(*this, [&](const std::uint8_t& b) { bytes[at++] = b; });
    bytes[130] = align130[0];
    bytes[131] = align130[1];
}

void CZKN52DeviceInfoRecord::Serialize(CXPArchive& archive)
{
    using boost::endian::load_little_s32;
    using boost::endian::store_little_s32;
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
            archive.WriteBytes(name.data(), name.size());
            // The six MAC bytes and macTail make eight bytes that travel as two little-endian
            // words. For example, MAC 00:11:22:33:44:55 with tail AA BB gives 0x33221100 and
            // 0xBBAA5544. Reading stores the words back the same way, so the bytes round-trip
            // whatever the host byte order.
            std::uint8_t eight[8];
            std::memcpy(eight, mac.Bytes().data(), 6);
            eight[6] = macTail[0];
            eight[7] = macTail[1];
            archive.WriteInt(load_little_s32(eight));
            archive.WriteInt(load_little_s32(eight + 4));
            for (std::int32_t word : {firmwareVersion, sampleRate, secondRate, systemFlag, lockWord, permissions})
                archive.WriteInt(word);
            VisitTailBytes(*this, [&](const std::uint8_t& b) { archive.WriteByte(char(b)); });
            return;
        }
        std::int32_t version = 0;
        archive.ReadInt(&version);
        // Every field keeps its previous value.
        if (version != kVersion)
            return;
        // The throw is caught below, so a short name ends the record with the name field possibly
        // partly overwritten.
        if (archive.ReadBytes(name.data(), name.size()) != name.size())
            throw CArchiveError("short name");
        std::int32_t words[2] = {};
        archive.ReadInt(&words[0]);
        archive.ReadInt(&words[1]);
        std::uint8_t eight[8];
        store_little_s32(eight, words[0]);
        store_little_s32(eight + 4, words[1]);
        mac = CMACAddress(eight);
        macTail = {eight[6], eight[7]};
        for (std::int32_t* word : {&firmwareVersion, &sampleRate, &secondRate, &systemFlag, &lockWord, &permissions})
            archive.ReadInt(word);
        VisitTailBytes(*this, [&](std::uint8_t& b) {
            char c = 0;
            archive.ReadByte(&c);
            b = std::uint8_t(c);
        });
    } catch (...) {
        // Any exception from the archive lands here and is only logged. Fields assigned before the
        // failure keep their new values, and the rest keep their old ones.
        archive.LogFailedRecord("ZKN52 device information");
    }
}
