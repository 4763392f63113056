// Skinned scroll bars: where the parts lie, what a drag and a held arrow send, and the frame that puts
// the bars beside a window that scrolls itself.

#include "controls/CSkinScrollBar.h"
#include "controls/CSkinScrollWnd.h"
#include "foundation/Messages.h"
#include "platform/Bitmap.h"
#include "platform/testing/CInputSimulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Part = CSkinScrollBar::Part;

// Each case gives the bar's length, range, page and position, with arrows of 15. A 200-long bar
// leaves a track of 170. A page of 10 out of 100 positions gives a thumb of 17. Position 90 is the
// last one (99 - 10 + 1), giving an offset of 170 - 17 = 153, and 45 gives 76. Under 6 pixels the
// thumb is raised to 6. A 35-long bar leaves a track of 5 and shows no thumb. A 20-long bar gives
// each arrow 10. Position 500 keeps the offset at 153.
TEST(SkinScrollBarGeometry, PartsFollowLengthRangePageAndPosition)
{
    struct Case {
        const char* name;
        int length, range, page, position;
        int arrow, track, thumb, offset;
    };
    const Case cases[] = {
        {"at the top", 200, 99, 10, 0, 15, 170, 17, 0},
        {"at the last position", 200, 99, 10, 90, 15, 170, 17, 153},
        {"half way", 200, 99, 10, 45, 15, 170, 17, 76},
        {"a tiny page still gets a 6-pixel thumb", 200, 9999, 1, 0, 15, 170, 6, 0},
        {"a page of the whole range gives no thumb", 200, 99, 100, 0, 15, 170, 0, 85},
        {"a track under 6 pixels shows arrows only", 35, 99, 10, 0, 15, 5, 0, 0},
        {"a bar shorter than its arrows splits it", 20, 99, 10, 0, 10, 0, 0, 0},
        {"a position beyond the range keeps the thumb on the track", 200, 99, 10, 500, 15, 170, 17, 153},
    };
    for (const Case& c : cases) {
        const CSkinScrollBar::Geometry g = CSkinScrollBar::ComputeGeometry(c.length, 15, c.range, c.page, c.position);
        EXPECT_EQ(g.arrow, c.arrow) << c.name;
        EXPECT_EQ(g.track, c.track) << c.name;
        EXPECT_EQ(g.thumb, c.thumb) << c.name;
        EXPECT_EQ(g.thumbOffset, c.offset) << c.name;
    }
}

TEST(SkinScrollBarGeometry, HitTestNamesThePartUnderACoordinate)
{
    // Thumb from 15 + 76 = 91 to 108.
    const CSkinScrollBar::Geometry g = CSkinScrollBar::ComputeGeometry(200, 15, 99, 10, 45);
    // Ranges traced from the geometry: below 0 is no part, 0..14 the first arrow, the track up to
    // the thumb at 91, the thumb to 107, the track again to 184, and everything from 185 onward,
    // even past the bar's length, is the last arrow.
    const std::pair<int, Part> cases[] = {
        {-1, CSkinScrollBar::PartNone},       {0, CSkinScrollBar::PartFirstArrow},
        {14, CSkinScrollBar::PartFirstArrow}, {15, CSkinScrollBar::PartPageBefore},
        {90, CSkinScrollBar::PartPageBefore}, {91, CSkinScrollBar::PartThumb},
        {107, CSkinScrollBar::PartThumb},     {108, CSkinScrollBar::PartPageAfter},
        {184, CSkinScrollBar::PartPageAfter}, {185, CSkinScrollBar::PartLastArrow},
        {200, CSkinScrollBar::PartLastArrow}, {500, CSkinScrollBar::PartLastArrow},
    };
    for (const auto& [coordinate, part] : cases)
        EXPECT_EQ(g.HitTest(coordinate), part) << coordinate;
}

// The window a bar reports to; it scrolls like a list of 100 lines with a page of 10.
class CScrollOwner : public CHostWnd {
public:
    struct Sent {
        int code;
        int position;
    };
    // Every WM_VSCROLL the bar sent, as the code and the position packed into wParam.
    std::vector<Sent> sent;
    CSkinScrollBar* bar = nullptr;
    int position = 0;

    // Range 0..99 with a page of 10, so the highest position is 90.
    void Apply()
    {
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 10;
        info.nPos = position;
        bar->SetScrollInfo(info);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_VSCROLL)
            return CHostWnd::WindowProc(message, wParam, lParam);
        sent.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == SB_LINEDOWN)
            position = std::min(position + 1, 90);
        // Only line-down and thumb-position messages move the owner; thumb-track and page messages
        // are recorded but leave the position alone.
        if (LOWORD(wParam) == SB_THUMBPOSITION)
            position = HIWORD(wParam);
        // Each message pushes the owner's position back to the bar, so the bar shows what the
        // owner accepted.
        Apply();
        return 0;
    }
};

// Makes OnTimer public so that tests can fire the repeat timers directly instead of waiting for
// them.
class CTimedBar : public CSkinScrollBar {
public:
    CTimedBar() : CSkinScrollBar(true) {}
    using CSkinScrollBar::OnTimer;
};

class SkinScrollBarTest : public testing::Test {
protected:
    SkinScrollBarTest()
    {
        EXPECT_TRUE(m_owner.CreateTopLevel(nullptr, "Owner", 100, 300));
        EXPECT_TRUE(m_bar.Create(&m_owner, RECT{0, 0, 15, 200}, 101));
        // The bar's thickness is derived from this skin's width (checked below).
        m_skin = Gdiplus::Bitmap::FromResource(4055);
        m_bar.SetSkin(m_skin.get());
        m_owner.bar = &m_bar;
        m_owner.Apply();
        m_owner.ShowWindow(SW_SHOW);
        CInputSimulator::Activate(&m_owner);
    }

    CScrollOwner m_owner;
    CTimedBar m_bar;
    std::unique_ptr<Gdiplus::Bitmap> m_skin;
};

TEST_F(SkinScrollBarTest, TheSkinSetsTheThickness)
{
    ASSERT_NE(m_skin, nullptr);
    EXPECT_EQ(m_bar.GetThickness(), int(m_skin->GetWidth()) / 9);
}

TEST_F(SkinScrollBarTest, DraggingTheThumbToTheEndGivesTheLastPosition)
{
    // At position 0 the thumb spans 15..32, so y 20 grabs it. The move to 400, far past the bar,
    // tracks to the last position, 90.
    CInputSimulator::MouseButton(&m_bar, WM_LBUTTONDOWN, POINT{7, 20});
    EXPECT_TRUE(m_bar.IsDragging());
    CInputSimulator::MouseMove(&m_bar, POINT{7, 400});
    ASSERT_FALSE(m_owner.sent.empty());
    EXPECT_EQ(m_owner.sent.back().code, SB_THUMBTRACK);
    EXPECT_EQ(m_owner.sent.back().position, 90);
    SCROLLINFO info;
    info.fMask = SIF_TRACKPOS;
    m_bar.GetScrollInfo(&info);
    EXPECT_EQ(info.nTrackPos, 90);

    CInputSimulator::MouseButton(&m_bar, WM_LBUTTONUP, POINT{7, 400});
    EXPECT_EQ(m_owner.sent.back().code, SB_THUMBPOSITION);
    EXPECT_EQ(m_owner.sent.back().position, 90);
    EXPECT_FALSE(m_bar.IsDragging());
    // After the release the track position reads -1.
    EXPECT_EQ(m_bar.GetTrackPos(), -1);
}

TEST_F(SkinScrollBarTest, AHeldArrowRepeatsAfterHalfASecondAndStopsAtTheEnd)
{
    m_owner.position = 85;
    m_owner.Apply();
    // Position 85 puts the end 5 lines away, and y 195 is in the last arrow (185..200). The press
    // sends one line-down at once.
    CInputSimulator::MouseButton(&m_bar, WM_LBUTTONDOWN, POINT{7, 195});
    ASSERT_EQ(m_owner.sent.size(), 1u);
    EXPECT_EQ(m_owner.sent[0].code, SB_LINEDOWN);
    EXPECT_TRUE(m_bar.IsTimerRunning(CSkinScrollBar::kFirstRepeatTimer));

    m_bar.OnTimer(CSkinScrollBar::kFirstRepeatTimer);
    EXPECT_FALSE(m_bar.IsTimerRunning(CSkinScrollBar::kFirstRepeatTimer));
    EXPECT_TRUE(m_bar.IsTimerRunning(CSkinScrollBar::kRepeatTimer));
    // At most 10 firings, so the loop ends even if the timer never stops. The bar stops the repeat
    // timer itself once the owner reaches 90.
    for (int i = 0; i < 10 && m_bar.IsTimerRunning(CSkinScrollBar::kRepeatTimer); ++i)
        m_bar.OnTimer(CSkinScrollBar::kRepeatTimer);
    EXPECT_EQ(m_owner.position, 90);
    EXPECT_EQ(m_owner.sent.size(), 5u) << "85 to 90, one line each";
    EXPECT_FALSE(m_bar.IsTimerRunning(CSkinScrollBar::kRepeatTimer));

    CInputSimulator::MouseButton(&m_bar, WM_LBUTTONUP, POINT{7, 195});
    EXPECT_EQ(m_bar.GetPressedPart(), CSkinScrollBar::PartNone);
}

TEST_F(SkinScrollBarTest, AHeldTrackStopsRepeatingUnderTheMouseAndWhileTheMouseIsOutside)
{
    // Thumb from 15 to 32; the mouse holds the track at 100.
    CInputSimulator::MouseButton(&m_bar, WM_LBUTTONDOWN, POINT{7, 100});
    // The owner ignores page codes, so the thumb stays at 15..32 and y 100 stays on the track
    // below it.
    EXPECT_EQ(m_owner.sent.back().code, SB_PAGEDOWN);
    const size_t afterPress = m_owner.sent.size();
    CInputSimulator::MouseMove(&m_bar, POINT{7, 10}); // over the first arrow: outside the pressed part
    // The mouse is over the first arrow, outside the pressed part, so this firing sends nothing.
    m_bar.OnTimer(CSkinScrollBar::kFirstRepeatTimer);
    EXPECT_EQ(m_owner.sent.size(), afterPress);
    CInputSimulator::MouseMove(&m_bar, POINT{7, 100});
    m_bar.OnTimer(CSkinScrollBar::kRepeatTimer);
    // Back over the track, the repeat timer pages down again.
    EXPECT_EQ(m_owner.sent.back().code, SB_PAGEDOWN);
    CInputSimulator::MouseButton(&m_bar, WM_LBUTTONUP, POINT{7, 100});
}

// A window that scrolls itself and tells its state to whoever asks.
class CScrollingWindow : public CHostWnd {
public:
    // When false, the window answers the scroll-info query with 0, as if it had no vertical bar.
    bool vertical = true;
    int position = 0;
    std::vector<int> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Answers only for SB_VERT: a range of 0..49 with a page of 20 at the current position,
        // returning 1.
        if (message == SBM_GETSCROLLINFO) {
            if (wParam != WPARAM(SB_VERT) || !vertical)
                return 0;
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            info->nMin = 0;
            info->nMax = 49;
            info->nPage = 20;
            info->nPos = position;
            return 1;
        }
        if (message == WM_VSCROLL) {
            codes.push_back(LOWORD(wParam));
            // Line-down is the only code applied, with no upper clamp; every code is recorded.
            if (LOWORD(wParam) == SB_LINEDOWN)
                ++position;
            return 0;
        }
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(SkinScrollWnd, TheFrameShowsTheBarsTheWindowHasAndForwardsTheirScrolling)
{
    CHostWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel(nullptr, "Parent", 300, 200));
    parent.ShowWindow(SW_SHOW);
    CInputSimulator::Activate(&parent);
    CScrollingWindow window;
    ASSERT_TRUE(window.CreateChild(&parent, RECT{10, 10, 210, 160}, 77));
    std::unique_ptr<Gdiplus::Bitmap> skin = Gdiplus::Bitmap::FromResource(4055);
    ASSERT_NE(skin, nullptr);
    // The skin is 9 bar thicknesses wide, matching the thickness check in TheSkinSetsTheThickness.
    const int t = int(skin->GetWidth()) / 9;

    {
        CSkinScrollWnd frame;
        ASSERT_TRUE(frame.Wrap(&window, skin.get()));
        // Runs the relayout synchronously instead of waiting for the posted one.
        frame.SendMessage(WM_SKINSCROLL_RELAYOUT, 1, 0); // what the frame posted itself
        EXPECT_EQ(parent.GetDlgItem(77), static_cast<CWnd*>(&frame));
        // The frame takes the window's place in the parent under id 77 and moves the window into
        // its limit child.
        EXPECT_EQ(window.GetParent(), static_cast<CWnd*>(frame.GetLimit()));
        EXPECT_TRUE(frame.GetVerticalBar()->IsWindowVisible());
        EXPECT_FALSE(frame.GetHorizontalBar()->IsWindowVisible());
        EXPECT_EQ(frame.GetCorner(), CSkinScrollWnd::CornerNone);
        RECT limit{};
        frame.GetLimit()->GetClientRect(&limit);
        // The limit is the window's 200 x 150 less the vertical bar's thickness. The height stays
        // 150 because no horizontal bar shows.
        EXPECT_EQ(limit.right, 200 - t);
        EXPECT_EQ(limit.bottom, 150);

        // The bar's down arrow scrolls the window, and the bar follows it.
        CInputSimulator::MouseButton(frame.GetVerticalBar(), WM_LBUTTONDOWN, POINT{t / 2, 145});
        CInputSimulator::MouseButton(frame.GetVerticalBar(), WM_LBUTTONUP, POINT{t / 2, 145});
        EXPECT_EQ(window.codes, std::vector<int>{SB_LINEDOWN});
        SCROLLINFO info;
        info.fMask = SIF_POS;
        frame.GetVerticalBar()->GetScrollInfo(&info);
        // The window moved from 0 to 1 on the line-down, and the frame copied that position into
        // the bar.
        EXPECT_EQ(info.nPos, 1);

        // The window loses its bar: the frame hides it at the next poll.
        window.vertical = false;
        // Reads the window's scroll state again, which now has no vertical bar. The relayout then
        // hides the bar.
        frame.SyncScrollInfo();
        frame.SendMessage(WM_SKINSCROLL_RELAYOUT, 0, 0);
        EXPECT_FALSE(frame.GetVerticalBar()->IsWindowVisible());
    }
    // The frame is gone: the window is back in its parent, where the frame was.
    EXPECT_EQ(window.GetParent(), static_cast<CWnd*>(&parent));
    EXPECT_EQ(parent.GetDlgItem(77), static_cast<CWnd*>(&window));
    // Removes messages still queued for the parent before the test returns.
    parent.DrainPostedMessages();
}

} // namespace
