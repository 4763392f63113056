/*
 * Creates nil or random identifiers and archives the 16 raw bytes after a version word, logging an
 * archive failure rather than throwing it.
 */
#include "foundation/types/CUUID.h"

#include "foundation/archive/CXPArchive.h"

#include <boost/uuid/random_generator.hpp>

CUUID::CUUID(bool nil)
{
    if (!nil)
        m_value = boost::uuids::random_generator()();
}

void CUUID::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteBytes(m_value.data, sizeof m_value.data);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            // A record of another version keeps the current value.
            if (version != 1)
                return;
            ar.ReadBytes(m_value.data, sizeof m_value.data);
        }
    } catch (...) {
        ar.LogFailedRecord("Identifier");
    }
}
