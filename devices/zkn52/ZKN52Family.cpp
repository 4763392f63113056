#include "devices/zkn52/ZKN52Family.h"

#include "core/CFamilyRegistry.h"
#include "devices/zkn52/CZKN52Device.h"

void RegisterZKN52Family(CFamilyRegistry& registry)
{
    CFamilyTraits traits = CFamilyTraits::Of<CZKN52Device>("ZKN52", {502, 505, 507});
    traits.firmwareTag = FirmwareTag::ZKN52;
    registry.Register(std::move(traits));
}
