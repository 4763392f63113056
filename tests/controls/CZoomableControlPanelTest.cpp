/*
 * Tests a zoomable control panel through a subclass whose content is 1000 by 800 model units
 * scaled by the zoom, whose fit zoom each test picks, and whose mouse events go through SendMouse
 * so each call returns the dirty rectangles. The tests cover wheel zoom steps and their limits,
 * keeping the model point under the cursor while zooming, panning by a left drag on an empty spot
 * but not on a control that takes the capture, and where grid dots land. Every test runs with the
 * screen DPI held at 96 by the fixture.
 */
#include "controls/CZoomableControlPanel.h"

#include "platform/CDC.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ScrollPanel.h"
#include "tests/controls/TestPanel.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A model of 1000 x 800 units shown at the zoom, with a fit zoom the test chooses.
class ZoomPanel : public CZoomableControlPanel {
public:
    explicit ZoomPanel(int32_t fit = 100) : CZoomableControlPanel(nullptr), fit(fit) {}

    int32_t fit;

    void Show(int width, int height) { Resize(width, height, CDC::GetScreenDC()); }
    std::vector<CIntRect> Mouse(int32_t type, int x, int y, int32_t wheel = 0)
    {
        return SendMouse(*this, type, x, y, wheel);
    }
    // The model point shown at the window point.
    std::pair<double, double> ModelAt(int x, int y) const
    {
        // Scroll offsets are in content pixels, so adding the window point and dividing by the
        // zoom factor gives model units.
        return {(GetScrollX() + x) / GetZoomFactor(), (GetScrollY() + y) / GetZoomFactor()};
    }
    template <class T>
    T* Add(std::unique_ptr<T> control)
    {
        return AddControl(std::move(control));
    }

    // CZoomableControlPanel
    SIZE GetContentSize() const override { return SIZE{1000 * m_zoom / 1000, 800 * m_zoom / 1000}; }
    // Reports the constructor's value, which is the floor that zooming out stops at in the notch
    // test.
    void ComputeFitZoom() override { m_fitZoom = fit; }
    std::string GetTitle() const override { return "Zoom"; }
};

// Takes the capture on a press, as a dragging widget does.
class CapturingControl : public CountingControl {
public:
    using CountingControl::CountingControl;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty, int32_t wheel) override
    {
        CountingControl::OnMouse(type, point, flags, dirty, wheel);
        // Taking the capture on the press is what keeps the panel from panning in the second half
        // of the drag test.
        if (type == MOUSE_LBUTTONDOWN)
            TakeCapture();
        else if (type == MOUSE_LBUTTONUP)
            ReleaseCapture();
    }
};

class ZoomTest : public ::testing::Test {
protected:
    // The pixel numbers in every expectation below assume 96 dpi.
    ZoomTest() : dpi(96) {}
    ScopedScreenDpi dpi;
};

TEST_F(ZoomTest, NotchesZoomByATenthWithinTheLimits)
{
    // Zooming in multiplies by 1.1 and zooming out by 0.9: 1000 out gives 900, then 810, then 729,
    // which is held at the fit zoom of 800. A step past 30000 (29000 x 1.1 = 31900) leaves the
    // zoom where it was, and zooming in from below the fit zoom lands on the fit zoom first. With
    // the whole content in view, zooming out does nothing.
    struct {
        SIZE view;
        int32_t fit;
        int32_t zoom;
        std::vector<int32_t> notches;
        std::vector<int32_t> zooms;
        const char* what;
    } cases[] = {
        {{1200, 900}, 100, 1000, {-1, 1}, {1000, 1100}, "everything in view: only in"},
        {{500, 400}, 800, 1000, {-1, -1, -1, -1}, {900, 810, 800, 800}, "with bars: out to the fit zoom"},
        {{500, 400}, 100, 29000, {1}, {29000}, "never to 30000"},
        {{500, 400}, 1200, 1000, {1}, {1200}, "below the fit zoom: the fit zoom first"},
    };
    for (const auto& c : cases) {
        ZoomPanel panel(c.fit);
        panel.SetShownInWindow(true);
        panel.SetZoom(c.zoom);
        panel.Show(c.view.cx, c.view.cy);
        for (size_t i = 0; i < c.notches.size(); ++i) {
            // A panel shown in a window takes its wheel argument as notches; the main view below
            // gets raw deltas instead.
            panel.Mouse(MOUSE_WHEEL, 100, 100, c.notches[i]);
            EXPECT_EQ(panel.GetZoom(), c.zooms[i]) << c.what << ", notch " << i;
        }
    }
    ZoomPanel mainView;
    mainView.Show(500, 400);
    mainView.Mouse(MOUSE_WHEEL, 100, 100, 120);
    EXPECT_EQ(mainView.GetZoom(), 1100) << "a main view's raw delta of 120 is one notch";
    mainView.Mouse(MOUSE_WHEEL, 100, 100, 60);
    // 1100 x 1.05 = 1155.
    EXPECT_EQ(mainView.GetZoom(), 1155) << "half a notch, half a tenth";
}

TEST_F(ZoomTest, ZoomingKeepsTheModelPointUnderTheCursor)
{
    struct {
        int x;
        int y;
        int32_t notches;
    } cases[] = {
        {200, 150, 1}, {200, 150, 3}, {10, 390, 2}, {480, 20, -1}, {250, 200, -2},
    };
    for (const auto& c : cases) {
        ZoomPanel panel(100);
        panel.SetShownInWindow(true);
        // At zoom 2000 the content is 2000 x 1600, so the scroll offsets of 600 and 500 leave room
        // to zoom both ways.
        panel.SetZoom(2000);
        panel.Show(500, 400);
        panel.SetScrollX(600);
        panel.SetScrollY(500);
        // For the first case, (600 + 200) / 2 and (500 + 150) / 2 give the model point (400, 325).
        const auto before = panel.ModelAt(c.x, c.y);
        const int32_t zoomBefore = panel.GetZoom();
        const std::vector<CIntRect> dirty = panel.Mouse(MOUSE_WHEEL, c.x, c.y, c.notches);
        ASSERT_NE(panel.GetZoom(), zoomBefore);
        const auto after = panel.ModelAt(c.x, c.y);
        EXPECT_NEAR(after.first, before.first, 1.0) << c.x << "," << c.y << " " << c.notches;
        EXPECT_NEAR(after.second, before.second, 1.0) << c.x << "," << c.y << " " << c.notches;
        // A zoom repaints the whole view, so the last dirty rectangle is the visible rectangle.
        EXPECT_EQ(dirty.back(), panel.GetVisibleRect());
    }
}

TEST_F(ZoomTest, ADragOnAnEmptySpotPansWithTheMouseButNotOneAControlTakes)
{
    ZoomPanel panel;
    auto* fader = panel.Add(std::make_unique<CapturingControl>(&panel, CIntRect(10, 10, 40, 100), CParamAddress()));
    panel.Show(500, 400); // content 1000 x 800
    panel.SetScrollX(100);
    panel.SetScrollY(100);
    panel.Mouse(MOUSE_LBUTTONDOWN, 300, 300);
    EXPECT_TRUE(panel.IsPanning());
    // The mouse moves 40 left and 30 up. 40 x 1000 / 470 is 85.1 and 30 x 800 / 370 is 64.9, both
    // truncated.
    panel.Mouse(MOUSE_MOVE, 260, 270);
    // The content follows the mouse, faster by content / track: 1000 / (500 - 30) and 800 / (400 - 30).
    EXPECT_EQ(panel.GetScrollX(), 100 + 85) << "40 * 2.13";
    EXPECT_EQ(panel.GetScrollY(), 100 + 64) << "30 * 2.16";
    panel.Mouse(MOUSE_MOVE, -900, -900);
    // The scroll stops at content minus view: 1000 - 500 and 800 - 400.
    EXPECT_EQ(panel.GetScrollX(), 500) << "to the end of the content";
    EXPECT_EQ(panel.GetScrollY(), 400);
    panel.Mouse(MOUSE_LBUTTONUP, -900, -900);
    EXPECT_FALSE(panel.IsPanning());

    panel.SetScrollX(0);
    panel.SetScrollY(0);
    // The press lands inside the capturing control's rectangle (10, 10)-(40, 100).
    panel.Mouse(MOUSE_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(panel.GetCapturedControl(), fader);
    EXPECT_FALSE(panel.IsPanning());
    panel.Mouse(MOUSE_MOVE, 200, 200);
    EXPECT_EQ(panel.GetScrollX(), 0);
    // The control got the press and the move, and the move did not scroll the panel.
    ASSERT_EQ(fader->mouse.size(), 2u);
    panel.Mouse(MOUSE_LBUTTONUP, 200, 200);

    panel.Mouse(MOUSE_LBUTTONDOWN, 495, 395); // the corner between the bars: an empty spot
    panel.Mouse(MOUSE_LBUTTONUP, 495, 395);
    // This press is on the vertical bar's down arrow, so it steps the scroll instead of starting a
    // pan.
    panel.Mouse(MOUSE_LBUTTONDOWN, 492, 380); // the down arrow scrolls, it does not pan
    EXPECT_EQ(panel.GetScrollY(), 24);
    EXPECT_FALSE(panel.IsPanning());
}

TEST_F(ZoomTest, GridDotsAreTenModelUnitsApart)
{
    ZoomPanel panel;
    panel.SetZoom(2000);
    panel.SetGridShown(true);
    panel.SetGridColour(RGB(255, 255, 255));
    panel.Show(300, 200);
    const auto pixel = [&](int x, int y) { return panel.GetMemoryDC()->GetPixelARGB(x, y); };
    // At zoom 2000 the ten-unit grid is 20 pixels apart, so dots sit at x 40 and 60 but not at 50
    // or 41.
    EXPECT_EQ(pixel(40, 60), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(60, 60), 0xFFFFFFFFu);
    EXPECT_NE(pixel(50, 60), 0xFFFFFFFFu) << "20 pixels apart at zoom 2000";
    EXPECT_NE(pixel(41, 60), 0xFFFFFFFFu);

    panel.SetScrollX(30);
    // The pixels are read from the memory DC, so it is repainted after the scroll.
    panel.RedrawVisible();
    // After scrolling by 30, the dot at content x 40 shows at window x 10, and window x 20 is
    // content x 50, between dots.
    EXPECT_EQ(pixel(10, 60), 0xFFFFFFFFu) << "the grid moves with the content";
    EXPECT_NE(pixel(20, 60), 0xFFFFFFFFu);
    DumpPanelPng(panel, "zoomable-panel");
}

} // namespace
