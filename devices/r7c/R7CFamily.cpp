#include "devices/r7c/R7CFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7c/CR7CDevice.h"

void RegisterR7CFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits;
    traits.familyId = CR7CDevice::FAMILY_ID;
    traits.name = "R7C";
    traits.modelCodes = {319};
    traits.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice* bridge) -> std::unique_ptr<CDevice> {
        return std::make_unique<CR7CDevice>(owner, code, key, name, mac, bridge);
    };
    registry.Register(std::move(traits));
}
