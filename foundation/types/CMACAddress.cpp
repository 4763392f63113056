/*
 * Builds, formats, tests and archives a six-byte MAC address; Serialize writes a version word
 * before the bytes and catches any archive exception, so callers never see one.
 */
#include "foundation/types/CMACAddress.h"

#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <cstdio>

CMACAddress::CMACAddress(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5)
    : m_bytes{b0, b1, b2, b3, b4, b5}
{}

CMACAddress::CMACAddress(const uint8_t bytes[6])
{
    std::copy(bytes, bytes + 6, m_bytes.begin());
}

std::string CMACAddress::ToText() const
{
    // Six pairs of two digits, five colons and the terminator fill exactly 18 chars.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m_bytes[0], m_bytes[1], m_bytes[2], m_bytes[3],
                  m_bytes[4], m_bytes[5]);
    return text;
}

bool CMACAddress::IsZero() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](uint8_t b) { return b == 0; });
}

void CMACAddress::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            for (uint8_t b : m_bytes)
                ar.WriteByte(char(b));
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            // A record of another version leaves the bytes as they were.
            if (version != 1)
                return;
            for (uint8_t& b : m_bytes) {
                // c starts from the current byte, so the read target is never uninitialised.
                char c = char(b);
                ar.ReadByte(&c);
                b = uint8_t(c);
            }
        }
    } catch (...) {
        ar.LogFailedRecord("MAC address");
    }
}
