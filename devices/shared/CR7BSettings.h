#pragma once

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CMeterObj.h"

#include <array>
#include <cstdint>
#include <string>

class CR7BPresetHeader;
class CXPArchive;

// The complete DSP state of one R7B device (the ZKM61 products: eight inputs, eight outputs): the current
// settings and each stored preset of such a device, the body of the family's files and the settings the R7A
// family imports from them. Channels are numbered 0-15, inputs 0-7 then outputs 8-15; per-output arrays are
// indexed by output number (channel - 8). A matrix gain from source s to output o sits at 8 x s + o.
// A plain value: copying copies every block (assignment leaves a filter's external lock record behind, as the
// block's own assignment does). Meters hold readings only and are never stored. Not thread-safe.
class CR7BSettings {
public:
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kInputPeqBands = 8;
    static constexpr int kOutputPeqBands = 16;
    static constexpr int kDeqBands = 2;
    static constexpr int kMatrixGains = kInputs * kOutputs;
    static constexpr std::int32_t kVersion = 1;

    // In declaration order; the object type each has in an address is in the comment.
    std::array<CGainObj, kChannels> gains;                        // 0: gain, mute, polarity
    std::array<CGainObj, kOutputs> offsetGains;                   // 13
    std::array<CMeterObj, kChannels> levelMeters;                 // 7
    std::array<CMeterObj, kInputs> compressorMeters;              // 10
    std::array<CMeterObj, kOutputs> limiterMeters;                // 8
    std::array<CFilterObj, kInputs * kInputPeqBands> inputPeq;    // 3, band 0-7 at i*8+b
    std::array<CFilterObj, kInputs> inputHighPass;                // 3, band 8
    std::array<CDEQObj, kInputs * kDeqBands> inputDeq;            // 6, band 0-1 at i*2+b
    std::array<CMeterObj, kInputs * kDeqBands> deqMeters;         // 9
    std::array<CFilterObj, kOutputs * kOutputPeqBands> outputPeq; // 3, band 0-15 at o*16+b
    std::array<CFilterObj, kOutputs> outputHighPass;              // 3, band 16
    std::array<CFilterObj, kOutputs> outputLowPass;               // 3, band 17
    std::array<CDelayObj, kChannels> delays;                      // 2
    std::array<CLimiterObj, kOutputs> limiters;                   // 4
    std::array<CCompressorObj, kInputs> compressors;              // 5
    std::array<CGainObj, kMatrixGains> matrix;                    // 1: analogue input i to output o at i*8+o
    std::array<CGainObj, kMatrixGains> networkMatrix;             // 12: network input n to output o at n*8+o

    // Every block with its class defaults; the family's defaults are SetDefaultSettings' (below).
    CR7BSettings() = default;

    CFilterObj& InputPeq(int input, int band) { return inputPeq[std::size_t(input * kInputPeqBands + band)]; }
    const CFilterObj& InputPeq(int input, int band) const
    {
        return inputPeq[std::size_t(input * kInputPeqBands + band)];
    }
    CFilterObj& OutputPeq(int output, int band) { return outputPeq[std::size_t(output * kOutputPeqBands + band)]; }
    const CFilterObj& OutputPeq(int output, int band) const
    {
        return outputPeq[std::size_t(output * kOutputPeqBands + band)];
    }
    CDEQObj& InputDeq(int input, int band) { return inputDeq[std::size_t(input * kDeqBands + band)]; }
    const CDEQObj& InputDeq(int input, int band) const { return inputDeq[std::size_t(input * kDeqBands + band)]; }
    CGainObj& Matrix(int input, int output) { return matrix[std::size_t(input * kOutputs + output)]; }
    const CGainObj& Matrix(int input, int output) const { return matrix[std::size_t(input * kOutputs + output)]; }
    CGainObj& NetworkMatrix(int input, int output) { return networkMatrix[std::size_t(input * kOutputs + output)]; }
    const CGainObj& NetworkMatrix(int input, int output) const
    {
        return networkMatrix[std::size_t(input * kOutputs + output)];
    }
    // The output PEQ bands by the names the shared channel copies (ChannelBlocks.h) use.
    static constexpr int kOutputBands = kOutputPeqBands;
    CFilterObj& OutputBand(int output, int band) { return OutputPeq(output, band); }
    const CFilterObj& OutputBand(int output, int band) const { return OutputPeq(output, band); }

    // Version 1: per channel its gain and delay; per input its PEQ bands, high-pass, dynamic-EQ bands and
    // compressor; per output its PEQ bands, high- and low-pass, offset gain, limiter, the eight local-matrix
    // gains and the eight network-matrix gains feeding it. Another version reads only its version word and
    // changes nothing. A short archive ends the reading and keeps what was read.
    void Serialize(CXPArchive& archive);
    // Every channel block of the inputs and outputs is within range; meters and both matrices are not checked.
    bool IsValid() const;
    // Some block of the output side carries a lock: channel gain, offset gain, delay, PEQ bands, high- and
    // low-pass filters or limiter of an output. Inputs and matrices are not looked at.
    bool IsAnyOutputLocked() const;
    bool HasOutputLocks() const { return IsAnyOutputLocked(); }
    // Clears the locks of every input and output block and of the local matrix; the network matrix keeps its.
    void ClearLocks();
};

namespace r7b {

// Default PEQ band frequencies, 0.01 Hz.
extern const std::array<std::int32_t, CR7BSettings::kInputPeqBands> kInputPeqFrequencies;
extern const std::array<std::int32_t, CR7BSettings::kOutputPeqBands> kOutputPeqFrequencies;

// Fills `settings` and `header` with the R7B factory defaults: flat channels, PEQ bands at their default
// frequencies, crossovers open (the low-pass switched off), both matrices the identity, every channel linked
// with itself only, mix-matrix routing, 96 kHz, and the channel names ("Input A".."Output H" for the amplifier
// models, "Input 1".."Output 8" otherwise) and `name`. The header's recall flags and other fields keep their
// values. The amplifier models' outputs 0-3 have the lower limiter maximum.
void SetDefaultSettings(CR7BSettings& settings, CR7BPresetHeader& header, const std::string& name, bool amplifierModel);

} // namespace r7b
