#pragma once
// The blocks whose parameter 1 is a mute, which the gain knobs and value texts show and switch beside the gain.

#include <cstdint>

constexpr int32_t kMuteParamId = 1;

inline bool IsMuteObjectType(int32_t objectType)
{
    return objectType == 0 || objectType == 1 || (objectType >= 12 && objectType <= 15);
}
