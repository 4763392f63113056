/*
 * Tests WriteFileAtomically through the result it returns and the files it leaves. A plain replace
 * keeps the file's permissions and leaves only the target. Writing through a symlink replaces the
 * file it points to. A fault in any step before the rename keeps the old bytes and leaves no stray
 * file, while a fault in the folder sync after the rename only marks the result not durable.
 * Read-only permission bits and a really full tmpfs both refuse the write. ScopedWriteFault
 * installs a process-wide hook, so only writes inside its scope meet the fault.
 */
#include "platform/WriteFileAtomically.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/CSmallFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary so the "\r\n" in kOld comes back unchanged and the byte-for-byte comparisons
// hold.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because directory_iterator yields entries in no set order; the tests compare against
// sorted vectors such as {"filler", "system.vma"}.
std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fails one step of every atomic write with an error while it lives.
class ScopedWriteFault {
public:
    ScopedWriteFault(AtomicWriteStep step, int error)
    {
        // The hook returns the given error only for the chosen step and 0 for every other step;
        // the path is ignored, so every file written while it lives is affected.
        SetAtomicWriteFaultHook([=](AtomicWriteStep asked, const fs::path&) { return asked == step ? error : 0; });
    }
    // An empty hook removes the fault, so writes after the scope run normally again.
    ~ScopedWriteFault() { SetAtomicWriteFaultHook({}); }
};

const std::string kOld = "the old contents\r\n";
// Larger than any buffer in between, so that a write is really cut.
const std::string kNew(100000, 'n');

TEST(WriteFileAtomically, ReplacesTheFileAndKeepsItsPermissions)
{
    CScratchFolder folder;
    const fs::path path = folder / "AppPrefs.dat";
    ASSERT_TRUE(WriteFileAtomically(path, kOld));
    EXPECT_EQ(ReadFile(path), kOld);
    // The mode is set by hand so the check below shows that the replacement carries the old file's
    // mode and not a default one.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_TRUE(WriteFileAtomically(path, kNew));
    EXPECT_EQ(ReadFile(path), kNew);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // An empty write must still succeed and leave a file of zero bytes.
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"AppPrefs.dat"}) << "no temporary file is left";
}

TEST(WriteFileAtomically, ALinkStaysALinkToTheReplacedFile)
{
    CScratchFolder folder;
    const fs::path real = folder / "real.vma";
    const fs::path link = folder / "link.vma";
    ASSERT_TRUE(WriteFileAtomically(real, kOld));
    fs::create_symlink(real, link);
    // The write goes through the link, so the link must survive and the file it names must hold
    // the new bytes.
    ASSERT_TRUE(WriteFileAtomically(link, kNew));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), kNew);
}

TEST(WriteFileAtomically, AFailingStepBeforeTheRenameKeepsTheOldFileByteForByte)
{
    struct Case {
        AtomicWriteStep step;
        int error;
        const char* what;
    };
    const Case cases[] = {
        {AtomicWriteStep::Create, EACCES, "the temporary file cannot be made"},
        {AtomicWriteStep::Write, ENOSPC, "the disk is full"},
        {AtomicWriteStep::Write, EDQUOT, "the quota is used up"},
        {AtomicWriteStep::Write, EIO, "an I/O error while writing"},
        {AtomicWriteStep::Sync, EIO, "the data cannot be synced"},
        {AtomicWriteStep::Close, EIO, "the write-back fails at close"},
        {AtomicWriteStep::Rename, EXDEV, "the rename fails"},
    };
    // Each case gets a fresh folder, so a file left by one case cannot affect the file-name check
    // of another.
    for (const Case& c : cases) {
        CScratchFolder folder;
        const fs::path path = folder / "system.vma";
        ASSERT_TRUE(WriteFileAtomically(path, kOld));
        {
            // Only the second write meets the fault; the setup write of kOld ran without it.
            ScopedWriteFault fault(c.step, c.error);
            EXPECT_FALSE(WriteFileAtomically(path, kNew)) << c.what;
        }
        EXPECT_EQ(ReadFile(path), kOld) << c.what;
        // Besides the old bytes, no temporary file may remain after any of these failures.
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"system.vma"}) << c.what;
    }
}

TEST(WriteFileAtomically, AFolderThatCannotBeSyncedAfterTheRenameLeavesTheFileSavedButNotDurable)
{
    CScratchFolder folder;
    const fs::path path = folder / "Logfile.txt";
    {
        // EIO at the folder sync comes after the rename, so the result is true but not durable,
        // and Describe names the step followed by the strerror text.
        ScopedWriteFault fault(AtomicWriteStep::SyncFolder, EIO);
        const AtomicWriteResult result = WriteFileAtomically(path, kNew);
        EXPECT_TRUE(result) << "the new file replaced the old one";
        EXPECT_FALSE(result.durable);
        EXPECT_EQ(result.Describe(), "syncing the folder failed: Input/output error");
    }
    EXPECT_EQ(ReadFile(path), kNew);
    {
        // A file system that cannot sync folders makes the rename as durable as it gets there.
        ScopedWriteFault fault(AtomicWriteStep::SyncFolder, EINVAL);
        // Unlike EIO above, EINVAL leaves durable true and Describe empty.
        const AtomicWriteResult result = WriteFileAtomically(path, kOld);
        EXPECT_TRUE(result);
        EXPECT_TRUE(result.durable);
        EXPECT_EQ(result.Describe(), "");
    }
    EXPECT_EQ(ReadFile(path), kOld);
}

TEST(WriteFileAtomically, AReadOnlyFileInAWritableFolderIsRefusedAndKeptByteForByte)
{
    // The permission bits decide, not what the system call allows: the tests may run as root, who may write any file.
    struct Case {
        fs::perms perms;
        bool refused;
    };
    const Case cases[] = {
        {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
        {fs::perms::owner_read, true},
        {fs::perms::owner_read | fs::perms::owner_write, false},
        {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, false},
    };
    for (const Case& c : cases) {
        CScratchFolder folder;
        const fs::path path = folder / "system.vma";
        ASSERT_TRUE(WriteFileAtomically(path, kOld));
        // The mode is changed after the setup write, so only the write under test meets the
        // read-only bits.
        fs::permissions(path, c.perms);
        const AtomicWriteResult result = WriteFileAtomically(path, kNew);
        // int(c.perms) labels a failing case by its numeric mode; owner, group and others read
        // (0444) print as 292.
        EXPECT_EQ(bool(result), !c.refused) << int(c.perms);
        EXPECT_EQ(ReadFile(path), c.refused ? kOld : kNew) << int(c.perms);
        // The mode must be unchanged whether the write was refused or went through.
        EXPECT_EQ(fs::status(path).permissions(), c.perms) << int(c.perms);
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"system.vma"}) << int(c.perms);
        if (c.refused) {
            // A refusal must be reported as the CheckTarget step with EACCES.
            EXPECT_EQ(result.failedStep, AtomicWriteStep::CheckTarget);
            EXPECT_EQ(result.error, EACCES);
        }
    }
}

TEST(WriteFileAtomically, AFullDiskKeepsTheOldFileByteForByte)
{
    CSmallFileSystem disk;
    // Skips instead of failing, since mounting a tmpfs needs privileges the run may lack.
    if (!disk.IsMounted())
        GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
    const fs::path path = disk / "system.vma";
    ASSERT_TRUE(WriteFileAtomically(path, kOld));
    // Fill writes until ENOSPC, so no further block fits on the tmpfs after this.
    ASSERT_TRUE(disk.Fill());

    EXPECT_FALSE(WriteFileAtomically(path, kNew));
    // A few bytes could sit in a buffer until close, so this checks that a failure is still
    // reported for them.
    EXPECT_FALSE(WriteFileAtomically(path, "a few bytes")) << "even a write that fits any buffer";
    EXPECT_EQ(ReadFile(path), kOld);
    // The extra parentheses keep the braces' comma from splitting the macro's arguments.
    EXPECT_EQ(FileNames(disk.Path()), (std::vector<std::string>{"filler", "system.vma"}));
}

} // namespace
