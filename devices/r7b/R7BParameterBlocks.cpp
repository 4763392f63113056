/*
 * Maps a parameter address onto the object it names in an R7B settings record, and packs and
 * unpacks the seven parameter blocks. ForEachBlockObject lists each block's objects in the
 * device's order. kWalk hands that one list to the block_images writer, sizer and reader, so
 * writing, measuring and reading all follow the same order. ReadParameterBlock checks the measured
 * size before it unpacks anything.
 */
#include "devices/r7b/R7BParameterBlocks.h"

#include "comm/dsp/CFilterObj.h"
#include "devices/shared/CR7BSettings.h"
#include "devices/shared/ParameterBlockImages.h"
#include "foundation/CParamAddress.h"

#include <cstddef>

namespace r7b {

namespace {

// Calls visit(object, shortForm) for every object of parameter block `block`, in the order the device packs
// them. shortForm marks the filters that travel in their 8-byte form. False for an unknown block.
template <class Settings, class Visit>
bool ForEachBlockObject(Settings& s, int block, Visit&& visit)
{
    switch (block) {
    case 0:
    case 1:
        // Blocks 0 and 1 each carry four inputs. Block 1, for example, runs i from 4 to 7. For
        // each input the order is gain, PEQ bands, high-pass (short form), compressor, then the
        // DEQ bands.
        for (int i = block * 4; i < block * 4 + 4; ++i) {
            visit(s.gains[std::size_t(i)], false);
            for (int b = 0; b < kInputBands; ++b)
                visit(s.InputPeq(i, b), false);
            visit(s.inputHighPass[std::size_t(i)], true);
            visit(s.compressors[std::size_t(i)], false);
            for (int b = 0; b < kDeqBands; ++b)
                visit(s.InputDeq(i, b), false);
        }
        return true;
    case 2:
        // Block 2 holds every channel's delay, inputs and outputs alike.
        for (auto& delay : s.delays)
            visit(delay, false);
        return true;
    case 3:
    case 4:
        // The output is the outer loop and the source the inner one. Block 3 reads the matrix
        // through Matrix(i, o), while block 4 indexes the network matrix as i * kOutputs + o. Both
        // therefore travel output by output.
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                visit(block == 3 ? s.Matrix(i, o) : s.networkMatrix[std::size_t(i * kOutputs + o)], false);
        return true;
    case 5:
    case 6:
        // Block 5 covers outputs 0-3 and block 6 outputs 4-7. An output's gain comes after its
        // offset gain, at gains[kInputs + o].
        for (int o = (block - 5) * 4; o < (block - 4) * 4; ++o) {
            for (int b = 0; b < kOutputBands; ++b)
                visit(s.OutputPeq(o, b), false);
            visit(s.outputHighPass[std::size_t(o)], true);
            visit(s.outputLowPass[std::size_t(o)], true);
            visit(s.offsetGains[std::size_t(o)], false);
            visit(s.gains[std::size_t(kInputs + o)], false);
            visit(s.limiters[std::size_t(o)], false);
        }
        return true;
    default:
        return false;
    }
}

// The walker handed to the packing and unpacking.
constexpr auto kWalk = [](auto& settings, int block, auto&& visit) { ForEachBlockObject(settings, block, visit); };

// A matrix source must be one of the eight inputs.
bool IsSource(int index)
{
    return index >= 0 && index < kInputs;
}

} // namespace

// The channel is range-checked first, so every later index into a per-channel array is in bounds.
CProcObj* FindBlock(CR7BSettings& s, const CParamAddress& a, int inputCount)
{
    const int c = a.GetChannel();
    const int sub = a.GetSubIndex();
    if (!IsInput(c) && !IsOutput(c))
        return nullptr;
    const std::size_t channel = std::size_t(c);
    // For an input this wraps to a huge value. It is read only in the branches that have already
    // established an output channel.
    const std::size_t output = std::size_t(c - kInputs); // meaningful for outputs only
    // inputCount limits only the dynamic-EQ objects. With inputCount 4, channel 5 gets null for a
    // DEQ band even though the record holds one.
    const bool deqBand = c < inputCount && sub >= 0 && sub < kDeqBands;
    switch (a.GetObjectType()) {
    case kGain:
        return &s.gains[channel];
    case kMatrixGain:
        // The sub-index repeats the device key for the views; the extra word names the source.
        return IsOutput(c) && IsSource(a.GetExtra()) ? &s.Matrix(a.GetExtra(), c - kInputs) : nullptr;
    case kNetworkMatrixGain:
        return IsOutput(c) && IsSource(a.GetExtra()) ? &s.NetworkMatrix(a.GetExtra(), c - kInputs) : nullptr;
    case kDelay:
        return &s.delays[channel];
    case kFilter:
        return FindFilter(s, c, sub);
    case kLimiter:
        return IsOutput(c) ? &s.limiters[output] : nullptr;
    case kCompressor:
        return IsInput(c) ? &s.compressors[channel] : nullptr;
    case kDynamicEQ:
        return deqBand ? &s.InputDeq(c, sub) : nullptr;
    case kLevelMeter:
        return &s.levelMeters[channel];
    case kLimiterMeter:
    case kCompressorMeter:
        // One run of sixteen gain-reduction meters: the inputs' compressors, then the outputs' limiters.
        return IsInput(c) ? &s.compressorMeters[channel] : &s.limiterMeters[output];
    case kDynamicEQMeter:
        // The meters run two per channel: channel 3, band 1 is element 7.
        return deqBand ? &s.deqMeters[channel * kDeqBands + std::size_t(sub)] : nullptr;
    case kOffsetGain:
        return IsOutput(c) ? &s.offsetGains[output] : nullptr;
    default:
        return nullptr;
    }
}

// Inputs and outputs have separate numberings. An index that fits neither the band range nor that
// side's high-pass or low-pass number returns null.
CFilterObj* FindFilter(CR7BSettings& s, int channel, int index)
{
    if (IsInput(channel)) {
        if (index >= 0 && index < kInputBands)
            return &s.InputPeq(channel, index);
        return index == kInputHighPass ? &s.inputHighPass[std::size_t(channel)] : nullptr;
    }
    if (!IsOutput(channel))
        return nullptr;
    const int o = channel - kInputs;
    if (index >= 0 && index < kOutputBands)
        return &s.OutputPeq(o, index);
    if (index == kOutputHighPass)
        return &s.outputHighPass[std::size_t(o)];
    return index == kOutputLowPass ? &s.outputLowPass[std::size_t(o)] : nullptr;
}

int WriteParameterBlock(const CR7BSettings& settings, int block, std::uint8_t* out)
{
    return block_images::Write(settings, block, out, kWalk);
}

int ParameterBlockSize(int block)
{
    // Measured once, on the first call, by walking an empty record with the same walker the writer
    // uses.
    static const auto sizes = block_images::MeasureBlocks<CR7BSettings, kParameterBlocks, kBlockPayloadCapacity>(kWalk);
    return block >= 0 && block < kParameterBlocks ? sizes[std::size_t(block)] : 0;
}

bool ReadParameterBlock(CR7BSettings& settings, int block, const std::uint8_t* data, int length, CMendTally& mended)
{
    const int size = ParameterBlockSize(block);
    // An unknown block measures 0. Both cases return before anything is read, so the settings stay
    // untouched.
    if (size == 0 || length < size)
        return false;
    block_images::Read(settings, block, data, kWalk, mended);
    return true;
}

} // namespace r7b
