#pragma once
// One complete parameter set of the R7C processor, and the device-level source selection kept beside it. Plain
// values (the settings record is about 40 KB: prefer the heap for many). Loudspeaker-module loaders of other
// families read the output-channel part, so these records live here.

#include "comm/dsp/CSourceSelectObj.h"
#include "devices/shared/CR7CInputChannel.h"
#include "devices/shared/CR7COutputChannel.h"

#include <array>

class CR7COutputLocks;
class CXPArchive;

// The sources input n falls back on, in order of priority.
class CR7CSourceTriplet {
public:
    std::array<CSourceSelectObj, 3> entries;

    // Dante, AES, then analogue input `input`.
    void SetDefaults(int input);
    // Version 1 and the three entries (31 bytes). Another version reads nothing further.
    void Serialize(CXPArchive& archive);
};

// The device-level source selection: sets A and B of 8 entries, set C of 16. It travels only in its message.
class CR7CSourceSelectSets {
public:
    std::array<CSourceSelectObj, 8> setA;
    std::array<CSourceSelectObj, 8> setB;
    std::array<CSourceSelectObj, 16> setC;

    // Entry e of each set to output processing e; entries 8-15 of set C keep what they hold.
    void SetDefaults();
};

class CR7CSettings {
public:
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    // The maximum level the device takes its thresholds relative to (0.01 dB).
    static constexpr std::int32_t kMaxLevel = 2200;

    // The block defaults, every gain block in its short device form, empty triplets, no lock bindings.
    CR7CSettings();

    // Version 1: the inputs, the outputs, the triplets. Another version reads nothing further of the record.
    void Serialize(CXPArchive& archive);
    // Every processing block a device would refuse fails it; meters, source slots, triplets and FIR data are not
    // looked at.
    bool IsValid() const;
    // Some output's gain, delay, EQ band or crossover filter carries its own lock byte.
    bool HasOutputLocks() const;
    // Clears the blocks' own lock bytes (the output lock records are not touched).
    void ClearLocks();
    // Binds output n to locks[n]; null unbinds all.
    void BindLocks(CR7COutputLocks* locks);

    std::array<CR7CInputChannel, kInputs> inputs;
    std::array<CR7COutputChannel, kOutputs> outputs;
    std::array<CR7CSourceTriplet, kInputs> triplets;
};
