// An R7A device that floods its connection with frames too short for their handler: the frames waiting for the
// user-interface thread stay within their bound, every frame is either handled or counted as dropped, and the log
// gains the device's share of lines (the first short frames, counts of repeats, the drops) and one line counting
// what that share left out, instead of one per frame, also when each frame gives a line of its own.
// How long the user interface goes without a timer tick under such a flood is measured by bench_FloodBench.

#include "comm/CDeviceConnection.h"
#include "comm/CDeviceMessage.h"
#include "comm/CFrameLogBudget.h"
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

TEST_F(R7AFloodTest, AFloodOfBadFramesStaysBoundedAndLeavesTheDevicesShareOfLinesWithTheRestCounted)
{
    // Preset-header answers too short for their handler (which reads 264 bytes): all alike, each giving the line
    // of the one before (counted as its repeat), or each of another length, each giving a line of its own.
    struct Case {
        const char* what;
        bool alike;
    } cases[] = {{"frames all alike", true}, {"frames of varying length", false}};
    GoOnline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!device->IsOnline()) {
            online.Connect(*core, 0);
            ASSERT_TRUE(RunUntil([&] { return device->IsOnline(); }));
            ASSERT_TRUE(Settle());
        }
        core->GetLog().WriteLine("Before the flood");
        const std::string before = core->GetLog().GetContent();

        // 10,000 frames in bursts of 100 every 10 ms: about 10,000 frames a second.
        constexpr int kBursts = 100;
        constexpr int kPerBurst = 100;
        constexpr std::int64_t kSent = std::int64_t(kBursts) * kPerBurst;
        std::vector<std::vector<std::uint8_t>> bursts(kBursts);
        for (int b = 0; b < kBursts; ++b)
            for (int i = 0; i < kPerBurst; ++i) {
                const std::size_t length = c.alike ? 3 : std::size_t(1 + (b * kPerBurst + i) % 250);
                const auto frame =
                    CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, std::vector<std::uint8_t>(length, 7)}
                        .Encode();
                bursts[std::size_t(b)].insert(bursts[std::size_t(b)].end(), frame.begin(), frame.end());
            }
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            for (const auto& burst : bursts) {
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

        // A lock word behind the flood: once the device holds it, every flood frame has had its turn.
        emulated.SendFrame(CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LOCK, {0x34, 0x12, 0, 0}});
        ASSERT_TRUE(RunUntil([&] { return device->IsLocked(); }));
        EXPECT_TRUE(device->IsOnline());
        // The end of the session writes the count of the lines left out.
        device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();

        const std::string added = Added(before);
        const std::string flood = "frame " + std::to_string(DEVCMD_GET_PRESET_HEADER) + " ignored";
        static const std::regex kRepeats("The line above came (\\d+) more time");
        static const std::regex kDropped(" - (\\d+) frame\\(s\\) from ");
        static const std::regex kLeftOut("they stood for (\\d+) frame");
        const std::int64_t written = Occurrences(added, flood);
        const std::int64_t repeated = SumOf(added, kRepeats);
        const std::int64_t dropped = SumOf(added, kDropped);
        const std::int64_t leftOut = SumOf(added, kLeftOut);
        EXPECT_EQ(written + repeated + dropped + leftOut, kSent)
            << written << " written, " << repeated << " counted as repeats, " << dropped << " dropped, " << leftOut
            << " left out\n"
            << added;
        if (c.alike) {
            EXPECT_GT(repeated, 0);
        }
        // However many frames and whatever their lines: the device's share of lines, one line counting the rest,
        // and at most one count of repeats after each of its lines; the line before the flood is still there.
        const std::int64_t aboutDevice = Occurrences(added, "Stage");
        EXPECT_LE(aboutDevice, CFrameLogBudget::kLines + 1) << added;
        EXPECT_LE(Occurrences(added, "\r\n"), 2 * aboutDevice + 1) << added;
        EXPECT_NE(core->GetLog().GetContent().find("Before the flood"), std::string::npos);
        const std::uint8_t unlock[4] = {0, 0, 0, 0};
        device->OnDeviceMessage(DEVCMD_SET_LOCK, 4, unlock);
    }
}

} // namespace
