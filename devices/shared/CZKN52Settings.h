#pragma once

#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CMeterObj.h"

#include <array>
#include <cstdint>

class CXPArchive;

// The complete DSP state of one ZKN52 network output processor: 16 network inputs feed a 16 x 16 matrix, and each
// of the 16 outputs has its gain, offset gain, 16 EQ bands, high- and low-pass filters, delay and limiter.
// Per-output blocks are indexed by output, the input gains by input; crosspoint input i -> output o sits at
// i * 16 + o. It is the current settings and each stored preset of a device. A plain value: copying copies every
// block, meters included; meters are never archived or sent. Not thread-safe.
class CZKN52Settings {
public:
    static constexpr int kOutputs = 16;
    static constexpr int kInputs = 16;
    static constexpr int kBands = 16;
    static constexpr int kHighPass = 16; // filter sub-index of the high-pass and low-pass filters
    static constexpr int kLowPass = 17;
    static constexpr std::int32_t kVersion = 1;
    // The family's top level (0.01 dB): the limiters' thresholds are relative to it on the wire.
    static constexpr std::int32_t kMaxLevel = 2200;

    // Object type each has in an address in the comment.
    std::array<CGainObj, kOutputs> outputGains;        // 0: gain, mute, polarity
    std::array<CGainObj, kOutputs> offsetGains;        // 13
    std::array<CMeterObj, kOutputs> levelMeters;       // 7
    std::array<CMeterObj, kOutputs> limiterMeters;     // 8
    std::array<CFilterObj, kOutputs * kBands> eqBands; // 3, sub-index 0-15, at o * 16 + b
    std::array<CFilterObj, kOutputs> highPass;         // 3, sub-index 16
    std::array<CFilterObj, kOutputs> lowPass;          // 3, sub-index 17
    std::array<CDelayObj, kOutputs> delays;            // 2
    std::array<CLimiterObj, kOutputs> limiters;        // 4
    std::array<CGainObj, kInputs * kOutputs> matrix;   // 12: network input i to output o at i * 16 + o
    std::array<CGainObj, kInputs> inputGains;          // 14

    // Every block with its class defaults; the family's defaults are SetFamilyDefaults'.
    CZKN52Settings() = default;

    CFilterObj& Band(int output, int band) { return eqBands[std::size_t(output * kBands + band)]; }
    const CFilterObj& Band(int output, int band) const { return eqBands[std::size_t(output * kBands + band)]; }
    CGainObj& Crosspoint(int input, int output) { return matrix[std::size_t(input * kOutputs + output)]; }
    const CGainObj& Crosspoint(int input, int output) const { return matrix[std::size_t(input * kOutputs + output)]; }
    // EQ band 0-15, the high-pass at 16 and the low-pass at 17 of an output; null for anything else.
    CFilterObj* Filter(int output, int index);

    // The family's defaults: EQ bands spread over the spectrum, high-pass at 10 Hz, low-pass bypassed at 20 kHz,
    // limiters at the top level, the matrix routing input n to output n only, level meters at -60 dB.
    void SetFamilyDefaults();

    // Version 1: per output its gain and delay; then per output its EQ bands, high- and low-pass, offset gain,
    // limiter, the input gain of the same number and the 16 crosspoints into it. Another version reads only its
    // version word. An archive failure ends the reading, keeping what was read.
    void Serialize(CXPArchive& archive);
    // A lock byte of an output's gain, offset gain, delay, EQ band, crossover or limiter is set; the matrix and
    // the input gains are not looked at.
    bool IsAnyParamLocked() const;
    // Clears the lock bytes IsAnyParamLocked looks at, and only those.
    void ClearParamLocks();
    // IsAnyParamLocked, under the name the shared file readers ask for.
    bool HasOutputLocks() const { return IsAnyParamLocked(); }
    // Every output's gain, offset gain, delay, limiter, EQ bands and crossovers hold values inside their ranges; the
    // matrix, the input gains and the meters are not looked at.
    bool IsValid() const;
    // The same for one output's blocks; false for an output outside 0-15.
    bool IsOutputValid(int output) const;
};
