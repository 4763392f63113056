/*
 * Writes one entry as version 1 and then its fields; on loading, another version reads nothing
 * further and leaves the entry all zero.
 */
#include "core/CPinAttempt.h"

#include "foundation/archive/CXPArchive.h"

void CPinAttempt::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            mac.Serialize(ar);
            ar.WriteInt(count);
            ar.WriteInt64(lockOutTime);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            mac.Serialize(ar);
            ar.ReadInt(&count);
            ar.ReadInt64(&lockOutTime);
        }
    } catch (...) {
        // Any exception from the archive is logged here and swallowed.
        ar.LogFailedRecord("PIN attempt");
    }
}
