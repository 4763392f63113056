// Pictures of the firmware, PIN, password, progress and locked-settings dialogs as the user sees them. With
// SONDERA_SCREENSHOT_DIR naming a folder they are written there; otherwise only the picturing is checked.

#include "app/CControlPanelPINDlg.h"
#include "app/CLockedSettingsDlg.h"
#include "app/CPasswordDlg.h"
#include "app/CProgressDialog.h"
#include "app/CQ5MLoadFirmwareDlg.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "devices/shared/LockLayouts.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Reports six outputs and is handed to the PIN, firmware and locked-settings dialogs.
class SixOutputDevice : public CDevice {
public:
    explicit SixOutputDevice(CCore* core) : CDevice(core, 301, 1, "DSP", CMACAddress()) {}
    int GetOutputCount() const override { return 6; }
};

// Shows the dialog and pumps events so that it is drawn before the window image is saved. The
// image must be a non-empty file, and the window is destroyed so each block leaves none behind.
void Picture(CDialog& dlg, const char* name, const CScratchFolder& scratch)
{
    dlg.ShowWindow(SW_SHOWNORMAL);
    CPlatformApp::ProcessEvents(50);
    const std::filesystem::path folder = ScreenshotFolder();
    // With no screenshot folder named, the image goes to the scratch folder, so the saving is
    // still checked.
    const std::filesystem::path path = (folder.empty() ? scratch.Path() : folder) / name;
    ASSERT_TRUE(SaveWindowImage(dlg, path)) << name;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    dlg.DestroyWindow();
}

} // namespace

TEST(SharedDialogImages, EachDialogCanBePictured)
{
    CScratchFolder scratch;
    CCore core;
    SixOutputDevice device(&core);
    {
        CControlPanelPINDlg dlg("Enter PIN to lock device", true, true, true, false, 0, &device, 4);
        ASSERT_TRUE(dlg.Create());
        dlg.SimulateText(CControlPanelPINDlg::IDC_PIN, "12ab");
        Picture(dlg, "pin-dialog.png", scratch);
    }
    {
        CPasswordDlg dlg("Enter password for locked preset file");
        ASSERT_TRUE(dlg.Create());
        dlg.SimulateText(CPasswordDlg::IDC_PASSWORD, "secret");
        Picture(dlg, "password-dialog.png", scratch);
    }
    {
        CProgressDialog dlg("Storing preset");
        ASSERT_TRUE(dlg.Create());
        // Sets the bar directly, without a progress message.
        dlg.OnSetProgress(62);
        Picture(dlg, "progress-dialog.png", scratch);
    }
    {
        ScopedModalScript modals;
        // Queued before the dialog is built, so any file chooser it opens receives this path.
        modals->ExpectOpenFile("/home/user/firmware/R7A_v1-4-2.bin");
        CQ5MLoadFirmwareDlg dlg(core, device.GetKey(), {});
        ASSERT_TRUE(dlg.Create());
        dlg.SetPos(CQ5MLoadFirmwareDlg::IDC_PROGRESS, 3700);
        Picture(dlg, "firmware-dialog.png", scratch);
    }
    {
        // Zero-filled settings and header buffers, with only the bytes set below made non-zero,
        // laid out as kR7B.
        std::vector<std::uint8_t> settings(12000, 0);
        std::vector<std::uint8_t> header(300, 0);
        header[284] = 0x03; // outputs 1 and 2 linked
        settings[10876] = 0x80;
        settings[4801 + 40 * 2] = 0x80;
        CLockedSettingsDlg dlg(&device, lock_layouts::kR7B, settings, header);
        ASSERT_TRUE(dlg.Create());
        Picture(dlg, "locked-settings-dialog.png", scratch);
    }
}
