/*
 * Drives a graphic-EQ graph through a device's graphic block: the fixture builds a 600 by 260
 * graph, gives it the class's full count of bands bound to the block and shows the panel, then
 * tests write band gains into the block and pass the matching parameter address to the graph. Each
 * change goes through OnParameterChanged, whose returned rectangle is repainted, and the checks
 * read the summed magnitude per column, the per-band compute counter and pixels of the memory
 * picture. Gains are in hundredths of a dB, so 600 is 6 dB.
 */
#include "controls/CGEQControl.h"

#include "platform/CDC.h"
#include "tests/controls/EQFixture.h"
#include "tests/controls/ScreenshotDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

class GEQControlTest : public EQFixture {
protected:
    GEQControlTest()
    {
        const CParamAddress address(kKey, 0, 11, 5, 0, 0);
        graph = panel.AddControl(std::make_unique<CGEQControl>(&panel, 0, 0, 600, 260, &address));
        // The band list is cleared before the fixed count is added, so the graph holds exactly
        // kBands bands whatever it started with.
        graph->RemoveAllBands();
        for (int i = 0; i < CGEQControl::kBands; ++i)
            graph->AddBand();
        graph->SetGEQBlock(&device->graphic);
        Show(640, 300);
    }

    // Sets band gains on the block and repaints the graph as the panel would after the changes.
    void SetGains(std::initializer_list<std::pair<int, int32_t>> gains)
    {
        // The address puts the band number in the sub-index with parameter 0, the band gain. Each
        // band is reported and repainted on its own, so a list of several gains costs one
        // recomputation per entry.
        for (auto [band, gain] : gains) {
            device->graphic.band[std::size_t(band)] = gain;
            const CParamAddress changed(kKey, 0, 11, 0, band, 0);
            RepaintDirty({graph->OnParameterChanged(&changed)});
        }
    }

    // How many columns of the sum lie beyond half the given gain: the peak's width.
    int WidthAboveHalf(double db) const
    {
        const auto& sum = graph->GetSumMagnitude();
        // Compares magnitudes with half the gain's magnitude, so the same call measures a boost
        // and a cut.
        return int(std::count_if(sum.begin(), sum.end(), [&](double m) { return std::abs(m) > std::abs(db) / 2; }));
    }

    CGEQControl* graph = nullptr;
};

TEST_F(GEQControlTest, FlatBandsDrawTheZeroLine)
{
    for (double m : graph->GetSumMagnitude())
        ASSERT_EQ(m, 0.0);
    SetGains({{25, 100}});
    EXPECT_GT(*std::max_element(graph->GetSumMagnitude().begin(), graph->GetSumMagnitude().end()), 0.9);
}

TEST_F(GEQControlTest, PeakNarrowsAsTheGainGrowsAndACutMirrorsIt)
{
    SetGains({{15, 600}});
    const std::vector<double> boost = graph->GetSumMagnitude();
    const auto peak = std::max_element(boost.begin(), boost.end());
    EXPECT_NEAR(*peak, 6.0, 0.1);
    const int wide6 = WidthAboveHalf(6.0);
    SetGains({{15, 100}});
    const int wide1 = WidthAboveHalf(1.0);
    // A 6 dB boost has fewer columns above 3 dB than a 1 dB boost has above 0.5 dB, so the peak
    // narrows as the gain grows.
    EXPECT_LT(wide6, wide1);
    SetGains({{15, -600}});
    for (std::size_t i = 0; i < boost.size(); ++i)
        ASSERT_NEAR(graph->GetSumMagnitude()[i], -boost[i], 1e-9);
}

TEST(GEQBandQTest, QFollowsTheGainTableAndHoldsItsLastEntryBeyondIt)
{
    // Q depends only on the gain's magnitude (100 and -100 both give 75). Every gain of 1200 or
    // more in magnitude, INT32_MIN included, gives 850, the table's last entry.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 71},    {99, 71},    {100, 75},   {-100, 75},  {170, 84},    {340, 170},
        {630, 360}, {1199, 800}, {1200, 850}, {1500, 850}, {-1800, 850}, {INT32_MIN, 850},
    };
    for (auto [gain, q] : cases)
        EXPECT_EQ(CGEQControl::BandQ(gain), q) << gain;
}

TEST_F(GEQControlTest, GainsBeyondTheTableStayFinite)
{
    SetGains({{3, 1500}, {20, -1500}});
    for (double m : graph->GetSumMagnitude())
        ASSERT_TRUE(std::isfinite(m));
    SaveScreenshot(panel, "geq-graph");
}

TEST_F(GEQControlTest, BypassShowsTheWordInsteadOfTheCurve)
{
    SetGains({{10, 1200}});
    device->graphic.bypass = 1;
    const CParamAddress bypass(kKey, 0, 11, 1, 0, 0);
    const CIntRect rect = graph->OnParameterChanged(&bypass);
    // Bypass (parameter 1) dirties the whole control, not just the plot.
    EXPECT_EQ(rect, graph->GetControlRect());
    const int64_t computes = graph->GetBandComputeCount();
    RepaintDirty({rect});
    EXPECT_EQ(graph->GetBandComputeCount(), computes); // the bypass switch changes no band
    const CIntRect plot = graph->GetGraphRect();
    int white = 0;
    for (int x = plot.left; x < plot.right; ++x)
        white += panel.GetMemoryDC()->GetPixelARGB(x, (plot.top + plot.bottom) / 2) == 0xFFFFFFFFu;
    EXPECT_GT(white, 0);
}

TEST_F(GEQControlTest, FlattenRecomputesEveryBandAndOneGainOnlyItsBand)
{
    int64_t computes = graph->GetBandComputeCount();
    SetGains({{7, 300}});
    EXPECT_EQ(graph->GetBandComputeCount(), computes + 1);
    computes = graph->GetBandComputeCount();
    // Zeroing every band and sending the flatten parameter (2) makes the graph recompute all
    // kBands bands. A band gain on channel 1 dirties nothing, because the graph listens to channel
    // 0 only.
    device->graphic.band.fill(0);
    const CParamAddress flatten(kKey, 0, 11, 2, 0, 0);
    RepaintDirty({graph->OnParameterChanged(&flatten)});
    EXPECT_EQ(graph->GetBandComputeCount(), computes + CGEQControl::kBands);
    const CParamAddress otherChannel(kKey, 1, 11, 0, 7, 0);
    EXPECT_TRUE(graph->OnParameterChanged(&otherChannel).IsEmpty());
}

} // namespace
