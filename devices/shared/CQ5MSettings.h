#pragma once

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CMeterObj.h"

#include <array>

class CXPArchive;

// The complete DSP state of one Q5M device: four inputs and eight outputs (models with six use outputs 0-5),
// channels 0-3 the inputs and 4-11 the outputs. It is the current settings and each stored preset of a device and
// the body of the family's files. A plain value: copying copies every block (a filter's lock pointer included on
// copy construction, as the block's own copy does). Not thread-safe.
class CQ5MSettings {
public:
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kInputBands = 6;
    static constexpr int kOutputBands = 8;
    static constexpr int kDynamicBands = 2;
    static constexpr std::int32_t kArchiveVersion = 2;

    std::array<CGainObj, kChannels> gains;                               // object type 0
    std::array<CMeterObj, kChannels> levelMeters;                        // 7
    std::array<CMeterObj, kInputs> compressorMeters;                     // 8 on inputs
    std::array<CMeterObj, kOutputs> limiterMeters;                       // 8 on outputs
    std::array<CFilterObj, kInputs * kInputBands> inputBands;            // 3, sub-index 0-5; input i band b at i*6+b
    std::array<CFilterObj, kInputs> inputHighPass;                       // 3, sub-index 6
    std::array<CDEQObj, kInputs * kDynamicBands> inputDynamicBands;      // 6, sub-index 0-1
    std::array<CMeterObj, kInputs * kDynamicBands> inputDynamicMeters;   // 9
    std::array<CFilterObj, kOutputs * kOutputBands> outputBands;         // 3, sub-index 0-7; output o band b at o*8+b
    std::array<CFilterObj, kOutputs> outputHighPass;                     // 3, sub-index 8
    std::array<CFilterObj, kOutputs> outputLowPass;                      // 3, sub-index 9
    std::array<CDEQObj, kOutputs * kDynamicBands> outputDynamicBands;    // 6, sub-index 0-1
    std::array<CMeterObj, kOutputs * kDynamicBands> outputDynamicMeters; // 9
    std::array<CDelayObj, kChannels> delays;                             // 2
    std::array<CLimiterObj, kOutputs> limiters;                          // 4
    std::array<CCompressorObj, kInputs> compressors;                     // 5
    std::array<CGainObj, kInputs * kOutputs> matrixGains;                // 1; input i to output o at i*8+o

    // Every block with its class defaults; the family's defaults come from the device.
    CQ5MSettings() = default;

    CFilterObj& InputBand(int input, int band) { return inputBands[std::size_t(input * kInputBands + band)]; }
    // The filter after an input's bands (sub-index kInputBands).
    CFilterObj& InputHighPass(int input) { return inputHighPass[std::size_t(input)]; }
    const CFilterObj& InputHighPass(int input) const { return inputHighPass[std::size_t(input)]; }
    CFilterObj& OutputBand(int output, int band) { return outputBands[std::size_t(output * kOutputBands + band)]; }
    CDEQObj& InputDynamicBand(int input, int band)
    {
        return inputDynamicBands[std::size_t(input * kDynamicBands + band)];
    }
    CDEQObj& OutputDynamicBand(int output, int band)
    {
        return outputDynamicBands[std::size_t(output * kDynamicBands + band)];
    }
    CGainObj& MatrixGain(int input, int output) { return matrixGains[std::size_t(input * kOutputs + output)]; }
    const CFilterObj& InputBand(int input, int band) const
    {
        return inputBands[std::size_t(input * kInputBands + band)];
    }
    const CFilterObj& OutputBand(int output, int band) const
    {
        return outputBands[std::size_t(output * kOutputBands + band)];
    }
    const CDEQObj& InputDynamicBand(int input, int band) const
    {
        return inputDynamicBands[std::size_t(input * kDynamicBands + band)];
    }
    const CDEQObj& OutputDynamicBand(int output, int band) const
    {
        return outputDynamicBands[std::size_t(output * kDynamicBands + band)];
    }

    // Version 2 is written; versions 1 and 2 are read, and a version-1 record comes back without locks. Another
    // version reads nothing. Meters are never written. Archive failures end the reading, keeping what was read.
    void Serialize(CXPArchive& archive);
    // False at the first block whose values a device would not take; meters and matrix gains are not checked.
    bool IsValid() const;
    // A lock byte is set on an output gain, delay, EQ band, high- or low-pass filter or limiter. Output dynamic-EQ
    // bands, inputs and matrix gains are not looked at.
    bool HasOutputLocks() const;
    // Clears every lock the blocks keep.
    void ClearLocks();
};
