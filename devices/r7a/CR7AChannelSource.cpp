/*
 * Builds a CR7AChannelSource of pointers into a stored R7A, Q5M or R7B record, then writes the
 * chosen parts of it into one R7A channel. Each From function compares the channel with that
 * family's own input count to decide input or output. For an output it subtracts that count, so
 * per-output arrays are indexed from zero. Bands are stored flat, channel after channel, so band b
 * of channel c is entry c * bands + b. ApplyTo reads only through the pointers, so the source
 * record must stay alive until it returns.
 */
#include "devices/r7a/CR7AChannelSource.h"

#include "comm/dsp/DynamicsLimits.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"

CR7AChannelSource CR7AChannelSource::FromR7A(const CR7ASettings& settings, const CR7APresetHeader& header, int channel)
{
    CR7AChannelSource source;
    const auto c = std::size_t(channel);
    // Channels below kInputs are inputs and get a compressor, DEQ and GEQ. All other channels are
    // outputs and get a limiter and a low-pass filter instead.
    source.input = channel < CR7ASettings::kInputs;
    source.gain = &settings.gains[c];
    source.delay = &settings.delays[c];
    source.name = header.channelNames[c];
    if (source.input) {
        source.compressor = &settings.compressors[c];
        // For example, with four input PEQ bands, band 1 of input 2 is entry 2 * 4 + 1 = 9.
        for (int b = 0; b < CR7ASettings::kInputPeqBands; ++b)
            source.peq[std::size_t(b)] = &settings.inputPeq[c * CR7ASettings::kInputPeqBands + std::size_t(b)];
        source.highPass = &settings.inputHighPass[c];
        for (int b = 0; b < CR7ASettings::kDeqBands; ++b)
            source.deq[std::size_t(b)] = &settings.inputDeq[c * CR7ASettings::kDeqBands + std::size_t(b)];
        source.geq = &settings.inputGeq[c];
    } else {
        // The channel is rebased to an output index: if kInputs were 4, channel 6 would be output
        // 2.
        const auto o = c - CR7ASettings::kInputs;
        source.limiter = &settings.limiters[o];
        for (int b = 0; b < CR7ASettings::kOutputPeqBands; ++b)
            source.peq[std::size_t(b)] = &settings.outputPeq[o * CR7ASettings::kOutputPeqBands + std::size_t(b)];
        source.highPass = &settings.outputHighPass[o];
        source.lowPass = &settings.outputLowPass[o];
    }
    return source;
}

CR7AChannelSource CR7AChannelSource::FromQ5M(const CQ5MSettings& settings, int channel)
{
    CR7AChannelSource source;
    const auto c = std::size_t(channel);
    // The side is decided with Q5M's input count, not R7A's.
    source.input = channel < CQ5MSettings::kInputs;
    source.gain = &settings.gains[c];
    source.delay = &settings.delays[c];
    if (source.input) {
        source.compressor = &settings.compressors[c];
        // Only the first kInputBands entries are filled. Any further peq entries stay null, and
        // ApplyTo resets those target bands to their defaults.
        for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
            source.peq[std::size_t(b)] = &settings.inputBands[c * CQ5MSettings::kInputBands + std::size_t(b)];
        source.highPass = &settings.inputHighPass[c];
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            source.deq[std::size_t(b)] = &settings.inputDynamicBands[c * CQ5MSettings::kDynamicBands + std::size_t(b)];
    } else {
        const auto o = c - CQ5MSettings::kInputs;
        source.limiter = &settings.limiters[o];
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            source.peq[std::size_t(b)] = &settings.outputBands[o * CQ5MSettings::kOutputBands + std::size_t(b)];
        source.highPass = &settings.outputHighPass[o];
        source.lowPass = &settings.outputLowPass[o];
    }
    // geq and name stay unset, so a Q5M paste keeps the target's graphic EQ and name.
    return source;
}

CR7AChannelSource CR7AChannelSource::FromR7B(const CR7BSettings& settings, const CR7BPresetHeader& header, int channel)
{
    CR7AChannelSource source;
    const auto c = std::size_t(channel);
    // Callers pass only output channels, so the channel is always rebased by R7B's input count.
    const auto o = c - CR7BSettings::kInputs;
    source.input = false;
    source.gain = &settings.gains[c];
    source.delay = &settings.delays[c];
    source.limiter = &settings.limiters[o];
    for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b)
        source.peq[std::size_t(b)] = &settings.outputPeq[o * CR7BSettings::kOutputPeqBands + std::size_t(b)];
    source.highPass = &settings.outputHighPass[o];
    source.lowPass = &settings.outputLowPass[o];
    source.name = header.channelNames[c];
    return source;
}

void CR7AChannelSource::ApplyTo(CR7ASettings& settings, CR7APresetHeader& header, int target, unsigned parts) const
{
    const auto c = std::size_t(target);
    // The target is taken to be on the source's side, so an output target is rebased in the same
    // way the source was.
    const auto index = input ? c : c - CR7ASettings::kInputs;
    if ((parts & kGain) != 0)
        settings.gains[c] = *gain;
    if ((parts & kDelay) != 0)
        settings.delays[c] = *delay;
    // Dynamics thresholds are absolute; the maximum level they are counted from is the target device's and stays,
    // and a threshold from a device with another maximum is brought within this one's range.
    if ((parts & kDynamics) != 0) {
        if (input) {
            CCompressorObj& to = settings.compressors[index];
            const std::int32_t level = to.maxLevel;
            to = *compressor;
            to.maxLevel = level;
            dynamics::LimitLoadedThreshold(to.threshold, level);
        } else {
            CLimiterObj& to = settings.limiters[index];
            const std::int32_t level = to.maxLevel;
            to = *limiter;
            to.maxLevel = level;
            // Limiter thresholds are clamped between the shared floor and the maxLevel that the
            // target keeps.
            to.threshold = block_bytes::ClampSigned(to.threshold, dynamics::kLimiterThresholdFloor, level);
        }
    }
    if ((parts & kEQ) != 0) {
        const int bands = input ? CR7ASettings::kInputPeqBands : CR7ASettings::kOutputPeqBands;
        for (int b = 0; b < bands; ++b) {
            CFilterObj& band = input ? settings.inputPeq[index * CR7ASettings::kInputPeqBands + std::size_t(b)]
                                     : settings.outputPeq[index * CR7ASettings::kOutputPeqBands + std::size_t(b)];
            // A null band is one the source family lacks, and it resets the target band instead of
            // leaving its old values.
            if (const CFilterObj* from = peq[std::size_t(b)])
                band = *from;
            else
                band.SetDefaults();
        }
        if (input) {
            // highPass is always read here: every From function sets it, and sets lowPass for
            // every output.
            settings.inputHighPass[index] = *highPass;
        } else {
            settings.outputHighPass[index] = *highPass;
            settings.outputLowPass[index] = *lowPass;
        }
    }
    if (input && (parts & kDEQ) != 0)
        for (int b = 0; b < CR7ASettings::kDeqBands; ++b) {
            CDEQObj& band = settings.inputDeq[index * CR7ASettings::kDeqBands + std::size_t(b)];
            if (const CDEQObj* from = deq[std::size_t(b)]) {
                band = *from;
                // DEQ bands take the source's maxLevel with them, so the threshold is limited
                // against the copied level.
                dynamics::LimitLoadedThreshold(band.threshold, band.maxLevel);
            } else
                band.SetDefaults();
        }
    // The GEQ is written only when the source had one, so Q5M and R7B sources leave the target's
    // GEQ unchanged.
    if (input && (parts & kGEQ) != 0 && geq != nullptr)
        settings.inputGeq[index] = *geq;
    // The name is optional: a Q5M source has none and the target name stays.
    if ((parts & kName) != 0 && name)
        header.channelNames[c] = *name;
}
