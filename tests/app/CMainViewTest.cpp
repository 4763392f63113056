// The main views: input reaches the panel as the panels expect it, only real rectangles are
// repainted, a deferred batch repaints each rectangle once, tooltips are cut without breaking a
// character, and in-place edit boxes report their end once.

#include "controls/CEditHelper.h"
#include "app/CMainView.h"
#include "foundation/Messages.h"
#include "platform/testing/CInputSimulator.h"
#include "tests/app/ProbePanel.h"

#include <gtest/gtest.h>

namespace {

// Fixture: a 400 by 300 frame holds a 300 by 200 main view. Its panel has two probe controls at y
// 10, one at x 10 and one at x 50. The tests rely on point (15, 15) falling on the first probe.
class MainViewTest : public testing::Test {
protected:
    MainViewTest()
    {
        EXPECT_TRUE(m_frame.CreateTopLevel(nullptr, "Views", 400, 300));
        EXPECT_TRUE(m_view.CreateChild(&m_frame, RECT{0, 0, 300, 200}, 1));
        m_first = m_panel.AddProbe(10, 10, CParamAddress(1, 0, 1, 0, 0, 0), false, true);
        m_second = m_panel.AddProbe(50, 10, CParamAddress(1, 1, 1, 0, 0, 0), false, true);
        m_view.SetPanel(&m_panel);
        m_frame.ShowWindow(SW_SHOW);
        CInputSimulator::Activate(&m_view);
        // Showing and activating the view may repaint, so the record is cleared here and each test
        // counts only the repaints it causes.
        m_panel.redraws.clear();
    }
    // Detaches the panel before the view goes away. As the last test shows, detaching also clears
    // the panel's host.
    ~MainViewTest() override { m_view.SetPanel(nullptr); }

    CProbePanel m_panel{nullptr, "View"};
    CHostWnd m_frame;
    CMainView m_view;
    CProbeControl* m_first = nullptr;
    CProbeControl* m_second = nullptr;
};

TEST_F(MainViewTest, TheWheelReachesThePanelWithItsRawDelta)
{
    // Each delta, whether negative, doubled or partial, must arrive unchanged and replace the one
    // before it.
    for (int delta : {120, -120, 240, 60}) {
        CInputSimulator::Wheel(&m_view, POINT{15, 15}, delta);
        EXPECT_EQ(m_first->lastMouse, MOUSE_WHEEL);
        EXPECT_EQ(m_first->lastWheel, delta);
    }
    CInputSimulator::MouseButton(&m_view, WM_LBUTTONDOWN, POINT{15, 15});
    EXPECT_EQ(m_first->lastMouse, MOUSE_LBUTTONDOWN);
    // A button event carries no wheel amount, so the last delta of 60 must not linger.
    EXPECT_EQ(m_first->lastWheel, 0);
    CInputSimulator::MouseButton(&m_view, WM_LBUTTONUP, POINT{15, 15});
    EXPECT_EQ(m_first->lastMouse, MOUSE_LBUTTONUP);
}

TEST_F(MainViewTest, TabAndTheArrowsMoveThePanelsFocusNotTheWindows)
{
    CInputSimulator::MouseButton(&m_view, WM_LBUTTONDOWN, POINT{15, 15});
    CInputSimulator::MouseButton(&m_view, WM_LBUTTONUP, POINT{15, 15});
    ASSERT_EQ(m_panel.GetFocusedControl(), m_first);
    // The click gives the panel's focus to the first probe, while the window focus stays on the
    // view.
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&m_view));

    CInputSimulator::KeyDown(&m_view, VK_TAB);
    EXPECT_EQ(m_panel.GetFocusedControl(), m_second);
    // The third argument presses the key with shift, so the panel's focus steps back from the
    // second probe to the first.
    CInputSimulator::KeyDown(&m_view, VK_TAB, true);
    EXPECT_EQ(m_panel.GetFocusedControl(), m_first);
    for (UINT key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
        CInputSimulator::KeyDown(&m_view, key);
    // The arrows reach the focused control in order instead of moving focus between windows.
    EXPECT_EQ(m_first->keys, (std::vector<UINT>{VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}));
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&m_view));
}

TEST_F(MainViewTest, OnlyRectanglesWithWidthAndHeightAreRepainted)
{
    const CIntRect real(5, 5, 30, 30);
    // Rectangles are left, top, right, bottom. The first has equal left and right, so no width,
    // and the second has no height, so only the third may reach the panel.
    m_view.RedrawRects({CIntRect(5, 5, 5, 30), CIntRect(5, 5, 30, 5), real});
    EXPECT_EQ(m_panel.redraws.size(), 1u);
    EXPECT_EQ(m_panel.redraws[real], 1);
}

TEST_F(MainViewTest, ARectangleListedTwiceIsRepaintedOnce)
{
    const CIntRect a(0, 0, 20, 20);
    const CIntRect b(40, 0, 60, 20);
    // a is listed twice but must be repainted only once.
    m_view.RedrawRects({a, b, a});
    EXPECT_EQ(m_panel.redraws.size(), 2u);
    EXPECT_EQ(m_panel.redraws[a], 1);
    EXPECT_EQ(m_panel.redraws[b], 1);
}

TEST_F(MainViewTest, AFlushRepaintsEachDeferredRectangleOnceAndEmptiesTheList)
{
    const CIntRect a(0, 0, 20, 20);
    const CIntRect b(40, 0, 60, 20);
    // The deferred list holds a three times, b once and one zero-size rectangle. The flush must
    // reduce this to one repaint each of a and b.
    m_panel.GetDeferredRects() = {a, b, a, CIntRect(0, 0, 0, 0), a};
    m_view.FlushDeferredRects();
    EXPECT_EQ(m_panel.redraws.size(), 2u);
    EXPECT_EQ(m_panel.redraws[a], 1);
    EXPECT_EQ(m_panel.redraws[b], 1);
    EXPECT_TRUE(m_panel.GetDeferredRects().empty());
}

TEST_F(MainViewTest, RefreshLetsThePanelRefreshAndRepaintsTheWholeView)
{
    m_view.RefreshPanel();
    EXPECT_EQ(m_panel.refreshes, 1);
    // (0, 0, 300, 200) is the view's whole client area as created in the fixture.
    EXPECT_EQ(m_panel.redraws[CIntRect(0, 0, 300, 200)], 1);
}

TEST_F(MainViewTest, TooltipsAreCutAtSeventyNineCharactersWithoutBreakingOne)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    std::string accents;
    // 100 two-byte characters make 200 bytes.
    for (int i = 0; i < 100; ++i)
        accents += "\xC3\xA9"; // é, two bytes
    // Rows are: over-long ASCII, exactly 79 characters, multibyte text cut at 79 characters (158
    // bytes), short text with a multibyte character kept whole, and empty text. The limit
    // therefore counts characters, not bytes.
    const Case cases[] = {
        {std::string(100, 'x'), std::string(79, 'x')},
        {std::string(79, 'y'), std::string(79, 'y')},
        {accents, accents.substr(0, 79 * 2)},
        {"Gain \xE2\x80\x93 Out 1", "Gain \xE2\x80\x93 Out 1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        m_first->SetTooltipText(c.text);
        EXPECT_EQ(m_view.GetTooltipText(POINT{15, 15}), c.shown);
    }
    EXPECT_EQ(m_view.GetTooltipText(POINT{200, 150}), "") << "no control there";
}

TEST_F(MainViewTest, AnEditBoxReportsItsEndOnceToItsView)
{
    struct Case {
        const char* name;
        std::function<void(CEditHelper&)> end;
        bool commit;
    };
    // Each way of ending must give exactly one report: Enter and a focus move commit, and Escape
    // does not.
    const Case cases[] = {
        {"Enter", [](CEditHelper& e) { CInputSimulator::KeyDown(&e, VK_RETURN); }, true},
        {"Escape", [](CEditHelper& e) { CInputSimulator::KeyDown(&e, VK_ESCAPE); }, false},
        {"click elsewhere", [this](CEditHelper&) { m_view.SetFocus(); }, true},
    };
    for (const Case& c : cases) {
        m_panel.editEnds.clear();
        CEditHelper edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 120, 60}, &m_view, 1067));
        edit.SetFocus();
        c.end(edit);
        // The panel ends the edit by destroying the box, which takes the focus away.
        edit.DestroyWindow();
        // Destroying the box after the end action must not add a second report.
        EXPECT_EQ(m_panel.editEnds, std::vector<bool>{c.commit}) << c.name;
    }
}

TEST_F(MainViewTest, WithoutAPanelInputAndRepaintsDoNothing)
{
    // With the panel detached, the wheel, refresh, redraw and the edit-done message must reach
    // nothing. The message returns 0.
    m_view.SetPanel(nullptr);
    EXPECT_EQ(m_panel.GetHost(), nullptr);
    CInputSimulator::Wheel(&m_view, POINT{15, 15}, 120);
    m_view.RefreshPanel();
    m_view.RedrawRects({CIntRect(0, 0, 10, 10)});
    EXPECT_EQ(m_view.SendMessage(WM_EDIT_HELPER_DONE, 1), 0);
    EXPECT_EQ(m_first->lastMouse, 0);
    EXPECT_TRUE(m_panel.redraws.empty());
    EXPECT_EQ(m_panel.refreshes, 0);
    EXPECT_TRUE(m_panel.editEnds.empty());
}

} // namespace
