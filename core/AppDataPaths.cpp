/*
 * Builds each of the program's file paths by joining a fixed name onto the folder that CAppFolders
 * reports, so all of them follow that folder.
 */
#include "core/AppDataPaths.h"

#include "platform/CAppFolders.h"

std::filesystem::path GetAppDataFolder()
{
    return CAppFolders::AppDataFolder();
}

std::filesystem::path GetAppPrefsPath()
{
    return GetAppDataFolder() / "AppPrefs.dat";
}

std::filesystem::path GetLogFilePath()
{
    return GetAppDataFolder() / "Logfile.txt";
}

std::filesystem::path GetErrorLogPath()
{
    return GetAppDataFolder() / "ErrorLog.bin";
}

std::filesystem::path GetModuleLibraryFolder()
{
    return GetAppDataFolder() / "ModuleLibraries";
}
