// The device connection over TCP against the loopback emulator. The protocol's intervals are shrunk (except in one
// test that runs on the real ones); the tests assert orders and counts, never durations, and every wait is bounded.
// A limit that a slow emulator could reach (reply checks, keep-alive silence) is short only in the test of that
// limit, where the emulator answers nothing.

#include "tests/comm/ConnectionFixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include "platform/CNetworkSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::unique_ptr<CDeviceMessage> Message(int32_t index, int32_t subIndex, int32_t command, int32_t value,
                                        int32_t timeout = 30, bool keepUnmerged = false)
{
    auto message = std::make_unique<CDeviceMessage>(index, subIndex, command, value, true);
    message->SetTimeout(timeout);
    message->SetKeepUnmerged(keepUnmerged);
    return message;
}

std::vector<uint8_t> Header(int32_t index, int32_t subIndex, int32_t command, int32_t length)
{
    CEmuFrame frame{index, subIndex, command, {}};
    auto bytes = frame.Encode();
    for (int shift = 0; shift < 32; shift += 8)
        bytes[12 + shift / 8] = uint8_t(uint32_t(length) >> shift);
    return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest()
    {
        m_emulated = &m_emulator.AddDevice({CEmulator::DeviceAddress(0), {}, true});
        m_env.Set("SONDERA_DEVICE_TCP_PORT", std::to_string(m_emulator.TcpPort()));
        // The log a test reads holds its own lines only, not those of a test run before it in this process.
        m_env.Set("XDG_DATA_HOME", m_home.Path().string());
        CNetworkSettings::Reload();
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
        m_device = std::make_unique<CRecordingDevice>(m_core.get(), &m_calls);
        m_device->SetAddresses(m_emulated->Address(), "127.0.0.1");
    }

    ~ConnectionTest() override
    {
        if (m_device)
            m_device->Disconnect();
        m_device.reset();
        CReceivedFrameInbox::Instance().DeliverPending();
        m_core->SetMainWindow(nullptr);
        m_core.reset();
        m_env.Restore();
        CNetworkSettings::Reload();
    }

    // Connects for the n-th time in this test.
    void Connect(int session = 1)
    {
        m_device->Connect(m_core->GetIoService(), 0);
        ASSERT_TRUE(RunUntil([&] { return Connected() == 1; }));
        WaitForSession(session);
    }
    // The emulator has taken the n-th connection as its only open one: what it sends now reaches the program.
    void WaitForSession(int n)
    {
        ASSERT_TRUE(m_emulated->WaitFor(
            [&] { return m_emulated->AcceptedConnections() == n && m_emulated->OpenConnections() == 1; }, 3s));
    }
    int Connected() const { return m_window.Count(WM_DEVICE_CONNECTED, m_device.get()); }
    int Disconnected() const { return m_window.Count(WM_DEVICE_DISCONNECTED, m_device.get()); }

    // The emulator's reads and writes of the given commands, as "R<command>:<value>" / "S<command>:<value>".
    std::vector<std::string> Trace(const std::set<int32_t>& commands) const
    {
        std::vector<std::string> trace;
        for (const auto& event : m_emulated->Events())
            if (commands.count(event.frame.command))
                trace.push_back((event.sent ? "S" : "R") + std::to_string(event.frame.command) + ":" +
                                std::to_string(event.frame.ValueAt()));
        return trace;
    }
    std::vector<int32_t> DeviceValues(int32_t command) const
    {
        std::vector<int32_t> values;
        for (const auto& call : m_calls)
            if (call.index == -1 && call.command == command)
                values.push_back(call.Value());
        return values;
    }

    ScopedFastTimings m_timings;
    CScratchFolder m_home;
    ScopedEnvironment m_env;
    CEmulator m_emulator;
    CEmulatedDevice* m_emulated = nullptr;
    CRecordingMainWindow m_window;
    std::vector<CReceivedCall> m_calls;
    std::unique_ptr<CCore> m_core;
    std::unique_ptr<CRecordingDevice> m_device;
};

TEST_F(ConnectionTest, WritesEachQueuedMessageOnlyAfterThePreviousOneIsAcknowledged)
{
    m_emulated->SetReplyDelay(40ms);
    m_device->onSessionStart = [](CRecordingDevice& device) {
        // Behind the head of a non-empty queue: 201, then 203, then 202.
        device.QueueMessage(Message(-1, 0, 201, 1));
        device.QueueMessage(Message(-1, 0, 202, 2));
        device.QueueMessage(Message(-1, 0, 203, 3));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return Trace({201, 202, 203}).size() == 6; }));

    EXPECT_EQ(Trace({201, 202, 203}),
              (std::vector<std::string>{"R201:1", "S201:0", "R203:3", "S203:0", "R202:2", "S202:0"}));
    EXPECT_EQ(m_emulated->Received().front().frame, CEmuFrame::WithValue(-1, 0, 201, 1)); // the bytes as sent
    EXPECT_EQ(m_device->sessionStarts, 1);
    EXPECT_EQ(m_emulated->AcceptedConnections(), 1);
    EXPECT_TRUE(m_device->IsOnline());
    EXPECT_EQ(Disconnected(), 0);
    // The acknowledgements reach the device's handler as well.
    EXPECT_TRUE(RunUntil([&] { return DeviceValues(202).size() == 1; }));
}

TEST_F(ConnectionTest, RepliesAcknowledgeByIndexSubIndexAndCommandWhateverTheirLength)
{
    struct Case {
        const char* name;
        CEmuFrame reply;
        std::vector<std::string> trace;
    } cases[] = {
        {"longer payload", CEmuFrame{-1, 0, 300, std::vector<uint8_t>(8, 0)}, {"R300:7", "R301:8"}},
        {"another command", CEmuFrame::WithValue(-1, 0, 399, 0), {"R300:7", "R300:7", "R301:8"}},
        {"another sub-index", CEmuFrame::WithValue(-1, 1, 300, 0), {"R300:7", "R300:7", "R301:8"}},
    };
    int session = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++session;
        m_device->Disconnect();
        m_window.messages.clear();
        m_emulated->CloseConnections();
        ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 10s));
        std::atomic<bool> answered{false};
        m_emulated->SetRequestHandler([&](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
            if (request.command == 300 && !answered.exchange(true))
                return std::vector<CEmuFrame>{c.reply};
            return std::nullopt;
        });
        const size_t before = m_emulated->Received().size();
        // A reply that acknowledges nothing leaves the message to be written again after the reply checks: short
        // ones keep that within a second.
        m_device->onSessionStart = [](CRecordingDevice& device) {
            device.QueueMessage(Message(-1, 0, 300, 7, 10));
            device.QueueMessage(Message(-1, 0, 301, 8, 10));
        };
        Connect(session);
        auto readsSince = [&] {
            std::vector<std::string> trace;
            const auto received = m_emulated->Received();
            for (size_t i = before; i < received.size(); ++i)
                if (received[i].frame.command == 300 || received[i].frame.command == 301)
                    trace.push_back("R" + std::to_string(received[i].frame.command) + ":" +
                                    std::to_string(received[i].frame.ValueAt()));
            return trace;
        };
        ASSERT_TRUE(RunUntil([&] { return !readsSince().empty() && readsSince().back() == "R301:8"; }));
        const auto trace = readsSince();
        EXPECT_EQ(trace, c.trace);
        m_emulated->SetRequestHandler(nullptr);
    }
}

TEST_F(ConnectionTest, WritesAnUnansweredMessageAgainAfterTenChecksAndDropsAfterFourResendsThenWaitsToBeConnected)
{
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.replyChecks = 10; });
    m_emulated->SetSilent(true);
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(Message(-1, 0, 300, 5, 5));
        device.QueueMessage(Message(-1, 0, 301, 6, 5));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return Disconnected() == 1; }));

    // The first write and four writes again, all on the first connection; the message behind it never went out.
    EXPECT_EQ(m_emulated->CountCommand(300), 5u);
    EXPECT_EQ(m_emulated->CountCommand(301), 0u);
    for (const auto& received : m_emulated->Received())
        EXPECT_EQ(received.session, 1);
    EXPECT_FALSE(m_device->IsOnline());
    EXPECT_EQ(m_device->QueueLength(), 0u);

    // Another device may answer at the address by now: only discovery connects the device again.
    m_emulated->SetSilent(false);
    RunUntil([] { return false; }, 10 * CConnectionTimings::Get().reconnectDelayMs);
    EXPECT_EQ(m_emulated->AcceptedConnections(), 1);
    EXPECT_EQ(Connected(), 1);

    m_device->Connect(m_core->GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return Connected() == 2 && m_emulated->CountCommand(301) == 1; }));
    EXPECT_EQ(m_emulated->AcceptedConnections(), 2);
    EXPECT_EQ(m_device->sessionStarts, 2);
    EXPECT_EQ(m_emulated->CountCommand(300), 6u);
    EXPECT_EQ(Disconnected(), 1);
}

TEST_F(ConnectionTest, BothAnswersToAMessageWrittenAgainReachTheHandlerTheFirstAsItsAnswer)
{
    // The device takes each write as a request: its late answer and the answer to the write again both come, and
    // each says what the device did. The first answers the message; the second tells that the device did it again,
    // as a frame of its own does, and so does a like frame the device sends later by itself.
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.replyChecks = 2; });
    m_emulated->AnswerNextOnlyWhenRepeated(300);
    m_device->onSessionStart = [](CRecordingDevice& device) {
        // Written again 200 ms after its first write and answered then at once: long enough that a loaded machine
        // does not write it a third time, which would bring an answer more.
        device.QueueMessage(Message(-1, 0, 300, 5, 100));
        device.QueueMessage(Message(-1, 0, 301, 6));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(301).size() == 1; }));
    EXPECT_GE(m_emulated->CountCommand(300), 2u);
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(300).size() == 2; }));
    m_emulated->SendFrame(CEmuFrame::WithValue(-1, 0, 300, 0));
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(300).size() == 3; }));

    std::vector<std::string> handled;
    for (const CReceivedCall& call : m_calls)
        if (call.command == 300 || call.command == 301)
            handled.push_back(std::to_string(call.command) + (call.answersOwnRequest ? " answer" : " by itself"));
    EXPECT_EQ(handled, (std::vector<std::string>{"300 answer", "300 by itself", "301 answer", "300 by itself"}));
}

TEST_F(ConnectionTest, TheSecondAnswerToAMessageWrittenAgainDoesNotAnswerTheNextOneAlike)
{
    // The device answers the first message only once it is written again, and answers that write again only once
    // the next message, with the same header but another value, is in flight: the further answer comes while the
    // next one waits. The device answers in order, so that answer is the first message's, and the next one waits
    // for its own, which the device sends only once the further answer was handled. Every step waits for the
    // program's write or handling, so however late the machine runs them the order is the same; the reply waits
    // are long enough that nothing but the missing answer brings a write again.
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.replyChecks = 2; });
    const CEmuFrame answer = CEmuFrame::WithValue(-1, 0, 300, 0);
    // The emulator's thread may call the handler until the fixture ends: it owns what it counts with.
    auto firstWrites = std::make_shared<std::atomic<int>>(0);
    m_emulated->SetRequestHandler(
        [answer, firstWrites](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
            if (request.index != -1 || request.command != 300)
                return std::nullopt;
            if (request.ValueAt() == 5)
                return firstWrites->fetch_add(1) == 0 ? std::vector<CEmuFrame>{} : std::vector<CEmuFrame>{answer};
            return std::vector<CEmuFrame>{answer}; // the further answer to the first message's write again
        });
    m_device->onSessionStart = [](CRecordingDevice& device) {
        // Written again 200 ms after its first write; the next one would be only after 4 s.
        device.QueueMessage(Message(-1, 0, 300, 5, 100, true));
        device.QueueMessage(Message(-1, 0, 300, 6, 2000, true));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(300).size() == 2; }));
    {
        std::lock_guard lock(m_device->GetMutex());
        const CDeviceMessage* inFlight = m_device->GetInFlight();
        ASSERT_NE(inFlight, nullptr) << "the further answer was taken as the next message's";
        EXPECT_EQ(inFlight->GetPayloadInt(), 6);
    }
    m_emulated->SendFrame(answer);
    ASSERT_TRUE(RunUntil([&] {
        std::lock_guard lock(m_device->GetMutex());
        return m_device->GetInFlight() == nullptr && m_device->GetQueue().empty() && DeviceValues(300).size() == 3;
    }));
    std::vector<std::string> handled;
    for (const CReceivedCall& call : m_calls)
        if (call.command == 300)
            handled.push_back(call.answersOwnRequest ? "answer" : "by itself");
    EXPECT_EQ(handled, (std::vector<std::string>{"answer", "by itself", "answer"}));
    // Each message written as often as planned, and no answer more: the emulator counts a frame written once its
    // write completed, which the program may read before.
    std::vector<std::string> reads;
    for (const auto& step : Trace({300}))
        if (step[0] == 'R')
            reads.push_back(step);
    EXPECT_EQ(reads, (std::vector<std::string>{"R300:5", "R300:5", "R300:6"}));
    EXPECT_TRUE(m_emulated->WaitFor([&] { return m_emulated->CountSentCommand(300) >= 3; }, 10s));
    EXPECT_EQ(m_emulated->CountSentCommand(300), 3u);
}

TEST_F(ConnectionTest, TheSecondAnswerToAReadOfAPresetSlotWrittenAgainIsNotHandled)
{
    // A read of a slot's header answered twice would ask for the slot's blocks twice and count its replies twice.
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.replyChecks = 2; });
    m_emulated->AnswerNextOnlyWhenRepeated(DEVCMD_GET_PRESET_HEADER);
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(Message(-1, 0, DEVCMD_GET_PRESET_HEADER, 5, 20));
        device.QueueMessage(Message(-1, 0, 301, 6));
    };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(301).size() == 1; }));
    EXPECT_GE(m_emulated->CountCommand(DEVCMD_GET_PRESET_HEADER), 2u);
    EXPECT_EQ(DeviceValues(DEVCMD_GET_PRESET_HEADER).size(), 1u);
}

TEST_F(ConnectionTest, ALongestReplyCheckBoundsHowLongALongReplyWaitHoldsTheQueueAndItsWritesAgain)
{
    // Messages that may wait seconds for their answer: the next message goes out at a check, so one answered at once
    // holds the queue no longer than the longest check, and one answered only when written again is written again
    // after its checks of that length. Uncapped, the queue would wait 5 s after the first and 15 s for the third.
    ScopedFastTimings::Change([](CConnectionTimings& timings) {
        timings.replyChecks = 3;
        timings.longestReplyCheckMs = 50;
    });
    m_emulated->AnswerNextOnlyWhenRepeated(302);
    m_device->onSessionStart = [](CRecordingDevice& device) {
        device.QueueMessage(Message(-1, 0, 300, 5, 5000));
        device.QueueMessage(Message(-1, 0, 301, 6, 5000));
        device.QueueMessage(Message(-1, 0, 302, 7, 5000));
        device.QueueMessage(Message(-1, 0, 303, 8, 5000));
    };
    Connect();
    EXPECT_TRUE(RunUntil(
        [&] { return !DeviceValues(301).empty() && !DeviceValues(302).empty() && !DeviceValues(303).empty(); }, 2500));
    EXPECT_EQ(m_emulated->CountCommand(302), 2u);
}

TEST_F(ConnectionTest, AnAnswerToTheMessageInFlightAnswersItWhateverTheWritesBeforeItBrought)
{
    // The device, busy, tells a notice instead of answering the first writes of a request, and answers the last
    // write. The same request queued behind it is answered at once: that answer is its own, not a repeat of the
    // earlier one, so it is written once and handed over as its answer.
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.replyChecks = 2; });
    Connect();
    constexpr int kNotices = 3;
    for (const int32_t command : {int32_t{300}, int32_t{DEVCMD_GET_PRESET_HEADER}}) {
        SCOPED_TRACE(command);
        const size_t written = m_emulated->CountCommand(command);
        const size_t handled = m_calls.size();
        m_emulated->IgnoreNextRequests(command, kNotices);
        // Each write waits 200 ms for its answer: the device answers at once, so only a notice brings a write again.
        m_device->Queue(Message(-1, 0, command, 5, 100, true));
        m_device->Queue(Message(-1, 0, command, 5, 100, true));
        const auto answers = [&] {
            std::vector<bool> ownAnswers;
            for (std::size_t i = handled; i < m_calls.size(); ++i)
                if (m_calls[i].command == command)
                    ownAnswers.push_back(m_calls[i].answersOwnRequest);
            return ownAnswers;
        };
        ASSERT_TRUE(RunUntil([&] {
            std::lock_guard lock(m_device->GetMutex());
            return m_device->GetInFlight() == nullptr && m_device->GetQueue().empty() && answers().size() >= 2;
        }));
        EXPECT_EQ(m_emulated->CountCommand(command), written + kNotices + 2);
        EXPECT_EQ(answers(), (std::vector<bool>{true, true}));
    }
}

TEST_F(ConnectionTest, KeepsASilentLinkAliveWithKeepAlivesAnsweredInEitherForm)
{
    Connect();
    for (EmuKeepAliveAnswer form : {EmuKeepAliveAnswer::PayloadValue, EmuKeepAliveAnswer::Command}) {
        m_emulated->SetKeepAliveAnswer(form);
        const size_t before = m_emulated->CountCommand(1066);
        ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(1066) >= before + 2; }));
    }
    EXPECT_EQ(m_emulated->Received().front().frame, CEmuFrame::WithValue(-1, 0, 1066, 0));
    EXPECT_EQ(Disconnected(), 0);
    EXPECT_TRUE(m_device->IsOnline());
    // Keep-alive answers count as reception but reach no handler.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(ConnectionTest, DropsALinkWhoseKeepAlivesGoUnansweredAfterTheFourth)
{
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.keepAliveSilenceMs = 60; });
    m_emulated->SetKeepAliveAnswer(EmuKeepAliveAnswer::None);
    Connect();
    ASSERT_TRUE(RunUntil([&] { return Disconnected() == 1; }));
    // The emulator reads on its own thread: once it has seen the link close, it has read all that was written.
    ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 5s));
    EXPECT_EQ(m_emulated->CountCommand(1066), 4u);
    EXPECT_EQ(m_emulated->Received().size(), 4u);
}

TEST_F(ConnectionTest, MergesAWaitingMessageButNeverOneKeptUnmergedNorTheOneInFlight)
{
    // The device answers the first message only once the test has queued behind it, so that it is in flight
    // meanwhile however slowly this thread runs.
    auto held = std::make_shared<std::atomic<bool>>(false);
    m_emulated->SetRequestHandler([held](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        if (request.command == 400 && !held->exchange(true))
            return std::vector<CEmuFrame>{};
        return std::nullopt;
    });
    m_device->onSessionStart = [](CRecordingDevice& device) { device.QueueMessage(Message(-1, 0, 400, 1, 200)); };
    Connect();
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(400) == 1; }));
    {
        std::lock_guard lock(m_device->GetMutex());
        m_device->QueueMessage(Message(-1, 0, 400, 2)); // same as the one in flight: kept
        m_device->QueueMessage(Message(-1, 0, 401, 1));
        m_device->QueueMessage(Message(-1, 0, 401, 2)); // replaces 401:1
        m_device->QueueMessage(Message(-1, 0, 402, 1, 30, true));
        m_device->QueueMessage(Message(-1, 0, 402, 2)); // 402:1 was kept unmerged
    }
    m_emulated->SendFrame(CEmuFrame::WithValue(-1, 0, 400, 0));
    ASSERT_TRUE(RunUntil([&] { return Trace({400, 401, 402}).size() == 10; }));
    std::vector<std::string> reads;
    for (const auto& step : Trace({400, 401, 402}))
        if (step[0] == 'R')
            reads.push_back(step);
    EXPECT_EQ(reads, (std::vector<std::string>{"R400:1", "R400:2", "R402:2", "R402:1", "R401:2"}));
}

TEST_F(ConnectionTest, CompletesAFrameSplitAcrossReadsAndDeliversEachFrameOnce)
{
    Connect();
    const auto first = CEmuFrame::WithValue(-1, 0, 129, 10).Encode();
    const auto second = CEmuFrame{-1, 0, 129, {11, 0, 0, 0, 0xAA, 0xBB}}.Encode();
    const size_t splits[] = {3, 16, 18, 20, 20 + 7, 20 + 16, 20 + 19};
    int32_t expected = 0;
    for (size_t split : splits) {
        SCOPED_TRACE(split);
        m_emulated->SplitNextFrame(split, 30ms);
        m_emulated->SendRaw(Concat({first, second}));
        expected += 2;
        ASSERT_TRUE(RunUntil([&] { return DeviceValues(129).size() == size_t(expected); }));
    }
    m_emulated->SendNotify(12); // the stream is still in step
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(129).size() == size_t(expected + 1); }));
    auto values = DeviceValues(129);
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        EXPECT_EQ(values[i], 10);
        EXPECT_EQ(values[i + 1], 11);
    }
    EXPECT_EQ(values.back(), 12);
    EXPECT_EQ(m_calls[1].payload, (std::vector<uint8_t>{11, 0, 0, 0, 0xAA, 0xBB}));
    EXPECT_EQ(Disconnected(), 0);
}

TEST_F(ConnectionTest, HandsFramesToTheReceiveHandlersOnTheUserInterfaceThreadInArrivalOrder)
{
    Connect();
    std::vector<uint8_t> burst;
    for (int32_t i = 0; i < 60; ++i) {
        const CEmuFrame frame = i % 3 == 0 ? CEmuFrame::WithValue(-1, 0, 129, i)
                                           : CEmuFrame::WithValue(i % CRecordingDevice::kObjectLimit, 3, 5, i);
        const auto bytes = frame.Encode();
        burst.insert(burst.end(), bytes.begin(), bytes.end());
        if (i % 20 == 19) {
            m_emulated->SendRaw(burst);
            burst.clear();
        }
    }
    m_emulated->SendFrame(CEmuFrame::WithValue(-2, 0, 129, 99)); // counted, never handed on
    m_emulated->SendFrame(CEmuFrame::WithValue(-1, 0, 129, 60));
    ASSERT_TRUE(RunUntil([&] { return m_calls.size() == 61; }));
    for (int32_t i = 0; i <= 60; ++i) {
        EXPECT_EQ(m_calls[size_t(i)].Value(), i);
        EXPECT_TRUE(m_calls[size_t(i)].onUiThread);
    }
    EXPECT_EQ(m_calls[1].index, 1);
    EXPECT_EQ(m_calls[1].subIndex, 3);
    EXPECT_EQ(m_calls[1].command, 5);
}

TEST_F(ConnectionTest, ADeviceThatSendsFasterThanItsFramesAreHandledLosesTheRestAndTheLogSaysHowMany)
{
    Connect();
    constexpr int32_t kSent = CDeviceConnection::kMaxWaitingFrames + 1000;
    std::vector<uint8_t> burst;
    for (int32_t i = 0; i < kSent; ++i) {
        // Values from 100000 on: a four-byte payload of 2222 would be taken for a keep-alive answer.
        const auto bytes = CEmuFrame::WithValue(-1, 0, 129, 100000 + i).Encode();
        burst.insert(burst.end(), bytes.begin(), bytes.end());
        if (i % 500 == 499 || i == kSent - 1) {
            m_emulated->SendRaw(burst);
            burst.clear();
        }
    }
    // Nothing is delivered yet: the backlog stops at the bound and the first frame over it is logged.
    const auto flooded = [&] { return m_core->GetLog().GetContent().find("arrive faster") != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!flooded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(flooded());
    EXPECT_EQ(CReceivedFrameInbox::Instance().PendingFrames(), size_t(CDeviceConnection::kMaxWaitingFrames));

    // Once the backlog is handled the log counts what was dropped; every frame is either handled, in order, or
    // counted there.
    const auto droppedInLog = [&] {
        static const std::regex kDropped(R"( - (\d+) frame\(s\) from )");
        const std::string log = m_core->GetLog().GetContent();
        int64_t dropped = 0;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), kDropped); it != std::sregex_iterator(); ++it)
            dropped += std::stoll((*it)[1].str());
        return dropped;
    };
    ASSERT_TRUE(RunUntil([&] { return int64_t(m_calls.size()) + droppedInLog() == kSent; }))
        << m_calls.size() << " handled, " << droppedInLog() << " dropped";
    EXPECT_GT(droppedInLog(), 0);
    for (size_t i = 0; i < size_t(CDeviceConnection::kMaxWaitingFrames); ++i)
        ASSERT_EQ(m_calls[i].Value(), 100000 + int32_t(i));
    for (size_t i = 1; i < m_calls.size(); ++i)
        ASSERT_LT(m_calls[i - 1].Value(), m_calls[i].Value());
}

TEST_F(ConnectionTest, TheAnswerToOwnMessageReachesTheDeviceWhileItsReportsAreDropped)
{
    Connect();
    m_emulated->SetAnswer(600, {1, 2, 3, 4});
    std::vector<uint8_t> burst;
    for (int32_t i = 0; i < CDeviceConnection::kMaxWaitingFrames + 10; ++i) {
        const auto bytes = CEmuFrame::WithValue(-1, 0, 129, 100000 + i).Encode();
        burst.insert(burst.end(), bytes.begin(), bytes.end());
    }
    m_emulated->SendRaw(burst);
    const auto flooded = [&] { return m_core->GetLog().GetContent().find("arrive faster") != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!flooded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(flooded());
    // Written and answered while the backlog is full: the answer retires the message's record, so it waits too.
    m_device->Queue(std::make_unique<CDeviceMessage>(-1, 0, 600, 0, true));
    ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->CountCommand(600) > 0; }, 10s));
    const auto answered = [&] {
        return std::any_of(m_calls.begin(), m_calls.end(),
                           [](const CReceivedCall& call) { return call.command == 600 && call.answersOwnRequest; });
    };
    ASSERT_TRUE(RunUntil(answered));
}

TEST_F(ConnectionTest, DropsWhenAWriteFails)
{
    Connect();
    m_device->SetTransferBusy(true); // no keep-alive: only the queued writes can find the closed link
    m_emulated->CloseConnections();
    ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 10s));
    // The first write after the close may still succeed; one of the next finds the link reset.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int i = 0; Disconnected() == 0 && std::chrono::steady_clock::now() < deadline; ++i) {
        m_device->Queue(std::make_unique<CDeviceMessage>(-1, 0, 500, i, false));
        RunUntil([&] { return Disconnected() > 0; }, 50);
    }
    EXPECT_EQ(Disconnected(), 1);
    EXPECT_EQ(m_emulated->CountCommand(500), 0u);
    EXPECT_FALSE(m_device->IsOnline());
}

TEST_F(ConnectionTest, DropsTheFramesOfADeviceDeletedBeforeTheirTurn)
{
    for (bool disconnectFirst : {true, false}) {
        SCOPED_TRACE(disconnectFirst);
        m_calls.clear();
        m_device = std::make_unique<CRecordingDevice>(m_core.get(), &m_calls);
        m_device->SetAddresses(m_emulated->Address(), "127.0.0.1");
        const int accepted = m_emulated->AcceptedConnections();
        m_device->Connect(m_core->GetIoService(), 0);
        ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 1; }, 10s));
        ASSERT_EQ(m_emulated->AcceptedConnections(), accepted + 1);
        for (int32_t i = 0; i < 20; ++i)
            m_emulated->SendNotify(i);
        // The frames are cut and waiting for this thread, which has not run its event loop since.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (CReceivedFrameInbox::Instance().PendingFrames() < 20 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(CReceivedFrameInbox::Instance().PendingFrames(), 20u);
        if (disconnectFirst)
            m_device->Disconnect();
        m_device.reset();
        CReceivedFrameInbox::Instance().DeliverPending();
        EXPECT_TRUE(m_calls.empty());
        m_emulated->CloseConnections();
        ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 10s));
    }
}

TEST_F(ConnectionTest, AHandlerThatDeletesItsOwnDeviceEndsItsDeliveries)
{
    Connect();
    m_device->afterReceive = [this] { m_device.reset(); };
    for (int32_t i = 0; i < 10; ++i)
        m_emulated->SendNotify(i);
    ASSERT_TRUE(RunUntil([&] { return !m_calls.empty(); }));
    const auto deadline = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < deadline)
        CReceivedFrameInbox::Instance().DeliverPending();
    EXPECT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_device, nullptr);
}

TEST_F(ConnectionTest, ASessionOfADeviceWithAMacFirstChecksThatTheDeviceAnsweringIsThatDevice)
{
    const CMACAddress ours(0x00, 0x1C, 0x44, 0x50, 0x60, 0x01);
    const CMACAddress another(0x00, 0x1C, 0x44, 0x50, 0x60, 0x02);
    const struct {
        const char* name;
        CMACAddress answering;
        std::vector<int32_t> written; // what the device reads, keep-alives aside
        bool online;
    } cases[] = {
        {"the device itself answers: the session goes on behind the check", ours, {104, 300}, true},
        {"another device answers at the address: nothing goes out, nothing comes in", another, {104}, false},
    };
    int session = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The next device has the same key: the notice of this disconnect must arrive before the counting starts,
        // or it reads as the next session's refusal.
        const int disconnects = Disconnected();
        m_device->Disconnect();
        ASSERT_TRUE(RunUntil([&] { return Disconnected() == disconnects + 1; }));
        m_emulated->CloseConnections();
        ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 10s));
        m_calls.clear();
        m_window.messages.clear();
        const size_t before = m_emulated->Received().size();
        std::vector<uint8_t> info(92, 0);
        for (int i = 0; i < 6; ++i)
            info[60 + size_t(i)] = c.answering[i];
        m_emulated->SetAnswer(104, info);
        const std::size_t logBefore = m_core->GetLog().GetContent().size();
        m_device = std::make_unique<CRecordingDevice>(m_core.get(), &m_calls, ours);
        m_device->SetAddresses(m_emulated->Address(), "127.0.0.1");
        m_device->onSessionStart = [](CRecordingDevice& device) { device.QueueMessage(Message(-1, 0, 300, 1)); };
        m_device->Connect(m_core->GetIoService(), 1);
        ++session;
        ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->AcceptedConnections() == session; }, 10s));
        m_emulated->SendNotify(7);
        if (c.online)
            ASSERT_TRUE(RunUntil([&] { return DeviceValues(300).size() == 1; }));
        else
            ASSERT_TRUE(RunUntil([&] { return Disconnected() == 1; }));
        // What must not follow (another attempt, a late frame) has its chance.
        RunUntil([] { return false; }, 10 * CConnectionTimings::Get().reconnectDelayMs);

        // A loaded machine may let a reply check run out and the same frame go out again; a resend is not a new
        // message, so repeats in a row count once.
        std::vector<int32_t> written;
        const auto received = m_emulated->Received();
        for (size_t i = before; i < received.size(); ++i)
            if (received[i].frame.command != DEVCMD_KEEPALIVE &&
                (written.empty() || written.back() != received[i].frame.command))
                written.push_back(received[i].frame.command);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(m_device->IsOnline(), c.online);
        EXPECT_EQ(m_emulated->AcceptedConnections(), session) << "a refused session is not tried again by itself";
        // A refusal is one event and leaves one line, naming the device that answered.
        const std::string added = m_core->GetLog().GetContent().substr(logBefore);
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), c.online ? 0 : 1) << added;
        EXPECT_EQ(added.find("another device (MAC 00:1C:44:50:60:02)") != std::string::npos, !c.online) << added;
        if (c.online) {
            ASSERT_EQ(DeviceValues(104).size(), 1u);
            EXPECT_EQ(m_calls.front().command, 104);
        } else {
            EXPECT_TRUE(m_calls.empty());
        }
    }
}

TEST_F(ConnectionTest, TheSilenceBeforeTheFirstKeepAliveCountsFromTheMomentTheLinkIsUp)
{
    // The attempts are refused at once and repeat quickly; the keep-alive silence keeps its generous length, so
    // that the link outlives this thread's look at it by seconds.
    ScopedFastTimings::Change([](CConnectionTimings& timings) { timings.connectRetryMs = 100; });
    m_emulated->SetKeepAliveAnswer(EmuKeepAliveAnswer::None);
    // Nothing listens at this address at first: the attempts go on for longer than the whole keep-alive budget.
    const std::string address = CEmulator::DeviceAddress(1);
    m_device->SetAddresses(address, "127.0.0.1");
    m_device->Connect(m_core->GetIoService(), 0);
    const CConnectionTimings timings = CConnectionTimings::Get();
    RunUntil([] { return false; }, (timings.maxMissed + 3) * timings.keepAliveSilenceMs);
    const auto listening = CDeviceConnection::Clock::now();
    CEmulatedDevice& late = m_emulator.AddDevice({address, {}, true});
    ASSERT_TRUE(RunUntil([&] { return Connected() == 1; }));

    // Without an answer nothing moves the clock after the link came up, so it shows where it started.
    std::shared_ptr<CDeviceConnection> connection = m_device->Connection();
    ASSERT_NE(connection, nullptr);
    EXPECT_GE(connection->GetLastReceive(), listening);
    ASSERT_TRUE(RunUntil([&] { return late.CountCommand(DEVCMD_KEEPALIVE) >= 1; }));
    EXPECT_EQ(Disconnected(), 0);
}

TEST_F(ConnectionTest, OnTheProtocolsRealTimingsALinkExchangesMessagesAndKeepAlives)
{
    CConnectionTimings::Set(CConnectionTimings{}); // the fixture puts its own back afterwards
    m_device->onSessionStart = [](CRecordingDevice& device) { device.QueueMessage(Message(-1, 0, 300, 1)); };
    Connect();
    // A reply later than the ten checks' 300 ms is answered twice: any answer will do.
    ASSERT_TRUE(RunUntil([&] { return !DeviceValues(300).empty(); }));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_KEEPALIVE) >= 1; }));
    EXPECT_TRUE(m_device->IsOnline());
    EXPECT_EQ(Disconnected(), 0);
}

TEST_F(ConnectionTest, DisconnectPostsDisconnectedEvenWhenTheDeviceWasNeverOnline)
{
    m_device->Disconnect();
    EXPECT_TRUE(RunUntil([&] { return Disconnected() == 1; }));
    EXPECT_EQ(Connected(), 0);
    EXPECT_EQ(m_emulated->AcceptedConnections(), 0);
}

struct MalformedCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

class MalformedFrameTest : public ConnectionTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFrameTest, DropsTheConnectionCleanlyAndTheNextOneFramesFromAFreshStart)
{
    Connect();
    // A good frame before the bad header in the same read is still delivered; nothing after it is.
    m_emulated->SendRaw(Concat({CEmuFrame::WithValue(-1, 0, 129, 1).Encode(), GetParam().bytes,
                                CEmuFrame::WithValue(-1, 0, 129, 2).Encode()}));
    ASSERT_TRUE(RunUntil([&] { return Disconnected() == 1; }));
    EXPECT_EQ(DeviceValues(129), (std::vector<int32_t>{1}));
    EXPECT_EQ(m_calls.size(), 1u);
    ASSERT_TRUE(m_emulated->WaitFor([&] { return m_emulated->OpenConnections() == 0; }, 10s));
    m_device->Connect(m_core->GetIoService(), 0); // as discovery does when the device answers again
    ASSERT_TRUE(RunUntil([&] { return Connected() == 2; }));
    WaitForSession(2);

    m_emulated->SendNotify(3); // the new connection frames from a clean start
    ASSERT_TRUE(RunUntil([&] { return DeviceValues(129).size() == 2; }));
    EXPECT_EQ(DeviceValues(129).back(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, MalformedFrameTest,
    ::testing::Values(MalformedCase{"LengthOver4096", Concat({Header(-1, 0, 129, 4097), std::vector<uint8_t>(64, 0)})},
                      MalformedCase{"NegativeLength", Header(-1, 0, 129, -1)},
                      MalformedCase{"IndexAtTheLimit",
                                    Concat({Header(CRecordingDevice::kObjectLimit, 3, 5, 4), {0, 0, 0, 0}})},
                      MalformedCase{"NegativeIndex", Concat({Header(-5, 3, 5, 4), {0, 0, 0, 0}})},
                      MalformedCase{"HugeIndex", Concat({Header(0x7FFFFFFF, 3, 5, 4), {0, 0, 0, 0}})}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

} // namespace
