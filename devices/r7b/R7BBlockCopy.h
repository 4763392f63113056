#pragma once
// Copies of dynamics blocks between channels or devices whose level tops may differ. The blocks keep absolute
// thresholds; the maximum level they are counted from belongs to the channel the block sits in and stays, and the
// threshold comes over within what that maximum allows.

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/DynamicsLimits.h"

namespace r7b {

inline void AssignDynamics(CDEQObj& target, const CDEQObj& source)
{
    const std::int32_t level = target.maxLevel;
    target = source;
    target.maxLevel = level;
    dynamics::LimitLoadedThreshold(target.threshold, level);
}

inline void AssignDynamics(CCompressorObj& target, const CCompressorObj& source)
{
    const std::int32_t level = target.maxLevel;
    target = source;
    target.maxLevel = level;
    dynamics::LimitLoadedThreshold(target.threshold, level);
}

inline void AssignDynamics(CLimiterObj& target, const CLimiterObj& source)
{
    const std::int32_t level = target.maxLevel;
    target = source;
    target.maxLevel = level;
    target.threshold = block_bytes::ClampSigned(target.threshold, dynamics::kLimiterThresholdFloor, level);
}

} // namespace r7b
