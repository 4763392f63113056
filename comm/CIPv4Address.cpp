/*
 * Text form and archive record of a four-byte IPv4 address.
 */
#include "comm/CIPv4Address.h"

#include "foundation/archive/CXPArchive.h"

std::string CIPv4Address::ToText() const
{
    // std::to_string promotes each uint8_t to int, so octets print as numbers from 0 to 255, not
    // as characters.
    return std::to_string(m_bytes[0]) + ":" + std::to_string(m_bytes[1]) + ":" + std::to_string(m_bytes[2]) + ":" +
           std::to_string(m_bytes[3]);
}

void CIPv4Address::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteBytes(m_bytes, sizeof m_bytes);
            return;
        }
        std::int32_t version = 0;
        ar.ReadInt(&version);
        // Any version other than 1 leaves the stored bytes unchanged.
        if (version == 1)
            ar.ReadBytes(m_bytes, sizeof m_bytes);
    } catch (...) {
        ar.LogFailedRecord("IPv4 address");
    }
}
