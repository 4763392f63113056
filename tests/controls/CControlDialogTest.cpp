/*
 * Tests a floating window that shows one TestPanel above an owner top-level window. Each test
 * drives the window with CInputSimulator, direct calls or model changes, then reads counters kept
 * by the panel, its controls and the owner. The fixture builds things in a fixed order: owner,
 * panel layout, dialog creation, show, activation, event processing, and a count reset. The panel
 * must be attached before Create, because the window takes its client size and title from the
 * panel. Teardown destroys the dialog before its owner.
 */
#include "controls/CControlDialog.h"

#include "controls/CBaseControlPanel.h"
#include "foundation/Messages.h"
#include "platform/CEdit.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/testing/WindowStacking.h"
#include "platform/CPlatformApp.h"
#include "tests/controls/DragControl.h"
#include "tests/controls/ModelFixture.h"
#include "tests/controls/TestPanel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window as far as a floating window sees it: it owns the window and hears when it closes.
class OwnerWindow : public CHostWnd {
public:
    // Every message the owner receives, in arrival order, paired with its wParam, so a test can
    // find the close notification and see which window sent it.
    std::vector<std::pair<UINT, WPARAM>> messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before forwarding, so messages that the base class handles still appear in the
        // list.
        messages.emplace_back(message, wParam);
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

// A floating window showing a panel of three tab-order controls, an overlay control and a drag control, over
// a model with one device.
class ControlDialogTest : public ModelFixture {
protected:
    ControlDialogTest()
    {
        owner.CreateTopLevel(nullptr, "Main", 400, 300);
        panel.SetPreferredSize(320, 200);
        // Tab stops are filed in the order they are added, which gives a, b, c as the tab order. A
        // point such as (30, 30) lies on a and (80, 30) lies on b.
        a = panel.Add({10, 10, 50, 50}, Address(1), {.tab = true});
        b = panel.Add({60, 10, 100, 50}, Address(2), {.tab = true});
        c = panel.Add({110, 10, 150, 50}, Address(3), {.tab = true});
        // The meter is neither a tab stop nor part of the normal repaint set, so only the
        // overlay-redraw test expects it to draw.
        meter = panel.Add({160, 10, 170, 90}, Address(4), {.overlay = true});
        // The drag control covers x 10 to 30 and y 100 to 190, so the press at (20, 120) in the
        // drag test lands on it.
        drag = panel.AddControl(std::make_unique<DragControl>(&panel, CIntRect(10, 100, 30, 190), Address(5)));
        // Shares the panel's draw log, so the drag control's paints are recorded alongside the
        // rest of the panel.
        drag->drawLog = &panel.drawLog;
        dialog = std::make_unique<CControlDialog>(&owner);
        // Must come before Create: the window is sized to the panel's preferred 320 x 200 and
        // titled with its name, as the first test checks.
        dialog->SetPanel(&panel);
        EXPECT_TRUE(dialog->Create());
        dialog->ShowWindow(SW_SHOW);
        CInputSimulator::Activate(dialog.get());
        CPlatformApp::ProcessEvents();
        // Cleared after the first show and paint, so every test starts from zero draws,
        // backgrounds and focus losses.
        panel.ResetCounts();
    }

    ~ControlDialogTest() override
    {
        // The floating window goes first, while its owner window still exists; resetting it also
        // detaches the panel, as the close test shows.
        dialog.reset();
        owner.DestroyWindow();
    }

    std::vector<CIntRect> Rects(std::initializer_list<CIntRect> rects) { return std::vector<CIntRect>(rects); }

    OwnerWindow owner;
    // The title given here becomes the window text.
    TestPanel panel{&core, "Device 7"};
    CountingControl* a = nullptr;
    CountingControl* b = nullptr;
    CountingControl* c = nullptr;
    CountingControl* meter = nullptr;
    DragControl* drag = nullptr;
    std::unique_ptr<CControlDialog> dialog;
};

TEST_F(ControlDialogTest, OpensAtThePanelsPreferredSizeWithItsTitle)
{
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetWindowText(), "Device 7");
    RECT client;
    dialog->GetClientRect(&client);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 200);
    EXPECT_EQ(panel.GetHost(), dialog.get());
    EXPECT_TRUE(panel.IsShownInWindow());
    EXPECT_EQ(panel.GetViewSize(), (SIZE{320, 200})) << "the panel was sized to the window";
    EXPECT_NE(panel.GetMemoryDC(), nullptr);
}

// The preferred size acts as a minimum. Asking for 150 x 100 still leaves at least 320 x 200,
// while 500 x 260 is taken as given and passed on to the panel.
TEST_F(ControlDialogTest, RetitlesAndNeverShrinksBelowThePreferredSize)
{
    panel.title = "Device 7 - Outputs";
    dialog->UpdateTitle();
    EXPECT_EQ(dialog->GetWindowText(), "Device 7 - Outputs");

    dialog->SetClientSize(150, 100);
    CPlatformApp::ProcessEvents();
    RECT client;
    dialog->GetClientRect(&client);
    EXPECT_GE(client.right, 320);
    EXPECT_GE(client.bottom, 200);

    dialog->SetClientSize(500, 260);
    CPlatformApp::ProcessEvents();
    dialog->GetClientRect(&client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(panel.GetViewSize(), (SIZE{500, 260})) << "a larger window resizes the panel with it";
}

TEST_F(ControlDialogTest, ClosingHidesTheWindowAndTellsTheOwner)
{
    // The window hides at once, but the owner is told later through the event queue, so the test
    // waits for the message before reading it.
    CInputSimulator::Close(dialog.get());
    EXPECT_FALSE(dialog->IsWindowVisible());
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return !owner.messages.empty(); }, 10000));
    // The wParam carries the window's own pointer, so an owner with several floating windows can
    // tell which one closed.
    EXPECT_EQ(owner.messages[0], (std::pair<UINT, WPARAM>(WM_PANEL_WINDOW_CLOSED, WPARAM(dialog.get()))));

    // The owner then deletes the window; the panel lives on, detached.
    dialog.reset();
    EXPECT_EQ(panel.GetHost(), nullptr);
    EXPECT_FALSE(panel.IsShownInWindow());
}

// Each case sends one list and counts a's draws and panel backgrounds. Equal rectangles are merged
// into one paint, and rectangles of zero width or height are dropped. A rectangle whose left is
// greater than its right still counts as one repaint.
TEST_F(ControlDialogTest, InvalidateRectsRepaintsEachRectangleOnceAndSkipsEmptyOnes)
{
    struct Case {
        const char* name;
        std::vector<CIntRect> list;
        int drawsOfA;
        int backgrounds;
    };
    CIntRect reversed(50, 10, 10, 50);
    reversed.left = 50; // negative width, as a careless handler may leave it
    reversed.right = 10;
    const Case cases[] = {
        {"three times the same", Rects({a->GetRedrawRect(), a->GetRedrawRect(), a->GetRedrawRect()}), 1, 1},
        {"zero width", Rects({CIntRect(20, 10, 20, 50)}), 0, 0},
        {"zero height", Rects({CIntRect(10, 30, 50, 30)}), 0, 0},
        {"all zero", Rects({CIntRect()}), 0, 0},
        {"negative width", {reversed}, 1, 1},
        {"two different", Rects({CIntRect(10, 10, 20, 20), CIntRect(30, 30, 40, 40)}), 2, 2},
    };
    for (const Case& k : cases) {
        panel.ResetCounts();
        // Copied, because InvalidateRects may rewrite the list it is given, as the check after the
        // loop shows.
        std::vector<CIntRect> list = k.list;
        dialog->InvalidateRects(&list);
        EXPECT_EQ(a->draws, k.drawsOfA) << k.name;
        EXPECT_EQ(panel.backgrounds, k.backgrounds) << k.name;
    }
    std::vector<CIntRect> list = Rects({CIntRect(1, 1, 2, 2), CIntRect(3, 3, 4, 4), CIntRect(1, 1, 2, 2)});
    dialog->InvalidateRects(&list);
    // Of (1,1,2,2), (3,3,4,4), (1,1,2,2), the third is removed as a repeat of the first and the
    // order of the rest is kept.
    EXPECT_EQ(list, Rects({CIntRect(1, 1, 2, 2), CIntRect(3, 3, 4, 4)})) << "the first of equals stays, in order";
}

TEST_F(ControlDialogTest, WhileOverlayRedrawIsSetOnlyOverlayControlsRepaint)
{
    // With the flag set, a rectangle covering the whole panel repaints only the meter and no
    // background. The flag is cleared right after the call because painting has already finished
    // by then.
    core.SetOverlayRedraw(true);
    std::vector<CIntRect> list = Rects({CIntRect(0, 0, 320, 200)});
    dialog->InvalidateRects(&list);
    core.SetOverlayRedraw(false);
    EXPECT_EQ(meter->draws, 1);
    EXPECT_EQ(a->draws + b->draws + c->draws + drag->draws, 0);
    EXPECT_EQ(panel.backgrounds, 0);
}

TEST_F(ControlDialogTest, DeferredRectanglesAreCollectedAndPaintedOnceByTheFlush)
{
    // Registering the panel with the model is what lets SetParamValue reach its controls.
    core.AddOpenPanel(&panel);
    core.SetDeferRedraw(true);
    std::vector<CIntRect> scratch;
    for (int v = 1; v <= 3; ++v)
        core.SetParamValue(CParamValue(Address(2), v, PVT_INTEGER), {.dirtyRects = &scratch, .sendToDevice = false});
    window.Drain();
    EXPECT_EQ(b->changes, 3);
    EXPECT_EQ(b->draws, 0) << "nothing is painted while the flag is set";
    // Three changes give three collected rectangles, and none are merged yet. The flush merges
    // them into a single paint of b.
    EXPECT_EQ(panel.GetDeferredRects().size(), 3u);
    EXPECT_TRUE(window.invalidated.empty()) << "collected in the panel, not posted";

    core.SetDeferRedraw(false);
    dialog->FlushDeferredRects();
    EXPECT_EQ(b->draws, 1);
    EXPECT_TRUE(panel.GetDeferredRects().empty());
    core.RemoveOpenPanel(&panel);
}

TEST_F(ControlDialogTest, AChangeThroughTheModelRepaintsOnlyTheMatchingControlInTheWindow)
{
    core.AddOpenPanel(&panel);
    // The main window hands each posted rectangle to the floating window that shows the panel.
    window.onInvalidate = [&](CBaseControlPanel* target, const RECT& r) {
        ASSERT_EQ(target, dialog->GetPanel());
        std::vector<CIntRect> list{CIntRect(r.left, r.top, r.right, r.bottom)};
        dialog->InvalidateRects(&list);
    };
    std::vector<CIntRect> scratch;
    core.SetParamValue(CParamValue(Address(3), 9, PVT_INTEGER), {.dirtyRects = &scratch});
    window.Drain();
    EXPECT_EQ(c->draws, 1);
    EXPECT_EQ(a->draws + b->draws + meter->draws + drag->draws, 0);
    core.RemoveOpenPanel(&panel);
}

// Wheel units add up until they make notches of 120. Tracing {100, 100, 40}: 100 leaves 100 over;
// the next 100 makes 200, one notch, with 80 over; then 40 makes 120, a second notch. For {90,
// -30, -90}, the reversal drops the 90, and -30 plus -90 makes one notch down.
TEST_F(ControlDialogTest, TheWheelReachesThePanelAsWholeNotchesAndSmallDeltasAddUp)
{
    const struct {
        std::vector<int> deltas;
        std::vector<int> notches;
    } cases[] = {
        {{120}, {1}},
        {{-240}, {-2}},
        {{360}, {3}},
        {{60, 60}, {1}},
        {{15, 15, 15, 15, 15, 15, 15, 15}, {1}}, // a high-resolution wheel: 120 units make one notch
        {{-119, -1}, {-1}},
        {{100, 100, 40}, {1, 1}},
        {{90, -30, -90}, {-1}}, // turning back drops what was left over
    };
    for (const auto& c : cases) {
        a->mouse.clear();
        for (int delta : c.deltas)
            CInputSimulator::Wheel(dialog.get(), POINT{30, 30}, delta);
        std::vector<int> got;
        for (const auto& event : a->mouse) {
            EXPECT_EQ(event.type, MOUSE_WHEEL);
            got.push_back(event.wheel);
        }
        // The first delta labels a failing case.
        EXPECT_EQ(got, c.notches) << c.deltas.front();
    }
}

// Each new window opens at the same x and y offset from the previous one. The check on p3 against
// p2 and p2 against p1 proves the step is constant, not merely positive.
TEST_F(ControlDialogTest, EachNewWindowOpensAStepFromTheLastAndStaysAboveTheMainWindow)
{
    EXPECT_TRUE(IsKeptAboveOwner(*dialog));
    EXPECT_FALSE(IsKeptAboveOwner(owner));

    TestPanel second(&core), third(&core);
    second.SetPreferredSize(200, 100);
    third.SetPreferredSize(200, 100);
    // Repeats the fixture's create-and-show steps without activating the window.
    auto open = [&](TestPanel& p) {
        auto window = std::make_unique<CControlDialog>(&owner);
        window->SetPanel(&p);
        EXPECT_TRUE(window->Create());
        window->ShowWindow(SW_SHOW);
        CPlatformApp::ProcessEvents();
        return window;
    };
    auto topLeft = [](const CWnd& w) {
        RECT r;
        w.GetWindowRect(&r);
        return POINT{r.left, r.top};
    };
    std::unique_ptr<CControlDialog> two = open(second);
    std::unique_ptr<CControlDialog> three = open(third);
    const POINT p1 = topLeft(*dialog), p2 = topLeft(*two), p3 = topLeft(*three);
    EXPECT_GT(p2.x, p1.x);
    EXPECT_GT(p2.y, p1.y);
    EXPECT_EQ(p3.x - p2.x, p2.x - p1.x);
    EXPECT_EQ(p3.y - p2.y, p2.y - p1.y);
    EXPECT_TRUE(IsKeptAboveOwner(*three));

    // With every floating window closed, the next opens where the first did.
    three.reset();
    two.reset();
    dialog.reset();
    std::unique_ptr<CControlDialog> again = open(second);
    EXPECT_EQ(topLeft(*again).x, p1.x);
    EXPECT_EQ(topLeft(*again).y, p1.y);
}

// The press at (20, 120) captures the drag control. It then receives both moves, even the one over
// b and the one outside the window at (-50, 520), and the release, for four events, while b
// receives none. The release frees both the panel capture and the window capture, and the whole
// drag adds one undo step.
TEST_F(ControlDialogTest, ADragThroughTheWindowStaysWithItsControlOutsideTheWindowAndIsOneUndoStep)
{
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONDOWN, POINT{20, 120});
    EXPECT_EQ(panel.GetCapturedControl(), drag);
    CInputSimulator::MouseMove(dialog.get(), POINT{80, 30});   // over b
    CInputSimulator::MouseMove(dialog.get(), POINT{-50, 520}); // outside the window
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONUP, POINT{-50, 520});
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_EQ(drag->mouse.size(), 4u);
    EXPECT_EQ(drag->mouse[2].point, CIntPoint(-50, 520));
    EXPECT_EQ(drag->mouse[3].type, MOUSE_LBUTTONUP);
    EXPECT_TRUE(b->mouse.empty());
    EXPECT_EQ(device->GetValue(Address(5)).GetInt(), 400);
    EXPECT_EQ(core.GetUndoCount(), 1u);
    EXPECT_GT(drag->draws, 0) << "the window repainted what the drag reported";
}

TEST_F(ControlDialogTest, TabAndShiftTabMoveTheFocusInTabOrder)
{
    // A click on a gives it the focus, so tab moves start from a.
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONDOWN, POINT{30, 30});
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONUP, POINT{30, 30});
    ASSERT_EQ(panel.GetFocusedControl(), a);

    CInputSimulator::KeyDown(dialog.get(), VK_TAB);
    EXPECT_EQ(panel.GetFocusedControl(), b);
    CInputSimulator::KeyDown(dialog.get(), VK_TAB, true);
    EXPECT_EQ(panel.GetFocusedControl(), a);
    CInputSimulator::KeyDown(dialog.get(), VK_TAB, true);
    EXPECT_EQ(panel.GetFocusedControl(), c) << "Shift+Tab on the first wraps to the last";
    CInputSimulator::KeyDown(dialog.get(), VK_TAB);
    EXPECT_EQ(panel.GetFocusedControl(), a) << "Tab on the last wraps to the first";
    // Four moves happen (a→b, b→a, a→c, c→a), and each costs the control it leaves one focus loss,
    // making 4.
    EXPECT_EQ(a->killFocus + b->killFocus + c->killFocus, 4);
}

TEST_F(ControlDialogTest, EnterWithoutAnEditorReachesTheFocusedControlAndKeepsTheWindowOpen)
{
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONDOWN, POINT{80, 30});
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONUP, POINT{80, 30});
    // Return is counted apart from other keys. Escape and Down go to b as ordinary keys, and
    // Escape does not close the window, which is why the owner gets no message.
    CInputSimulator::KeyDown(dialog.get(), VK_RETURN);
    CInputSimulator::KeyDown(dialog.get(), VK_ESCAPE);
    CInputSimulator::KeyDown(dialog.get(), VK_DOWN);
    CPlatformApp::ProcessEvents();
    EXPECT_EQ(b->enterKeys, 1);
    EXPECT_EQ(b->keys, (std::vector<UINT>{VK_ESCAPE, VK_DOWN}));
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_TRUE(owner.messages.empty());
}

// An in-place editor as a value field opens it: it records its keys and whether it lost the focus.
class RecordingEditor : public CEdit {
public:
    std::vector<UINT> keys;
    int killFocus = 0;

protected:
    // Records the key without calling the base, so the editor does nothing else with it.
    void OnKeyDown(UINT key, UINT) override { keys.push_back(key); }
    void OnKillFocus() override { ++killFocus; }
};

TEST_F(ControlDialogTest, KeysGoToAnOpenEditorNotToThePanel)
{
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONDOWN, POINT{30, 30});
    CInputSimulator::MouseButton(dialog.get(), WM_LBUTTONUP, POINT{30, 30});
    RecordingEditor editor;
    ASSERT_TRUE(
        editor.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 30}, dialog.get(), CControlDialog::kValueEditorId));
    editor.SetFocus();
    CPlatformApp::ProcessEvents();

    CInputSimulator::KeyDown(dialog.get(), VK_TAB);
    CInputSimulator::KeyDown(dialog.get(), VK_RETURN);
    EXPECT_EQ(editor.keys, (std::vector<UINT>{VK_TAB, VK_RETURN}));
    // Tab and Return reach only the editor: a keeps the panel focus and sees no Enter.
    EXPECT_EQ(panel.GetFocusedControl(), a) << "the panel's tab order did not move";
    EXPECT_EQ(a->enterKeys, 0);

    // Alt commits the edit: the editor loses the focus, and Alt goes no further.
    CInputSimulator::KeyDown(dialog.get(), VK_MENU, false, false, true);
    CPlatformApp::ProcessEvents();
    EXPECT_EQ(editor.killFocus, 1);
    // Alt is not recorded by the editor; only the Tab and Return from before remain.
    EXPECT_EQ(editor.keys.size(), 2u);
    editor.DestroyWindow();
}

} // namespace
