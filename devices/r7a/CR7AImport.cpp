#include "devices/r7a/CR7ADevice.h"

#include "comm/dsp/DynamicsLimits.h"
#include "core/IFamilyHost.h"
#include "devices/shared/PresetFiles.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "foundation/archive/CXPArchive.h"

#include <memory>
#include <vector>

// Imports of the four-input sibling family's preset and library files and of the eight-input family's preset
// files. The source records are read whole and checked with their own family's validity test before anything is
// converted into the device.

namespace {

constexpr std::int32_t kQ5MLibraryVersion = 1;
constexpr int kQ5MLibrarySlots = 30;

using Q5MEntry = preset_files::Entry<CQ5MPresetHeader, CQ5MSettings>;

// The source record's dynamics blocks count their thresholds from the other family's maximum level, which
// their file reading limits them to; the file does not say the model, so the level of the common models.
void GiveSourceMaxLevels(CQ5MSettings& source)
{
    dynamics::SetMaxLevels(dynamics::kMaxLevel, source.inputDynamicBands, source.outputDynamicBands, source.compressors,
                           source.limiters);
}

// The dynamics blocks keep absolute thresholds; the maximum level they are counted from is the target device's
// and stays. The threshold comes over as it is, within what that maximum allows.
void AssignDynamics(CDEQObj& target, const CDEQObj& source)
{
    target = source;
    dynamics::LimitLoadedThreshold(target.threshold, target.maxLevel);
}

void AssignDynamics(CCompressorObj& target, const CCompressorObj& source)
{
    const std::int32_t level = target.maxLevel;
    target = source;
    target.maxLevel = level;
    dynamics::LimitLoadedThreshold(target.threshold, level);
}

void AssignDynamics(CLimiterObj& target, const CLimiterObj& source)
{
    const std::int32_t level = target.maxLevel;
    target = source;
    target.maxLevel = level;
    target.threshold = block_bytes::ClampSigned(target.threshold, dynamics::kLimiterThresholdFloor, level);
}

} // namespace

void CR7ADevice::ConvertQ5M(const CQ5MPresetHeader& sourceHeader, const CQ5MSettings& source, CR7APresetHeader& header,
                            CR7ASettings& settings) const
{
    SetDefaultSettings(settings, header, "Name");
    // Names, sample rate, recall flags, routing mode and link masks share one layout; the FIR fields do not exist
    // on the source and stay off.
    static_cast<CPresetHeaderHead&>(header) = sourceHeader;
    header.firParameter = 0;
    header.firMode = 0;
    header.firChannelMask = 0;
    header.firValues = {};

    settings.gains = source.gains;
    settings.delays = source.delays;
    for (int i = 0; i < kInputs; ++i) {
        for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
            settings.InputPeq(i, b) = source.inputBands[std::size_t(i * CQ5MSettings::kInputBands + b)];
        settings.inputHighPass[std::size_t(i)] = source.inputHighPass[std::size_t(i)];
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            AssignDynamics(settings.InputDeq(i, b),
                           source.inputDynamicBands[std::size_t(i * CQ5MSettings::kDynamicBands + b)]);
        AssignDynamics(settings.compressors[std::size_t(i)], source.compressors[std::size_t(i)]);
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            settings.OutputPeq(o, b) = source.outputBands[std::size_t(o * CQ5MSettings::kOutputBands + b)];
        settings.outputHighPass[std::size_t(o)] = source.outputHighPass[std::size_t(o)];
        settings.outputLowPass[std::size_t(o)] = source.outputLowPass[std::size_t(o)];
        AssignDynamics(settings.limiters[std::size_t(o)], source.limiters[std::size_t(o)]);
    }
    settings.matrix = source.matrixGains;
}

bool CR7ADevice::ImportQ5MPresetFile(const std::filesystem::path& path)
{
    Q5MEntry entry;
    GiveSourceMaxLevels(*entry.settings);
    if (!preset_files::ReadPreset(path, entry))
        return false;
    CR7APresetHeader header;
    auto settings = std::make_unique<CR7ASettings>();
    ConvertQ5M(entry.header, *entry.settings, header, *settings);
    ApplyLoadedPreset(header, *settings, false);
    return true;
}

void CR7ADevice::ConvertZKM61(const CR7BPresetHeader& sourceHeader, const CR7BSettings& source,
                              CR7APresetHeader& header, CR7ASettings& settings) const
{
    SetDefaultSettings(settings, header, "Name");
    // The source has eight inputs: its inputs 0-3 become ours, its outputs 0-7 (channels 8-15) ours (4-11).
    // Sample rate, recall flags, routing mode and FIR fields keep the defaults.
    header.name = sourceHeader.name;
    constexpr int sourceOutputs = CR7BSettings::kInputs;
    for (int i = 0; i < kInputs; ++i)
        header.channelNames[std::size_t(i)] = sourceHeader.channelNames[std::size_t(i)];
    for (int o = 0; o < kOutputs; ++o)
        header.channelNames[std::size_t(kInputs + o)] = sourceHeader.channelNames[std::size_t(sourceOutputs + o)];
    const auto& sourceLinks = sourceHeader.arrays[0];
    for (int i = 0; i < kInputs; ++i)
        header.linkMasks[std::size_t(i)] = sourceLinks[std::size_t(i)];
    for (int o = 0; o < kOutputs; ++o)
        header.linkMasks[std::size_t(kInputs + o)] = sourceLinks[std::size_t(sourceOutputs + o)];

    for (int i = 0; i < kInputs; ++i) {
        const std::size_t n = std::size_t(i);
        settings.gains[n] = source.gains[n];
        settings.delays[n] = source.delays[n];
        for (int b = 0; b < CR7BSettings::kInputPeqBands; ++b)
            settings.InputPeq(i, b) = source.InputPeq(i, b);
        settings.inputHighPass[n] = source.inputHighPass[n];
        for (int b = 0; b < CR7BSettings::kDeqBands; ++b)
            AssignDynamics(settings.InputDeq(i, b), source.InputDeq(i, b));
        AssignDynamics(settings.compressors[n], source.compressors[n]);
        for (int o = 0; o < kOutputs; ++o)
            settings.Matrix(i, o) = source.Matrix(i, o);
    }
    for (int o = 0; o < kOutputs; ++o) {
        const std::size_t n = std::size_t(o);
        settings.gains[std::size_t(kInputs + o)] = source.gains[std::size_t(sourceOutputs + o)];
        settings.delays[std::size_t(kInputs + o)] = source.delays[std::size_t(sourceOutputs + o)];
        for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b)
            settings.OutputPeq(o, b) = source.OutputPeq(o, b);
        settings.outputHighPass[n] = source.outputHighPass[n];
        settings.outputLowPass[n] = source.outputLowPass[n];
        AssignDynamics(settings.limiters[n], source.limiters[n]);
    }
}

bool CR7ADevice::ImportZKM61PresetFile(const std::filesystem::path& path)
{
    // The eight-input family's defaults (of its processor models; the file does not say the model) under what a
    // record of an unknown version would leave.
    preset_files::Entry<CR7BPresetHeader, CR7BSettings> entry;
    r7b::SetDefaultSettings(*entry.settings, entry.header, "Name", false);
    if (!preset_files::ReadPreset(path, entry))
        return false;
    CR7APresetHeader header;
    auto settings = std::make_unique<CR7ASettings>();
    ConvertZKM61(entry.header, *entry.settings, header, *settings);
    ApplyLoadedPreset(header, *settings, false);
    return true;
}

bool CR7ADevice::ImportQ5MLibraryFile(const std::filesystem::path& path)
{
    const auto entriesOf = [](std::int32_t version) { return version == kQ5MLibraryVersion ? kQ5MLibrarySlots : 0; };
    const auto reset = [](CQ5MPresetHeader&, CQ5MSettings& settings) { GiveSourceMaxLevels(settings); };
    // The sibling's locked presets carry their locks over; no firmware test is made for them.
    return preset_files::LoadLibrary<CQ5MPresetHeader, CQ5MSettings>(
        path, entriesOf, reset, true, m_presetStored.size(), m_presetStored,
        [&](std::size_t slot, Q5MEntry& entry) {
            ConvertQ5M(entry.header, *entry.settings, m_presetHeaders[slot], m_presets.Edit(slot));
        },
        [&](int count) { return QueueLoadedLibrary(count); });
}
