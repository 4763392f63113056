#pragma once
// The processing state of an emulated eight-input, eight-output R7B device, kept the way the device keeps it:
// values in device units, thresholds relative to the maximum level. It packs and unpacks the seven parameter
// blocks from the emulator's own reading of their layouts (the objects' own forms are those of CEmuDspObjects) and
// applies the single-object sets the program sends, answering each as the device does.

#include "tests/emulator/CEmuDspObjects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct CEmuR7BSettings {
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kBlocks = 7;
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 2;
    static constexpr bool kFullOutputDelay = false;
    static constexpr size_t kInputAnswerSize = 304;
    static constexpr size_t kOutputAnswerSize = 520;

    // Channels 0-7 are the inputs, 8-15 the outputs; per-output arrays are indexed by output number.
    std::array<EmuGain, kChannels> gains{};
    std::array<EmuDelay, kChannels> delays{};
    std::array<EmuFilter, kInputs * kInputBands> inputEqs{}; // input i, band b at i * 8 + b
    std::array<EmuFilter, kInputs> inputHighPass{};
    std::array<EmuCompressor, kInputs> compressors{};
    std::array<EmuDynamicEq, kInputs * kDeqBands> dynamicEqs{}; // input i, band b at i * 2 + b
    std::array<EmuFilter, kOutputs * kOutputBands> outputEqs{}; // output o, band b at o * 16 + b
    std::array<EmuFilter, kOutputs> outputHighPass{};
    std::array<EmuFilter, kOutputs> outputLowPass{};
    std::array<EmuGain, kOutputs> offsetGains{};
    std::array<EmuLimiter, kOutputs> limiters{};
    std::array<EmuGain, kInputs * kOutputs> matrix{};        // input i to output o at i * 8 + o
    std::array<EmuGain, kInputs * kOutputs> networkMatrix{}; // network input n to output o at n * 8 + o

    friend bool operator==(const CEmuR7BSettings&, const CEmuR7BSettings&) = default;

    // The settings as a device fresh from the factory holds them: PEQ bands spread over the band, the crossovers
    // at their ends with the low-pass off, both matrices routing input n to output n alone.
    static CEmuR7BSettings Factory();
    // Settings that differ from the factory's in every block and, object by object, from each other and from those
    // of another seed (give each preset its own): values inside the blocks' ranges, some at their ends.
    static CEmuR7BSettings Distinct(int seed);

    static size_t BlockSize(int block);
    // The block data of parameter block 0-6 (what follows the 12-byte head of a block message).
    std::vector<uint8_t> WriteBlock(int block) const;
    // Reads block data; false (and nothing changed) when the block id is unknown or the data is too short.
    bool ReadBlock(int block, const uint8_t* data, size_t size);

    // The answer to the object-level information request of a channel (304 bytes for an input, 520 for an output).
    std::vector<uint8_t> ChannelAnswer(int channel) const;

    // Applies a single-object set (object index = channel, sub-index = object type) on the channel and on the
    // channels linked with it, as the 16 link-mask bytes of the current header group them, and returns the
    // device's answer, or nothing when the frame names no object of the device.
    std::optional<CEmuFrame> ApplyObjectSet(const CEmuFrame& request, const uint8_t* linkMasks);

private:
    template <class Settings, class Visit>
    static bool ForEachObject(Settings& s, int block, Visit&& visit);
};
