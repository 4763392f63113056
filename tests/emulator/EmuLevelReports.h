#pragma once
// The levels an emulated DSP device reports on its own while a session is open, so that a person trying the program
// sees meters move. Every family's report is a run of int32 meter words; a family says only what each word of its
// run carries (its layout), and the levels come from one slow pattern per channel shared by all of them.
//
// Word forms, as the devices send them: a signal level is linear with full scale at 2^23 (an input's level reads
// 0.76 dB above that, an output's 0.76 dB below), 0 for silence; a gain reduction or dynamic-EQ gain is linear with
// unity at 2^24 (a family's compressor may use 2^23).

#include "tests/emulator/CEmulatedDevice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

enum class EmuMeter : uint8_t {
    Other,       // not a meter (an error count, a warning word, a word the device leaves unused): kept as it is
    InputLevel,  // the level arriving at an input
    Compressor,  // an input compressor's gain
    DynamicEq,   // a dynamic-EQ band's gain
    Limiter,     // an output limiter's gain
    OutputLevel, // the level leaving an output
};

struct EmuMeterWord {
    EmuMeter meter = EmuMeter::Other;
    int channel = 0;    // the device's channel number: inputs first, then outputs
    int band = 0;       // a dynamic-EQ band of the channel
    int unityBits = 24; // gains: the power of two that stands for unity
};

using EmuMeterLayout = std::vector<EmuMeterWord>;

// Adds to a layout the words of a run of channels, each channel giving the words listed in turn.
void EmuAddChannelWords(EmuMeterLayout& layout, int firstChannel, int channels, const std::vector<EmuMeterWord>& each);
// Adds `count` words that are no meter.
void EmuAddOtherWords(EmuMeterLayout& layout, int count);
// Adds the words of the inputs 0 to inputs - 1, each in turn: its level, its compressor's gain (unity at
// 2^compressorUnityBits), then its dynamic-EQ bands.
void EmuAddInputMeters(EmuMeterLayout& layout, int inputs, int dynamicBands, int compressorUnityBits);
// Adds the words of outputs in groups of four from the channel `firstChannel`: each group's four limiter words, then
// its four level words.
void EmuAddOutputMeterGroups(EmuMeterLayout& layout, int firstChannel, int groups);
// The layout of the devices whose report holds only their inputs (compressors with unity at 2^23) and then their
// outputs in groups of four, the outputs numbered after the inputs.
EmuMeterLayout EmuInputsThenOutputGroups(int inputs, int dynamicBands, int outputGroups);

// What a family's device holds for its report at one moment: the words a test last set for its report (the
// meters are written over them) and, by channel number, whether each channel is muted.
struct EmuLevelSource {
    std::vector<int32_t> words;
    std::vector<bool> muted;

    // The next channel, in channel order, is muted as its gain's mute bit (bit 0 of its flags) says.
    void AddMute(const auto& gain) { muted.push_back((gain.flags & 1) != 0); }
    void AddMutes(const auto& gains)
    {
        for (const auto& gain : gains)
            AddMute(gain);
    }
};

// The meter words of the layout `elapsed` after the reports began, written over `words` (which keeps what the
// layout calls Other and is lengthened to the layout when shorter). Each channel's level rises and falls over a few
// seconds of its own; a level near the top now and then makes its compressor or limiter reduce the gain. A muted
// channel sends silence from its output and reduces nothing.
void EmuFillMeterWords(std::vector<int32_t>& words, const EmuMeterLayout& layout, std::chrono::milliseconds elapsed,
                       const std::vector<bool>& muted);

// Installs the family's level report (111) on the device: at each report the source's words with the layout's
// meters filled in. `source` reads the family's state under the family's own lock.
void EmuInstallLevelReport(CEmulatedDevice& device, EmuMeterLayout layout, std::function<EmuLevelSource()> source);
