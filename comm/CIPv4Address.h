#pragma once

#include <cstdint>
#include <string>

class CXPArchive;

// A dotted IPv4 address as four bytes in the order they are written (a.b.c.d). Default 0.0.0.0, which means
// "no address".
class CIPv4Address {
public:
    CIPv4Address() = default;
    CIPv4Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) { Set(a, b, c, d); }
    // From the one 32-bit word that parameters and records carry: the first octet is the top byte.
    static CIPv4Address FromWord(std::uint32_t word)
    {
        return CIPv4Address(std::uint8_t(word >> 24), std::uint8_t(word >> 16), std::uint8_t(word >> 8),
                            std::uint8_t(word));
    }

    void Set(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
    {
        m_bytes[0] = a;
        m_bytes[1] = b;
        m_bytes[2] = c;
        m_bytes[3] = d;
    }
    // Four raw bytes, first octet first; the caller guarantees four readable bytes.
    void Set(const std::uint8_t* bytes) { Set(bytes[0], bytes[1], bytes[2], bytes[3]); }
    void Assign(const CIPv4Address& other) { *this = other; }
    std::uint8_t operator[](int i) const { return m_bytes[i]; }
    const std::uint8_t* Bytes() const { return m_bytes; }

    bool IsUnset() const { return ToWord() == 0; }
    // a.b.c.d as (a << 24) | (b << 16) | (c << 8) | d.
    std::uint32_t ToWord() const
    {
        return std::uint32_t(m_bytes[0]) << 24 | std::uint32_t(m_bytes[1]) << 16 | std::uint32_t(m_bytes[2]) << 8 |
               m_bytes[3];
    }

    // The four octets as decimal numbers joined by colons, first octet first: "192:168:0:100".
    std::string ToText() const;
    // Version 1 and the four octets. Another version reads nothing more; a short archive keeps what was read.
    // Never throws.
    void Serialize(CXPArchive& ar);

    friend bool operator==(const CIPv4Address&, const CIPv4Address&) = default;

private:
    std::uint8_t m_bytes[4] = {0, 0, 0, 0};
};
