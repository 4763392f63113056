#pragma once

#include "foundation/types/CMACAddress.h"

#include <cstdint>

class CXPArchive;

// One preset of one device that a preset-recall item recalls.
class CPresetTarget {
public:
    bool operator==(const CPresetTarget& other) const = default;

    // The MAC address record, the preset number and, when withKey, the device
    // key. A timed preset of a wall controller does not store the key.
    void Serialize(CXPArchive& ar, bool withKey = true);

    // All zero until the device is matched to a real one; the key finds it meanwhile.
    CMACAddress mac;
    int32_t preset = 0;
    int32_t deviceKey = 0;
};
