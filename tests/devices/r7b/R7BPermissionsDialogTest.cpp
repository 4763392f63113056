// The R7B permissions dialog: a box per bit on every model, the output-mute warnings, Cancel, and its opening from
// the PIN dialog's "Edit" button. With SONDERA_SCREENSHOT_DIR naming a folder, its picture is written there.

#include "R7BDeviceFixture.h"

#include "app/CControlPanelPINDlg.h"
#include "devices/r7b/panel/CZKM61EditControlPanelAccessDlg.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <cstdlib>
#include <set>

namespace {

using AccessDlg = CZKM61EditControlPanelAccessDlg;

// Collecting the table into a set drops repeated IDs, so a size of 32 shows that the 32 bits map
// to 32 different boxes.
TEST(R7BPermissionsDialogTest, ThirtyTwoBoxesCarryTheWordBothWays)
{
    std::set<int> boxes(AccessDlg::BoxOfBit().begin(), AccessDlg::BoxOfBit().end());
    EXPECT_EQ(boxes.size(), 32u) << "one box for each bit";
    struct Case {
        const char* what;
        std::int32_t model;
        std::uint32_t word;
        std::vector<int> tick; // boxes the user ticks before OK
        std::uint32_t result;
    } cases[] = {
        {"the file and first input boxes", 501, 0x80000001, {}, 0x80000001},
        {"network output routing view alone", 501, 0, {1740}, 0x40000000},
        {"every bit on a 508, which has no network audio", 508, 0xFFFFFFFF, {}, 0xFFFFFFFF},
        {"the matrix rows", 525, 0, {1404, 1405, 1406, 1407, 1739}, 0x20030C00},
    };
    // Each case builds a fresh system and device, so no tick or word carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R7BSystem s;
        AccessDlg dlg(c.word, s.AddDevice(c.model, 9));
        ASSERT_TRUE(dlg.Create());
        for (std::size_t bit = 0; bit < 32; ++bit) {
            const int box = AccessDlg::BoxOfBit()[bit];
            // Bit b of the starting word decides box b; for example, 0x80000001 ticks only the
            // boxes of bits 0 and 31.
            EXPECT_EQ(dlg.IsDlgButtonChecked(box), (c.word >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED) << bit;
            EXPECT_TRUE(dlg.IsDlgItemVisible(box)) << "every row on every model: " << box;
        }
        // Ticks are added on top of the starting word. In the matrix case, five boxes on a zero
        // word give 0x20030C00, which is bits 10, 11, 16, 17 and 29.
        for (int box : c.tick)
            dlg.SimulateCheck(box, BST_CHECKED);
        dlg.SimulateClick(IDOK);
        EXPECT_EQ(dlg.GetResult(), IDOK);
        EXPECT_EQ(dlg.GetPermissions(), c.result);
        dlg.DestroyWindow();
    }
}

TEST_F(R7BDeviceTest, TickingAnOutputMuteBoxWarnsAndCancelKeepsTheWord)
{
    // The starting word 0x8 is bit 3 alone, which Cancel must hand back unchanged.
    AccessDlg dlg(0x8, device);
    ASSERT_TRUE(dlg.Create());
    {
        // Three OK answers are queued because three ticks are made: two on the disable box and one
        // on the hide box. The untick between them must ask nothing, or the script would run
        // short.
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateCheck(AccessDlg::IDC_DISABLE_OUTPUT_MUTES, BST_CHECKED);
        dlg.SimulateCheck(AccessDlg::IDC_DISABLE_OUTPUT_MUTES, BST_UNCHECKED);
        dlg.SimulateCheck(AccessDlg::IDC_DISABLE_OUTPUT_MUTES, BST_CHECKED);
        dlg.SimulateCheck(AccessDlg::IDC_HIDE_OUTPUT_MUTES, BST_CHECKED);
        ASSERT_EQ(modals->Asked().size(), 3u) << "once per tick, nothing on unticking";
        EXPECT_EQ(modals->Asked()[0].text,
                  "Disabling output mutes may cause problems if recalling presets which mute on recall");
        EXPECT_EQ(modals->Asked()[1].text, modals->Asked()[0].text);
        EXPECT_EQ(modals->Asked()[2].text,
                  "Hiding output mutes may cause problems if recalling presets which mute on recall");
        EXPECT_EQ(modals->Asked()[2].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    dlg.SimulateClick(IDCANCEL);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    EXPECT_EQ(dlg.GetPermissions(), 0x8u);
    dlg.DestroyWindow();
}

TEST_F(R7BDeviceTest, ThePinDialogsEditButtonOpensThePermissionsOfAnR7B)
{
    // The PIN dialog starts from permission word 0x4. The scripted edit dialog ticks box 1407 and
    // presses OK, so the result 0x20004 is 0x4 with bit 17 added.
    CControlPanelPINDlg pin("Enter PIN to lock device", true, true, false, true, 0x4, device, 4);
    ScopedModalScript modals;
    modals->ExpectDialog({CDialogAction::Check(1407, BST_CHECKED)}, IDOK);
    ASSERT_TRUE(pin.Create());
    pin.SimulateClick(CControlPanelPINDlg::IDC_EDIT_PERMISSIONS);
    EXPECT_EQ(pin.GetPermissions(), 0x20004u);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].dialogTemplate, AccessDlg::IDD);
    EXPECT_EQ(modals->Asked()[0].caption, "Edit Control Panel Permissions");
    pin.DestroyWindow();
}

TEST_F(R7BDeviceTest, PermissionsDialogPicture)
{
    // Six bits from different parts of the word are set so that the picture shows ticked boxes
    // across the dialog.
    AccessDlg dlg(0x10000000 | 0x00020000 | 0x1000 | 0x2 | 0x01000000 | 0x40000000, device);
    ASSERT_TRUE(dlg.Create());
    CScratchFolder scratch;
    dlg.ShowWindow(SW_SHOWNORMAL);
    // Processing events first lets the shown window paint before it is captured.
    CPlatformApp::ProcessEvents(50);
    const std::filesystem::path folder = ScreenshotFolder();
    // An empty ScreenshotFolder result means no folder was named, so the picture goes to the
    // scratch folder.
    const std::filesystem::path path = (folder.empty() ? scratch.Path() : folder) / "r7b-permissions-dialog.png";
    ASSERT_TRUE(SaveWindowImage(dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    dlg.DestroyWindow();
}

} // namespace
