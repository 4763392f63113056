/*
 * Tests where CCore keeps its files and how it writes them, with XDG_DATA_HOME pointed at a
 * scratch folder so that the data folder becomes VMA/Sondera under it. The tests cover the paths
 * of the preferences, log and wrong PIN files, and reading the wrong PIN list when a CCore is
 * built. They also cover appending log lines, saving preferences, locking and resetting a device
 * after wrong PINs, and keeping old file contents when the disk is full.
 */
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/AppDataPaths.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CMACAddress.h"
#include "tests/core/GoldenBytes.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/CSmallFileSystem.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened yields an empty string, because the stream iterator range is
    // then empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points the user's data folder at a scratch folder for one test.
class CCoreAppDataTest : public testing::Test {
protected:
    // m_home is declared before m_environment and m_folder, so it already exists when both are
    // initialised from it.
    CCoreAppDataTest() { m_environment.Set("XDG_DATA_HOME", m_home.Path().string()); }

    CScratchFolder m_home;
    ScopedEnvironment m_environment;
    std::filesystem::path m_folder = m_home / "VMA" / "Sondera";
};

TEST_F(CCoreAppDataTest, FilesLiveInTheSonderaFolderOfTheUsersData)
{
    EXPECT_EQ(GetAppDataFolder(), m_folder);
    // The folder exists after the call even though this test never created it.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder));
    EXPECT_EQ(GetAppPrefsPath(), m_folder / "AppPrefs.dat");
    EXPECT_EQ(GetLogFilePath(), m_folder / "Logfile.txt");
    EXPECT_EQ(GetErrorLogPath(), m_folder / "ErrorLog.bin");
}

TEST_F(CCoreAppDataTest, ModelReadsTheWrongPinListWhenBuilt)
{
    std::filesystem::create_directories(m_folder);
    GoldenBytes bytes;
    // One entry: the assertions below expect its MAC address 1 to 6 and a count of 2.
    bytes.Header().Int(1).Int(1).Int(1).Int(1).Raw({1, 2, 3, 4, 5, 6}).Int(2).Int(0).Int(0);
    {
        std::ofstream out(m_folder / "ErrorLog.bin", std::ios::binary);
        out.write(bytes.Get().data(), std::streamsize(bytes.Get().size()));
    }
    // The list is already read once the constructor returns, with no further call to load it.
    CCore core;
    ASSERT_EQ(core.GetPinAttempts().GetEntries().size(), 1u);
    EXPECT_EQ(core.GetPinAttempts().GetEntries()[0].mac, CMACAddress(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(core.GetPinAttempts().GetEntries()[0].count, 2);
}

TEST_F(CCoreAppDataTest, LogLinesGoToTheLogFile)
{
    CCore core;
    core.WriteLogLine("Quorline Started");
    const std::string log = ReadFile(m_folder / "Logfile.txt");
    // The line's text follows " - " and ends in CR LF.
    EXPECT_NE(log.find(" - Quorline Started\r\n"), std::string::npos) << log;
}

TEST_F(CCoreAppDataTest, SavedPreferencesReadBack)
{
    CCore core;
    core.GetPreferences().delayUnit = CAppPreferences::DelayMetres;
    core.GetPreferences().windowPlacement.normalPosition = CIntRect(1, 2, 3, 4);
    ASSERT_TRUE(core.SavePreferences(GetAppPrefsPath()));
    // This is the same size as the version 7 record in the preferences test.
    EXPECT_EQ(std::filesystem::file_size(m_folder / "AppPrefs.dat"), 88u);

    CAppPreferences loaded;
    CXPArchive ar(GetAppPrefsPath(), CXPArchive::ModeLoad);
    ASSERT_TRUE(loaded.Serialize(ar));
    EXPECT_EQ(loaded.delayUnit, CAppPreferences::DelayMetres);
    EXPECT_EQ(loaded.windowPlacement.normalPosition, CIntRect(1, 2, 3, 4));
}

TEST_F(CCoreAppDataTest, WrongPinsOfADeviceLockItAndARightPinUnlocks)
{
    CCore core;
    const CDevice device(&core, 301, 1, "Amp", CMACAddress(1, 2, 3, 4, 5, 6));
    // Three wrong PINs make IsPinLockedOut report a lockout, and the list is written to
    // ErrorLog.bin.
    for (int i = 0; i < 3; ++i)
        core.RecordWrongPin(&device);
    EXPECT_TRUE(IsPinLockedOut(&device));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "ErrorLog.bin"));

    // Resetting removes the device's entry altogether rather than zeroing its count.
    core.ResetPinAttempts(&device);
    EXPECT_FALSE(IsPinLockedOut(&device));
    EXPECT_TRUE(core.GetPinAttempts().GetEntries().empty());
    // Nothing of it went to the log.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Logfile.txt"));
}

TEST_F(CCoreAppDataTest, OfflinePlaceholderLeavesTheWrongPinFileAlone)
{
    CCore core;
    // A device with a default-constructed MAC address leaves no wrong PIN file behind after
    // recording and resetting.
    const CDevice placeholder(&core, 301, 1, "Amp", CMACAddress());
    core.RecordWrongPin(&placeholder);
    core.ResetPinAttempts(&placeholder);
    EXPECT_FALSE(IsPinLockedOut(&placeholder));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "ErrorLog.bin"));
}

TEST_F(CCoreAppDataTest, OnAFullDiskPreferencesAndWrongPinsKeepTheirOldBytesAndTheLogStaysWhole)
{
    CSmallFileSystem disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
    // The variable is redirected after the fixture set it, so the CCore built next uses the small
    // disk.
    m_environment.Set("XDG_DATA_HOME", disk.Path().string());
    CCore core;
    const CDevice device(&core, 301, 1, "Amp", CMACAddress(1, 2, 3, 4, 5, 6));
    ASSERT_TRUE(core.SavePreferences(GetAppPrefsPath()));
    core.RecordWrongPin(&device);
    core.WriteLogLine("Quorline Started");
    const std::filesystem::path files[] = {GetAppPrefsPath(), GetErrorLogPath()};
    std::vector<std::string> before;
    // Every file is written while the disk still has room, so there are old contents to compare
    // against.
    for (const std::filesystem::path& file : files)
        before.push_back(ReadFile(file));
    const std::string logBefore = ReadFile(GetLogFilePath());
    ASSERT_TRUE(disk.Fill());

    core.GetPreferences().delayUnit = CAppPreferences::DelayFeet;
    EXPECT_FALSE(core.SavePreferences(GetAppPrefsPath()));
    core.RecordWrongPin(&device);
    core.WriteLogLine("Quorline Closed");
    for (size_t i = 0; i < before.size(); ++i) {
        // Checking for non-empty first means two equal reads cannot both be empty strings from
        // missing files.
        EXPECT_FALSE(before[i].empty()) << files[i];
        EXPECT_EQ(ReadFile(files[i]), before[i]) << files[i];
    }
    // The log appends: what room the disk still has in the file's last block may take new lines, but the old ones
    // stay and no line is cut.
    const std::string log = ReadFile(GetLogFilePath());
    EXPECT_EQ(log.substr(0, logBefore.size()), logBefore);
    // The log still ends in CR LF, so its last line is complete.
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    // The failed save is told in the program's log, which keeps it in memory until the disk has room.
    EXPECT_NE(core.GetLog().GetContent().find("Preferences not saved: cannot write file"), std::string::npos);
}

} // namespace
