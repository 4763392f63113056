#include "devices/r7a/R7AFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7a/CR7ADevice.h"

void RegisterR7AFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits;
    traits.familyId = CR7ADevice::FAMILY_ID;
    traits.name = "R7A";
    traits.modelCodes = {235, 240, 241, 301, 302, 303, 304, 305, 306, 311, 312, 313, 314, 315, 316,
                         317, 318, 320, 321, 322};
    traits.create = [](CCore* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice* bridge) -> std::unique_ptr<CDevice> {
        return std::make_unique<CR7ADevice>(owner, code, key, name, mac, bridge);
    };
    traits.linkInputClasses = 0x207C;
    traits.linkOutputClasses = 0xF00;
    registry.Register(std::move(traits));
}
