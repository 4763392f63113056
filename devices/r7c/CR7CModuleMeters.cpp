// What the R7C's level bars read: channel levels and overloads, mutes and the limiter threshold each output's bar
// is scaled to. Only reads the model. UI thread only.

#include "devices/r7c/CR7CDevice.h"

namespace {

constexpr float kNoLevel = -200.0f;
constexpr std::int32_t kLimiterType = 7;
constexpr std::int32_t kLimiterThreshold = 1;

} // namespace

float CR7CDevice::GetChannelLevel(int channel) const
{
    if (!IsOnline() || channel < 0 || channel >= kChannels)
        return kNoLevel;
    const std::int32_t level = channel < kInputs ? m_settings->inputs[std::size_t(channel)].levelMeter.level
                                                 : m_settings->outputs[std::size_t(channel - kInputs)].levelMeter.level;
    return float(level) / 100.0f;
}

bool CR7CDevice::IsChannelOverload(int channel)
{
    return GetChannelLevel(channel) > -1.0f;
}

float CR7CDevice::GetOutputLimitMark(int output)
{
    const CParamAddress mark(GetKey(), kInputs + output, kLimiterType, kLimiterThreshold, 0, 0);
    return float(GetValue(mark).GetInt()) / 100.0f;
}

bool CR7CDevice::IsOutputMuted(int output) const
{
    return output >= 0 && output < kOutputs && (m_settings->outputs[std::size_t(output)].gain.flags & 1) != 0;
}

bool CR7CDevice::IsInputMuted(int input) const
{
    return input >= 0 && input < kInputs && (m_settings->inputs[std::size_t(input)].gain.flags & 1) != 0;
}
