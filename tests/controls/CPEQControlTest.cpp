#include "controls/CPEQControl.h"

#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"
#include "platform/CDC.h"
#include "tests/controls/EQFixture.h"
#include "tests/controls/ScreenshotDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// The graph fills (0, 0, 600, 260): its plot spans x 40 to 560 and y 10 to 230, 36 dB over 220 pixels, with 0 dB
// at y = 10 + 18 * 220 / 36.
constexpr double kPeqPlotWidth = 520.0, kPeqPxPerDb = 220.0 / 36.0;
const PlotAxis kPeqAxis{40.0, kPeqPlotWidth, 10.0 + 18.0 * kPeqPxPerDb, kPeqPxPerDb};

class PEQControlTest : public EQFixture {
protected:
    PEQControlTest()
    {
        const CParamAddress address(kKey, 0, 3, 0, 0, 0);
        graph = panel.AddControl(std::make_unique<CPEQControl>(&panel, &address, CIntRect(0, 0, 600, 260)));
        // Band 0: +6 dB at 1 kHz; band 1: a locked band at 100 Hz; bands 2 and 3: a high-pass crossover pair.
        auto& f = device->filters;
        f[0].type = 0, f[0].frequency = 100000, f[0].q = 300, f[0].gain = 600;
        f[1].type = 0, f[1].frequency = 10000, f[1].q = 200, f[1].gain = -600, f[1].lockBits = 1;
        f[2].type = 108, f[2].frequency = 5000;
        f[3].type = 4, f[3].frequency = 1500000, f[3].q = 70, f[3].gain = 0;
        for (int i = 0; i < 4; ++i)
            graph->AddBand(&device->filters[std::size_t(i)]);
        Show(640, 300);
    }

    int32_t Value(int32_t band, int32_t paramId)
    {
        const CParamValue v = core.GetParamValue(Band(band, paramId));
        return paramId == 1 ? v.GetHundredths() : v.GetInt();
    }

    CPEQControl* graph = nullptr;
};

TEST_F(PEQControlTest, DragMovesFrequencyAndGainAsOneUndoStepAndSendsTheBlock)
{
    const std::size_t undoBefore = core.GetUndoCount();
    Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
    EXPECT_EQ(graph->GetSelectedBand(), 0);
    Mouse(MOUSE_MOVE, int(kPeqAxis.X(1500.0)), int(kPeqAxis.Y(4.0)));
    Mouse(MOUSE_MOVE, int(std::lround(kPeqAxis.X(2000.0))), int(std::lround(kPeqAxis.Y(3.0))));
    Mouse(MOUSE_LBUTTONUP, int(std::lround(kPeqAxis.X(2000.0))), int(std::lround(kPeqAxis.Y(3.0))));

    // Within one pixel of where the pointer was let go.
    EXPECT_NEAR(Value(0, 2) / 100.0, 2000.0, 2000.0 * (std::pow(10.0, std::log10(2000.0) / kPeqPlotWidth) - 1.0));
    EXPECT_NEAR(Value(0, 1) / 100.0, 3.0, 1.0 / kPeqPxPerDb);
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);
    // Every value of the band the drag set reached the block, which built the frame that sets it on the device.
    int bandValues = 0;
    for (const CParamValue& v : device->setCalls)
        bandValues += v.GetAddress().GetObjectType() == 3;
    EXPECT_EQ(bandValues, 4);
    ASSERT_EQ(int(device->frames.size()), bandValues);
    for (const CDeviceMessage& frame : device->frames) {
        EXPECT_EQ(frame.GetIndex(), 0);
        EXPECT_EQ(frame.GetSubIndex(), 3);
    }

    core.Undo();
    EXPECT_EQ(Value(0, 1), 600);
    EXPECT_EQ(Value(0, 2), 100000);
    EXPECT_EQ(Value(0, 3), 300);
}

TEST_F(PEQControlTest, PressWithoutMovingOnlySelectsTheBand)
{
    const std::size_t undoBefore = core.GetUndoCount();
    Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
    Mouse(MOUSE_LBUTTONUP, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
    EXPECT_EQ(Value(0, 1), 600);
    EXPECT_EQ(Value(0, 2), 100000);
    const CParamAddress selected(kKey, -1, 0, CPEQControl::kSelectedBandParam, 0, 0);
    EXPECT_EQ(core.GetParamValue(selected).GetInt(), 0);

    // A press away from every handle clears the selection and says so.
    Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(5000.0)), int(kPeqAxis.Y(-12.0)));
    EXPECT_EQ(graph->GetSelectedBand(), -1);
    EXPECT_EQ(core.GetParamValue(selected).GetInt(), -1);
}

TEST_F(PEQControlTest, WheelWhileHoldingAHandleStepsQWithinItsLimits)
{
    struct Case {
        int32_t wheel;
        int32_t expected;
    };
    const Case cases[] = {
        {1, int32_t(std::lround(300 * std::pow(2.0, 0.1)))},
        {-10, 150},
        {300, 12800},
        {-300, 40},
    };
    for (const Case& c : cases) {
        device->filters[0].q = 300;
        Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
        Mouse(MOUSE_WHEEL, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)), c.wheel);
        Mouse(MOUSE_LBUTTONUP, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
        EXPECT_EQ(Value(0, 3), c.expected) << "wheel " << c.wheel;
    }
    // Without a held handle the wheel does nothing.
    device->filters[0].q = 300;
    Mouse(MOUSE_WHEEL, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)), 5);
    EXPECT_EQ(Value(0, 3), 300);
}

TEST_F(PEQControlTest, LockedBandAndUnavailableGraphDoNotMove)
{
    // The locked band has no handle: a press on where it would be selects nothing and a drag moves nothing.
    Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(100.0)), int(kPeqAxis.Y(-6.0)));
    Mouse(MOUSE_MOVE, int(kPeqAxis.X(300.0)), int(kPeqAxis.Y(0.0)));
    Mouse(MOUSE_LBUTTONUP, int(kPeqAxis.X(300.0)), int(kPeqAxis.Y(0.0)));
    EXPECT_EQ(graph->GetSelectedBand(), -1);
    EXPECT_EQ(Value(1, 2), 10000);
    EXPECT_EQ(Value(1, 1), -600);

    // While the device takes no edits the graph ignores the press on a free band's handle.
    device->editable = false;
    device->setCalls.clear();
    Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
    Mouse(MOUSE_MOVE, int(kPeqAxis.X(3000.0)), int(kPeqAxis.Y(0.0)));
    EXPECT_EQ(graph->GetSelectedBand(), -1);
    EXPECT_TRUE(device->setCalls.empty());
}

TEST_F(PEQControlTest, DraggingFarOutsideThePlotStopsAtTheRanges)
{
    // What the graph asks for; the block then applies its own limits (a parametric band boosts 15 dB at most).
    auto lastSent = [&](int32_t paramId) {
        for (auto it = device->setCalls.rbegin(); it != device->setCalls.rend(); ++it)
            if (it->GetAddress() == Band(0, paramId))
                return paramId == 1 ? it->GetHundredths() : it->GetInt();
        return INT32_MIN;
    };
    Mouse(MOUSE_LBUTTONDOWN, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0)));
    Mouse(MOUSE_MOVE, -5000, -5000);
    EXPECT_EQ(lastSent(1), 1800);
    EXPECT_EQ(lastSent(2), 1000);
    Mouse(MOUSE_MOVE, 5000, 5000);
    EXPECT_EQ(lastSent(1), -1800);
    EXPECT_EQ(lastSent(2), 2000000);
    Mouse(MOUSE_LBUTTONUP, 5000, 5000);
}

// A drag step sets the band's gain and its frequency, two changes: the graph is repainted once, only where the
// band's area, its handle and the sum changed, in rectangles over the columns whose curves moved that together
// hold fewer pixels than the plot's width over their rows, and the band is computed once. The picture the step leaves is the
// one drawn afresh, pixel for pixel.
TEST_F(PEQControlTest, ADragStepRepaintsTheGraphOnceWhereItChangedAndComputesTheBandOnce)
{
    core.AddOpenPanel(&panel);
    panel.SetStaticLayerCaching(true);
    panel.RedrawVisible();
    const CIntRect plot = graph->GetPlotOnPanel();
    const auto at = [](double hertz, double db) {
        return CIntPoint(int(std::lround(kPeqAxis.X(hertz))), int(std::lround(kPeqAxis.Y(db))));
    };
    struct Step {
        const char* what;
        double hertz;
        double db;
        bool phaseShown;
    };
    const Step steps[] = {
        {"a small step", 1100.0, 6.5, false},
        {"the gain alone", 1100.0, 3.0, false},
        {"the frequency alone", 3000.0, 3.0, false},
        {"a long way down", 300.0, -15.0, false},
        {"back up", 2000.0, 12.0, false},
        {"a pixel along", 2010.0, 12.0, false},
        {"out to the plot's top right", 18000.0, 18.0, false},
        {"across the 0 dB line", 40.0, -3.0, false},
        {"with the phase shown", 1500.0, 9.0, true},
    };
    CIntPoint handle = at(1000.0, 6.0);
    RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, handle.x, handle.y));
    ASSERT_EQ(graph->GetSelectedBand(), 0);
    for (const Step& step : steps) {
        if (step.phaseShown && !graph->IsPhaseShown()) {
            Mouse(MOUSE_LBUTTONUP, handle.x, handle.y);
            RepaintDirty(Mouse(MOUSE_LBUTTONDBLCLK, int(kPeqAxis.X(15000.0)), int(kPeqAxis.Y(-15.0))));
            RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, handle.x, handle.y));
            ASSERT_TRUE(graph->IsPhaseShown());
            ASSERT_EQ(graph->GetSelectedBand(), 0);
        }
        handle = at(step.hertz, step.db);
        const std::vector<CIntRect> repainted = ExpectDragStepRepaintsOnce(*graph, handle, 640, 300, step.what);
        if (step.phaseShown)
            EXPECT_EQ(repainted, std::vector<CIntRect>{plot}) << step.what << ": the phase moves over the whole plot";
        else
            EXPECT_LT(PixelsOf(repainted), FullWidthPixelsOf(repainted, plot))
                << step.what << ": no fewer pixels than the plot's width over the rows";
    }
    Mouse(MOUSE_LBUTTONUP, handle.x, handle.y);
}

TEST_F(PEQControlTest, RepaintAfterOneBandChangedComputesOnlyThatBandOverTheCachedBackground)
{
    const int64_t computes = graph->GetBandComputeCount();
    const int32_t renders = graph->GetBackgroundRenderCount();
    EXPECT_EQ(renders, 1);

    device->filters[3].q = 100;
    const CParamAddress changed = Band(3, 3);
    const CIntRect rect = graph->OnParameterChanged(&changed);
    EXPECT_EQ(rect, graph->GetControlRect());
    RepaintDirty({rect});
    EXPECT_EQ(graph->GetBandComputeCount(), computes + 1);
    EXPECT_EQ(graph->GetBackgroundRenderCount(), renders);

    // Another channel's band is not this graph's.
    const CParamAddress otherChannel(kKey, 1, 3, 3, 3, 0);
    EXPECT_TRUE(graph->OnParameterChanged(&otherChannel).IsEmpty());

    // A new width recomputes every band and renders the background again.
    graph->SetRect(0, 0, 500, 260);
    RepaintDirty({graph->GetControlRect()});
    EXPECT_EQ(graph->GetBandComputeCount(), computes + 1 + graph->GetBandCount());
    EXPECT_EQ(graph->GetBackgroundRenderCount(), renders + 1);
}

TEST_F(PEQControlTest, SumLeavesOutLockedEqBandsButKeepsCrossovers)
{
    const std::vector<double>& sum = graph->GetSumMagnitude();
    ASSERT_EQ(int(sum.size()), graph->GetPlotRect().Width());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const double expected =
            graph->GetCurve(0).magnitude[i] + graph->GetCurve(2).magnitude[i] + graph->GetCurve(3).magnitude[i];
        ASSERT_NEAR(sum[i], expected, 1e-9) << i;
    }
    // The curve the panel shows at 1 kHz lies 6 dB above the 0 dB line, in the response colour.
    const uint32_t pixel =
        panel.GetMemoryDC()->GetPixelARGB(int(std::lround(kPeqAxis.X(1000.0))), int(kPeqAxis.Y(6.0)));
    EXPECT_GT((pixel >> 8) & 0xFF, 0xC0u) << std::hex << pixel;
}

TEST_F(PEQControlTest, DoubleClickAwayFromTheHandlesTogglesThePhaseAndRendersTheBackgroundAgain)
{
    const int32_t renders = graph->GetBackgroundRenderCount();
    RepaintDirty(Mouse(MOUSE_LBUTTONDBLCLK, int(kPeqAxis.X(5000.0)), int(kPeqAxis.Y(-12.0))));
    EXPECT_TRUE(graph->IsPhaseShown());
    EXPECT_EQ(graph->GetBackgroundRenderCount(), renders + 1);
    SaveScreenshot(panel, "peq-graph");
    RepaintDirty(Mouse(MOUSE_LBUTTONDBLCLK, int(kPeqAxis.X(1000.0)), int(kPeqAxis.Y(6.0))));
    EXPECT_TRUE(graph->IsPhaseShown()); // on a handle: nothing
}

// Labels right of the plot: white for devices of model groups B and D, else in the phase colour.
TEST_F(PEQControlTest, PhaseLabelsAreWhiteOnlyForTheDarkPanelGroups)
{
    constexpr int32_t kGroupBKey = 10;
    CCoreTestAccess::AddDevice(core, std::make_unique<BlockDevice>(&core, kGroupBKey, 202));
    const CParamAddress groupB(kGroupBKey, 0, 3, 0, 0, 0);
    auto* other = panel.AddControl(std::make_unique<CPEQControl>(&panel, &groupB, CIntRect(0, 300, 600, 560)));
    graph->SetPhaseColour(CColour(0xFFFF2020u));
    other->SetPhaseColour(CColour(0xFFFF2020u));
    Show(640, 600);
    RepaintDirty(Mouse(MOUSE_LBUTTONDBLCLK, int(kPeqAxis.X(5000.0)), int(kPeqAxis.Y(-12.0))));
    RepaintDirty(Mouse(MOUSE_LBUTTONDBLCLK, int(kPeqAxis.X(5000.0)), 300 + int(kPeqAxis.Y(-12.0))));
    ASSERT_TRUE(graph->IsPhaseShown());
    ASSERT_TRUE(other->IsPhaseShown());
    auto labelPixels = [&](const CPEQControl* g, bool white) {
        const CIntRect c = g->GetControlRect();
        int count = 0;
        for (int y = c.top + 5; y < c.top + 235; ++y)
            for (int x = c.left + 565; x < c.left + 590; ++x) {
                const uint32_t p = panel.GetMemoryDC()->GetPixelARGB(x, y);
                const uint32_t r = p >> 16 & 0xFF, gr = p >> 8 & 0xFF, b = p & 0xFF;
                count += white ? (r > 0xC0 && gr > 0xC0 && b > 0xC0) : (r > 0xC0 && gr < 0x60 && b < 0x60);
            }
        return count;
    };
    EXPECT_GT(labelPixels(graph, false), 0);
    EXPECT_EQ(labelPixels(graph, true), 0);
    EXPECT_GT(labelPixels(other, true), 0);
    EXPECT_EQ(labelPixels(other, false), 0);
    SaveScreenshot(panel, "peq-graph-phase");
}

TEST(PEQControlEmptyTest, GraphWithoutBandsInvitesToAddOne)
{
    TestPanel panel;
    const CParamAddress address(3, 0, 3, 0, 0, 0);
    auto* graph = panel.AddControl(std::make_unique<CPEQControl>(&panel, &address, CIntRect(0, 0, 600, 260)));
    panel.Resize(640, 300, CDC::GetScreenDC());
    // Some pixel of the centred text in the middle of the plot is white.
    const CIntRect plot = graph->GetInnerRect();
    int white = 0;
    for (int x = plot.left; x < plot.right; ++x)
        white += panel.GetMemoryDC()->GetPixelARGB(x, (plot.top + plot.bottom) / 2) == 0xFFFFFFFFu;
    EXPECT_GT(white, 0);
}

} // namespace
