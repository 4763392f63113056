/*
 * Registers the two wall-controller families. Each is built from its device class and model codes,
 * marked as a wall controller, given its firmware tag and model groups, and then moved into the
 * registry.
 */
#include "devices/wall/WallFamilies.h"

#include "core/CFamilyRegistry.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"

void RegisterWallFamilies(CFamilyRegistry& registry)
{
    CFamilyTraits w3l = CFamilyTraits::Of<CW3LDevice>("W3L", {401});
    w3l.wallController = true;
    w3l.firmwareTag = CFirmwareTag{"W3L1"};
    // Its devices never join a device or channel link.
    w3l.linkable = false;
    w3l.modelGroups = {{ModelGroup::A, {401}}};
    registry.Register(std::move(w3l));

    // Model 406 is one of the family's codes but belongs to neither model group.
    CFamilyTraits h8q = CFamilyTraits::Of<CH8QDevice>("H8Q", {405, 406, 407});
    h8q.wallController = true;
    h8q.firmwareTag = CFirmwareTag{"H8Q"};
    h8q.modelGroups = {{ModelGroup::A, {405}}, {ModelGroup::B, {407}}};
    registry.Register(std::move(h8q));
}
