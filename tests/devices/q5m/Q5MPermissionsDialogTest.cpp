// The Q5M edit-permissions dialog: a box per bit, the boxes a model does not offer hidden with their bits kept,
// the output-mute warnings, and its opening from the PIN dialog's "Edit" button. With SONDERA_SCREENSHOT_DIR naming
// a folder, its picture is written there.

#include "app/CControlPanelPINDlg.h"
#include "devices/q5m/panel/CQ5MEditControlPanelAccessDlg.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Dlg = CQ5MEditControlPanelAccessDlg;

// No extra setup beyond Q5MTest: each test adds its own device and builds the dialog around it.
class Q5MPermissionsDialogTest : public Q5MTest {};

// In the last case, unticking box 1288 takes 0x40030000 to 0x40020000, so that box is bit 16
// (0x10000). On model 206 the AES and sample-rate boxes are hidden, yet bits 29 and 30
// (0x60000000) come back unchanged.
TEST_F(Q5MPermissionsDialogTest, ABoxPerBitAndTheTickedBitsComeBack)
{
    struct Case {
        const char* name;
        std::int32_t model;
        std::uint32_t word;
        std::vector<int> untick; // boxes the user unticks before OK
        std::uint32_t result;
        bool aesShown;
        bool sampleRateShown;
    } cases[] = {
        {"every bit on model 202", 202, 0xFFFFFFFF, {}, 0xFFFFFFFF, true, false},
        {"nothing on model 201", 201, 0, {}, 0, true, true},
        {"amplifier keeps its hidden bits", 206, 0x60000000, {}, 0x60000000, false, false},
        {"output DEQ columns", 216, 0x40030000, {1288}, 0x40020000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQ5MDevice* device = Add(c.model);
        Dlg dlg(c.word, device);
        ASSERT_TRUE(dlg.Create());
        // Each of the 32 bits has a box, and each box starts out ticked exactly when its bit is
        // set in the word given.
        for (std::size_t bit = 0; bit < 32; ++bit)
            EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::BoxOfBit()[bit]), (c.word >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED)
                << bit;
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_DISABLE_AES), c.aesShown);
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_DISABLE_SAMPLE_RATE), c.sampleRateShown);
        // These three rows are the same on every model: the output DEQ row is shown, and the input
        // GEQ row and the FIR box are never created.
        EXPECT_TRUE(dlg.IsDlgItemVisible(1289)) << "the output DEQ row";
        EXPECT_FALSE(dlg.HasControl(1304)) << "no input GEQ row";
        EXPECT_FALSE(dlg.HasControl(1738)) << "no FIR box";
        for (int box : c.untick)
            dlg.SimulateCheck(box, BST_UNCHECKED);
        dlg.SimulateClick(IDOK);
        EXPECT_EQ(dlg.GetResult(), IDOK);
        EXPECT_EQ(dlg.GetPermissions(), c.result);
        // The window is destroyed in each case before the next dialog is built.
        dlg.DestroyWindow();
    }
}

TEST_F(Q5MPermissionsDialogTest, TickingAnOutputMuteBoxWarnsOnceAndCancelKeepsTheWord)
{
    // The word starts as 0x4, which Cancel must give back unchanged.
    Dlg dlg(0x4, Add(201));
    ASSERT_TRUE(dlg.Create());
    {
        // Both answers are queued before the clicks. The script checks that exactly two message
        // boxes come, one per tick.
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateCheck(Dlg::IDC_DISABLE_OUTPUT_MUTES, BST_CHECKED);
        dlg.SimulateCheck(Dlg::IDC_HIDE_OUTPUT_MUTES, BST_CHECKED);
        // Unticking the box raises no warning, so the third change needs no scripted answer.
        dlg.SimulateCheck(Dlg::IDC_HIDE_OUTPUT_MUTES, BST_UNCHECKED);
        ASSERT_EQ(modals->Asked().size(), 2u) << "unticking says nothing";
        EXPECT_EQ(modals->Asked()[0].text,
                  "Disabling output mutes may cause problems if recalling presets which mute on recall");
        EXPECT_EQ(modals->Asked()[1].text,
                  "Hiding output mutes may cause problems if recalling presets which mute on recall");
    }
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_DISABLE_OUTPUT_MUTES), BST_CHECKED) << "the box stays ticked";
    dlg.SimulateClick(IDCANCEL);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    // Cancel returns the word the dialog was opened with, even though a box is still ticked.
    EXPECT_EQ(dlg.GetPermissions(), 0x4u);
    dlg.DestroyWindow();
}

TEST_F(Q5MPermissionsDialogTest, ThePinDialogsEditButtonOpensThePermissionsOfAQ5M)
{
    CControlPanelPINDlg pin("Enter PIN to lock device", true, true, false, true, 0x4, Add(201), 4);
    // The script is set up before the PIN dialog exists. It expects the permissions dialog, ticks
    // its sample-rate box and closes it with OK.
    ScopedModalScript modals;
    modals->ExpectDialog({CDialogAction::Check(Dlg::IDC_DISABLE_SAMPLE_RATE, BST_CHECKED)}, IDOK);
    ASSERT_TRUE(pin.Create());
    pin.SimulateClick(CControlPanelPINDlg::IDC_EDIT_PERMISSIONS);
    // 0x4 with the sample-rate bit 0x20000000 added gives 0x20000004.
    EXPECT_EQ(pin.GetPermissions(), 0x20000004u);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].dialogTemplate, Dlg::IDD);
    pin.DestroyWindow();
}

TEST_F(Q5MPermissionsDialogTest, Picture)
{
    Dlg dlg(0x10000000 | 0x00020000 | 0x1000 | 0x2 | 0x01000000, Add(201));
    ASSERT_TRUE(dlg.Create());
    CScratchFolder scratch;
    dlg.ShowWindow(SW_SHOWNORMAL);
    // Processes events for a while so the dialog paints before its image is taken.
    CPlatformApp::ProcessEvents(50);
    const std::filesystem::path folder = ScreenshotFolder();
    // With no folder given, the picture goes to a scratch folder, so the save is still tested.
    const std::filesystem::path path = (folder.empty() ? scratch.Path() : folder) / "q5m-permissions-dialog.png";
    ASSERT_TRUE(SaveWindowImage(dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    dlg.DestroyWindow();
}

} // namespace
