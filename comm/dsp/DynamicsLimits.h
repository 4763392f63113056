#pragma once
// Ranges the dynamics blocks share, and the repairs a loaded file record gets: a value a device never accepts
// takes its default instead of making the whole settings file unreadable.

#include "comm/dsp/BlockBytes.h"

#include <cstdint>

namespace dynamics {

// Thresholds live in absolute hundredths of a dB; the device sees them relative to its maximum output level.
// A compressor's threshold, and any threshold read from a file, stays within this span below that maximum.
constexpr std::int32_t kThresholdSpan = 5200;
// The maximum output level of the four-input families, 0.01 dB: the top of the limiter range. Model 216 has a
// lower one, which its compressor and dynamic-EQ thresholds are counted from.
constexpr std::int32_t kMaxLevel = 2200;
inline std::int32_t ModelMaxLevel(std::int32_t modelCode)
{
    return modelCode == 216 ? 1000 : kMaxLevel;
}
// The lowest limiter threshold a user can set.
constexpr std::int32_t kLimiterThresholdFloor = -3000;

constexpr std::int32_t kMinAttack = 100;
constexpr std::int32_t kMaxAttack = 100000;
constexpr std::int32_t kMinFactor = 2;
constexpr std::int32_t kMaxFactor = 32;
constexpr std::int32_t kDefaultFactor = 16;
constexpr std::int32_t kMinClipThreshold = 200;
constexpr std::int32_t kMaxClipThreshold = 1200;
constexpr std::int32_t kDefaultClipThreshold = 400;
constexpr std::int32_t kDefaultAttack = 45000;

inline void RepairLoadedClipThreshold(std::int32_t& value)
{
    if (!block_bytes::InRange(value, kMinClipThreshold, kMaxClipThreshold))
        value = kDefaultClipThreshold;
}

inline void RepairLoadedFactor(std::int32_t& value)
{
    if (!block_bytes::InRange(value, kMinFactor, kMaxFactor))
        value = kDefaultFactor;
}

inline void LimitLoadedThreshold(std::int32_t& value, std::int32_t maxLevel)
{
    value = block_bytes::ClampSigned(value, maxLevel - kThresholdSpan, maxLevel);
}

inline bool IsLimiterThresholdValid(std::int32_t value, std::int32_t maxLevel)
{
    return block_bytes::InRange(value, kLimiterThresholdFloor, maxLevel);
}

inline bool IsAttackValid(std::int32_t value)
{
    return block_bytes::InRange(value, kMinAttack, kMaxAttack);
}
inline bool IsFactorValid(std::int32_t value)
{
    return block_bytes::InRange(value, kMinFactor, kMaxFactor);
}
inline bool IsClipThresholdValid(std::int32_t value)
{
    return block_bytes::InRange(value, kMinClipThreshold, kMaxClipThreshold);
}

// The limits an edit or a device's block is held to: the nearest value within each valid range.
inline std::int32_t LimitThreshold(std::int32_t value, std::int32_t maxLevel)
{
    return block_bytes::ClampSigned(value, kLimiterThresholdFloor, maxLevel);
}
inline std::int32_t LimitAttack(std::int32_t value)
{
    return block_bytes::ClampSigned(value, kMinAttack, kMaxAttack);
}
inline std::int32_t LimitFactor(std::int32_t value)
{
    return block_bytes::ClampSigned(value, kMinFactor, kMaxFactor);
}
inline std::int32_t LimitClipThreshold(std::int32_t value)
{
    return block_bytes::ClampSigned(value, kMinClipThreshold, kMaxClipThreshold);
}

// Every block of each range (blocks with a maxLevel) counts its thresholds from `maxLevel`: what a record read
// from another family's file needs before its thresholds are taken over.
template <class... Ranges>
void SetMaxLevels(std::int32_t maxLevel, Ranges&... ranges)
{
    (
        [&](auto& range) {
            for (auto& block : range)
                block.maxLevel = maxLevel;
        }(ranges),
        ...);
}

} // namespace dynamics
