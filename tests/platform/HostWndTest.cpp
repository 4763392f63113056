/*
 * Drives real windows through the platform layer with simulated input and checks what reaches each
 * overridable hook. RecordingHost logs mouse, key, paint, focus, tooltip, command and message
 * traffic in public vectors. The HostWindow fixture creates, shows and activates one top-level
 * host and pumps pending events before each test. Tests inject input with CInputSimulator, call
 * CPlatformApp::ProcessEvents or ProcessEventsUntil where the effect arrives later, then compare
 * the logs. Other hosts override PreTranslateMessage to route or observe keys, and RecordingEdit
 * stands in for an in-place editor that can end itself.
 */
#include "platform/CAcceleratorTable.h"
#include "platform/CDC.h"
#include "platform/CEdit.h"
#include "platform/CHostWnd.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/testing/CLateFrameSimulator.h"
#include "platform/CPlatformApp.h"
#include "platform/CSplitterWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records one mouse hook call. The defaulted == compares all four fields, so whole expected
// sequences can be compared entry by entry.
struct MouseRecord {
    UINT message;
    UINT flags;
    POINT point;
    int delta;
    bool operator==(const MouseRecord&) const = default;
};

// A host that records what reaches it, as a panel host would forward it.
class RecordingHost : public CHostWnd {
public:
    std::vector<MouseRecord> mouse;
    // Shift is read with GetKeyState during the hook, where a negative value means the key is held
    // down.
    std::vector<std::pair<UINT, bool>> keys; // key, Shift held
    std::vector<RECT> paints;
    std::vector<int> paintClipKinds; // what GetClipBox said during each paint
    std::vector<POINT> tooltipAsks;
    std::string tooltip;
    int focusIns = 0, focusOuts = 0;
    bool captureOnDown = false;
    std::vector<UINT> commands;
    std::vector<std::pair<UINT, WPARAM>> messages;

protected:
    // Logs the clip box and the kind of clip the context reports, such as COMPLEXREGION for
    // separate rectangles, then fills the clip box so the paint leaves pixels.
    void OnPaint(CDC* dc, const RECT& clipBox) override
    {
        paints.push_back(clipBox);
        RECT box{};
        paintClipKinds.push_back(dc->GetClipBox(&box));
        dc->FillSolidRect(&clipBox, RGB(20, 20, 100));
    }
    // With captureOnDown set, a left press takes the mouse capture and the release frees it, as a
    // drag does.
    void OnMouse(UINT message, UINT flags, POINT point, int delta) override
    {
        mouse.push_back({message, flags, point, delta});
        if (captureOnDown && message == WM_LBUTTONDOWN)
            SetCapture();
        if (captureOnDown && message == WM_LBUTTONUP)
            ReleaseCapture();
    }
    void OnKeyDown(UINT key, UINT) override { keys.emplace_back(key, GetKeyState(VK_SHIFT) < 0); }
    void OnSetFocus() override { ++focusIns; }
    void OnKillFocus() override { ++focusOuts; }
    std::string GetTooltipText(POINT point) override
    {
        tooltipAsks.push_back(point);
        return tooltip;
    }
    // Logs every message before handing it to the base handler, so default processing still runs.
    // WM_COMMAND ids come from the low word of wParam.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        messages.emplace_back(message, wParam);
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

class HostWindow : public testing::Test {
protected:
    // The window is shown, activated and its pending events handled before any test simulates
    // input on it.
    HostWindow()
    {
        top.CreateTopLevel(nullptr, "Panel", 300, 200);
        top.ShowWindow(SW_SHOW);
        CInputSimulator::Activate(&top);
        CPlatformApp::ProcessEvents();
    }
    RecordingHost top;
};

// A double click arrives as a press followed by WM_LBUTTONDBLCLK, both carrying MK_LBUTTON. Each
// release carries no flags, the move while the button is down carries MK_LBUTTON, and a modifier
// given for a press does not recur on its release. Wheel deltas pass through unchanged, 120 and
// -240.
TEST_F(HostWindow, MouseMessagesArriveWithTheirCodesFlagsAndClientPoints)
{
    CInputSimulator::MouseButton(&top, WM_LBUTTONDOWN, POINT{10, 20});
    CInputSimulator::MouseMove(&top, POINT{30, 40});
    CInputSimulator::MouseButton(&top, WM_LBUTTONUP, POINT{30, 40});
    CInputSimulator::MouseButton(&top, WM_RBUTTONDOWN, POINT{5, 6}, MK_SHIFT);
    CInputSimulator::MouseButton(&top, WM_RBUTTONUP, POINT{5, 6});
    CInputSimulator::MouseButton(&top, WM_LBUTTONDBLCLK, POINT{7, 8}, MK_CONTROL);
    CInputSimulator::MouseButton(&top, WM_LBUTTONUP, POINT{7, 8});
    CInputSimulator::Wheel(&top, POINT{50, 60}, 120);
    CInputSimulator::Wheel(&top, POINT{50, 60}, -240);
    const std::vector<MouseRecord> expected = {
        {WM_LBUTTONDOWN, MK_LBUTTON, {10, 20}, 0},
        {WM_MOUSEMOVE, MK_LBUTTON, {30, 40}, 0},
        {WM_LBUTTONUP, 0, {30, 40}, 0},
        {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, {5, 6}, 0},
        {WM_RBUTTONUP, 0, {5, 6}, 0},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, {7, 8}, 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, {7, 8}, 0},
        {WM_LBUTTONUP, 0, {7, 8}, 0},
        {WM_MOUSEWHEEL, 0, {50, 60}, 120},
        {WM_MOUSEWHEEL, 0, {50, 60}, -240},
    };
    ASSERT_EQ(top.mouse.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(top.mouse[i], expected[i]) << "event " << i << " message " << std::hex << top.mouse[i].message;
}

TEST_F(HostWindow, CaptureKeepsTheEventsComingOutsideTheWindow)
{
    RecordingHost child;
    // The child with id 7 covers 0 to 100 of the top window and must be found by that id.
    ASSERT_TRUE(child.CreateChild(&top, RECT{0, 0, 100, 100}, 7));
    EXPECT_EQ(top.GetDlgItem(7), &child);
    // Without capture, a move beside the child goes to the window under the mouse.
    CInputSimulator::MouseMove(&child, POINT{150, 50});
    EXPECT_TRUE(child.mouse.empty());
    EXPECT_FALSE(top.mouse.empty());

    // From here the child captures on press. Moves at x = 150, and even far outside the top
    // window, go to the child in its own coordinates until the release ends the capture;
    // afterwards the same move no longer reaches it.
    child.captureOnDown = true;
    CInputSimulator::MouseButton(&child, WM_LBUTTONDOWN, POINT{10, 10});
    EXPECT_EQ(CWnd::GetCapture(), &child);
    CInputSimulator::MouseMove(&child, POINT{150, 50});
    CInputSimulator::MouseMove(&child, POINT{-40, 400}); // outside the top-level window too
    CInputSimulator::MouseButton(&child, WM_LBUTTONUP, POINT{-40, 400});
    ASSERT_EQ(child.mouse.size(), 4u);
    EXPECT_EQ(child.mouse[1].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(child.mouse[1].point, (POINT{150, 50}));
    EXPECT_EQ(child.mouse[2].point, (POINT{-40, 400}));
    EXPECT_EQ(child.mouse[3].message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    CInputSimulator::MouseMove(&child, POINT{150, 50});
    EXPECT_EQ(child.mouse.size(), 4u);
}

// Virtual-key codes arrive unchanged together with the Shift state, and Tab reaches the key hook
// instead of moving the focus.
TEST_F(HostWindow, KeysArriveAsVirtualKeysAndTabStaysWithTheWindow)
{
    top.SetFocus();
    CPlatformApp::ProcessEvents();
    EXPECT_EQ(CWnd::GetFocus(), &top);
    EXPECT_GE(top.focusIns, 1);
    struct Case {
        UINT key;
        bool shift;
    };
    const Case cases[] = {{VK_TAB, false},  {VK_TAB, true}, {VK_RETURN, false}, {VK_ESCAPE, false},
                          {VK_LEFT, false}, {VK_UP, false}, {VK_RIGHT, false},  {VK_DOWN, false}};
    for (const Case& c : cases)
        CInputSimulator::KeyDown(&top, c.key, c.shift);
    ASSERT_EQ(top.keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(top.keys[i].first, cases[i].key) << i;
        EXPECT_EQ(top.keys[i].second, cases[i].shift) << i;
    }
    EXPECT_EQ(CWnd::GetFocus(), &top); // Tab did not move the focus away
}

// InvalidateRect followed by UpdateWindow paints at once with exactly the dirty rectangle as the
// clip box. A second UpdateWindow with nothing invalid paints nothing, and a zero-width rectangle
// (left 40 equals right 40) adds no paint.
TEST_F(HostWindow, RepaintsOnlyTheRectanglesItIsTold)
{
    CPlatformApp::ProcessEvents();
    top.paints.clear();
    const RECT dirty{10, 10, 30, 20};
    top.InvalidateRect(&dirty);
    top.UpdateWindow();
    ASSERT_EQ(top.paints.size(), 1u);
    EXPECT_EQ(top.paints[0], (RECT{10, 10, 30, 20}));

    top.UpdateWindow(); // nothing more is invalid
    EXPECT_EQ(top.paints.size(), 1u);

    const RECT empty{40, 40, 40, 60};
    top.InvalidateRect(&empty);
    top.UpdateWindow();
    EXPECT_EQ(top.paints.size(), 1u);
}

TEST_F(HostWindow, PaintingTwoDistantRectanglesDrawsInsideThemOnly)
{
    CPlatformApp::ProcessEvents();
    top.paints.clear();
    top.paintClipKinds.clear();
    const RECT first{0, 0, 10, 10};
    const RECT second{200, 150, 210, 160};
    top.InvalidateRect(&first);
    top.InvalidateRect(&second);
    top.UpdateWindow();
    // One paint for their bounding box, but the drawing is clipped to the two rectangles, not the box.
    ASSERT_EQ(top.paints.size(), 1u);
    EXPECT_EQ(top.paints[0], (RECT{0, 0, 210, 160}));
    // COMPLEXREGION means the clip is more than one rectangle, so drawing between the two dirty
    // areas is cut off.
    EXPECT_EQ(top.paintClipKinds[0], COMPLEXREGION);
}

// The host is asked for tip text at the exact point, and that text becomes the visible tip. A
// later request where the text is empty must hide the tip, which may happen only after some event
// processing, hence the bounded wait.
TEST_F(HostWindow, TooltipTextIsAskedAtThePoint)
{
    top.tooltip = "Input 1 gain";
    CInputSimulator::RequestTooltip(&top, POINT{12, 34});
    ASSERT_EQ(top.tooltipAsks.size(), 1u);
    EXPECT_EQ(top.tooltipAsks[0], (POINT{12, 34}));
    EXPECT_EQ(CInputSimulator::VisibleTooltip(), "Input 1 gain");
    top.tooltip.clear();
    CInputSimulator::RequestTooltip(&top, POINT{200, 100});
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([] { return CInputSimulator::VisibleTooltip().empty(); }, 10000));
}

TEST_F(HostWindow, TrackedLeaveAndHoverArriveOncePerRequest)
{
    CInputSimulator::MouseMove(&top, POINT{20, 20});
    top.mouse.clear();
    // A TME_LEAVE request produces one WM_MOUSELEAVE and then lapses, so leaving again after
    // moving back in sends nothing until tracking is requested again.
    top.TrackMouseEvent(TME_LEAVE);
    CInputSimulator::Leave(&top);
    CInputSimulator::MouseMove(&top, POINT{20, 20});
    CInputSimulator::Leave(&top);
    int leaves = 0;
    for (const MouseRecord& r : top.mouse)
        leaves += r.message == WM_MOUSELEAVE;
    EXPECT_EQ(leaves, 1);

    top.mouse.clear();
    // With TME_HOVER and a time of 5, resting after the move produces WM_MOUSEHOVER carrying the
    // last move's point.
    top.TrackMouseEvent(TME_HOVER, 5);
    CInputSimulator::MouseMove(&top, POINT{25, 26});
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] {
            for (const MouseRecord& r : top.mouse)
                if (r.message == WM_MOUSEHOVER)
                    return true;
            return false;
        },
        2000));
    EXPECT_EQ(top.mouse.back().point, (POINT{25, 26}));
}

// SetMinimumSize wins over a smaller SetClientSize, so the client area stays at least 180 x 120.
// With a close notice set, closing only hides the window. kClosed then reaches the owner later,
// with the window's CHostWnd pointer in wParam.
TEST_F(HostWindow, FloatingWindowRetitlesKeepsItsMinimumAndTellsItsOwnerWhenClosed)
{
    RecordingHost floating;
    ASSERT_TRUE(floating.CreateTopLevel(&top, "Device 1", 200, 150));
    floating.SetMinimumSize(180, 120);
    floating.ShowWindow(SW_SHOW);
    floating.Raise();
    floating.SetWindowText("Device 1 - Outputs");
    EXPECT_EQ(floating.GetWindowText(), "Device 1 - Outputs");
    floating.SetClientSize(100, 100);
    CPlatformApp::ProcessEvents();
    RECT client;
    floating.GetClientRect(&client);
    EXPECT_GE(client.right, 180);
    EXPECT_GE(client.bottom, 120);

    constexpr UINT kClosed = WM_USER + 77;
    floating.SetCloseNotice(&top, kClosed);
    CInputSimulator::Close(&floating);
    EXPECT_FALSE(floating.IsWindowVisible());
    EXPECT_TRUE(floating.IsWindow()); // hidden; the owner destroys it
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return !top.messages.empty(); }, 10000));
    EXPECT_EQ(top.messages[0], (std::pair<UINT, WPARAM>(kClosed, WPARAM(static_cast<CHostWnd*>(&floating)))));
}

// SetWindowPlacement keeps the 400 x 300 normal rectangle. After maximising, showCmd reads
// SW_SHOWMAXIMIZED while the normal rectangle keeps its size, and a null output pointer makes
// GetWindowPlacement return false.
TEST_F(HostWindow, PlacementRestoresTheNormalRectangleAndTheShowCommand)
{
    RecordingHost window;
    window.CreateTopLevel(nullptr, "Sondera", 300, 200);
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = RECT{40, 50, 440, 350};
    ASSERT_TRUE(window.SetWindowPlacement(&placement));
    CPlatformApp::ProcessEvents();
    WINDOWPLACEMENT read;
    ASSERT_TRUE(window.GetWindowPlacement(&read));
    EXPECT_EQ(read.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(read.rcNormalPosition.right - read.rcNormalPosition.left, 400);
    EXPECT_EQ(read.rcNormalPosition.bottom - read.rcNormalPosition.top, 300);

    window.ShowWindow(SW_SHOWMAXIMIZED);
    CPlatformApp::ProcessEvents();
    ASSERT_TRUE(window.GetWindowPlacement(&read));
    EXPECT_EQ(read.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(read.rcNormalPosition.right - read.rcNormalPosition.left, 400);
    EXPECT_FALSE(top.GetWindowPlacement(nullptr));
}

// Returns the placement's normal rectangle, marking the test failed if it cannot be read.
RECT PlacedRect(const RecordingHost& window)
{
    WINDOWPLACEMENT read;
    EXPECT_TRUE(window.GetWindowPlacement(&read));
    return read.rcNormalPosition;
}

// As under X11: the frame is known only once the window is shown. Each start applies what the last one
// stored, and the window comes back where it was instead of climbing by the title bar's height.
TEST_F(HostWindow, AStoredPlacementComesBackWhereItWasThoughTheFrameIsKnownOnlyAfterShowing)
{
    // The simulated frame sizes become known only after showing. Three starts in a row each apply
    // the rectangle read back by the one before, and every one must read back 100, 120, 500, 420.
    CLateFrameSimulator frame(4, 30, 4, 4);
    RECT stored{100, 120, 500, 420};
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        RecordingHost window;
        window.CreateTopLevel(nullptr, "Sondera", 300, 200);
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = stored;
        ASSERT_TRUE(window.SetWindowPlacement(&placement));
        CPlatformApp::ProcessEvents();
        const RECT placed = PlacedRect(window);
        EXPECT_TRUE(placed == (RECT{100, 120, 500, 420}))
            << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
        stored = placed;
    }
}

TEST_F(HostWindow, APlacementWithTheTitleBarOffEveryScreenIsMovedBackOn)
{
    // A -1 in placed means that side is not checked. Every case keeps the 400 x 300 size, a top at
    // 0 or below the screen's top edge, and a left below 5000. A title bar above the screen is
    // moved to (0, 0), a window far right or far down is pulled back, and one whose title bar is
    // on screen stays put.
    const struct {
        RECT stored;
        RECT placed;
    } cases[] = {
        {{-1, -39, 399, 261}, {0, 0, 400, 300}},
        {{5000, 40, 5400, 340}, {-1, 40, -1, 340}}, // moved left onto the screen, height kept
        {{30, 5000, 430, 5300}, {30, -1, 430, -1}},
        {{20, 500, 420, 800}, {20, 500, 420, 800}}, // the title bar is on the screen, the rest below it
        {{20, 30, 420, 330}, {20, 30, 420, 330}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.top);
        RecordingHost window;
        window.CreateTopLevel(nullptr, "Sondera", 300, 200);
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = c.stored;
        ASSERT_TRUE(window.SetWindowPlacement(&placement));
        CPlatformApp::ProcessEvents();
        const RECT placed = PlacedRect(window);
        EXPECT_EQ(placed.right - placed.left, 400);
        EXPECT_EQ(placed.bottom - placed.top, 300);
        EXPECT_GE(placed.top, 0);
        EXPECT_LT(placed.left, 5000);
        if (c.placed.left != -1) {
            EXPECT_EQ(placed.left, c.placed.left);
        }
        if (c.placed.top != -1) {
            EXPECT_EQ(placed.top, c.placed.top);
        }
    }
}

// An edit that records its hooks and ends itself on Enter or Esc, as the in-place editors do.
class RecordingEdit : public CEdit {
public:
    std::vector<UINT> keys;
    int killFocus = 0;
    std::string textAtKill;
    bool digitsOnly = false;
    bool endsOnKeys = true;

protected:
    // Destroys itself from inside its own key hook on Enter, Esc or Tab when endsOnKeys is set;
    // tests then check the key went no further.
    void OnKeyDown(UINT key, UINT) override
    {
        keys.push_back(key);
        if (endsOnKeys && (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB))
            DestroyWindow();
    }
    // Returning false drops the character. In digit mode only 0 to 9 and the three listed control
    // codes get through.
    bool OnChar(UINT c) override { return !digitsOnly || (c >= '0' && c <= '9') || c == 8 || c == 13 || c == 27; }
    void OnKillFocus() override
    {
        // The text is taken at focus loss, to show what the edit held when it lost the focus.
        ++killFocus;
        textAtKill = GetWindowText();
    }
};

TEST_F(HostWindow, InPlaceEditTakesTextAndEndsOnItsKeys)
{
    for (UINT endKey : {UINT(VK_RETURN), UINT(VK_ESCAPE), UINT(VK_TAB)}) {
        RecordingEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER, RECT{10, 10, 110, 30}, &top, 1066));
        EXPECT_EQ(top.GetDlgItem(1066), &edit);
        edit.SetWindowText("-6.0 dB");
        edit.SetLimitText(8);
        edit.SetFocus();
        edit.SetSel(0, -1);
        CPlatformApp::ProcessEvents();
        CInputSimulator::Type(&top, "3.5dB and more");
        EXPECT_EQ(edit.GetWindowText(), "3.5dB an"); // replaced the selection, stopped at the limit
        top.keys.clear();
        CInputSimulator::KeyDown(&top, endKey);
        EXPECT_EQ(edit.keys.back(), endKey);
        EXPECT_FALSE(edit.IsWindow());
        EXPECT_EQ(edit.killFocus, 1);
        EXPECT_EQ(edit.textAtKill, "3.5dB an");
        EXPECT_TRUE(top.keys.empty()) << "the key reached the panel host";
        EXPECT_EQ(top.GetDlgItem(1066), nullptr);
        // Handles whatever the destruction queued before the next iteration's edit takes id 1066.
        CPlatformApp::ProcessEvents();
    }
}

// With the edit staying open, Enter, Esc, Tab and Enter all reach it in order, none reach the
// host, and the focus stays on the edit.
TEST_F(HostWindow, EnterAndEscInAnEditThatStaysOpenGoToTheEditOnly)
{
    RecordingEdit edit;
    edit.endsOnKeys = false;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &top, 1066));
    edit.SetFocus();
    CPlatformApp::ProcessEvents();
    const UINT keys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_RETURN};
    for (UINT key : keys)
        CInputSimulator::KeyDown(&top, key);
    EXPECT_EQ(edit.keys, std::vector<UINT>(std::begin(keys), std::end(keys)));
    EXPECT_TRUE(edit.IsWindow());
    EXPECT_TRUE(top.keys.empty()) << "a key reached the panel host, first " << top.keys.front().first;
    EXPECT_EQ(CWnd::GetFocus(), &edit);
}

// The digitsOnly filter drops "a" and "-", while ES_NUMBER alone drops "x" from the second edit.
// Moving the focus to the second edit counts as exactly one focus loss for the first.
TEST_F(HostWindow, EditFiltersCharactersAndLosingTheFocusIsReported)
{
    RecordingEdit digits;
    digits.digitsOnly = true;
    ASSERT_TRUE(digits.Create(WS_CHILD | WS_VISIBLE | ES_RIGHT, RECT{0, 0, 80, 20}, &top, 1067));
    digits.SetFocus();
    CPlatformApp::ProcessEvents();
    CInputSimulator::Type(&top, "1a2-3");
    EXPECT_EQ(digits.GetWindowText(), "123");

    RecordingEdit number;
    ASSERT_TRUE(number.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, RECT{0, 30, 80, 50}, &top, 1068));
    number.SetFocus();
    CPlatformApp::ProcessEvents();
    EXPECT_EQ(digits.killFocus, 1); // the click elsewhere
    CInputSimulator::Type(&top, "4x5");
    EXPECT_EQ(number.GetWindowText(), "45");
}

// Accelerators installed on the top window turn Ctrl+Z, Alt+Backspace and Ctrl+Y into WM_COMMAND
// with their ids, whether the edit or the window has the focus. Ctrl+Shift+Y matches no entry, and
// after Uninstall Ctrl+Z sends nothing.
TEST_F(HostWindow, AcceleratorsWorkWhateverHasTheFocus)
{
    CAcceleratorTable table;
    table.Add(FCONTROL, 'Z', 57643);
    table.Add(FALT, VK_BACK, 57643);
    table.Add(FCONTROL, 'Y', 57644);
    table.Install(&top);

    RecordingEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &top, 1066);
    edit.SetFocus();
    CPlatformApp::ProcessEvents();
    CInputSimulator::KeyDown(&top, 'Z', false, true);
    CInputSimulator::KeyDown(&top, VK_BACK, false, false, true);
    top.SetFocus();
    CPlatformApp::ProcessEvents();
    CInputSimulator::KeyDown(&top, 'Y', false, true);
    CInputSimulator::KeyDown(&top, 'Y', true, true); // Ctrl+Shift+Y is not in the table
    EXPECT_EQ(top.commands, (std::vector<UINT>{57643, 57643, 57644}));
    table.Uninstall();
    CInputSimulator::KeyDown(&top, 'Z', false, true);
    EXPECT_EQ(top.commands.size(), 3u);
}

// A host that routes Enter to its in-place editor, as the panel windows do before the dialog sees it.
class RoutingHost : public RecordingHost {
protected:
    // Returning true ends the handling of Enter here, whether or not child 1066 exists. Every
    // other key returns false and goes on along the normal route.
    bool PreTranslateMessage(UINT message, UINT key, UINT flags) override
    {
        if (message == WM_KEYDOWN && key == VK_RETURN) {
            if (CWnd* editor = GetDlgItem(1066))
                editor->SendMessage(WM_KEYDOWN, key, flags);
            routed++;
            return true;
        }
        return false;
    }

public:
    int routed = 0;
};

// Pre-translation on the top-level host sees Enter even while a child edit has the focus, and
// consumes it in both focus states. Neither the edit's nor the host's key hook records it.
TEST(HostWindowKeys, PreTranslationSeesTheKeysOfChildWindowsFirst)
{
    RoutingHost host;
    host.CreateTopLevel(nullptr, "Routing", 200, 100);
    host.ShowWindow(SW_SHOW);
    CInputSimulator::Activate(&host);
    RecordingEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &host, 1066);
    edit.SetFocus();
    CPlatformApp::ProcessEvents();
    CInputSimulator::KeyDown(&host, VK_RETURN);
    EXPECT_EQ(host.routed, 1);
    EXPECT_TRUE(edit.keys.empty()); // consumed before the edit saw it
    host.SetFocus();
    CPlatformApp::ProcessEvents();
    CInputSimulator::KeyDown(&host, VK_RETURN);
    EXPECT_EQ(host.routed, 2);
    EXPECT_TRUE(host.keys.empty());
}

// A host that records what its pre-translation sees and lets every key through.
class PreTranslatingHost : public RecordingHost {
public:
    struct Seen {
        UINT message;
        UINT key;
        bool altBit; // bit 29 of the key flags
        bool operator==(const Seen&) const = default;
        // Lets gtest print Seen values readably when a comparison fails.
        friend void PrintTo(const Seen& s, std::ostream* os)
        {
            *os << "{message 0x" << std::hex << s.message << ", key 0x" << s.key << std::dec << ", alt " << s.altBit
                << "}";
        }
    };
    std::vector<Seen> seen;

protected:
    // Only records and then returns false, so every key continues on to the focus window and the
    // accelerators.
    bool PreTranslateMessage(UINT message, UINT key, UINT flags) override
    {
        seen.push_back({message, key, (flags & (1u << 29)) != 0});
        return false;
    }
};

// For focus on the host, a child edit and a child pane in turn, each key must pass pre-translation
// exactly once, not once per window level, and the accelerator must still fire exactly once.
TEST(HostWindowKeys, EachKeyIsPreTranslatedOnceWhateverHasTheFocus)
{
    PreTranslatingHost top;
    top.CreateTopLevel(nullptr, "Once", 300, 200);
    top.ShowWindow(SW_SHOW);
    CInputSimulator::Activate(&top);
    RecordingEdit edit;
    edit.endsOnKeys = false;
    edit.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &top, 1066);
    RecordingHost pane;
    pane.CreateChild(&top, RECT{0, 40, 200, 140}, 7);
    CAcceleratorTable table;
    table.Add(FCONTROL, 'Z', 57643);
    table.Install(&top);

    CWnd* const focusTargets[] = {&top, &edit, &pane};
    for (CWnd* target : focusTargets) {
        target->SetFocus();
        CPlatformApp::ProcessEvents();
        ASSERT_EQ(CWnd::GetFocus(), target);
        top.seen.clear();
        top.commands.clear();
        CInputSimulator::KeyDown(&top, VK_LEFT);
        CInputSimulator::KeyDown(&top, 'Z', false, true);
        EXPECT_EQ(top.seen,
                  (std::vector<PreTranslatingHost::Seen>{{WM_KEYDOWN, VK_LEFT, false}, {WM_KEYDOWN, 'Z', false}}))
            << "focus on window " << target->GetDlgCtrlID();
        EXPECT_EQ(top.commands, (std::vector<UINT>{57643})) << "focus on window " << target->GetDlgCtrlID();
    }
}

TEST(HostWindowKeys, AltAndKeysWithAltHeldArriveAsSystemKeys)
{
    PreTranslatingHost top;
    top.CreateTopLevel(nullptr, "Alt", 300, 200);
    top.ShowWindow(SW_SHOW);
    CInputSimulator::Activate(&top);
    top.SetFocus();
    CPlatformApp::ProcessEvents();
    struct Case {
        UINT key;
        bool alt; // Alt held as the key goes down
        PreTranslatingHost::Seen expected;
    };
    // The window system reports the press of Alt itself without Alt among the held keys.
    const Case cases[] = {
        {VK_MENU, false, {WM_SYSKEYDOWN, VK_MENU, true}}, {VK_MENU, true, {WM_SYSKEYDOWN, VK_MENU, true}},
        {'F', true, {WM_SYSKEYDOWN, 'F', true}},          {VK_F1, true, {WM_SYSKEYDOWN, VK_F1, true}},
        {'F', false, {WM_KEYDOWN, 'F', false}},           {VK_SHIFT, false, {WM_KEYDOWN, VK_SHIFT, false}},
    };
    // Alt itself, or any key pressed with Alt held, arrives as WM_SYSKEYDOWN with flag bit 29 set.
    // Plain keys, Shift included, arrive as WM_KEYDOWN without that bit.
    for (const Case& c : cases) {
        top.seen.clear();
        CInputSimulator::KeyDown(&top, c.key, false, false, c.alt);
        ASSERT_EQ(top.seen.size(), 1u) << "key " << c.key;
        EXPECT_EQ(top.seen[0], c.expected) << "key " << c.key << " alt " << c.alt;
    }
}

// Column 0 gets an ideal width of 120 and a minimum of 80. Widening the splitter to 500 keeps
// column 0 at 120 and gives the extra width to the right pane, whose client width then exceeds
// 300.
TEST_F(HostWindow, SplitterOpensAtTheIdealWidthAndGivesGrowthToTheRightPane)
{
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.Create(&top, RECT{0, 0, 300, 200}, 0xE900));
    RecordingHost left, right;
    left.CreateChild(&top, RECT{0, 0, 10, 10}, 1);
    right.CreateChild(&top, RECT{0, 0, 10, 10}, 2);
    splitter.SetColumnInfo(0, 120, 80);
    ASSERT_TRUE(splitter.SetPane(0, &left));
    ASSERT_TRUE(splitter.SetPane(1, &right));
    splitter.RecalcLayout();
    CPlatformApp::ProcessEvents();
    int current = 0, minimum = 0;
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 120);
    EXPECT_EQ(minimum, 80);
    EXPECT_EQ(splitter.GetPane(1), &right);

    splitter.MoveWindow(0, 0, 500, 200);
    CPlatformApp::ProcessEvents();
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 120);
    RECT r;
    right.GetClientRect(&r);
    EXPECT_GT(r.right, 300);

    splitter.SetColumnInfo(0, 20, 80); // an ideal below the minimum opens at the minimum
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 80);
}

} // namespace
