#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The W3L controller's own settings record, kept byte for byte as the controller reports it (108 bytes,
// little-endian): name at 0 (50), MAC at 52, firmware version at 60, lock word at 76, permissions at 80,
// screensaver and display-off time-outs at 84 and 88, IP mode at 92, address at 93, prefix length at 97.
class CW3LSettings {
public:
    static constexpr std::size_t kSize = 108;
    static constexpr std::size_t kNameSize = 50;

    // All zero but the two display time-outs, 10 seconds each.
    CW3LSettings();

    bool operator==(const CW3LSettings& other) const = default;

    const std::array<std::uint8_t, kSize>& Bytes() const { return m_bytes; }
    // Takes the record as it is; the caller guarantees kSize readable bytes.
    void SetBytes(const std::uint8_t* record);

    std::string GetName() const;
    // Cut to 49 bytes at a character boundary, so that the field stays terminated.
    void SetName(const std::string& name);
    // Takes the name field byte for byte and nothing else.
    void CopyName(const CW3LSettings& from);
    // Takes the fields the display message carries (the two time-outs) and nothing else.
    void CopyDisplayFields(const CW3LSettings& from);
    CMACAddress GetMAC() const;
    void SetMAC(const CMACAddress& mac);
    // A·10^7 + B·10^5 + C·10^3 + D for version A.B.C.D; 0 when not reported.
    std::int32_t GetFirmwareVersion() const { return Int(60); }
    void SetFirmwareVersion(std::int32_t v) { SetInt(60, v); }
    // The low 16 bits are the PIN, 0 = not locked. Never log it.
    std::int32_t GetLockWord() const { return Int(76); }
    void SetLockWord(std::int32_t v) { SetInt(76, v); }
    std::int32_t GetPermissions() const { return Int(80); }
    void SetPermissions(std::int32_t v) { SetInt(80, v); }
    std::int32_t GetScreensaverTimeout() const { return Int(84); }
    void SetScreensaverTimeout(std::int32_t v) { SetInt(84, v); }
    std::int32_t GetDisplayOffTimeout() const { return Int(88); }
    void SetDisplayOffTimeout(std::int32_t v) { SetInt(88, v); }
    // 1 static address, 0 DHCP.
    std::uint8_t GetIpMode() const { return m_bytes[92]; }
    void SetIpMode(std::uint8_t v) { m_bytes[92] = v; }
    std::array<std::uint8_t, 4> GetIpAddress() const;
    void SetIpAddress(const std::array<std::uint8_t, 4>& address);
    std::uint8_t GetPrefixLength() const { return m_bytes[97]; }
    void SetPrefixLength(std::uint8_t v) { m_bytes[97] = v; }

    // The system-file form: version 1, the 50 name bytes, the ten words from offset 52, the IP mode, address,
    // prefix length and the ten bytes after them (the two bytes at 50 are not kept). Another version reads
    // nothing more. Archive failures propagate to the device record.
    void Serialize(CXPArchive& ar);

private:
    std::int32_t Int(std::size_t at) const;
    void SetInt(std::size_t at, std::int32_t value);

    std::array<std::uint8_t, kSize> m_bytes{};
};
