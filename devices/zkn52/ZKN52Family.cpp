#include "devices/zkn52/ZKN52Family.h"

#include "core/CFamilyRegistry.h"
#include "devices/zkn52/CZKN52Device.h"

void RegisterZKN52Family(CFamilyRegistry& registry)
{
    CFamilyTraits traits;
    traits.familyId = CZKN52Device::FAMILY_ID;
    traits.name = "ZKN52";
    traits.modelCodes = {502, 505, 507};
    traits.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        return std::make_unique<CZKN52Device>(owner, code, key, name, mac);
    };
    registry.Register(std::move(traits));
}
