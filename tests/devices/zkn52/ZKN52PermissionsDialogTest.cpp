// The ZKN52 permissions dialog: a box per bit, the bits without a box cleared after OK, both output-mute warnings,
// Cancel keeping the PIN dialog's word, the PIN dialog's "Edit" button opening it, and every box with its text on its
// left. With SONDERA_SCREENSHOT_DIR naming a folder, a picture of it is written there.

#include "app/CControlPanelPINDlg.h"
#include "devices/zkn52/panel/CZKN52EditControlPanelAccessDlg.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "tests/devices/zkn52/ZKN52PanelFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using Dlg = CZKN52EditControlPanelAccessDlg;

class ZKN52PermissionsTest : public ZKN52PanelTest {};

} // namespace

TEST_F(ZKN52PermissionsTest, EachBoxStandsForItsBitAndBitsWithoutABoxComeBackCleared)
{
    struct Row {
        std::uint32_t bit;
        int box;
    } rows[] = {{0x1, 1284},    {0x2, 1285},    {0x4, 1286},    {0x8, 1287},    {0x10, 1406},   {0x20, 1407},
                {0x40, 1290},   {0x80, 1291},   {0x100, 1292},  {0x200, 1293},  {0x400, 1303},  {0x800, 1300},
                {0x1000, 1301}, {0x2000, 1294}, {0x4000, 1295}, {0x8000, 1296}, {0x10000, 1299}};
    CZKN52Device* d = Make(502);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        Dlg dlg(row.bit, d);
        ASSERT_TRUE(dlg.Create());
        for (const Row& other : rows)
            EXPECT_EQ(dlg.IsDlgButtonChecked(other.box), other.box == row.box ? BST_CHECKED : BST_UNCHECKED);
        dlg.DestroyWindow();
    }
    // Bits 0 and 4 with the restricted-access bit 17, which has no box.
    Dlg dlg(0x20011, d);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.IsDlgButtonChecked(1284), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1406), BST_CHECKED);
    dlg.SimulateClick(IDOK);
    EXPECT_EQ(dlg.GetResult(), IDOK);
    EXPECT_EQ(dlg.GetPermissions(), 0x11u);
    dlg.DestroyWindow();
}

TEST_F(ZKN52PermissionsTest, TickingEitherOutputMuteBoxWarnsOncePerClick)
{
    Dlg dlg(0, Make(502));
    ASSERT_TRUE(dlg.Create());
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateCheck(1300, BST_CHECKED);
        dlg.SimulateCheck(1301, BST_CHECKED);
        dlg.SimulateCheck(1300, BST_UNCHECKED);
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[0].text,
                  "Disabling output mutes may cause problems if recalling presets which mute on recall");
        EXPECT_EQ(modals->Asked()[1].text,
                  "Hiding output mutes may cause problems if recalling presets which mute on recall");
    }
    dlg.SimulateClick(IDOK);
    EXPECT_EQ(dlg.GetPermissions(), 0x1000u) << "the boxes keep the state the user gave them";
    dlg.DestroyWindow();
}

TEST_F(ZKN52PermissionsTest, ThePinDialogsEditButtonOpensItAndCancelKeepsTheWord)
{
    CZKN52Device* d = Make(502);
    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        CControlPanelPINDlg pin("Enter PIN to lock device", true, true, false, true, 0x8, d, 4);
        ScopedModalScript modals;
        modals->ExpectDialog({CDialogAction::Check(1407, BST_CHECKED)}, answer);
        ASSERT_TRUE(pin.Create());
        pin.SimulateClick(CControlPanelPINDlg::IDC_EDIT_PERMISSIONS);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].dialogTemplate, Dlg::IDD);
        EXPECT_EQ(pin.GetPermissions(), answer == IDOK ? 0x28u : 0x8u);
        pin.DestroyWindow();
    }
}

TEST_F(ZKN52PermissionsTest, EveryBoxHasItsTextOnItsLeft)
{
    Dlg dlg(0, Make(502));
    ASSERT_TRUE(dlg.Create());
    const CDialogTemplate& dialogTemplate = dlg.GetTemplate();
    int boxes = 0;
    for (const CDialogControlTemplate& c : dialogTemplate.controls) {
        if (c.kind != DialogControlKind::Check)
            continue;
        SCOPED_TRACE(c.id);
        ++boxes;
        const RECT box = dlg.GetDlgItemRect(c.id);
        const RECT mark = dlg.GetDlgItemMarkRect(c.id);
        ASSERT_GT(mark.right - mark.left, 0);
        if (!c.text.empty()) {
            // Its own text takes the room left of the box, which stands at the control's right end.
            EXPECT_EQ(mark.right, box.right);
            EXPECT_GT(mark.left, box.left);
            continue;
        }
        // A box without a text of its own stands right of the label that starts its row.
        const bool labelled = std::any_of(
            dialogTemplate.controls.begin(), dialogTemplate.controls.end(), [&](const CDialogControlTemplate& l) {
                return l.kind == DialogControlKind::Static && l.rect.top == c.rect.top && l.rect.left < c.rect.left;
            });
        EXPECT_TRUE(labelled);
    }
    EXPECT_EQ(boxes, 17) << "a box per permission bit";
    dlg.DestroyWindow();
}

TEST_F(ZKN52PermissionsTest, PictureOfTheDialog)
{
    Dlg dlg(0x3011, Make(502));
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(SW_SHOWNORMAL);
    CPlatformApp::ProcessEvents(50);
    if (const char* folder = std::getenv("SONDERA_SCREENSHOT_DIR"); folder != nullptr && *folder != 0) {
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(SaveWindowImage(dlg, std::filesystem::path(folder) / "zkn52-permissions-dialog.png"));
    }
    dlg.DestroyWindow();
}
