#pragma once

#include <array>
#include <cstdint>
#include <string>

class CXPArchive;

// A device's Ethernet address, six bytes in address order. All zero marks a
// device that has never been online (an offline placeholder).
class CMACAddress {
public:
    CMACAddress() = default;
    CMACAddress(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5);
    explicit CMACAddress(const uint8_t bytes[6]);

    void Set(const CMACAddress& other) { m_bytes = other.m_bytes; }
    bool IsZero() const;
    uint8_t operator[](int index) const { return m_bytes[std::size_t(index)]; }
    const std::array<uint8_t, 6>& Bytes() const { return m_bytes; }

    bool operator==(const CMACAddress& other) const = default;

    // The six bytes as upper-case hexadecimal pairs joined by colons, first byte first: "00:1A:2B:3C:4D:5E".
    std::string ToText() const;

    // Version 1 and the six bytes, each written and read singly. Never throws.
    void Serialize(CXPArchive& ar);

private:
    std::array<uint8_t, 6> m_bytes{};
};
