#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CXPArchive;

// What a ZKN52 device reports about itself: the 132-byte record of the information answer, little-endian:
//   0 name (50, NUL-terminated)  50 alignment (2)  52 MAC (6)  58 two bytes kept with the MAC  60 firmware
//   64 sample rate  68 second rate  72 system flag  76 lock word  80 permissions  84 byte  85 control bits
//   86 byte  87 current preset  88 four contact bytes  92 IP mode  93 IP address (first octet first)
//   97 prefix length  98 32 carried bytes  130 alignment (2)
// The device object keeps a second one for the network settings being edited. A plain value.
class CZKN52DeviceInfoRecord {
public:
    static constexpr std::size_t kSize = 132;
    static constexpr std::size_t kNameField = 50;
    static constexpr std::int32_t kVersion = 1;
    // Current-preset byte: bits 0-6 the slot + 1 (0 none), bit 7 changed since.
    static constexpr std::uint8_t kPresetChanged = 0x80;
    static constexpr std::uint8_t kPresetNumberMask = 0x7F;
    static constexpr int kPresetSlots = 100; // slots the device holds
    // Lock word: the PIN in the low 16 bits (non-zero = locked), restricted panel access allowed.
    static constexpr std::uint32_t kPinMask = 0xFFFF;
    static constexpr std::uint32_t kRestrictedAccess = 0x20000;

    std::array<std::uint8_t, kNameField> name{};
    std::array<std::uint8_t, 2> align50{};
    CMACAddress mac;
    std::array<std::uint8_t, 2> macTail{};
    std::int32_t firmwareVersion = 0;
    std::int32_t sampleRate = 96000;
    std::int32_t secondRate = 96000;
    std::int32_t systemFlag = 0;
    std::int32_t lockWord = 0;
    std::int32_t permissions = 0;
    std::uint8_t byte84 = 0;
    std::uint8_t controlBits = 0;
    std::uint8_t byte86 = 64;
    std::uint8_t currentPreset = 0;
    std::array<std::uint8_t, 4> gpioConfig{}; // per contact: bits 0-2 function, 3-7 preset number
    std::uint8_t ipMode = 0;                  // 1 static, 0 DHCP
    std::array<std::uint8_t, 4> ipAddress{};  // first octet first
    std::uint8_t prefixLength = 0;
    std::array<std::uint8_t, 32> carried98{};
    std::array<std::uint8_t, 2> align130{};

    bool operator==(const CZKN52DeviceInfoRecord&) const = default;

    std::string GetName() const;
    // Cut at a UTF-8 boundary to 49 bytes.
    void SetName(const std::string& text);
    // The slot the current-preset byte names; -1 when none. The byte comes from the device or a file, and a number
    // past the device's 100 slots names no preset.
    int GetCurrentPresetSlot() const
    {
        const int number = currentPreset & kPresetNumberMask;
        return number >= 1 && number <= kPresetSlots ? number - 1 : -1;
    }

    // Reads the wire form. False, with the record unchanged, when fewer than kSize bytes are given.
    bool Read(const std::uint8_t* bytes, std::size_t length);
    // The wire form, exactly kSize bytes.
    void WriteTo(std::uint8_t* bytes) const;

    // Version 1: the 50 name bytes, the MAC and its two bytes as two int32, the six int32 at 60-80, then the 46
    // bytes at 84-129 one by one (128 bytes after the version). Another version reads only its version word; an
    // archive failure ends the record keeping what was read.
    void Serialize(CXPArchive& archive);
};
