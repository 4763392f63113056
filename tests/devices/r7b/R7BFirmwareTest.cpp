// "Upgrade Firmware" on the R7B panel: the shared firmware dialog, offered the newest family file of the firmware
// folder, uploads it to the emulated R7B on loopback; the device's version follows only a completed upload.

#include "core/CCore.h"
#include "devices/r7b/CR7BDevice.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/FirmwareClickingUi.h"
#include "tests/devices/shared/ProgramUiHome.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

// Named: the test program is built as one unit with the family's other tests.
namespace r7b_firmware {

constexpr std::int32_t kKey = 41;
constexpr std::int32_t kModel = 501;
constexpr std::int32_t kFirmware = 200150;
constexpr std::uint32_t kNewFirmware = 200160;
constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x42, 0x00, 0x41};
constexpr const char* kConfirm = "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?";
constexpr const char* kComplete = "Firmware load complete. Now reboot the device.";

std::vector<std::uint8_t> Info()
{
    std::vector<std::uint8_t> info = EmuInfoRecord(kModel, kMac, "Stage");
    std::vector<std::uint8_t> word;
    EmuPutInt32(word, kFirmware);
    std::copy(word.begin(), word.end(), info.begin() + 8 + 60);
    return info;
}

class R7BFirmwareTest : public ::testing::Test {
protected:
    R7BFirmwareTest() : r7b(Info()), emulated(online.Emulate(Info()))
    {
        r7b.Attach(emulated);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(
            *core, std::make_unique<CR7BDevice>(core.get(), kModel, kKey, "Stage", CMACAddress(kMac.data())));
        online.Use(*device, emulated);
        m_file = FirmwareBytes(3 * 512 + 100, kNewFirmware);
        WriteFile(m_folder.Path() / "ZKM61_newest.bin", m_file);
        WriteFile(m_folder.Path() / "ZKM61_older.bin", FirmwareBytes(2048, kFirmware + 1));
        core->ScanFirmwareFolder(m_folder.Path());
        IUserInterface::Install(&m_clicking);
    }
    ~R7BFirmwareTest() override
    {
        IUserInterface::Install(&m_uiHome.Ui());
        online.Release();
        core.reset();
    }

    void GoOnline()
    {
        online.Connect(*core, 0);
        ASSERT_TRUE(FamilyOnline::RunUntil(
            [&] { return device->IsOnline() && device->GetInfoRecord().firmwareVersion == kFirmware; }));
        ASSERT_TRUE(online.Settle());
    }
    void UpgradeFromThePanel()
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, -1, 0, 11, 0, 0), 1, PVT_BOOL),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }

    ProgramUiHome m_uiHome;
    FamilyOnline online;
    CEmuR7BDevice r7b;
    CEmulatedDevice& emulated;
    std::unique_ptr<CCore> core;
    CR7BDevice* device = nullptr;
    CScratchFolder m_folder;
    std::vector<std::uint8_t> m_file;
    CFirmwareClickingUi m_clicking;
};

TEST_F(R7BFirmwareTest, ACompletedUploadOfTheNewestFileGivesTheDeviceItsVersion)
{
    GoOnline();
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    UpgradeFromThePanel();

    EXPECT_EQ(m_clicking.offered, m_folder.Path() / "ZKM61_newest.bin");
    ASSERT_EQ(modals->Asked().size(), 2u);
    EXPECT_EQ(modals->Asked()[1].text, kComplete);
    EXPECT_EQ(r7b.Firmware().Announced(), (std::pair<std::int32_t, std::int32_t>{std::int32_t(m_file.size()), 7}));
    EXPECT_EQ(r7b.Firmware().File(), m_file);
    EXPECT_EQ(device->GetInfoRecord().firmwareVersion, std::int32_t(kNewFirmware));
    EXPECT_FALSE(device->IsTransferBusy());
}

TEST_F(R7BFirmwareTest, ARefusedUploadLeavesTheVersionAndKeepAliveAsTheyWere)
{
    CEmuTransferFaults faults;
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

TEST_F(R7BFirmwareTest, AFileWithoutTheFamilyTagIsRefusedBeforeAnythingIsSent)
{
    GoOnline();
    const std::filesystem::path lower = m_folder.Path() / "zkm61_lower.bin";
    WriteFile(lower, m_file);
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    EXPECT_FALSE(device->UploadFile(lower));
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Error : Incompatible firmware file, aborting");
    EXPECT_FALSE(device->IsTransferBusy());
    EXPECT_EQ(r7b.Firmware().File(), std::vector<std::uint8_t>{});
}

} // namespace r7b_firmware
