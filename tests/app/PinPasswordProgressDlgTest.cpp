/*
 * Tests for the PIN, password and progress dialogs and for the device PIN check built on the PIN
 * dialog. Each modal run is scripted beforehand through ScopedModalScript: the control actions and
 * closing button of every dialog, and the answer to every message box, are queued in the order
 * they will appear. Afterwards Asked() lists what was actually shown. The DevicePinCheck tests
 * point XDG_DATA_HOME at a scratch folder, so a lock-out written by one CCore can be read back by
 * a second one and is gone after the test.
 */
#include "app/CControlPanelPINDlg.h"
#include "app/CPasswordDlg.h"
#include "app/CProgressDialog.h"
#include "app/DevicePinCheck.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "platform/CPlatformApp.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using PinDlg = CControlPanelPINDlg;

// Expected as the only message shown for a locked-out device, both right after the third wrong PIN
// and after a new CCore has started.
constexpr const char* kLockedOut = "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";

// Runs the PIN dialog with what the user types, the clicks and the button.
struct PinRun {
    int result;
    std::int32_t pin;
    bool recall, restricted;
    std::uint32_t permissions;
};
// Every run uses the same prompt, permissions 0x1234 and the trailing 4, which is the digit limit
// the first test's expectations rely on. Only the visibility of the recall and restricted options
// comes from the caller.
PinRun RunPinDialog(std::vector<CDialogAction> actions, int button, bool showRecall, bool showRestricted)
{
    // Built before the dialog so that DoModal finds the queued actions, and kept until the getters
    // have been read.
    ScopedModalScript modals;
    modals->ExpectDialog(std::move(actions), button);
    PinDlg dlg("Enter PIN to lock device", showRecall, showRestricted, true, false, 0x1234, nullptr, 4);
    const int result = dlg.DoModal();
    return {result, dlg.GetEnteredPin(), dlg.IsRecallAllowed(), dlg.IsRestrictedAccessAllowed(), dlg.GetPermissions()};
}

} // namespace

TEST(CControlPanelPINDlg, TakesTheLeadingDigitsOnlyUpToTheLimit)
{
    // Through the dialog, letters and the minus sign are dropped and at most four digits are kept.
    // For example, "12ab34" becomes 1234, "123456" becomes 1234 and "0042" becomes 42.
    const std::pair<const char*, std::int32_t> typed[] = {
        {"4711", 4711}, {"12ab34", 1234}, {"-5", 5}, {"123456", 1234}, {"0042", 42}};
    for (const auto& [text, pin] : typed) {
        const PinRun run = RunPinDialog({CDialogAction::SetText(PinDlg::IDC_PIN, text)}, IDOK, false, false);
        EXPECT_EQ(run.result, IDOK) << text;
        EXPECT_EQ(run.pin, pin) << text;
    }
    EXPECT_EQ(PinDlg::ParsePin("99999999999"), 2147483647); // never wraps to a small number
    EXPECT_EQ(PinDlg::ParsePin("7x8"), 7);
}

// Both the all-zero and the empty PIN count as no PIN. The warning box appears, and the dialog's
// script goes on in the same dialog.
TEST(CControlPanelPINDlg, AZeroPinIsRefusedAndTheDialogStaysOpen)
{
    for (const char* text : {"0000", ""}) {
        ScopedModalScript modals;
        // Refused, then a real PIN is typed and OK pressed again.
        modals->ExpectDialog({CDialogAction::SetText(PinDlg::IDC_PIN, text), CDialogAction::Click(IDOK),
                              CDialogAction::SetText(PinDlg::IDC_PIN, "12")},
                             IDOK);
        // Answers the warning raised by the scripted OK click. The dialog script then resumes with
        // the text "12" and the final OK.
        modals->ExpectMessageBox(IDOK);
        PinDlg dlg("Enter PIN", false, false, false, false, 0, nullptr, 4);
        ASSERT_EQ(dlg.DoModal(), IDOK) << text;
        EXPECT_EQ(dlg.GetEnteredPin(), 12);
        // The PIN dialog is recorded first and the warning second, so index 1 is the warning.
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].text, "You must enter a PIN number");
        EXPECT_NE(modals->Asked()[1].type & MB_ICONEXCLAMATION, 0u);
    }
}

TEST(CControlPanelPINDlg, TheOptionsShowAsAskedAndTheirClicksAreKept)
{
    {
        // Create builds the window without a modal loop, so visibility and texts can be read
        // directly. DestroyWindow has to close it because no modal loop does.
        PinDlg dlg("Enter PIN", false, false, true, false, 0, nullptr, 4);
        ASSERT_TRUE(dlg.Create());
        EXPECT_FALSE(dlg.IsDlgItemVisible(PinDlg::IDC_ALLOW_RECALL));
        EXPECT_FALSE(dlg.IsDlgItemVisible(PinDlg::IDC_ALLOW_RESTRICTED));
        EXPECT_FALSE(dlg.IsDlgItemVisible(PinDlg::IDC_EDIT_PERMISSIONS));
        EXPECT_EQ(dlg.GetDlgItemText(PinDlg::IDC_PROMPT), "Enter PIN");
        dlg.DestroyWindow();
    }
    const PinRun hidden = RunPinDialog({CDialogAction::SetText(PinDlg::IDC_PIN, "5")}, IDOK, false, false);
    // With both options hidden, the dialog still reports the permissions it was built with, recall
    // as allowed and restricted access as not.
    EXPECT_EQ(hidden.permissions, 0x1234u);
    EXPECT_TRUE(hidden.recall);
    EXPECT_FALSE(hidden.restricted);

    const PinRun flipped = RunPinDialog({CDialogAction::Check(PinDlg::IDC_ALLOW_RECALL, BST_UNCHECKED),
                                         CDialogAction::Check(PinDlg::IDC_ALLOW_RESTRICTED, BST_CHECKED),
                                         CDialogAction::SetText(PinDlg::IDC_PIN, "5")},
                                        IDOK, true, true);
    // The clicks on the two checkboxes are read back, and they reverse both hidden-case defaults.
    EXPECT_FALSE(flipped.recall);
    EXPECT_TRUE(flipped.restricted);
}

// The password comes back as the exact UTF-8 bytes typed. The empty password is accepted with OK,
// unlike the empty PIN.
TEST(CPasswordDlg, ReturnsWhatWasTypedInUtf8TheEmptyOneToo)
{
    for (const std::string typed : {"Grüße 1€", ""}) {
        ScopedModalScript modals;
        modals->ExpectDialog({CDialogAction::SetText(CPasswordDlg::IDC_PASSWORD, typed)}, IDOK);
        CPasswordDlg dlg("Enter password for locked preset file");
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPassword(), typed);
    }
}

// PercentOf must never decrease and must give 100 only for done == total. With total 100000, for
// instance, done 99999 must still give 99. A zero total gives 0 and an overshoot is capped at 100.
TEST(CProgressDialog, PiecesCountToOneHundredOnceAndTheBarNeverMovesBack)
{
    // Stores of many pieces: the percentage rises to 100 only at the last piece.
    for (std::int64_t total : {1, 7, 100, 101, 250, 4096, 100000}) {
        int last = -1;
        int hundreds = 0;
        for (std::int64_t done = 0; done <= total; ++done) {
            const int p = CProgressDialog::PercentOf(done, total);
            EXPECT_GE(p, last) << done << "/" << total;
            last = p;
            // Counts the done values that give 100. A count of exactly 1 means only the final
            // step, done == total, reaches it.
            hundreds += p == 100;
        }
        EXPECT_EQ(hundreds, 1) << total;
    }
    EXPECT_EQ(CProgressDialog::PercentOf(5, 0), 0);
    EXPECT_EQ(CProgressDialog::PercentOf(300, 200), 100);

    CProgressDialog dlg("Storing preset");
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetWindowText(), "Storing preset");
    // Pairs of reported and shown position. A report of 10 after 40 leaves the bar at 40, and 99
    // does not end the dialog.
    const std::pair<int, int> steps[] = {{40, 40}, {10, 40}, {99, 99}};
    for (const auto& [percent, shown] : steps) {
        COperationProgressPayload report(1, percent);
        dlg.SendMessage(WM_OPERATION_PROGRESS, 0, report);
        EXPECT_EQ(dlg.GetPos(CProgressDialog::IDC_PROGRESS), shown) << percent;
        EXPECT_FALSE(dlg.IsEnded()) << percent;
    }
    dlg.PostMessage(WM_OPERATION_PROGRESS, 0, std::make_unique<COperationProgressPayload>(1, 100));
    dlg.DrainPostedMessages();
    EXPECT_EQ(dlg.GetPos(CProgressDialog::IDC_PROGRESS), 100);
    EXPECT_TRUE(dlg.IsEnded());
    // Reaching 100 ends the dialog with IDOK.
    EXPECT_EQ(dlg.GetResult(), IDOK);
    dlg.DestroyWindow();
}

TEST(CProgressDialog, ClosesAsCancelledWhenItsOperationStopsAndNotBefore)
{
    // The dialog has no button: an operation that ends without reaching 100 % (its device went offline) must close
    // it, or the program waits behind it for good.
    CProgressDialog dlg("Load Library File");
    int checks = 0;
    // The predicate counts its calls and turns true on the third. The final count of 3 shows the
    // dialog polls it until it returns true and then stops.
    dlg.CloseWhen([&checks] { return ++checks >= 3; });
    ASSERT_TRUE(dlg.Create());
    COperationProgressPayload report(1, 40);
    dlg.SendMessage(WM_OPERATION_PROGRESS, 0, report);
    // Pumps events for up to 20000 ms while the dialog polls the predicate, failing if it never
    // ends.
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&dlg] { return dlg.IsEnded(); }, 20000));
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    EXPECT_EQ(dlg.GetPos(CProgressDialog::IDC_PROGRESS), 40);
    dlg.DestroyWindow();
}

namespace {

// m_home is declared before m_environment, so the folder exists before XDG_DATA_HOME is set to it.
// In reverse order, the variable is restored before the folder goes.
class DevicePinCheckTest : public ::testing::Test {
protected:
    DevicePinCheckTest() { m_environment.Set("XDG_DATA_HOME", m_home.Path().string()); }

    // One answer of the user to the PIN dialog; what they were told afterwards.
    static void AnswerPin(ScopedModalScript& modals, const char* pin)
    {
        // Queues one PIN dialog that receives this text and is closed with OK.
        modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, pin)}, IDOK);
    }

    CScratchFolder m_home;
    ScopedEnvironment m_environment;
};

} // namespace

// A right PIN counts nothing. Three wrong ones, each followed by a "Wrong PIN number" box, lock
// that device. From then on only the lock-out message is shown, both in this CCore and in a new
// one.
TEST_F(DevicePinCheckTest, ThreeWrongPinsLockEntryForThatDeviceAcrossARestart)
{
    const CMACAddress mac(0, 1, 2, 3, 4, 5);
    {
        CCore core;
        const CDevice device(&core, 301, 1, "Amp", mac);
        const CDevice other(&core, 301, 2, "Amp 2", CMACAddress(0, 1, 2, 3, 4, 6));
        {
            ScopedModalScript modals;
            AnswerPin(modals, "123456");
            // The devices are declared const, while CheckDevicePin takes a non-const pointer. The
            // arguments are the prompt, the PIN expected (123456) and a limit of 6 digits.
            EXPECT_TRUE(CheckDevicePin(const_cast<CDevice*>(&device), "Enter lock code", 123456, 6));
            for (int i = 0; i < 3; ++i) {
                AnswerPin(modals, "111");
                modals->ExpectMessageBox(IDOK);
                EXPECT_FALSE(CheckDevicePin(const_cast<CDevice*>(&device), "Enter lock code", 123456, 6));
            }
            EXPECT_EQ(modals->Asked().back().text, "Wrong PIN number");
        }
        {
            // Locked out: not even asked, the right PIN is no use; another device is still asked.
            ScopedModalScript modals;
            modals->ExpectMessageBox(IDOK);
            EXPECT_FALSE(CheckDevicePin(const_cast<CDevice*>(&device), "Enter lock code", 123456, 6));
            // A single entry means no PIN dialog was opened at all, only the lock-out box.
            ASSERT_EQ(modals->Asked().size(), 1u);
            EXPECT_EQ(modals->Asked()[0].text, kLockedOut);
            AnswerPin(modals, "9");
            // This device differs from the locked one in index and MAC address, and it is still
            // asked for its PIN.
            EXPECT_TRUE(CheckDevicePin(const_cast<CDevice*>(&other), "x", 9, 6));
        }
    }
    {
        // A restart reads the lock-out back from the application-data folder.
        CCore core;
        // Same MAC as the locked device, but under a fresh CCore. The lock-out can only come from
        // what was written under XDG_DATA_HOME.
        CDevice device(&core, 301, 1, "Amp", mac);
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(CheckDevicePin(&device, "Enter lock code", 123456, 6));
        EXPECT_EQ(modals->Asked().at(0).text, kLockedOut);
        // Runs before the scan, so the scan also covers whatever the reset leaves on disk.
        core.ResetPinAttempts(&device);
    }
    // The PIN reached no file in clear.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.Path())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // Both the right and the wrong PIN are searched for as plain digit strings in every
        // regular file.
        EXPECT_EQ(bytes.str().find("123456"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.str().find("111"), std::string::npos) << entry.path();
    }
}

TEST_F(DevicePinCheckTest, CancelFailsSilentlyAndCountsNothing)
{
    CCore core;
    CDevice device(&core, 301, 1, "Amp", CMACAddress(0, 1, 2, 3, 4, 7));
    ScopedModalScript modals;
    for (int i = 0; i < 4; ++i) {
        // The PIN "1" is the right one, yet Cancel still makes the check fail.
        modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, "1")}, IDCANCEL);
        EXPECT_FALSE(CheckDevicePin(&device, "Enter lock code", 1, 6));
    }
    // Four entries, all dialogs, show that no message box followed any Cancel. The fourth Cancel,
    // past the three-try limit, still leaves the device unlocked.
    EXPECT_EQ(modals->Asked().size(), 4u);
    EXPECT_FALSE(IsPinLockedOut(&device));
}
