/*
 * Tests a graph of dynamic EQ bands placed on the EQ fixture's panel. The constructor binds the
 * graph, fills two bands in the device's dynamicBands, adds them and shows the panel. Tests
 * convert hertz and dB to pixels through kAxis, press and drag with Mouse, and then check the
 * selected band, the values the device was sent, or pixels of the panel's memory DC.
 */
#include "controls/CDEQControl.h"

#include "platform/CDC.h"
#include "tests/controls/EQFixture.h"
#include "tests/controls/ScreenshotDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The graph fills (0, 0, 600, 260): its plot spans x 40 to 585 and y 10 to 230, 36 dB over 220 pixels.
constexpr double kPxPerDb = 220.0 / 36.0;
// The x axis starts at 40 with a width of 545, so it ends at 585. 0 dB sits at 10 + 18 * 220/36 ≈
// 120, the middle of the plot, with +18 dB at y 10 and -18 dB at y 230.
const PlotAxis kAxis{40.0, 545.0, 10.0 + 18.0 * kPxPerDb, kPxPerDb};

class DEQControlTest : public EQFixture {
protected:
    DEQControlTest()
    {
        const CParamAddress address(kKey, 0, 6, 5, 0, 0);
        graph = panel.AddControl(std::make_unique<CDEQControl>(&panel, 0, 0, 600, 260, &address));
        auto& b = device->dynamicBands;
        // Band 0 is pressed for at 1000 Hz and 12 dB, matching frequency 100000 and gain 1200.
        // Band 1 has gain 600 yet its handle is expected at -6 dB, below the line.
        b[0].type = 0, b[0].frequency = 100000, b[0].q = 200, b[0].gain = 1200, b[0].mode = 1, b[0].bypass = 0;
        b[1].type = 1, b[1].frequency = 10000, b[1].q = 100, b[1].gain = 600, b[1].mode = 0x80000002u, b[1].bypass = 0;
        graph->AddBand(&b[0]);
        graph->AddBand(&b[1]);
        Show(640, 300);
    }

    void SetLiveGain(int32_t band, int32_t hundredths)
    {
        // Stores the live value at object 9, with the band in the fifth field, then reports the
        // change. The graph returns its whole inner rectangle as dirty, and that rectangle is
        // repainted.
        device->others[{kKey, 0, 9, 0, band, 0}] = CParamValue(CParamAddress(kKey, 0, 9, 0, band, 0), hundredths);
        const CParamAddress changed(kKey, 0, 9, 0, band, 0);
        const CIntRect rect = graph->OnParameterChanged(&changed);
        EXPECT_EQ(rect, graph->GetInnerRect());
        RepaintDirty({rect});
    }

    uint32_t Pixel(double x, double y)
    {
        return panel.GetMemoryDC()->GetPixelARGB(int(std::lround(x)), int(std::lround(y)));
    }

    CDEQControl* graph = nullptr;
};

TEST_F(DEQControlTest, HandleSitsAtTheBandFrequencyAndGainAndACuttingBandBelowTheLine)
{
    auto centreOf = [&](int32_t band) {
        // The handle is the only thing drawn where a press selects the band: find it by pressing.
        for (int dy = -2; dy <= 2; ++dy) {
            // Five presses at dy -2 to 2 around the expected centre, each followed by a release.
            // Any press that fails to select the band makes the check fail.
            Mouse(MOUSE_LBUTTONDOWN, int(kAxis.X(band == 0 ? 1000.0 : 100.0)),
                  int(kAxis.Y(band == 0 ? 12.0 : -6.0)) + dy);
            Mouse(MOUSE_LBUTTONUP, 0, 0);
            if (graph->GetSelectedBand() != band)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(centreOf(0));
    EXPECT_TRUE(centreOf(1));
}

// The drag of a dynamic band repaints the graph once per step, where the band, its live and selected areas, its
// handle and the sum drew and draw now; the picture is the one drawn afresh.
TEST_F(DEQControlTest, ADragStepRepaintsTheGraphOnceWhereItChanged)
{
    core.AddOpenPanel(&panel);
    // The live gain is set first, so the live area is present in the pictures being compared.
    panel.SetStaticLayerCaching(true);
    SetLiveGain(0, 600);
    const auto at = [](double hertz, double db) {
        return CIntPoint(int(std::lround(kAxis.X(hertz))), int(std::lround(kAxis.Y(db))));
    };
    struct Step {
        const char* what;
        double hertz;
        double db;
    };
    const Step steps[] = {
        {"a small step", 1100.0, 11.0},
        {"down to a small boost", 800.0, 3.0},
        {"far up the axis", 8000.0, 15.0},
        {"below the line, no boost", 8000.0, -6.0},
        {"a boost of less than a dB", 8000.0, 0.5},
        {"a pixel along", 8100.0, 0.5},
        {"back", 1000.0, 12.0},
    };
    CIntPoint handle = at(1000.0, 12.0);
    RepaintDirty(Mouse(MOUSE_LBUTTONDOWN, handle.x, handle.y));
    ASSERT_EQ(graph->GetSelectedBand(), 0);
    for (const Step& step : steps) {
        handle = at(step.hertz, step.db);
        const std::vector<CIntRect> repainted = ExpectDragStepRepaintsOnce(*graph, handle, 640, 300, step.what);
        // Each repainted area must cover fewer pixels than full-width strips of the plot over the
        // same rows, so the repaint is narrower than the plot.
        EXPECT_LT(PixelsOf(repainted), FullWidthPixelsOf(repainted, graph->GetPlotOnPanel())) << step.what;
    }
    Mouse(MOUSE_LBUTTONUP, handle.x, handle.y);
}

TEST_F(DEQControlTest, DragGainFollowsTheBandsMode)
{
    struct Case {
        uint32_t mode;
        double dragToDb;
        int32_t sent;
    };
    // Modes 2 and 8 start from the -12 dB handle and the others from +12. Mode 2 sends 600 for a
    // drag to -6 dB but 0 for +6; mode 1 sends 900 for +9 and 0 for -6.
    const Case cases[] = {
        {2, -6.0, 600}, {2, 6.0, 0}, {8, -9.0, 900}, {1, -6.0, 0}, {4, 6.0, 600}, {1, 9.0, 900},
    };
    for (const Case& c : cases) {
        device->dynamicBands[0].mode = c.mode;
        device->dynamicBands[0].gain = 1200;
        // The graph is told the mode and gain changed before the press, so the handle is found
        // where the new mode puts it.
        graph->InvalidateBandCurves();
        const double startDb = (c.mode == 2 || c.mode == 8) ? -12.0 : 12.0;
        device->setCalls.clear();
        Mouse(MOUSE_LBUTTONDOWN, int(kAxis.X(1000.0)), int(kAxis.Y(startDb)));
        Mouse(MOUSE_MOVE, int(kAxis.X(1000.0)), int(std::lround(kAxis.Y(c.dragToDb))));
        Mouse(MOUSE_LBUTTONUP, 0, 0);
        // Starts far outside any expected value, so a drag that sends no gain fails the check. If
        // several gains are sent, the last one counts.
        int32_t sent = INT32_MIN;
        for (const CParamValue& v : device->setCalls)
            if (v.GetAddress() == CParamAddress(kKey, 0, 6, 1, 0, 0))
                sent = v.GetHundredths();
        // The tolerance of 100/kPxPerDb hundredths, about 16, equals one pixel of drag.
        EXPECT_NEAR(sent, c.sent, 100.0 / kPxPerDb) << "mode " << c.mode << " to " << c.dragToDb << " dB";
    }
}

TEST_F(DEQControlTest, LiveGainFillsTheBandAreaInProportion)
{
    const double x = kAxis.X(1000.0);
    const uint32_t lowEmpty = Pixel(x, kAxis.Y(3.0));
    const uint32_t highEmpty = Pixel(x, kAxis.Y(9.0));
    SetLiveGain(0, 600); // half the band's 12 dB
    EXPECT_NE(Pixel(x, kAxis.Y(3.0)), lowEmpty);
    // At half the band's gain, the fill reaches the 3 dB point but not the 9 dB point.
    EXPECT_EQ(Pixel(x, kAxis.Y(9.0)), highEmpty);
    SetLiveGain(0, 1200);
    EXPECT_NE(Pixel(x, kAxis.Y(9.0)), highEmpty);
    SaveScreenshot(panel, "deq-graph");
}

TEST_F(DEQControlTest, PressOnEmptyPlotDeselectsAndTellsTheDevice)
{
    Mouse(MOUSE_LBUTTONDOWN, int(kAxis.X(1000.0)), int(kAxis.Y(12.0)));
    Mouse(MOUSE_LBUTTONUP, 0, 0);
    // The selection is published at channel -1 under the graph's selected-band parameter.
    const CParamAddress selected(kKey, -1, 0, CDEQControl::kSelectedBandParam, 0, 0);
    EXPECT_EQ(core.GetParamValue(selected).GetInt(), 0);
    Mouse(MOUSE_LBUTTONDOWN, int(kAxis.X(5000.0)), int(kAxis.Y(-15.0)));
    EXPECT_EQ(graph->GetSelectedBand(), -1);
    EXPECT_EQ(core.GetParamValue(selected).GetInt(), -1);
}

TEST_F(DEQControlTest, SelectionBeyondTheBandsAfterRemovingThemMovesNothing)
{
    Mouse(MOUSE_LBUTTONDOWN, int(kAxis.X(100.0)), int(kAxis.Y(-6.0)));
    ASSERT_EQ(graph->GetSelectedBand(), 1);
    // Band 1 stays selected although only band 0 remains, so the selection now points past the
    // list.
    graph->RemoveAllBands();
    graph->AddBand(&device->dynamicBands[0]);
    device->setCalls.clear();
    Mouse(MOUSE_MOVE, 300, 100);
    Mouse(MOUSE_WHEEL, 300, 100, 3);
    Mouse(MOUSE_LBUTTONUP, 300, 100);
    EXPECT_TRUE(device->setCalls.empty());
    RepaintDirty({graph->GetControlRect()}); // draws without the missing band
}

} // namespace
