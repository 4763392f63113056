/*
 * Tests a control panel through TestPanel and CountingControl. The panel paints into a back buffer
 * and can cache a static layer and per-control pictures. Mouse events go to the control under the
 * point and update hover and focus, while keys go to the focused control and Tab walks the tab
 * list. Parameter changes reach the controls with a matching address, and removing a control must
 * leave no pointer to it. The fixture lays three tab controls side by side plus a hidden one on
 * top of the middle one. Each test drives the public calls and checks the counts and logs the
 * controls keep, the dirty rectangles returned and the pixels read back from the memory DC. Resize
 * must come before any Redraw can paint.
 */
#include "controls/CBaseControlPanel.h"

#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "tests/controls/TestPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Expected colour of any back buffer pixel that no control covers after a repaint with background.
constexpr uint32_t kPanelBackground = 0xFF141464; // RGB(20, 20, 100), opaque

// Every fixture address shares device 5, channel 0 and object type 1 and varies only in the
// parameter id, in the same argument order that At uses, so the near-miss cases below can change
// one field at a time.
CParamAddress Address(int32_t paramId)
{
    return CParamAddress(5, 0, 1, paramId, 0, 0);
}

// A linear search, used where the test checks that a rectangle is in the list but not its position
// or the other entries.
bool Has(const std::vector<CIntRect>& list, const CIntRect& r)
{
    return std::find(list.begin(), list.end(), r) != list.end();
}

// Three controls in a row, a hidden one on top of the middle one, and a 400 x 200 back buffer.
class PanelTest : public ::testing::Test {
protected:
    // Controls are added before Resize so that Resize paints them all. ResetCounts then clears the
    // draws and backgrounds of that first paint, so every test counts from zero.
    void SetUp() override
    {
        // tab puts a control in the tab list, overlay puts it in the overlay list, and argb is the
        // colour it fills its rectangle with; b is the fixture's only overlay control.
        a = panel.Add({10, 10, 50, 50}, Address(1), {.tab = true, .argb = 0xFFFF0000});
        b = panel.Add({60, 10, 100, 50}, Address(2), {.overlay = true, .tab = true, .argb = 0xFF00FF00});
        c = panel.Add({110, 10, 150, 50}, Address(3), {.tab = true, .argb = 0xFF0000FF});
        // hidden has exactly b's rectangle and is added after it, so the tests can show that only
        // visible controls answer points and that b is found first.
        hidden = panel.Add({60, 10, 100, 50}, Address(4), {.argb = 0xFFFFFFFF});
        hidden->SetVisible(false);
        panel.Resize(400, 200, CDC::GetScreenDC());
        panel.ResetCounts();
    }

    // Reads back buffer coordinates: the scroll position does not apply here.
    uint32_t Pixel(int x, int y) const { return panel.GetMemoryDC()->GetPixelARGB(x, y); }

    // Collects the dirty rectangles the panel appends for hover and focus changes, so a test can
    // compare them in order.
    std::vector<CIntRect> Mouse(int32_t type, int x, int y, int32_t wheel = 0)
    {
        std::vector<CIntRect> dirty;
        const CIntPoint p(x, y);
        panel.OnMouse(type, &p, 0, &dirty, wheel);
        return dirty;
    }

    std::vector<CIntRect> Key(UINT key)
    {
        std::vector<CIntRect> dirty;
        panel.OnKeyDown(key, 0, &dirty);
        return dirty;
    }

    // Add returns raw pointers to the controls, which the tests use to read their counters and
    // change their colour, rectangle or visibility.
    TestPanel panel;
    CountingControl* a = nullptr;
    CountingControl* b = nullptr;
    CountingControl* c = nullptr;
    CountingControl* hidden = nullptr;
};

// A panel without a back buffer returns an empty region and draws nothing. Resize then makes a
// bitmap of the asked size, sets the view and total size to it and paints the background and each
// control once.
TEST_F(PanelTest, ResizeBuildsTheBackBufferAndPaintsEverythingOnce)
{
    TestPanel fresh;
    CountingControl* one = fresh.Add({0, 0, 20, 20});
    const CIntRect region(0, 0, 30, 30);
    EXPECT_TRUE(fresh.Redraw(&region, true, true).IsEmpty()) << "no back buffer yet";
    EXPECT_EQ(one->draws, 0);

    fresh.Resize(300, 120, CDC::GetScreenDC());
    EXPECT_EQ(one->draws, 1);
    EXPECT_EQ(fresh.backgrounds, 1);
    EXPECT_EQ(fresh.GetMemoryDC()->GetSelectedBitmap()->GetWidth(), 300);
    EXPECT_EQ(fresh.GetViewSize(), (SIZE{300, 120}));
    EXPECT_EQ(fresh.GetTotalSize(), (SIZE{300, 120}));
    EXPECT_EQ(fresh.GetGraphics()->GetStatus(), Gdiplus::Ok);
}

// Rectangles are inclusive: {50,0,55,10} shares only x = 50 with a (10..50) and still draws it,
// while {51..59} lies in the gap and draws nothing. {90,40,120,45} reaches both b (60..100) and c
// (110..150).
TEST_F(PanelTest, RedrawPaintsOnlyTheControlsTouchingTheRegion)
{
    struct Case {
        CIntRect region;
        int drawsA, drawsB, drawsC;
    };
    const Case cases[] = {
        {{0, 0, 400, 200}, 1, 1, 1},  {{20, 20, 30, 30}, 1, 0, 0},  // inside a only
        {{50, 0, 55, 10}, 1, 0, 0},                                 // touches a corner a's right edge: edges count
        {{51, 0, 59, 200}, 0, 0, 0},                                // the gap between a and b
        {{90, 40, 120, 45}, 0, 1, 1}, {{0, 60, 400, 200}, 0, 0, 0}, // below every control
    };
    for (const Case& k : cases) {
        // Counts are reset for each case so they hold the draws of one Redraw, which always paints
        // the background exactly once.
        panel.ResetCounts();
        panel.Redraw(&k.region, true, true);
        EXPECT_EQ(a->draws, k.drawsA) << k.region.left << "," << k.region.top;
        EXPECT_EQ(b->draws, k.drawsB) << k.region.left << "," << k.region.top;
        EXPECT_EQ(c->draws, k.drawsC) << k.region.left << "," << k.region.top;
        EXPECT_EQ(hidden->draws, 0) << "an invisible control is never drawn";
        EXPECT_EQ(panel.backgrounds, 1);
    }
}

// With caching on, the first repaint after a change draws the layer and the second, partial
// repaint copies it, which gives a count of 1. With no change in between, both copy and the count
// is 0. Each listed change (model refresh, visibility, rectangle, scroll, explicit drop) forces
// the next repaint to draw again. The pixel checks show that the copied layer still has the
// background and a's red in place.
TEST_F(PanelTest, TheStaticLayerDrawsTheBackgroundOnceUntilWhatItShowsChanges)
{
    const CIntRect whole(0, 0, 400, 200);
    const CIntRect part(5, 5, 120, 60);
    struct Step {
        const char* what;
        std::function<void()> change;
        int backgrounds; // DrawBackground calls for the change and two repaints after it
    };
    const std::vector<Step> steps = {
        {"the first repaint draws the layer", [] {}, 1},
        {"later repaints copy it", [] {}, 0},
        {"a refresh from the model draws it again", [&] { panel.RefreshFromModel(); }, 1},
        {"a control shown", [&] { hidden->SetVisible(true); }, 1},
        {"a control moved", [&] { c->SetRect(120, 10, 160, 50); }, 1},
        {"a scroll", [&] { panel.SetScrollX(10); }, 1},
        {"an explicit drop", [&] { panel.InvalidateStaticLayer(); }, 1},
    };
    panel.SetStaticLayerCaching(true);
    for (const Step& step : steps) {
        step.change();
        // Reset after the change, so the count covers only the two Redraw calls that follow.
        panel.backgrounds = 0;
        panel.Redraw(&whole, false, true);
        panel.Redraw(&part, false, true);
        EXPECT_EQ(panel.backgrounds, step.backgrounds) << step.what;
        EXPECT_EQ(Pixel(200, 100), kPanelBackground) << step.what;
        EXPECT_EQ(Pixel(30, 30), 0xFFFF0000u) << step.what;
    }

    // Off, every repaint draws its region afresh.
    panel.SetStaticLayerCaching(false);
    panel.backgrounds = 0;
    panel.Redraw(&whole, false, true);
    panel.Redraw(&part, false, true);
    EXPECT_EQ(panel.backgrounds, 2);
}

TEST_F(PanelTest, RedrawClipsToTheRegionAndPaintsBackgroundUnderIt)
{
    const CIntRect whole(0, 0, 400, 200);
    panel.Redraw(&whole, true, true);
    ASSERT_EQ(Pixel(30, 30), 0xFFFF0000u);
    ASSERT_EQ(Pixel(200, 100), kPanelBackground);

    // Paint a's colour green by hand, then repaint only the left half of a: the right half keeps the stale colour.
    a->colour = 0xFF00FF00;
    const CIntRect half(10, 10, 30, 50);
    const CIntRect result = panel.Redraw(&half, true, true);
    EXPECT_EQ(result, half);
    EXPECT_EQ(Pixel(20, 30), 0xFF00FF00u);
    EXPECT_EQ(Pixel(40, 30), 0xFFFF0000u) << "drawing leaked out of the region";
}

// With the second argument true, Redraw returns the region with negative left and top raised to 0,
// and the control receives that same raised region. With the second argument false, it returns an
// empty rectangle.
TEST_F(PanelTest, RedrawRaisesNegativeLeftAndTopToZeroAndReturnsEmptyWhenNotAsked)
{
    const CIntRect region(-20, -5, 30, 30);
    EXPECT_EQ(panel.Redraw(&region, true, true), CIntRect(0, 0, 30, 30));
    EXPECT_EQ(a->lastRegion, CIntRect(0, 0, 30, 30));
    EXPECT_TRUE(panel.Redraw(&region, false, true).IsEmpty());
}

// The third argument false skips DrawBackground entirely, but the controls are still drawn.
TEST_F(PanelTest, RedrawWithoutBackgroundLeavesTheBackgroundAlone)
{
    const CIntRect region(0, 0, 400, 200);
    panel.Redraw(&region, true, false);
    EXPECT_EQ(panel.backgrounds, 0);
    EXPECT_EQ(a->draws, 1);
}

// The log holds three entries because hidden is not drawn. The captured a moves from first to last
// place rather than being added a second time.
TEST_F(PanelTest, TheCapturedControlIsDrawnLastOnTop)
{
    panel.SetCapturedControl(a);
    const CIntRect region(0, 0, 400, 200);
    panel.Redraw(&region, true, true);
    ASSERT_EQ(panel.drawLog.size(), 3u);
    EXPECT_EQ(panel.drawLog.back(), a);
    EXPECT_EQ(a->draws, 1) << "drawn once, not twice";
}

// Only the overlay list is drawn, and nothing is painted under it. The half-transparent white
// therefore blends with the green already in the buffer: green stays above 0xC0, which the
// background's low green would not allow, and the white raises red above 0x60.
TEST_F(PanelTest, RedrawOverlayPaintsOverlayControlsOverTheBufferWithoutBackground)
{
    const CIntRect region(0, 0, 400, 200);
    b->colour = 0x80FFFFFF; // half-transparent white over b's opaque green
    panel.RedrawOverlay(&region, true);
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(a->draws + c->draws, 0);
    EXPECT_EQ(panel.backgrounds, 0);
    const uint32_t blended = Pixel(80, 30);
    EXPECT_NE(blended, 0xFF00FF00u);
    EXPECT_GT((blended >> 8) & 0xFF, 0xC0u) << "green under the overlay survived: no background was painted";
    EXPECT_GT((blended >> 16) & 0xFF, 0x60u);
}

// A fresh bitmap reads opaque black, so any pixel outside the copied rectangle stays 0xFF000000.
// After SetScrollX(50), window (30, 30) takes back buffer (80, 30), which lies inside b.
TEST_F(PanelTest, BlitCopiesTheRectangleShiftedByTheScrollPosition)
{
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 400, 200);
    screen.SelectObject(&bitmap);

    const CIntRect rect(20, 20, 40, 40);
    panel.Blit(&screen, &rect);
    EXPECT_EQ(screen.GetPixelARGB(30, 30), 0xFFFF0000u);
    EXPECT_EQ(screen.GetPixelARGB(45, 30), 0xFF000000u) << "outside the rectangle nothing is copied";

    panel.SetScrollX(50); // the view now starts at x = 50 of the back buffer: b's green is under (30, 30)
    panel.Blit(&screen, &rect);
    EXPECT_EQ(screen.GetPixelARGB(30, 30), 0xFF00FF00u);
    screen.SelectObject(nullptr);
}

// Each scroll value is lowered to at most buffer size minus view size. For x that is 400 - 200 =
// 200, so 300 becomes 200, and for y it is 200 - 150 = 50, so 10 stays. With the 500 x 300 view
// both limits are -100, and the position is not raised back to 0.
TEST_F(PanelTest, LayoutKeepsTheScrollPositionInsideTheBackBuffer)
{
    panel.SetScrollX(300);
    panel.SetScrollY(10);
    const CIntRect client(0, 0, 200, 150);
    panel.Layout(&client);
    EXPECT_EQ(panel.GetScrollX(), 200);
    EXPECT_EQ(panel.GetScrollY(), 10);
    const CIntRect larger(0, 0, 500, 300);
    panel.Layout(&larger);
    EXPECT_EQ(panel.GetScrollX(), -100) << "a view larger than the buffer leaves a negative position";
    EXPECT_EQ(panel.GetScrollY(), -100);
}

// Although hidden lies on top of b at the same rectangle, b gets the event, and the wheel value is
// passed through unchanged. A point under no control returns no dirty rectangles and reaches no
// control.
TEST_F(PanelTest, MouseGoesToTheFirstVisibleControlUnderThePoint)
{
    Mouse(MOUSE_RBUTTONDOWN, 80, 30);
    ASSERT_EQ(b->mouse.size(), 1u);
    EXPECT_EQ(b->mouse[0].type, MOUSE_RBUTTONDOWN);
    EXPECT_TRUE(hidden->mouse.empty());

    Mouse(MOUSE_WHEEL, 100, 50, -2); // b's bottom-right corner: edges count
    ASSERT_EQ(b->mouse.size(), 2u);
    EXPECT_EQ(b->mouse[1].wheel, -2);

    EXPECT_TRUE(Mouse(MOUSE_RBUTTONDOWN, 300, 150).empty());
    EXPECT_EQ(a->mouse.size() + c->mouse.size(), 0u);
}

// Capture sends every event to a with the point as given, even outside the window. Hover is not
// updated while a control is captured, and HitTest claims any point.
TEST_F(PanelTest, TheCapturedControlGetsEveryEventWhereverTheMouseIs)
{
    panel.SetCapturedControl(a);
    Mouse(MOUSE_MOVE, 80, 30);   // over b
    Mouse(MOUSE_MOVE, -40, 900); // outside the window
    Mouse(MOUSE_LBUTTONUP, -40, 900);
    ASSERT_EQ(a->mouse.size(), 3u);
    EXPECT_EQ(a->mouse[1].point, CIntPoint(-40, 900));
    EXPECT_TRUE(b->mouse.empty());
    EXPECT_EQ(panel.GetHoveredControl(), nullptr) << "no hover tracking while captured";
    EXPECT_FALSE(b->IsHovered());
    EXPECT_TRUE(panel.HitTest(300, 150)) << "a captured panel claims every point";
}

// Entering a control dirties its redraw rectangle, and moving inside it dirties nothing. Crossing
// onto b's left edge at x = 60 lists a (left) before b (entered), and the move is still delivered
// to b. OnMouseLeave returns the hovered control's rectangle once, then an empty one.
TEST_F(PanelTest, MovingFromOneControlOntoItsNeighbourLeavesThenEnters)
{
    EXPECT_EQ(Mouse(MOUSE_MOVE, 30, 30), (std::vector<CIntRect>{a->GetRedrawRect()}));
    EXPECT_TRUE(a->IsHovered());
    EXPECT_TRUE(Mouse(MOUSE_MOVE, 31, 30).empty()) << "still over a";

    const std::vector<CIntRect> dirty = Mouse(MOUSE_MOVE, 60, 30);
    EXPECT_EQ(dirty, (std::vector<CIntRect>{a->GetRedrawRect(), b->GetRedrawRect()}));
    EXPECT_FALSE(a->IsHovered());
    EXPECT_TRUE(b->IsHovered());
    EXPECT_EQ(b->mouse.size(), 1u) << "the move itself reaches the control too";

    EXPECT_EQ(Mouse(MOUSE_MOVE, 300, 150), (std::vector<CIntRect>{b->GetRedrawRect()}));
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);

    Mouse(MOUSE_MOVE, 120, 20);
    EXPECT_EQ(panel.OnMouseLeave(), c->GetRedrawRect());
    EXPECT_FALSE(c->IsHovered());
    EXPECT_TRUE(panel.OnMouseLeave().IsEmpty());
}

// A click on a with no previous focus dirties nothing. Each later focus change dirties the old
// control's control rectangle, not its redraw rectangle. A control outside the tab list never
// takes the focus: clicking it clears the focus, but the click is still delivered to it.
TEST_F(PanelTest, AClickGivesTheFocusAndAClickElsewhereTakesItAway)
{
    EXPECT_TRUE(Mouse(MOUSE_LBUTTONDOWN, 30, 30).empty());
    EXPECT_EQ(panel.GetFocusedControl(), a);

    EXPECT_EQ(Mouse(MOUSE_LBUTTONDOWN, 80, 30), (std::vector<CIntRect>{a->GetControlRect()}));
    EXPECT_EQ(panel.GetFocusedControl(), b);

    EXPECT_EQ(Mouse(MOUSE_LBUTTONDOWN, 300, 150), (std::vector<CIntRect>{b->GetControlRect()}));
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);

    CountingControl* outside = panel.Add({200, 100, 250, 150}); // not in the tab list
    Mouse(MOUSE_LBUTTONDOWN, 30, 30);
    Mouse(MOUSE_LBUTTONDOWN, 220, 120);
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
    EXPECT_EQ(outside->mouse.size(), 1u) << "the click itself still reaches the control";
}

// From c, the last tab control, Tab wraps to a. It dirties c before a, and c gets one kill-focus
// call. Previous and next both wrap around, and a control outside the tab list has no next.
TEST_F(PanelTest, TabMovesTheFocusForwardAndWrapsAround)
{
    Mouse(MOUSE_LBUTTONDOWN, 120, 30); // focus on c, the last of the tab list
    const std::vector<CIntRect> dirty = Key(VK_TAB);
    EXPECT_EQ(panel.GetFocusedControl(), a);
    EXPECT_EQ(dirty, (std::vector<CIntRect>{c->GetRedrawRect(), a->GetRedrawRect()}));
    EXPECT_EQ(c->killFocus, 1);
    Key(VK_TAB);
    EXPECT_EQ(panel.GetFocusedControl(), b);
    EXPECT_EQ(panel.GetPrevTabControl(a), c);
    EXPECT_EQ(panel.GetNextTabControl(c), a);
    EXPECT_EQ(panel.GetNextTabControl(hidden), nullptr);
}

// With no focused control, even Tab dirties nothing and no control gets a key.
TEST_F(PanelTest, KeysWithoutAFocusedControlDoNothing)
{
    for (UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_DOWN})
        EXPECT_TRUE(Key(key).empty()) << key;
    EXPECT_EQ(a->keys.size() + b->keys.size() + c->keys.size(), 0u);
}

// Enter dirties b's rectangle twice and is counted in enterKeys, not in keys. Escape and the
// arrows each dirty it once and are recorded in order. Other keys such as 'A' do nothing and leave
// the focus in place.
TEST_F(PanelTest, EnterEscAndArrowsGoToTheFocusedControl)
{
    Mouse(MOUSE_LBUTTONDOWN, 80, 30);
    EXPECT_EQ(Key(VK_RETURN), (std::vector<CIntRect>{b->GetRedrawRect(), b->GetRedrawRect()}));
    EXPECT_EQ(b->enterKeys, 1);
    for (UINT key : {VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
        EXPECT_EQ(Key(key), (std::vector<CIntRect>{b->GetRedrawRect()})) << key;
    EXPECT_EQ(b->keys, (std::vector<UINT>{VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}));
    EXPECT_TRUE(Key('A').empty());
    EXPECT_EQ(panel.GetFocusedControl(), b);
}

// Matching needs all six address fields equal. Each near miss changes exactly one field (device,
// channel, object type, sub-index, extra) and reaches no control, so b's count stays at 1.
TEST_F(PanelTest, AParameterChangeAsksOnlyTheMatchingControls)
{
    const CParamAddress second = Address(2);
    std::vector<CIntRect> dirty;
    panel.OnParameterChanged(&second, &dirty);
    EXPECT_EQ(dirty, (std::vector<CIntRect>{b->GetRedrawRect()}));
    EXPECT_EQ(b->changes, 1);
    EXPECT_EQ(a->changes + c->changes + hidden->changes, 0);

    // One word differs in each case: nothing matches.
    const CParamAddress nearMisses[] = {
        {6, 0, 1, 2, 0, 0}, {5, 1, 1, 2, 0, 0}, {5, 0, 2, 2, 0, 0}, {5, 0, 1, 2, 1, 0}, {5, 0, 1, 2, 0, 1}};
    for (const CParamAddress& miss : nearMisses) {
        dirty.clear();
        panel.OnParameterChanged(&miss, &dirty);
        EXPECT_TRUE(dirty.empty());
    }
    EXPECT_EQ(b->changes, 1);
}

// A hidden control with a matching address still gets the change but adds an empty rectangle, so
// the dirty list keeps one entry per matching control.
TEST_F(PanelTest, AnInvisibleControlContributesAnEmptyRectangle)
{
    const CParamAddress fourth = Address(4);
    std::vector<CIntRect> dirty;
    panel.OnParameterChanged(&fourth, &dirty);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(dirty[0].IsEmpty());
    EXPECT_EQ(hidden->changes, 1) << "a hidden control still keeps its state current";
}

// a matches Address(1), but it is not an overlay control, so the overlay call neither asks it nor
// dirties anything for it.
TEST_F(PanelTest, OverlayChangesAskOnlyTheOverlayList)
{
    const CParamAddress first = Address(1), second = Address(2);
    std::vector<CIntRect> dirty;
    panel.OnOverlayParameterChanged(&first, &dirty);
    EXPECT_TRUE(dirty.empty());
    panel.OnOverlayParameterChanged(&second, &dirty);
    EXPECT_TRUE(Has(dirty, b->GetRedrawRect()));
    EXPECT_EQ(a->changes, 0);
}

// (50, 50) is a's corner, so the inclusive edge applies. At (80, 30), b answers first with no
// text, so hidden's text is never returned. With scroll 50, window (0, 30) maps to buffer (50,
// 30), which is again a's edge.
TEST_F(PanelTest, TooltipComesFromTheFirstVisibleControlUnderThePoint)
{
    a->SetTooltipText("Gain");
    hidden->SetTooltipText("hidden");
    EXPECT_EQ(panel.GetTooltipText(CIntPoint(50, 50)), "Gain");
    EXPECT_EQ(panel.GetTooltipText(CIntPoint(80, 30)), "") << "b has no text; the hidden one never answers";
    EXPECT_EQ(panel.GetTooltipText(CIntPoint(300, 150)), "");
    panel.SetScrollX(50);
    EXPECT_EQ(panel.GetTooltipText(CIntPoint(0, 30)), "Gain") << "the point is shifted by the scroll position";
}

// Window points are shifted by the scroll before hit tests: window x 30 becomes buffer x 80 in b,
// -40 becomes 10 in a, and 105 becomes 155, which is past c's right edge at 150. The control
// receives buffer coordinates, with mouse[0] being the move and mouse[1] the click. Redraw takes
// the buffer rectangle 60..100 and returns it in window coordinates as 10..50.
TEST_F(PanelTest, HoverHitsAndRepaintsUseTheScrollPositionThatBlitShows)
{
    panel.SetScrollX(50); // Blit shows b's green at window x = 30
    EXPECT_EQ(Mouse(MOUSE_MOVE, 30, 30), (std::vector<CIntRect>{b->GetRedrawRect()}));
    EXPECT_EQ(panel.GetHoveredControl(), b);
    Mouse(MOUSE_LBUTTONDOWN, 30, 30);
    EXPECT_EQ(panel.GetFocusedControl(), b);
    ASSERT_EQ(b->mouse.size(), 2u);
    EXPECT_EQ(b->mouse[1].point, CIntPoint(80, 30)) << "the control gets the point where it lies";
    EXPECT_TRUE(a->mouse.empty());
    EXPECT_TRUE(panel.HitTest(-40, 10)) << "a lies under window x = -40";
    EXPECT_FALSE(panel.HitTest(105, 30));

    const CIntRect drawn = b->GetRedrawRect();
    EXPECT_EQ(panel.Redraw(&drawn, true, true), CIntRect(10, 10, 50, 50)) << "invalidated where the window shows it";
}

// Hiding a does not stop HitTest from counting it, and c's corner at (150, 50) counts while x =
// 151 does not.
TEST_F(PanelTest, HitTestIgnoresVisibility)
{
    a->SetVisible(false);
    EXPECT_TRUE(panel.HitTest(10, 10));
    EXPECT_TRUE(panel.HitTest(150, 50));
    EXPECT_FALSE(panel.HitTest(151, 50));
}

// Before ForgetControl, a is hovered, focused and captured. Afterwards no pointer remains, both
// lists keep the others in their order, and a change of a's address no longer reaches it.
TEST_F(PanelTest, ForgetControlClearsEveryPointerToIt)
{
    Mouse(MOUSE_MOVE, 30, 30);
    Mouse(MOUSE_LBUTTONDOWN, 30, 30);
    panel.SetCapturedControl(a);
    panel.ForgetControl(a);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);
    EXPECT_EQ(panel.GetTabList(), (std::vector<CBaseControl*>{b, c}));
    EXPECT_EQ(panel.GetMainList(), (std::vector<CBaseControl*>{b, c, hidden}));
    // Nor does a change of its address reach it any more.
    std::vector<CIntRect> dirty;
    const CParamAddress address = Address(1);
    panel.OnParameterChanged(&address, &dirty);
    EXPECT_EQ(a->changes, 0);
}

TEST(CBaseControlPanel, AGroupOfManyControlsGoesAtOnceAndLeavesTheOthersInOrder)
{
    // A device panel holds thousands of controls in its groups; closing it must not search the panel's lists
    // once per control (tens of thousands of controls took minutes that way under the sanitizers).
    TestPanel panel;
    CountingControl* first = panel.Add({0, 0, 10, 10}, Address(1), {.overlay = true, .tab = true});
    // The group's controls are created with the panel as their parent and added with overlay and
    // tab-stop flags, so removing them touches the main, tab and overlay lists together.
    auto group = std::make_unique<CControlGroup>(panel);
    constexpr int kMany = 30000;
    std::vector<CountingControl*> grouped;
    // i % 40 spreads the grouped controls over addresses 2..41, so address 2 is shared with last
    // and the index check below has a survivor to find.
    for (int i = 0; i < kMany; ++i)
        grouped.push_back(
            group->Add(std::make_unique<CountingControl>(&panel, CIntRect(20, 0, 30, 10), Address(2 + i % 40)),
                       CControlGroup::kOverlay | CControlGroup::kTabStop));
    CountingControl* last = panel.Add({40, 0, 50, 10}, Address(2), {.tab = true});
    // Capture is set on a control in the middle of the group, so clearing it does not depend on
    // the control's position.
    panel.SetCapturedControl(grouped[kMany / 2]);

    const auto start = std::chrono::steady_clock::now();
    // Destroying the group is what takes its controls out of the panel, as the checks below show.
    // The three-second limit catches a removal that costs a search per control.
    group.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

    EXPECT_EQ(panel.GetMainList(), (std::vector<CBaseControl*>{first, last}));
    EXPECT_EQ(panel.GetTabList(), (std::vector<CBaseControl*>{first, last}));
    EXPECT_EQ(panel.GetOverlayList(), (std::vector<CBaseControl*>{first}));
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    // The index forgot them too: a change of their address reaches only the control left with it.
    std::vector<CIntRect> dirty;
    const CParamAddress address = Address(2);
    panel.OnParameterChanged(&address, &dirty);
    EXPECT_EQ(last->changes, 1);
    EXPECT_EQ(first->changes, 0);
}

// A system panel's background: the gradient over the whole view.
class GradientPanel : public TestPanel {
public:
    // The gradient is filled only over the asked rectangle, so strip repaints exercise how the
    // gradient is anchored.
    void DrawBackground(const CIntRect* rect) override { FillGradient(rect); }
};

TEST(CBaseControlPanel, TheGradientBackgroundIsGreyAtTheEdgesPurpleInTheMiddleAndAnchoredToTheView)
{
    GradientPanel panel;
    panel.Resize(100, 400, CDC::GetScreenDC());
    const CDC* dc = panel.GetMemoryDC();
    // Compares blue, green and red within 3 of each other and ignores alpha, allowing for rounding
    // in the gradient.
    auto near = [](uint32_t argb, uint32_t expected) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(int((argb >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 3)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(near(dc->GetPixelARGB(50, 0), 0xFF282828)) << std::hex << dc->GetPixelARGB(50, 0);
    EXPECT_TRUE(near(dc->GetPixelARGB(50, 399), 0xFF282828)) << std::hex << dc->GetPixelARGB(50, 399);
    EXPECT_TRUE(near(dc->GetPixelARGB(50, 200), 0xFF260818)) << std::hex << dc->GetPixelARGB(50, 200);

    // Repainting a strip gives the strip the colours it had in the full repaint: no seams.
    const uint32_t before = dc->GetPixelARGB(50, 300);
    const CIntRect strip(0, 290, 100, 310);
    panel.Redraw(&strip, true, true);
    EXPECT_EQ(dc->GetPixelARGB(50, 300), before);
}

// gone is never added to a list here, only captured. Destroying it through the unique_ptr is
// enough to clear the capture, and keep stays in the tab list.
TEST(CBaseControlPanel, ADeletedControlLeavesNoPointerBehind)
{
    TestPanel panel;
    CountingControl* keep = panel.Add({0, 0, 10, 10}, CParamAddress(), {.tab = true});
    auto gone = std::make_unique<CountingControl>(&panel, CIntRect(20, 0, 30, 10), CParamAddress());
    panel.SetCapturedControl(gone.get());
    gone.reset();
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(panel.GetTabList(), (std::vector<CBaseControl*>{keep}));
}

// A counting control whose picture follows from its colour alone, unless told otherwise.
class KeyedControl : public CountingControl {
public:
    using CountingControl::CountingControl;
    // Set false, AddDrawKey reports that the picture cannot be keyed, so the control is drawn on
    // every repaint. That is why unkeyed's expected draw count is 1 in every step.
    bool keyed = true;

    // The key holds the colour alone, so only a colour change, or whatever else the panel itself
    // adds to the key, makes the control draw again.
    bool AddDrawKey(CDrawKey* key) const override
    {
        key->AddWord(colour);
        return keyed;
    }
};

// The pixel at the point of the controls (rectangle and colour, in this order) drawn afresh over the panel's
// background.
uint32_t DrawnAfresh(const std::vector<std::pair<CIntRect, uint32_t>>& controls, CIntPoint at)
{
    // A separate panel per call gives reference pixels with no cached layer or picture behind
    // them.
    TestPanel fresh;
    for (const auto& [rect, argb] : controls)
        fresh.Add(rect, CParamAddress(), {.argb = argb});
    fresh.Resize(400, 200, CDC::GetScreenDC());
    return fresh.GetMemoryDC()->GetPixelARGB(at.x, at.y);
}

// Steps trace the picture cache. Unchanged keyed controls are copied, and only unkeyed draws. A
// new colour draws k1 alone. A region from x = 80 cuts k2 (60..100): k2 is drawn, but only its
// right half is repainted, so (70, 30) keeps green. The next whole repaint draws k2 again to mend
// it, and the repaint after that copies it. Changing o2 draws o1 too, because they overlap.
// Hovering k1 draws it again. Moving k2, or turning control caching off, draws all five.
TEST(CBaseControlPanel, ControlsUnchangedSinceTheirLastPictureAreCopiedAndChangedOnesDrawnAgain)
{
    // Half-transparent colours: a control drawn over a stale picture of itself instead of the background shows.
    constexpr uint32_t kRed = 0x80FF0000, kGreen = 0x8000FF00, kBlue = 0x800000FF, kPink = 0x80FF00FF;
    TestPanel panel;
    auto add = [&](const CIntRect& r, uint32_t argb) {
        return panel.AddControl(std::make_unique<KeyedControl>(&panel, r, CParamAddress(), argb));
    };
    KeyedControl* k1 = add({10, 10, 50, 50}, kRed);
    KeyedControl* k2 = add({60, 10, 100, 50}, kGreen);
    // Two that overlap: their picture depends on the order they are drawn in, so they are kept and drawn together.
    KeyedControl* o1 = add({200, 10, 240, 50}, kBlue);
    KeyedControl* o2 = add({230, 30, 270, 70}, kPink);
    KeyedControl* unkeyed = add({300, 10, 340, 50}, kGreen);
    unkeyed->keyed = false;
    panel.SetStaticLayerCaching(true);
    panel.Resize(400, 200, CDC::GetScreenDC());
    // Resize paints with the default smoothing, every later repaint with high quality.
    panel.RedrawVisible();

    const CIntRect whole(0, 0, 400, 200);
    struct Step {
        const char* what;
        std::function<void()> change;
        CIntRect region;
        std::array<int, 5> draws;         // k1, k2, o1, o2, unkeyed
        uint32_t k1Left, k2Left, k2Right; // colours drawn afresh at (30, 30), (70, 30) and (90, 30)
        uint32_t o2Colour;                // where o2 lies over o1, at (235, 40)
    };
    const std::vector<Step> steps = {
        {"nothing changed", [] {}, whole, {0, 0, 0, 0, 1}, kRed, kGreen, kGreen, kPink},
        {"a new colour", [&] { k1->colour = kBlue; }, whole, {1, 0, 0, 0, 1}, kBlue, kGreen, kGreen, kPink},
        {"a region that cuts a changed control",
         [&] { k2->colour = kPink; },
         {80, 0, 400, 200},
         {0, 1, 0, 0, 1},
         kBlue,
         kGreen,
         kPink,
         kPink},
        {"the next whole repaint mends the rest", [] {}, whole, {0, 1, 0, 0, 1}, kBlue, kPink, kPink, kPink},
        {"and copies it after", [] {}, whole, {0, 0, 0, 0, 1}, kBlue, kPink, kPink, kPink},
        {"one of two overlapping controls changed",
         [&] { o2->colour = kRed; },
         whole,
         {0, 0, 1, 1, 1},
         kBlue,
         kPink,
         kPink,
         kRed},
        {"the mouse over a control",
         [&] {
             std::vector<CIntRect> dirty;
             const CIntPoint p(30, 30);
             panel.OnMouse(MOUSE_MOVE, &p, 0, &dirty, 0);
         },
         whole,
         {1, 0, 0, 0, 1},
         kBlue,
         kPink,
         kPink,
         kRed},
        {"a control moved", [&] { k2->SetRect(62, 10, 102, 50); }, whole, {1, 1, 1, 1, 1}, kBlue, kPink, kPink, kRed},
        {"the caching off", [&] { panel.SetControlCaching(false); }, whole, {1, 1, 1, 1, 1}, kBlue, kPink, kPink, kRed},
        {"and still off", [] {}, whole, {1, 1, 1, 1, 1}, kBlue, kPink, kPink, kRed},
    };
    for (const Step& step : steps) {
        step.change();
        panel.ResetCounts();
        panel.Redraw(&step.region, false, true);
        EXPECT_EQ((std::array<int, 5>{k1->draws, k2->draws, o1->draws, o2->draws, unkeyed->draws}), step.draws)
            << step.what;
        const CDC* dc = panel.GetMemoryDC();
        // A lone 10 x 10 control at the origin sampled at (5, 5) gives the colour a single control
        // of that colour shows over the background, which is the expected value for each sampled
        // pixel.
        const CIntRect at(0, 0, 10, 10);
        EXPECT_EQ(dc->GetPixelARGB(30, 30), DrawnAfresh({{at, step.k1Left}}, {5, 5})) << step.what;
        EXPECT_EQ(dc->GetPixelARGB(70, 30), DrawnAfresh({{at, step.k2Left}}, {5, 5})) << step.what;
        EXPECT_EQ(dc->GetPixelARGB(90, 30), DrawnAfresh({{at, step.k2Right}}, {5, 5})) << step.what;
        // Both overlapping controls are rebuilt with their own rectangles and o1 first, so the
        // reference blends the two in the same order.
        EXPECT_EQ(dc->GetPixelARGB(235, 40),
                  DrawnAfresh({{o1->GetControlRect(), kBlue}, {o2->GetControlRect(), step.o2Colour}}, {235, 40}))
            << step.what;
    }
}

} // namespace
