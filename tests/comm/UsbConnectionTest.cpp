// The device connection over the USB-to-SPI bridge, against the scripted bridge backend: a responder plays the
// device behind the bridge and answers each written frame.

#include "tests/comm/ConnectionFixture.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmuFrameReader.h"

#include "platform/testing/CFakeUsbSpiBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

// Decodes the first complete frame in the written bytes. When they hold none (for example an empty
// write), it returns a frame of index 0, subindex 0, command 0 and no payload, so callers can
// compare without checking.
CEmuFrame Parse(const std::vector<BYTE>& bytes)
{
    CEmuFrameReader reader;
    reader.Append(bytes.data(), bytes.size());
    auto frame = reader.Next();
    return frame ? *frame : CEmuFrame{0, 0, 0, {}};
}

// Each test gets bridge 0 of a fresh scripted backend, a core whose main window records the
// notices it is sent, and a recording device holding the open bridge handle. Tests then script
// answers with Answer, queue messages from onSessionStart, and wait with RunUntil.
class UsbConnectionTest : public ::testing::Test {
protected:
    UsbConnectionTest() : m_backend(std::make_shared<CFakeUsbSpiBackend>())
    {
        // Set returns the backend it replaces; the destructor puts that one back, so later tests
        // do not see this fake.
        m_previousBackend = CUsbSpiBackend::Set(m_backend);
        EXPECT_EQ(CP213x_OpenByIndex(0, &m_handle), USB_SPI_ERRCODE_SUCCESS);
        // Acknowledges every frame with its own header and a 4-byte 0, unless the test scripts that command.
        Bridge().SetResponder([this](const std::vector<BYTE>& written) -> std::vector<BYTE> {
            // The responder runs on the network thread, inside the transfer, while the test thread
            // may still call Answer. So the map is only touched under m_answersLock.
            const CEmuFrame request = Parse(written);
            // The answer is copied out under the lock and called after the lock is released. A
            // slow or re-entrant answer then never holds the lock.
            std::function<std::vector<BYTE>(const CEmuFrame&)> answer;
            {
                std::lock_guard lock(m_answersLock);
                auto it = m_answers.find(request.command);
                if (it != m_answers.end())
                    answer = it->second;
            }
            if (answer)
                return answer(request);
            // Default reply: the request's index, subindex and command with value 0, so every
            // unscripted message is answered at once.
            return CEmuFrame::WithValue(request.index, request.subIndex, request.command, 0).Encode();
        });
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
        m_device = std::make_unique<CRecordingDevice>(m_core.get(), &m_calls);
        m_device->SetUsbHandle(m_handle);
    }

    // Tears down in order. The device disconnects and is freed, then frames still waiting in the
    // received-frame inbox are delivered. Next the core is unhooked from the window and freed, and
    // only then is the bridge handle closed and the previous backend restored.
    ~UsbConnectionTest() override
    {
        m_device->Disconnect();
        m_device.reset();
        CReceivedFrameInbox::Instance().DeliverPending();
        m_core->SetMainWindow(nullptr);
        m_core.reset();
        CP213x_Close(m_handle);
        CUsbSpiBackend::Set(m_previousBackend);
    }

    // Device 0 is the bridge opened by index 0 in the constructor.
    CFakeUsbSpiDevice& Bridge() { return m_backend->Device(0); }
    // One answer per command; a later call for the same command replaces the earlier one.
    void Answer(int32_t command, std::function<std::vector<BYTE>(const CEmuFrame&)> answer)
    {
        std::lock_guard lock(m_answersLock);
        m_answers[command] = std::move(answer);
    }
    // ASSERT_TRUE here returns only from this helper on failure; the calling test then goes on.
    void Connect()
    {
        m_device->Connect(m_core->GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return Connected() == 1; }));
    }
    int Connected() const { return m_window.Count(WM_DEVICE_CONNECTED, m_device.get()); }
    int Disconnected() const { return m_window.Count(WM_DEVICE_DISCONNECTED, m_device.get()); }
    // Commands written to the bridge, in order, without the idle polls.
    std::vector<int32_t> WrittenCommands() const
    {
        std::vector<int32_t> commands;
        for (const auto& write : const_cast<UsbConnectionTest*>(this)->Bridge().Writes())
            if (Parse(write.bytes).command != DEVCMD_POLL)
                commands.push_back(Parse(write.bytes).command);
        return commands;
    }
    // Counts only writes equal to the exact idle poll (index -1, subindex 0, value 0).
    // WrittenCommands instead drops any write whose command is DEVCMD_POLL.
    size_t Polls() const
    {
        size_t polls = 0;
        for (const auto& write : const_cast<UsbConnectionTest*>(this)->Bridge().Writes())
            polls += Parse(write.bytes) == CEmuFrame::WithValue(-1, 0, DEVCMD_POLL, 0) ? 1 : 0;
        return polls;
    }
    std::vector<CReceivedCall> CallsOf(int32_t command) const
    {
        std::vector<CReceivedCall> calls;
        for (const auto& call : m_calls)
            if (call.command == command)
                calls.push_back(call);
        return calls;
    }

    // The bridge answers within the transfer, on the network thread itself: no reply can be late, and the
    // protocol's count of reply checks holds.
    ScopedFastTimings m_timings{
        [](CConnectionTimings& timings) { timings.replyChecks = CConnectionTimings().replyChecks; }};
    std::shared_ptr<CFakeUsbSpiBackend> m_backend;
    std::shared_ptr<CUsbSpiBackend> m_previousBackend;
    CP213x_HANDLE m_handle = nullptr;
    std::mutex m_answersLock;
    // Scripted replies keyed by command; a command missing here gets the default acknowledgement.
    std::map<int32_t, std::function<std::vector<BYTE>(const CEmuFrame&)>> m_answers;
    CRecordingMainWindow m_window;
    // Filled by the recording device through the pointer handed to it in the constructor.
    std::vector<CReceivedCall> m_calls;
    std::unique_ptr<CCore> m_core;
    // Declared last, so it would be destroyed first even without the explicit reset in the
    // destructor.
    std::unique_ptr<CRecordingDevice> m_device;
};

TEST_F(UsbConnectionTest, WritesQueuedMessagesOneAtATimeAndPollsWhenIdle)
{
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 201, 1, true));
        device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 202, 2, true));
        device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 203, 3, true));
    };
    Connect();
    // Waiting for 202's call and two polls ensures all three messages were answered and the link
    // went idle.
    ASSERT_TRUE(RunUntil([&] { return CallsOf(202).size() == 1 && Polls() >= 2; }));

    // The test expects 203 to be written before 202, although 202 was queued first.
    EXPECT_EQ(WrittenCommands(), (std::vector<int32_t>{201, 203, 202}));
    const auto writes = Bridge().Writes();
    EXPECT_EQ(Parse(writes[0].bytes), CEmuFrame::WithValue(-1, 0, 201, 1));
    // Each write is a 20-byte frame sent with bus release and a 50 ms timeout. Each first read
    // asks for 256 bytes with a 100 ms timeout.
    EXPECT_EQ(writes[0].bytes.size(), 20u);
    EXPECT_TRUE(writes[0].releaseBus);
    EXPECT_EQ(writes[0].timeoutMs, 50u);
    const auto reads = Bridge().Reads();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0].length, 256u);
    EXPECT_TRUE(reads[0].releaseBus);
    EXPECT_EQ(reads[0].timeoutMs, 100u);
    EXPECT_TRUE(CallsOf(201).front().onUiThread);
    EXPECT_TRUE(m_device->IsOnline());
    EXPECT_EQ(Disconnected(), 0);
}

TEST_F(UsbConnectionTest, ReadsALongAnswerInFurtherBlocks)
{
    // 600 bytes run past the 256-byte first read. The values i % 251 repeat out of step with any
    // block size, so a block that is lost, repeated or misplaced changes the compared payload.
    std::vector<uint8_t> payload(600);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i % 251);
    Answer(119, [&](const CEmuFrame& request) { return CEmuFrame{-1, 0, request.command, payload}.Encode(); });
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 119, 0, true));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return CallsOf(119).size() == 1 && Polls() >= 1; }));
    EXPECT_EQ(CallsOf(119).front().payload, payload);
    EXPECT_EQ(WrittenCommands(), (std::vector<int32_t>{119}));
}

TEST_F(UsbConnectionTest, WritesAnUnansweredMessageAgainAndDropsAfterFourResendsThenStartsAgain)
{
    // An empty reply means no answer to command 300. The message is written once and resent four
    // times, five writes in all, before the link drops. No poll is ever sent because the message
    // never leaves the queue.
    Answer(300, [](const CEmuFrame&) { return std::vector<BYTE>{}; });
    // Only the first session queues the unanswered message, so the second session runs idle and
    // polls.
    m_device->onSessionStart = [](CRecordingDevice& device) {
        if (device.sessionStarts == 1)
            device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 300, 0, true));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return Disconnected() == 1; }));
    EXPECT_EQ(WrittenCommands(), (std::vector<int32_t>(5, 300)));
    EXPECT_EQ(Polls(), 0u);

    ASSERT_TRUE(RunUntil([&] { return Connected() == 2 && Polls() >= 1; }));
    EXPECT_EQ(m_device->sessionStarts, 2);
    EXPECT_EQ(Disconnected(), 1);
}

TEST_F(UsbConnectionTest, AfterADropTheNewSessionStartsOnTheUserInterfaceThreadOutsideTheLocksWhenThatThreadIsFree)
{
    Answer(300, [](const CEmuFrame&) { return std::vector<BYTE>{}; });
    m_device->onSessionStart = [](CRecordingDevice& device) {
        if (device.sessionStarts == 1)
            device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 300, 0, true));
    };
    Connect();

    // This thread stays busy (it runs no event loop) while the link drops and the reconnect delay passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Busy-waits without running the event loop, so anything that must run on the user-interface
    // thread cannot happen yet.
    while (m_device->IsOnline() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(m_device->IsOnline());
    // Sleeps ten reconnect delays. If the network thread started a session on its own,
    // sessionStarts would already be 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * CConnectionTimings::Get().reconnectDelayMs));
    EXPECT_EQ(m_device->sessionStarts, 1) << "the network thread started a session";
    EXPECT_EQ(WrittenCommands().size(), 5u);

    ASSERT_TRUE(RunUntil([&] { return Connected() == 2 && Polls() >= 1; }));
    EXPECT_EQ(m_device->sessionStarts, 2);
    EXPECT_TRUE(m_device->sessionStartsUnlockedOnUiThread);
    EXPECT_EQ(Disconnected(), 1);
}

TEST_F(UsbConnectionTest, AnAnswerToTheUnroutedIndexGoesToTheObjectHandler)
{
    // The answer names index -2 and subindex 4 rather than the request's -1 and 0. The recorded
    // call must carry those, with value 77, on the user-interface thread.
    Answer(119, [](const CEmuFrame& request) { return CEmuFrame::WithValue(-2, 4, request.command, 77).Encode(); });
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 119, 0, true));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return CallsOf(119).size() == 1; }));
    const CReceivedCall call = CallsOf(119).front();
    EXPECT_EQ(call.index, -2);
    EXPECT_EQ(call.subIndex, 4);
    EXPECT_EQ(call.Value(), 77);
    EXPECT_TRUE(call.onUiThread);
}

TEST_F(UsbConnectionTest, AMessageThatAwaitsNoReplyIsDoneOnceWritten)
{
    // The device's reply to 113 is empty, yet the link must not drop, because the message's last
    // argument is false.
    Answer(113, [](const CEmuFrame&) { return std::vector<BYTE>{}; });
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 113, 0, false));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return Polls() >= 2; }));
    EXPECT_EQ(WrittenCommands(), (std::vector<int32_t>{113}));
    EXPECT_EQ(Disconnected(), 0);
}

TEST_F(UsbConnectionTest, DropsTheLinkOnAnAnswerItCannotFrame)
{
    struct Case {
        const char* name;
        CEmuFrame answer;
    } cases[] = {
        {"index at the limit", CEmuFrame::WithValue(CRecordingDevice::kObjectLimit, 0, 119, 0)},
        {"over-long", CEmuFrame{-1, 0, 119, std::vector<uint8_t>(4097, 1)}}, // last: its rest stays unread
    };
    // Each case adds two disconnect notices: one when the link drops, one from the explicit
    // Disconnect.
    int drops = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(119, [&](const CEmuFrame&) { return c.answer.Encode(); });
        m_device->onSessionStart = [](CRecordingDevice& device) {
            device.QueueMessage(std::make_unique<CDeviceMessage>(-1, 0, 119, 0, true));
        };
        m_device->Connect(m_core->GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return Disconnected() == drops + 1; }));
        ++drops;
        m_device->Disconnect(); // ends the automatic new start
        ASSERT_TRUE(RunUntil([&] { return Disconnected() == drops + 1; }));
        ++drops;
        // Gives the device the bridge handle again before the next case connects.
        m_device->SetUsbHandle(m_handle);
        // An answer that cannot be framed never reaches the handler.
        EXPECT_TRUE(CallsOf(119).empty());
    }
}

} // namespace
