/*
 * Checks that a device's settings record matches the emulator's own settings by walking each input
 * and then each output. Each filter and dynamic band goes through ExpectFilter or ExpectDynamic,
 * and every failure is tagged with a text naming the channel and band. MirrorOptions sets how many
 * channels are walked and the maxima added to the emulator's relative thresholds. It also decides
 * whether fields that only whole blocks carry are compared.
 */
#pragma once
// Compares a device's settings record with the emulated device's own values, field by field, so that a test sees
// which field of which channel went astray. Thresholds travel relative to the model's level maxima.

#include "devices/shared/CQ5MSettings.h"
#include "tests/emulator/q5m/CEmuQ5M.h"

#include <gtest/gtest.h>

#include <string>

namespace q5m_test {

struct MirrorOptions {
    // Channel counts walked and the maxima added to the emulator's relative thresholds; all can be
    // overridden per call.
    int inputs = 4;
    int outputs = 8;
    std::int32_t maxLevel = 2200;
    std::int32_t limiterMax = 2200;
    // Whole blocks carry what the channel answers leave out: the Q of the crossover filters' neighbours, lock
    // bytes of inputs, the dynamic bands' spare bytes and every bit of their mode word.
    bool wholeBlocks = false;
};

// Frequency, type and the bypass flags are always compared. Gain and Q are compared only when
// asked, since the high- and low-pass calls pass false. Lock bits are compared only when withLock
// is set.
inline void ExpectFilter(const CFilterObj& f, const CEmuQ5MFilter& e, bool withGainAndQ, bool withLock,
                         const std::string& where)
{
    EXPECT_EQ(f.frequency, e.frequency) << where;
    EXPECT_EQ(f.type, e.type) << where;
    EXPECT_EQ(f.flags, e.bypass) << where;
    if (withGainAndQ) {
        EXPECT_EQ(f.gain, e.gain) << where;
        EXPECT_EQ(f.q, e.q) << where;
    }
    if (withLock) {
        EXPECT_EQ(f.lockBits, e.lock) << where;
    }
}

inline void ExpectDynamic(const CDEQObj& d, const CEmuQ5MDynamic& e, std::int32_t maxLevel, bool wholeBlock,
                          const std::string& where)
{
    // The emulator holds the threshold relative to the maximum; for example, -600 with a maximum
    // of 2200 must read 1600 in the settings.
    EXPECT_EQ(d.threshold, e.thresholdRelative + maxLevel) << where;
    EXPECT_EQ(d.attack, e.attack) << where;
    EXPECT_EQ(d.release, e.release) << where;
    EXPECT_EQ(d.ratio, e.ratio) << where;
    EXPECT_EQ(d.auxLevel, e.auxLevel) << where;
    EXPECT_EQ(d.frequency, e.frequency) << where;
    EXPECT_EQ(d.gain, e.gain) << where;
    EXPECT_EQ(d.q, e.q) << where;
    EXPECT_EQ(d.type, e.type) << where;
    EXPECT_EQ(d.bypass, e.bypass) << where;
    if (wholeBlock) {
        EXPECT_EQ(d.mode, e.mode) << where;
        EXPECT_EQ(d.spare1, e.spare1) << where;
        EXPECT_EQ(d.spare2, e.spare2) << where;
    } else {
        // Without whole blocks, only the mode bits under 0xF00000FF are compared; the rest come
        // only from whole blocks.
        EXPECT_EQ(d.mode & 0xF00000FFu, e.mode & 0xF00000FFu) << where;
    }
}

inline void ExpectMirrors(CQ5MSettings& s, const CEmuQ5MSettings& e, const MirrorOptions& o = {})
{
    for (int i = 0; i < o.inputs; ++i) {
        const std::string where = "input " + std::to_string(i);
        const CEmuQ5MInput& in = e.inputs[std::size_t(i)];
        EXPECT_EQ(s.gains[std::size_t(i)].gain, in.gain.gain) << where;
        // Only the two low flag bits are compared.
        EXPECT_EQ(s.gains[std::size_t(i)].flags & 3, in.gain.flags & 3) << where;
        for (int b = 0; b < 6; ++b)
            ExpectFilter(s.InputBand(i, b), in.bands[std::size_t(b)], true, o.wholeBlocks,
                         where + " band " + std::to_string(b));
        const CCompressorObj& c = s.compressors[std::size_t(i)];
        // The compressor threshold is relative to maxLevel, like the dynamic bands.
        EXPECT_EQ(c.threshold, in.compThresholdRelative + o.maxLevel) << where;
        EXPECT_EQ(c.attack, in.compAttack) << where;
        EXPECT_EQ(c.release, in.compRelease) << where;
        EXPECT_EQ(c.ratio, in.compRatio) << where;
        EXPECT_EQ(c.knee, in.compKnee) << where;
        EXPECT_EQ(s.delays[std::size_t(i)].delay, in.delay) << where;
        ExpectFilter(s.inputHighPass[std::size_t(i)], in.highPass, false, o.wholeBlocks, where + " high-pass");
        for (int b = 0; b < 2; ++b)
            ExpectDynamic(s.InputDynamicBand(i, b), in.dynamics[std::size_t(b)], o.maxLevel, o.wholeBlocks,
                          where + " dynamic " + std::to_string(b));
    }
    for (int n = 0; n < o.outputs; ++n) {
        const std::string where = "output " + std::to_string(n);
        const CEmuQ5MOutput& out = e.outputs[std::size_t(n)];
        // Output gains and delays follow the four input entries, so output 0 is entry 4, whatever
        // o.inputs is.
        const auto ch = std::size_t(4 + n);
        for (int i = 0; i < o.inputs; ++i) {
            EXPECT_EQ(s.MatrixGain(i, n).gain, out.matrix[std::size_t(i)].gain) << where << " from " << i;
            // Each output holds one crosspoint per input; only bit 0 of its flags is compared.
            EXPECT_EQ(s.MatrixGain(i, n).flags & 1, out.matrix[std::size_t(i)].flags & 1) << where << " from " << i;
        }
        // Output filters always compare their lock bits, unlike input filters.
        for (int b = 0; b < 8; ++b)
            ExpectFilter(s.OutputBand(n, b), out.bands[std::size_t(b)], true, true,
                         where + " band " + std::to_string(b));
        ExpectFilter(s.outputHighPass[std::size_t(n)], out.highPass, false, true, where + " high-pass");
        ExpectFilter(s.outputLowPass[std::size_t(n)], out.lowPass, false, true, where + " low-pass");
        for (int b = 0; b < 2; ++b)
            ExpectDynamic(s.OutputDynamicBand(n, b), out.dynamics[std::size_t(b)], o.maxLevel, o.wholeBlocks,
                          where + " dynamic " + std::to_string(b));
        EXPECT_EQ(s.gains[ch].gain, out.gain.gain) << where;
        EXPECT_EQ(s.gains[ch].flags & 3, out.gain.flags & 3) << where;
        EXPECT_EQ(s.gains[ch].lockBits, out.gain.lock) << where;
        const CLimiterObj& l = s.limiters[std::size_t(n)];
        // The limiter threshold is relative to limiterMax, which is set apart from maxLevel.
        EXPECT_EQ(l.threshold, out.limThresholdRelative + o.limiterMax) << where;
        EXPECT_EQ(l.attack, out.limAttack) << where;
        EXPECT_EQ(l.releaseFactor, out.limReleaseFactor) << where;
        EXPECT_EQ(l.clipThreshold, out.limClipThreshold) << where;
        EXPECT_EQ(l.clipReleaseFactor, out.limClipReleaseFactor) << where;
        EXPECT_EQ(l.autoMode, out.limAutoMode) << where;
        EXPECT_EQ(l.lockBits, out.limLock) << where;
        EXPECT_EQ(s.delays[ch].delay, out.delay) << where;
        EXPECT_EQ(s.delays[ch].lockBits, out.delayLock) << where;
    }
}

} // namespace q5m_test
