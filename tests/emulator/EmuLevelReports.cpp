/*
 * Builds the level report a family's emulated device sends: a meter layout lists, word by word,
 * which meter of which channel each payload word holds, and the fill turns elapsed time into
 * levels and gain reductions for every word. The layout helpers append words in channel-major
 * runs, so a family composes its frame order from them. The installed report calls the family's
 * source for the current words and muted channels, overwrites the metered words and sends the
 * result as a frame of command 111.
 */
#include "tests/emulator/EmuLevelReports.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kLevelReport = 111;
constexpr double kFullScale = 8388608.0; // 2^23
constexpr double kHeadroomDb = 0.76;     // an input reads this far above full scale, an output this far below
constexpr double kCompressorKneeDb = -14.0;
constexpr double kLimiterKneeDb = -9.0;

// dBFS of the signal on a channel: a slow swell of a few seconds, a different one per channel, with a quicker
// ripple over it, between about -46 and -4 dBFS.
double ChannelDb(int channel, double seconds)
{
    const double slow = 2.8 + 0.37 * channel;
    const double quick = 0.9 + 0.11 * channel;
    return -26.0 + 17.0 * std::sin(2 * std::numbers::pi * seconds / slow + 1.3 * channel) +
           4.0 * std::sin(2 * std::numbers::pi * seconds / quick + 0.7 * channel);
}

int32_t LevelWord(double db)
{
    // 0 dB gives 8388608 and -6 dB about half of it.
    return int32_t(std::lround(kFullScale * std::pow(10.0, db / 20.0)));
}

// A gain (negative for a reduction) as the device's linear word with unity at 2^bits.
int32_t GainWord(double db, int unityBits)
{
    // With 23 unity bits, 0 dB gives 8388608 and -6 dB about 4204000.
    return int32_t(std::lround(std::ldexp(1.0, unityBits) * std::pow(10.0, db / 20.0)));
}

} // namespace

void EmuAddChannelWords(EmuMeterLayout& layout, int firstChannel, int channels, const std::vector<EmuMeterWord>& each)
{
    // Channel-major: two channels with words A and B give A0, B0, A1, B1.
    for (int c = firstChannel; c < firstChannel + channels; ++c)
        for (EmuMeterWord word : each) {
            word.channel = c;
            layout.push_back(word);
        }
}

void EmuAddOtherWords(EmuMeterLayout& layout, int count)
{
    // A negative count adds nothing.
    layout.insert(layout.end(), size_t(std::max(count, 0)), EmuMeterWord{});
}

void EmuAddInputMeters(EmuMeterLayout& layout, int inputs, int dynamicBands, int compressorUnityBits)
{
    std::vector<EmuMeterWord> each{{EmuMeter::InputLevel}, {EmuMeter::Compressor, 0, 0, compressorUnityBits}};
    for (int band = 0; band < dynamicBands; ++band)
        each.push_back({EmuMeter::DynamicEq, 0, band});
    EmuAddChannelWords(layout, 0, inputs, each);
}

void EmuAddOutputMeterGroups(EmuMeterLayout& layout, int firstChannel, int groups)
{
    for (int group = 0; group < groups; ++group) {
        // Each group of four channels gives four limiter words, then four output-level words;
        // firstChannel 8 with two groups gives limiters 8 to 11, outputs 8 to 11, then the same
        // for 12 to 15.
        EmuAddChannelWords(layout, firstChannel + 4 * group, 4, {{EmuMeter::Limiter}});
        EmuAddChannelWords(layout, firstChannel + 4 * group, 4, {{EmuMeter::OutputLevel}});
    }
}

EmuMeterLayout EmuInputsThenOutputGroups(int inputs, int dynamicBands, int outputGroups)
{
    EmuMeterLayout layout;
    EmuAddInputMeters(layout, inputs, dynamicBands, 23);
    // Output channel numbers continue after the inputs, so the muted list and the signal shape
    // index inputs and outputs in one numbering.
    EmuAddOutputMeterGroups(layout, inputs, outputGroups);
    return layout;
}

void EmuFillMeterWords(std::vector<int32_t>& words, const EmuMeterLayout& layout, std::chrono::milliseconds elapsed,
                       const std::vector<bool>& muted)
{
    // A longer vector keeps its extra words, and words of the Other meter keep whatever the source
    // put there.
    if (words.size() < layout.size())
        words.resize(layout.size(), 0);
    const double seconds = std::chrono::duration<double>(elapsed).count();
    for (size_t w = 0; w < layout.size(); ++w) {
        const EmuMeterWord& word = layout[w];
        const double db = ChannelDb(word.channel, seconds);
        // A channel outside the muted list counts as sounding.
        const bool silent = word.channel >= 0 && size_t(word.channel) < muted.size() && muted[size_t(word.channel)];
        switch (word.meter) {
        case EmuMeter::Other:
            break;
        case EmuMeter::InputLevel:
            words[w] = LevelWord(db - kHeadroomDb);
            break;
        case EmuMeter::Compressor:
            // Above the -14 dB knee the reduction is 0.6 dB per dB: a signal at -4 dB gives -6 dB;
            // a muted channel reads unity.
            words[w] = GainWord(silent ? 0.0 : -0.6 * std::max(0.0, db - kCompressorKneeDb), word.unityBits);
            break;
        case EmuMeter::DynamicEq: {
            const double swing = std::sin(2 * std::numbers::pi * seconds / (1.7 + 0.5 * word.band) + word.channel);
            words[w] = GainWord(silent ? 0.0 : -4.0 * std::max(0.0, swing), word.unityBits);
            break;
        }
        case EmuMeter::Limiter:
            words[w] = GainWord(silent ? 0.0 : -0.8 * std::max(0.0, db - kLimiterKneeDb), word.unityBits);
            break;
        case EmuMeter::OutputLevel: {
            // Above the -9 dB knee the output rises only 0.2 dB per dB: a signal at -4 dB reads -8
            // dB, plus the headroom -7.24; a muted output reads 0.
            const double limited = std::min(db, kLimiterKneeDb + 0.2 * std::max(0.0, db - kLimiterKneeDb));
            words[w] = silent ? 0 : LevelWord(limited + kHeadroomDb);
            break;
        }
        }
    }
}

void EmuInstallLevelReport(CEmulatedDevice& device, EmuMeterLayout layout, std::function<EmuLevelSource()> source)
{
    device.SetLevelReport([layout = std::move(layout), source = std::move(source)](std::chrono::milliseconds elapsed) {
        // The source is asked afresh for each report, so a family's current mutes and words show
        // in the next frame.
        EmuLevelSource now = source();
        EmuFillMeterWords(now.words, layout, elapsed, now.muted);
        CEmuFrame frame{-1, 0, kLevelReport, {}};
        for (int32_t word : now.words)
            EmuPutInt32(frame.payload, word);
        return frame;
    });
}
