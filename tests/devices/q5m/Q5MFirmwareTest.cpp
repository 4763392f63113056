// "Upgrade Firmware" on the Q5M panel: the shared firmware dialog, offered the newest family file of the firmware
// folder, uploads it to the emulated Q5M on loopback; the device's version follows only a completed upload.

#include "core/CCore.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/devices/shared/FirmwareClickingUi.h"
#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kQ5MNewFirmware = 600500;

class Q5MFirmwareTest : public Q5MOnlineTest {
protected:
    // Wraps the emulated device's request handler so the firmware-transfer emulator receives the
    // four transfer commands while every other command still reaches the device's own handler.
    Q5MFirmwareTest()
    {
        // The emulated device takes the transfer commands beside its own.
        const CEmulatedDevice::RequestHandler own = m_emu.Handler();
        // Both handlers are copied into the lambda before the emulator's handler is replaced, so
        // the original handler remains callable.
        const CEmulatedDevice::RequestHandler transfer = m_transfer.Handler();
        m_emulated->SetRequestHandler([own, transfer](const CEmuFrame& request) {
            const std::int32_t c = request.command;
            const bool transferCommand = c == CEmuFirmwareTransfer::kStart || c == CEmuFirmwareTransfer::kData ||
                                         c == CEmuFirmwareTransfer::kEnd || c == CEmuFirmwareTransfer::kFinish;
            return transferCommand ? transfer(request) : own(request);
        });
        // A 1064-byte image (2 * 512 + 40) carrying kQ5MNewFirmware; test 56 compares every byte
        // the device receives against it.
        m_file = FirmwareBytes(2 * 512 + 40, kQ5MNewFirmware);
        WriteFile(m_folder.Path() / "Q5M_newest.bin", m_file);
        // An older Q5M file and a file of another family sit beside it, so the test shows that
        // only the newest file of the device's family is offered.
        WriteFile(m_folder.Path() / "Q5M_older.bin", FirmwareBytes(2048, 600450));
        WriteFile(m_folder.Path() / "R7A_other.bin", FirmwareBytes(2048, 700000));
        // The scan runs after all three files are written, so it sees each of them.
        m_core->ScanFirmwareFolder(m_folder.Path());
        // The UI in place beforehand is kept so the destructor can reinstall it.
        m_previousUi = IUserInterface::Get();
        IUserInterface::Install(&m_clicking);
    }
    ~Q5MFirmwareTest() override { IUserInterface::Install(m_previousUi); }

    void UpgradeFromThePanel()
    {
        std::vector<CIntRect> dirty;
        // Setting parameter 10 of the device's -1 block to true, with sendToDevice set, starts the
        // upgrade; test 56 expects it to read 0 again afterwards.
        m_core->SetParamValue(CParamValue(CParamAddress(m_device->GetKey(), -1, 0, 10, 0, 0), 1, PVT_BOOL),
                              CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }

    CEmuFirmwareTransfer m_transfer;
    CScratchFolder m_folder;
    std::vector<std::uint8_t> m_file;
    CFirmwareClickingUi m_clicking;
    IUserInterface* m_previousUi = nullptr;
};

TEST_F(Q5MFirmwareTest, UpgradeFirmwareUploadsTheNewestFamilyFileAndTheDeviceTakesItsVersion)
{
    Connectable(201);
    m_online.Connect(*m_core, 0);
    // Waits for the reported version 600400 before upgrading, so the later checks compare against
    // a known starting version.
    ASSERT_TRUE(RunUntil([&] { return m_device->GetFirmwareVersion() == 600400 && Settled(); }));
    ScopedModalScript modals;
    // The first box is answered Yes to go ahead; the second acknowledges the completion message.
    modals->ExpectMessageBox(IDYES);
    modals->ExpectMessageBox(IDOK);
    UpgradeFromThePanel();

    EXPECT_EQ(m_clicking.runs, 1);
    EXPECT_EQ(m_clicking.offered, m_folder.Path() / "Q5M_newest.bin");
    ASSERT_EQ(modals->Asked().size(), 2u);
    EXPECT_EQ(modals->Asked()[1].text, "Firmware load complete. Now reboot the device.");
    // The start command must announce the file's length, 1064, paired with 7.
    EXPECT_EQ(m_transfer.Announced(), (std::pair<std::int32_t, std::int32_t>{std::int32_t(m_file.size()), 7}));
    EXPECT_EQ(m_transfer.File(), m_file);
    EXPECT_EQ(m_device->GetFirmwareVersion(), std::int32_t(kQ5MNewFirmware));
    EXPECT_FALSE(m_device->IsTransferBusy());
    EXPECT_EQ(m_core->GetParamValue(CParamAddress(m_device->GetKey(), -1, 0, 10, 0, 0)).GetInt(), 0);
}

TEST_F(Q5MFirmwareTest, ACancelledUpgradeLeavesTheVersionTheDeviceReported)
{
    Connectable(201);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_device->GetFirmwareVersion() == 600400 && Settled(); }));
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDNO); // "Don't touch ANYTHING..." answered No
    UpgradeFromThePanel();

    EXPECT_EQ(m_clicking.runs, 1);
    // With the warning declined, no bytes reach the transfer, so the version reported before the
    // upgrade stays in place.
    EXPECT_TRUE(m_transfer.File().empty());
    EXPECT_EQ(m_device->GetFirmwareVersion(), 600400);
}

} // namespace
