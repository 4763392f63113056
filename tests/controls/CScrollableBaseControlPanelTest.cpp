/*
 * Tests the scrollable control panel through the ScrollPanel helper: which bars a content size
 * brings, how arrow, track and thumb presses, wheel deltas and keys move the scroll offsets and
 * clamp them to the content, and how a scrolled view maps window points to content points. Each
 * test builds a panel from a content size, lays it out with Show(view width, view height) and then
 * drives it with Mouse and Key, reading back offsets, bar rectangles, hovered or focused controls
 * and drawn pixels. One test hosts the panel in a CControlDialog and sends real window messages
 * instead.
 */
#include "controls/CScrollableBaseControlPanel.h"

#include "controls/CControlDialog.h"
#include "platform/Bitmap.h"
#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "platform/testing/CInputSimulator.h"
#include "tests/support/CScratchFolder.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ScrollPanel.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// View size shared by the tests: 200 x 300, with bars 15 pixels thick (the vertical bar below runs
// from x 185 to 200).
constexpr int kW = 200;
constexpr int kH = 300;

// Linear search using CIntRect equality, so duplicates in the list do not matter.
bool ScrollableHas(const std::vector<CIntRect>& list, const CIntRect& r)
{
    return std::find(list.begin(), list.end(), r) != list.end();
}

class ScrollPanelTest : public ::testing::Test {
protected:
    // Every expected pixel size below is measured with dpi built from 96.
    ScrollPanelTest() : dpi(96) {}

    ScopedScreenDpi dpi;
};

TEST_F(ScrollPanelTest, BarsShowOnlyForContentLargerThanTheView)
{
    // Content exactly the view's size shows no bar; one pixel more on an axis shows that axis's
    // bar alone.
    struct {
        SIZE content;
        bool vertical;
        bool horizontal;
    } cases[] = {
        {{kW, kH}, false, false}, // exactly as large as the view
        {{kW, kH + 1}, true, false},
        {{kW + 1, kH}, false, true},
        {{kW + 1, kH + 1}, true, true},
    };
    for (const auto& c : cases) {
        ScrollPanel panel(c.content);
        panel.Show(kW, kH);
        panel.Mouse(MOUSE_WHEEL, 50, 50, -1);
        EXPECT_EQ(panel.IsVScrollBarShown(), c.vertical) << c.content.cx << "x" << c.content.cy;
        EXPECT_EQ(panel.IsHScrollBarShown(), c.horizontal) << c.content.cx << "x" << c.content.cy;
        if (!c.vertical) {
            // Checked only for the cases without a vertical bar: the wheel must leave the offset
            // untouched there.
            EXPECT_EQ(panel.GetScrollY(), 0) << "a wheel without a vertical bar changes nothing";
        }
    }
    ScrollPanel both({kW + 1, kH + 1});
    both.Show(kW, kH);
    // With both bars the vertical one ends at y 285, so the 15 x 15 corner at the bottom right
    // belongs to neither bar.
    EXPECT_EQ(both.GetVScrollBarRect(), CIntRect(185, 0, 200, 285)) << "stops above the horizontal bar";
    EXPECT_EQ(both.GetHScrollBarRect(), CIntRect(0, 285, 185, 300));
    // Thumb length is view / content times the track: the track is 300 less two 15-pixel arrows
    // and the 15-pixel horizontal bar, 255, so 300 / 301 * 255 = 254.15 gives 254.
    EXPECT_EQ(both.GetVThumbRect().Height(), int(float(kH) / (kH + 1) * (kH - 45))) << "the track is 45 shorter";
}

TEST_F(ScrollPanelTest, BarPressesScrollWithinTheContent)
{
    // Content 1000 high in a 300 high view: the thumb runs on a 270 pixel track and is 81 pixels long.
    struct {
        int start;
        CIntPoint press;
        int expected;
        const char* what;
    } cases[] = {
        {10, {190, 5}, 0, "up arrow near the top stops at 0, not -14"},
        {100, {190, 5}, 76, "up arrow"},
        {100, {190, 295}, 124, "down arrow"},
        {690, {190, 295}, 700, "down arrow at the end stops at content - view"},
        {0, {190, 200}, 300, "track below the thumb pages by the view height"},
        {600, {190, 270}, 700, "a page past the end stops at the end"},
        {600, {190, 20}, 300, "track above the thumb"},
    };
    for (const auto& c : cases) {
        ScrollPanel panel({kW, 1000});
        panel.Show(kW, kH);
        panel.SetScrollY(c.start);
        // The press's returned dirty list must contain the whole visible rectangle, because
        // scrolling moves every pixel of the view.
        const std::vector<CIntRect> dirty = panel.Mouse(MOUSE_LBUTTONDOWN, c.press.x, c.press.y);
        panel.Mouse(MOUSE_LBUTTONUP, c.press.x, c.press.y);
        EXPECT_EQ(panel.GetScrollY(), c.expected) << c.what;
        EXPECT_TRUE(ScrollableHas(dirty, panel.GetVisibleRect())) << c.what << ": the whole view is repainted";
    }
}

TEST_F(ScrollPanelTest, DraggingTheThumbMovesTheContentByTheTrackScaleAndStopsAtTheEnds)
{
    // Content 540 on a 270-pixel track: each pixel of thumb movement is 2 pixels of content, and
    // the largest offset is 540 - 300 = 240.
    ScrollPanel panel({kW, 2 * (kH - 30)}); // twice the thumb's track
    panel.Show(kW, kH);
    const CIntRect thumb = panel.GetVThumbRect();
    const int x = thumb.left + 3, y = thumb.top + 3;
    panel.Mouse(MOUSE_LBUTTONDOWN, x, y);
    EXPECT_TRUE(panel.IsDraggingThumb());
    // 10 pixels down times the scale of 2 gives an offset of 20.
    panel.Mouse(MOUSE_MOVE, x, y + 10);
    EXPECT_EQ(panel.GetScrollY(), 20);
    panel.Mouse(MOUSE_MOVE, x + 500, y + 500); // far outside: the drag keeps the thumb
    EXPECT_EQ(panel.GetScrollY(), 2 * (kH - 30) - kH);
    // Far above the start clamps to 0, just as far below clamped to 240.
    panel.Mouse(MOUSE_MOVE, x, y - 100);
    EXPECT_EQ(panel.GetScrollY(), 0);
    panel.Mouse(MOUSE_LBUTTONUP, x, y - 100);
    EXPECT_FALSE(panel.IsDraggingThumb());
    // Once released, moves do not scroll, even over where the thumb was.
    panel.Mouse(MOUSE_MOVE, x, y + 50);
    EXPECT_EQ(panel.GetScrollY(), 0) << "the drag ended with the release";
}

TEST_F(ScrollPanelTest, TheWheelMovesTheSameDistancePerNotchInBothHostsWithinTheContent)
{
    // The floating window passes notches, a main view the raw delta of 120 a notch.
    struct {
        bool floating;
        int32_t wheel;
        int start;
        int expected;
    } cases[] = {
        {true, -1, 0, 120},  {false, -120, 0, 120}, {true, 2, 300, 60}, {false, 240, 300, 60},
        {false, -60, 0, 60}, {true, 0, 100, 100},   {true, -9, 0, 700}, {false, 900, 300, 0},
    };
    for (const auto& c : cases) {
        ScrollPanel panel({kW, 1000});
        // Selects whether the wheel value counts notches (floating) or raw deltas (main view).
        panel.SetShownInWindow(c.floating);
        panel.Show(kW, kH);
        panel.SetScrollY(c.start);
        panel.Mouse(MOUSE_WHEEL, 50, 50, c.wheel);
        EXPECT_EQ(panel.GetScrollY(), c.expected) << (c.floating ? "floating " : "main view ") << c.wheel;
    }
}

TEST_F(ScrollPanelTest, KeysScrollWithinTheContentAndLeaveTheFocusedControlItsKeys)
{
    // Content 500 x 1000 in the 200 x 300 view, so both bars show and both axes can scroll.
    ScrollPanel panel({kW + 300, 1000});
    panel.Show(kW, kH);
    struct {
        UINT key;
        int x;
        int y;
    } steps[] = {
        {VK_DOWN, 0, 24},    {VK_NEXT, 0, 324}, {VK_END, 0, 700},  {VK_DOWN, 0, 700}, {VK_PRIOR, 0, 400},
        {VK_RIGHT, 24, 400}, {VK_LEFT, 0, 400}, {VK_LEFT, 0, 400}, {VK_HOME, 0, 0},   {VK_UP, 0, 0},
    };
    for (const auto& s : steps) {
        panel.Key(s.key);
        EXPECT_EQ(panel.GetScrollX(), s.x) << s.key;
        EXPECT_EQ(panel.GetScrollY(), s.y) << s.key;
    }

    // Laid over the panel's top-left corner so that the press at (20, 20) lands on it and gives it
    // the focus.
    CountingControl* field = panel.Add({10, 10, 60, 30}, 0xFF00C000, true);
    panel.Mouse(MOUSE_LBUTTONDOWN, 20, 20);
    ASSERT_EQ(panel.GetFocusedControl(), field);
    // With a control focused, the arrow goes to the control (recorded in keys) and the panel does
    // not scroll.
    panel.Key(VK_DOWN);
    EXPECT_EQ(panel.GetScrollY(), 0) << "the focused control takes the arrows";
    EXPECT_EQ(field->keys, std::vector<UINT>{VK_DOWN});
    panel.Key(VK_NEXT);
    EXPECT_EQ(panel.GetScrollY(), 300) << "the page keys still scroll";
}

TEST_F(ScrollPanelTest, AClickAfterScrollingReachesTheControlDrawnUnderTheCursor)
{
    ScrollPanel panel({kW, 1000});
    CountingControl* top = panel.Add({10, 10, 100, 60}, 0xFFFF0000);
    // At content y 310..360: after paging down 300 it sits at window y 10..60, exactly where the
    // top control was drawn.
    CountingControl* lower = panel.Add({10, 310, 100, 360}, 0xFF0000FF);
    panel.Show(kW, kH);
    EXPECT_EQ(panel.WindowPixel(50, 30), 0xFFFF0000u);

    panel.Key(VK_NEXT); // the view now starts 300 pixels down the content
    panel.RedrawVisible();
    EXPECT_EQ(panel.WindowPixel(50, 30), 0xFF0000FFu) << "the lower control is drawn where the top one was";

    panel.Mouse(MOUSE_MOVE, 50, 30);
    EXPECT_EQ(panel.GetHoveredControl(), lower);
    panel.Mouse(MOUSE_LBUTTONDOWN, 50, 30);
    EXPECT_TRUE(top->mouse.empty());
    ASSERT_EQ(lower->mouse.size(), 2u);
    // The move and the press give the lower control two events. The press at window (50, 30)
    // arrives shifted by the 300 offset, at (50, 330).
    EXPECT_EQ(lower->mouse[1].point, CIntPoint(50, 330)) << "controls get the point where they are in the content";
    EXPECT_TRUE(panel.HitTest(50, 30));
    // y 70 is below the lower control, which ends at window y 60.
    EXPECT_FALSE(panel.HitTest(50, 70));

    // A control's own rectangle comes back as the window rectangle it is shown in.
    EXPECT_EQ(panel.Repaint({lower->GetRedrawRect()}), std::vector<CIntRect>{CIntRect(10, 10, 100, 60)});
    // Writes the panel's image out for inspection, and checks nothing.
    DumpPanelPng(panel, "scrollable-panel");
}

TEST_F(ScrollPanelTest, InAFloatingWindowTheWheelScrollsWhatTheWindowShowsAndAClickReachesIt)
{
    // Owner of the floating dialog. It is destroyed only after the inner scope has destroyed the
    // dialog.
    CHostWnd owner;
    owner.CreateTopLevel(nullptr, "Main", 400, 300);
    ScrollPanel panel({kW, 1000});
    panel.SetPreferredSize(kW, kH);
    CountingControl* top = panel.Add({10, 10, 100, 60}, 0xFFFF0000);
    // At content y 130..180: one wheel notch of 120 brings it to window y 10..60.
    CountingControl* lower = panel.Add({10, 130, 100, 180}, 0xFF0000FF);
    {
        CControlDialog dialog(&owner);
        dialog.SetPanel(&panel);
        ASSERT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
        // Activates the dialog and flushes its events so that the simulated wheel and clicks reach
        // the panel.
        CInputSimulator::Activate(&dialog);
        CPlatformApp::ProcessEvents();

        CInputSimulator::Wheel(&dialog, POINT{50, 100}, -WHEEL_DELTA); // one notch towards the user
        CPlatformApp::ProcessEvents();
        EXPECT_EQ(panel.GetScrollY(), 120);
        CScratchFolder folder;
        // Captures what the window actually shows, through a scratch file read back with GDI+,
        // instead of the panel's own drawing.
        ASSERT_TRUE(SaveWindowImage(dialog, folder / "window.png"));
        Gdiplus::Bitmap shown((folder / "window.png").string());
        Gdiplus::Color colour;
        shown.GetPixel(50, 30, &colour);
        EXPECT_EQ(colour.GetValue(), 0xFF0000FFu) << "the window shows the lower control where the top one was";

        CInputSimulator::MouseButton(&dialog, WM_LBUTTONDOWN, POINT{50, 30});
        CInputSimulator::MouseButton(&dialog, WM_LBUTTONUP, POINT{50, 30});
        EXPECT_TRUE(top->mouse.empty());
        ASSERT_FALSE(lower->mouse.empty());
        // The click at window (50, 30) reaches the control at content (50, 30 + 120).
        EXPECT_EQ(lower->mouse.back().point, CIntPoint(50, 150));
    }
    owner.DestroyWindow();
}

TEST_F(ScrollPanelTest, TheBarsLieOverTheControlsAndTakeTheirPresses)
{
    ScrollPanel panel({kW, 1000});
    // Spans the full width, so the vertical bar lies over its right part.
    CountingControl* wide = panel.Add({0, 0, kW, 200}, 0xFF00FF00);
    panel.Show(kW, kH);
    EXPECT_NE(panel.WindowPixel(192, 100), 0xFF00FF00u) << "the bar is drawn over the control";
    EXPECT_EQ(panel.WindowPixel(100, 100), 0xFF00FF00u);

    // (192, 290) falls in the bar's down arrow: it scrolls one 24-pixel line and the control
    // beneath gets nothing.
    panel.Mouse(MOUSE_LBUTTONDOWN, 192, 290); // the down arrow, over the control
    EXPECT_EQ(panel.GetScrollY(), 24);
    EXPECT_TRUE(wide->mouse.empty());
    panel.Mouse(MOUSE_LBUTTONDOWN, 100, 100);
    // A press away from the bar reaches the control. It is its only event, since no move came
    // first.
    EXPECT_EQ(wide->mouse.size(), 1u);
}

TEST_F(ScrollPanelTest, ALayoutKeepsThePositionWithinTheNewView)
{
    ScrollPanel panel({kW, 1000});
    panel.Show(kW, kH);
    panel.SetScrollY(650);
    // A 400-high view clamps the offset 650 to the new end, 1000 - 400 = 600.
    panel.Show(kW, 400);
    EXPECT_EQ(panel.GetScrollY(), 600);
    // A 1200-high view holds all of the content, so the bar goes and the offset resets to 0.
    panel.Show(kW, 1200);
    EXPECT_EQ(panel.GetScrollY(), 0) << "everything fits: no bar, no offset";
    EXPECT_FALSE(panel.IsVScrollBarShown());
}

} // namespace
