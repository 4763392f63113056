/*
 * Streams, checks and unlocks the DSP state of a Q5M device. Serialize writes or reads a version
 * word, then each channel's gain and delay, then for each input its bands, high-pass, dynamic
 * bands and compressor. After that come each output's bands, high- and low-pass, dynamic bands,
 * limiter and the matrix gains that feed it. Loading reads in this same order. IsValid and
 * HasOutputLocks only read the arrays, and a version-1 load ends by calling ClearLocks.
 */
#include "devices/shared/CQ5MSettings.h"

#include "foundation/archive/ArchiveArrays.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>

void CQ5MSettings::Serialize(CXPArchive& archive)
{
    try {
        std::int32_t version = kArchiveVersion;
        if (archive.IsStoring())
            archive.WriteInt(version);
        else {
            archive.ReadInt(&version);
            // Any version other than 1 or 2 returns before a block is touched, so the settings
            // keep their previous contents.
            if (version != 1 && version != 2)
                return;
        }
        for (int c = 0; c < kChannels; ++c) {
            gains[std::size_t(c)].Serialize(archive);
            delays[std::size_t(c)].Serialize(archive);
        }
        using archive_arrays::SerializeRange;
        for (int i = 0; i < kInputs; ++i) {
            // Input i's bands are the slice that starts at i*6, so input 2 streams inputBands[12]
            // to [17].
            SerializeRange(archive, inputBands, std::size_t(i) * kInputBands, kInputBands);
            inputHighPass[std::size_t(i)].Serialize(archive);
            for (int b = 0; b < kDynamicBands; ++b)
                InputDynamicBand(i, b).Serialize(archive);
            compressors[std::size_t(i)].Serialize(archive);
        }
        for (int o = 0; o < kOutputs; ++o) {
            SerializeRange(archive, outputBands, std::size_t(o) * kOutputBands, kOutputBands);
            outputHighPass[std::size_t(o)].Serialize(archive);
            outputLowPass[std::size_t(o)].Serialize(archive);
            for (int b = 0; b < kDynamicBands; ++b)
                OutputDynamicBand(o, b).Serialize(archive);
            limiters[std::size_t(o)].Serialize(archive);
            // Output o's matrix gains go out from input 0 to 3, at indices o, 8+o, 16+o and 24+o,
            // so the matrix is streamed column by column.
            for (int i = 0; i < kInputs; ++i)
                MatrixGain(i, o).Serialize(archive);
        }
        // This runs only once every block has been read; an exception earlier jumps to the catch,
        // and the locks stay as they were read.
        if (archive.IsLoading() && version == 1)
            ClearLocks();
    } catch (...) {
        // Catching the exception here means a short archive keeps the blocks read so far and
        // leaves the rest as they were.
        archive.LogFailedRecord("Q5M settings");
    }
}

bool CQ5MSettings::IsValid() const
{
    auto valid = [](const auto& blocks) {
        return std::all_of(blocks.begin(), blocks.end(), [](const auto& block) { return block.IsValid(); });
    };
    // Channel-wise blocks: inputs and outputs alike; only the matrix and the meters are left out.
    return valid(gains) && valid(delays) && valid(compressors) && valid(inputHighPass) && valid(inputBands) &&
           valid(inputDynamicBands) && valid(limiters) && valid(outputHighPass) && valid(outputLowPass) &&
           valid(outputBands) && valid(outputDynamicBands);
}

bool CQ5MSettings::HasOutputLocks() const
{
    auto anyLocked = [](auto first, auto last) {
        return std::any_of(first, last, [](const auto& block) { return block.lockBits != 0; });
    };
    // Output gains and delays are the tail of the channel arrays, taken from index kInputs (4) on.
    // The other arrays hold only outputs and are scanned whole.
    return anyLocked(gains.begin() + kInputs, gains.end()) || anyLocked(delays.begin() + kInputs, delays.end()) ||
           anyLocked(outputBands.begin(), outputBands.end()) ||
           anyLocked(outputHighPass.begin(), outputHighPass.end()) ||
           anyLocked(outputLowPass.begin(), outputLowPass.end()) || anyLocked(limiters.begin(), limiters.end());
}

void CQ5MSettings::ClearLocks()
{
    auto clear = [](auto& blocks) {
        for (auto& block : blocks)
            block.lockBits = 0;
    };
    clear(gains);
    clear(matrixGains);
    clear(delays);
    clear(inputBands);
    clear(inputHighPass);
    clear(outputBands);
    clear(outputHighPass);
    clear(outputLowPass);
    clear(limiters);
    // The dynamic bands keep their 16-bit lock word in the two spare bytes, the compressors theirs in the spare
    // word, as the four-input families' locked presets write them.
    for (CDEQObj& band : inputDynamicBands)
        band.spare1 = band.spare2 = 0;
    for (CDEQObj& band : outputDynamicBands)
        band.spare1 = band.spare2 = 0;
    for (CCompressorObj& compressor : compressors)
        compressor.spare = 0;
}
