/*
 * Implements a frame that takes an existing window's place in its parent and gives it two
 * CSkinScrollBar children. Wrap reparents the window into a clipping child. SyncScrollInfo, run
 * every 500 ms, reads the window's state through SBM_GETSCROLLINFO, copies it into the bars, and
 * posts WM_SKINSCROLL_RELAYOUT when a bar appears or goes. The bars' scroll messages arrive in
 * WindowProc, and ForwardScroll passes them to the window and reads the new state back.
 */
#include "controls/CSkinScrollWnd.h"

#include "controls/CSkinScrollBar.h"
#include "foundation/Messages.h"
#include "platform/Bitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

namespace {

constexpr int kCornerColumn = 8;

// Only the fields the bars store are compared; fMask and nTrackPos are ignored.
bool SameInfo(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

} // namespace

CSkinScrollWnd::CSkinScrollWnd() = default;

CSkinScrollWnd::~CSkinScrollWnd()
{
    KillTimer(kPollTimer);
    Unwrap();
}

bool CSkinScrollWnd::Wrap(CWnd* window, const Gdiplus::Bitmap* skin)
{
    // A failed frame creation returns before the window is touched. The frame gets the window's
    // screen rectangle mapped into the parent's client area, along with its control id. m_wrapped
    // is set before SyncScrollInfo, which does nothing without it, so the direct relayout already
    // uses the bars Sync found.
    if (m_wrapped || !window || !window->IsWindow() || !window->GetParent())
        return false;
    m_skin = skin;
    if (skin && skin->GetWidth() >= 9)
        m_thickness = static_cast<int>(skin->GetWidth()) / 9;

    CWnd* parent = window->GetParent();
    RECT rect{};
    window->GetWindowRect(&rect);
    POINT topLeft{rect.left, rect.top};
    parent->ScreenToClient(&topLeft);
    const RECT frameRect{topLeft.x, topLeft.y, topLeft.x + (rect.right - rect.left),
                         topLeft.y + (rect.bottom - rect.top)};
    if (!CreateChild(parent, frameRect, window->GetDlgCtrlID()))
        return false;

    const RECT client{0, 0, frameRect.right - frameRect.left, frameRect.bottom - frameRect.top};
    m_limit = std::make_unique<CHostWnd>();
    m_limit->CreateChild(this, client, kLimitId);
    m_limit->SetWindowText("LIMIT");
    m_horizontal = std::make_unique<CSkinScrollBar>(false);
    m_horizontal->Create(this, RECT{0, 0, client.right, m_thickness}, kHorizontalBarId);
    m_horizontal->SetSkin(skin);
    m_horizontal->ShowWindow(SW_HIDE);
    m_vertical = std::make_unique<CSkinScrollBar>(true);
    m_vertical->Create(this, RECT{0, 0, m_thickness, client.bottom}, kVerticalBarId);
    m_vertical->SetSkin(skin);
    m_vertical->ShowWindow(SW_HIDE);

    m_formerParent = window->SetParent(m_limit.get());
    m_wrapped = window;
    window->MoveWindow(0, 0, client.right, client.bottom);
    ShowWindow(SW_SHOW);
    SyncScrollInfo();
    OnRelayout(m_hasVertical, m_leftSide);
    SetTimer(kPollTimer, kPollMs);
    return true;
}

// m_wrapped is cleared first, so the timer and layout paths leave the window alone. The window
// goes back at the frame's rectangle only when it, its former parent and the frame all still
// exist.
void CSkinScrollWnd::Unwrap()
{
    if (!m_wrapped)
        return;
    KillTimer(kPollTimer);
    CWnd* window = m_wrapped;
    m_wrapped = nullptr;
    if (window->IsWindow() && m_formerParent && m_formerParent->IsWindow() && IsWindow()) {
        RECT rect{};
        GetWindowRect(&rect);
        POINT topLeft{rect.left, rect.top};
        m_formerParent->ScreenToClient(&topLeft);
        window->SetParent(m_formerParent);
        window->MoveWindow(topLeft.x, topLeft.y, rect.right - rect.left, rect.bottom - rect.top);
    }
    m_formerParent = nullptr;
    if (IsWindow())
        DestroyWindow();
}

void CSkinScrollWnd::SetLeftScrollBar(bool left)
{
    m_leftSide = left;
    OnRelayout(m_hasVertical, m_leftSide);
}

bool CSkinScrollWnd::QueryScrollInfo(int bar, SCROLLINFO& info) const
{
    // Clearing info first means a failed query leaves zeros; a window that answers 0 counts as
    // having no such bar.
    info = SCROLLINFO{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    return m_wrapped && m_wrapped->IsWindow() &&
           m_wrapped->SendMessage(SBM_GETSCROLLINFO, WPARAM(bar), reinterpret_cast<LPARAM>(&info)) != 0;
}

void CSkinScrollWnd::SyncScrollInfo()
{
    // Skipped during ForwardScroll, which reads the state itself once the window has scrolled.
    if (!m_wrapped || m_forwarding)
        return;
    SCROLLINFO info;
    const bool vertical = QueryScrollInfo(SB_VERT, info);
    // A bar being dragged keeps its own values, so its thumb is not pulled back mid-drag.
    // Unchanged state is not set again, which would repaint the bar on every poll. The bar is
    // disabled when nMax is below nPage, as with nMax 99 and page 100.
    if (vertical && !m_vertical->IsDragging()) {
        SCROLLINFO current;
        current.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        m_vertical->GetScrollInfo(&current);
        if (!SameInfo(current, info))
            m_vertical->SetScrollInfo(info);
        m_vertical->EnableWindow(info.nMax >= int(info.nPage));
    }
    const bool horizontal = QueryScrollInfo(SB_HORZ, info);
    if (horizontal && !m_horizontal->IsDragging()) {
        SCROLLINFO current;
        current.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        m_horizontal->GetScrollInfo(&current);
        if (!SameInfo(current, info))
            m_horizontal->SetScrollInfo(info);
        m_horizontal->EnableWindow(info.nMax >= int(info.nPage));
    }
    if (vertical != m_hasVertical || horizontal != m_hasHorizontal) {
        m_hasVertical = vertical;
        m_hasHorizontal = horizontal;
        // The relayout runs later from the message queue, with the vertical state and side as they
        // are now.
        PostMessage(WM_SKINSCROLL_RELAYOUT, vertical ? 1 : 0, m_leftSide ? 1 : 0);
    }
}

// The horizontal bar's presence comes from m_hasHorizontal, not from the arguments. Take a 300 by
// 200 client with t 15, both bars, and the vertical bar on the right. The clipping child and the
// window get 285 by 185 at (0, 0), the vertical bar x 285 and height 185, and the horizontal bar y
// 185 and width 285. That leaves the corner at (285, 185).
void CSkinScrollWnd::OnRelayout(bool vertical, bool left)
{
    if (!IsWindow() || !m_limit)
        return;
    RECT client{};
    GetClientRect(&client);
    const int t = m_thickness;
    const int bottom = client.bottom - (m_hasHorizontal ? t : 0);
    const int limitLeft = vertical && left ? t : 0;
    const int limitRight = client.right - (vertical && !left ? t : 0);
    m_limit->MoveWindow(limitLeft, 0, limitRight - limitLeft, bottom);
    if (m_wrapped && m_wrapped->IsWindow())
        m_wrapped->MoveWindow(0, 0, limitRight - limitLeft, bottom);

    if (vertical) {
        m_vertical->MoveWindow(left ? 0 : client.right - t, 0, t, bottom);
        m_vertical->ShowWindow(SW_SHOW);
    } else {
        m_vertical->ShowWindow(SW_HIDE);
    }
    if (m_hasHorizontal) {
        m_horizontal->MoveWindow(limitLeft, bottom, limitRight - limitLeft, t);
        m_horizontal->ShowWindow(SW_SHOW);
    } else {
        m_horizontal->ShowWindow(SW_HIDE);
    }
    m_corner = vertical && m_hasHorizontal ? (left ? CornerLeft : CornerRight) : CornerNone;
    Invalidate(false);
}

void CSkinScrollWnd::ForwardScroll(UINT message, WPARAM wParam)
{
    if (!m_wrapped || !m_wrapped->IsWindow())
        return;
    CSkinScrollBar* bar = message == WM_VSCROLL ? m_vertical.get() : m_horizontal.get();
    // m_forwarding holds off SyncScrollInfo while the window handles the message; lParam is the
    // bar, as from a scroll bar control.
    m_forwarding = true;
    m_wrapped->SendMessage(message, wParam, reinterpret_cast<LPARAM>(bar));
    m_forwarding = false;
    // While the thumb is dragged the bar shows its own track position.
    if (LOWORD(wParam) != SB_THUMBTRACK) {
        SCROLLINFO info;
        if (QueryScrollInfo(message == WM_VSCROLL ? SB_VERT : SB_HORZ, info))
            bar->SetScrollInfo(info);
    }
}

LRESULT CSkinScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The bars are this frame's children, so their scroll messages land here and are handed only
    // to the wrapped window.
    case WM_VSCROLL:
    case WM_HSCROLL:
        ForwardScroll(message, wParam);
        return 0;
    case WM_SKINSCROLL_RELAYOUT:
        OnRelayout(wParam != 0, lParam != 0);
        return 0;
    default:
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
}

void CSkinScrollWnd::OnTimer(UINT id)
{
    if (id == kPollTimer)
        SyncScrollInfo();
}

void CSkinScrollWnd::OnSize(int, int)
{
    OnRelayout(m_hasVertical, m_leftSide);
}

void CSkinScrollWnd::OnPaint(CDC* dc, const RECT& clipBox)
{
    // The background uses the bars' plain track colour. The corner square is drawn from row 0 of
    // the corner column, in the bottom corner on the vertical bar's side, and only with a skin.
    dc->FillSolidRect(&clipBox, 0x282828);
    if (m_corner == CornerNone || !m_skin)
        return;
    RECT client{};
    GetClientRect(&client);
    const int t = m_thickness;
    const int x = m_corner == CornerLeft ? 0 : client.right - t;
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(
        const_cast<Gdiplus::Bitmap*>(m_skin),
        Gdiplus::RectF(Gdiplus::REAL(x), Gdiplus::REAL(client.bottom - t), Gdiplus::REAL(t), Gdiplus::REAL(t)),
        Gdiplus::REAL(kCornerColumn * t), 0, Gdiplus::REAL(t), Gdiplus::REAL(t));
}
