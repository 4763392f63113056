// "Upgrade Firmware" on the R7B panel: the shared firmware dialog, offered the newest family file of the firmware
// folder, uploads it to the emulated R7B on loopback; the device's version follows only a completed upload.

#include "tests/comm/DspDeviceFixture.h"
#include "tests/devices/r7b/R7BOnlineFixture.h"
#include "tests/devices/shared/FirmwareClickingUi.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

// Named: the test program is built as one unit with the family's other tests.
namespace r7b_firmware {

// The version carried by the newest file. The older file carries kFirmware + 1, so either would be
// an upgrade.
constexpr std::uint32_t kNewFirmware = 200160;
constexpr const char* kConfirm = "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?";
constexpr const char* kComplete = "Firmware load complete. Now reboot the device.";

class R7BFirmwareTest : public R7BOnlineFixture {
protected:
    R7BFirmwareTest()
    {
        // 3·512 + 100 = 1636 bytes, fewer than the older file's 2048, so file size does not decide
        // which one is offered.
        m_file = FirmwareBytes(3 * 512 + 100, kNewFirmware);
        WriteFile(m_folder.Path() / "ZKM61_newest.bin", m_file);
        WriteFile(m_folder.Path() / "ZKM61_older.bin", FirmwareBytes(2048, kFirmware + 1));
        // The core scans the folder for family files, and the panel command offers the newest of
        // them.
        core->ScanFirmwareFolder(m_folder.Path());
        // The clicking UI records the file it was offered. The destructor puts the home UI back.
        IUserInterface::Install(&m_clicking);
    }
    ~R7BFirmwareTest() override { IUserInterface::Install(&m_uiHome.Ui()); }

    // Parameter 11 on the panel's address is the upgrade button, and the change is sent to the
    // device.
    void UpgradeFromThePanel()
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, -1, 0, 11, 0, 0), 1, PVT_BOOL),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }

    CScratchFolder m_folder;
    std::vector<std::uint8_t> m_file;
    CFirmwareClickingUi m_clicking;
};

TEST_F(R7BFirmwareTest, ACompletedUploadOfTheNewestFileGivesTheDeviceItsVersion)
{
    GoOnline();
    ScopedModalScript modals;
    // The confirmation is answered Yes and the completion notice OK.
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    UpgradeFromThePanel();

    EXPECT_EQ(m_clicking.offered, m_folder.Path() / "ZKM61_newest.bin");
    ASSERT_EQ(modals->Asked().size(), 2u);
    EXPECT_EQ(modals->Asked()[1].text, kComplete);
    // The emulator was announced a size equal to the file's byte count.
    EXPECT_EQ(r7b.Firmware().Announced(), (std::pair<std::int32_t, std::int32_t>{std::int32_t(m_file.size()), 7}));
    EXPECT_EQ(r7b.Firmware().File(), m_file);
    EXPECT_EQ(device->GetInfoRecord().firmwareVersion, std::int32_t(kNewFirmware));
    EXPECT_FALSE(device->IsTransferBusy());
}

TEST_F(R7BFirmwareTest, ARefusedUploadLeavesTheVersionAndKeepAliveAsTheyWere)
{
    CEmuTransferFaults faults;
    // The emulator refuses chunk 1 with status 4, and both numbers appear in the error text below.
    faults.refuseChunk = 1;
    faults.refuseStatus = 4;
    r7b.Firmware().SetFaults(faults);
    GoOnline();
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    UpgradeFromThePanel();

    ASSERT_EQ(modals->Asked().size(), 2u);
    EXPECT_EQ(modals->Asked()[0].text, kConfirm);
    EXPECT_EQ(modals->Asked()[1].text, "Error : The device refused firmware chunk 1 (status 4). Aborting.");
    EXPECT_EQ(device->GetInfoRecord().firmwareVersion, kFirmware);
    EXPECT_FALSE(device->IsTransferBusy()) << "keep-alives go out again";
}

TEST_F(R7BFirmwareTest, AFileWithoutTheFamilyTagOrUnreadableIsRefusedBeforeAnythingIsSent)
{
    GoOnline();
    // The same bytes under a lower-case prefix lack the family tag. The second case names a file
    // that does not exist.
    WriteFile(m_folder.Path() / "zkm61_lower.bin", m_file);
    const struct {
        const char* file;
        const char* warning;
    } cases[] = {
        {"zkm61_lower.bin", "Error : Incompatible firmware file, aborting"},
        {"ZKM61_missing.bin", "Error opening firmware file. Aborting."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device->UploadFile(m_folder.Path() / c.file));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, c.warning);
        EXPECT_FALSE(device->IsTransferBusy()) << "keep-alives go on";
    }
    // Pending traffic is settled before checking that the emulator received no firmware bytes.
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(r7b.Firmware().File(), std::vector<std::uint8_t>{});
    EXPECT_EQ(device->GetInfoRecord().firmwareVersion, kFirmware);
}

} // namespace r7b_firmware
