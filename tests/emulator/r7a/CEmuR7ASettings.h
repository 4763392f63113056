#pragma once
// The processing state of an emulated four-input, eight-output R7A device, kept the way the device keeps it:
// values in device units, thresholds relative to the maximum level. The emulator packs and unpacks the five
// parameter blocks and the channel answers from its own reading of the byte layouts (the objects' own forms are
// those of CEmuDspObjects), never through the program's block classes, so that a test against it checks the
// program's layouts.

#include "tests/emulator/CEmuDspObjects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One complete set of parameters: the current settings or one stored preset. Channels 0-3 are the inputs,
// 4-11 the outputs; per-output arrays are indexed by output number (channel - 4).
struct CEmuR7ASettings {
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 3;
    static constexpr bool kFullOutputDelay = true;
    static constexpr int kBlocks = 5;
    static constexpr int kChannelAnswerSize = 464;

    std::array<EmuGain, kChannels> gains{};
    std::array<EmuDelay, kChannels> delays{};
    std::array<EmuCompressor, kInputs> compressors{};
    std::array<EmuDynamicEq, kInputs * 3> dynamicEqs{}; // input i, band b at i * 3 + b
    std::array<EmuFilter, kInputs * 8> inputEqs{};      // input i, band b at i * 8 + b
    std::array<EmuFilter, kInputs> inputHighPass{};
    std::array<EmuGraphicEq, kInputs> graphicEqs{};
    std::array<EmuFilter, kOutputs * 16> outputEqs{}; // output o, band b at o * 16 + b
    std::array<EmuFilter, kOutputs> outputHighPass{};
    std::array<EmuFilter, kOutputs> outputLowPass{};
    std::array<EmuLimiter, kOutputs> limiters{};
    std::array<EmuGain, kInputs * kOutputs> matrix{}; // input i to output o at i * 8 + o

    friend bool operator==(const CEmuR7ASettings&, const CEmuR7ASettings&) = default;

    // The settings a device of the model holds fresh from the factory: the program's own defaults for the family.
    static CEmuR7ASettings Factory(int32_t modelCode);
    // Values that differ from the factory state in every field the channel answers carry, and from one seed to
    // the next, so that a test can tell fields and presets apart after a round trip through the program.
    // What the channel answers do not carry stays as the model's factory settings hold it.
    static CEmuR7ASettings Distinct(int seed, int32_t modelCode = 301);

    // The block data of parameter block 0-4 (what follows the 12-byte head of a block message).
    std::vector<uint8_t> WriteBlock(int block) const;
    // Reads block data; false (and nothing changed) when the block id is unknown or the data is too short.
    bool ReadBlock(int block, const uint8_t* data, size_t size);
    static size_t BlockSize(int block);

    // The answer to the object-level information request of a channel (464 bytes).
    std::vector<uint8_t> ChannelAnswer(int channel) const;

    // Applies a single-object set the program sends (object index = channel, sub-index = object type), and as
    // the device applies its own links, on the channels the twelve link-mask bytes of the current header link
    // with it (none without the bytes); returns the device's answer to it: the object's report as the device sends it on its own, or
    // nothing when the frame names no object of the device.
    std::optional<CEmuFrame> ApplyObjectSet(const CEmuFrame& request, const uint8_t* linkMasks);
    // The device's own report of one object: gain (0), delay (2), filter band (3) or limiter (4).
    std::optional<CEmuFrame> ObjectReport(int channel, int objectType, int band = 0) const;
};
