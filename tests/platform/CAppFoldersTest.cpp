/*
 * Tests the platform layer's per-user storage under a throwaway HOME. It covers where the data and
 * settings folders land with and without the XDG variables, and how values in the INI-backed user
 * registry round-trip. It also checks how the recent-file list and the update-check setting write
 * through that registry and log a line when the file cannot be reached. An inotify-based counter
 * confirms that each change to the recent-file list replaces the settings file exactly once. The
 * last tests, which need no fixture, cover temporary files, the executable's own path and the
 * screen DPI query.
 */
#include "platform/CAppFolders.h"
#include "platform/CRecentFileList.h"
#include "platform/CUpdateChecker.h"
#include "platform/LogChannel.h"
#include "platform/CUserRegistry.h"
#include "platform/ScreenDpi.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fresh temporary HOME; the XDG folders are cleared so that everything falls back to it.
class CAppFoldersTest : public testing::Test {
protected:
    CAppFoldersTest()
    {
        // The unique path that MakeTempFile created is reused: its file is removed and a directory
        // is made at the same path, so each fixture gets a HOME that no other test shares.
        home = CAppFolders::MakeTempFile("home");
        fs::remove(home);
        fs::create_directories(home);
        env.Set("HOME", home.string());
        env.Unset("XDG_DATA_HOME");
        env.Unset("XDG_CONFIG_HOME");
    }
    // Deletes the whole temporary home, including any settings file and app folders the test
    // created under it.
    ~CAppFoldersTest() override { fs::remove_all(home); }

    fs::path home;
    ScopedEnvironment env;
};

// Counts how often a file of a folder is replaced by another moved over it, from the folder's inotify events. The
// moves away are watched too: the kernel merges an event into an unread one just like it, so two renames onto the
// file in a row would otherwise count once.
class FileWriteCounter {
public:
    // IN_NONBLOCK lets the read loop in Take end when the queue is drained (read fails with
    // EAGAIN) instead of waiting for the next event.
    FileWriteCounter(const fs::path& folder, std::string name)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name))
    {
        // The watch is on the folder, not the file, because a replace renames another file onto
        // the name and so shows up as IN_MOVED_TO in the folder. A failed watch is reported as a
        // test failure, but construction goes on.
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
    }
    ~FileWriteCounter() { close(m_fd); }

    // The writes since the last call.
    int Take()
    {
        int count = 0;
        // The buffer is aligned for inotify_event so that the cast below reads properly aligned
        // records. The outer loop keeps reading until read returns 0 or -1, draining every queued
        // event.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(m_fd, buffer, sizeof(buffer))) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Only moves onto the watched name are counted. IN_MOVED_FROM records are consumed
                // but never counted, and len > 0 skips records that carry no name.
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && m_name == event->name)
                    ++count;
                // Each record is the fixed header followed by len bytes of zero-padded name, so
                // the next record starts that far on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int m_fd;
    std::string m_name;
};

} // namespace

TEST_F(CAppFoldersTest, TheAppDataFolderIsCreatedUnderTheUsersDataFolder)
{
    // With XDG_DATA_HOME unset, the folder sits under HOME/.local/share. The folder must not exist
    // yet, so the test proves that AppDataFolder creates it.
    const fs::path expected = home / ".local" / "share" / "VMA" / "Sondera";
    ASSERT_FALSE(fs::exists(expected));
    EXPECT_EQ(CAppFolders::AppDataFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected));

    // Setting XDG_DATA_HOME in mid-test shows that the variable is read again on each call.
    env.Set("XDG_DATA_HOME", (home / "data").string());
    EXPECT_EQ(CAppFolders::AppDataFolder(), home / "data" / "VMA" / "Sondera");
    EXPECT_TRUE(fs::is_directory(home / "data" / "VMA" / "Sondera"));
}

TEST_F(CAppFoldersTest, AnAppDataFolderThatCannotBeCreatedGivesAnEmptyPath)
{
    // A regular file where the folder would go makes creating it impossible. The expected result
    // is an empty path rather than an exception.
    std::ofstream(home / "blocked") << "a file where the folder should go";
    env.Set("XDG_DATA_HOME", (home / "blocked").string());
    EXPECT_EQ(CAppFolders::AppDataFolder(), fs::path());
}

TEST_F(CAppFoldersTest, RegistryValuesLiveInASettingsFileUnderTheConfigFolder)
{
    env.Set("XDG_CONFIG_HOME", (home / "config").string());
    // The settings file sits under its own "KRV Audio" folder in the config home, unlike the
    // "VMA/Sondera" data folder.
    EXPECT_EQ(CUserRegistry::FilePath(), home / "config" / "KRV Audio" / "Sondera.ini");

    // Nothing has been written yet, so both reads return the defaults passed in.
    EXPECT_EQ(CUserRegistry::GetString("Workspace", "Name", "none"), "none");
    EXPECT_EQ(CUserRegistry::GetInt("Workspace", "Count", -3), -3);
    CUserRegistry::WriteString("Workspace", "Name", "Main Rack – ü");
    CUserRegistry::WriteInt("Workspace", "Count", 42);
    // The bytes include 0, 0xFF, '=' and a newline, which would break a plain key=value line, so
    // the round trip checks that the binary encoding survives them.
    const std::vector<BYTE> state = {0, 1, 0xFF, 0x80, '=', '\n'};
    CUserRegistry::WriteBinary("Workspace", "State", state);

    EXPECT_TRUE(fs::is_regular_file(home / "config" / "KRV Audio" / "Sondera.ini"));
    EXPECT_EQ(CUserRegistry::GetString("Workspace", "Name"), "Main Rack – ü");
    EXPECT_EQ(CUserRegistry::GetInt("Workspace", "Count"), 42);
    EXPECT_EQ(CUserRegistry::GetBinary("Workspace", "State"), state);
    // Name holds text, and reading it as an int falls back to the given default.
    EXPECT_EQ(CUserRegistry::GetInt("Workspace", "Name", 7), 7) << "text that is no number reads as the default";

    CUserRegistry::Remove("Workspace", "Count");
    EXPECT_EQ(CUserRegistry::GetInt("Workspace", "Count", 5), 5);
    // Remove with only a section drops every key in it. GetString without a default then yields
    // "".
    CUserRegistry::Remove("Workspace");
    EXPECT_EQ(CUserRegistry::GetString("Workspace", "Name"), "");
}

TEST_F(CAppFoldersTest, ASettingsWriteThatCannotReachTheFileLeavesALogLineNamingTheValue)
{
    // A file where the settings folder should go: no write can reach the settings file, not even root's.
    env.Set("XDG_CONFIG_HOME", (home / "config").string());
    fs::create_directories(home / "config");
    // A regular file named like the settings folder blocks it.
    std::ofstream(home / "config" / "KRV Audio") << "in the way";
    std::vector<std::string> logged;
    // Every log line is captured into logged so each case can be checked for exactly one line.
    SetLogChannelWriter([&](const std::string& line) { logged.push_back(line); });

    struct Case {
        const char* what;
        std::function<void()> write;
        std::string named;
    };
    // Each case reaches the file along a different path: the registry directly, the recent-file
    // list and the update checker. The recent-file list is named by its section alone, the others
    // by section/key.
    const Case cases[] = {
        {"a last folder", [] { EXPECT_FALSE(CUserRegistry::WriteString("Folders", "System", "/s")); },
         "Folders/System"},
        {"the recent files", [] { CRecentFileList().Add("/s/a.vma"); }, "Recent File List"},
        {"the update-check setting", [] { CUpdateChecker::SetAutomaticCheck(true); },
         "Software Update/CheckAutomatically"},
        {"a binary value",
         [] {
             EXPECT_FALSE(CUserRegistry::WriteBinary("Workspace", "State", {1, 2}));
         },
         "Workspace/State"},
    };
    for (const Case& c : cases) {
        logged.clear();
        c.write();
        // ASSERT stops at the first case that logs no line or more than one.
        ASSERT_EQ(logged.size(), 1u) << c.what;
        EXPECT_NE(logged[0].find("Settings not saved: " + c.named + " could not be written to " +
                                 (home / "config" / "KRV Audio" / "Sondera.ini").string()),
                  std::string::npos)
            << logged[0];
    }
    // Resets the writer so the lambda, which holds a reference to the local logged, is not called
    // after the test returns.
    SetLogChannelWriter({});

    // Once the blocking file is gone, the same write reaches the file and returns true.
    fs::remove(home / "config" / "KRV Audio");
    EXPECT_TRUE(CUserRegistry::WriteString("Folders", "System", "/s")) << "a write that reaches the file";
}

TEST_F(CAppFoldersTest, TheRecentFileListKeepsFourEntriesNewestFirstAcrossRuns)
{
    {
        // The list lives in its own scope, so the reopened list below sees only what was stored.
        CRecentFileList list;
        EXPECT_EQ(list.Count(), 0);
        // Five adds into four slots drop the oldest, a. Re-adding c then moves it to the front
        // without a duplicate, giving c, e, d, b.
        for (const char* path : {"/s/a.vma", "/s/b.vma", "/s/c.vma", "/s/d.vma", "/s/e.vma"})
            list.Add(path);
        list.Add("/s/c.vma");
    }
    CRecentFileList reopened;
    ASSERT_EQ(reopened.Count(), 4);
    EXPECT_EQ(reopened.GetEntry(0), "/s/c.vma");
    EXPECT_EQ(reopened.GetEntry(1), "/s/e.vma");
    EXPECT_EQ(reopened.GetEntry(2), "/s/d.vma");
    EXPECT_EQ(reopened.GetEntry(3), "/s/b.vma");
    // Indexes past either end give "" rather than failing.
    EXPECT_EQ(reopened.GetEntry(4), "");
    EXPECT_EQ(reopened.GetEntry(-1), "");
    // With XDG_CONFIG_HOME unset, the settings file falls back to HOME/.config.
    EXPECT_TRUE(fs::is_regular_file(home / ".config" / "KRV Audio" / "Sondera.ini"));

    // Removing index 1 drops e, so d moves up to index 1 and the count falls to 3, as fresh lists
    // reading the file show.
    reopened.Remove(1);
    EXPECT_EQ(CRecentFileList().GetEntry(1), "/s/d.vma");
    EXPECT_EQ(CRecentFileList().Count(), 3);
}

TEST_F(CAppFoldersTest, EachChangeOfTheRecentFileListWritesTheSettingsFileOnce)
{
    // A first write creates the settings folder and file, so the watch below has a folder to
    // attach to.
    CUserRegistry::WriteString("Workspace", "Name", "kept");
    FileWriteCounter writes(CUserRegistry::FilePath().parent_path(), CUserRegistry::FilePath().filename().string());
    CRecentFileList list;
    for (const char* path : {"/s/a.vma", "/s/b.vma", "/s/c.vma", "/s/d.vma", "/s/e.vma", "/s/c.vma"}) {
        list.Add(path);
        // Every Add, including the one that only moves c to the front, must rename onto the file
        // exactly once.
        EXPECT_EQ(writes.Take(), 1) << path;
    }
    list.Remove(0);
    EXPECT_EQ(writes.Take(), 1);
    // From c, e, d, b, removing index 0 leaves e first.
    EXPECT_EQ(CRecentFileList().GetEntry(0), "/s/e.vma");
    EXPECT_EQ(CUserRegistry::GetString("Workspace", "Name"), "kept") << "other sections stay as they were";
}

TEST_F(CAppFoldersTest, TemporaryFilesAreNewEmptyAndUnique)
{
    // TMPDIR is pointed at the temporary home, which is where the files are expected to appear.
    env.Set("TMPDIR", home.string());
    const fs::path first = CAppFolders::MakeTempFile();
    const fs::path second = CAppFolders::MakeTempFile();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), home);
    EXPECT_EQ(first.filename().string().rfind("TempFile", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_EQ(fs::file_size(first), 0u);
}

TEST(CAppFoldersPlainTest, TheExecutableFolderHoldsTheRunningProgram)
{
    const fs::path exe = CAppFolders::ExecutablePath();
    EXPECT_TRUE(fs::is_regular_file(exe));
    // The expected name is that of the test binary itself.
    EXPECT_EQ(exe.filename(), "tests_platform");
    EXPECT_EQ(CAppFolders::ExecutableFolder(), exe.parent_path());
}

TEST(CAppFoldersPlainTest, TheOffscreenScreenReportsAPositiveDpi)
{
    const int dpi = QueryScreenDpi();
    // The test expects a DPI within a plausible range, between 72 and 600, rather than one exact
    // value.
    EXPECT_GE(dpi, 72);
    EXPECT_LE(dpi, 600);
}
