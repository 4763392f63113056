// Imports of the four-input R7A family's preset and library files. The source records are read whole and checked
// with their own family's validity test before anything is converted into the device; a refused file changes
// nothing. UI thread only.

#include "devices/r7b/CR7BDevice.h"

#include "comm/dsp/DynamicsLimits.h"
#include "devices/r7b/R7BBlockCopy.h"
#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"
#include "devices/shared/PresetFiles.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using R7AEntry = preset_files::Entry<CR7APresetHeader, CR7ASettings>;

constexpr std::int32_t kR7ALibraryVersion = 2;
constexpr int kR7ALibrarySlots = 100;
constexpr std::int32_t kR7AOlderLibraryVersion = 1;
constexpr int kR7AOlderLibrarySlots = 30;
constexpr std::uint8_t kImportMuteFlag = 0x1; // of a gain block's flag byte

// The source's dynamics blocks count their thresholds from the common models' maximum level, which their file
// reading limits them to.
void GiveSourceMaxLevels(CR7ASettings& source)
{
    dynamics::SetMaxLevels(dynamics::kMaxLevel, source.inputDeq, source.compressors, source.limiters);
}

// The DSP blocks an R7A preset gives: its four inputs become inputs 1-4, its eight outputs the outputs, its
// 4 x 8 matrix the first four inputs' crosspoints (same index rule). The third dynamic-EQ band, the graphic EQs
// and the FIR data have no place here.
void ConvertBlocks(const CR7ASettings& source, CR7BSettings& settings)
{
    constexpr int inputs = CR7ASettings::kInputs;
    for (int i = 0; i < inputs; ++i) {
        const auto n = std::size_t(i);
        settings.gains[n] = source.gains[n];
        settings.delays[n] = source.delays[n];
        for (int b = 0; b < CR7BSettings::kInputPeqBands; ++b)
            settings.InputPeq(i, b) = source.inputPeq[std::size_t(i * CR7ASettings::kInputPeqBands + b)];
        settings.inputHighPass[n] = source.inputHighPass[n];
        for (int b = 0; b < CR7BSettings::kDeqBands; ++b)
            r7b::AssignDynamics(settings.inputDeq[std::size_t(i * CR7BSettings::kDeqBands + b)],
                                source.inputDeq[std::size_t(i * CR7ASettings::kDeqBands + b)]);
        r7b::AssignDynamics(settings.compressors[n], source.compressors[n]);
    }
    for (int o = 0; o < CR7BSettings::kOutputs; ++o) {
        const auto n = std::size_t(o);
        settings.gains[std::size_t(CR7BSettings::kInputs + o)] = source.gains[std::size_t(inputs + o)];
        settings.delays[std::size_t(CR7BSettings::kInputs + o)] = source.delays[std::size_t(inputs + o)];
        for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b)
            settings.OutputPeq(o, b) = source.outputPeq[std::size_t(o * CR7ASettings::kOutputPeqBands + b)];
        settings.outputHighPass[n] = source.outputHighPass[n];
        settings.outputLowPass[n] = source.outputLowPass[n];
        r7b::AssignDynamics(settings.limiters[n], source.limiters[n]);
    }
    for (std::size_t k = 0; k < source.matrix.size(); ++k)
        settings.matrix[k] = source.matrix[k];
}

// Names and first link masks: R7A inputs 1-4 to inputs 1-4, R7A outputs (channels 5-12) to outputs 1-8.
void ConvertChannels(const CR7APresetHeader& source, CR7BPresetHeader& header)
{
    header.name = source.name;
    for (int c = 0; c < CR7ASettings::kChannels; ++c) {
        const int target = c < CR7ASettings::kInputs ? c : CR7BSettings::kInputs + (c - CR7ASettings::kInputs);
        header.channelNames[std::size_t(target)] = source.channelNames[std::size_t(c)];
        header.arrays[0][std::size_t(target)] = source.linkMasks[std::size_t(c)];
    }
}

} // namespace

bool CR7BDevice::ImportR7APresetFile(const std::filesystem::path& path)
{
    R7AEntry entry;
    GiveSourceMaxLevels(*entry.settings);
    if (!preset_files::ReadPreset(path, entry))
        return false;
    {
        std::lock_guard lock(GetMutex());
        SetDefaultSettings(m_settings, m_header, "Name");
        ConvertBlocks(*entry.settings, m_settings);
        ConvertChannels(entry.header, m_header);
        // The inputs the source did not have reach no output.
        for (int i = CR7ASettings::kInputs; i < kInputs; ++i)
            for (int o = 0; o < kOutputs; ++o)
                m_settings.Matrix(i, o).flags |= kImportMuteFlag;
        m_eqBypassAll.fill(0);
        m_eqBypassMask.fill(0);
        QueuePresetSettings(0);
    }
    // The file's settings are no stored preset: none is current.
    m_info.currentPreset = 0;
    RefreshPanelAfterSettings();
    return true;
}

bool CR7BDevice::ImportR7ALibraryFile(const std::filesystem::path& path)
{
    const auto entriesOf = [](std::int32_t version) {
        if (version == kR7ALibraryVersion)
            return kR7ALibrarySlots;
        return version == kR7AOlderLibraryVersion ? kR7AOlderLibrarySlots : 0;
    };
    const auto reset = [](CR7APresetHeader&, CR7ASettings& settings) { GiveSourceMaxLevels(settings); };
    const auto takeEntry = [&](std::size_t slot, R7AEntry& entry) {
        CR7BPresetHeader& header = m_presetHeaders[slot];
        SetDefaultSettings(m_presets.Edit(slot), header, "Name");
        const CR7APresetHeader& source = entry.header;
        ConvertBlocks(*entry.settings, m_presets.Edit(slot));
        ConvertChannels(source, header);
        header.words = {source.sampleRate, source.reserved212, source.recallFlags, 0};
        header.bytes = {source.reserved224, source.routingMode, 0, 0};
        std::fill(header.rest.begin(), header.rest.begin() + 16, std::uint8_t(0));
    };
    const auto queue = [&](int count) {
        // The slots past the file's entries take the defaults; one that keeps no record already reads as them, so
        // only its header is reset.
        const auto untouched = std::make_unique<CR7BSettings>();
        for (int slot = count; slot < kPresetSlots; ++slot) {
            const auto k = std::size_t(slot);
            SetDefaultSettings(m_presets.IsHeld(k) ? m_presets.Edit(k) : *untouched, m_presetHeaders[k], "Name");
        }
        return QueueLoadedLibrary(kPresetSlots);
    };
    return preset_files::LoadLibrary<CR7APresetHeader, CR7ASettings>(
        path, entriesOf, reset, true, m_presetStored.size(), m_presetStored, takeEntry, queue);
}
