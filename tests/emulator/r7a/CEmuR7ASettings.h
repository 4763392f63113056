#pragma once
// The processing state of an emulated four-input, eight-output R7A device, kept the way the device keeps it:
// values in device units, thresholds relative to the maximum level. The emulator packs and unpacks the five
// parameter blocks, the channel answers and the single-object reports from its own reading of the byte layouts,
// never through the program's block classes, so that a test against it checks the program's layouts.

#include "tests/emulator/CEmuFrame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct EmuR7AGain {
    int32_t gain = 0;
    int32_t gain2 = 0;
    int32_t gain3 = 0;
    uint8_t flags = 0; // bit 0 mute, bit 1 polarity
    uint8_t lock = 0;
    friend bool operator==(const EmuR7AGain&, const EmuR7AGain&) = default;
};

struct EmuR7ADelay {
    int32_t delay = 0; // microseconds
    int32_t delay2 = 0;
    uint8_t lock = 0;
    friend bool operator==(const EmuR7ADelay&, const EmuR7ADelay&) = default;
};

struct EmuR7AFilter {
    int32_t frequency = 100000; // hundredths of a hertz
    int32_t gain = 0;
    int32_t q = 300;
    uint8_t type = 0;
    uint8_t bypass = 0;
    uint8_t lock = 0;
    friend bool operator==(const EmuR7AFilter&, const EmuR7AFilter&) = default;
};

struct EmuR7ADynamicEq {
    int32_t threshold = -1000; // relative to the maximum level
    int32_t attack = 45000;
    int32_t release = 720000;
    int32_t ratio = 8;
    int32_t auxLevel = 0;
    uint8_t spare2 = 0;
    int32_t frequency = 100000;
    int32_t gain = 1200;
    int32_t q = 300;
    uint8_t type = 0;
    uint8_t bypass = 1;
    uint8_t spare1 = 0;
    uint32_t mode = 0x80000002u;
    friend bool operator==(const EmuR7ADynamicEq&, const EmuR7ADynamicEq&) = default;
};

struct EmuR7ACompressor {
    int32_t threshold = 0; // relative to the maximum level
    int32_t attack = 45000;
    int32_t release = 720000;
    int32_t ratio = 1;
    int32_t knee = 400;
    int8_t spare = 0;
    friend bool operator==(const EmuR7ACompressor&, const EmuR7ACompressor&) = default;
};

struct EmuR7ALimiter {
    int32_t threshold = 0; // relative to the maximum level
    int32_t attack = 45000;
    int32_t releaseFactor = 16;
    int32_t clipThreshold = 400;
    int32_t clipReleaseFactor = 16;
    int32_t autoMode = 1;
    uint8_t lock = 0;
    friend bool operator==(const EmuR7ALimiter&, const EmuR7ALimiter&) = default;
};

struct EmuR7AGraphicEq {
    std::array<int32_t, 28> bands{};
    uint8_t bypass = 0;
    uint8_t spare = 0;
    friend bool operator==(const EmuR7AGraphicEq&, const EmuR7AGraphicEq&) = default;
};

// One complete set of parameters: the current settings or one stored preset. Channels 0-3 are the inputs,
// 4-11 the outputs; per-output arrays are indexed by output number (channel - 4).
struct CEmuR7ASettings {
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kBlocks = 5;
    static constexpr int kChannelAnswerSize = 464;

    std::array<EmuR7AGain, kChannels> gains{};
    std::array<EmuR7ADelay, kChannels> delays{};
    std::array<EmuR7ACompressor, kInputs> compressors{};
    std::array<EmuR7ADynamicEq, kInputs * 3> dynamicEqs{}; // input i, band b at i * 3 + b
    std::array<EmuR7AFilter, kInputs * 8> inputEqs{};      // input i, band b at i * 8 + b
    std::array<EmuR7AFilter, kInputs> inputHighPass{};
    std::array<EmuR7AGraphicEq, kInputs> graphicEqs{};
    std::array<EmuR7AFilter, kOutputs * 16> outputEqs{}; // output o, band b at o * 16 + b
    std::array<EmuR7AFilter, kOutputs> outputHighPass{};
    std::array<EmuR7AFilter, kOutputs> outputLowPass{};
    std::array<EmuR7ALimiter, kOutputs> limiters{};
    std::array<EmuR7AGain, kInputs * kOutputs> matrix{}; // input i to output o at i * 8 + o

    friend bool operator==(const CEmuR7ASettings&, const CEmuR7ASettings&) = default;

    // Values that differ from the factory state in every field the channel answers carry, and from one seed to
    // the next, so that a test can tell fields and presets apart after a round trip through the program.
    static CEmuR7ASettings Distinct(int seed);

    // The block data of parameter block 0-4 (what follows the 12-byte head of a block message).
    std::vector<uint8_t> WriteBlock(int block) const;
    // Reads block data; false (and nothing changed) when the block id is unknown or the data is too short.
    bool ReadBlock(int block, const uint8_t* data, size_t size);
    static size_t BlockSize(int block);

    // The answer to the object-level information request of a channel (464 bytes).
    std::vector<uint8_t> ChannelAnswer(int channel) const;

    // Applies a single-object set the program sends (object index = channel, sub-index = object type) and
    // returns the device's answer to it: the object's report as the device sends it on its own, or nothing
    // when the frame names no object of the device.
    std::optional<CEmuFrame> ApplyObjectSet(const CEmuFrame& request);
    // The device's own report of one object: gain (0), delay (2), filter band (3) or limiter (4).
    std::optional<CEmuFrame> ObjectReport(int channel, int objectType, int band = 0) const;

private:
    std::optional<CEmuFrame> Apply(const CEmuFrame& request);
};
