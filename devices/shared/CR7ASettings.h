#pragma once

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGEQObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CMeterObj.h"
#include "foundation/types/CUTF8String.h"

#include <array>
#include <cstdint>

class CXPArchive;

// The complete DSP state of one R7A device (four inputs, eight outputs): the device's current settings, each
// stored preset, the body of the family's files, settings images and clipboard. Channels are numbered 0-11,
// inputs 0-3 then outputs 4-11; per-output arrays are indexed by output number (channel - 4).
// A plain value: copying copies every block, the FIR area and the names (assignment leaves a filter's external
// lock record behind, as the block's own assignment does). Meters are copied but never stored.
// Not thread-safe: the owning device guards it.
class CR7ASettings {
public:
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kInputPeqBands = 8;
    static constexpr int kOutputPeqBands = 16;
    static constexpr int kDeqBands = 3;
    static constexpr int kFirChannels = 8;
    static constexpr int kFirTaps = 1024;
    static constexpr std::int32_t kVersion = 4;

    // In declaration order; the object type each has in an address is in the comment.
    std::array<CGainObj, kChannels> gains;                               // 0
    std::array<CMeterObj, kChannels> levelMeters;                        // 7
    std::array<CMeterObj, kInputs> compressorMeters;                     // 8, channels 0-3
    std::array<CMeterObj, kOutputs> limiterMeters;                       // 8, channels 4-11
    std::array<CFilterObj, kInputs * kInputPeqBands> inputPeq;           // 3, band 0-7 at i*8+b
    std::array<CFilterObj, kInputs> inputHighPass;                       // 3, sub-index 8
    std::array<CDEQObj, kInputs * kDeqBands> inputDeq;                   // 6, band 0-2 at i*3+b
    std::array<CMeterObj, kInputs * kDeqBands> deqMeters;                // 9
    std::array<CFilterObj, kOutputs * kOutputPeqBands> outputPeq;        // 3, band 0-15 at o*16+b
    std::array<CFilterObj, kOutputs> outputHighPass;                     // 3, sub-index 16
    std::array<CFilterObj, kOutputs> outputLowPass;                      // 3, sub-index 17
    std::array<CDelayObj, kChannels> delays;                             // 2
    std::array<CLimiterObj, kOutputs> limiters;                          // 4
    std::array<CCompressorObj, kInputs> compressors;                     // 5
    std::array<CGainObj, kInputs * kOutputs> matrix;                     // 1, input i to output o at i*8+o
    std::array<CGEQObj, kInputs> inputGeq;                               // 11, band 0-27
    std::array<std::int32_t, kFirChannels * kFirTaps> firCoefficients{}; // channel c, tap t at c*1024+t
    std::array<CUTF8String, kFirChannels> firNames;                      // the file each FIR channel was loaded from

    CFilterObj& InputPeq(int input, int band) { return inputPeq[std::size_t(input * kInputPeqBands + band)]; }
    CFilterObj& OutputPeq(int output, int band) { return outputPeq[std::size_t(output * kOutputPeqBands + band)]; }
    CDEQObj& InputDeq(int input, int band) { return inputDeq[std::size_t(input * kDeqBands + band)]; }
    CGainObj& Matrix(int input, int output) { return matrix[std::size_t(input * kOutputs + output)]; }
    const CGainObj& Matrix(int input, int output) const { return matrix[std::size_t(input * kOutputs + output)]; }
    // The output PEQ bands by the names the shared channel copies (ChannelBlocks.h) use.
    static constexpr int kOutputBands = kOutputPeqBands;
    CFilterObj& OutputBand(int output, int band) { return OutputPeq(output, band); }
    const CFilterObj& OutputBand(int output, int band) const
    {
        return outputPeq[std::size_t(output * kOutputPeqBands + band)];
    }

    // Version 4: per channel its gain and delay; per input its PEQ bands, high-pass, dynamic-EQ bands,
    // compressor and graphic EQ; per output its PEQ bands, high- and low-pass, limiter and the four matrix gains
    // feeding it; the FIR coefficients; the names. Reading takes versions 1-4: 3 has no names, 2 and 1 no FIR
    // coefficients either (both cleared), 1 loads without locks. Another version changes nothing. A short archive
    // ends the reading and keeps what was read.
    void Serialize(CXPArchive& archive);

    // Every block the files are checked for is within range; meters, matrix, FIR and names are not checked.
    bool IsValid() const;
    // Some lock of the output side is set (gains, delays, filters and limiters of the outputs).
    bool HasOutputLocks() const;
    // Clears every lock byte and word of every block.
    void ClearLocks();
};
