#include "controls/CCompGraphControl.h"

#include "controls/TransferCurve.h"
#include "platform/CDC.h"
#include "tests/controls/GainControlFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gainfixture;

TEST(TransferCurveTest, CompressorFollowsTheUnityLineThenTheRatio)
{
    struct Case {
        const char* name;
        float threshold, knee, ratio, x, y;
    };
    const Case cases[] = {
        {"below the threshold", -20, 0, 4, -40, -40},
        {"at the threshold", -20, 0, 4, -20, -20},
        {"4 dB over at 4:1 is 1 dB over", -20, 0, 4, -16, -19},
        {"20 dB over at 4:1", -20, 0, 4, 0, -15},
        {"2:1", -10, 0, 2, 10, 0},
        {"1:1 compresses nothing", -10, 0, 1, 10, 10},
        {"no block to read (ratio 0)", -10, 0, 0, 10, 10},
        {"knee: unity at its lower end", -20, 5, 4, -25, -25},
        {"knee: the ratio line at its upper end", -20, 5, 4, -15, -18.75f},
        // Inside the knee the parabola x - (x - Th + K)^2 (1 - 1/R) / 4K: at the threshold 25 * 0.75 / 20 below.
        {"knee: at the threshold", -20, 5, 4, -20, -20.9375f},
        {"above the knee", -20, 5, 4, 0, -15},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CompressorOutputLevel(c.x, c.threshold, c.knee, c.ratio), c.y, 1e-4f) << c.name;
}

TEST(TransferCurveTest, KneeJoinsBothLinesWithoutAKink)
{
    // The slope just inside each end of the knee equals the slope of the line it joins there.
    const float h = 1e-3f;
    auto slope = [](float x0, float x1) {
        return (CompressorOutputLevel(x1, -20, 5, 4) - CompressorOutputLevel(x0, -20, 5, 4)) / (x1 - x0);
    };
    EXPECT_NEAR(slope(-25.0f, -25.0f + h), 1.0f, 2e-2f);
    EXPECT_NEAR(slope(-15.0f - h, -15.0f), 0.25f, 2e-2f);
}

TEST(TransferCurveTest, DynamicBandsMoveTheLevelByTheRatioUpToTheirGain)
{
    struct Case {
        const char* name;
        int32_t mode;
        float threshold, ratio, gain, x, y;
    };
    const Case cases[] = {
        {"cut above: below the threshold untouched", DBM_CUT_ABOVE, -20, 2, 6, -30, -30},
        {"cut above: halves the excess", DBM_CUT_ABOVE, -20, 2, 6, -10, -15},
        {"cut above: never more than the gain", DBM_CUT_ABOVE, -20, 2, 6, 0, -6},
        {"boost above: doubles the excess", DBM_BOOST_ABOVE, -20, 2, 6, -17, -14},
        {"boost above: at most the gain", DBM_BOOST_ABOVE, -20, 2, 6, -10, -4},
        {"cut below: above the threshold untouched", DBM_CUT_BELOW, -20, 2, 6, -10, -10},
        {"cut below: expands downwards", DBM_CUT_BELOW, -20, 2, 6, -22, -24},
        {"cut below: at most the gain", DBM_CUT_BELOW, -20, 2, 6, -40, -46},
        {"boost below: halves the distance", DBM_BOOST_BELOW, -20, 2, 6, -30, -25},
        {"boost below: at most the gain", DBM_BOOST_BELOW, -20, 2, 6, -40, -34},
        {"another mode: 0 dB", 3, -20, 2, 6, -40, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DynamicBandOutputLevel(c.x, c.mode, c.threshold, c.ratio, c.gain), c.y, 1e-4f) << c.name;
}

// A graph 100 pixels square from -50 dB to 0 dB: 2 pixels per dB, the minimum at the bottom-left corner
// (20, 120), the maximum at the top-right (120, 20).
class CompGraphTest : public GainControlTest {
protected:
    CCompGraphControl* AddGraph(const CParamAddress& address)
    {
        graph = panel.Add(std::make_unique<CCompGraphControl>(&panel, 20, 20, 120, 120, &address, 1, 0, -5000,
                                                              CColour(255, 255, 255, 255), CColour(255, 0, 60, 120)));
        return graph;
    }
    void SetCompressor(int32_t threshold, int32_t ratio, int32_t knee)
    {
        Report(CParamValue(Address(kCompressorObject, 0), threshold));
        Report(CParamValue(Address(kCompressorObject, 1), ratio, PVT_INTEGER));
        Report(CParamValue(Address(kCompressorObject, 4), knee));
    }
    // The output level the curve shows at an input level, read back from its points.
    float OutputAt(int inputDb)
    {
        const Gdiplus::PointF p = graph->GetPoints().at(std::size_t(inputDb + 50));
        EXPECT_FLOAT_EQ(p.X, 20.0f + float(inputDb + 50) * 2.0f);
        return (120.0f - p.Y) / 2.0f - 50.0f;
    }
    uint32_t Pixel(int x, int y) { return panel.GetMemoryDC()->GetPixelARGB(x, y); }

    CCompGraphControl* graph = nullptr;
};

TEST_F(CompGraphTest, CompressorCurvePassesThroughTheThresholdAndTheRatioLine)
{
    device->compressor.maxLevel = 0;
    SetCompressor(-2000, 4, 0);
    AddGraph(Address(kCompressorObject, 0));
    ASSERT_EQ(graph->GetPoints().size(), 51u);
    EXPECT_FLOAT_EQ(OutputAt(-50), -50.0f);
    EXPECT_FLOAT_EQ(OutputAt(-20), -20.0f);
    EXPECT_FLOAT_EQ(OutputAt(-12), -18.0f);
    EXPECT_FLOAT_EQ(OutputAt(0), -15.0f);

    // A change of the block rebuilds the curve: 5 dB of knee at -30 dB, 2:1.
    SetCompressor(-3000, 2, 500);
    EXPECT_FLOAT_EQ(OutputAt(-35), -35.0f);
    EXPECT_FLOAT_EQ(OutputAt(-25), -27.5f);
    EXPECT_FLOAT_EQ(OutputAt(-30), -30.625f); // 5^2 * (1 - 1/2) / 20 below the unity line
    EXPECT_FLOAT_EQ(OutputAt(0), -15.0f);
}

TEST_F(CompGraphTest, DynamicBandCurveFollowsItsMode)
{
    const CParamAddress band = Address(kBandObject, 0, 2);
    Report(CParamValue(Address(kBandObject, 5, 2), -2000));
    Report(CParamValue(Address(kBandObject, 6, 2), 2, PVT_INTEGER));
    Report(CParamValue(Address(kBandObject, 1, 2), 600));
    Report(CParamValue(Address(kBandObject, 10, 2), DBM_CUT_ABOVE, PVT_INDEX));
    AddGraph(band);
    EXPECT_FLOAT_EQ(OutputAt(-30), -30.0f);
    EXPECT_FLOAT_EQ(OutputAt(-10), -15.0f);
    EXPECT_FLOAT_EQ(OutputAt(0), -6.0f);

    Report(CParamValue(Address(kBandObject, 10, 2), 5, PVT_INDEX));
    EXPECT_FLOAT_EQ(OutputAt(-40), 0.0f) << "another mode draws a flat line at 0 dB";

    // Another band's change is not this graph's.
    Report(CParamValue(Address(kBandObject, 10, 3), DBM_CUT_ABOVE, PVT_INDEX));
    const CParamAddress otherBand = Address(kBandObject, 10, 3);
    EXPECT_FALSE(graph->Matches(&otherBand));
    EXPECT_FLOAT_EQ(OutputAt(-40), 0.0f);
}

TEST_F(CompGraphTest, LevelIndexCountsWholeDecibelsAndStopsAtTheLastPoint)
{
    SetCompressor(-2000, 4, 0);
    AddGraph(Address(kCompressorObject, 0));
    const struct {
        int32_t level, index;
    } cases[] = {{0, 50}, {-1000, 40}, {-1050, 40}, {-5000, 0}, {-6000, -10}, {300, 50}, {2000000, 50}};
    for (const auto& c : cases) {
        Report(CParamValue(Address(kLevelObject, 0), c.level));
        EXPECT_EQ(graph->GetLevelIndex(), c.index) << c.level;
    }
}

TEST_F(CompGraphTest, LevelChangesRepaintWithoutRebuildingTheCurve)
{
    SetCompressor(-2000, 4, 0);
    AddGraph(Address(kCompressorObject, 0));
    const std::vector<Gdiplus::PointF> before = graph->GetPoints();
    // Change the block behind the model's back: only a rebuild would show it.
    device->compressor.ratio = 2;
    const CParamAddress level = Address(kLevelObject, 0);
    EXPECT_TRUE(graph->Matches(&level));
    std::vector<CIntRect> dirty;
    panel.OnParameterChanged(&level, &dirty);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], CIntRect(20, 20, 120, 120));
    EXPECT_EQ(graph->GetPoints(), before);

    const CParamAddress otherChannel(kDevice, 1, kLevelObject, 0, 0, 0);
    EXPECT_FALSE(graph->Matches(&otherChannel));
    dirty.clear();
    const CParamAddress ratio = Address(kCompressorObject, 1);
    panel.OnParameterChanged(&ratio, &dirty);
    EXPECT_EQ(dirty.size(), 1u);
    EXPECT_NE(graph->GetPoints(), before);
}

TEST_F(CompGraphTest, FillIsRedAboveTheThresholdGreenBelowAndStopsAtTheLevel)
{
    // At 1:1 the curve is the unity line, so the fill reaches the top right corner.
    SetCompressor(-2000, 1, 0);
    Report(CParamValue(Address(kLevelObject, 0), 0));
    AddGraph(Address(kCompressorObject, 0));
    panel.Resize(320, 260, CDC::GetScreenDC());
    DumpPanelPng(panel, "compressor-graph-fill");
    auto red = [](uint32_t argb) { return (argb >> 16) & 0xFF; };
    auto green = [](uint32_t argb) { return (argb >> 8) & 0xFF; };
    // Under the curve near the bottom (far below the threshold): green; near the top right (above it): red.
    const uint32_t low = Pixel(60, 115);
    const uint32_t high = Pixel(117, 30);
    EXPECT_GT(green(low), red(low));
    EXPECT_GT(red(high), green(high));
    // Above the curve nothing is filled: the plot's own background, the same as with no level at all.
    const uint32_t aboveCurve = Pixel(60, 40);

    Report(CParamValue(Address(kLevelObject, 0), -6000));
    const CIntRect whole = graph->GetControlRect();
    panel.Redraw(&whole, false, true);
    EXPECT_EQ(Pixel(60, 40), aboveCurve);
    EXPECT_NE(Pixel(60, 115), low) << "a level at or below the minimum fills nothing";
    EXPECT_EQ(graph->GetClassName(), "CCompGraphControl");
}

} // namespace
