/*
 * Runs each family's file writer against four ways a disk refuses a save and checks what survives
 * the failure. For every file and way, the file is first written successfully, `change` then makes
 * the records differ, Arrange sets up the failure, and a second write must fail. That write must
 * return false, raise exactly one message box and leave the first file byte for byte. The folder
 * must also hold the same names as before. The write-fault hook Arrange installs is process-wide,
 * so it is cleared straight after the failing write.
 */
#include "tests/devices/shared/FailedSaves.h"

#include "platform/WriteFileAtomically.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/support/CSmallFileSystem.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <set>

namespace {

namespace fs = std::filesystem;

enum class Failure { FullDisk, FullHalfWay, WriteError, ReadOnlyFolder };

struct Way {
    const char* name;
    Failure failure;
};

constexpr Way kWays[] = {
    {"a full disk", Failure::FullDisk},
    {"a disk that fills half-way through the file", Failure::FullHalfWay},
    {"an I/O error from the write", Failure::WriteError},
    {"a read-only folder", Failure::ReadOnlyFolder},
};

// An entry named filler is left out of both name sets being compared, so only files beside the
// saved one count.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "filler")
            names.insert(entry.path().filename().string());
    return names;
}

// Sets the failure up on a disk holding the first file of `size` bytes; false (with the reason) when it cannot be.
bool Arrange(Failure failure, CSmallFileSystem& disk, std::size_t size, std::string& reason)
{
    // Each disk case uses `ok || (reason = ..., false)`: when the disk call fails, the comma
    // expression records the reason and yields false.
    switch (failure) {
    case Failure::FullDisk:
        return disk.Fill() || (reason = "the disk could not be filled", false);
    case Failure::FullHalfWay:
        // Leaves room for half the old file, since the new one is about as big: a 1000-byte file
        // leaves 500 bytes, so the write starts and then runs out of space.
        return disk.FillLeaving(size / 2) || (reason = "the disk could not be filled", false);
    case Failure::WriteError:
        // Returns EIO only at the Write step and 0 at every other step, so opening and renaming
        // still go ahead.
        SetAtomicWriteFaultHook(
            [](AtomicWriteStep step, const fs::path&) { return step == AtomicWriteStep::Write ? EIO : 0; });
        return true;
    case Failure::ReadOnlyFolder:
        return disk.MakeReadOnly() || (reason = "the disk could not be made read-only", false);
    }
    return false;
}

} // namespace

void ExpectFailedSavesKeepTheOldFile(const std::vector<SavedFile>& files, const std::function<void()>& change)
{
    for (const SavedFile& file : files) {
        SCOPED_TRACE(file.name);
        for (const Way& way : kWays) {
            SCOPED_TRACE(way.name);
            // Room for the first file, a second one beside it and then some: a library is several megabytes.
            CSmallFileSystem disk(16 * 1024 * 1024);
            // The write-error way needs only the hook, so it still runs when the small file system
            // could not be mounted.
            if (!disk.IsMounted() && way.failure != Failure::WriteError) {
                std::cout << "skipped " << way.name << ": " << disk.Reason() << "\n";
                continue;
            }
            const fs::path path = disk / file.name;
            ASSERT_TRUE(file.write(path));
            const std::vector<char> before = FileBytes(path);
            const std::set<std::string> namesBefore = NamesIn(disk.Path());
            // Called after the first write, so a file the failing write replaced would differ from
            // `before`.
            change();

            std::string reason;
            ASSERT_TRUE(Arrange(way.failure, disk, before.size(), reason)) << reason;
            {
                ScopedModalScript modal;
                modal->ExpectMessageBox(IDOK);
                const bool written = file.write(path);
                // Cleared before any assertion, because a failed ASSERT returns early and would
                // leave the fault active for later saves.
                SetAtomicWriteFaultHook({});
                EXPECT_FALSE(written);
                ASSERT_EQ(modal->Asked().size(), 1u);
                EXPECT_EQ(modal->Asked()[0].text, "Save Failed - Cannot write file " + path.string());
            }
            EXPECT_EQ(FileBytes(path), before) << "the old file is kept byte for byte";
            EXPECT_EQ(NamesIn(disk.Path()), namesBefore) << "nothing is left beside it";
        }
    }
}
