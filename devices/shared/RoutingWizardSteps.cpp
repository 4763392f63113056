/*
 * Applies routing-wizard steps to a device through a Target whose set callback decides how each
 * value travels. WriteRouting fixes the order: output mutes sent at once, then crossover and
 * matrix values left unsent. The matrix comes from the per-mode rule in InputFeedsOutput.
 * ForEachLinkCopy turns per-channel link masks into source-to-member copy calls. ChannelName takes
 * a mode's fixed name from its tables or builds a lettered or numbered default.
 */
#include "devices/shared/RoutingWizardSteps.h"

#include "comm/CDevice.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "foundation/ObjectType.h"
#include "foundation/CParamValue.h"
#include "foundation/types/CIntRect.h"

#include <cstdio>

namespace routing_wizard {

Target ThroughHost(IFamilyHost* host, CDevice& device, std::vector<CIntRect>& dirty)
{
    Target t;
    // The callback captures the device and the dirty list by reference, so both must outlive the
    // Target. Without a host the value goes straight to the device, and nothing is added to the
    // dirty list.
    t.set = [host, &device, &dirty](const CParamValue& value, bool send, bool keepUnmerged) {
        if (host == nullptr)
            device.SetValue(value, send, keepUnmerged);
        else
            host->SetParamValue(value, CParamChange{.dirtyRects = &dirty,
                                                    .sendToDevice = send,
                                                    .keepUnmerged = keepUnmerged,
                                                    .propagateToLinks = true});
    };
    t.key = device.GetKey();
    t.inputs = device.GetInputCount();
    t.outputs = device.GetOutputCount();
    return t;
}

void MuteOutputs(const Target& t)
{
    // Param 1 of each output's gain block is set to true, with send and keepUnmerged both true.
    for (int o = 0; o < t.outputs; ++o)
        t.set(CParamValue(CParamAddress(t.key, t.OutputChannel(o), ObjectType::kGain, 1, 0, 0), 1, PVT_BOOL), true,
              true);
}

void WriteCrossover(const Target& t, std::int32_t mode, const CRoutingWizardData& data)
{
    // Band b is written to output b's channel. Each field is written in its own pass over all
    // bands, so every frequency is set before any filter type, then the low-pass switch, delay,
    // gain and limiter.
    const int bands = CRoutingWizardData::BandsOfMode(mode);
    auto address = [&](int band, std::int32_t object, std::int32_t param, std::int32_t sub) {
        return CParamAddress(t.key, t.OutputChannel(band), object, param, sub, 0);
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

void WriteRouting(const Target& t, std::int32_t mode, const CRoutingWizardData& data, bool applyCrossover)
{
    // The mutes go first and are sent immediately; the crossover and matrix values after them are
    // written without sending.
    MuteOutputs(t);
    if (applyCrossover)
        WriteCrossover(t, mode, data);
    WriteMatrix(t, mode);
}

bool InputFeedsOutput(std::int32_t mode, int input, int output)
{
    // Worked cases: in mode 3, outputs 0-3 take input 0 and outputs 4-7 take input 1. In mode 5,
    // outputs 0-2 take input 0 and outputs 3-5 take input 1; output 6 takes inputs 2, 4 and 6, and
    // output 7 takes inputs 3, 5 and 7. In mode 7 the split falls at output 4.
    switch (mode) {
    case 2:
        return input == 0;
    case 3:
        return input == output / 4;
    case 4:
        return input == output / 2;
    case 5:
        return output < 6 ? input == output / 3 : input > 1 && input % 2 == output % 2;
    case 6:
        return input == (output < 3 ? 0 : 1);
    case 7:
        return output < 4 ? input == output / 2 : input > 1 && input % 2 == output % 2;
    default:
        return false;
    }
}

void WriteMatrix(const Target& t, std::int32_t mode)
{
    // Mode 0 and any mode above 7 return before touching a crosspoint.
    if (mode < 1 || mode > 7)
        return;
    for (int o = 0; o < t.outputs; ++o) {
        for (int i = 0; i < t.inputs; ++i) {
            // The crosspoint address carries the device key as sub-index and the input as extra.
            // Modes 2-7 set the mute (param 1) to 0 where the input feeds the output and to 1
            // elsewhere. Every mode 1-7 then zeroes the gain (param 0).
            if (mode != 1)
                t.set(CParamValue(CParamAddress(t.key, t.OutputChannel(o), ObjectType::kMatrix, 1, t.key, i),
                                  InputFeedsOutput(mode, i, o) ? 0 : 1, PVT_BOOL),
                      false, false);
            t.set(CParamValue(CParamAddress(t.key, t.OutputChannel(o), ObjectType::kMatrix, 0, t.key, i), 0), false,
                  false);
        }
    }
}

namespace {

// bytes[k] is channel k's group mask, where bit j means relative channel j is in the group.
// Example: bytes[0] = bytes[2] = 0b101 gives copy(first, first + 2) once, since at k = 2 bit 0
// marks channel 2 as not first.
void ForEachGroupCopy(const std::uint8_t* bytes, int first, int count,
                      const std::function<void(int source, int target)>& copy)
{
    for (int k = 0; k < count; ++k) {
        const unsigned mask = bytes[k];
        // (1u << k) - 1 keeps the bits below k, so any set bit there means an earlier channel
        // leads the group.
        const bool firstOfGroup = (mask & ((1u << k) - 1)) == 0;
        if (!firstOfGroup || (mask >> (k + 1)) == 0)
            continue;
        for (int j = k + 1; j < count; ++j)
            if ((mask >> j) & 1u)
                copy(first + k, first + j);
    }
}

} // namespace

void ForEachLinkCopy(const RoutingLinkMasks& masks, int inputs, int outputs,
                     const std::function<void(int source, int target)>& copy)
{
    ForEachGroupCopy(masks.data(), 0, inputs, copy);
    // Output masks start at index kOutputChannel and are numbered from kOutputChannel. The byte
    // overload reads them at kRoutingLinkOutputs but numbers them from firstOutput.
    ForEachGroupCopy(masks.data() + kOutputChannel, kOutputChannel, outputs, copy);
}

void ForEachLinkCopy(const RoutingLinkBytes& links, int inputs, int outputs, int firstOutput,
                     const std::function<void(int source, int target)>& copy)
{
    ForEachGroupCopy(links.data(), 0, inputs, copy);
    ForEachGroupCopy(links.data() + kRoutingLinkOutputs, firstOutput, outputs, copy);
}

std::string ChannelName(std::int32_t mode, bool input, int index, bool letteredInputs, bool letteredOutputs)
{
    constexpr const char* U = "Unused";
    // Modes 2-7; null keeps the default name.
    static const char* const kInputNames[6][8] = {
        {nullptr, U, U, U, U, U, U, U},
        {"In Left", "In Right", U, U, U, U, U, U},
        {nullptr, nullptr, nullptr, nullptr, U, U, U, U},
        {"In Left", "In Right", "Aux In 1", "Aux In 2", U, U, U, U},
        {"In Left", "In Right", U, U, U, U, U, U},
        {"In Left", "In Right", "Aux In 1", "Aux In 2", U, U, U, U},
    };
    static const char* const kOutputNames[6][8] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF", "Right LMF", "Right HMF", "Right HF"},
        {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"},
        {"Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", U, U},
        {"Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1", "Aux Out 2", U, U},
    };
    // A fixed name wins only for modes 2-7 and only when its table entry is not null. Example:
    // mode 3 input 0 gives "In Left". Mode 2 has no fixed output names, so output 0 falls through
    // to "Output 1" or "Output A".
    if (index < 0 || index >= 8)
        return {};
    if (mode >= 2 && mode <= 7) {
        const auto row = std::size_t(mode - 2);
        if (const char* fixed = (input ? kInputNames : kOutputNames)[row][std::size_t(index)])
            return fixed;
    }
    const bool lettered = input ? letteredInputs : letteredOutputs;
    // Sixteen bytes hold the longest default, "Output" plus a space and one letter or digit.
    char text[16];
    if (lettered)
        std::snprintf(text, sizeof text, "%s %c", input ? "Input" : "Output", 'A' + index);
    else
        std::snprintf(text, sizeof text, "%s %d", input ? "Input" : "Output", index + 1);
    return text;
}

std::string ChannelName(std::int32_t mode, int channel, bool letteredOutputs)
{
    // Channels below kOutputChannel are inputs and are always lettered. Example: channel 6 is
    // output index 2, which becomes "Output 3" or "Output C" unless the mode fixes its name.
    if (channel < 0 || channel >= kOutputChannel + 8)
        return {};
    const bool input = channel < kOutputChannel;
    return ChannelName(mode, input, input ? channel : channel - kOutputChannel, true, letteredOutputs);
}

} // namespace routing_wizard
