#include "devices/shared/RoutingWizardSteps.h"

#include "foundation/ObjectType.h"
#include "foundation/CParamValue.h"

#include <cstdio>

namespace routing_wizard {

void MuteOutputs(const Target& t)
{
    for (int c = t.inputs; c < t.inputs + t.outputs; ++c)
        t.set(CParamValue(CParamAddress(t.key, c, ObjectType::kGain, 1, 0, 0), 1, PVT_BOOL), true, true);
}

void WriteCrossover(const Target& t, std::int32_t mode, const CRoutingWizardData& data)
{
    const int bands = CRoutingWizardData::BandsOfMode(mode);
    auto address = [&](int band, std::int32_t object, std::int32_t param, std::int32_t sub) {
        return CParamAddress(t.key, t.inputs + band, object, param, sub, 0);
    };
    auto set = [&](const CParamValue& value) { t.set(value, false, false); };
    // The high-pass of band 1 is point 1; the low-pass of band b and the high-pass of band b+1 share point b+1.
    for (int b = 0; b < bands; ++b) {
        set(CParamValue(address(b, ObjectType::kFilter, 2, t.highPass), data.Frequency(b), PVT_FREQUENCY));
        set(CParamValue(address(b, ObjectType::kFilter, 2, t.lowPass), data.Frequency(b + 1), PVT_FREQUENCY));
    }
    for (int b = 0; b < bands; ++b) {
        set(CParamValue(address(b, ObjectType::kFilter, 4, t.highPass), data.FilterType(b), PVT_INDEX));
        set(CParamValue(address(b, ObjectType::kFilter, 4, t.lowPass), data.FilterType(b + 1) + 100, PVT_INDEX));
    }
    for (int b = 0; b < bands; ++b)
        set(CParamValue(address(b, ObjectType::kFilter, 5, t.lowPass), 0, PVT_BOOL));
    for (int b = 0; b < bands; ++b)
        set(CParamValue(address(b, ObjectType::kDelay, 0, 0), data.Delay(b), PVT_DELAY));
    for (int b = 0; b < bands; ++b)
        set(CParamValue(address(b, ObjectType::kGain, 0, 0), data.Gain(b)));
    for (int b = 0; b < bands; ++b)
        set(CParamValue(address(b, ObjectType::kLimiter, 0, 0), data.Limiter(b)));
}

bool InputFeedsOutput(std::int32_t mode, int input, int output)
{
    switch (mode) {
    case 2:
        return input == 0;
    case 3:
        return input == output / 4;
    case 4:
        return input == output / 2;
    case 5:
        return output < 6 ? input == output / 3 : input == output - 4;
    case 6:
        return input == (output < 3 ? 0 : 1);
    case 7:
        return output < 4 ? input == output / 2 : input == 2 + (output % 2);
    default:
        return false;
    }
}

void WriteMatrix(const Target& t, std::int32_t mode)
{
    if (mode < 1 || mode > 7)
        return;
    for (int o = 0; o < t.outputs; ++o) {
        for (int i = 0; i < t.inputs; ++i) {
            if (mode != 1)
                t.set(CParamValue(CParamAddress(t.key, t.inputs + o, ObjectType::kMatrix, 1, t.key, i),
                                  InputFeedsOutput(mode, i, o) ? 0 : 1, PVT_BOOL),
                      false, false);
            t.set(CParamValue(CParamAddress(t.key, t.inputs + o, ObjectType::kMatrix, 0, t.key, i), 0), false, false);
        }
    }
}

void ForEachLinkCopy(const RoutingLinkMasks& masks, int inputs, int outputs,
                     const std::function<void(int source, int target)>& copy)
{
    auto groups = [&](int first, int count) {
        for (int k = 0; k < count; ++k) {
            const unsigned mask = masks[std::size_t(first + k)];
            const bool firstOfGroup = (mask & ((1u << k) - 1)) == 0;
            if (!firstOfGroup || (mask >> (k + 1)) == 0)
                continue;
            for (int j = k + 1; j < count; ++j)
                if ((mask >> j) & 1u)
                    copy(first + k, first + j);
        }
    };
    groups(0, inputs);
    groups(kOutputChannel, outputs);
}

std::string ChannelName(std::int32_t mode, int channel, bool letteredOutputs)
{
    static const char* const kFixed[5][12] = {
        // 3
        {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF",
         "Right LMF", "Right HMF", "Right HF"},
        // 4
        {nullptr, nullptr, nullptr, nullptr, "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        // 5
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
         "Right HF", "Aux Out 1", "Aux Out 2"},
        // 6
        {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF",
         "Unused", "Unused"},
        // 7
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
         "Aux Out 2", "Unused", "Unused"},
    };
    if (channel < 0 || channel >= 12)
        return {};
    const char* fixed = mode >= 3 && mode <= 7 ? kFixed[mode - 3][channel] : nullptr;
    if (mode == 2 && channel >= 1 && channel < kOutputChannel)
        fixed = "Unused";
    if (fixed != nullptr)
        return fixed;
    char generic[16];
    if (channel < kOutputChannel)
        std::snprintf(generic, sizeof generic, "Input %c", 'A' + channel);
    else if (letteredOutputs)
        std::snprintf(generic, sizeof generic, "Output %c", 'A' + (channel - kOutputChannel));
    else
        std::snprintf(generic, sizeof generic, "Output %d", channel - kOutputChannel + 1);
    return generic;
}

} // namespace routing_wizard
