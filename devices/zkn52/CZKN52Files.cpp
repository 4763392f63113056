// Taking a ZKN52 preset or library file that was read and checked whole (the reading and writing are the shared
// CFamilyPresetFiles), the panel's file commands, and the output-channel file. A damaged file never leaves the
// device half loaded.
#include "devices/zkn52/CZKN52Device.h"

#include "core/IUserInterface.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/archive/CXPArchive.h"
#include "platform/CModalService.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t kOutputFileVersion = 2;
// Version 1 files end before the offset gain.
constexpr std::int32_t kOutputFileVersionWithoutOffset = 1;
constexpr std::int32_t kLibraryDeleteReplyWait = 100;

// The blocks of output `o` in the output-channel file's order; the offset gain only from version 2 on.
void SerializeOutputChannel(CXPArchive& archive, CZKN52Settings& settings, int o, bool withOffset)
{
    const auto at = std::size_t(o);
    settings.outputGains[at].Serialize(archive);
    settings.delays[at].Serialize(archive);
    settings.limiters[at].Serialize(archive);
    for (int band = 0; band < CZKN52Settings::kBands; ++band)
        settings.Band(o, band).Serialize(archive);
    settings.highPass[at].Serialize(archive);
    settings.lowPass[at].Serialize(archive);
    if (withOffset)
        settings.offsetGains[at].Serialize(archive);
}

CFileDialogOptions OutputChannelFileOptions(const char* title)
{
    CFileDialogOptions options;
    options.title = title;
    options.filter = "ZKN52 Output Channel Settings (*.zkn52opc)|*.zkn52opc||";
    options.defaultExtension = "zkn52opc";
    return options;
}

} // namespace

// ---- preset and library files ----

void CZKN52Device::ApplyLoadedPreset(const CZKN52PresetHeader& header, const CZKN52Settings& settings, bool clearLocks)
{
    {
        std::lock_guard guard(GetMutex());
        m_currentHeader = header;
        m_currentSettings = settings;
        if (clearLocks)
            m_currentSettings.ClearParamLocks();
        // Which bands the EQ-bypass toggle had bypassed belongs to the settings just replaced.
        m_eqBypassState.fill(0);
        m_eqBypassedBands.fill(0);
        QueueMessage(BuildBlockMessage(0, kHeaderBlock));
        for (int block = 0; block < kBlocks; ++block)
            QueueMessage(BuildBlockMessage(0, block));
    }
    // The file's settings are no stored preset: none is current.
    m_info.currentPreset = 0;
    InvalidatePanelCurves();
    RefreshPanelWindow();
}

bool CZKN52Device::QueueLoadedLibrary(int count)
{
    // Each slot sent is acknowledged ten times, once per parameter block; those answers move the progress, so it
    // reaches 100 per cent with the last of them.
    const int sent = QueueLibrarySlots(m_presetValid.data(), count, kBlocks, kLibraryDeleteReplyWait, [&](int slot) {
        QueueMessage(BuildBlockMessage(slot + 1, kHeaderBlock));
        for (int block = 0; block < kBlocks; ++block)
            QueueMessage(BuildBlockMessage(slot + 1, block));
        return 0;
    });
    RefreshPanelWindow();
    return sent > 0;
}

void CZKN52Device::SavePresetFileCommand(bool shiftHeld)
{
    if (shiftHeld) {
        // Locking is done in the files the family reads, never written here: with Shift nothing is saved.
        if (m_currentSettings.IsAnyParamLocked())
            preset_files::Warn(preset_files::kCannotRelock);
        return;
    }
    if (const std::optional<std::string> path = preset_files::AskSavePath(kFileNames, "Preset File", "pre"))
        WritePresetFile(*path);
}

void CZKN52Device::OpenLibraryFileCommand()
{
    // A library replaces the slots, so no preset stays current, even when the dialog is cancelled.
    m_info.currentPreset = 0;
    CFileDialogOptions options;
    options.title = "Open ZKN52 Library File";
    options.filter = "ZKN52 Library Files (*.zkn52lib)|*.zkn52lib||";
    options.defaultExtension = "zkn52lib";
    const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
    if (!path || preset_files::ExtensionOf(*path) != "zkn52lib" || !ReadLibraryFile(*path) || !IsOnline())
        return;
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(*this, "Load Library File");
}

// ---- output channel ----

bool CZKN52Device::WriteOutputChannelFile(int output, const std::filesystem::path& path)
{
    if (output < 0 || output >= kOutputs)
        return false;
    CXPArchive archive;
    archive.WriteInt(kOutputFileVersion);
    SerializeOutputChannel(archive, m_currentSettings, output, true);
    return preset_files::Save(archive, path);
}

bool CZKN52Device::LoadOutputChannelFile(int output, const std::filesystem::path& path)
{
    if (output < 0 || output >= kOutputs)
        return false;
    // Read into a copy, so that a refused file leaves the device as it was.
    auto loaded = std::make_unique<CZKN52Settings>(m_currentSettings);
    std::int32_t version = 0;
    if (!preset_files::ReadVersioned(
            path, [](std::int32_t v) { return v == kOutputFileVersion || v == kOutputFileVersionWithoutOffset; },
            [&](CXPArchive& archive, std::int32_t v) {
                version = v;
                SerializeOutputChannel(archive, *loaded, output, version == kOutputFileVersion);
            },
            [&] { return loaded->IsOutputValid(output); }))
        return false;
    const auto from = std::size_t(output);
    // The output itself always takes the file, also when its link mask lacks its own bit.
    const auto mask = std::uint32_t(m_currentHeader.linkMasks[from]) | (1u << output);
    CZKN52Settings& s = m_currentSettings;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    for (int j = 0; j < kOutputs; ++j) {
        if ((mask >> j & 1u) == 0)
            continue;
        const auto to = std::size_t(j);
        s.outputGains[to] = loaded->outputGains[from];
        s.delays[to] = loaded->delays[from];
        s.limiters[to] = loaded->limiters[from];
        for (int band = 0; band < CZKN52Settings::kBands; ++band)
            s.Band(j, band) = loaded->Band(output, band);
        s.highPass[to] = loaded->highPass[from];
        s.lowPass[to] = loaded->lowPass[from];
        if (version == kOutputFileVersion)
            s.offsetGains[to] = loaded->offsetGains[from];
    }
    sent.QueueChanged(*this);
    InvalidatePanelCurves();
    RefreshPanelWindow();
    return true;
}

void CZKN52Device::LoadOutputChannelCommand(int output)
{
    const std::optional<std::string> path =
        CModalService::Get().GetOpenFileName(OutputChannelFileOptions("Load ZKN52 Output Channel Settings"));
    if (path && preset_files::ExtensionOf(*path) == "zkn52opc")
        LoadOutputChannelFile(output, *path);
}

void CZKN52Device::SaveOutputChannelCommand(int output)
{
    if (const std::optional<std::string> path =
            CModalService::Get().GetSaveFileName(OutputChannelFileOptions("Save ZKN52 Output Channel Settings")))
        WriteOutputChannelFile(output, *path);
}
