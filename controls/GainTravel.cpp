/*
 * Converts between a parameter value and its place on a control's travel, and steps a value within
 * a range. Gains are read as signed hundredths and every other type as its integer taken unsigned,
 * in reading, setting and stepping alike.
 */
#include "controls/GainTravel.h"

#include <algorithm>
#include <cmath>

float TravelNumber(const CParamValue& value)
{
    if (value.GetType() == PVT_HUNDREDTHS)
        return float(value.GetHundredths());
    // The unsigned cast turns a stored -1 into 4294967295 rather than -1.
    return float(uint32_t(value.GetInt()));
}

float TravelPosition(const CParamValue& value, int32_t minimum, int32_t maximum, bool raiseToMinimum)
{
    if (maximum == minimum)
        return 0.0f;
    float v = TravelNumber(value);
    if (raiseToMinimum && v < float(minimum))
        v = float(minimum);
    return (v - float(minimum)) / float(maximum - minimum);
}

CParamValue ValueAtTravel(const CParamValue& current, int32_t minimum, int32_t maximum, float p)
{
    // The range is widened to 64 bits so extreme bounds cannot overflow: minimum -6000, maximum
    // 1200 and p 0.5 give trunc(3600) - 6000 = -2400.
    const auto number = int32_t(std::trunc(float(int64_t(maximum) - minimum) * p)) + minimum;
    if (current.GetType() == PVT_HUNDREDTHS)
        return CParamValue(current.GetAddress(), number);
    return CParamValue(current.GetAddress(), number, current.GetType());
}

CParamValue SteppedValue(const CParamValue& current, bool up, bool fine, int32_t minimum, int32_t maximum)
{
    // Ordering the bounds lets a reversed range clamp as well.
    const int64_t low = std::min(minimum, maximum);
    const int64_t high = std::max(minimum, maximum);
    if (current.GetType() == PVT_HUNDREDTHS) {
        const int64_t step = fine ? kGainFineStep : kGainStep;
        const int64_t next = std::clamp(int64_t(current.GetHundredths()) + (up ? step : -step), low, high);
        return CParamValue(current.GetAddress(), int32_t(next));
    }
    const int64_t next = std::clamp(int64_t(uint32_t(current.GetInt())) + (up ? 1 : -1), low, high);
    return CParamValue(current.GetAddress(), int32_t(next), current.GetType());
}
