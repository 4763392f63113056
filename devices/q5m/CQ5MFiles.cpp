// Preset, locked-preset and library files of the Q5M device, in the form the four-input families share
// (core/PresetFiles.h), and its output-channel file. A damaged file never leaves the device half loaded.

#include "devices/q5m/CQ5MDevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "devices/shared/PresetFiles.h"
#include "foundation/Messages.h"
#include "core/IDevicePanel.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::int32_t kLibraryVersion = 1;
constexpr std::int32_t kOutputFileVersion = 1;
constexpr int kBlocksPerPreset = 4;

using Entry = preset_files::Entry<CQ5MPresetHeader, CQ5MSettings>;

bool IsOutputChannel(int channel)
{
    return channel >= CQ5MSettings::kInputs && channel < CQ5MSettings::kChannels;
}

// The output blocks of output `o` in the file's order, read or written.
void SerializeOutput(CXPArchive& archive, CQ5MSettings& settings, int o)
{
    settings.gains[std::size_t(CQ5MSettings::kInputs + o)].Serialize(archive);
    settings.delays[std::size_t(CQ5MSettings::kInputs + o)].Serialize(archive);
    settings.limiters[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CQ5MSettings::kOutputBands; ++band)
        settings.OutputBand(o, band).Serialize(archive);
    settings.outputHighPass[std::size_t(o)].Serialize(archive);
    settings.outputLowPass[std::size_t(o)].Serialize(archive);
    for (int band = 0; band < CQ5MSettings::kDynamicBands; ++band)
        settings.OutputDynamicBand(o, band).Serialize(archive);
}

// Output `to` takes output `from`'s blocks (the blocks' own assignment: no external lock record).
void CopyOutput(CQ5MSettings& target, CQ5MSettings& source, int from, int to)
{
    target.gains[std::size_t(CQ5MSettings::kInputs + to)] = source.gains[std::size_t(CQ5MSettings::kInputs + from)];
    target.delays[std::size_t(CQ5MSettings::kInputs + to)] = source.delays[std::size_t(CQ5MSettings::kInputs + from)];
    target.limiters[std::size_t(to)] = source.limiters[std::size_t(from)];
    for (int band = 0; band < CQ5MSettings::kOutputBands; ++band)
        target.OutputBand(to, band) = source.OutputBand(from, band);
    target.outputHighPass[std::size_t(to)] = source.outputHighPass[std::size_t(from)];
    target.outputLowPass[std::size_t(to)] = source.outputLowPass[std::size_t(from)];
    for (int band = 0; band < CQ5MSettings::kDynamicBands; ++band)
        target.OutputDynamicBand(to, band) = source.OutputDynamicBand(from, band);
}

} // namespace

// ---- writing ----

bool CQ5MDevice::WritePresetFile(const std::filesystem::path& path)
{
    std::lock_guard guard(GetMutex());
    return preset_files::WritePreset(path, m_currentHeader, m_currentSettings);
}

bool CQ5MDevice::WriteLockedPresetFile(const std::filesystem::path& path, const CQ5MSettings& settings,
                                       const CQ5MPresetHeader& header, const std::string& password)
{
    // The records' Serialize is not const; the caller's copies stay as they are.
    CQ5MPresetHeader headerCopy = header;
    auto settingsCopy = std::make_unique<CQ5MSettings>(settings);
    std::lock_guard guard(GetMutex());
    return preset_files::WriteLocked(path, headerCopy, *settingsCopy, password);
}

bool CQ5MDevice::WriteLibraryFile(const std::filesystem::path& path)
{
    return preset_files::WriteLibrary(path, kLibraryVersion, m_presetValid, m_presetHeaders, m_presetSettings,
                                      kUsedSlots);
}

// ---- presets ----

bool CQ5MDevice::ReadPresetFile(const std::filesystem::path& path)
{
    Entry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    if (!preset_files::ReadPreset(path, entry))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CQ5MDevice::ReadLockedPresetFile(const std::filesystem::path& path)
{
    Entry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    CUTF8String storedPassword;
    if (!preset_files::ReadLocked(path, entry, storedPassword))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CQ5MDevice::UnlockLockedPresetFile(const std::filesystem::path& path,
                                        const std::function<std::optional<std::string>()>& askPassword)
{
    Entry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    if (!preset_files::ReadLockedWithPassword(path, entry, askPassword))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, true);
    return true;
}

void CQ5MDevice::ApplyLoadedPreset(const CQ5MPresetHeader& header, const CQ5MSettings& settings, bool clearLocks)
{
    {
        std::lock_guard guard(GetMutex());
        m_currentHeader = header;
        m_currentSettings = settings;
        if (clearLocks)
            m_currentSettings.ClearLocks();
        m_bypassAll.fill(0);
        m_bypassRestore.fill(0);
        for (int block : {int(kHeaderBlock), 0, 1, 2, 3})
            QueueMessage(NewPresetMessage(0, block));
    }
    m_info.currentPreset = 0;
    RefreshPanelAfterLoad();
}

void CQ5MDevice::RefreshPanelAfterLoad()
{
    if (!m_panel)
        return;
    m_panel->InvalidateAllCurves();
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

// ---- library ----

bool CQ5MDevice::ReadLibraryFile(const std::filesystem::path& path)
{
    preset_files::StoredFlags stored{};
    std::vector<Entry> entries;
    const auto entriesOf = [](std::int32_t version) { return version == kLibraryVersion ? kUsedSlots : 0; };
    const auto reset = [this](CQ5MPresetHeader& header, CQ5MSettings& settings) {
        SetDefaultSettings(settings, header, "Name");
    };
    if (!preset_files::ReadLibrary<CQ5MPresetHeader, CQ5MSettings>(path, entriesOf, reset, IsLockedSettingsSupported(),
                                                                   stored, entries))
        return false;

    // The family uses slots 0-29 only: the flags the file carries for the others are not taken.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        m_presetValid[k] = stored[k];
        m_presetHeaders[k] = entries[k].header;
        m_presetSettings.Edit(k) = *entries[k].settings;
    }
    return QueueLoadedLibrary();
}

bool CQ5MDevice::QueueLoadedLibrary()
{
    // Only the slots the file holds are sent, so the expected count is theirs: the progress then reaches 100 %.
    int sent = 0;
    for (int k = 0; k < kUsedSlots; ++k)
        sent += m_presetValid[std::size_t(k)] != 0 ? 1 : 0;
    if (sent == 0)
        return false;
    {
        std::lock_guard guard(GetMutex());
        m_progressTotal = kBlocksPerPreset * sent;
        m_progressDone = 0;
        for (int k = 0; k < kUsedSlots; ++k) {
            if (m_presetValid[std::size_t(k)] != 0) {
                QueueMessage(NewPresetMessage(k + 1, kHeaderBlock));
                for (int block = 0; block < kBlocksPerPreset; ++block)
                    QueueMessage(NewPresetMessage(k + 1, block));
                continue;
            }
            auto erase = Request(-1, DEVCMD_DELETE_PRESET, k);
            erase->SetKeepUnmerged(true);
            erase->SetTimeout(BridgeTimeout(2000, 100));
            QueueMessage(std::move(erase));
        }
    }
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    return true;
}

// ---- output channel ----

bool CQ5MDevice::WriteOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    CXPArchive archive(path, CXPArchive::ModeStore);
    archive.WriteInt(kOutputFileVersion);
    SerializeOutput(archive, m_currentSettings, channel - kMaxInputs);
    return archive.IsGood();
}

bool CQ5MDevice::ReadOutputChannelFile(int channel, const std::filesystem::path& path)
{
    if (!IsOutputChannel(channel))
        return false;
    const int o = channel - kMaxInputs;
    // Read into a copy of the current settings, so that the validity test sees the file's blocks in place and a
    // refused file leaves the device as it was.
    auto loaded = std::make_unique<CQ5MSettings>(m_currentSettings);
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood()) {
            preset_files::Warn(preset_files::kSettingsCorrupt);
            return false;
        }
        if (version != kOutputFileVersion) {
            preset_files::Warn(preset_files::kUnknownVersion);
            return false;
        }
        SerializeOutput(archive, *loaded, o);
        if (!preset_files::IsReadWhole(archive) || !loaded->IsValid()) {
            preset_files::Warn(preset_files::kSettingsCorrupt);
            return false;
        }
    }

    // The channel itself always takes the file, also when its link mask lacks its own bit.
    const unsigned mask = unsigned(m_currentHeader.linkMasks[std::size_t(channel)]) | (1u << o);
    std::vector<int> loadedOutputs;
    for (int target = 0; target < kMaxOutputs; ++target) {
        if (((mask >> target) & 1u) == 0)
            continue;
        CopyOutput(m_currentSettings, *loaded, o, target);
        loadedOutputs.push_back(target);
    }
    // At 96 kHz the device offers fewer crossover types; the views hear of each change.
    for (int target : loadedOutputs)
        LimitFilterTypes(kMaxInputs + target);
    {
        std::lock_guard guard(GetMutex());
        for (int block : {1, 2, 3})
            QueueMessage(NewPresetMessage(0, block));
    }
    RefreshPanelAfterLoad();
    return true;
}
