/*
 * Builds the ZKN52 traits from the device class and model codes 502, 505 and 507, with 502 in
 * model group A and the other two in F, then registers them.
 */
#include "devices/zkn52/ZKN52Family.h"

#include "core/CFamilyRegistry.h"
#include "devices/zkn52/CZKN52Device.h"

void RegisterZKN52Family(CFamilyRegistry& registry)
{
    CFamilyTraits traits = CFamilyTraits::Of<CZKN52Device>("ZKN52", {502, 505, 507});
    traits.firmwareTag = CFirmwareTag{"ZKN52"};
    traits.moduleLibraryBit = 8;
    traits.moduleMaxPositiveFirWords = 0;
    traits.modelGroups = {{ModelGroup::A, {502}}, {ModelGroup::F, {505, 507}}};
    registry.Register(std::move(traits));
}
