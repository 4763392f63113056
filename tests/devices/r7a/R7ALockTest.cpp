// The PIN lock of an R7A device against the emulated device: locking and unlocking through the PIN dialogs, the
// wrong-PIN lock-out for unlocking and for opening the panel, and the firmware file's name check.

#include "tests/devices/r7a/R7AOnlineFixture.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

// Drives the R7A PIN lock against the emulated device. Each test first scripts its PIN dialogs in
// a ScopedModalScript, then issues command 32, waits for Settle, and reads what the emulator
// received and now holds. CommandsSince slices the emulator's received-command list from a count
// taken before the action, so only that action's commands are compared. Direct writes to m_info
// together with CheckPanelAccess cover opening the panel, and UploadFile covers the firmware file
// checks.
constexpr int kLockCommand = 32;

class R7ALockTest : public R7AOnlineFixture {
protected:
    std::vector<std::int32_t> CommandsSince(std::size_t from) const
    {
        const auto all = ReceivedCommands();
        // The start is clamped to the list's size, so a start past the end gives an empty list
        // instead of an iterator beyond the end.
        return std::vector<std::int32_t>(all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end());
    }
};

TEST_F(R7ALockTest, LockingSendsLockAndPermissionsAndUnlockingOnlyTheLockWord)
{
    r7a.SetInfoWord(CEmuR7ADevice::kInfoPermissions, 0x0C00);
    GoOnline();
    ASSERT_EQ(device->m_info.permissionWord, 0x0C00u);
    // Counted before the dialogs, so the comparison below holds only what locking sent.
    std::size_t before = ReceivedCommands().size();
    {
        ScopedModalScript modals;
        AnswerPinToLock(modals, "4321", true);
        AnswerPin(modals, "4321");
        Command(kLockCommand);
    }
    ASSERT_TRUE(Settle());
    // Locking sends two commands. The emulator then holds PIN 4321 plus bit 0x20000, because
    // restricted access was answered yes, and the permissions word is unchanged at 0x0C00.
    EXPECT_EQ(CommandsSince(before), (std::vector<std::int32_t>{131, 133}));
    EXPECT_EQ(EmuInfoWord(CEmuR7ADevice::kInfoLock), 4321 | 0x20000);
    EXPECT_EQ(EmuInfoWord(CEmuR7ADevice::kInfoPermissions), 0x0C00);
    EXPECT_TRUE(device->IsLocked());

    before = ReceivedCommands().size();
    {
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        Command(kLockCommand);
    }
    ASSERT_TRUE(Settle());
    // Unlocking sends one command, which leaves only the restricted-access bit in the lock word.
    EXPECT_EQ(CommandsSince(before), (std::vector<std::int32_t>{131}));
    EXPECT_EQ(EmuInfoWord(CEmuR7ADevice::kInfoLock), 0x20000);
    EXPECT_FALSE(device->IsLocked());

    // Without restricted access the permissions sent are 0.
    {
        ScopedModalScript modals;
        AnswerPinToLock(modals, "77", false);
        AnswerPin(modals, "77");
        Command(kLockCommand);
    }
    ASSERT_TRUE(Settle());
    // Answered no, the lock word is the bare PIN 77 and the permissions word goes to 0.
    EXPECT_EQ(EmuInfoWord(CEmuR7ADevice::kInfoLock), 77);
    EXPECT_EQ(EmuInfoWord(CEmuR7ADevice::kInfoPermissions), 0);
}

TEST_F(R7ALockTest, ThreeWrongPinsLockPinEntryOutForUnlockingAndForThePanel)
{
    r7a.SetInfoWord(CEmuR7ADevice::kInfoLock, 1234);
    GoOnline();
    ASSERT_TRUE(device->IsLocked());
    // Locked out, the lock command and then the panel ask for no PIN.
    ExpectThreeWrongPinsLockOut(
        [&](int attempt) {
            // Attempts other than the fourth go through the lock command; the fourth tries to open
            // the panel, which must be refused with no PIN asked.
            if (attempt == 4)
                EXPECT_FALSE(device->CheckPanelAccess());
            else
                Command(kLockCommand);
        },
        2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Settle());
    // The lock word is unchanged after the lock-out, so the device stays locked with PIN 1234.
    EXPECT_EQ(EmuInfoWord(CEmuR7ADevice::kInfoLock), 1234);
}

TEST_F(R7ALockTest, ThePanelOpensWithoutAPinWhenRestrictedAccessIsAllowed)
{
    device->m_info.lockWord = 0x20000 | 99;
    EXPECT_TRUE(device->CheckPanelAccess()); // any modal would fail the test

    // Without bit 0x20000, opening the panel asks for the PIN, and the right PIN opens it.
    device->m_info.lockWord = 99;
    ScopedModalScript modals;
    AnswerPin(modals, "99");
    EXPECT_TRUE(device->CheckPanelAccess());
    EXPECT_TRUE(device->IsLocked()) << "opening the panel leaves the device locked";
}

TEST_F(R7ALockTest, ANewPinMustBeConfirmedAndCancelLeavesTheDeviceUnlocked)
{
    {
        ScopedModalScript modals;
        AnswerPin(modals, "1234");
        AnswerPin(modals, "1243");
        // The two PINs differ, so a third modal follows: the OK box reporting the mismatch.
        modals->ExpectMessageBox(IDOK);
        Command(kLockCommand);
        ASSERT_EQ(modals->Asked().size(), 3u);
        EXPECT_EQ(modals->Asked()[2].text, "Confirmation PIN does not match");
    }
    {
        ScopedModalScript modals;
        AnswerPin(modals, "1234");
        // Cancelling the second PIN dialog sets no lock and queues no frame.
        modals->ExpectDialog({}, IDCANCEL);
        Command(kLockCommand);
    }
    EXPECT_FALSE(device->IsLocked());
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(R7ALockTest, FirmwareFilesAreCheckedForTheFamilyBeforeAnythingIsSent)
{
    CScratchFolder folder;
    // Only the R7A folder exists. The file in the scratch root fails the family check, and the
    // file inside the folder fails to open because it is not there.
    std::filesystem::create_directories(folder / "R7A");
    struct Case {
        std::filesystem::path path;
        const char* message;
    } cases[] = {
        {folder / "r7a_v2.bin", "Error : Incompatible firmware file, aborting"},
        {folder / "R7A" / "missing.bin", "Error opening firmware file. Aborting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device->UploadFile(c.path));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, c.message);
        // Either failure leaves no transfer running and nothing queued.
        EXPECT_FALSE(device->IsTransferBusy());
        EXPECT_TRUE(device->GetQueue().empty());
    }
}

} // namespace
