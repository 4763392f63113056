#pragma once
// The program's own files in the user's application-data folder.

#include <filesystem>

// The user's data folder with "VMA/Sondera" in it, created when missing;
// empty when there is none. The file paths below then name bare files in the
// current folder.
std::filesystem::path GetAppDataFolder();
// "AppPrefs.dat": the preferences record.
std::filesystem::path GetAppPrefsPath();
// "Logfile.txt": the text log.
std::filesystem::path GetLogFilePath();
// "ErrorLog.bin": the wrong-PIN list.
std::filesystem::path GetErrorLogPath();
// "ModuleLibraries": the folder of the module library files.
std::filesystem::path GetModuleLibraryFolder();
