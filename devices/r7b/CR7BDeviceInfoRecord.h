#pragma once

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// What an R7B device reports about itself: the 132-byte record that the
// answer to the information request carries behind the model code and one
// word not read. A plain value type.
class CR7BDeviceInfoRecord {
public:
    static constexpr std::size_t kSize = 132;

    // Reads the record field by field from its wire form. False, with the
    // record unchanged, when fewer than kSize bytes are given.
    bool Read(const std::uint8_t* bytes, std::size_t length);

    std::string name; // at most 49 bytes, the wire field is NUL-terminated
    CMACAddress mac;
    std::int32_t firmwareVersion = 0; // a.b.c.d as a*10000000 + b*100000 + c*1000 + d; 0 not reported
    std::int32_t sampleRate = 96000;
    std::int32_t secondRate = 96000;
    std::int32_t systemFlag = 0;
    std::int32_t lockWord = 0; // bits 0-15 the PIN, 0x10000 recall option, 0x20000 restricted access
    std::int32_t permissionMask = 0;
    std::uint8_t networkFailover = 0;
    std::uint8_t statusByte = 0x40;
    std::uint8_t currentPreset = 0; // bits 0-6 the preset number (0 none), bit 7 modified since
    std::array<std::int32_t, 8> networkRouting{0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x10006, 0x10007};
    std::array<std::uint8_t, 4> gpio{};
    std::uint8_t ipMode = 0;                 // 1 static, 0 DHCP
    std::array<std::uint8_t, 4> ipAddress{}; // first octet first
    std::uint8_t ipPrefix = 0;
};
