/*
 * Converts a device record between its 132-byte wire form and its fields, and stores or loads it
 * through the archive. Read and WriteTo walk the same offsets in the same order. Serialize goes
 * through the same helpers, WordFields, ByteFields and the MAC pair, so all three paths keep one
 * field order. Serialize always stores version 2 and loads version 1 or 2.
 */
#include "devices/r7b/CR7BDeviceInfoRecord.h"

#include "foundation/archive/ArchiveArrays.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>

namespace {

// The MAC (52-57) and unused58 (58-59) travel as one 8-byte run ending at 59.
constexpr std::size_t kMacAt = 52;
constexpr std::size_t kWordsAt = 60; // firmware, two rates, system flag, lock word, permission mask
constexpr std::size_t kWords = 6;
// The six words take 60 + 6 * 4 = 84, so the four single bytes follow them directly.
constexpr std::size_t kBytesAt = 84;
// Eight routing words take 88 + 8 * 4 = 120, where the GPIO bytes start.
constexpr std::size_t kRoutingAt = 88;
constexpr std::size_t kGpioAt = 120;
// Mode at 124, address 125-128, prefix at 129 (+5), unused bytes 130-131 (+6), ending at kSize.
constexpr std::size_t kIpModeAt = 124;
// Version 1 ends with ten bytes no reader takes, where version 2 holds its six IP bytes.
constexpr std::size_t kVersion1Tail = 10;

// The words at 60-83 and the bytes at 84-87, in record order; const or not as the record is.
template <class Record>
auto WordFields(Record& r)
{
    // Read, WriteTo and Serialize all index this array, so its order is the wire and archive order
    // of the words.
    return std::array{&r.firmwareVersion, &r.sampleRate, &r.secondRate, &r.systemFlag, &r.lockWord, &r.permissionMask};
}

template <class Record>
auto ByteFields(Record& r)
{
    return std::array{&r.unused84, &r.networkFailover, &r.statusByte, &r.currentPreset};
}

// The MAC and the two bytes after it as the two words the archive holds them in.
std::array<std::uint8_t, 8> MacBytes(const CR7BDeviceInfoRecord& r)
{
    std::array<std::uint8_t, 8> bytes{};
    std::copy(r.mac.Bytes().begin(), r.mac.Bytes().end(), bytes.begin());
    // Bytes 6 and 7 carry unused58, which makes the eight bytes match wire offsets 52-59.
    std::copy(r.unused58.begin(), r.unused58.end(), bytes.begin() + 6);
    return bytes;
}

void SetMacBytes(CR7BDeviceInfoRecord& r, const std::array<std::uint8_t, 8>& bytes)
{
    r.mac = CMACAddress(bytes.data());
    std::copy(bytes.begin() + 6, bytes.end(), r.unused58.begin());
}

} // namespace

bool CR7BDeviceInfoRecord::Read(const std::uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length < kSize)
        return false;
    name = ReadFixedText(bytes, kNameField);
    // The two bytes at offset 50, right after the name field.
    std::copy_n(bytes + kNameField, unused50.size(), unused50.begin());
    std::array<std::uint8_t, 8> macBytes{};
    std::copy_n(bytes + kMacAt, macBytes.size(), macBytes.begin());
    SetMacBytes(*this, macBytes);
    const auto words = WordFields(*this);
    for (std::size_t i = 0; i < kWords; ++i)
        *words[i] = boost::endian::load_little_s32(bytes + kWordsAt + 4 * i);
    const auto fields = ByteFields(*this);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = bytes[kBytesAt + i];
    for (std::size_t i = 0; i < networkRouting.size(); ++i)
        networkRouting[i] = boost::endian::load_little_s32(bytes + kRoutingAt + 4 * i);
    std::copy_n(bytes + kGpioAt, gpio.size(), gpio.begin());
    ipMode = bytes[kIpModeAt];
    std::copy_n(bytes + kIpModeAt + 1, ipAddress.size(), ipAddress.begin());
    ipPrefix = bytes[kIpModeAt + 5];
    std::copy_n(bytes + kIpModeAt + 6, unused130.size(), unused130.begin());
    return true;
}

void CR7BDeviceInfoRecord::WriteTo(std::uint8_t* bytes) const
{
    // The buffer must hold kSize bytes, because offsets up to 131 are written.
    WriteFixedText(bytes, kNameField, name);
    std::copy(unused50.begin(), unused50.end(), bytes + kNameField);
    const auto macBytes = MacBytes(*this);
    std::copy(macBytes.begin(), macBytes.end(), bytes + kMacAt);
    const auto words = WordFields(*this);
    for (std::size_t i = 0; i < kWords; ++i)
        boost::endian::store_little_s32(bytes + kWordsAt + 4 * i, *words[i]);
    const auto fields = ByteFields(*this);
    for (std::size_t i = 0; i < fields.size(); ++i)
        bytes[kBytesAt + i] = *fields[i];
    for (std::size_t i = 0; i < networkRouting.size(); ++i)
        boost::endian::store_little_s32(bytes + kRoutingAt + 4 * i, networkRouting[i]);
    std::copy(gpio.begin(), gpio.end(), bytes + kGpioAt);
    bytes[kIpModeAt] = ipMode;
    std::copy(ipAddress.begin(), ipAddress.end(), bytes + kIpModeAt + 1);
    bytes[kIpModeAt + 5] = ipPrefix;
    std::copy(unused130.begin(), unused130.end(), bytes + kIpModeAt + 6);
}

void CR7BDeviceInfoRecord::Serialize(CXPArchive& archive)
{
    using archive_arrays::SerializeBytes;
    using archive_arrays::SerializeInts;
    try {
        // Starts at kVersion, so a store never takes the version-1 branch below.
        std::int32_t version = kVersion;
        if (archive.IsStoring()) {
            archive.WriteInt(kVersion);
        } else {
            archive.ReadInt(&version);
            // Any other version returns here and leaves every field as it was.
            if (version != 1 && version != kVersion)
                return;
        }
        std::array<std::uint8_t, kNameField> nameField{};
        // On load, SerializeBytes overwrites this encoded buffer before the name is decoded from
        // it.
        WriteFixedText(nameField.data(), nameField.size(), name);
        SerializeBytes(archive, nameField);
        if (archive.IsLoading())
            name = ReadFixedText(nameField.data(), nameField.size());

        std::array<std::uint8_t, 8> macBytes = MacBytes(*this);
        SerializeBytes(archive, macBytes);
        if (archive.IsLoading())
            SetMacBytes(*this, macBytes);
        // One word per call, in the WordFields order.
        for (std::int32_t* word : WordFields(*this))
            SerializeInts(archive, std::span(word, 1));
        for (std::uint8_t* byte : ByteFields(*this))
            SerializeBytes(archive, std::span(byte, 1));
        SerializeInts(archive, networkRouting);
        SerializeBytes(archive, gpio);
        // Only a loaded version-1 archive gets here: its ten trailing bytes are consumed into
        // scratch space, and the IP fields are zeroed.
        if (version == 1) {
            std::array<std::uint8_t, kVersion1Tail> dropped{};
            SerializeBytes(archive, dropped);
            ipMode = 0;
            ipAddress.fill(0);
            ipPrefix = 0;
            return;
        }
        SerializeBytes(archive, std::span(&ipMode, 1));
        SerializeBytes(archive, ipAddress);
        SerializeBytes(archive, std::span(&ipPrefix, 1));
    } catch (...) {
        // The failure is logged and not rethrown, and fields already loaded keep their new values.
        archive.LogFailedRecord("R7B device information");
    }
}
