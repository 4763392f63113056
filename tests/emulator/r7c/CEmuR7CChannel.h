#pragma once
// One channel of an emulated R7C device as the device keeps it: values in device units, thresholds relative to
// the maximum level. The device holds a channel as the blocks the program writes (180) and reads back (120); the
// channel state (179), the channel dump and the single-object sets are all read from and applied to that one
// channel, so that whatever the program wrote comes back by every way it can ask. The layouts are the emulator's
// own reading of them, never the program's block classes.

#include "tests/emulator/CEmuDspObjects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// An EQ band slot: a filter that is in use (state 0) or not (-1), shown at its band number.
struct EmuR7CBand {
    EmuFilter filter;
    int8_t number = -1;
    int8_t state = -1;
    friend bool operator==(const EmuR7CBand&, const EmuR7CBand&) = default;
};

// The output limiter: two threshold sections and the frequency that splits them.
struct EmuR7CLimiter {
    int32_t threshold1 = 0; // relative to the maximum level
    int32_t attack1 = 45000;
    int32_t releaseFactor1 = 16;
    int32_t clipThreshold1 = 400;
    int32_t clipReleaseFactor1 = 16;
    int32_t threshold2 = 0; // relative to the maximum level
    int32_t attack2 = 45000;
    int32_t releaseFactor2 = 16;
    int32_t clipThreshold2 = 400;
    int32_t clipReleaseFactor2 = 16;
    int32_t splitFrequency = 200000;
    uint8_t autoMode = 1;
    uint8_t bandMode = 0;
    friend bool operator==(const EmuR7CLimiter&, const EmuR7CLimiter&) = default;
};

// A source slot: its trim gain and the source it takes.
struct EmuR7CSourceSlot {
    int32_t gain = 0;
    uint8_t flags = 0; // bit 0 mute
    int32_t source = 0;
    uint8_t kind = 0;
    friend bool operator==(const EmuR7CSourceSlot&, const EmuR7CSourceSlot&) = default;
};

struct CEmuR7CChannel {
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kInputBands = 8;
    static constexpr int kOutputBands = 16;
    static constexpr int kDeqBands = 3;
    static constexpr int kSourceSlots = 8;
    static constexpr int kAnsweredSlots = 4; // source slots the channel state carries
    static constexpr size_t kInputStateSize = 456;
    static constexpr size_t kOutputStateSize = 552;
    static constexpr size_t kInputDumpSize = 340;
    static constexpr size_t kOutputDumpSize = 453;

    int channel = 0; // 0-7 the inputs, 8-15 the outputs
    EmuGain gain;    // gain and flags only: the device keeps a channel gain in its short form
    EmuDelay delay;
    std::vector<EmuR7CBand> bands; // 8 on an input, 16 on an output
    EmuFilter highPass;
    EmuFilter lowPass;                                // outputs
    EmuCompressor compressor;                         // inputs
    std::array<EmuDynamicEq, kDeqBands> dynamicEqs{}; // inputs
    EmuR7CLimiter limiter;                            // outputs
    std::array<EmuR7CSourceSlot, kSourceSlots> slots{};

    friend bool operator==(const CEmuR7CChannel&, const CEmuR7CChannel&) = default;

    bool IsInput() const { return channel < kInputs; }

    // The channel as a device fresh from the factory holds it.
    static CEmuR7CChannel Factory(int channel);
    // A channel whose every block differs from the factory's and, field by field, from the same channel of
    // another preset number and from every other channel of the preset: values inside the blocks' ranges, some at
    // their ends, source selects of kinds 1-6 taking sources 1-7, dynamic-EQ bands and limiters in use.
    static CEmuR7CChannel Distinct(int channel, int preset);
    // The size of the channel's blocks (what follows the 12-byte head of 180 and 120).
    static size_t BlocksSize(int channel);
    // The channel read from its blocks; factory values when the blocks are too short to hold it.
    static CEmuR7CChannel FromBlocks(int channel, const std::vector<uint8_t>& blocks);

    std::vector<uint8_t> Blocks() const;
    // The channel state as 179 answers it, and the channel dump sent for a whole-channel request.
    std::vector<uint8_t> State() const;
    std::vector<uint8_t> Dump() const;
    // Take the fields a state or a dump carries; bytes past the end of a short one are left as they are.
    void ReadState(const std::vector<uint8_t>& state);
    void ReadDump(const std::vector<uint8_t>& dump);

    // Clears the blocks' own lock bytes: the delay's and the crossovers', and the byte the compressor and the
    // dynamic-EQ bands keep for theirs.
    void ClearLocks();

    // Applies a single-object set the program sends (object index = this channel, sub-index = object kind);
    // false when the frame names nothing the channel has.
    bool ApplyObjectSet(const CEmuFrame& request);
    // The single-object set the device's own panel makes when field `param` of one of the channel's objects takes
    // `value`, in device units, in the layout of the program's sets: the gain (kind 0: parameter 0 gain, 1 mute, 2
    // polarity), an output's source-slot gain (1: parameter 0 the gain of slot `band`), the delay (2: parameter 0),
    // the EQ band shown as band `band` (3: parameter 1 gain, 2 frequency, 3 Q, 4 type, 5 bypass), an input's
    // compressor (5: parameters 0-4 as the generic compressor) and dynamic-EQ band `band` (6: as the generic band,
    // 11 bypass), and the first section of an output's limiter (16: parameter 1 threshold, 7 clip threshold, and
    // outside automatic mode 2 attack, 3 release factor, 8 clip release factor) with the limiter's automatic mode
    // (11, which switches the mode alone, either section's fields kept): the fields the channel dump carries,
    // so that a reader of the device learns of the change. Nothing for another field, nor where it holds `value`
    // already.
    std::optional<CEmuFrame> PanelSet(int objectType, int param, int32_t value, int band) const;

    int BandsInUse() const;
};
