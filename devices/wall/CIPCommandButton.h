#pragma once

#include <array>
#include <cstdint>

// One button of an IP-command pane: the bytes a wall controller sends to a host when the button is touched.
class CIPCommandButton {
public:
    static constexpr std::int32_t kFormatHex = 0;
    static constexpr std::int32_t kFormatAscii = 1;
    static constexpr std::int32_t kProtocolUdp = 0;
    static constexpr std::int32_t kProtocolTcp = 1;

    bool operator==(const CIPCommandButton& other) const = default;

    std::uint8_t enabled = 0;
    std::array<char, 16> name{};             // NUL-terminated caption
    std::array<std::uint8_t, 300> command{}; // only the first commandLength bytes count
    std::int32_t commandLength = 0;
    std::uint32_t address = 0xC0A80064; // first octet in the top byte: 192.168.0.100
    std::int32_t port = 1992;
    std::int32_t format = kFormatHex;
    std::int32_t protocol = kProtocolUdp;
};
