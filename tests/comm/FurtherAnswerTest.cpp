// A message written again for want of its answer may be answered once for every write. The device answers in order,
// one request at a time, so every further answer comes before the answer to anything written after the message's last
// write, however long the device took meanwhile. What acknowledges the next message may yet be a frame the device sent
// by itself with that message's header: a frame alike is the device's own only once the message after it is answered
// too, or a keep-alive. Where the message in flight is another request the device answers alike, the frame may as
// well be its answer, and is told so.
// Played on a connection without a socket, on a clock of its own.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "foundation/types/CMACAddress.h"
#include "tests/support/CSequenceConnection.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Tells each object frame that reaches it as "<index> answer", "<index> again" (a further answer to a message
// written more than once), "<index> again or answer" (one that may as well answer the message in flight) or
// "<index> by itself".
class CTellingDevice : public CDevice {
public:
    CTellingDevice() : CDevice(nullptr, 201, 1, "Test", CMACAddress()) {}

    std::vector<std::string> frames;

    // CDevice
    bool OnObjectMessage(CDeviceMessage* message) override
    {
        const char* kind = message->GetRepeatedSerial() == 0 ? (message->AnswersOwnRequest() ? " answer" : " by itself")
                           : message->MayAnswerCrossed()     ? " again or answer"
                                                             : " again";
        frames.push_back(std::to_string(message->GetIndex()) + kind);
        return true;
    }
    int GetObjectIndexLimit() const override { return 8; }
};

// The request to object `index` asking for `value`, which the device answers with the frame of the request asking
// for 5, whatever was asked: the answer names nothing of it.
CDeviceMessage EchoedRequest(std::int32_t index, std::int32_t value = 5)
{
    return CDeviceMessage(index, 0, 7, value, true);
}

std::vector<std::uint8_t> FrameOnWire(const CDeviceMessage& frame)
{
    return {frame.GetData(), frame.GetData() + frame.GetSize()};
}

} // namespace

TEST(FurtherAnswerTest, AFrameAlikeIsAFurtherAnswerUntilTheDeviceAnswersWhatWasWrittenAfter)
{
    // Steps: W the queue's head written, R written again, 1 to 3 the answer to object 1's to 3's request received,
    // k a keep-alive's answer received, t an hour passes.
    struct Asked {
        std::int32_t index;
        std::int32_t value = 5;
    };
    const struct {
        const char* what;
        std::vector<Asked> queued;
        const char* steps;
        std::vector<std::string> frames;
    } cases[] = {
        {"right after the first answer", {{1}, {2}}, "WR11", {"1 answer", "1 again"}},
        {"however late it comes", {{1}, {2}}, "WR1t1", {"1 answer", "1 again"}},
        {"while the next message is in flight, which it does not answer",
         {{1}, {2}},
         "WR1W12",
         {"1 answer", "1 again", "2 answer"}},
        {"after the next message is answered, which a frame of the device's own alike its answer may have done",
         {{1}, {2}},
         "WR1W21",
         {"1 answer", "2 answer", "1 again"}},
        {"not once the message after the next is answered too (each queued behind the head: written 1, 3, 2)",
         {{1}, {2}, {3}},
         "WR1W3W21",
         {"1 answer", "3 answer", "2 answer", "1 by itself"}},
        {"not once a keep-alive written after it is answered", {{1}}, "WR1k1", {"1 answer", "1 by itself"}},
        {"not beyond the writes again", {{1}, {2}}, "WR111", {"1 answer", "1 again", "1 by itself"}},
        {"the same request next takes one as its answer, and the further answer of either comes after it",
         {{1}, {1}},
         "WR1W11",
         {"1 answer", "1 answer", "1 again"}},
        {"another request next that the device answers alike may as well have been answered by it",
         {{1}, {1, 6}},
         "WR1W11",
         {"1 answer", "1 again or answer", "1 answer"}},
        {"and so may the one after the next, while the further answer is still awaited (written 1, 2, then 1 asking 6)",
         {{1}, {1, 6}, {2}},
         "WR1W2W11",
         {"1 answer", "2 answer", "1 again or answer", "1 answer"}},
        {"the next request answered alike, written again for it, has had its answers: the one after is answered by "
         "its own (not every message of a queue answered alike written twice)",
         {{1}, {1, 6}, {1, 7}},
         "WR1W1R1W1",
         {"1 answer", "1 again or answer", "1 answer", "1 answer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boost::asio::io_context io;
        CTellingDevice device;
        auto connection = std::make_shared<CSequenceConnection>(device, io);
        connection->Open();
        for (const Asked& asked : c.queued) {
            auto message = std::make_unique<CDeviceMessage>(EchoedRequest(asked.index, asked.value));
            message->SetKeepUnmerged(true);
            std::lock_guard lock(device.GetMutex());
            device.QueueMessage(std::move(message));
        }
        for (const char* step = c.steps; *step != 0; ++step) {
            switch (*step) {
            case 'W':
                ASSERT_TRUE(connection->WriteHead());
                break;
            case 'R':
                ASSERT_TRUE(connection->ReplyWaitOver());
                break;
            case 'k':
                connection->Receive(FrameOnWire(CDeviceMessage(DEVICE_OBJECT_INDEX, 0, KEEPALIVE_ANSWER, 0, nullptr)));
                break;
            case 't':
                connection->Advance(std::chrono::hours(1));
                break;
            default:
                connection->Receive(FrameOnWire(EchoedRequest(*step - '0')));
            }
            CReceivedFrameInbox::Instance().DeliverPending();
        }
        EXPECT_EQ(device.frames, c.frames);
    }
}
