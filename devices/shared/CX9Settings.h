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

// The complete DSP state of one X9 device: room for four inputs and four outputs, though every model has two
// inputs and two or four outputs. Blocks every channel has are indexed by channel (inputs first, then outputs);
// output-only blocks by output number; input-only blocks by input number. The unused entries are still stored,
// copied and archived. It is the current settings and each stored preset of a device and the body of the family's
// files. A plain value: copying copies every block, lock bits included. Not thread-safe.
class CX9Settings {
public:
    static constexpr int kInputSlots = 4;
    static constexpr int kOutputSlots = 4;
    static constexpr int kChannelSlots = 8;
    static constexpr int kInputBands = 6;
    static constexpr int kOutputBands = 8;
    static constexpr int kDynamicBands = 2;
    static constexpr std::int32_t kArchiveVersion = 1;

    std::array<CGainObj, kChannelSlots> gains;                               // object type 0
    std::array<CMeterObj, kChannelSlots> levelMeters;                        // 7
    std::array<CMeterObj, kInputSlots> compressorMeters;                     // 10
    std::array<CMeterObj, kOutputSlots> limiterMeters;                       // 8
    std::array<CFilterObj, kInputSlots * kInputBands> inputBands;            // 3, sub-index 0-5
    std::array<CFilterObj, kInputSlots> inputFilters;                        // 3, sub-index 6
    std::array<CDEQObj, kInputSlots * kDynamicBands> inputDynamicBands;      // 6
    std::array<CMeterObj, kInputSlots * kDynamicBands> inputDynamicMeters;   // 9
    std::array<CFilterObj, kOutputSlots * kOutputBands> outputBands;         // 3, sub-index 0-7
    std::array<CFilterObj, kOutputSlots> outputHighPass;                     // 3, sub-index 8
    std::array<CFilterObj, kOutputSlots> outputLowPass;                      // 3, sub-index 9
    std::array<CDEQObj, kOutputSlots * kDynamicBands> outputDynamicBands;    // 6
    std::array<CMeterObj, kOutputSlots * kDynamicBands> outputDynamicMeters; // 9
    std::array<CDelayObj, kChannelSlots> delays;                             // 2
    std::array<CLimiterObj, kOutputSlots> limiters;                          // 4
    std::array<CCompressorObj, kInputSlots> compressors;                     // 5
    std::array<CGainObj, kInputSlots * kOutputSlots> matrixGains;            // 1; input i to output o at i*4+o

    CX9Settings() = default;

    CFilterObj& InputBand(int input, int band) { return inputBands[std::size_t(input * kInputBands + band)]; }
    // The filter after an input's bands (sub-index kInputBands).
    CFilterObj& InputHighPass(int input) { return inputFilters[std::size_t(input)]; }
    const CFilterObj& InputHighPass(int input) const { return inputFilters[std::size_t(input)]; }
    CFilterObj& OutputBand(int output, int band) { return outputBands[std::size_t(output * kOutputBands + band)]; }
    CDEQObj& InputDynamicBand(int input, int band)
    {
        return inputDynamicBands[std::size_t(input * kDynamicBands + band)];
    }
    CDEQObj& OutputDynamicBand(int output, int band)
    {
        return outputDynamicBands[std::size_t(output * kDynamicBands + band)];
    }
    CGainObj& MatrixGain(int input, int output) { return matrixGains[std::size_t(input * kOutputSlots + output)]; }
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
    const CGainObj& MatrixGain(int input, int output) const
    {
        return matrixGains[std::size_t(input * kOutputSlots + output)];
    }

    // Version 1, blocks in the family's archive order; meters are never written. Another version reads nothing.
    // An archive failure ends the reading, keeping what was read.
    void Serialize(CXPArchive& archive);
    // A lock byte is set on an output gain, delay, EQ band, high- or low-pass filter or limiter; the outputs'
    // gains and delays start at `inputCount`. Inputs, the matrix and the dynamic bands are not looked at.
    bool IsAnyOutputLocked(int inputCount) const;
    // IsAnyOutputLocked for the two inputs every model has.
    bool HasOutputLocks() const { return IsAnyOutputLocked(kModelInputs); }
    // Every channel, filter, dynamic, compressor, limiter and delay block inside its ranges; the matrix and the
    // meters are not looked at.
    bool IsValid() const;
    // Clears every lock: gains (channels and matrix), filters, dynamic bands, compressors, limiters and delays.
    void ClearLocks();

    static constexpr int kModelInputs = 2;
};
