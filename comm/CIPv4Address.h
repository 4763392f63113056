#pragma once

#include <cstdint>

// A dotted IPv4 address as four bytes in the order they are written (a.b.c.d). Default 0.0.0.0.
class CIPv4Address {
public:
    CIPv4Address() = default;
    CIPv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) { Set(a, b, c, d); }

    void Set(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
    {
        m_bytes[0] = a;
        m_bytes[1] = b;
        m_bytes[2] = c;
        m_bytes[3] = d;
    }
    std::uint8_t operator[](int i) const { return m_bytes[i]; }

    friend bool operator==(const CIPv4Address&, const CIPv4Address&) = default;

private:
    std::uint8_t m_bytes[4] = {0, 0, 0, 0};
};
