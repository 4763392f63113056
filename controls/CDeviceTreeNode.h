#pragma once

#include "foundation/types/CItemTarget.h"
#include "foundation/types/CMACAddress.h"

#include <cstdint>
#include <string>
#include <vector>

// One node of a gain or mute tree: a device, one of its groups, a matrix output or a point. The tree owns every
// node; children only observe.
struct CDeviceTreeNode {
    enum Kind : int32_t {
        DEVICE = 1,
        INPUT_GROUP = 2,
        OUTPUT_GROUP = 3,
        MATRIX_GROUP = 4,
        NETWORK_MATRIX_GROUP = 5,
        MATRIX_OUTPUT = 6,
        NETWORK_MATRIX_OUTPUT = 7,
        POINT = 8,
    };

    int32_t kind = DEVICE;
    std::vector<CDeviceTreeNode*> children;
    // The node is a row of the tree while set.
    bool visible = false;
    // The point's target; all zero for the other nodes.
    CItemTarget target;
    std::string label;
    CMACAddress deviceMac;
    int32_t deviceKey = 0;
    // The channel a matrix output node stands for; -1 for the other nodes.
    int32_t channel = -1;
};
