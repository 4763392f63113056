#pragma once

#include <array>
#include <cstdint>

// One button of a wall controller's IP-command page: the network command the controller sends when the button
// is pressed. A plain value, copied whole; the record that holds it writes its fields.
struct CIPCommandButton {
    enum Format : std::int32_t { FormatHex = 0, FormatAscii = 1 };
    enum Protocol : std::int32_t { ProtocolUdp = 0, ProtocolTcp = 1 };

    bool operator==(const CIPCommandButton& other) const = default;

    std::uint8_t enabled = 0;
    std::array<char, 16> name{};             // NUL-terminated
    std::array<std::uint8_t, 300> command{}; // only the first commandLength bytes count
    std::int32_t commandLength = 0;
    std::uint32_t address = 0xC0A80064; // 192.168.0.100, first octet in the top byte
    std::int32_t port = 1992;
    std::int32_t format = FormatHex;
    std::int32_t protocol = ProtocolUdp;
};
