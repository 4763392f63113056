/*
 * Exercises the DSP device's permission and model checks, IPv4 address equality and the firmware
 * upload path, each through a test device on a shared CCore. Upload tests write images into a
 * scratch folder, call UploadFile, then inspect the outgoing queue, the busy flag and the upload
 * state. ScopedModalScript answers each message box and records its text, so refusals are checked
 * word for word. The transfer test feeds replies through OnDeviceMessage, and each reply makes the
 * device queue its next message.
 */
#include "comm/CIPv4Address.h"
#include "core/CCore.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

TEST(DSPDeviceTest, PermissionTestsNeedThePinRestrictedAccessAndEveryBit)
{
    // A view is expected disabled only when the lock word has both the 0x20000 bit and nonzero low
    // 16 bits; 0x20000 alone or 0x00001 alone disables nothing, even with every permission bit
    // set.
    struct Case {
        std::uint32_t lock, permissions;
        bool inputEq, allEq, outputDeq;
    } cases[] = {
        {0x20000, 0xFFFFFFFF, false, false, false}, // restricted access without a PIN
        {0x20001, 0x8, true, false, false},         {0x20001, 0x8008, true, true, false},
        {0x00001, 0xFFFFFFFF, false, false, false}, // fully locked: the panel asks for the PIN instead
        {0x21234, 0x20000, false, false, true},
    };
    CCore core;
    for (const auto& c : cases) {
        // A fresh device per case keeps one case's words out of the next.
        CTestDspDevice device(&core);
        device.lockWord = c.lock;
        device.permissionWord = c.permissions;
        SCOPED_TRACE(testing::Message() << std::hex << c.lock << " " << c.permissions);
        EXPECT_EQ(device.IsInputEQViewDisabled(), c.inputEq);
        EXPECT_EQ(device.IsAllEQViewDisabled(), c.allEq);
        EXPECT_EQ(device.IsOutputDEQViewDisabled(), c.outputDeq);
        // Locking depends only on the low 16 bits: 0x21234 & 0xFFFF is 0x1234, so locked; 0x20000
        // & 0xFFFF is 0, so unlocked.
        EXPECT_EQ(device.IsLocked(), (c.lock & 0xFFFF) != 0);
    }
}

TEST(DSPDeviceTest, ModelWithoutAesNeverOffersItsAesConfigurationOrOutputDeq)
{
    CCore core;
    // The second argument picks the model; 508 disables AES config editing and the output DEQ view
    // while unlocked, yet keeps the input DEQ view.
    CTestDspDevice device(&core, 508);
    EXPECT_FALSE(device.IsLocked());
    EXPECT_TRUE(device.IsAESConfigEditDisabled());
    EXPECT_TRUE(device.IsOutputDEQViewDisabled());
    EXPECT_FALSE(device.IsInputDEQViewDisabled());
    CTestDspDevice other(&core, 501);
    EXPECT_FALSE(other.IsAESConfigEditDisabled());
}

TEST(DSPDeviceTest, IPv4AddressComparesAllFourBytes)
{
    EXPECT_EQ(CIPv4Address(192, 168, 0, 10), CIPv4Address(192, 168, 0, 10));
    EXPECT_NE(CIPv4Address(192, 168, 0, 10), CIPv4Address(192, 168, 0, 1));
    EXPECT_EQ(CIPv4Address(), CIPv4Address(0, 0, 0, 0));
    CIPv4Address copy;
    copy = CIPv4Address(10, 0, 0, 7);
    EXPECT_EQ(copy[3], 7);
}

TEST(DSPDeviceTest, FirmwareThatIsNotTheFamilysIsRefusedBeforeAnythingIsSent)
{
    CScratchFolder folder;
    // FirmwareBytes takes the image length first; each bad image differs from the good one in one
    // respect: first byte, truncation, no bytes, or a zero second argument.
    std::vector<std::uint8_t> wrongMagic = FirmwareBytes(2048, 300);
    wrongMagic[0] = 0x7C;
    std::vector<std::uint8_t> noVersion = FirmwareBytes(2048, 0);
    WriteFile(folder / "R7A_good.bin", FirmwareBytes(2048, 300));
    WriteFile(folder / "R7A_magic.bin", wrongMagic);
    WriteFile(folder / "R7A_short.bin", FirmwareBytes(2048, 300));
    std::filesystem::resize_file(folder / "R7A_short.bin", 25);
    WriteFile(folder / "R7A_empty.bin", {});
    WriteFile(folder / "R7A_version.bin", noVersion);
    // The good image under a lowercase prefix, so the prefix check is case sensitive.
    WriteFile(folder / "r7a_lower.bin", FirmwareBytes(2048, 300));
    // A directory with a valid prefix must fail to open like a missing file.
    std::filesystem::create_directory(folder / "R7A_dir");

    const std::string signature = "Firmware file is does not contain correct signature. Aborting.";
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {"Q5M_other.bin", "Error : Incompatible firmware file, aborting"},
        {"r7a_lower.bin", "Error : Incompatible firmware file, aborting"},
        {"R7A_missing.bin", "Error opening firmware file. Aborting."},
        {"R7A_dir", "Error opening firmware file. Aborting."},
        {"R7A_magic.bin", signature},
        {"R7A_short.bin", signature},
        {"R7A_empty.bin", signature},
        {"R7A_version.bin", signature},
    };
    CCore core;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CTestDspDevice device(&core);
        ScopedModalScript script;
        // Answers the expected box with IDOK so UploadFile does not wait on a user.
        script->ExpectMessageBox(IDOK);
        EXPECT_FALSE(device.UploadFile(folder / c.file));
        // Every refusal shows exactly one box and leaves nothing queued, nothing busy and the
        // state Idle.
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, c.message);
        EXPECT_EQ(device.QueueLength(), 0u);
        EXPECT_FALSE(device.IsTransferBusy());
        EXPECT_EQ(device.GetUploadState(), CDSPDevice::UploadState::Idle);
    }

    CTestDspDevice device(&core);
    // Only the start message is queued: 8 bytes carrying the image length, 2048, with a 1000 ms
    // wait.
    EXPECT_TRUE(device.UploadFile(folder / "R7A_good.bin"));
    ASSERT_EQ(device.QueueLength(), 1u);
    const CDeviceMessage& start = *device.GetQueue().front();
    EXPECT_EQ(start.GetCommand(), DEVCMD_TRANSFER_START);
    EXPECT_EQ(start.GetLength(), 8);
    EXPECT_EQ(start.GetPayloadInt(), 2048);
    EXPECT_EQ(start.GetTimeout(), 1000);
    EXPECT_TRUE(device.IsTransferBusy());
}

TEST(DSPDeviceTest, OverTheBridgeEveryLaterTransferMessageWaitsFiveHundredMillisecondsForItsAnswer)
{
    CScratchFolder folder;
    WriteFile(folder / "R7A_two.bin", FirmwareBytes(600, 300)); // a chunk of 512 bytes and one of 88
    CCore core;
    for (const bool bridge : {true, false}) {
        SCOPED_TRACE(bridge ? "USB bridge" : "TCP");
        CTestDspDevice device(&core);
        if (bridge)
            device.SetUsbHandle(reinterpret_cast<UsbBridgeHandle>(std::uintptr_t(0x1)));
        ASSERT_TRUE(device.UploadFile(folder / "R7A_two.bin"));
        const std::uint8_t ok[4] = {};
        // The answers to the start and to each chunk: chunk 0, chunk 1, then the end.
        const std::int32_t answers[] = {DEVCMD_TRANSFER_START, DEVCMD_TRANSFER_DATA, DEVCMD_TRANSFER_DATA};
        std::vector<std::pair<std::int32_t, std::int32_t>> sent; // command, reply wait
        // After each reply the queue's back is the message it triggered, giving data, data, end.
        for (const std::int32_t answer : answers) {
            device.OnDeviceMessage(answer, 4, ok);
            const CDeviceMessage& last = *device.GetQueue().back();
            sent.emplace_back(last.GetCommand(), last.GetTimeout());
        }
        const std::int32_t wait = bridge ? 500 : CDeviceMessage::DEFAULT_TIMEOUT;
        EXPECT_EQ(sent, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                            {DEVCMD_TRANSFER_DATA, wait}, {DEVCMD_TRANSFER_DATA, wait}, {DEVCMD_TRANSFER_END, wait}}));
        device.SetUsbHandle(nullptr);
    }
}

TEST(DSPDeviceTest, ASecondUploadWhileOneRunsIsRefusedAndTheUserToldWhy)
{
    CScratchFolder folder;
    WriteFile(folder / "R7A_first.bin", FirmwareBytes(2048, 300));
    WriteFile(folder / "R7A_second.bin", FirmwareBytes(4096, 301));
    CCore core;
    CTestDspDevice device(&core);
    // No reply is fed, so the first upload stays Running.
    ASSERT_TRUE(device.UploadFile(folder / "R7A_first.bin"));
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    EXPECT_FALSE(device.UploadFile(folder / "R7A_second.bin"));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "A firmware upload to this device is already running. Wait until it has ended.");
    // The running upload goes on with its own file.
    EXPECT_EQ(device.QueueLength(), 1u);
    // The second file is 4096 bytes, so this length and the last path show it was never taken up.
    EXPECT_EQ(device.GetUpload().GetLength(), 2048);
    EXPECT_EQ(device.GetLastFirmwarePath(), folder / "R7A_first.bin");
    EXPECT_EQ(device.GetUploadState(), CDSPDevice::UploadState::Running);
}
