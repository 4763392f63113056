#include "devices/x9/X9Family.h"

#include "core/CFamilyRegistry.h"
#include "devices/x9/CX9Device.h"

void RegisterX9Family(CFamilyRegistry& registry)
{
    CFamilyTraits traits;
    traits.familyId = CX9Device::FAMILY_ID;
    traits.name = "X9";
    traits.modelCodes = {203, 205, 208, 219, 223, 226, 227, 229, 234, 238};
    traits.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        return std::make_unique<CX9Device>(owner, code, key, name, mac);
    };
    registry.Register(std::move(traits));
}
