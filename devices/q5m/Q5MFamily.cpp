/*
 * Registers the Q5M family with the registry. It builds traits for CQ5MDevice from the listed
 * model codes, sets the link class masks and the firmware tag, and sorts the codes into model
 * groups A to H before moving the traits into the registry. The groups may overlap: 206, for
 * example, sits in both B and C.
 */
#include "devices/q5m/Q5MFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/q5m/CQ5MDevice.h"

void RegisterQ5MFamily(CFamilyRegistry& registry)
{
    const std::vector<std::int32_t> codes = {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
                                             221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243};
    CFamilyTraits traits = CFamilyTraits::Of<CQ5MDevice>("Q5M", codes);
    traits.linkInputClasses = 0x7C;
    traits.linkOutputClasses = 0x1F00;
    traits.firmwareTag = CFirmwareTag{"Q5M"};
    traits.modelGroups = {
        {ModelGroup::A, {201, 209}},
        {ModelGroup::B, {202, 206, 207, 217, 225, 228}},
        {ModelGroup::C, {206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233, 236, 237, 242, 243}},
        {ModelGroup::D, {204, 210, 211, 230, 231}},
        {ModelGroup::E, {213, 214, 215, 218, 232, 233}},
        {ModelGroup::F, {242, 243}},
        {ModelGroup::G, {220, 221, 222, 236, 237}},
        {ModelGroup::H, {239}},
    };
    registry.Register(std::move(traits));
}
