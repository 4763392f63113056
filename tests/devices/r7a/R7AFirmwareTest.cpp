// "Upgrade Firmware" on the R7A panel: the shared firmware dialog, offered the newest family file of the firmware
// folder, uploads it to the emulated R7A on loopback; the device's version follows only a completed upload.

#include "app/CQ5MLoadFirmwareDlg.h"
#include "core/CCore.h"
#include "platform/CPlatformApp.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/devices/r7a/R7AOnlineFixture.h"
#include "tests/devices/shared/FirmwareClickingUi.h"
#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/support/ScopedModalScript.h"

// Named: the test program is built a few files at a time as one unit.
namespace r7a_firmware_test {

// Carried by the newest file; it must differ from kFirmware so a successful upload shows in the
// device's version.
constexpr std::uint32_t kNewFirmware = 100200;
constexpr const char* kConfirm = "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?";
constexpr const char* kComplete = "Firmware load complete. Now reboot the device.";

class R7AFirmwareTest : public R7AOnlineFixture {
protected:
    R7AFirmwareTest()
    {
        // The emulated device takes the transfer commands beside its own.
        const CEmulatedDevice::RequestHandler own = r7a.Handler();
        const CEmulatedDevice::RequestHandler transfer = m_transfer.Handler();
        // The four transfer commands go to the transfer emulator; every other command goes to the
        // R7A emulator's own handler.
        emulated.SetRequestHandler([own, transfer](const CEmuFrame& request) {
            const std::int32_t c = request.command;
            const bool transferCommand = c == CEmuFirmwareTransfer::kStart || c == CEmuFirmwareTransfer::kData ||
                                         c == CEmuFirmwareTransfer::kEnd || c == CEmuFirmwareTransfer::kFinish;
            return transferCommand ? transfer(request) : own(request);
        });
        // 1636 bytes, so the last chunk is partial.
        m_file = FirmwareBytes(3 * 512 + 100, kNewFirmware);
        WriteFile(m_folder.Path() / "R7A_newest.bin", m_file);
        // Written with a lower version than the newest file, so the test also checks which file is
        // offered.
        WriteFile(m_folder.Path() / "R7A_older.bin", FirmwareBytes(2048, kFirmware + 1));
        core->ScanFirmwareFolder(m_folder.Path());
        // Replaces the UI for this test; the destructor reinstalls the home UI, so later tests do
        // not inherit the clicking UI.
        IUserInterface::Install(&m_clicking);
    }
    ~R7AFirmwareTest() override { IUserInterface::Install(&m_uiHome.Ui()); }

    void UpgradeFromThePanel()
    {
        std::vector<CIntRect> dirty;
        // Setting parameter 11 to true with sendToDevice, as a press of the panel button does,
        // starts the upgrade.
        core->SetParamValue(CParamValue(CParamAddress(kKey, -1, 0, 11, 0, 0), 1, PVT_BOOL),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }

    CEmuFirmwareTransfer m_transfer;
    CScratchFolder m_folder;
    std::vector<std::uint8_t> m_file;
    CFirmwareClickingUi m_clicking;
};

TEST_F(R7AFirmwareTest, ACompletedUploadOfTheNewestFileGivesTheDeviceItsVersion)
{
    GoOnline();
    ScopedModalScript modals;
    // The first box is the confirmation, answered Yes; the second is the final report, answered
    // OK.
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    UpgradeFromThePanel();

    EXPECT_EQ(m_clicking.runs, 1);
    EXPECT_EQ(m_clicking.offered, m_folder.Path() / "R7A_newest.bin");
    ASSERT_EQ(modals->Asked().size(), 2u);
    EXPECT_EQ(modals->Asked()[1].text, kComplete);
    // The start command must announce the file's byte length.
    EXPECT_EQ(m_transfer.Announced(), (std::pair<std::int32_t, std::int32_t>{std::int32_t(m_file.size()), 7}));
    EXPECT_EQ(m_transfer.File(), m_file);
    EXPECT_EQ(device->GetFirmwareVersion(), std::int32_t(kNewFirmware));
    EXPECT_FALSE(device->IsTransferBusy());
    EXPECT_EQ(core->GetParamValue(CParamAddress(kKey, -1, 0, 11, 0, 0)).GetInt(), 0) << "the button never stays lit";
}

TEST_F(R7AFirmwareTest, ARefusedUploadReportsTheFailureAndLeavesTheVersionAndKeepAliveAsTheyWere)
{
    CEmuTransferFaults faults;
    // The emulator refuses chunk 1 with status 4; both numbers must appear in the error text.
    faults.refuseChunk = 1;
    faults.refuseStatus = 4;
    m_transfer.SetFaults(faults);
    GoOnline();
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    UpgradeFromThePanel();

    ASSERT_EQ(modals->Asked().size(), 2u);
    EXPECT_EQ(modals->Asked()[0].text, kConfirm);
    EXPECT_EQ(modals->Asked()[1].text, "Error : The device refused firmware chunk 1 (status 4). Aborting.");
    EXPECT_EQ(device->GetUploadState(), CDSPDevice::UploadState::Failed);
    // A failed upload leaves the version as it was.
    EXPECT_EQ(device->GetFirmwareVersion(), kFirmware);
    EXPECT_FALSE(device->IsTransferBusy()) << "keep-alives go out again";
}

} // namespace r7a_firmware_test
