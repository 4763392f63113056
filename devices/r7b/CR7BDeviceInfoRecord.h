#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CXPArchive;

// What an R7B device reports about itself: the 132-byte record that the answer to the information request
// carries behind the model code and one word not read, kept per device in the system file. Byte layout:
//   0 name (50, NUL-terminated)  50 not used (2)  52 MAC (6)  58 not used (2)  60 firmware  64 sample rate
//   68 second rate  72 system flag  76 lock word  80 permission mask  84 not used  85 network failover
//   86 status byte  87 current preset  88 eight network routing words  120 four GPIO bytes  124 IP mode
//   125 IP address (first octet first)  129 prefix length  130 not used (2)
// A plain value type; the bytes marked not used are carried, never interpreted.
class CR7BDeviceInfoRecord {
public:
    static constexpr std::size_t kSize = 132;
    static constexpr std::size_t kNameField = 50;
    static constexpr std::int32_t kVersion = 2;
    // Current-preset byte: bits 0-6 the preset number (slot + 1, 0 none), bit 7 changed since.
    static constexpr std::uint8_t kPresetChanged = 0x80;
    static constexpr std::uint8_t kPresetNumberMask = 0x7F;

    // Reads the record field by field from its wire form. False, with the
    // record unchanged, when fewer than kSize bytes are given.
    bool Read(const std::uint8_t* bytes, std::size_t length);
    // The wire form, exactly kSize bytes.
    void WriteTo(std::uint8_t* bytes) const;

    // Stores version 2: the 50 name bytes; the words at 52 to 80 (the MAC travels as the first six bytes of two
    // words); the bytes 84-87; the routing words; the GPIO bytes; the IP mode, address and prefix. Loads version
    // 2, and version 1, which holds ten bytes after the GPIO bytes that are read and dropped and leaves the IP
    // fields 0. Another version reads nothing more; an archive failure ends the record keeping what was read.
    void Serialize(CXPArchive& archive);

    // The preset slot the current-preset byte names; -1 when none.
    int GetCurrentPresetIndex() const { return (currentPreset & kPresetNumberMask) - 1; }

    std::string name; // at most 49 bytes, the wire field is NUL-terminated
    std::array<std::uint8_t, 2> unused50{};
    CMACAddress mac;
    std::array<std::uint8_t, 2> unused58{};
    std::int32_t firmwareVersion = 0; // a.b.c.d as a*10000000 + b*100000 + c*1000 + d; 0 not reported
    std::int32_t sampleRate = 96000;
    std::int32_t secondRate = 96000;
    std::int32_t systemFlag = 0;
    std::int32_t lockWord = 0; // bits 0-15 the PIN, 0x10000 recall option, 0x20000 restricted access
    std::int32_t permissionMask = 0;
    std::uint8_t unused84 = 0;
    std::uint8_t networkFailover = 0;
    std::uint8_t statusByte = 0x40;
    std::uint8_t currentPreset = 0; // bits 0-6 the preset number (0 none), bit 7 modified since
    std::array<std::int32_t, 8> networkRouting{0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x10006, 0x10007};
    std::array<std::uint8_t, 4> gpio{};
    std::uint8_t ipMode = 0;                 // 1 static, 0 DHCP
    std::array<std::uint8_t, 4> ipAddress{}; // first octet first
    std::uint8_t ipPrefix = 0;
    std::array<std::uint8_t, 2> unused130{};

    bool operator==(const CR7BDeviceInfoRecord&) const = default;
};
