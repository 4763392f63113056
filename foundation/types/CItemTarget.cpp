/*
 * Archives the MAC record and then the six integer fields, and decides whether two targets name
 * the same device parameter.
 */
#include "foundation/types/CItemTarget.h"

#include "foundation/archive/CXPArchive.h"

void CItemTarget::Serialize(CXPArchive& ar)
{
    mac.Serialize(ar);
    int32_t* const words[] = {&modelCode, &pointKind, &channel, &secondIndex, &state, &deviceKey};
    for (int32_t* word : words) {
        if (ar.IsStoring())
            ar.WriteInt(*word);
        else
            ar.ReadInt(word);
    }
}

bool CItemTarget::NamesSameParameter(const CItemTarget& other) const
{
    if (mac != other.mac)
        return false;
    // Both MACs are zero here because they compared equal, so the device key tells the devices
    // apart.
    if (mac.IsZero() && deviceKey != other.deviceKey)
        return false;
    return pointKind == other.pointKind && channel == other.channel && secondIndex == other.secondIndex;
}
