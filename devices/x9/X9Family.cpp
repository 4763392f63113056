#include "devices/x9/X9Family.h"

#include "core/CFamilyRegistry.h"
#include "devices/x9/CX9Device.h"

void RegisterX9Family(CFamilyRegistry& registry)
{
    CFamilyTraits traits = CFamilyTraits::Of<CX9Device>("X9", {203, 205, 208, 219, 223, 226, 227, 229, 234, 238});
    // Four lines of firmware, one per group of models (CX9Device::FirmwareLineOf); a file's name begins with its
    // line's tag. No tag begins another, so each file belongs to one line only.
    traits.firmwareLines = {CFirmwareTag{"X9"}, CFirmwareTag{"Y6A"}, CFirmwareTag{"Y6N"}, CFirmwareTag{"Y6B"}};
    traits.modelGroups = {
        {ModelGroup::A, {208, 219, 223, 226}},
        {ModelGroup::B, {203}},
        {ModelGroup::D, {205, 227}},
        {ModelGroup::E, {234}},
        {ModelGroup::G, {238}},
    };
    registry.Register(std::move(traits));
}
