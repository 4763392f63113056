/*
 * Streams, checks and unlocks the DSP state of an R7A device. Serialize writes version 4, or reads
 * versions 1-4, in one fixed order: per channel, per input, per output, then the FIR coefficients
 * and names that later versions add. Fields an older version lacks are cleared before reading
 * starts. IsValid and HasOutputLocks walk the inputs first, then the outputs, with output o at
 * channel 4+o. ClearLocks zeroes the lock bits and the spare fields that hold locks.
 */
#include "devices/shared/CR7ASettings.h"

#include "foundation/archive/ArchiveArrays.h"
#include "foundation/archive/CXPArchive.h"

void CR7ASettings::Serialize(CXPArchive& archive)
{
    // Declared outside the try so that the version-1 lock clearing after the catch still sees the
    // version read, even when reading stopped early.
    std::int32_t version = kVersion;
    try {
        if (archive.IsStoring())
            archive.WriteInt(kVersion);
        else {
            archive.ReadInt(&version);
            if (version < 1 || version > kVersion)
                return;
            // Cleared before any block is read, so an older record that fails midway still leaves
            // no FIR data from the previous contents.
            if (version < 3)
                firCoefficients.fill(0);
            if (version < 4)
                firNames.fill(CUTF8String());
        }
        // Each channel's gain and delay come first, inputs 0-3 then outputs 4-11, interleaved per
        // channel.
        for (int c = 0; c < kChannels; ++c) {
            gains[std::size_t(c)].Serialize(archive);
            delays[std::size_t(c)].Serialize(archive);
        }
        using archive_arrays::SerializeRange;
        for (std::size_t i = 0; i < kInputs; ++i) {
            SerializeRange(archive, inputPeq, i * kInputPeqBands, kInputPeqBands);
            inputHighPass[i].Serialize(archive);
            SerializeRange(archive, inputDeq, i * kDeqBands, kDeqBands);
            compressors[i].Serialize(archive);
            inputGeq[i].Serialize(archive);
        }
        for (int o = 0; o < kOutputs; ++o) {
            SerializeRange(archive, outputPeq, std::size_t(o) * kOutputPeqBands, kOutputPeqBands);
            outputHighPass[std::size_t(o)].Serialize(archive);
            outputLowPass[std::size_t(o)].Serialize(archive);
            limiters[std::size_t(o)].Serialize(archive);
            for (int i = 0; i < kInputs; ++i)
                Matrix(i, o).Serialize(archive);
        }
        // The 8192 coefficients (eight channels of 1024 taps) follow the blocks only from version
        // 3 on, and loading an older record does not look for them.
        if (version >= 3)
            archive_arrays::SerializeInts(archive, firCoefficients);
        if (version >= 4)
            for (CUTF8String& name : firNames)
                name.Serialize(archive);
    } catch (...) {
        archive.LogFailedRecord("R7A settings");
    }
    // This sits outside the try, so a version-1 record has its locks cleared whether or not every
    // block could be read.
    if (archive.IsLoading() && version == 1)
        ClearLocks();
}

bool CR7ASettings::IsValid() const
{
    for (int i = 0; i < kInputs; ++i) {
        const std::size_t n = std::size_t(i);
        if (!gains[n].IsValid() || !delays[n].IsValid() || !compressors[n].IsValid() || !inputHighPass[n].IsValid() ||
            !inputGeq[n].IsValid())
            return false;
        for (int b = 0; b < kInputPeqBands; ++b)
            if (!inputPeq[std::size_t(i * kInputPeqBands + b)].IsValid())
                return false;
        for (int b = 0; b < kDeqBands; ++b)
            if (!inputDeq[std::size_t(i * kDeqBands + b)].IsValid())
                return false;
    }
    for (int o = 0; o < kOutputs; ++o) {
        const std::size_t n = std::size_t(o);
        // The per-output arrays are indexed by o and the channel arrays by kInputs + o: output 2
        // checks gains[6] and delays[6] but limiters[2].
        const std::size_t channel = std::size_t(kInputs + o);
        if (!gains[channel].IsValid() || !delays[channel].IsValid() || !limiters[n].IsValid() ||
            !outputHighPass[n].IsValid() || !outputLowPass[n].IsValid())
            return false;
        for (int b = 0; b < kOutputPeqBands; ++b)
            if (!outputPeq[std::size_t(o * kOutputPeqBands + b)].IsValid())
                return false;
    }
    return true;
}

bool CR7ASettings::HasOutputLocks() const
{
    // Returns at the first lock found, checking each output's gain, delay, filters and limiter
    // before its PEQ bands.
    for (int o = 0; o < kOutputs; ++o) {
        const std::size_t n = std::size_t(o);
        const std::size_t channel = std::size_t(kInputs + o);
        if (gains[channel].lockBits || delays[channel].lockBits || outputHighPass[n].lockBits ||
            outputLowPass[n].lockBits || limiters[n].lockBits)
            return true;
        // Output o's sixteen PEQ bands start at o*16, so output 1 covers outputPeq[16] to [31].
        for (int b = 0; b < kOutputPeqBands; ++b)
            if (outputPeq[std::size_t(o * kOutputPeqBands + b)].lockBits)
                return true;
    }
    return false;
}

void CR7ASettings::ClearLocks()
{
    for (CGainObj& gain : gains)
        gain.lockBits = 0;
    for (CGainObj& gain : matrix)
        gain.lockBits = 0;
    for (CDelayObj& delay : delays)
        delay.lockBits = 0;
    for (CFilterObj& filter : inputPeq)
        filter.lockBits = 0;
    for (CFilterObj& filter : inputHighPass)
        filter.lockBits = 0;
    for (CFilterObj& filter : outputPeq)
        filter.lockBits = 0;
    for (CFilterObj& filter : outputHighPass)
        filter.lockBits = 0;
    for (CFilterObj& filter : outputLowPass)
        filter.lockBits = 0;
    // The dynamic-EQ band's 16-bit lock word is its two spare bytes; the compressor's 32-bit lock word its spare
    // word; the graphic EQ's lock byte its second flag byte.
    for (CDEQObj& band : inputDeq) {
        band.spare1 = 0;
        band.spare2 = 0;
    }
    for (CCompressorObj& compressor : compressors)
        compressor.spare = 0;
    for (CGEQObj& geq : inputGeq)
        geq.spare = 0;
    for (CLimiterObj& limiter : limiters)
        limiter.lockBits = 0;
}
