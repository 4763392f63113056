#include "devices/r7c/R7CFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/ModuleChannelFormat.h"

void RegisterR7CFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits = CFamilyTraits::Of<CR7CDevice>("R7C", {319});
    traits.firmwareTag = CFirmwareTag{"R7C", true}; // its version bytes are not bit-reversed
    traits.moduleLibraryBit = 4;                    // and no module rule: its devices play every module
    traits.modelGroups = {{ModelGroup::A, {319}}};
    registry.Register(std::move(traits));
    // The channel records inside a module are this family's: the module libraries read them through it.
    SetModuleChannelFormat(&CModuleChannelFormat::Instance());
}
