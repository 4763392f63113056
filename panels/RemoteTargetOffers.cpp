/*
 * For each kind of remote target, what every device of the model lists is gathered into one
 * vector, device by device in the model's order.
 */
#include "panels/RemoteTargetOffers.h"

#include "comm/CDevice.h"
#include "core/CCore.h"

CCore* ModelOfHost(IFamilyHost* host)
{
    // dynamic_cast yields null for a null host and for any host that is not a CCore.
    return dynamic_cast<CCore*>(host);
}

std::vector<CPresetTarget> CollectOfferedPresets(CCore* core)
{
    std::vector<CPresetTarget> collected;
    // A null model gives an empty list; each device appends to the same vector, so entries keep
    // the order of GetDevices.
    if (core != nullptr)
        for (CDevice* device : core->GetDevices())
            device->ListPresets(collected);
    return collected;
}

std::vector<CItemTarget> CollectOfferedGains(CCore* core, int group)
{
    std::vector<CItemTarget> collected;
    if (core != nullptr)
        for (CDevice* device : core->GetDevices())
            device->ListGains(collected, group);
    return collected;
}

std::vector<CItemTarget> CollectOfferedMutes(CCore* core)
{
    std::vector<CItemTarget> collected;
    if (core != nullptr)
        for (CDevice* device : core->GetDevices())
            device->ListMutes(collected);
    return collected;
}
