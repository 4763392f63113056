#pragma once
// Copies of one channel's blocks between settings records of the four-input shape (gains and delays by channel;
// per input a compressor, EQ bands, a high-pass filter and dynamic-EQ bands; per output a limiter, EQ bands, both
// crossover filters and dynamic-EQ bands), for presets recalled, files loaded, link groups and pastes. Each block
// is taken by its own assignment, so no external lock record moves with it. The records are given by the caller;
// nothing is sent or shown.

#include "core/CLink.h"

#include <cstddef>

namespace channel_blocks {

// The block classes of a channel.
enum Blocks : unsigned {
    kGain = 0x1,
    kDelay = 0x2,
    kDynamics = 0x4, // an input's compressor, an output's limiter
    kEQ = 0x8,       // the EQ bands and the filters after them
    kDynamicEQ = 0x10,
    kAll = 0x1F,
};

// The block classes of an input or of an output that a link's class mask copies.
inline unsigned InputBlocksOf(int classMask)
{
    return (CLink::CopiesClass(classMask, CLink::kInputGains) ? kGain : 0u) |
           (CLink::CopiesClass(classMask, CLink::kInputDelays) ? kDelay : 0u) |
           (CLink::CopiesClass(classMask, CLink::kInputCompressors) ? kDynamics : 0u) |
           (CLink::CopiesClass(classMask, CLink::kInputEQ) ? kEQ : 0u) |
           (CLink::CopiesClass(classMask, CLink::kInputDEQ) ? kDynamicEQ : 0u);
}
inline unsigned OutputBlocksOf(int classMask)
{
    return (CLink::CopiesClass(classMask, CLink::kOutputGains) ? kGain : 0u) |
           (CLink::CopiesClass(classMask, CLink::kOutputDelays) ? kDelay : 0u) |
           (CLink::CopiesClass(classMask, CLink::kOutputLimiters) ? kDynamics : 0u) |
           (CLink::CopiesClass(classMask, CLink::kOutputEQ) ? kEQ : 0u) |
           (CLink::CopiesClass(classMask, CLink::kOutputDEQ) ? kDynamicEQ : 0u);
}

// Input `to` of `target` takes the `blocks` of input `from` of `source` (the same record for a copy between two
// of its inputs).
template <class Settings>
void CopyInput(Settings& target, int to, const Settings& source, int from, unsigned blocks = kAll)
{
    const auto t = std::size_t(to);
    const auto f = std::size_t(from);
    if (blocks & kGain)
        target.gains[t] = source.gains[f];
    if (blocks & kDelay)
        target.delays[t] = source.delays[f];
    if (blocks & kDynamics)
        target.compressors[t] = source.compressors[f];
    if (blocks & kEQ) {
        for (int band = 0; band < Settings::kInputBands; ++band)
            target.InputBand(to, band) = source.InputBand(from, band);
        target.InputHighPass(to) = source.InputHighPass(from);
    }
    if (blocks & kDynamicEQ)
        for (int band = 0; band < Settings::kDynamicBands; ++band)
            target.InputDynamicBand(to, band) = source.InputDynamicBand(from, band);
}

// Output `to` of `target` takes the `blocks` of output `from` of `source`; an output's gain and delay are those of
// channel firstOutput + output.
template <class Settings>
void CopyOutput(Settings& target, int to, const Settings& source, int from, int firstOutput, unsigned blocks = kAll)
{
    const auto t = std::size_t(to);
    const auto f = std::size_t(from);
    if (blocks & kGain)
        target.gains[std::size_t(firstOutput) + t] = source.gains[std::size_t(firstOutput) + f];
    if (blocks & kDelay)
        target.delays[std::size_t(firstOutput) + t] = source.delays[std::size_t(firstOutput) + f];
    if (blocks & kDynamics)
        target.limiters[t] = source.limiters[f];
    if (blocks & kEQ) {
        for (int band = 0; band < Settings::kOutputBands; ++band)
            target.OutputBand(to, band) = source.OutputBand(from, band);
        target.outputHighPass[t] = source.outputHighPass[f];
        target.outputLowPass[t] = source.outputLowPass[f];
    }
    // Records whose outputs have no dynamic-EQ bands copy everything else.
    if constexpr (requires { Settings::kDynamicBands; }) {
        if (blocks & kDynamicEQ)
            for (int band = 0; band < Settings::kDynamicBands; ++band)
                target.OutputDynamicBand(to, band) = source.OutputDynamicBand(from, band);
    }
}

// Channel `target` of the record takes every block and the level meter of channel `source`, both inputs or both
// outputs of a device with `inputs` inputs and `channels` channels. False, with nothing copied, for a pair that is
// not (the same channel, one out of range, an input with an output).
template <class Settings>
bool CopyChannel(Settings& s, int source, int target, int inputs, int channels)
{
    if (source == target || source < 0 || target < 0 || source >= channels || target >= channels ||
        (source < inputs) != (target < inputs))
        return false;
    if (source < inputs)
        CopyInput(s, target, s, source);
    else
        CopyOutput(s, target - inputs, s, source - inputs, inputs);
    s.levelMeters[std::size_t(target)] = s.levelMeters[std::size_t(source)];
    return true;
}

} // namespace channel_blocks
