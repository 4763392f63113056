/*
 * Streams, checks, unlocks and defaults the DSP state of an R7B device and its preset header.
 * Serialize reads and writes a single version in a fixed order. IsValid and IsAnyOutputLocked go
 * over the same per-channel ranges through small range helpers. ClearLocks zeroes lock bits and
 * the spare fields that hold locks. SetDefaultSettings fills a fresh preset's settings and the
 * matching header fields, giving amplifier models a lower limiter level on their first four
 * outputs and lettered channel names.
 */
#include "devices/shared/CR7BSettings.h"

#include "comm/dsp/FilterType.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "foundation/archive/ArchiveArrays.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kDefaultMeterLevel = -6000;
constexpr std::uint8_t kMuteFlag = 0x1;
// The top of the level ranges, 0.01 dB; the amplifier models' first four outputs have a lower one.
constexpr std::int32_t kMaxLevel = 2200;
constexpr std::int32_t kAmplifierMaxLevel = 1400;
constexpr int kAmplifierLowLevelOutputs = 4;
constexpr std::int32_t kSampleRate = 96000;

// Checks the blocks in [first, first + count). Callers keep this range inside the array, for
// example output o's PEQ bands as first o*kOutputPeqBands.
template <typename Blocks>
bool AllValid(const Blocks& blocks, std::size_t first, std::size_t count)
{
    return std::all_of(blocks.begin() + std::ptrdiff_t(first), blocks.begin() + std::ptrdiff_t(first + count),
                       [](const auto& block) { return block.IsValid(); });
}

// Takes the same range form as AllValid and is true at the first block with any lock bit set.
template <typename Blocks>
bool AnyLocked(const Blocks& blocks, std::size_t first, std::size_t count)
{
    return std::any_of(blocks.begin() + std::ptrdiff_t(first), blocks.begin() + std::ptrdiff_t(first + count),
                       [](const auto& block) { return block.lockBits != 0; });
}

template <typename Blocks>
void ClearLockBits(Blocks& blocks)
{
    for (auto& block : blocks)
        block.lockBits = 0;
}

// Text longer than the 32-byte buffer is cut off by snprintf, which still terminates it.
std::string Formatted(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

void CR7BSettings::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring())
            archive.WriteInt(kVersion);
        else {
            std::int32_t version = 0;
            archive.ReadInt(&version);
            // Only the current version loads; any other version returns before a block changes.
            if (version != kVersion)
                return;
        }
        using archive_arrays::SerializeRange;
        for (int c = 0; c < kChannels; ++c) {
            gains[std::size_t(c)].Serialize(archive);
            delays[std::size_t(c)].Serialize(archive);
        }
        for (std::size_t i = 0; i < kInputs; ++i) {
            SerializeRange(archive, inputPeq, i * kInputPeqBands, kInputPeqBands);
            inputHighPass[i].Serialize(archive);
            SerializeRange(archive, inputDeq, i * kDeqBands, kDeqBands);
            compressors[i].Serialize(archive);
        }
        for (std::size_t o = 0; o < kOutputs; ++o) {
            SerializeRange(archive, outputPeq, o * kOutputPeqBands, kOutputPeqBands);
            outputHighPass[o].Serialize(archive);
            outputLowPass[o].Serialize(archive);
            // Each output also carries an offset gain and a second, network matrix, streamed after
            // its limiter and first matrix. Reading runs through the same statements, so any
            // change to this order changes the record layout in both directions.
            offsetGains[o].Serialize(archive);
            limiters[o].Serialize(archive);
            for (int source = 0; source < kInputs; ++source)
                Matrix(source, int(o)).Serialize(archive);
            for (int source = 0; source < kInputs; ++source)
                NetworkMatrix(source, int(o)).Serialize(archive);
        }
    } catch (...) {
        // A failure keeps the blocks read so far and leaves the rest as they were.
        archive.LogFailedRecord("R7B settings");
    }
}

bool CR7BSettings::IsValid() const
{
    for (int i = 0; i < kInputs; ++i) {
        const std::size_t n = std::size_t(i);
        if (!gains[n].IsValid() || !delays[n].IsValid() || !compressors[n].IsValid() || !inputHighPass[n].IsValid() ||
            !AllValid(inputPeq, n * kInputPeqBands, kInputPeqBands) || !AllValid(inputDeq, n * kDeqBands, kDeqBands))
            return false;
    }
    for (int o = 0; o < kOutputs; ++o) {
        const std::size_t n = std::size_t(o);
        const std::size_t channel = std::size_t(kInputs + o);
        if (!gains[channel].IsValid() || !offsetGains[n].IsValid() || !delays[channel].IsValid() ||
            !limiters[n].IsValid() || !outputHighPass[n].IsValid() || !outputLowPass[n].IsValid() ||
            !AllValid(outputPeq, n * kOutputPeqBands, kOutputPeqBands))
            return false;
    }
    return true;
}

bool CR7BSettings::IsAnyOutputLocked() const
{
    // Output gains and delays sit after the inputs in the channel arrays, so they are taken from
    // index kInputs. The per-output arrays are scanned from 0, and outputPeq is scanned whole.
    return AnyLocked(gains, kInputs, kOutputs) || AnyLocked(offsetGains, 0, kOutputs) ||
           AnyLocked(delays, kInputs, kOutputs) || AnyLocked(outputPeq, 0, outputPeq.size()) ||
           AnyLocked(outputHighPass, 0, kOutputs) || AnyLocked(outputLowPass, 0, kOutputs) ||
           AnyLocked(limiters, 0, kOutputs);
}

void CR7BSettings::ClearLocks()
{
    ClearLockBits(gains);
    ClearLockBits(offsetGains);
    ClearLockBits(delays);
    ClearLockBits(inputPeq);
    ClearLockBits(inputHighPass);
    ClearLockBits(outputPeq);
    ClearLockBits(outputHighPass);
    ClearLockBits(outputLowPass);
    ClearLockBits(limiters);
    ClearLockBits(matrix);
    // The dynamic-EQ band keeps its 16-bit lock word in its two spare bytes, the compressor its lock word in its
    // spare word, as the locked presets of the families with these blocks write them.
    for (CDEQObj& band : inputDeq)
        band.spare1 = band.spare2 = 0;
    for (CCompressorObj& compressor : compressors)
        compressor.spare = 0;
}

namespace r7b {

// One starting value per band, passed as it stands to ResetToFrequency; band b of every input gets
// entry b.
const std::array<std::int32_t, CR7BSettings::kInputPeqBands> kInputPeqFrequencies = {3175,  6250,   12500,  25000,
                                                                                     50000, 100000, 200000, 400000};
const std::array<std::int32_t, CR7BSettings::kOutputPeqBands> kOutputPeqFrequencies = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000, 50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// Overwrites the fields it sets in both settings and header. Fields it does not set, such as the
// recall flags in words[2] and the header's last 188 bytes, keep their values.
void SetDefaultSettings(CR7BSettings& settings, CR7BPresetHeader& header, const std::string& name, bool amplifierModel)
{
    using S = CR7BSettings;
    // Every channel, input or output, gets the default gain and delay and the same starting meter
    // level.
    for (int c = 0; c < S::kChannels; ++c) {
        settings.gains[std::size_t(c)].SetDefaults();
        settings.delays[std::size_t(c)].SetDefaults();
        settings.levelMeters[std::size_t(c)].level = kDefaultMeterLevel;
    }
    for (int i = 0; i < S::kInputs; ++i) {
        for (int b = 0; b < S::kInputPeqBands; ++b)
            settings.InputPeq(i, b).ResetToFrequency(kInputPeqFrequencies[std::size_t(b)]);
        settings.inputHighPass[std::size_t(i)].ResetToCrossover(1000, FT_CROSSOVER_HIGH_PASS + 8, false);
        // Thresholds are absolute: raised by the maximum, the device (which takes them relative to it) still
        // receives the class default.
        for (int b = 0; b < S::kDeqBands; ++b) {
            CDEQObj& band = settings.InputDeq(i, b);
            band.SetDefaults();
            band.maxLevel = kMaxLevel;
            // For example, with a class default threshold of -1000 the stored threshold becomes
            // 1200, and the device, taking it relative to the maximum of 2200, receives -1000
            // again.
            band.threshold += kMaxLevel;
        }
        CCompressorObj& compressor = settings.compressors[std::size_t(i)];
        compressor.SetDefaults();
        compressor.maxLevel = kMaxLevel;
        compressor.threshold += kMaxLevel;
        settings.compressorMeters[std::size_t(i)].level = kDefaultMeterLevel;
    }
    for (int o = 0; o < S::kOutputs; ++o) {
        for (int b = 0; b < S::kOutputPeqBands; ++b)
            settings.OutputPeq(o, b).ResetToFrequency(kOutputPeqFrequencies[std::size_t(b)]);
        settings.outputHighPass[std::size_t(o)].ResetToCrossover(1000, FT_CROSSOVER_HIGH_PASS + 8, false);
        settings.outputLowPass[std::size_t(o)].ResetToCrossover(2000000, FT_CROSSOVER_LOW_PASS + 8, true);
        // Amplifier models limit outputs 0-3 at 1400 instead of 2200; output 5 of any model, or
        // output 2 of another model, gets 2200.
        const std::int32_t level = amplifierModel && o < kAmplifierLowLevelOutputs ? kAmplifierMaxLevel : kMaxLevel;
        CLimiterObj& limiter = settings.limiters[std::size_t(o)];
        limiter.SetDefaults();
        limiter.maxLevel = level;
        // Raised by the same level chosen for this output, so the device receives the class
        // default whichever maximum applies.
        limiter.threshold += level;
        settings.offsetGains[std::size_t(o)].SetDefaults();
        // Both matrices start as the identity: input i feeds output i only.
        for (int i = 0; i < S::kInputs; ++i) {
            // Each pair of matrix cells gets the same treatment in both matrices, so the network
            // matrix starts as a copy of the first.
            for (CGainObj* gain : {&settings.Matrix(i, o), &settings.NetworkMatrix(i, o)}) {
                gain->SetDefaults();
                // Output o is unmuted only from input o: output 1 hears input 1 and has the other
                // inputs muted. An output numbered kInputs or higher starts with every input
                // muted.
                if (i != o)
                    gain->flags |= kMuteFlag;
            }
        }
    }

    header.bytes[1] = 0; // routing mode: mix matrix
    // words[0] holds the sample rate; 96000 is what a fresh preset states.
    header.words[0] = kSampleRate;
    // All three arrays start with each channel linked only to itself: channel c sets bit c on the
    // input side and bit c - kInputs on the output side.
    for (auto& masks : header.arrays)
        for (int c = 0; c < CR7BPresetHeader::kChannels; ++c)
            masks[std::size_t(c)] = std::uint8_t(1u << (c < S::kInputs ? c : c - S::kInputs));
    // Amplifier models letter their channels and other models number them, so input 2 becomes
    // "Input C" or "Input 3".
    for (int i = 0; i < S::kInputs; ++i)
        header.SetChannelName(i, amplifierModel ? Formatted("Input %c", 'A' + i) : Formatted("Input %d", i + 1));
    // Output names go to header channels kInputs + o, right after the inputs.
    for (int o = 0; o < S::kOutputs; ++o)
        header.SetChannelName(S::kInputs + o,
                              amplifierModel ? Formatted("Output %c", 'A' + o) : Formatted("Output %d", o + 1));
    // The preset name is written last, after all the channel names.
    header.SetName(name);
}

} // namespace r7b
