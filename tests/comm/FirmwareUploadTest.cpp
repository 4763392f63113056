// A DSP device against the loopback emulator: block sets and reads, and firmware uploads with and without
// faults. The connection timings are the real ones; the tests assert orders and counts, and every wait is bounded.

#include "comm/CReceivedFrameInbox.h"
#include "comm/dsp/CGainObj.h"
#include "core/CCore.h"
#include "platform/CNetworkSettings.h"
#include "tests/comm/ConnectionFixture.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/emulator/CEmuDspBlocks.h"
#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

// Named: the test program is built a few files at a time as one unit.
namespace firmware_upload_test {

// At 512 bytes a chunk, 40 * 1024 bytes fill chunks 0 to 79 exactly, and the 300 bytes left make
// chunk 80.
constexpr std::size_t kFileLength = 40 * 1024 + 300; // 81 chunks, the last one 300 bytes

// Each test gets a fresh emulator, core and device; the emulator's TCP port reaches the device
// code through an environment variable.
class FirmwareUploadTest : public ::testing::Test {
protected:
    FirmwareUploadTest()
    {
        m_emulated = &m_emulator.AddDevice({CEmulator::DeviceAddress(0), {}, true});
        // Chaining both handlers on one emulated device lets a single connection serve uploads as
        // well as block sets and reads.
        m_emulated->SetRequestHandler(EmuChainHandlers({m_transfer.Handler(), m_blocks.Handler()}));
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        // Reload makes the network settings pick up the port just set; the destructor reloads
        // again after Restore so later tests see the old value.
        CNetworkSettings::Reload();
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
        m_device = std::make_unique<CTestDspDevice>(m_core.get());
        m_device->SetAddresses(m_emulated->Address(), "127.0.0.1");
        m_device->SetFirmwareWindow(&m_progress);
        // The large file drives the main tests, and the small one proves after a fault that the
        // connection still takes an upload.
        m_file = FirmwareBytes(kFileLength, 1020304);
        WriteFile(m_folder / "R7A_upgrade.bin", m_file);
        m_smallFile = FirmwareBytes(2000, 1020305);
        WriteFile(m_folder / "R7A_small.bin", m_smallFile);
    }

    // The device disconnects and goes before the core it was built with. Frames still waiting in
    // the shared inbox are delivered while the core and window exist. The window is unset before
    // the core is destroyed.
    ~FirmwareUploadTest() override
    {
        m_device->Disconnect();
        m_device.reset();
        CReceivedFrameInbox::Instance().DeliverPending();
        m_core->SetMainWindow(nullptr);
        m_core.reset();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    // Counts the connected notifications recorded for this device, so a reconnect shows as 2.
    int Connected() const { return m_window.Count(WM_DEVICE_CONNECTED, m_device.get()); }

    void Connect()
    {
        m_device->Connect(m_core->GetIoService(), 0);
        // Connect only starts the attempt; the notification is awaited within RunUntil's bound.
        ASSERT_TRUE(RunUntil([&] { return Connected() == 1; }));
    }

    // Both Complete and Failed count as ended.
    bool Ended() const { return m_device->GetUploadState() != CDSPDevice::UploadState::Running; }

    // Uploads the file and waits until the upload ends one way or the other.
    void Upload(const char* name = "R7A_upgrade.bin")
    {
        // Messages and progress values left over from an earlier upload are dropped, so the checks
        // see only this upload.
        m_progress.DrainPostedMessages(); // what the last upload posted is not this one's
        m_progress.progress.clear();
        ASSERT_TRUE(m_device->UploadFile(m_folder / name));
        ASSERT_TRUE(RunUntil([&] { return Ended(); }, 20000));
    }

    // The device completes a clean upload of a small file: the connection is still good for one.
    void ExpectCleanUpload()
    {
        // Faults are cleared first, since the caller may have set some for its own upload.
        m_transfer.SetFaults({});
        Upload("R7A_small.bin");
        EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Complete);
        EXPECT_EQ(m_transfer.File(), m_smallFile);
    }

    ScopedEnvironment m_env;
    CEmulator m_emulator;
    CEmuFirmwareTransfer m_transfer;
    CEmuDspBlocks m_blocks;
    // Points at the device held by m_emulator.
    CEmulatedDevice* m_emulated = nullptr;
    CRecordingMainWindow m_window;
    CFirmwareProgressWindow m_progress;
    CScratchFolder m_folder;
    std::vector<std::uint8_t> m_file;
    std::vector<std::uint8_t> m_smallFile;
    std::unique_ptr<CCore> m_core;
    std::unique_ptr<CTestDspDevice> m_device;
};

TEST_F(FirmwareUploadTest, UploadsChunkByChunkAndCompletesOnlyWhenTheDeviceConfirmsTheEnd)
{
    Connect();
    // Watch the device's side at the moment the window learns of completion.
    int endsWhenComplete = -1;
    ASSERT_TRUE(m_device->UploadFile(m_folder / "R7A_upgrade.bin"));
    ASSERT_TRUE(RunUntil(
        [&] {
            // The emulator's end count is sampled at the first 10000 value, the moment the window
            // learns of completion. A count of 1 there shows completion is reported only once the
            // device has the end request.
            if (endsWhenComplete < 0 && !m_progress.progress.empty() && m_progress.progress.back() == 10000)
                endsWhenComplete = m_transfer.EndCount();
            return Ended() && endsWhenComplete >= 0;
        },
        20000));

    EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Complete);
    EXPECT_EQ(m_transfer.Announced(), (std::pair<int32_t, int32_t>{int32_t(kFileLength), 7}));
    EXPECT_EQ(m_transfer.File(), m_file);
    // Each chunk went out once, in order 0 to 80.
    std::vector<int32_t> expectedOrder(81);
    std::iota(expectedOrder.begin(), expectedOrder.end(), 0);
    EXPECT_EQ(m_transfer.ChunkOrder(), expectedOrder);
    EXPECT_EQ(endsWhenComplete, 1);

    // One value per chunk, rising, below complete until the end was confirmed, then complete once.
    const auto& progress = m_progress.progress;
    // 81 chunk values plus the one completion value.
    ASSERT_EQ(progress.size(), 82u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // 512 * 10000 / 41260 = 124, so 10000 stands for the whole file.
    EXPECT_EQ(progress.front(), 512 * 10000 / int(kFileLength));
    // After chunk 80 the bytes counted are 81 * 512 = 41472, which would give 10051, but the value
    // is held at 9999 until the end is confirmed.
    EXPECT_EQ(progress[80], 9999); // the last chunk takes the count past the file's end
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 10000), 1);
    EXPECT_EQ(m_progress.senders, std::set<std::int32_t>{m_device->GetKey()});
    EXPECT_FALSE(m_device->IsTransferBusy());
    // The emulator's finish is awaited on its own side, within 10 s.
    EXPECT_TRUE(m_emulated->WaitFor([&] { return m_transfer.FinishCount() == 1; }, 10s));
}

TEST_F(FirmwareUploadTest, EachDeviceFaultEndsTheUploadWithItsMessageAndLeavesTheConnectionUsable)
{
    struct Case {
        const char* name;
        CEmuTransferFaults faults;
        std::string message;
        std::size_t chunksSent;
        int ends;
    };
    CEmuTransferFaults refuseStart;
    refuseStart.startStatus = 3;
    CEmuTransferFaults refuseChunk;
    refuseChunk.refuseChunk = 5;
    refuseChunk.refuseStatus = 9;
    // With chunk 5 refused, chunks 0 to 5 went out, hence 6; a refused start sends none. Each
    // message must carry the device's status.
    const Case cases[] = {
        {"start refused", refuseStart, "Error : The device refused the firmware file (status 3). Aborting.", 0, 0},
        {"chunk 5 refused", refuseChunk, "Error : The device refused firmware chunk 5 (status 9). Aborting.", 6, 0},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_transfer.SetFaults(c.faults);
        {
            // The script answers the single expected message box with OK, and leaving the block
            // ends it before the state checks.
            ScopedModalScript script;
            script->ExpectMessageBox(IDOK);
            Upload();
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, c.message);
        }
        EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Failed);
        EXPECT_EQ(m_transfer.ChunkOrder().size(), c.chunksSent);
        EXPECT_EQ(std::count(m_progress.progress.begin(), m_progress.progress.end(), 10000), 0);
        EXPECT_FALSE(m_device->IsTransferBusy());
        EXPECT_EQ(m_transfer.FinishCount(), 0);
        // The same connection must then complete a clean upload of the small file.
        ExpectCleanUpload();
        ASSERT_TRUE(m_emulated->WaitFor([&] { return m_transfer.FinishCount() == 1; }, 10s));
        // A fresh transfer clears the recorded chunks and counts for the next case, and the
        // handler chain is rebuilt from it.
        m_transfer = CEmuFirmwareTransfer();
        m_emulated->SetRequestHandler(EmuChainHandlers({m_transfer.Handler(), m_blocks.Handler()}));
    }
    EXPECT_EQ(Connected(), 1); // never dropped
}

TEST_F(FirmwareUploadTest, AnyAnswerToTheEndFinishesTheUploadWhateverItsStatus)
{
    CEmuTransferFaults endStatus;
    // An end request answered with status 4 still completes, with no message box and a single
    // completion value.
    endStatus.endStatus = 4;
    m_transfer.SetFaults(endStatus);
    Connect();
    ScopedModalScript script; // nothing is asked
    Upload();
    EXPECT_TRUE(script->Asked().empty());
    EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Complete);
    EXPECT_EQ(m_transfer.EndCount(), 1);
    EXPECT_EQ(std::count(m_progress.progress.begin(), m_progress.progress.end(), 10000), 1);
    EXPECT_FALSE(m_device->IsTransferBusy());
    EXPECT_TRUE(m_emulated->WaitFor([&] { return m_transfer.FinishCount() == 1; }, 10s));
}

TEST_F(FirmwareUploadTest, AChunkAnswerLostOnceIsRecoveredByTheResend)
{
    CEmuTransferFaults lostOnce;
    // The answer to chunk 7 is lost once and the resend of chunk 7 brings it, so 81 chunks plus
    // one repeat make 82 writes.
    lostOnce.loseChunk = 7;
    lostOnce.loseCount = 1;
    m_transfer.SetFaults(lostOnce);
    Connect();
    Upload();
    EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Complete);
    EXPECT_EQ(m_transfer.File(), m_file);
    const auto order = m_transfer.ChunkOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), 7), 2);
    EXPECT_EQ(order.size(), 82u);
}

// The device takes a chunk written again after its answer was late and answers both writes: the second answer
// repeats the first and asks for nothing more, so every chunk still goes out once after it, in order, and a chunk
// the device refuses later is the one the message names.
TEST_F(FirmwareUploadTest, AChunkAnsweredTwiceMovesTheUploadOnOnce)
{
    struct Case {
        const char* name;
        std::int32_t answeredTwice;
        std::optional<std::int32_t> refused;
    };
    // Second case traced: chunk 3 is answered twice and then chunk 5 is refused, so the expected
    // order is 0, 1, 2, 3, 3, 4, 5.
    const Case cases[] = {{"first chunk", 0, std::nullopt}, {"chunk 3, then chunk 5 refused", 3, 5}};
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEmuTransferFaults faults;
        faults.refuseChunk = c.refused;
        faults.refuseStatus = 9;
        m_transfer.SetFaults(faults);
        // The predicate picks the transfer data frame, at index -1, for the chosen chunk as the
        // one the emulator answers only once it is written again.
        m_emulated->AnswerNextOnlyWhenRepeated(
            [chunk = c.answeredTwice](const CEmuFrame& f) {
                return f.index == -1 && f.command == DEVCMD_TRANSFER_DATA && f.subIndex == chunk;
            },
            {});
        // A refused chunk is the last one sent; otherwise every chunk through 80 goes out.
        const std::int32_t last = c.refused ? *c.refused : 80; // the file's 81 chunks
        std::vector<std::int32_t> expected(std::size_t(last) + 1);
        std::iota(expected.begin(), expected.end(), 0);
        // The repeated chunk is inserted next to itself; for the first case this gives 0, 0, 1,
        // ..., 80.
        expected.insert(expected.begin() + c.answeredTwice, c.answeredTwice);
        if (c.refused) {
            ScopedModalScript script;
            script->ExpectMessageBox(IDOK);
            Upload();
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, "Error : The device refused firmware chunk 5 (status 9). Aborting.");
            EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Failed);
        } else {
            Upload();
            EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Complete);
            EXPECT_EQ(m_transfer.File(), m_file);
            EXPECT_TRUE(m_emulated->WaitFor([&] { return m_transfer.FinishCount() == 1; }, 10s));
            EXPECT_EQ(m_transfer.EndCount(), 1);
        }
        EXPECT_EQ(m_transfer.ChunkOrder(), expected);
        m_transfer = CEmuFirmwareTransfer();
        m_emulated->SetRequestHandler(EmuChainHandlers({m_transfer.Handler(), m_blocks.Handler()}));
    }
}

TEST_F(FirmwareUploadTest, AChunkAnswerLostForGoodDropsTheConnectionAndEndsTheUploadWithAMessage)
{
    CEmuTransferFaults lostForGood;
    // A loss count of 1000 outlasts every resend, so the device drops the connection instead.
    lostForGood.loseChunk = 3;
    lostForGood.loseCount = 1000;
    m_transfer.SetFaults(lostForGood);
    Connect();
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Upload();
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text,
                  "Error : Connection to the device lost during the firmware upload. Aborting.");
    }
    EXPECT_EQ(m_device->GetUploadState(), CDSPDevice::UploadState::Failed);
    EXPECT_EQ(m_device->lostConnections, 1);
    EXPECT_FALSE(m_device->IsTransferBusy());
    const auto order = m_transfer.ChunkOrder();
    EXPECT_EQ(order.back(), 3); // nothing after the chunk whose answer never came

    // Connected again, as discovery does when the device answers, it takes the next upload.
    ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 10s));
    m_device->Connect(m_core->GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return Connected() == 2; }));
    ExpectCleanUpload();
}

TEST_F(FirmwareUploadTest, ADroppedConnectionEndsTheUploadWithAMessage)
{
    Connect();
    m_emulated->SetReplyDelay(50ms); // time to cut the link mid-transfer
    ASSERT_TRUE(m_device->UploadFile(m_folder / "R7A_upgrade.bin"));
    // The chunks go out from the receive handlers, which run on this thread.
    ASSERT_TRUE(RunUntil([&] { return m_transfer.ChunkOrder().size() >= 3; }));
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    // Cutting the link once at least three chunks are out must fail the upload with the
    // lost-connection message and never report completion.
    m_emulated->CloseConnections();
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 20000));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "Error : Connection to the device lost during the firmware upload. Aborting.");
    EXPECT_EQ(std::count(m_progress.progress.begin(), m_progress.progress.end(), 10000), 0);
}

TEST_F(FirmwareUploadTest, BlockSetsAreEchoedAndBlockReadsAnsweredWithTheImage)
{
    // The emulator's stored block for (2, 11) is a 16-byte image of a gain object with known
    // values.
    CGainObj stored;
    stored.gain = -640;
    stored.gain2 = 120;
    stored.flags = 1;
    std::vector<std::uint8_t> image(16, 0);
    stored.WriteBlock(image.data());
    m_blocks.SetImage(2, 11, image);
    Connect();

    CGainObj gain;
    // First a set of -300, then a read whose address has -1 in the fourth place and an integer
    // value.
    m_device->Queue(gain.SetValue(CParamValue(CParamAddress(1, 2, 11, 0, 0, 0), -300), true, nullptr));
    m_device->Queue(gain.SetValue(CParamValue(CParamAddress(1, 2, 11, -1, 0, 0), 0, PVT_INTEGER), true, nullptr));
    // Each answer arrives as an object frame, so two frames mean both requests were answered.
    ASSERT_TRUE(RunUntil([&] { return m_device->objectFrames.size() == 2; }));

    const auto sets = m_blocks.Sets();
    // Only the set is recorded among the emulator's sets.
    ASSERT_EQ(sets.size(), 1u);
    const CDeviceMessage& echo = m_device->objectFrames[0];
    // The device's echo of the set carries the same payload the emulator received.
    EXPECT_EQ(std::vector<std::uint8_t>(echo.GetPayload(), echo.GetPayload() + echo.GetLength()), sets[0].payload);
    EXPECT_EQ(sets[0].ValueAt(0), -300);

    const CDeviceMessage& read = m_device->objectFrames[1];
    // The read's answer comes back with command -1 and the whole 16-byte image, which decodes into
    // the stored values.
    EXPECT_EQ(read.GetCommand(), -1);
    ASSERT_EQ(read.GetLength(), 16);
    CGainObj loaded;
    loaded.ReadBlock(read.GetPayload());
    EXPECT_EQ(loaded.gain, -640);
    EXPECT_EQ(loaded.gain2, 120);
    EXPECT_EQ(loaded.flags, 1);
}

} // namespace firmware_upload_test
