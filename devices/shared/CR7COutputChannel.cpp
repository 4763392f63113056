/*
 * Implements the archive form, defaults and lock handling of one output channel with source slots
 * and FIR taps, and the source-select record that both channel kinds share. BindLocks can tie a
 * channel to an external CR7COutputLocks record. Assignment copies values but re-binds to the
 * channel's own record, while ClearLocks touches only the blocks' own lock bytes. Serialize writes
 * one version word and then the blocks in a fixed order, and each block adds its own record.
 */
#include "devices/shared/CR7COutputChannel.h"

#include "comm/dsp/BlockArchive.h"
#include "devices/shared/CR7COutputLocks.h"
#include "foundation/archive/ArchiveArrays.h"
#include "foundation/archive/CXPArchive.h"

void SerializeSourceSelect(CXPArchive& archive, CSourceSelectObj& select)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            archive.WriteInt(select.source);
            block_bytes::WriteByteField(archive, select.enable);
            return;
        }
        if (!block_bytes::ReadVersion1(archive))
            return;
        archive.ReadInt(&select.source);
        block_bytes::ReadByteField(archive, select.enable);
    } catch (...) {
        // The failure is logged and swallowed here. A channel's Serialize therefore carries on
        // with its next source select instead of ending in its own catch.
        archive.LogFailedRecord("Source select");
    }
}

CR7COutputChannel::CR7COutputChannel()
{
    gain.layout = CGainObj::kShortLayout;
    for (CGainObj& g : sourceGains)
        g.layout = CGainObj::kShortLayout;
}

CR7COutputChannel& CR7COutputChannel::operator=(const CR7COutputChannel& other)
{
    if (this == &other)
        return *this;
    // The binding is saved before the copies and reapplied after them. Every bound block then
    // points at this channel's record, never at the other's, whatever the block assignments
    // carried over.
    CR7COutputLocks* const locks = m_locks;
    bands = other.bands;
    highPass = other.highPass;
    lowPass = other.lowPass;
    limiter = other.limiter;
    gain = other.gain;
    delay = other.delay;
    sourceGains = other.sourceGains;
    sourceSelects = other.sourceSelects;
    firCoefficients = other.firCoefficients;
    firName = other.firName;
    levelMeter = other.levelMeter;
    limiterMeter = other.limiterMeter;
    BindLocks(locks);
    return *this;
}

void CR7COutputChannel::BindLocks(CR7COutputLocks* locks)
{
    m_locks = locks;
    // m_locks is set first so GetBoundLocks agrees with the blocks. A null record leaves every
    // lock pointer null.
    gain.lock = locks ? &locks->gain : nullptr;
    delay.lock = locks ? &locks->delay : nullptr;
    for (std::size_t k = 0; k < bands.size(); ++k)
        bands[k].bandLock = locks ? &locks->bands[k] : nullptr;
    highPass.lock = locks ? &locks->highPass : nullptr;
    lowPass.lock = locks ? &locks->lowPass : nullptr;
    limiter.lock = locks ? &locks->limiter : nullptr;
}

void CR7COutputChannel::SetDefaults()
{
    limiter.SetDefaults();
    for (CFilterDynObj& band : bands)
        band.SetDefaults();
    highPass.SetDefaults();
    // The crossover filters get fixed values after their block defaults, and their lock bytes are
    // zeroed as part of the defaults.
    highPass.gain = 0;
    highPass.frequency = 1000;
    highPass.q = 100;
    highPass.type = 108;
    highPass.flags = 0;
    highPass.lockBits = 0;
    lowPass.SetDefaults();
    lowPass.gain = 0;
    lowPass.frequency = 2000000;
    lowPass.q = 100;
    lowPass.type = 208;
    lowPass.flags = 1;
    lowPass.lockBits = 0;
    gain.SetDefaults();
    delay.SetDefaults();
    for (int k = 0; k < kSources; ++k) {
        sourceGains[std::size_t(k)].SetDefaults();
        sourceSelects[std::size_t(k)].SetDefaults();
    }
    // Only the level meter is seeded; the limiter meter keeps its reading.
    levelMeter.level = -6000;
}

void CR7COutputChannel::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
        } else if (!block_bytes::ReadVersion1(archive)) {
            return;
        }
        for (CFilterDynObj& band : bands)
            band.Serialize(archive);
        highPass.Serialize(archive);
        lowPass.Serialize(archive);
        limiter.Serialize(archive);
        gain.Serialize(archive);
        delay.Serialize(archive);
        for (CGainObj& g : sourceGains)
            g.Serialize(archive);
        for (CSourceSelectObj& s : sourceSelects)
            SerializeSourceSelect(archive, s);
        archive_arrays::SerializeInts(archive, firCoefficients);
        firName.Serialize(archive);
    } catch (...) {
        archive.LogFailedRecord("R7C output channel");
        // A damaged record keeps what was read.
    }
}

void CR7COutputChannel::ClearLocks()
{
    gain.lockBits = 0;
    delay.lockBits = 0;
    for (CFilterDynObj& band : bands)
        band.lockBits = 0;
    highPass.lockBits = 0;
    lowPass.lockBits = 0;
    for (CGainObj& g : sourceGains)
        g.lockBits = 0;
}
