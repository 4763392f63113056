/*
 * Holds the R7B DSP settings and converts them to and from the seven block images the device
 * keeps. ForEachObject fixes the order and form in which each block packs its objects. WriteBlock
 * and ReadBlock both walk that order, so they agree on the layout, and BlockSize gives the byte
 * count a block must have. Factory builds the default settings, and Distinct derives reproducible
 * settings from them for each seed. Single-object sets from the wire go through ApplyObjectSet,
 * which also reaches the linked channels.
 */
#include "tests/emulator/r7b/CEmuR7BSettings.h"

#include "tests/emulator/EmuDistinctObjects.h"

using namespace emu_dsp;

namespace {

// How one object travels in a block: its full form, or the short form of a crossover filter.
enum class Form { Full, Short };

} // namespace

// Calls visit(object, form) for every object of block `block` in the order the device packs them: blocks 0 and 1
// hold inputs 0-3 and 4-7 (gain, PEQ bands, high-pass, compressor, dynamic-EQ bands), block 2 every delay, blocks
// 3 and 4 the local and network matrices by output, blocks 5 and 6 outputs 0-3 and 4-7 (PEQ bands, high- and
// low-pass, offset gain, gain, limiter).
template <class Settings, class Visit>
bool CEmuR7BSettings::ForEachObject(Settings& s, int block, Visit&& visit)
{
    switch (block) {
    case 0:
    case 1:
        // Block 0 covers inputs 0-3 and block 1 covers inputs 4-7; for block 1, i runs from 4 to
        // 7.
        for (int i = block * 4; i < block * 4 + 4; ++i) {
            visit(s.gains[size_t(i)], Form::Full);
            for (int b = 0; b < kInputBands; ++b)
                visit(s.inputEqs[size_t(i * kInputBands + b)], Form::Full);
            // The input high-pass travels in the crossover's short form, unlike the full-form PEQ
            // bands around it.
            visit(s.inputHighPass[size_t(i)], Form::Short);
            visit(s.compressors[size_t(i)], Form::Full);
            for (int b = 0; b < kDeqBands; ++b)
                visit(s.dynamicEqs[size_t(i * kDeqBands + b)], Form::Full);
        }
        return true;
    case 2:
        for (auto& delay : s.delays)
            visit(delay, Form::Full);
        return true;
    case 3:
    case 4:
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                visit((block == 3 ? s.matrix : s.networkMatrix)[size_t(i * kOutputs + o)], Form::Full);
        return true;
    case 5:
    case 6:
        // For block 6, o runs from (6-5)*4 = 4 up to, but not including, (6-4)*4 = 8, which covers
        // outputs 4-7.
        for (int o = (block - 5) * 4; o < (block - 4) * 4; ++o) {
            for (int b = 0; b < kOutputBands; ++b)
                visit(s.outputEqs[size_t(o * kOutputBands + b)], Form::Full);
            visit(s.outputHighPass[size_t(o)], Form::Short);
            visit(s.outputLowPass[size_t(o)], Form::Short);
            visit(s.offsetGains[size_t(o)], Form::Full);
            visit(s.gains[size_t(kInputs + o)], Form::Full);
            visit(s.limiters[size_t(o)], Form::Full);
        }
        return true;
    default:
        // An unknown block visits nothing, which leaves WriteBlock's image empty.
        return false;
    }
}

CEmuR7BSettings CEmuR7BSettings::Factory()
{
    constexpr std::array<int32_t, kInputBands> kInputFrequencies = {3175,  6250,   12500,  25000,
                                                                    50000, 100000, 200000, 400000};
    constexpr std::array<int32_t, kOutputBands> kOutputFrequencies = {3175,   4375,   6250,   8750,  12500,  17500,
                                                                      25000,  35000,  50000,  70000, 100000, 140000,
                                                                      200000, 280000, 400000, 560000};
    const EmuFilter highPass{1000, 0, 100, 108, 0, 0};
    const EmuFilter lowPass{2000000, 0, 100, 208, 1, 0};
    CEmuR7BSettings s;
    for (size_t i = 0; i < kInputs; ++i) {
        for (size_t b = 0; b < kInputBands; ++b)
            s.inputEqs[i * kInputBands + b].frequency = kInputFrequencies[b];
        s.inputHighPass[i] = highPass;
        for (size_t b = 0; b < kDeqBands; ++b)
            s.dynamicEqs[i * kDeqBands + b].threshold = 0; // at the maximum level
    }
    for (size_t o = 0; o < kOutputs; ++o) {
        for (size_t b = 0; b < kOutputBands; ++b)
            s.outputEqs[o * kOutputBands + b].frequency = kOutputFrequencies[b];
        s.outputHighPass[o] = highPass;
        s.outputLowPass[o] = lowPass;
        for (size_t i = 0; i < kInputs; ++i) {
            // Each input starts routed only to the output with the same number: flags are 0 on the
            // diagonal and 1 elsewhere. For example, input 2 reaches output 2 but not output 5.
            const uint8_t muted = i == o ? 0 : 1;
            s.matrix[i * kOutputs + o].flags = muted;
            s.networkMatrix[i * kOutputs + o].flags = muted;
        }
    }
    return s;
}

CEmuR7BSettings CEmuR7BSettings::Distinct(int seed)
{
    constexpr int32_t kMaxDelay = 1300000;
    CEmuR7BSettings s = Factory();
    for (int c = 0; c < kChannels; ++c) {
        // n grows by kChannels for each seed, so two seeds never hand the same n to the gain and
        // delay generators. Inputs, outputs and matrix entries below use the same scheme.
        const int n = c + kChannels * seed;
        s.gains[size_t(c)] = EmuDistinctGain(n);
        s.delays[size_t(c)] = EmuDistinctDelay(n, kMaxDelay);
    }
    for (int i = 0; i < kInputs; ++i) {
        const int n = i + kInputs * seed;
        for (int b = 0; b < kInputBands; ++b)
            s.inputEqs[size_t(i * kInputBands + b)] = EmuDistinctBand(kInputBands * n + b);
        s.inputHighPass[size_t(i)] = EmuDistinctCrossover(n, false, s.inputHighPass[size_t(i)]);
        s.compressors[size_t(i)] = EmuDistinctCompressor(n);
        for (int b = 0; b < kDeqBands; ++b)
            s.dynamicEqs[size_t(i * kDeqBands + b)] = EmuDistinctDynamicEq(kDeqBands * n + b);
    }
    for (int o = 0; o < kOutputs; ++o) {
        const int n = o + kOutputs * seed;
        for (int b = 0; b < kOutputBands; ++b)
            s.outputEqs[size_t(o * kOutputBands + b)] = EmuDistinctBand(kOutputBands * n + b + 7);
        s.outputHighPass[size_t(o)] = EmuDistinctCrossover(n + 3, false, s.outputHighPass[size_t(o)]);
        s.outputLowPass[size_t(o)] = EmuDistinctCrossover(n, true, s.outputLowPass[size_t(o)]);
        s.offsetGains[size_t(o)] = EmuDistinctGain(n + 5);
        s.offsetGains[size_t(o)].flags = 0; // an offset gain is never muted or inverted
        s.limiters[size_t(o)] = EmuDistinctLimiter(n);
    }
    // A matrix gain carries the mute alone.
    for (size_t at = 0; at < s.matrix.size(); ++at) {
        const int n = int(at) + int(s.matrix.size()) * seed;
        s.matrix[at] = EmuDistinctGain(2 * n);
        // Local entries take the even index 2n and network entries the odd index 2n+1. Since n is
        // unique for each entry and seed, no two matrix gains share a generator index.
        s.networkMatrix[at] = EmuDistinctGain(2 * n + 1);
        s.matrix[at].flags &= 1;
        s.networkMatrix[at].flags &= 1;
    }
    return s;
}

size_t CEmuR7BSettings::BlockSize(int block)
{
    // These sums must match ForEachObject's packing, because ReadBlock checks the size against
    // them but reads by that walk.
    constexpr size_t input =
        kGainSize + kInputBands * kFilterSize + kShortFilterSize + kCompressorSize + kDeqBands * kDynamicEqSize;
    constexpr size_t output = kOutputBands * kFilterSize + 2 * kShortFilterSize + 2 * kGainSize + kLimiterSize;
    switch (block) {
    case 0:
    case 1:
        return 4 * input;
    case 2:
        return kChannels * kDelaySize;
    case 3:
    case 4:
        return kInputs * kOutputs * kGainSize;
    case 5:
    case 6:
        return 4 * output;
    default:
        return 0;
    }
}

std::vector<uint8_t> CEmuR7BSettings::WriteBlock(int block) const
{
    std::vector<uint8_t> out;
    EmuWriter w{out};
    ForEachObject(*this, block, [&](const auto& object, Form form) {
        // Only filters have a short form; every other object ignores the form and is written in
        // full.
        if constexpr (std::is_same_v<std::decay_t<decltype(object)>, EmuFilter>) {
            if (form == Form::Short) {
                EmuWriteShortFilter(w, object);
                return;
            }
        }
        EmuWriteObject(w, object);
    });
    return out;
}

bool CEmuR7BSettings::ReadBlock(int block, const uint8_t* data, size_t size)
{
    // Unknown blocks (size 0) and short buffers are refused before anything is read, so a false
    // return leaves the settings unchanged. Extra trailing bytes are ignored.
    if (BlockSize(block) == 0 || size < BlockSize(block))
        return false;
    EmuReader r{data};
    ForEachObject(*this, block, [&](auto& object, Form form) {
        if constexpr (std::is_same_v<std::decay_t<decltype(object)>, EmuFilter>) {
            if (form == Form::Short) {
                EmuReadShortFilter(r, object);
                return;
            }
        }
        EmuReadObject(r, object);
    });
    return true;
}

std::vector<uint8_t> CEmuR7BSettings::ChannelAnswer(int channel) const
{
    return EmuChannelAnswer(*this, channel);
}

std::optional<CEmuFrame> CEmuR7BSettings::ApplyObjectSet(const CEmuFrame& request, const uint8_t* linkMasks)
{
    EmuDspObjectsOf<CEmuR7BSettings> objects(*this);
    // Channel c's mask byte has bit k set for the channel k of its own side (inputs, or outputs from 8) it is linked
    // with.
    const int channel = request.index;
    // side is 0 for inputs and kInputs for outputs, so a member is tested by its offset within its
    // own side.
    const int side = channel < kInputs ? 0 : kInputs;
    return EmuApplyLinkedObjectSet(objects, request, [&](int member) {
        // For example, channel 10 (output 2) with member 12 checks bit 4 of linkMasks[10], while
        // member 3 is on the input side and never counts as linked. linkMasks needs an entry for
        // every channel index a request can carry.
        return member >= side && member < side + kInputs && (linkMasks[channel] >> (member - side) & 1) != 0;
    });
}
