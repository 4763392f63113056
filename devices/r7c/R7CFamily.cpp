#include "devices/r7c/R7CFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7c/CR7CDevice.h"

void RegisterR7CFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits = CFamilyTraits::Of<CR7CDevice>("R7C", {319});
    traits.firmwareTag = FirmwareTag::R7C;
    registry.Register(std::move(traits));
}
