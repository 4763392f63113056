#include "controls/DrawingHelpers.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawingHelpers, ScaleDpiTruncatesTowardZeroAtEveryResolution)
{
    struct Case
    {
        int32_t dpi;
        int32_t in;
        int32_t out;
    };
    const Case cases[] = {
        {96, 15, 15}, {120, 15, 18}, {144, 15, 22}, {120, 1, 1},  {144, 1, 1},
        {120, -15, -18}, {144, -5, -7}, {192, 24, 48}, {96, 0, 0},
    };
    for (const Case& c : cases) {
        ScopedScreenDpi dpi(c.dpi);
        EXPECT_EQ(ScaleDpi(c.in), c.out) << c.in << " at " << c.dpi << " dpi";
    }
}

TEST(DrawingHelpers, RoundHalfDownSendsExactHalvesDown)
{
    const std::pair<float, uint32_t> cases[] = {{2.5f, 2}, {2.51f, 3}, {2.49f, 2}, {0.0f, 0}, {7.0f, 7}, {0.5f, 0}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundHalfDown(in), out) << in;
}

TEST(DrawingHelpers, RoundToNearestSendsExactHalvesTowardMinusInfinity)
{
    const std::pair<float, int32_t> cases[] = {{2.5f, 2},   {2.6f, 3},   {-2.5f, -3}, {-2.49f, -2},
                                               {-2.4f, -2}, {0.0f, 0},   {-0.5f, -1}, {3.0f, 3}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundToNearest(in), out) << in;
}

TEST(DrawingHelpers, RectIntersectsCountsSharedEdgesAsOverlap)
{
    const CIntRect base(0, 0, 10, 10);
    struct Case
    {
        CIntRect other;
        bool overlaps;
    };
    const Case cases[] = {
        {{10, 0, 20, 10}, true},  {{0, 10, 10, 20}, true},  {{10, 10, 12, 12}, true}, {{2, 2, 3, 3}, true},
        {{11, 0, 20, 10}, false}, {{0, 11, 10, 20}, false}, {{-5, -5, -1, 4}, false}, {{-5, -5, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectIntersects(base, &c.other), c.overlaps) << c.other.left << "," << c.other.top;
        EXPECT_EQ(RectIntersects(c.other, &base), c.overlaps) << "swapped";
    }
}

} // namespace
