/*
 * Writes and reads the system file's property record: version word 1, two flag bytes, three kept
 * values and the next-device key. The fields have a fixed order, and loading must follow it field
 * for field.
 */
#include "core/CFileProperties.h"

#include "foundation/archive/CXPArchive.h"

bool CFileProperties::Serialize(CXPArchive& ar)
{
    try {
        // Any exception from the archive lands in the catch below, which logs it and returns
        // false.
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteByte(char(m_flagA));
            ar.WriteByte(char(m_flagB));
            ar.WriteInt(m_valueA);
            ar.WriteBytes(m_valueB, sizeof m_valueB);
            ar.WriteInt(m_valueC);
            ar.WriteInt(m_nextDeviceKey);
            return true;
        }
        if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return false;
            // The byte passes through a char that starts from the current flag, then back to
            // uint8_t, so a stored 0xFF comes back as 255.
            char flag = char(m_flagA);
            ar.ReadByte(&flag);
            m_flagA = uint8_t(flag);
            flag = char(m_flagB);
            ar.ReadByte(&flag);
            m_flagB = uint8_t(flag);
            ar.ReadInt(&m_valueA);
            ar.ReadBytes(m_valueB, sizeof m_valueB);
            ar.ReadInt(&m_valueC);
            ar.ReadInt(&m_nextDeviceKey);
            return true;
        }
    } catch (...) {
        ar.LogFailedRecord("File properties");
    }
    // Reached when the archive neither stores nor loads, or after a logged failure.
    return false;
}
