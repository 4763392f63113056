#pragma once

#include "foundation/CParamAddress.h"

#include <climits>
#include <cstdint>

// The part of the address space a control may answer to: every address its
// Matches accepts has this device key, channel and object type. A word set
// to kAny is not looked at. Widgets that match across channels or object
// types widen their scope, so that the panel still asks them.
struct CMatchScope {
    static constexpr int32_t kAny = INT32_MIN;

    int32_t deviceKey = kAny;
    int32_t channel = kAny;
    int32_t objectType = kAny;

    // The device key, channel and object type of the address.
    static CMatchScope Of(const CParamAddress& address)
    {
        return CMatchScope{address.GetDeviceKey(), address.GetChannel(), address.GetObjectType()};
    }
    friend bool operator==(const CMatchScope&, const CMatchScope&) = default;
};
