#include "devices/q5m/Q5MFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/q5m/CQ5MDevice.h"

void RegisterQ5MFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits;
    traits.familyId = CQ5MDevice::FAMILY_ID;
    traits.name = "Q5M";
    traits.modelCodes = {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
                         221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243};
    traits.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice* bridge) -> std::unique_ptr<CDevice> {
        return std::make_unique<CQ5MDevice>(owner, code, key, name, mac, bridge);
    };
    traits.linkInputClasses = 0x7C;
    traits.linkOutputClasses = 0x1F00;
    registry.Register(std::move(traits));
}
