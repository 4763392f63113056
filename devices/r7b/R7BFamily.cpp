#include "devices/r7b/R7BFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7b/CR7BDevice.h"

void RegisterR7BFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits;
    traits.familyId = CR7BDevice::FAMILY_ID;
    traits.name = "R7B";
    traits.modelCodes = {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526};
    traits.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        return std::make_unique<CR7BDevice>(owner, code, key, name, mac);
    };
    traits.remoteFileModels = {501, 508};
    registry.Register(std::move(traits));
}
