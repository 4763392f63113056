#pragma once
// The preset, locked-preset and library files that the four-input DSP families share in form: a family gives its
// header and settings records (each with Serialize, the settings also with IsValid and HasOutputLocks), its
// versions and its defaults. Every reader reads the whole file into temporaries and accepts it only when it was
// read to its last byte, every record is of a known version and every record that counts is valid; a refused file
// changes nothing and says why in a warning box with the texts below. Applying an accepted file is the family's.
// UI thread only (the warnings).

#include "core/IFamilyHost.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace preset_files {

inline constexpr const char* kSettingsCorrupt = "Load Failed - Settings file corrupt";
inline constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
inline constexpr const char* kUnknownVersion = "Load Failed - Unrecognised file version";
inline constexpr const char* kPasswordIncorrect = "Load Failed - Password incorrect";
inline constexpr const char* kSaveFailed = "Save Failed - Cannot write file ";
inline constexpr const char* kLockedNotSupported =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
// The version word of a locked-preset file, the only one written and read.
inline constexpr std::int32_t kLockedFileVersion = 1;
inline constexpr int kLibrarySlots = 100;

using StoredFlags = std::array<std::uint8_t, kLibrarySlots>;

// A header and settings pair read from a file; settings records are large, so they live on the heap.
template <class Header, class Settings>
struct Entry {
    Header header;
    std::unique_ptr<Settings> settings = std::make_unique<Settings>();
};

// The file was read whole: no read fell short and nothing is left over (a record of an unknown version reads
// only its version word, so its body is left over).
bool IsReadWhole(const CXPArchive& archive);
// Whether the reader takes what `archive` read (`accepted`): the blocks its records mended are then logged in one
// line naming `subject`; a refused read forgets them, as nothing of it is kept, and a refused file (an archive
// with a source name) logs only its refusal. Answers `accepted`.
bool Accepted(CXPArchive& archive, bool accepted, const char* subject);
// The typed password is the one stored (Base64 in the file): the same bytes, case and spaces included.
bool PasswordMatches(const CUTF8String& stored, const std::string& typed);
// The text after the last "." of a chosen path, compared as it is (case matters); empty without one.
std::string ExtensionOf(const std::string& path);
// Shows the warning box (OK only) with one of the texts above.
void Warn(const char* text);

// A family's name in its file dialogs ("R7A": "Save R7A Preset File", "R7A Preset Files") and the stem of its
// extensions ("r7a": "r7apre", "r7alpre", "r7alib").
struct FileNames {
    const char* family;
    const char* stem;
    // A family whose library files carry another name: the name in the library dialogs ("X9"), the pattern they
    // list and the extension a typed name gets; null: `family`, "<stem>lib" and "<stem>lib".
    const char* libraryFamily = nullptr;
    const char* libraryPattern = nullptr;
    const char* libraryExtension = nullptr;
};

// The save dialog of a file kind ("Preset File", extension suffix "pre"): the chosen path, none when cancelled.
std::optional<std::string> AskSavePath(const FileNames& names, std::string_view kind, std::string_view suffix);
// The open dialog of the family's preset files ("Open R7A Preset File"), listing the locked ones as well when
// `withLocked`: the chosen path, none when cancelled.
std::optional<std::string> AskOpenPresetPath(const FileNames& names, bool withLocked);
// The save dialog of the family's library file.
std::optional<std::string> AskLibrarySavePath(const FileNames& names);

inline constexpr const char* kCannotRelock = "Cannot re-lock a preset with locked parameters";

// ---- reading ----

// A file that opens with its version word (a locked preset, an output channel): `read` reads the rest of a version
// the family reads (`known`). Accepted when the file was read whole and `valid` then answers true; otherwise the
// warning says why ("Unrecognised file version" or "Settings file corrupt") and false is answered. What `read`
// filled is the caller's to drop then.
bool ReadVersioned(const std::filesystem::path& path, const std::function<bool(std::int32_t version)>& known,
                   const std::function<void(CXPArchive& archive, std::int32_t version)>& read,
                   const std::function<bool()>& valid);

// Calls take(target) for each output (0 .. outputs-1) that a file loaded into output `output` reaches: the outputs
// of its link mask and always the output itself, also when the mask lacks its own bit.
void ForEachOutputTakingFile(std::uint32_t linkMask, int output, int outputs, const std::function<void(int)>& take);

// A preset file: the header record, then the settings record, into `entry`, which the caller has set to the
// family's defaults.
template <class Header, class Settings>
bool ReadPreset(const std::filesystem::path& path, Entry<Header, Settings>& entry)
{
    CXPArchive archive(path, CXPArchive::ModeLoad);
    entry.header.Serialize(archive);
    entry.settings->Serialize(archive);
    if (!Accepted(archive, IsReadWhole(archive) && entry.settings->IsValid(), "Preset file")) {
        Warn(kSettingsCorrupt);
        return false;
    }
    return true;
}

// A locked-preset file: version 1, the password record (Base64 text), the header, the settings with their locks.
// The password is only handed back, never shown or logged.
template <class Header, class Settings>
bool ReadLocked(const std::filesystem::path& path, Entry<Header, Settings>& entry, CUTF8String& storedPassword)
{
    return ReadVersioned(
        path, [](std::int32_t version) { return version == kLockedFileVersion; },
        [&](CXPArchive& archive, std::int32_t) {
            storedPassword.Serialize(archive);
            entry.header.Serialize(archive);
            entry.settings->Serialize(archive);
        },
        [&] { return entry.settings->IsValid(); });
}

// A locked-preset file opened with its password: read and checked as above, then the password asked (nothing
// happens when the user cancels) and compared; a wrong one is told. True when the entry may be applied unlocked.
template <class Header, class Settings>
bool ReadLockedWithPassword(const std::filesystem::path& path, Entry<Header, Settings>& entry,
                            const std::function<std::optional<std::string>()>& askPassword)
{
    CUTF8String storedPassword;
    if (!ReadLocked(path, entry, storedPassword))
        return false;
    const std::optional<std::string> typed = askPassword ? askPassword() : std::nullopt;
    if (!typed)
        return false;
    if (!PasswordMatches(storedPassword, *typed)) {
        Warn(kPasswordIncorrect);
        return false;
    }
    return true;
}

// A library file: the version word (`entriesOf` gives the number of slot entries a version holds, 0 for a
// version the family does not read), the stored flags (as many as `stored` holds, each 0 or 1), then the entries, each first set by `reset` to the
// family's defaults. Only the stored slots are checked: valid, and without output locks unless
// `lockedSupported`; the first failing one is told.
template <class Header, class Settings>
bool ReadLibrary(const std::filesystem::path& path, const std::function<int(std::int32_t)>& entriesOf,
                 const std::function<void(Header&, Settings&)>& reset, bool lockedSupported,
                 std::span<std::uint8_t> stored, std::vector<Entry<Header, Settings>>& entries)
{
    {
        CXPArchive archive(path, CXPArchive::ModeLoad);
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood()) {
            Warn(kLibraryCorrupt);
            return false;
        }
        const int count = entriesOf(version);
        if (count <= 0) {
            Warn(kUnknownVersion);
            return false;
        }
        // A stored flag is 0 or 1; any other byte is damage, which a system file written later could not hold.
        if (archive.ReadBytes(stored.data(), stored.size()) != stored.size() ||
            std::any_of(stored.begin(), stored.end(), [](std::uint8_t flag) { return flag > 1; })) {
            Warn(kLibraryCorrupt);
            return false;
        }
        entries.clear();
        entries.resize(std::size_t(count));
        for (Entry<Header, Settings>& entry : entries) {
            reset(entry.header, *entry.settings);
            entry.header.Serialize(archive);
            entry.settings->Serialize(archive);
        }
        bool valid = IsReadWhole(archive);
        for (std::size_t k = 0; valid && k < entries.size(); ++k)
            valid = stored[k] == 0 || entries[k].settings->IsValid();
        if (!Accepted(archive, valid, "Library file")) {
            Warn(kLibraryCorrupt);
            return false;
        }
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (stored[k] != 0 && entries[k].settings->HasOutputLocks() && !lockedSupported) {
            Warn(kLockedNotSupported);
            return false;
        }
    }
    return true;
}

// A library file taken into a family's slots, by the one rule of every family and importer. The file is read and
// checked whole by ReadLibrary (`fileFlags` stored flags in it): a refused file changes nothing and is told once.
// Otherwise its first `deviceFlags.size()` stored flags replace the family's. A file that stores no slot among its
// entries loads no entry and sends nothing: its slots read empty in the program, and false is answered, so that no
// progress waits for a transfer. Otherwise `takeEntry(slot, entry)` fills each of the file's slots from its entry
// and `queue(entryCount)` sends them, answering whether anything went out. Without the device mutex; UI thread.
template <class Header, class Settings, class TakeEntry, class Queue>
bool LoadLibrary(const std::filesystem::path& path, const std::function<int(std::int32_t)>& entriesOf,
                 const std::function<void(Header&, Settings&)>& reset, bool lockedSupported, std::size_t fileFlags,
                 std::span<std::uint8_t> deviceFlags, TakeEntry&& takeEntry, Queue&& queue)
{
    StoredFlags stored{};
    std::vector<Entry<Header, Settings>> entries;
    if (!ReadLibrary<Header, Settings>(path, entriesOf, reset, lockedSupported, std::span(stored).first(fileFlags),
                                       entries))
        return false;
    std::copy_n(stored.begin(), std::min(deviceFlags.size(), stored.size()), deviceFlags.begin());
    const auto end = stored.begin() + std::ptrdiff_t(std::min(entries.size(), stored.size()));
    if (std::none_of(stored.begin(), end, [](std::uint8_t flag) { return flag != 0; }))
        return false;
    for (std::size_t slot = 0; slot < entries.size(); ++slot)
        takeEntry(slot, entries[slot]);
    return queue(int(entries.size()));
}

// The settings image of a device whose image is its current header and settings records, the archive's own
// header word its version word (1).
template <class Header, class Settings>
std::unique_ptr<CSnapshotEntry> MakeSettingsImage(std::int32_t deviceKey, Header& header, Settings& settings)
{
    CXPArchive archive;
    header.Serialize(archive);
    settings.Serialize(archive);
    const std::vector<char> bytes = archive.ReadAll();
    return std::make_unique<CSnapshotEntry>(deviceKey, std::uint8_t(1),
                                            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The version test of MakeSettingsImage's form: the archive's own header word is 1.
inline bool IsImageVersionOne(CXPArchive& archive)
{
    return archive.GetHeader() == 1;
}

// How every family takes a settings image (a snapshot's copy of a device's records): read whole into copies of
// `header` and `settings` (which keep what the records take from their owner), `versionKnown` first reading the
// version and saying whether the family reads it. The image is accepted only when no read fell short, exactly
// `padding` bytes are left over (a family whose images count bytes beyond their records) and the settings pass the
// family's validity test, the one its files pass; only then is `take(header, settings)` called, so a damaged image
// changes nothing and never reaches the device. False otherwise, with nothing told: the snapshot recall tells the
// user once, with the names of all the devices it left as they were.
template <class Header, class Settings, class Take>
bool TakeSettingsImage(const CSnapshotEntry& image, const Header& header, const Settings& settings, Take&& take,
                       bool (*versionKnown)(CXPArchive&) = IsImageVersionOne, std::size_t padding = 0)
{
    const std::vector<std::uint8_t>& bytes = image.GetImage();
    auto readHeader = std::make_unique<Header>(header);
    auto readSettings = std::make_unique<Settings>(settings);
    CXPArchive archive(reinterpret_cast<const char*>(bytes.data()), std::int32_t(bytes.size()));
    try {
        if (!versionKnown(archive))
            return false;
        readHeader->Serialize(archive);
        readSettings->Serialize(archive);
    } catch (const CArchiveError&) {
        archive.ForgetMended();
        return false;
    }
    if (!Accepted(archive, archive.IsGood() && archive.GetRemaining() == padding && readSettings->IsValid(),
                  "Settings image"))
        return false;
    take(*readHeader, *readSettings);
    return true;
}

// The current header and settings replaced with checked ones (the settings without their locks when
// `clearLocks`); the "Bypass All EQ" state kept for the old settings (arrays, each cleared to 0) goes with them.
// Sends nothing.
template <class Header, class Settings, class... BypassState>
void ReplaceCurrent(Header& currentHeader, Settings& currentSettings, const Header& header, const Settings& settings,
                    bool clearLocks, BypassState&... bypassState)
{
    currentHeader = header;
    currentSettings = settings;
    if (clearLocks)
        currentSettings.ClearLocks();
    (bypassState.fill(0), ...);
}

// ---- writing (the records' Serialize is not const, so the writers take the records to write) ----
//
// Every writer builds the whole file in memory and then replaces the file in one atomic step: a disk that is
// full, a write that fails half-way or a folder that cannot be written leaves the old file byte for byte, and the
// user is told "Save Failed - Cannot write file <path>" in a warning box. False then.

// Replaces the file at `path` with what `archive` (a memory-write archive) holds; on failure warns as above.
bool Save(const CXPArchive& archive, const std::filesystem::path& path);

template <class Header, class Settings>
bool WritePreset(const std::filesystem::path& path, Header& header, Settings& settings)
{
    CXPArchive archive;
    header.Serialize(archive);
    settings.Serialize(archive);
    return Save(archive, path);
}

// The password is kept only in the file, as Base64 text.
template <class Header, class Settings>
bool WriteLocked(const std::filesystem::path& path, Header& header, Settings& settings, const std::string& password)
{
    CUTF8String encoded;
    CUTF8String(password).ToBase64(encoded);
    CXPArchive archive;
    archive.WriteInt(kLockedFileVersion);
    encoded.Serialize(archive);
    header.Serialize(archive);
    settings.Serialize(archive);
    return Save(archive, path);
}

// The version word, the stored flags, then the first `count` slots' header and settings records.
template <class Headers, class SettingsList>
bool WriteLibrary(const std::filesystem::path& path, std::int32_t version, std::span<const std::uint8_t> stored,
                  Headers& headers, SettingsList& settings, int count)
{
    CXPArchive archive;
    archive.WriteInt(version);
    archive.WriteBytes(stored.data(), stored.size());
    for (int slot = 0; slot < count; ++slot) {
        headers[std::size_t(slot)].Serialize(archive);
        if constexpr (requires { settings.Serialize(std::size_t(slot), archive); })
            settings.Serialize(std::size_t(slot), archive);
        else
            settings[std::size_t(slot)].Serialize(archive);
    }
    return Save(archive, path);
}

} // namespace preset_files
