/*
 * Archives the MAC record and the preset number, and the device key only when withKey is set;
 * storing and loading must pass the same withKey.
 */
#include "foundation/types/CPresetTarget.h"

#include "foundation/archive/CXPArchive.h"

void CPresetTarget::Serialize(CXPArchive& ar, bool withKey)
{
    mac.Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteInt(preset);
        if (withKey)
            ar.WriteInt(deviceKey);
    } else {
        ar.ReadInt(&preset);
        if (withKey)
            ar.ReadInt(&deviceKey);
    }
}
