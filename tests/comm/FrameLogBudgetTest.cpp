// The share of the log that lines about one device's frames may take: a fixed number of lines per window, the rest
// counted with the frames they stood for, and the count handed out once when the window is over or closed.

#include "comm/CFrameLogBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace frame_log_budget {

using Clock = CFrameLogBudget::Clock;
constexpr int kLines = CFrameLogBudget::kLines;

struct Taken {
    int written = 0;
    std::uint64_t leftOutLines = 0;
    std::uint64_t leftOutFrames = 0;
    std::vector<CFrameLogBudget::LeftOut> ended; // each count handed out on a window's end
};

// `count` lines of `frames` frames each, all at `at`.
void TakeLines(CFrameLogBudget& budget, Taken& taken, Clock::time_point at, int count, std::uint64_t frames)
{
    for (int i = 0; i < count; ++i) {
        CFrameLogBudget::LeftOut ended;
        if (budget.Take(at, frames, ended))
            ++taken.written;
        else
            ++taken.leftOutLines, taken.leftOutFrames += frames;
        if (ended.lines > 0)
            taken.ended.push_back(ended);
    }
}

TEST(FrameLogBudgetTest, AWindowWritesItsShareAndCountsTheRestWithTheirFrames)
{
    CFrameLogBudget budget;
    Taken taken;
    const Clock::time_point start{};
    TakeLines(budget, taken, start, kLines + 5, 1);
    TakeLines(budget, taken, start + CFrameLogBudget::kWindow - std::chrono::seconds(1), 3, 40);
    EXPECT_EQ(taken.written, kLines);
    EXPECT_EQ(taken.leftOutLines, 8u);
    EXPECT_EQ(taken.leftOutFrames, 5u + 3 * 40);
    EXPECT_TRUE(taken.ended.empty()) << "the window is not over";

    // The first line after the window gets the count out before it and opens a new share.
    TakeLines(budget, taken, start + CFrameLogBudget::kWindow, kLines + 1, 2);
    ASSERT_EQ(taken.ended.size(), 1u);
    EXPECT_EQ(taken.ended[0].lines, 8u);
    EXPECT_EQ(taken.ended[0].frames, 125u);
    EXPECT_EQ(taken.written, 2 * kLines);

    // Closing hands out what the running window left out, once; the next line opens a new window.
    const CFrameLogBudget::LeftOut closed = budget.Close();
    EXPECT_EQ(closed.lines, 1u);
    EXPECT_EQ(closed.frames, 2u);
    EXPECT_EQ(budget.Close().lines, 0u);
    TakeLines(budget, taken, start + CFrameLogBudget::kWindow + std::chrono::seconds(1), 1, 1);
    EXPECT_EQ(taken.written, 2 * kLines + 1);
    EXPECT_EQ(taken.ended.size(), 1u);
}

TEST(FrameLogBudgetTest, AWindowThatLeftNothingOutEndsWithoutACount)
{
    CFrameLogBudget budget;
    Taken taken;
    TakeLines(budget, taken, Clock::time_point{}, kLines, 1);
    TakeLines(budget, taken, Clock::time_point{} + 3 * CFrameLogBudget::kWindow, kLines, 1);
    EXPECT_EQ(taken.written, 2 * kLines);
    EXPECT_TRUE(taken.ended.empty());
    EXPECT_EQ(budget.Close().lines, 0u);
}

} // namespace frame_log_budget
