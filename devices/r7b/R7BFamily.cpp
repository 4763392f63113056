/*
 * Registers the R7B family with the registry: its device type, its thirteen model codes, the
 * models that store a remote file, its firmware tag, its module-library bit and its model groups.
 */
#include "devices/r7b/R7BFamily.h"

#include "core/CFamilyRegistry.h"
#include "devices/r7b/CR7BDevice.h"

void RegisterR7BFamily(CFamilyRegistry& registry)
{
    CFamilyTraits traits =
        CFamilyTraits::Of<CR7BDevice>("R7B", {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526});
    traits.remoteFileModels = {501, 508};
    traits.firmwareTag = CFirmwareTag{"ZKM61"};
    traits.moduleLibraryBit = 2;
    traits.moduleMaxPositiveFirWords = 0;
    // The groups overlap: 511-514 and 521-524 are in both B and C, and 525 and 526 are in both C
    // and F.
    traits.modelGroups = {
        {ModelGroup::A, {501, 508}},
        {ModelGroup::B, {511, 512, 513, 514, 521, 522, 523, 524}},
        {ModelGroup::C, {511, 512, 513, 514, 521, 522, 523, 524, 525, 526}},
        {ModelGroup::F, {506, 525, 526}},
    };
    registry.Register(std::move(traits));
}
