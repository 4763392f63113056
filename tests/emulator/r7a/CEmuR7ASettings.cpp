/*
 * Fills, packs and unpacks R7A parameter sets. Distinct starts from the model's factory set and
 * overwrites the carried fields with formulas of channel, band and seed. BlockSize, WriteBlock and
 * ReadBlock walk each of the five blocks in one fixed object order, so bytes written by one are
 * read back by the other into the same fields. ChannelAnswer, ObjectReport and ApplyObjectSet hand
 * the per-object work to the shared emu_dsp helpers through an object locator over the set;
 * ApplyObjectSet adds the link rule taken from the current header's mask bytes.
 */
#include "tests/emulator/r7a/CEmuR7ASettings.h"

#include <cstring>

using namespace emu_dsp;

namespace {

using Writer = EmuWriter;
using Reader = EmuReader;

// A crossover filter's short form carries no gain or Q: those stay as the filter holds them.
void Crossover(EmuFilter& filter, int32_t frequency, uint8_t type, uint8_t bypass)
{
    // The lock is always cleared as well, so a filter set here never stays locked, whatever the
    // factory set held.
    filter.frequency = frequency, filter.type = type, filter.bypass = bypass, filter.lock = 0;
}

} // namespace

CEmuR7ASettings CEmuR7ASettings::Distinct(int seed, int32_t modelCode)
{
    // Every value stays where the program keeps it as it is: band types that neither limit Q nor gain further
    // (parametric, notch, all-pass, band-pass), crossover codes inside their families, times and ratios inside
    // their ranges. Crossover filters keep the gain and Q of the factory state, which their short form in the
    // blocks does not carry; the second gain and delay words and the spare bytes keep theirs too, as the channel
    // answers do not carry them.
    static constexpr uint8_t kBandTypes[] = {0, 5, 7, 8};
    CEmuR7ASettings s = Factory(modelCode);
    // k runs 0-6 for non-negative seeds, so seeds 7 apart give the same set; a negative seed gives
    // a negative k, because % keeps the sign. Example: seed 9 gives k = 2, and channel 1's gain
    // becomes -600 - 50 - 20 = -670.
    const int32_t k = seed % 7;
    for (int c = 0; c < kChannels; ++c) {
        s.gains[c] = {-600 - 50 * c - 10 * k, 0, 0, uint8_t(c % 4), 0};
        s.delays[c] = {1000 + 250 * c + 100 * k, 0, 0};
    }
    for (int i = 0; i < kInputs; ++i) {
        s.compressors[i] = {-900 - 100 * i - 10 * k, 4000 + i, 300000 + i, 2 + i + k, 300 + i, 0};
        for (int b = 0; b < 3; ++b) {
            // n indexes dynamicEqs (0-11). The last word alternates between 0x80000004 on even
            // bands and 0x80000008 on odd ones.
            const int n = i * 3 + b;
            auto& d = s.dynamicEqs[n];
            d = {-2000 - 10 * n - k,
                 5000 + n,
                 400000 + n,
                 3 + b,
                 50 + n,
                 0,
                 20000 + 1000 * n + 10 * k,
                 700 + 10 * n,
                 150 + n,
                 uint8_t(b),
                 uint8_t(n % 2),
                 0,
                 0x80000004u + uint32_t(b % 2 * 4)};
        }
        for (int b = 0; b < 8; ++b) {
            const int n = i * 8 + b;
            // Example: input 1, band 2 gives n = 10. That yields frequency 12000 + 10k, gain -800,
            // Q 110, type kBandTypes[2] = 7, and bypass 0.
            s.inputEqs[n] = {5000 + 700 * n + 10 * k, -1200 + 40 * n, 100 + n, kBandTypes[n % 4], uint8_t(n % 2), 0};
        }
        // High-pass codes stay in 100-111 and shift with k. For example, input 3 with k = 2 gives
        // 100 + 5 = 105.
        Crossover(s.inputHighPass[i], 2500 + 100 * i + k, uint8_t(100 + (i + k) % 12), uint8_t(i % 2));
        for (int b = 0; b < 28; ++b)
            s.graphicEqs[i].bands[b] = -1200 + 37 * b + 11 * i + k;
        s.graphicEqs[i].bypass = uint8_t(i % 2);
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < 16; ++b) {
            const int n = o * 16 + b;
            // (n + 1) % 4 starts the output bands one type later in kBandTypes than the input
            // bands at the same n.
            s.outputEqs[n] = {3000 + 900 * n + 10 * k, -1400 + 20 * n, 60 + n,
                              kBandTypes[(n + 1) % 4], uint8_t(n % 2), 0};
        }
        Crossover(s.outputHighPass[o], 4000 + 200 * o + k, uint8_t(100 + (o + k) % 12), uint8_t(o % 2));
        // Low-pass codes stay in 200-211. Their frequencies count down from 1500000, so each stays
        // far above its own output's high-pass, which is at most 5406.
        Crossover(s.outputLowPass[o], 1500000 - 10000 * o - k, uint8_t(200 + (o + k + 3) % 12), uint8_t((o + 1) % 2));
        s.limiters[o] = {-300 - 100 * o - 10 * k, 1000 + 100 * o, 4 + o, 300 + 10 * o, 6 + o, 0, 0};
    }
    // n walks the matrix in storage order, input i to output o at i * 8 + o. For example, n = 9
    // (input 1 to output 1) gets gain -2100 + k.
    for (int n = 0; n < kInputs * kOutputs; ++n)
        s.matrix[n] = {-3000 + 100 * n + k, 0, 0, uint8_t(n % 2), 0};
    return s;
}

// Each size counts exactly the objects WriteBlock writes for that block. Blocks 3 and 4 share one
// shape, for outputs 0-3 and 4-7. Any other id gives 0, which ReadBlock takes as an unknown block.
size_t CEmuR7ASettings::BlockSize(int block)
{
    switch (block) {
    case 0:
        return kInputs * (kGainSize + kCompressorSize + 3 * kDynamicEqSize);
    case 1:
        return kInputs * (8 * kFilterSize + kShortFilterSize + kGraphicEqSize);
    case 2:
        return kOutputs * kInputs * kGainSize + kChannels * kDelaySize;
    case 3:
    case 4:
        return 4 * (16 * kFilterSize + 2 * kShortFilterSize + kGainSize + kLimiterSize);
    default:
        return 0;
    }
}

// An unknown block id gives empty data.
std::vector<uint8_t> CEmuR7ASettings::WriteBlock(int block) const
{
    std::vector<uint8_t> out;
    Writer w{out};
    switch (block) {
    case 0:
        for (int i = 0; i < kInputs; ++i) {
            EmuWriteObject(w, gains[i]);
            EmuWriteObject(w, compressors[i]);
            for (int b = 0; b < 3; ++b)
                EmuWriteObject(w, dynamicEqs[i * 3 + b]);
        }
        break;
    case 1:
        for (int i = 0; i < kInputs; ++i) {
            for (int b = 0; b < 8; ++b)
                EmuWriteObject(w, inputEqs[i * 8 + b]);
            EmuWriteShortFilter(w, inputHighPass[i]);
            EmuWriteObject(w, graphicEqs[i]);
        }
        break;
    // The matrix goes out output by output, each output's four inputs in turn, although it is
    // stored input-major. For example, the third object written is input 2 to output 0, which is
    // matrix[16].
    case 2:
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                EmuWriteObject(w, matrix[i * kOutputs + o]);
        for (const auto& delay : delays)
            EmuWriteObject(w, delay);
        break;
    case 3:
    case 4:
        // Block 3 holds outputs 0-3 and block 4 outputs 4-7. Output o's gain is gains[kInputs +
        // o], after the four input gains.
        for (int o = (block - 3) * 4; o < (block - 3) * 4 + 4; ++o) {
            for (int b = 0; b < 16; ++b)
                EmuWriteObject(w, outputEqs[o * 16 + b]);
            EmuWriteShortFilter(w, outputHighPass[o]);
            EmuWriteShortFilter(w, outputLowPass[o]);
            EmuWriteObject(w, gains[kInputs + o]);
            EmuWriteObject(w, limiters[o]);
        }
        break;
    default:
        break;
    }
    return out;
}

bool CEmuR7ASettings::ReadBlock(int block, const uint8_t* data, size_t size)
{
    // Checking before any read is what leaves the set untouched on a short block. Bytes beyond the
    // block's size are ignored.
    if (BlockSize(block) == 0 || size < BlockSize(block))
        return false;
    // The reader is given no length, so the size check above is what keeps it inside data.
    Reader r{data};
    switch (block) {
    case 0:
        for (int i = 0; i < kInputs; ++i) {
            EmuReadObject(r, gains[i]);
            EmuReadObject(r, compressors[i]);
            for (int b = 0; b < 3; ++b)
                EmuReadObject(r, dynamicEqs[i * 3 + b]);
        }
        break;
    case 1:
        for (int i = 0; i < kInputs; ++i) {
            for (int b = 0; b < 8; ++b)
                EmuReadObject(r, inputEqs[i * 8 + b]);
            EmuReadShortFilter(r, inputHighPass[i]);
            EmuReadObject(r, graphicEqs[i]);
        }
        break;
    case 2:
        for (int o = 0; o < kOutputs; ++o)
            for (int i = 0; i < kInputs; ++i)
                EmuReadObject(r, matrix[i * kOutputs + o]);
        for (auto& delay : delays)
            EmuReadObject(r, delay);
        break;
    // Only blocks 3 and 4 reach here, since BlockSize already turned away every other id.
    default:
        for (int o = (block - 3) * 4; o < (block - 3) * 4 + 4; ++o) {
            for (int b = 0; b < 16; ++b)
                EmuReadObject(r, outputEqs[o * 16 + b]);
            EmuReadShortFilter(r, outputHighPass[o]);
            EmuReadShortFilter(r, outputLowPass[o]);
            EmuReadObject(r, gains[kInputs + o]);
            EmuReadObject(r, limiters[o]);
        }
        break;
    }
    return true;
}

std::vector<uint8_t> CEmuR7ASettings::ChannelAnswer(int channel) const
{
    return EmuChannelAnswer(*this, channel);
}

std::optional<CEmuFrame> CEmuR7ASettings::ObjectReport(int channel, int objectType, int band) const
{
    // A report only reads; the locator hands out the objects without changing them.
    EmuDspObjectsOf<CEmuR7ASettings> objects(const_cast<CEmuR7ASettings&>(*this));
    return EmuObjectReport(objects, channel, objectType, band);
}

std::optional<CEmuFrame> CEmuR7ASettings::ApplyObjectSet(const CEmuFrame& request, const uint8_t* linkMasks)
{
    EmuDspObjectsOf<CEmuR7ASettings> objects(*this);
    // Channel c's mask byte has bit k set for the channel k of its own side (inputs, or outputs from 4) it is linked
    // with.
    const int channel = request.index;
    // side is the number of the side's first channel: 0 for inputs, 4 for outputs. Example: a set
    // on channel 6 whose mask byte is 0x05 reaches members 4 and 6 (bits 0 and 2). Channels of the
    // other side are never reached, and a null linkMasks reaches none.
    const int side = channel < kInputs ? 0 : kInputs;
    const int count = channel < kInputs ? kInputs : kOutputs;
    return EmuApplyLinkedObjectSet(objects, request, [&](int member) {
        return linkMasks != nullptr && member >= side && member < side + count &&
               (linkMasks[channel] >> (member - side) & 1) != 0;
    });
}
