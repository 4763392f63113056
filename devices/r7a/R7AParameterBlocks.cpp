/*
 * Lays the R7A settings out as five parameter blocks and resolves parameter addresses to the
 * objects behind them. One walk, ForEachBlockObject, fixes each block's object order, and kWalk
 * hands it to block_images for writing, measuring and reading, so the three follow the same order.
 * FindBlock maps an address's object type to a setting and passes filters on to FindFilter.
 */
#include "devices/r7a/R7AParameterBlocks.h"

#include "devices/shared/CR7ASettings.h"
#include "devices/shared/ParameterBlockImages.h"
#include "foundation/CParamAddress.h"

#include <cstddef>

namespace r7a {

namespace {

// Calls visit(object, shortForm) for every object of parameter block `block`, in the order the device packs
// them. shortForm marks the filters that travel in their 8-byte form. False for an unknown block.
template <class Settings, class Visit>
bool ForEachBlockObject(Settings& s, int block, Visit&& visit)
{
    switch (block) {
    case 0:
        for (int i = 0; i < kInputs; ++i) {
            visit(s.gains[i], false);
            visit(s.compressors[i], false);
            for (int b = 0; b < kDeqBands; ++b)
                visit(s.inputDeq[i * kDeqBands + b], false);
        }
        return true;
    case 1:
        for (int i = 0; i < kInputs; ++i) {
            for (int b = 0; b < kInputBands; ++b)
                visit(s.inputPeq[i * kInputBands + b], false);
            visit(s.inputHighPass[i], true);
            visit(s.inputGeq[i], false);
        }
        return true;
    case 2:
        // The matrix is stored input-major but packed output by output: all inputs of output 0
        // come first.
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                visit(s.matrix[i * kOutputs + o], false);
        for (int c = 0; c < kChannels; ++c)
            visit(s.delays[c], false);
        return true;
    case 3:
    case 4:
        // Block 3 covers outputs 0 to 3 and block 4 outputs 4 to 7.
        for (int o = (block - 3) * 4; o < (block - 2) * 4; ++o) {
            for (int b = 0; b < kOutputBands; ++b)
                visit(s.outputPeq[o * kOutputBands + b], false);
            visit(s.outputHighPass[o], true);
            visit(s.outputLowPass[o], true);
            visit(s.gains[kInputs + o], false);
            visit(s.limiters[o], false);
        }
        return true;
    default:
        return false;
    }
}

// Generic over constness, so one walk serves both the const write and the non-const read; an
// unknown block visits nothing.
constexpr auto kWalk = [](auto& settings, int block, auto&& visit) { ForEachBlockObject(settings, block, visit); };

} // namespace

CProcObj* FindBlock(CR7ASettings& s, const CParamAddress& a)
{
    const int c = a.GetChannel();
    const int sub = a.GetSubIndex();
    if (!IsInput(c) && !IsOutput(c))
        return nullptr;
    // Negative for an input; used only on the output paths below.
    const int o = c - kInputs;
    switch (a.GetObjectType()) {
    case 0:
        return &s.gains[c];
    case 1:
        // The sub-index repeats the device key for the views; the extra word names the input.
        if (!IsOutput(c) || a.GetExtra() < 0 || a.GetExtra() >= kInputs)
            return nullptr;
        return &s.matrix[a.GetExtra() * kOutputs + o];
    case 2:
        return &s.delays[c];
    case 3:
        return FindFilter(s, c, sub);
    case 4:
        return IsOutput(c) ? &s.limiters[o] : nullptr;
    case 5:
        return IsInput(c) ? &s.compressors[c] : nullptr;
    case 6:
        return IsInput(c) && sub >= 0 && sub < kDeqBands ? &s.inputDeq[c * kDeqBands + sub] : nullptr;
    case 7:
        return &s.levelMeters[c];
    case 8:
    // Types 8 and 10 resolve to the same meter: the compressor's for an input, the limiter's for
    // an output.
    case 10:
        return IsInput(c) ? &s.compressorMeters[c] : &s.limiterMeters[o];
    case 9:
        return IsInput(c) && sub >= 0 && sub < kDeqBands ? &s.deqMeters[c * kDeqBands + sub] : nullptr;
    case 11:
        // The sub-index is only range-checked; the input's whole GEQ object is returned.
        return IsInput(c) && sub >= 0 && sub < CGEQObj::kBands ? &s.inputGeq[c] : nullptr;
    default:
        return nullptr;
    }
}

CProcObj* FindFilter(CR7ASettings& s, int channel, int index)
{
    // Input filter indices are the PEQ bands 0 to kInputBands - 1 and then kInputHighPass; outputs
    // add kOutputLowPass after their high pass.
    if (IsInput(channel)) {
        if (index >= 0 && index < kInputBands)
            return &s.inputPeq[channel * kInputBands + index];
        return index == kInputHighPass ? &s.inputHighPass[channel] : nullptr;
    }
    if (!IsOutput(channel))
        return nullptr;
    const int o = channel - kInputs;
    if (index >= 0 && index < kOutputBands)
        return &s.outputPeq[o * kOutputBands + index];
    if (index == kOutputHighPass)
        return &s.outputHighPass[o];
    return index == kOutputLowPass ? &s.outputLowPass[o] : nullptr;
}

int WriteParameterBlock(const CR7ASettings& settings, int block, std::uint8_t* out)
{
    return block_images::Write(settings, block, out, kWalk);
}

int ParameterBlockSize(int block)
{
    // Sizes are computed on the first call and kept; a block outside 0 to kParameterBlocks - 1 has
    // size 0.
    static const auto sizes = block_images::MeasureBlocks<CR7ASettings, kParameterBlocks, kBlockPayloadCapacity>(kWalk);
    return block >= 0 && block < kParameterBlocks ? sizes[std::size_t(block)] : 0;
}

bool ReadParameterBlock(CR7ASettings& settings, int block, const std::uint8_t* data, int length, CMendTally& mended)
{
    // An unknown block has size 0 and is refused, as is data shorter than the block; longer data
    // is accepted.
    const int size = ParameterBlockSize(block);
    if (size == 0 || length < size)
        return false;
    block_images::Read(settings, block, data, kWalk, mended);
    return true;
}

} // namespace r7a
