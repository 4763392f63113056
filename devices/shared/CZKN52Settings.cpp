/*
 * Implements the ZKN52 settings record's filter lookup, family defaults, archiving, lock scan,
 * lock clearing and range checks. Each of them walks outputs 0-15 and reaches EQ bands and
 * crosspoints through Band and Crosspoint indexing. Serialize writes a version word first, or
 * reads one and stops on any other version. One pair of loops both writes and reads, so their
 * block order is the archive format.
 */
#include "devices/shared/CZKN52Settings.h"

#include "foundation/archive/CXPArchive.h"

namespace {

// One value per EQ band, ascending; SetFamilyDefaults gives band b of every output the value at b.
constexpr std::int32_t kBandFrequencies[CZKN52Settings::kBands] = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000, 50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
// The level meters' default, -60 dB in the 0.01 dB steps that kMaxLevel also uses.
constexpr std::int32_t kLevelMeterRest = -6000;

} // namespace

// Output is checked first so Band never indexes outside eqBands; Filter(2, 5) gives eqBands[37],
// Filter(2, 16) &highPass[2], and Filter(2, 18) or Filter(2, -1) null.
CFilterObj* CZKN52Settings::Filter(int output, int index)
{
    if (output < 0 || output >= kOutputs)
        return nullptr;
    if (index >= 0 && index < kBands)
        return &Band(output, index);
    if (index == kHighPass)
        return &highPass[std::size_t(output)];
    if (index == kLowPass)
        return &lowPass[std::size_t(output)];
    return nullptr;
}

void CZKN52Settings::SetFamilyDefaults()
{
    for (int o = 0; o < kOutputs; ++o) {
        const auto at = std::size_t(o);
        outputGains[at].SetDefaults();
        offsetGains[at].SetDefaults();
        delays[at].SetDefaults();
        levelMeters[at].level = kLevelMeterRest;
        limiterMeters[at].level = 0;
        for (int b = 0; b < kBands; ++b)
            Band(o, b).ResetToFrequency(kBandFrequencies[b]);
        // The high-pass and low-pass are reset through the same call with different arguments;
        // only the low-pass passes true.
        highPass[at].ResetToCrossover(1000, 108, false);
        lowPass[at].ResetToCrossover(2000000, 208, true);
        CLimiterObj& limiter = limiters[at];
        limiter.SetDefaults();
        // SetDefaults' threshold is raised by kMaxLevel (2200), the level the header says
        // thresholds are relative to on the wire.
        limiter.threshold += kMaxLevel;
        limiter.maxLevel = kMaxLevel;
    }
    for (int i = 0; i < kInputs; ++i) {
        inputGains[std::size_t(i)].SetDefaults();
        for (int o = 0; o < kOutputs; ++o) {
            CGainObj& point = Crosspoint(i, o);
            point.SetDefaults();
            // Only the diagonal crosspoints keep class defaults; every other one gets flag bit 0
            // set, which gives the one-to-one routing the header's defaults describe.
            if (i != o)
                point.flags |= 1;
        }
    }
}

void CZKN52Settings::Serialize(CXPArchive& archive)
{
    try {
        // Starts at kVersion so that storing writes the current version.
        std::int32_t version = kVersion;
        if (archive.IsStoring())
            archive.WriteInt(version);
        else {
            archive.ReadInt(&version);
            // Another version returns after consuming only the version word, leaving every block
            // as it was.
            if (version != kVersion)
                return;
        }
        // All outputs' gains and delays come first, before the second loop; moving blocks between
        // or within these loops changes the archive format.
        for (int o = 0; o < kOutputs; ++o) {
            outputGains[std::size_t(o)].Serialize(archive);
            delays[std::size_t(o)].Serialize(archive);
        }
        for (int o = 0; o < kOutputs; ++o) {
            const auto at = std::size_t(o);
            for (int b = 0; b < kBands; ++b)
                Band(o, b).Serialize(archive);
            highPass[at].Serialize(archive);
            lowPass[at].Serialize(archive);
            offsetGains[at].Serialize(archive);
            limiters[at].Serialize(archive);
            // Indexed by the output number; this reaches every input gain only because kInputs
            // equals kOutputs.
            inputGains[at].Serialize(archive);
            // The crosspoints into output o, input 0 first, so the matrix is archived column by
            // column.
            for (int i = 0; i < kInputs; ++i)
                Crosspoint(i, o).Serialize(archive);
        }
    } catch (...) {
        // Any exception ends the loops and is swallowed after logging; blocks read before it keep
        // their new values, the rest keep their old ones.
        archive.LogFailedRecord("ZKN52 settings");
    }
}

bool CZKN52Settings::IsAnyParamLocked() const
{
    for (int o = 0; o < kOutputs; ++o) {
        const auto at = std::size_t(o);
        if (outputGains[at].lockBits != 0 || offsetGains[at].lockBits != 0 || delays[at].lockBits != 0)
            return true;
        for (int b = 0; b < kBands; ++b)
            if (Band(o, b).lockBits != 0)
                return true;
        if (highPass[at].lockBits != 0 || lowPass[at].lockBits != 0 || limiters[at].lockBits != 0)
            return true;
    }
    return false;
}

bool CZKN52Settings::IsValid() const
{
    for (int o = 0; o < kOutputs; ++o)
        if (!IsOutputValid(o))
            return false;
    return true;
}

bool CZKN52Settings::IsOutputValid(int o) const
{
    // The range check keeps the std::array indexes below in bounds.
    if (o < 0 || o >= kOutputs)
        return false;
    const auto at = std::size_t(o);
    if (!outputGains[at].IsValid() || !offsetGains[at].IsValid() || !delays[at].IsValid() || !limiters[at].IsValid() ||
        !highPass[at].IsValid() || !lowPass[at].IsValid())
        return false;
    for (int b = 0; b < kBands; ++b)
        if (!Band(o, b).IsValid())
            return false;
    return true;
}

void CZKN52Settings::ClearParamLocks()
{
    for (int o = 0; o < kOutputs; ++o) {
        const auto at = std::size_t(o);
        outputGains[at].lockBits = 0;
        offsetGains[at].lockBits = 0;
        delays[at].lockBits = 0;
        for (int b = 0; b < kBands; ++b)
            Band(o, b).lockBits = 0;
        highPass[at].lockBits = 0;
        lowPass[at].lockBits = 0;
        limiters[at].lockBits = 0;
    }
}
