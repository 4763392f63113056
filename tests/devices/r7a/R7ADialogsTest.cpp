// The R7A dialogs: the edit-permissions dialog (its bits, hidden AES box, output-mute warnings, opened from the
// PIN dialog's "Edit" button) and the FIR configuration dialog (modes, link groups, files, sending). With
// SONDERA_SCREENSHOT_DIR naming a folder, pictures of both are written there.

#include "app/CControlPanelPINDlg.h"
#include "devices/r7a/panel/CR7AEditControlPanelAccessDlg.h"
#include "devices/r7a/CR7AFIRConfigDlg.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace r7a;

namespace {

using Dlg = CR7AEditControlPanelAccessDlg;
using FirDlg = CR7AFIRConfigDlg;

// Shows the dialog and runs the event loop briefly so the window is painted before SaveWindowImage
// captures it. When ScreenshotFolder() is empty, the picture goes to a scratch folder that lasts
// only for this call. The capture and its non-zero size are therefore checked on every run, not
// only when pictures are kept.
void Picture(CDialog& dlg, const char* name)
{
    CScratchFolder scratch;
    dlg.ShowWindow(SW_SHOWNORMAL);
    CPlatformApp::ProcessEvents(50);
    const std::filesystem::path folder = ScreenshotFolder();
    const std::filesystem::path path = (folder.empty() ? scratch.Path() : folder) / name;
    ASSERT_TRUE(SaveWindowImage(dlg, path)) << name;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// The empty subclass gives these tests their own fixture name while reusing everything of
// R7ADeviceTest used below: core, device, Info(), Header(), Settings() and TakeQueue().
class R7ADialogTest : public R7ADeviceTest {};

} // namespace

TEST_F(R7ADialogTest, PermissionsDialogTicksABoxPerBitAndGivesBackTheTickedBits)
{
    // Each case builds the dialog from a word for a model, then checks the boxes, the AES box's
    // visibility and the word given back after OK. In "input GEQ columns", 0x00030000 has bits 16
    // and 17 set; unticking box 1304 leaves 0x00020000, so that box holds bit 16. In the last
    // case, unticking 1272 clears bit 0 of 0x40000001, and the other bit survives although the AES
    // box is hidden for model 303.
    struct Case {
        const char* name;
        std::int32_t model;
        std::uint32_t word;
        std::vector<int> untick; // boxes the user unticks before OK
        std::uint32_t result;
        bool aesShown;
    } cases[] = {
        {"FIR bit", 301, 0x20000000, {}, 0x20000000, true},
        {"every bit, AES hidden", 302, 0xFFFFFFFF, {}, 0xFFFFFFFF, false},
        {"input GEQ columns", 305, 0x00030000, {1304}, 0x00020000, true},
        {"hidden AES box keeps its bit", 303, 0x40000001, {1272}, 0x40000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate device of the case's model is built because the dialog reads the model from
        // the device it is given. In the table, models 302 and 303 hide the AES box, while 301 and
        // 305 show it.
        CR7ADevice other(&core, c.model, 30, "Other", CMACAddress(), nullptr);
        Dlg dlg(c.word, &other);
        ASSERT_TRUE(dlg.Create());
        // BoxOfBit maps each of the 32 bits to its box, so every box must mirror its bit of the
        // starting word; with 0x20000000 only bit 29's box is ticked.
        for (std::size_t bit = 0; bit < 32; ++bit)
            EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::BoxOfBit()[bit]), (c.word >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED)
                << bit;
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_DISABLE_AES), c.aesShown);
        EXPECT_TRUE(dlg.IsDlgItemVisible(Dlg::IDC_DISABLE_FIR));
        EXPECT_FALSE(dlg.HasControl(1288)) << "no output DEQ row";
        EXPECT_FALSE(dlg.HasControl(1297)) << "no sample-rate box";
        for (int box : c.untick)
            dlg.SimulateCheck(box, BST_UNCHECKED);
        // GetResult confirms the dialog ended through OK, and GetPermissions gives back the ticked
        // boxes as one word.
        dlg.SimulateClick(IDOK);
        EXPECT_EQ(dlg.GetResult(), IDOK);
        EXPECT_EQ(dlg.GetPermissions(), c.result);
        // Each case creates its own window on its own device, so the window is destroyed before
        // the next case builds another.
        dlg.DestroyWindow();
    }
}

TEST_F(R7ADialogTest, TickingAnOutputMuteBoxWarnsOnceAndUntickingSaysNothing)
{
    Dlg dlg(0, device);
    ASSERT_TRUE(dlg.Create());
    {
        ScopedModalScript modals;
        // Two OK answers are scripted, one for each warning, in the order the boxes are ticked.
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateCheck(Dlg::IDC_DISABLE_OUTPUT_MUTES, BST_CHECKED);
        dlg.SimulateCheck(Dlg::IDC_HIDE_OUTPUT_MUTES, BST_CHECKED);
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[0].text,
                  "Disabling output mutes may cause problems if recalling presets which mute on recall");
        EXPECT_EQ(modals->Asked()[1].text,
                  "Hiding output mutes may cause problems if recalling presets which mute on recall");
        // No third answer is scripted for the untick. Afterwards the word holds only 0x01000000:
        // the disable box's bit stays, while the hide box's bit has been cleared again.
        dlg.SimulateCheck(Dlg::IDC_HIDE_OUTPUT_MUTES, BST_UNCHECKED);
    }
    dlg.SimulateClick(IDOK);
    EXPECT_EQ(dlg.GetPermissions(), 0x01000000u);
    dlg.DestroyWindow();
}

TEST_F(R7ADialogTest, ThePinDialogsEditButtonOpensThePermissionsOfAnR7A)
{
    // The PIN dialog starts from permission word 0x4. Edit opens the permissions dialog modally,
    // where the script ticks box 1738 and presses OK. The PIN dialog then holds the edited word,
    // 0x4 plus 0x20000000.
    CControlPanelPINDlg pin("Enter PIN to lock device", true, true, false, true, 0x4, device, 4);
    ScopedModalScript modals;
    modals->ExpectDialog({CDialogAction::Check(1738, BST_CHECKED)}, IDOK);
    ASSERT_TRUE(pin.Create());
    pin.SimulateClick(CControlPanelPINDlg::IDC_EDIT_PERMISSIONS);
    EXPECT_EQ(pin.GetPermissions(), 0x20000004u);
    ASSERT_EQ(modals->Asked().size(), 1u);
    // The template id proves the modal that opened was the R7A permissions dialog.
    EXPECT_EQ(modals->Asked()[0].dialogTemplate, Dlg::IDD);
    pin.DestroyWindow();
}

TEST_F(R7ADialogTest, FirDialogLoadsAWholeLinkGroupAndSendsItsConfiguration)
{
    // 256 lines, all 0 except tap 5 at 0.5, make one row of coefficients.
    CScratchFolder folder;
    std::string text;
    for (int t = 0; t < 256; ++t)
        text += t == 5 ? "0.5\n" : "0\n";
    std::ofstream(folder / "horn.txt") << text;
    Info().firmwareVersion = 100180;
    // Link masks index channels with the four inputs first, so 4 + 1 is output 2, and 0x06 sets
    // bits 1 and 2.
    Header().linkMasks[4 + 1] = 0x06; // outputs 2 and 3 linked
    Header().linkMasks[4 + 2] = 0x06;

    FirDlg dlg(device);
    ASSERT_TRUE(dlg.Create());
    // With no FIR mode in the header, the dialog opens on "Not Used" and the enable boxes stay
    // disabled until a mode is picked.
    EXPECT_EQ(dlg.GetCheckedRadioButton(FirDlg::IDC_MODE_NOT_USED, FirDlg::IDC_MODE_8X256), FirDlg::IDC_MODE_NOT_USED);
    EXPECT_FALSE(dlg.IsDlgItemEnabled(FirDlg::IDC_ENABLE));
    EXPECT_EQ(dlg.GetDlgItemText(FirDlg::IDC_CHANNEL + 1), "Output 2");

    dlg.SimulateClick(FirDlg::IDC_MODE_8X256); // from "Not Used": no question
    // Picking a mode ticks auto delay.
    EXPECT_EQ(dlg.IsDlgButtonChecked(FirDlg::IDC_AUTO_DELAY), BST_CHECKED);
    {
        ScopedModalScript modals;
        modals->ExpectOpenFile((folder / "horn.txt").string());
        // Only output 2's box is ticked and only one file is chosen, yet the whole link group
        // takes it. Both masks become 0x06, row 2 shows the file name, and tap 5's 0.5 is held as
        // 8388608 (2^23).
        dlg.SimulateCheck(FirDlg::IDC_ENABLE + 1, BST_CHECKED);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].file.title, "Open FIR Coefficients File");
    }
    EXPECT_EQ(dlg.GetEnabledMask(), 0x06);
    EXPECT_EQ(dlg.GetLoadedMask(), 0x06);
    EXPECT_EQ(dlg.GetDlgItemText(FirDlg::IDC_FILE_NAME + 2), "horn.txt");
    EXPECT_EQ(dlg.GetRows()[2][5], 8388608);

    Picture(dlg, "r7a-fir-dialog.png");

    // An enabled row without a file keeps the dialog open.
    {
        ScopedModalScript modals;
        modals->ExpectOpenFile(std::nullopt);
        // The file dialog is cancelled, so output 7's box ends up ticked with no coefficients. OK
        // then warns and leaves the dialog open, and the untick restores a valid state.
        dlg.SimulateCheck(FirDlg::IDC_ENABLE + 6, BST_CHECKED);
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateClick(IDOK);
        EXPECT_EQ(modals->Asked().back().text, "Not all enabled channels have coefficients loaded");
        EXPECT_FALSE(dlg.IsEnded());
        dlg.SimulateCheck(FirDlg::IDC_ENABLE + 6, BST_UNCHECKED);
    }
    dlg.SimulateCheck(FirDlg::IDC_AUTO_DELAY, BST_UNCHECKED);
    // This drains the frames queued so far, so the later count covers only what OK sends.
    TakeQueue();
    dlg.SimulateClick(IDOK);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(Header().firMode, FIR_MODE_8X256);
    EXPECT_EQ(Header().firChannelMask, 0x06);
    EXPECT_EQ(Header().firParameter, 0);
    EXPECT_EQ(Header().firValues[0], 2); // no FIR: +2; FIR in the first half of the mode's outputs: +1
    EXPECT_EQ(Header().firValues[1], 1);
    EXPECT_EQ(Settings().firCoefficients[1 * 1024 + 5], 8388608);
    EXPECT_EQ(Settings().firNames[1], "horn.txt");
    const auto frames = TakeQueue();
    // Two linked outputs give two chunks, plus the names and the configuration: 4 frames, the
    // configuration last.
    ASSERT_EQ(frames.size(), 4u); // one chunk per output, the names, the configuration
    EXPECT_EQ(frames.back().command, kSetFirConfigCommand);
    dlg.DestroyWindow();
}

TEST_F(R7ADialogTest, FirDialogRefusesMoreChannelsThanTheModeAndAsksBeforeErasing)
{
    CScratchFolder folder;
    std::ofstream(folder / "a.csv") << "0.5,0.25\n";
    Header().linkMasks[4 + 0] = 0x03; // outputs 1 and 2 linked
    Header().linkMasks[4 + 1] = 0x03;
    FirDlg dlg(device);
    ASSERT_TRUE(dlg.Create());
    // Coming from "Not Used", the mode change asks nothing.
    dlg.SimulateClick(FirDlg::IDC_MODE_2X1024);
    {
        ScopedModalScript modals;
        modals->ExpectOpenFile((folder / "a.csv").string());
        // Output 6 takes one of 2X1024's two channels (mask 0x20). Ticking output 1 would bring in
        // its link partner, output 2, making three channels.
        dlg.SimulateCheck(FirDlg::IDC_ENABLE + 5, BST_CHECKED);
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateCheck(FirDlg::IDC_ENABLE + 0, BST_CHECKED); // a group of two besides the one ticked
        EXPECT_EQ(modals->Asked().back().text,
                  "Too many channels enabled. Change FIR config mode or disable another channel first");
    }
    EXPECT_EQ(dlg.GetEnabledMask(), 0x20);
    EXPECT_EQ(dlg.IsDlgButtonChecked(FirDlg::IDC_ENABLE + 0), BST_UNCHECKED);
    {
        ScopedModalScript modals;
        // Cancelling the erase question keeps both the mode and its radio button. Answering OK
        // then switches to 4X512 and clears every loaded row, so the loaded mask is 0 and row 5's
        // first tap, loaded from a.csv, is 0 again.
        modals->ExpectMessageBox(IDCANCEL);
        dlg.SimulateClick(FirDlg::IDC_MODE_4X512);
        EXPECT_EQ(modals->Asked().back().text, "This will erase any loaded FIR coefficients");
    }
    EXPECT_EQ(dlg.GetMode(), FIR_MODE_2X1024);
    EXPECT_EQ(dlg.GetCheckedRadioButton(FirDlg::IDC_MODE_NOT_USED, FirDlg::IDC_MODE_8X256), FirDlg::IDC_MODE_2X1024);
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        dlg.SimulateClick(FirDlg::IDC_MODE_4X512);
    }
    EXPECT_EQ(dlg.GetMode(), FIR_MODE_4X512);
    EXPECT_EQ(dlg.GetLoadedMask(), 0);
    EXPECT_EQ(dlg.GetRows()[5][0], 0);
    dlg.DestroyWindow();
}

TEST_F(R7ADialogTest, PermissionsDialogPicture)
{
    // A few bits are set so the picture shows ticked and unticked boxes side by side.
    Dlg dlg(0x20000000 | 0x1000 | 0x2 | 0x01000000, device);
    ASSERT_TRUE(dlg.Create());
    Picture(dlg, "r7a-permissions-dialog.png");
    dlg.DestroyWindow();
}
