#pragma once

#include "foundation/types/CMACAddress.h"

#include <cstdint>

class CXPArchive;

// One gain, mute, routing or meter point of a device that a wall-controller
// item acts on. The five words are kept as named fields in their stored order,
// so that no caller has to agree on whether the words count from 0 or from 1.
class CItemTarget {
public:
    bool operator==(const CItemTarget& other) const = default;

    // Whether both name the same device parameter: equal MAC (the device key in its place while the MAC is
    // all zero), point kind, channel and second index. The model code and the state are what a page does
    // with the parameter, not which one it is.
    bool NamesSameParameter(const CItemTarget& other) const;

    // The MAC address record, the five words in stored order, the device key.
    // Throws nothing itself; an archive failure leaves the archive failed.
    void Serialize(CXPArchive& ar);

    // All zero until the device is matched to a real one; the key finds it meanwhile.
    CMACAddress mac;
    int32_t modelCode = 0;   // stored word 1
    int32_t pointKind = 0;   // stored word 2: 0 channel gain or mute, 1 matrix point, 12 network-matrix point
    int32_t channel = 0;     // stored word 3
    int32_t secondIndex = 0; // stored word 4, such as the matrix input
    int32_t state = 0;       // stored word 5: a mute row's on/off state, 0 otherwise
    int32_t deviceKey = 0;
};
