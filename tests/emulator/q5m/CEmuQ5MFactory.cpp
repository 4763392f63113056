// The factory settings of an emulated Q5M, taken from the program's own default code for the family so that the
// emulator never keeps a second copy of them.

#include "tests/emulator/q5m/CEmuQ5M.h"

#include "devices/q5m/CQ5MDevice.h"
#include "devices/shared/CQ5MSettings.h"
#include "tests/emulator/EmuProgramObjects.h"

#include <memory>

namespace {

// The Q5M keeps its objects in forms of its own; the values are those of the shared objects.
CEmuQ5MGain Q5MGain(const CGainObj& gain)
{
    // EmuObjectOf gives the shared object's values in the emulator's own form; the braces fill
    // CEmuQ5MGain in its declared field order, so reordering those fields would silently swap
    // values.
    const EmuGain g = EmuObjectOf(gain);
    return {g.gain, g.flags, g.lock};
}

CEmuQ5MFilter Q5MFilter(const CFilterObj& filter)
{
    // The six values go into CEmuQ5MFilter by position: frequency, gain, q, type, bypass, lock.
    const EmuFilter f = EmuObjectOf(filter);
    return {f.frequency, f.gain, f.q, f.type, f.bypass, f.lock};
}

CEmuQ5MDynamic Q5MDynamic(const CDEQObj& band)
{
    const EmuDynamicEq d = EmuObjectOf(band);
    // All thirteen members of CEmuQ5MDynamic are filled by position, so the shared threshold lands
    // in thresholdRelative; any change to the struct's field order has to be mirrored here.
    return {d.threshold, d.attack, d.release, d.ratio,  d.auxLevel, d.spare2, d.frequency,
            d.gain,      d.q,      d.type,    d.bypass, d.spare1,   d.mode};
}

} // namespace

CEmuQ5MSettings CEmuQ5M::FactorySettings(int32_t modelCode)
{
    // A device of the requested model is built only to run the program's default code; both
    // unique_ptrs free it and the settings when the function returns.
    const auto device = std::make_unique<CQ5MDevice>(nullptr, modelCode, 1, "", CMACAddress(), nullptr);
    const auto factory = std::make_unique<CQ5MSettings>();
    CQ5MPresetHeader header;
    // The default code fills the settings and a header for the model; that header is dropped,
    // because the emulator keeps headers of its own.
    device->SetDefaultSettings(*factory, header, "Current Settings");

    CEmuQ5MSettings s;
    for (int i = 0; i < CQ5MSettings::kInputs; ++i) {
        CEmuQ5MInput& in = s.inputs[size_t(i)];
        in.gain = Q5MGain(factory->gains[size_t(i)]);
        for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
            in.bands[size_t(b)] = Q5MFilter(factory->InputBand(i, b));
        const EmuCompressor c = EmuObjectOf(factory->compressors[size_t(i)]);
        in.compThresholdRelative = c.threshold, in.compAttack = c.attack, in.compRelease = c.release;
        in.compRatio = c.ratio, in.compKnee = c.knee, in.compSpare = c.spare;
        const EmuDelay d = EmuObjectOf(factory->delays[size_t(i)]);
        in.delay = d.delay, in.delayLock = d.lock;
        in.highPass = Q5MFilter(factory->InputHighPass(i));
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            in.dynamics[size_t(b)] = Q5MDynamic(factory->InputDynamicBand(i, b));
    }
    for (int o = 0; o < CQ5MSettings::kOutputs; ++o) {
        CEmuQ5MOutput& out = s.outputs[size_t(o)];
        // Gains and delays are shared arrays numbered inputs first, then outputs, so output o sits
        // at kInputs + o; with four inputs, output 2 is channel 6.
        const int channel = CQ5MSettings::kInputs + o;
        for (int i = 0; i < CQ5MSettings::kInputs; ++i)
            out.matrix[size_t(i)] = Q5MGain(factory->MatrixGain(i, o));
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            out.bands[size_t(b)] = Q5MFilter(factory->OutputBand(o, b));
        out.highPass = Q5MFilter(factory->outputHighPass[size_t(o)]);
        out.lowPass = Q5MFilter(factory->outputLowPass[size_t(o)]);
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            out.dynamics[size_t(b)] = Q5MDynamic(factory->OutputDynamicBand(o, b));
        out.gain = Q5MGain(factory->gains[size_t(channel)]);
        // Limiters are indexed by output number, not by channel number like gains and delays.
        const EmuLimiter l = EmuObjectOf(factory->limiters[size_t(o)]);
        out.limThresholdRelative = l.threshold, out.limAttack = l.attack, out.limReleaseFactor = l.releaseFactor;
        out.limClipThreshold = l.clipThreshold, out.limClipReleaseFactor = l.clipReleaseFactor;
        out.limAutoMode = l.autoMode, out.limLock = l.lock;
        const EmuDelay d = EmuObjectOf(factory->delays[size_t(channel)]);
        out.delay = d.delay, out.delayLock = d.lock;
    }
    return s;
}

void CEmuQ5M::StartAtFactorySettings()
{
    // The factory settings are built before the lock is taken, so the program's device code never
    // runs while m_lock is held.
    const CEmuQ5MSettings factory = FactorySettings(m_model);
    std::lock_guard guard(m_lock);
    for (CEmuQ5MSettings& settings : m_settings) {
        // Only the processing values are reset: each of the 31 entries (current settings plus 30
        // slots) keeps its own header bytes, saved here and put back after the copy.
        const std::array<uint8_t, 256> header = settings.header;
        settings = factory;
        settings.header = header;
    }
}
