/*
 * Registers the R7A family with the registry: the device class built for its twenty model codes,
 * its link classes, firmware tag, model groups and module library settings.
 */
#include "devices/r7a/R7AFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7a/CR7ADevice.h"

void RegisterR7AFamily(CFamilyRegistry& registry)
{
    const std::vector<std::int32_t> codes = {235, 240, 241, 301, 302, 303, 304, 305, 306, 311,
                                             312, 313, 314, 315, 316, 317, 318, 320, 321, 322};
    CFamilyTraits traits = CFamilyTraits::Of<CR7ADevice>("R7A", codes);
    traits.linkInputClasses = 0x207C;
    traits.linkOutputClasses = 0xF00;
    traits.firmwareTag = CFirmwareTag{"R7A"};
    // Codes 235, 320, 321 and 322 are registered but belong to no model group.
    traits.modelGroups = {
        {ModelGroup::A, {301, 302, 311, 312}},
        {ModelGroup::B, {305, 306, 313, 314}},
        {ModelGroup::D, {315, 316}},
        {ModelGroup::E, {303, 304}},
        {ModelGroup::F, {241}},
        {ModelGroup::G, {318}},
        {ModelGroup::H, {240, 317}},
    };
    // Its devices take modules with short FIR filters of their own.
    traits.moduleLibraryBit = 1;
    traits.moduleMaxPositiveFirWords = 256;
    // The traits are moved into the registry and not used afterwards.
    registry.Register(std::move(traits));
}
