#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "devices/shared/PresetFiles.h"

#include <memory>
#include <mutex>
#include <vector>

// Preset, locked-preset and library files, in the form the four-input families share (core/PresetFiles.h): a
// damaged file must never leave the device half loaded.

namespace {

constexpr std::int32_t kLibraryVersion = 2;
constexpr int kVersion1LibrarySlots = 30;
constexpr int kBlocksPerPreset = 5;

using Entry = preset_files::Entry<CR7APresetHeader, CR7ASettings>;

} // namespace

// ---- writing ----

bool CR7ADevice::WritePresetFile(const std::filesystem::path& path)
{
    std::lock_guard lock(GetMutex());
    return preset_files::WritePreset(path, m_header, m_settings);
}

bool CR7ADevice::WriteLockedPresetFile(const std::filesystem::path& path, const CR7ASettings& settings,
                                       const CR7APresetHeader& header, const std::string& password)
{
    // The records' Serialize is not const; the caller's copies stay as they are.
    CR7APresetHeader headerCopy = header;
    auto settingsCopy = std::make_unique<CR7ASettings>(settings);
    std::lock_guard lock(GetMutex());
    return preset_files::WriteLocked(path, headerCopy, *settingsCopy, password);
}

bool CR7ADevice::WriteLibraryFile(const std::filesystem::path& path)
{
    return preset_files::WriteLibrary(path, kLibraryVersion, m_presetStored, m_presetHeaders, m_presets, kPresetSlots);
}

// ---- presets ----

bool CR7ADevice::ReadPresetFile(const std::filesystem::path& path)
{
    Entry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    if (!preset_files::ReadPreset(path, entry))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CR7ADevice::ReadLockedPresetFile(const std::filesystem::path& path)
{
    Entry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    CUTF8String storedPassword;
    if (!preset_files::ReadLocked(path, entry, storedPassword))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CR7ADevice::UnlockLockedPresetFile(const std::filesystem::path& path,
                                        const std::function<std::optional<std::string>()>& askPassword)
{
    Entry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    if (!preset_files::ReadLockedWithPassword(path, entry, askPassword))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, true);
    return true;
}

void CR7ADevice::ApplyLoadedPreset(const CR7APresetHeader& header, const CR7ASettings& settings, bool clearLocks)
{
    {
        std::lock_guard lock(GetMutex());
        m_header = header;
        m_settings = settings;
        if (clearLocks)
            m_settings.ClearLocks();
        m_eqBypassAll.fill(0);
        m_eqBypassRestore.fill(0);
        QueuePresetSettings(0);
        QueueFirConfigOf(0);
    }
    m_info.currentPreset = 0;
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        m_panel->InvalidateDEQCurves();
        m_panel->RefreshCompressorGraphs();
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

// ---- library ----

bool CR7ADevice::ReadLibraryFile(const std::filesystem::path& path)
{
    preset_files::StoredFlags stored{};
    std::vector<Entry> entries;
    const auto entriesOf = [](std::int32_t version) {
        return version == 1 ? kVersion1LibrarySlots : version == kLibraryVersion ? kPresetSlots : 0;
    };
    const auto reset = [this](CR7APresetHeader& header, CR7ASettings& settings) {
        SetDefaultSettings(settings, header, "Name");
    };
    if (!preset_files::ReadLibrary<CR7APresetHeader, CR7ASettings>(path, entriesOf, reset, IsLockedSettingsSupported(),
                                                                   stored, entries))
        return false;

    m_presetStored = stored;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        m_presetHeaders[k] = entries[k].header;
        m_presets.Edit(k) = *entries[k].settings;
    }
    return QueueLoadedLibrary(int(entries.size()));
}

bool CR7ADevice::QueueLoadedLibrary(int count)
{
    // Only the slots the file holds are sent, so the expected count is theirs: the progress then reaches 100 %.
    int sent = 0;
    for (int k = 0; k < count; ++k)
        sent += m_presetStored[std::size_t(k)] != 0 ? 1 : 0;
    if (sent == 0)
        return false;
    // The replies that advance the progress: the five blocks of each stored preset, and the coefficient chunks
    // and names of its FIR configuration, counted as they are queued.
    int expected = kBlocksPerPreset * sent;
    m_progressDone = 0;
    {
        std::lock_guard lock(GetMutex());
        for (int k = 0; k < count; ++k) {
            if (m_presetStored[std::size_t(k)] != 0) {
                QueuePresetSettings(k + 1);
                expected += QueueFirConfigOf(k + 1);
                continue;
            }
            auto erase = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_DELETE_PRESET, k, true);
            erase->SetKeepUnmerged(true);
            erase->SetTimeout(GetUsbHandle() != nullptr ? 250 : 100);
            QueueMessage(std::move(erase));
        }
        // Set under the lock the queue is sent under: no reply can be counted against a total it is not part of.
        m_progressTotal = expected;
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    return true;
}
