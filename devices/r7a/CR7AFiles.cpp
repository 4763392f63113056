#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/archive/CXPArchive.h"
#include "core/types/CUTF8String.h"

#include <memory>
#include <mutex>
#include <vector>

// Preset, locked-preset and library files. Every reader reads the whole file once into temporaries and applies
// them only when the file was read to its last byte, every record is of a known version and valid (and the
// password right): a damaged file must never leave the device half loaded.

namespace {

constexpr std::int32_t kLockedFileVersion = 1;
constexpr std::int32_t kLibraryVersion = 2;
constexpr int kVersion1LibrarySlots = 30;
constexpr int kBlocksPerPreset = 5;

constexpr const char* kSettingsCorrupt = "Load Failed - Settings file corrupt";
constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
constexpr const char* kUnknownVersion = "Load Failed - Unrecognised file version";
constexpr const char* kPasswordIncorrect = "Load Failed - Password incorrect";
constexpr const char* kLockedNotSupported =
    "Cannot load locked settings into this firmware version - update firmware to latest version";

// A header and settings pair read from a file; the settings are large, so they live on the heap.
struct PresetEntry {
    CR7APresetHeader header;
    std::unique_ptr<CR7ASettings> settings = std::make_unique<CR7ASettings>();
};

// The file was read whole: no read fell short and nothing is left over (a record of an unknown version reads
// only its version word, so its body is left over).
bool ReadToTheEnd(const CXPArchive& archive) { return archive.IsGood() && archive.GetRemaining() == 0; }

// A header with its version word: an unknown one would leave the defaults and read on in the wrong place.
bool IsKnownRecordVersion(std::int32_t version, std::int32_t newest) { return version >= 1 && version <= newest; }

void WarnBox(const char* text) { ShowWarning(0, text); }

// The locked-preset content after the archive header: version, password record, header, settings. False with
// the warning shown when the file is not a complete locked preset.
bool ReadLockedContent(const std::filesystem::path& path, const CR7ADevice& device, PresetEntry& entry,
                       CUTF8String& storedPassword)
{
    CXPArchive archive(path, CXPArchive::ModeLoad);
    device.SetDefaultSettings(*entry.settings, entry.header, "Name");
    std::int32_t version = 0;
    archive.ReadInt(&version);
    if (!archive.IsGood()) {
        WarnBox(kSettingsCorrupt);
        return false;
    }
    if (version != kLockedFileVersion) {
        WarnBox(kUnknownVersion);
        return false;
    }
    storedPassword.Serialize(archive);
    entry.header.Serialize(archive);
    entry.settings->Serialize(archive);
    if (!ReadToTheEnd(archive) || !entry.settings->IsValid()) {
        WarnBox(kSettingsCorrupt);
        return false;
    }
    return true;
}

} // namespace

// ---- writing ----

bool CR7ADevice::WritePresetFile(const std::filesystem::path& path)
{
    std::lock_guard lock(GetMutex());
    CXPArchive archive(path, CXPArchive::ModeStore);
    m_header.Serialize(archive);
    m_settings.Serialize(archive);
    return archive.IsGood();
}

bool CR7ADevice::WriteLockedPresetFile(const std::filesystem::path& path, const CR7ASettings& settings,
                                       const CR7APresetHeader& header, const std::string& password)
{
    // The records' Serialize is not const; the caller's copies stay as they are.
    CR7APresetHeader headerCopy = header;
    auto settingsCopy = std::make_unique<CR7ASettings>(settings);
    CUTF8String encoded;
    CUTF8String(password).ToBase64(encoded);
    std::lock_guard lock(GetMutex());
    CXPArchive archive(path, CXPArchive::ModeStore);
    archive.WriteInt(kLockedFileVersion);
    encoded.Serialize(archive);
    headerCopy.Serialize(archive);
    settingsCopy->Serialize(archive);
    return archive.IsGood();
}

bool CR7ADevice::WriteLibraryFile(const std::filesystem::path& path)
{
    CXPArchive archive(path, CXPArchive::ModeStore);
    archive.WriteInt(kLibraryVersion);
    archive.WriteBytes(m_presetStored.data(), m_presetStored.size());
    for (int slot = 0; slot < kPresetSlots; ++slot) {
        m_presetHeaders[std::size_t(slot)].Serialize(archive);
        m_presets[std::size_t(slot)].Serialize(archive);
    }
    return archive.IsGood();
}

// ---- presets ----

bool CR7ADevice::ReadPresetFile(const std::filesystem::path& path)
{
    PresetEntry entry;
    SetDefaultSettings(*entry.settings, entry.header, "Name");
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        entry.header.Serialize(archive);
        entry.settings->Serialize(archive);
        if (!ReadToTheEnd(archive) || !entry.settings->IsValid()) {
            WarnBox(kSettingsCorrupt);
            return false;
        }
    }
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CR7ADevice::ReadLockedPresetFile(const std::filesystem::path& path)
{
    PresetEntry entry;
    CUTF8String storedPassword;
    if (!ReadLockedContent(path, *this, entry, storedPassword))
        return false;
    ApplyLoadedPreset(entry.header, *entry.settings, false);
    return true;
}

bool CR7ADevice::UnlockLockedPresetFile(const std::filesystem::path& path,
                                        const std::function<std::optional<std::string>()>& askPassword)
{
    PresetEntry entry;
    CUTF8String storedPassword;
    if (!ReadLockedContent(path, *this, entry, storedPassword))
        return false;
    const std::optional<std::string> typed = askPassword ? askPassword() : std::nullopt;
    if (!typed)
        return false;
    CUTF8String decoded;
    storedPassword.FromBase64(decoded);
    if (decoded.Bytes() != *typed) {
        WarnBox(kPasswordIncorrect);
        return false;
    }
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
    }
    m_info.currentPreset = 0;
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

// ---- library ----

bool CR7ADevice::ReadLibraryFile(const std::filesystem::path& path)
{
    std::array<std::uint8_t, kPresetSlots> stored{};
    std::vector<PresetEntry> entries;
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood()) {
            WarnBox(kLibraryCorrupt);
            return false;
        }
        if (!IsKnownRecordVersion(version, kLibraryVersion)) {
            WarnBox(kUnknownVersion);
            return false;
        }
        if (archive.ReadBytes(stored.data(), stored.size()) != stored.size()) {
            WarnBox(kLibraryCorrupt);
            return false;
        }
        const int count = version == 1 ? kVersion1LibrarySlots : kPresetSlots;
        entries.resize(std::size_t(count));
        for (PresetEntry& entry : entries) {
            SetDefaultSettings(*entry.settings, entry.header, "Name");
            entry.header.Serialize(archive);
            entry.settings->Serialize(archive);
        }
        if (!ReadToTheEnd(archive)) {
            WarnBox(kLibraryCorrupt);
            return false;
        }
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (stored[k] == 0)
            continue;
        if (!entries[k].settings->IsValid()) {
            WarnBox(kLibraryCorrupt);
            return false;
        }
        if (entries[k].settings->HasOutputLocks() && !IsLockedSettingsSupported()) {
            WarnBox(kLockedNotSupported);
            return false;
        }
    }

    m_presetStored = stored;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        m_presetHeaders[k] = entries[k].header;
        m_presets[k] = *entries[k].settings;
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
    m_progressTotal = kBlocksPerPreset * sent;
    m_progressDone = 0;
    {
        std::lock_guard lock(GetMutex());
        for (int k = 0; k < count; ++k) {
            if (m_presetStored[std::size_t(k)] != 0) {
                QueuePresetSettings(k + 1);
                continue;
            }
            auto erase = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_DELETE_PRESET, k, true);
            erase->SetKeepUnmerged(true);
            erase->SetTimeout(GetUsbHandle() != nullptr ? 250 : 100);
            QueueMessage(std::move(erase));
        }
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    return true;
}
