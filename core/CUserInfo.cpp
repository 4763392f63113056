/*
 * Writes or reads one user record through the archive; an archive exception becomes a logged
 * failed record and false.
 */
#include "core/CUserInfo.h"

#include "foundation/archive/CXPArchive.h"

bool CUserInfo::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteString(name);
            ar.WriteInt(pin);
            ar.WriteInt(level);
            return ar.IsGood();
        }
        int32_t version = 0;
        ar.ReadInt(&version);
        // Any other version stops here, leaving name, PIN and level unchanged.
        if (version != 1)
            return false;
        ar.ReadString(name);
        ar.ReadInt(&pin);
        ar.ReadInt(&level);
        return ar.IsGood();
    } catch (...) {
        ar.LogFailedRecord("Remote file user");
        return false;
    }
}
