/*
 * Fills in defaults, archives, validates, and clears or binds locks for the R7C parameter set and
 * its source selections. Serialize writes the version word 1, then every input, every output and
 * every triplet in that fixed order, and loading walks the same loops, so the two orders must stay
 * identical. A read that finds another version stops before any channel. Any exception thrown
 * while archiving is caught and logged, and whatever was read before the failure stays in place.
 * Validation and the lock query walk the same channel arrays and stop at the first hit.
 */
#include "devices/shared/CR7CSettings.h"

#include "comm/dsp/BlockArchive.h"
#include "devices/shared/CR7COutputLocks.h"
#include "foundation/archive/CXPArchive.h"

namespace {

// Sets the entry's source index and its kind through two addresses that differ only in the fourth
// field, both as PVT_INDEX values.
void Select(CSourceSelectObj& entry, int source, int kind)
{
    entry.SetValue(CParamValue(CParamAddress(0, 0, 0, 0, 0, 0), source, PVT_INDEX), false, nullptr);
    entry.SetValue(CParamValue(CParamAddress(0, 0, 0, 1, 0, 0), kind, PVT_INDEX), false, nullptr);
}

} // namespace

// All three entries take the same source `input` and differ only in kind: 3, 2 and 1 in entries 0,
// 1 and 2, so the priority order is the array order.
void CR7CSourceTriplet::SetDefaults(int input)
{
    Select(entries[0], input, 3);
    Select(entries[1], input, 2);
    Select(entries[2], input, 1);
}

void CR7CSourceTriplet::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring())
            archive.WriteInt(1);
        else if (!block_bytes::ReadVersion1(archive))
            return;
        for (CSourceSelectObj& entry : entries)
            SerializeSourceSelect(archive, entry);
    } catch (...) {
        archive.LogFailedRecord("R7C source triplet");
    }
}

void CR7CSourceSelectSets::SetDefaults()
{
    for (int e = 0; e < 8; ++e) {
        Select(setA[std::size_t(e)], e, 6);
        Select(setB[std::size_t(e)], e, 6);
        Select(setC[std::size_t(e)], e, 6);
    }
}

CR7CSettings::CR7CSettings()
{
    for (CR7CInputChannel& input : inputs) {
        // 2200 in 0.01 dB units is 22.00 dB; only maxLevel is set here, and every other field
        // keeps its member default.
        input.compressor.maxLevel = kMaxLevel;
        for (CDEQObj& band : input.dynamicBands)
            band.maxLevel = kMaxLevel;
    }
    for (CR7COutputChannel& output : outputs)
        output.limiter.maxLevel = kMaxLevel;
}

void CR7CSettings::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring())
            archive.WriteInt(1);
        else if (!block_bytes::ReadVersion1(archive))
            return;
        for (CR7CInputChannel& input : inputs)
            input.Serialize(archive);
        for (CR7COutputChannel& output : outputs)
            output.Serialize(archive);
        for (CR7CSourceTriplet& triplet : triplets)
            triplet.Serialize(archive);
    } catch (...) {
        archive.LogFailedRecord("R7C settings");
    }
}

bool CR7CSettings::IsValid() const
{
    for (const CR7CInputChannel& in : inputs) {
        if (!in.gain.IsValid() || !in.delay.IsValid() || !in.compressor.IsValid() || !in.highPass.IsValid())
            return false;
        for (const CFilterDynObj& band : in.bands)
            if (!band.IsValid())
                return false;
        for (const CDEQObj& band : in.dynamicBands)
            if (!band.IsValid())
                return false;
    }
    for (const CR7COutputChannel& out : outputs) {
        if (!out.gain.IsValid() || !out.delay.IsValid() || !out.limiter.IsValid() || !out.highPass.IsValid() ||
            !out.lowPass.IsValid())
            return false;
        for (const CFilterDynObj& band : out.bands)
            if (!band.IsValid())
                return false;
    }
    return true;
}

bool CR7CSettings::HasOutputLocks() const
{
    for (const CR7COutputChannel& out : outputs) {
        if (out.gain.lockBits != 0 || out.delay.lockBits != 0 || out.highPass.lockBits != 0 ||
            out.lowPass.lockBits != 0)
            return true;
        for (const CFilterDynObj& band : out.bands)
            if (band.lockBits != 0)
                return true;
    }
    return false;
}

void CR7CSettings::ClearLocks()
{
    for (CR7CInputChannel& in : inputs)
        in.ClearLocks();
    for (CR7COutputChannel& out : outputs)
        out.ClearLocks();
}

void CR7CSettings::BindLocks(CR7COutputLocks* locks)
{
    // When `locks` is non-null it must point to at least 8 records, one per output, since output n
    // binds &locks[n].
    for (std::size_t n = 0; n < outputs.size(); ++n)
        outputs[n].BindLocks(locks ? &locks[n] : nullptr);
}
