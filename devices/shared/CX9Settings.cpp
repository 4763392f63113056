/*
 * Archives, validates and clears the locks of an X9 device's settings. Serialize first walks every
 * channel's gain and delay. It then walks each input's six bands, high-pass filter, two dynamic
 * bands and compressor, then each output's eight bands, high- and low-pass filters, two dynamic
 * bands, limiter and matrix column. Loading walks the same path, so any reordering breaks reading
 * data stored in the old order. No method here touches the meters.
 */
#include "devices/shared/CX9Settings.h"

#include "foundation/archive/CXPArchive.h"

#include <algorithm>

void CX9Settings::Serialize(CXPArchive& archive)
{
    try {
        // Starting at kArchiveVersion lets one variable serve both as the value written and as the
        // target read; a stored version of any other value returns before any block is read.
        std::int32_t version = kArchiveVersion;
        if (archive.IsStoring())
            archive.WriteInt(version);
        else {
            archive.ReadInt(&version);
            if (version != kArchiveVersion)
                return;
        }
        // Gains and delays alternate per channel (gain 0, delay 0, gain 1, ...), not one array
        // after the other.
        for (int c = 0; c < kChannelSlots; ++c) {
            gains[std::size_t(c)].Serialize(archive);
            delays[std::size_t(c)].Serialize(archive);
        }
        for (int i = 0; i < kInputSlots; ++i) {
            for (int b = 0; b < kInputBands; ++b)
                InputBand(i, b).Serialize(archive);
            inputFilters[std::size_t(i)].Serialize(archive);
            for (int b = 0; b < kDynamicBands; ++b)
                InputDynamicBand(i, b).Serialize(archive);
            compressors[std::size_t(i)].Serialize(archive);
        }
        for (int o = 0; o < kOutputSlots; ++o) {
            for (int b = 0; b < kOutputBands; ++b)
                OutputBand(o, b).Serialize(archive);
            outputHighPass[std::size_t(o)].Serialize(archive);
            outputLowPass[std::size_t(o)].Serialize(archive);
            for (int b = 0; b < kDynamicBands; ++b)
                OutputDynamicBand(o, b).Serialize(archive);
            limiters[std::size_t(o)].Serialize(archive);
            // The matrix is stored by output: for output 1, inputs 0-3 are matrixGains[1], [5],
            // [9] and [13] (index i*4+o).
            for (int i = 0; i < kInputSlots; ++i)
                MatrixGain(i, o).Serialize(archive);
        }
    } catch (...) {
        archive.LogFailedRecord("X9 settings");
    }
}

bool CX9Settings::IsAnyOutputLocked(int inputCount) const
{
    for (int k = 0; k < kOutputSlots; ++k) {
        // With inputCount 2, outputs 0-3 are channels 2-5. A channel outside 0-7 skips only the
        // gain and delay test; output k's bands, filters and limiter are still checked.
        const int channel = inputCount + k;
        if (channel >= 0 && channel < kChannelSlots &&
            (gains[std::size_t(channel)].lockBits != 0 || delays[std::size_t(channel)].lockBits != 0))
            return true;
        for (int b = 0; b < kOutputBands; ++b)
            if (outputBands[std::size_t(k * kOutputBands + b)].lockBits != 0)
                return true;
        if (outputHighPass[std::size_t(k)].lockBits != 0 || outputLowPass[std::size_t(k)].lockBits != 0 ||
            limiters[std::size_t(k)].lockBits != 0)
            return true;
    }
    return false;
}

bool CX9Settings::IsValid() const
{
    auto valid = [](const auto& blocks) {
        return std::all_of(blocks.begin(), blocks.end(), [](const auto& block) { return block.IsValid(); });
    };
    // Each array passes only if all_of finds every block valid, and the && chain stops at the
    // first array that fails.
    return valid(gains) && valid(delays) && valid(compressors) && valid(inputFilters) && valid(inputBands) &&
           valid(inputDynamicBands) && valid(limiters) && valid(outputHighPass) && valid(outputLowPass) &&
           valid(outputBands) && valid(outputDynamicBands);
}

void CX9Settings::ClearLocks()
{
    auto clear = [](auto& blocks) {
        for (auto& block : blocks)
            block.lockBits = 0;
    };
    clear(gains);
    clear(matrixGains);
    clear(delays);
    clear(inputBands);
    clear(inputFilters);
    clear(outputBands);
    clear(outputHighPass);
    clear(outputLowPass);
    clear(limiters);
    // The dynamic bands and compressors keep their locks in their spare fields.
    for (CDEQObj& band : inputDynamicBands)
        band.spare1 = band.spare2 = 0;
    for (CDEQObj& band : outputDynamicBands)
        band.spare1 = band.spare2 = 0;
    for (CCompressorObj& compressor : compressors)
        compressor.spare = 0;
}
