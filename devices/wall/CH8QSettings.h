#pragma once

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// The H8Q's 116-byte settings block, in the device's own layout: the information answer carries it and the system
// file keeps it. The limits of the time-outs are the editors'; the block holds whatever it was given.
class CH8QSettings {
public:
    static constexpr std::size_t kSize = 116;
    static constexpr std::size_t kNameSize = 50;

    bool operator==(const CH8QSettings& other) const = default;

    // The block from its 116 bytes, or into them. Neither keeps anything of the padding.
    void ReadFrom(const std::uint8_t* bytes);
    void WriteTo(std::uint8_t* bytes) const;

    // The name up to its first NUL; a new name is cut at a UTF-8 boundary to 49 bytes.
    std::string GetName() const;
    void SetName(const std::string& name);
    // Takes the name field byte for byte and nothing else.
    void CopyName(const CH8QSettings& from) { name = from.name; }
    // Takes the fields the display message carries (time-outs, orientation, bezel, daylight saving, time zone) and
    // nothing else.
    void CopyDisplayFields(const CH8QSettings& from);
    // The PIN while the device is locked; 0 unlocked.
    std::uint16_t GetLockPin() const { return std::uint16_t(lockWord & 0xFFFF); }

    // Version 1, the name bytes, the twelve words from the MAC on, the sixteen bytes from the bezel flag on.
    // Another version reads nothing more; a short archive keeps what was read. Never throws.
    void Serialize(CXPArchive& ar);

    std::array<std::uint8_t, kNameSize> name{}; // NUL-terminated
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 2> macPadding{};
    std::int32_t firmwareVersion = 0;
    std::array<std::int32_t, 3> keptWords{}; // kept and stored, not used
    std::int32_t lockWord = 0;               // PIN in the low 16 bits while locked
    std::int32_t permissionWord = 0;
    std::int32_t screensaverTimeout = 10; // seconds
    std::int32_t displayOffTimeout = 10;
    std::int32_t screenOrientation = 0;
    std::uint32_t bezelColour = 0xFFFFFFFF; // ARGB
    std::uint8_t bezelFollowsPane = 0;
    std::uint8_t dstEnabled = 0;
    std::uint8_t timeZone = 1; // index in the panel's list of daylight-saving regions
    std::uint8_t bezelOffTimeout = 10;
    std::uint8_t ipMode = 0; // 1 static, 0 DHCP
    std::array<std::uint8_t, 4> ipAddress{};
    std::uint8_t prefixLength = 0;
    std::array<std::uint8_t, 6> reserved{}; // kept and stored, not used
};
