#pragma once

#include "foundation/types/CItemTarget.h"

#include "foundation/types/CMACAddress.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One state of a source-select item: a name and the points it switches on.
class CSourceSelectState {
public:
    bool operator==(const CSourceSelectState& other) const = default;

    std::string name;
    std::vector<CItemTarget> points;
};

// One channel of a partner amplifier that a state of the H8Q's amplifier source select switches. Such an
// amplifier is found by its IPv4 address or its MAC, never by a device key of the system. All zero when new.
class COVKTarget {
public:
    bool operator==(const COVKTarget& other) const = default;

    CMACAddress mac;                    // all zero: not used
    std::array<uint8_t, 4> ipAddress{}; // first octet first; 0.0.0.0: not used
    int32_t channel = 0;                // 1-based
    int32_t source = 0;                 // 0 to 23
};

// One state of the H8Q's amplifier source select: a name and the amplifier channels it switches. A new state
// has an empty name and no targets.
class COVKSourceSelectState {
public:
    bool operator==(const COVKSourceSelectState& other) const = default;

    std::string name;
    std::vector<COVKTarget> targets;
};
