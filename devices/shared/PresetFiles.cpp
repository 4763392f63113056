/*
 * Implements the non-template helpers behind the shared preset, locked-preset and library files:
 * the whole-read test, the password check, extension splitting, saving with a warning on failure,
 * the three file dialogs and the reader of version-first files. The dialogs build a title, a
 * filter and a default extension from a family's FileNames and hand them to the modal service.
 * ReadVersioned reads the version word, lets the family read the rest, then passes the outcome
 * through Accepted, which logs the mended blocks or the refusal. Each failure path shows a warning
 * box before answering false.
 */
#include "devices/shared/PresetFiles.h"

#include "platform/CModalService.h"

#include <string>

namespace preset_files {

bool IsReadWhole(const CXPArchive& archive)
{
    // Both tests are needed: IsGood catches a read that fell short, and a zero remainder catches
    // bytes left over, such as the unread body of an unknown-version record.
    return archive.IsGood() && archive.GetRemaining() == 0;
}

bool PasswordMatches(const CUTF8String& stored, const std::string& typed)
{
    CUTF8String decoded;
    // The stored text is Base64, so it is decoded before a byte-for-byte comparison; case and
    // spaces therefore count.
    stored.FromBase64(decoded);
    return decoded.Bytes() == typed;
}

std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    // For example, "a.r7apre" gives "r7apre" and "name" gives an empty string.
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool Save(const CXPArchive& archive, const std::filesystem::path& path)
{
    if (archive.SaveToFile(path))
        return true;
    ShowWarning(0, kSaveFailed + path.string());
    return false;
}

std::optional<std::string> AskSavePath(const FileNames& names, std::string_view kind, std::string_view suffix)
{
    const std::string family = names.family;
    const std::string extension = names.stem + std::string(suffix);
    CFileDialogOptions options;
    options.title = "Save " + family + " " + std::string(kind);
    // For family "R7A", stem "r7a", kind "Preset File" and suffix "pre" this gives "R7A Preset
    // Files (*.r7apre)|*.r7apre||".
    options.filter = family + " " + std::string(kind) + "s (*." + extension + ")|*." + extension + "||";
    options.defaultExtension = extension;
    return CModalService::Get().GetSaveFileName(options);
}

std::optional<std::string> AskOpenPresetPath(const FileNames& names, bool withLocked)
{
    const std::string family = names.family;
    const std::string stem = names.stem;
    // With withLocked, stem "r7a" gives "*.r7apre;*.r7alpre", so one filter lists both kinds,
    // while a typed name still gets the plain "r7apre" extension.
    const std::string patterns = "*." + stem + "pre" + (withLocked ? ";*." + stem + "lpre" : std::string());
    CFileDialogOptions options;
    options.title = "Open " + family + " Preset File";
    options.filter = family + " Preset Files (" + patterns + ")|" + patterns + "||";
    options.defaultExtension = stem + "pre";
    return CModalService::Get().GetOpenFileName(options);
}

std::optional<std::string> AskLibrarySavePath(const FileNames& names)
{
    // Without a separate library name, the ordinary save dialog is used with suffix "lib", which
    // gives "*.<stem>lib".
    if (!names.libraryFamily)
        return AskSavePath(names, "Library File", "lib");
    const std::string family = names.libraryFamily;
    const std::string pattern = names.libraryPattern;
    CFileDialogOptions options;
    options.title = "Save " + family + " Library File";
    options.filter = family + " Library Files (" + pattern + ")|" + pattern + "||";
    options.defaultExtension = names.libraryExtension;
    return CModalService::Get().GetSaveFileName(options);
}

bool ReadVersioned(const std::filesystem::path& path, const std::function<bool(std::int32_t)>& known,
                   const std::function<void(CXPArchive&, std::int32_t)>& read, const std::function<bool()>& valid)
{
    CXPArchive archive(path, CXPArchive::ModeLoad);
    std::int32_t version = 0;
    archive.ReadInt(&version);
    // A file too short to hold its version word is reported as corrupt, not as an unknown version.
    if (!archive.IsGood()) {
        Warn(kSettingsCorrupt);
        return false;
    }
    // The version is checked before `read` runs, so the family's reader never sees a version it
    // does not parse.
    if (!known(version)) {
        Warn(kUnknownVersion);
        return false;
    }
    read(archive, version);
    // Because of short-circuit evaluation, valid() runs only on a file read whole, so partly
    // filled records are never judged.
    if (!Accepted(archive, IsReadWhole(archive) && valid(), "File")) {
        Warn(kSettingsCorrupt);
        return false;
    }
    return true;
}

bool Accepted(CXPArchive& archive, bool accepted, const char* subject)
{
    if (accepted) {
        archive.LogMended(subject);
        return true;
    }
    // Nothing of a refused read is kept, so what its records mended is not told; a file tells its refusal.
    archive.LogRefused(subject, "not read whole, or holding settings the device does not take");
    return false;
}

void ForEachOutputTakingFile(std::uint32_t linkMask, int output, int outputs, const std::function<void(int)>& take)
{
    // The output's own bit is always added: mask 0b0100 with output 0 gives 0b0101, so outputs 0
    // and 2 take the file; bits at or above `outputs` are never visited.
    const std::uint32_t mask = linkMask | (1u << output);
    for (int target = 0; target < outputs; ++target)
        if ((mask >> target) & 1u)
            take(target);
}

void Warn(const char* text)
{
    ShowWarning(0, text);
}

} // namespace preset_files
