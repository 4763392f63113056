/*
 * Keeps the controller's settings record as one fixed byte array and reads or writes each field in
 * place at its offset, so the record can be compared and handed back byte for byte. Integer fields
 * go through Int and SetInt, which pack little-endian 32-bit words. Serialize stores only part of
 * the bytes behind a version word. On load it fills a copy and assigns the copy only after every
 * read.
 */
#include "devices/wall/CW3LSettings.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/FixedText.h"

#include <algorithm>

namespace {

constexpr std::int32_t kVersion = 1;
constexpr std::size_t kMAC = 52;
// The ten words cover offsets 52 to 91, so the MAC bytes and the two bytes after them travel
// packed inside the first two words.
constexpr std::size_t kWords = 52;
constexpr std::size_t kWordCount = 10;
// 92 + 16 = 108 = kSize, so the IP part runs from the mode byte to the record's end.
constexpr std::size_t kIpPart = 92;
constexpr std::size_t kIpPartSize = 16;

} // namespace

CW3LSettings::CW3LSettings()
{
    // m_bytes starts all zero, so these two calls leave little-endian 10 at offsets 84 and 88 and
    // nothing else set.
    SetScreensaverTimeout(10);
    SetDisplayOffTimeout(10);
}

void CW3LSettings::SetBytes(const std::uint8_t* record)
{
    std::copy_n(record, kSize, m_bytes.begin());
}

std::string CW3LSettings::GetName() const
{
    return ReadFixedText(m_bytes.data(), kNameSize);
}

void CW3LSettings::SetName(const std::string& name)
{
    WriteFixedUtf8(m_bytes.data(), kNameSize, name);
}

void CW3LSettings::CopyName(const CW3LSettings& from)
{
    std::copy_n(from.m_bytes.begin(), kNameSize, m_bytes.begin());
}

void CW3LSettings::CopyDisplayFields(const CW3LSettings& from)
{
    SetScreensaverTimeout(from.GetScreensaverTimeout());
    SetDisplayOffTimeout(from.GetDisplayOffTimeout());
}

CMACAddress CW3LSettings::GetMAC() const
{
    return CMACAddress(m_bytes.data() + kMAC);
}

void CW3LSettings::SetMAC(const CMACAddress& mac)
{
    std::copy(mac.Bytes().begin(), mac.Bytes().end(), m_bytes.begin() + kMAC);
}

std::array<std::uint8_t, 4> CW3LSettings::GetIpAddress() const
{
    // Offsets 93 to 96 follow the mode byte at 92 and are kept in the order the record stores
    // them.
    return {m_bytes[93], m_bytes[94], m_bytes[95], m_bytes[96]};
}

void CW3LSettings::SetIpAddress(const std::array<std::uint8_t, 4>& address)
{
    std::copy(address.begin(), address.end(), m_bytes.begin() + 93);
}

std::int32_t CW3LSettings::Int(std::size_t at) const
{
    // Unsigned shifts build the word before the one signed cast; bytes 0A 00 00 00 give 10, and FF
    // FF FF FF gives -1.
    return std::int32_t(std::uint32_t(m_bytes[at]) | std::uint32_t(m_bytes[at + 1]) << 8 |
                        std::uint32_t(m_bytes[at + 2]) << 16 | std::uint32_t(m_bytes[at + 3]) << 24);
}

void CW3LSettings::SetInt(std::size_t at, std::int32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        m_bytes[at + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

void CW3LSettings::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(kVersion);
        ar.WriteBytes(m_bytes.data(), kNameSize);
        for (std::size_t i = 0; i < kWordCount; ++i)
            ar.WriteInt(Int(kWords + 4 * i));
        ar.WriteBytes(m_bytes.data() + kIpPart, kIpPartSize);
        return;
    }
    std::int32_t version = 0;
    ar.ReadInt(&version);
    // A wrong version, or a failed version read, returns at once and leaves the record unchanged.
    if (version != kVersion || !ar.IsGood())
        return;
    // Read into a copy, so that a record cut short leaves the fields it did not reach as they were.
    std::array<std::uint8_t, kSize> bytes = m_bytes;
    // Tells the archive that 50 + 40 + 16 = 106 bytes follow before any of them is read.
    ar.CheckCount(std::int64_t(kNameSize + 4 * kWordCount + kIpPartSize));
    ar.ReadBytes(bytes.data(), kNameSize);
    for (std::size_t i = 0; i < kWordCount; ++i) {
        std::int32_t word = 0;
        ar.ReadInt(&word);
        for (std::size_t b = 0; b < 4; ++b)
            bytes[kWords + 4 * i + b] = std::uint8_t(std::uint32_t(word) >> (8 * b));
    }
    ar.ReadBytes(bytes.data() + kIpPart, kIpPartSize);
    // The copy started from m_bytes, so bytes 50 and 51 keep their old values.
    m_bytes = bytes;
}
