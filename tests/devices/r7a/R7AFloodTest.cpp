// An R7A device that floods its connection with frames too short for their handler: the frames waiting for the
// user-interface thread stay within their bound, every frame is either handled or counted as dropped, and the log
// gains a handful of lines (the first short frame, a count of its repeats, the drops) instead of one per frame.
// How long the user interface goes without a timer tick under such a flood is measured by bench_FloodBench.

#include "comm/CDeviceConnection.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CLogWriter.h"
#include "tests/devices/r7a/R7AOnlineFixture.h"
#include "tests/emulator/CEmuFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class R7AFloodTest : public R7AOnlineFixture {
protected:
    // Lines of the log written since `before`, the log's content when the flood began.
    std::string Added(const std::string& before) const { return core->GetLog().GetContent().substr(before.size()); }

    static std::int64_t Occurrences(const std::string& text, const std::string& what)
    {
        std::int64_t count = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    static std::int64_t SumOf(const std::string& text, const std::regex& number)
    {
        std::int64_t sum = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
            sum += std::stoll((*it)[1].str());
        return sum;
    }
};

TEST_F(R7AFloodTest, AFloodOfShortFramesStaysBoundedAndLeavesAFewCountedLinesInTheLog)
{
    GoOnline();
    core->GetLog().WriteLine("Before the flood");
    const std::string before = core->GetLog().GetContent();

    // 10,000 preset-header answers of 3 bytes each, in bursts of 100 every 10 ms: about 10,000 frames a second.
    constexpr int kBursts = 100;
    constexpr int kPerBurst = 100;
    constexpr std::int64_t kSent = std::int64_t(kBursts) * kPerBurst;
    std::vector<std::uint8_t> burst;
    for (int i = 0; i < kPerBurst; ++i) {
        const auto frame = CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {1, 2, 3}}.Encode();
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        for (int b = 0; b < kBursts; ++b) {
            emulated.SendRaw(burst);
            std::this_thread::sleep_for(10ms);
        }
        sent = true;
    });
    std::size_t mostWaiting = 0;
    const bool drained = RunUntil([&] {
        mostWaiting = std::max(mostWaiting, CReceivedFrameInbox::Instance().PendingFrames());
        return sent && CReceivedFrameInbox::Instance().PendingFrames() == 0;
    });
    sender.join();
    ASSERT_TRUE(drained);
    EXPECT_LE(mostWaiting, std::size_t(CDeviceConnection::kMaxWaitingFrames));

    // A frame of another kind behind the flood: once its line is there, every flood frame has had its turn.
    emulated.SendFrame(CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, {}});
    const std::string marker = "frame " + std::to_string(DEVCMD_RECALL_PRESET) + " ignored";
    ASSERT_TRUE(RunUntil([&] { return Added(before).find(marker) != std::string::npos; })) << Added(before);
    ASSERT_TRUE(RunUntil([&] { return CReceivedFrameInbox::Instance().PendingFrames() == 0; }));

    const std::string added = Added(before);
    const std::string flood = "frame " + std::to_string(DEVCMD_GET_PRESET_HEADER) + " ignored";
    static const std::regex kRepeats("The line above came (\\d+) more time");
    static const std::regex kDropped(" - (\\d+) frame\\(s\\) from ");
    const std::int64_t written = Occurrences(added, flood);
    const std::int64_t repeated = SumOf(added, kRepeats);
    const std::int64_t dropped = SumOf(added, kDropped);
    EXPECT_EQ(written + repeated + dropped, kSent)
        << written << " written, " << repeated << " counted as repeats, " << dropped << " dropped\n"
        << added;
    EXPECT_GT(repeated, 0);
    // A few lines, however many frames: the first short frame, the count of its repeats and the marker's, and for
    // each time the backlog filled up the line that dropping began, the count of the dropped frames and a new
    // run of the short frame with its count.
    const std::int64_t backlogsFilled = Occurrences(added, "arrive faster than they are handled");
    EXPECT_LE(Occurrences(added, "\r\n"), 4 + 4 * backlogsFilled) << added;
    EXPECT_LE(backlogsFilled, 20) << added;
    EXPECT_TRUE(device->IsOnline());
}

} // namespace
