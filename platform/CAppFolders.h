#pragma once
// Where the program finds and keeps its files: beside the executable, the per-user application-data folder,
// the per-user configuration folder and the temporary folder. Any thread.

#include <filesystem>
#include <string>

class CAppFolders {
public:
    // The running executable's full path, and the folder that holds it (resources, "QuickStartGuide.pdf").
    static std::filesystem::path ExecutablePath();
    static std::filesystem::path ExecutableFolder();

    // The user's data folder (XDG_DATA_HOME, else ~/.local/share) with "VMA/Sondera" in it, created when
    // missing. Empty when it cannot be created. Reads the environment on every call.
    static std::filesystem::path AppDataFolder();
    // The user's configuration folder (XDG_CONFIG_HOME, else ~/.config). Not created here.
    static std::filesystem::path ConfigFolder();
    // The user's documents folder (XDG_DOCUMENTS_DIR of the user's folder settings, else ~/Documents), or the
    // home folder when that does not exist. Not created here.
    static std::filesystem::path DocumentsFolder();

    // Creates a new, empty file with a unique name that starts with `prefix` in the temporary folder and
    // returns its path; the caller deletes it. Empty when no file could be created.
    static std::filesystem::path MakeTempFile(const std::string& prefix = "TempFile");
};
