#pragma once
// The preset, locked-preset and library files of a four-input DSP family, written once over the family's device,
// header and settings types. A family's device derives from CFamilyPresetFiles<Device, Header, Settings>, which
// gives it the seven file operations and the two save commands, and in return hands out (the template is its
// friend):
//   - `static constexpr preset_files::LibraryForm kLibraryForm`: what its library files hold;
//   - `static constexpr preset_files::FileNames kFileNames`: the family's name in dialog texts and its extensions;
//   - `kLockImageSize` and `static void ExchangeLockImage(Settings&, std::vector<std::uint8_t>& image, bool
//     toImage)`: where "Create Locked Settings" keeps each lock byte in its image of the settings, copied into the
//     image or back out of it; `TakeLockedHeaderImage(Header&, image)`: what the family takes back from the
//     dialog's header image;
//   - `preset_files::FamilyRecords<Header, Settings[, Slots]> PresetFileRecords()`: where its records live;
//   - `SetDefaultSettings(Settings&, Header&, name)`, `IsLockedSettingsSupported()`, `GetMutex()`;
//   - `ApplyLoadedPreset(header, settings, clearLocks)`: takes a preset file that was read and checked whole, queues
//     it and refreshes the views;
//   - `QueueLoadedLibrary(count)`: sends the first `count` slots a library file filled; true when the caller
//     should show the transfer progress.
// File forms, checks and warnings are those of PresetFiles.h. UI thread only (the warnings).

#include "core/IUserInterface.h"
#include "devices/shared/PresetFiles.h"
#include "devices/shared/PresetSlots.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace preset_files {

// Where a family keeps what its files hold, handed to the template for the span of one file operation.
template <class Header, class Settings, class Slots = CPresetSlots<Settings>&>
struct FamilyRecords {
    Header& header;                 // of the current settings
    Settings& settings;             // what the device runs now
    std::span<std::uint8_t> stored; // the slots' stored flags, at least LibraryForm::flags of them
    Header* slotHeaders;            // the slots' headers and settings, at least LibraryForm::slots of each
    Slots slotSettings;             // a CPresetSlots, or a family's plain array
};

// A slot's settings for writing, whichever way the family keeps its slots.
template <class Settings>
Settings& EditSlot(CPresetSlots<Settings>& slots, std::size_t slot)
{
    return slots.Edit(slot);
}
template <class Settings>
Settings& EditSlot(Settings* slots, std::size_t slot)
{
    return slots[slot];
}

// What a family's library file holds.
struct LibraryForm {
    std::int32_t version = 0; // written, and read with `slots` entries
    int slots = 0;
    std::int32_t olderVersion = 0; // an older version still read (0: none), with `olderSlots` entries
    int olderSlots = 0;
    int takenFlags = kLibrarySlots; // how many of the file's stored flags a load takes, from slot 0
    int flags = kLibrarySlots;      // how many stored flags the file holds

    constexpr int EntriesOf(std::int32_t fileVersion) const
    {
        if (fileVersion == version)
            return slots;
        return olderVersion != 0 && fileVersion == olderVersion ? olderSlots : 0;
    }
};

template <class Device, class Header, class Settings>
class CFamilyPresetFiles {
public:
    using Entry = preset_files::Entry<Header, Settings>;

    // The current header and settings, under the device mutex.
    bool WritePresetFile(const std::filesystem::path& path)
    {
        Device& device = Self();
        std::lock_guard lock(device.GetMutex());
        const auto records = device.PresetFileRecords();
        return WritePreset(path, records.header, records.settings);
    }

    // The given copies (in which the locked-settings dialog set lock and hide bits) under `password`, which is kept
    // only in the file, as Base64, and never logged. Under the device mutex; the copies stay as they are.
    bool WriteLockedPresetFile(const std::filesystem::path& path, const Settings& settings, const Header& header,
                               const std::string& password)
    {
        Header headerCopy = header;
        auto settingsCopy = std::make_unique<Settings>(settings);
        std::lock_guard lock(Self().GetMutex());
        return WriteLocked(path, headerCopy, *settingsCopy, password);
    }

    // Every slot of the library form, without the device mutex.
    bool WriteLibraryFile(const std::filesystem::path& path)
    {
        const auto records = Self().PresetFileRecords();
        return WriteLibrary(path, Device::kLibraryForm.version,
                            records.stored.first(std::size_t(Device::kLibraryForm.flags)), records.slotHeaders,
                            records.slotSettings, Device::kLibraryForm.slots);
    }

    // True when the file was loaded into the current settings.
    bool ReadPresetFile(const std::filesystem::path& path)
    {
        Entry entry = DefaultEntry();
        if (!ReadPreset(path, entry))
            return false;
        Self().ApplyLoadedPreset(entry.header, *entry.settings, false);
        return true;
    }

    // Loads the file with the locks it holds.
    bool ReadLockedPresetFile(const std::filesystem::path& path)
    {
        Entry entry = DefaultEntry();
        CUTF8String storedPassword;
        if (!ReadLocked(path, entry, storedPassword))
            return false;
        Self().ApplyLoadedPreset(entry.header, *entry.settings, false);
        return true;
    }

    // Loads the file without its locks once `askPassword` gave the password it was written with (the same bytes);
    // `askPassword` gives nothing when the user cancelled, which ends the load silently.
    bool UnlockLockedPresetFile(const std::filesystem::path& path,
                                const std::function<std::optional<std::string>()>& askPassword)
    {
        Entry entry = DefaultEntry();
        if (!ReadLockedWithPassword(path, entry, askPassword))
            return false;
        Self().ApplyLoadedPreset(entry.header, *entry.settings, true);
        return true;
    }

    // Fills the slots the file holds and sends them, deleting on the device the slots it marks empty; true when
    // something was queued and the caller should show the transfer progress. A file storing no slot empties them
    // in the program only (see LoadLibrary). Without the device mutex.
    bool ReadLibraryFile(const std::filesystem::path& path)
    {
        Device& device = Self();
        const auto entriesOf = [](std::int32_t version) { return Device::kLibraryForm.EntriesOf(version); };
        const auto reset = [&device](Header& header, Settings& settings) {
            device.SetDefaultSettings(settings, header, "Name");
        };
        auto records = device.PresetFileRecords();
        return LoadLibrary<Header, Settings>(
            path, entriesOf, reset, device.IsLockedSettingsSupported(), std::size_t(Device::kLibraryForm.flags),
            records.stored.first(std::size_t(Device::kLibraryForm.takenFlags)),
            [&](std::size_t slot, Entry& entry) {
                records.slotHeaders[slot] = entry.header;
                EditSlot(records.slotSettings, slot) = *entry.settings;
            },
            [&](int count) { return device.QueueLoadedLibrary(count); });
    }

    // ---- the panel's open and save commands (UI thread); `shiftHeld`: Shift was down at the click ----
    // Opens a preset file by its extension, compared exactly (case included): "<stem>pre" as it is, "<stem>lpre"
    // with its locks or, with Shift held, without them once the password is given. Any other extension loads
    // nothing and says nothing; false then, and for a refused file (which says why).
    bool OpenPresetFileByExtension(const std::string& path, bool shiftHeld)
    {
        const std::string extension = ExtensionOf(path);
        const std::string stem = Device::kFileNames.stem;
        if (extension == stem + "pre")
            return ReadPresetFile(path);
        if (extension != stem + "lpre")
            return false;
        if (!shiftHeld)
            return ReadLockedPresetFile(path);
        return UnlockLockedPresetFile(path, [] {
            IUserInterface* ui = IUserInterface::Get();
            return ui ? ui->AskPassword("Enter Password") : std::nullopt;
        });
    }

    // The open dialog of the family's preset files (its locked ones too where the family reads them), then the
    // file by its extension.
    void OpenPresetFileCommand(bool shiftHeld)
    {
        if (const std::optional<std::string> path =
                AskOpenPresetPath(Device::kFileNames, Self().IsLockedSettingsSupported()))
            OpenPresetFileByExtension(*path, shiftHeld);
    }

    // The preset file; with Shift, a locked preset made in "Create Locked Settings" from copies of the current
    // settings (refused while they carry output locks): the device's own settings keep no locks from it.
    void SavePresetFileCommand(bool shiftHeld)
    {
        Device& device = Self();
        if (!shiftHeld) {
            if (const std::optional<std::string> path = AskSavePath(Device::kFileNames, "Preset File", "pre"))
                WritePresetFile(*path);
            return;
        }
        const auto records = device.PresetFileRecords();
        if (records.settings.HasOutputLocks()) {
            ShowWarning(0, kCannotRelock);
            return;
        }
        IUserInterface* ui = IUserInterface::Get();
        if (!ui)
            return;
        auto settings = std::make_unique<Settings>(records.settings);
        Header header = records.header;
        std::vector<std::uint8_t> settingsImage(Device::kLockImageSize, 0);
        Device::ExchangeLockImage(*settings, settingsImage, true);
        std::vector<std::uint8_t> headerImage(Header::kSize, 0);
        header.WriteTo(headerImage.data());
        const std::optional<std::string> password = ui->EditLockedSettings(device, settingsImage, headerImage);
        if (!password)
            return;
        Device::ExchangeLockImage(*settings, settingsImage, false);
        device.TakeLockedHeaderImage(header, headerImage);
        if (const std::optional<std::string> path = AskSavePath(Device::kFileNames, "Locked Preset File", "lpre"))
            WriteLockedPresetFile(*path, *settings, header, *password);
    }

    void SaveLibraryFileCommand()
    {
        if (const std::optional<std::string> path = AskLibrarySavePath(Device::kFileNames))
            WriteLibraryFile(*path);
    }

protected:
    CFamilyPresetFiles() = default;
    ~CFamilyPresetFiles() = default;

private:
    Device& Self() { return static_cast<Device&>(*this); }

    // A record of a version its reader does not know leaves these in place.
    Entry DefaultEntry()
    {
        Entry entry;
        Self().SetDefaultSettings(*entry.settings, entry.header, "Name");
        return entry;
    }
};

} // namespace preset_files
