/*
 * Copies the program's processing objects into the emulator's object structs, field for field. The
 * dynamic-EQ, compressor and limiter thresholds are turned into values relative to each object's
 * maxLevel. Each function only reads its argument and returns a new value.
 */
#include "tests/emulator/EmuProgramObjects.h"

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGEQObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"

EmuGain EmuObjectOf(const CGainObj& gain)
{
    // Brace initialisation fills EmuGain's members in the order they are declared, so this list
    // must follow that order.
    return {gain.gain, gain.gain2, gain.gain3, gain.flags, gain.lockBits};
}

EmuDelay EmuObjectOf(const CDelayObj& delay)
{
    return {delay.delay, delay.delay2, delay.lockBits};
}

EmuFilter EmuObjectOf(const CFilterObj& filter)
{
    // The filter type is narrowed to a byte, which is the width the emulator keeps.
    return {filter.frequency, filter.gain, filter.q, uint8_t(filter.type), filter.flags, filter.lockBits};
}

EmuDynamicEq EmuObjectOf(const CDEQObj& band)
{
    // The threshold is stored relative to the object's maximum. For example, threshold 500 with
    // maxLevel 2200 gives -1700.
    return {band.threshold - band.maxLevel,
            band.attack,
            band.release,
            band.ratio,
            band.auxLevel,
            band.spare2,
            band.frequency,
            band.gain,
            band.q,
            uint8_t(band.type),
            band.bypass,
            band.spare1,
            band.mode};
}

EmuCompressor EmuObjectOf(const CCompressorObj& compressor)
{
    return {compressor.threshold - compressor.maxLevel,
            compressor.attack,
            compressor.release,
            compressor.ratio,
            compressor.knee,
            int8_t(compressor.spare)};
}

EmuLimiter EmuObjectOf(const CLimiterObj& limiter)
{
    // The same relative threshold is used for the limiter, and the remaining fields are passed
    // through unchanged.
    return {limiter.threshold - limiter.maxLevel,
            limiter.attack,
            limiter.releaseFactor,
            limiter.clipThreshold,
            limiter.clipReleaseFactor,
            limiter.autoMode,
            limiter.lockBits};
}

EmuGraphicEq EmuObjectOf(const CGEQObj& eq)
{
    // The graphic EQ is filled member by member rather than with braces. The band container is
    // copied whole.
    EmuGraphicEq out;
    out.bands = eq.band;
    out.bypass = eq.bypass;
    out.spare = eq.spare;
    return out;
}
