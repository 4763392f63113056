/*
 * Implements a skinned scroll bar that stores the range, page and position its parent hands it and
 * turns mouse input into WM_VSCROLL or WM_HSCROLL messages for that parent. Hit testing and
 * drawing both go through GetGeometry, which passes the current position (the dragged one while
 * the thumb is held) to ComputeGeometry; the result splits the bar's length into two arrows, a
 * track and a thumb. A press on the thumb starts a drag that OnMouseMove tracks and OnButtonUp
 * ends. A press elsewhere sends one scroll code and arms a 500 ms timer, which OnTimer turns into
 * a 100 ms repeat that runs until the release or until an end is reached.
 */
#include "controls/CSkinScrollBar.h"

#include "platform/Bitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <algorithm>

namespace {

// Cells across the skin bitmap; SetSkin and Draw both treat a bitmap narrower than this as no
// skin.
constexpr int kSkinColumns = 9;
constexpr int kRowNormal = 0;
constexpr int kRowHover = 1;
constexpr int kRowPressed = 2;
constexpr COLORREF kPlainTrack = 0x282828;
constexpr COLORREF kPlainFace = 0x6E6E6E;

} // namespace

// The order of the tests decides overlaps: the arrows win over the track. When the thumb is 0
// long, ThumbStart equals ThumbEnd, so no coordinate is PartThumb. With arrow 15, length 200 and
// the thumb at 91..108, coordinate 10 is the first arrow, 185 the last, 50 page-before, 100 the
// thumb and 150 page-after.
CSkinScrollBar::Part CSkinScrollBar::Geometry::HitTest(int c) const
{
    if (c < 0)
        return PartNone;
    if (c < arrow)
        return PartFirstArrow;
    if (c >= length - arrow)
        return PartLastArrow;
    if (c < ThumbStart())
        return PartPageBefore;
    if (c < ThumbEnd())
        return PartThumb;
    return PartPageAfter;
}

CSkinScrollBar::Geometry CSkinScrollBar::ComputeGeometry(int length, int thickness, int range, int page, int position)
{
    Geometry g;
    g.length = length;
    // When two full-thickness arrows leave no track (length 20, thickness 15), each arrow takes
    // half the length and the track is 0.
    g.arrow = length - 2 * thickness < 1 ? length / 2 : thickness;
    g.track = std::max(length - 2 * thickness, 0);
    // The count of distinct first-visible positions: range 99 with page 10 gives 90. Zero (range
    // 9, page 10) shows no thumb.
    const int positions = range - page + 1;
    if (positions != 0) {
        if (g.track < kMinThumb) {
            g.thumb = 0;
        } else {
            // 64-bit: a range of millions times a track of thousands overflows 32 bits.
            const long long thumb = static_cast<long long>(g.track) * page / (static_cast<long long>(range) + 1);
            // The thumb is track * page / (range + 1), held within kMinThumb..track: track 170,
            // range 99 and page 10 give 17. A page of 0 still yields the 6-pixel minimum.
            g.thumb = static_cast<int>(std::clamp<long long>(thumb, kMinThumb, g.track));
        }
        // The thumb travels track - thumb pixels over the positions: with 153 pixels, 90 positions
        // and position 45, the offset is 153 * 45 / 90 = 76.
        const long long offset = static_cast<long long>(g.track - g.thumb) * position / positions;
        // A position outside the range (or a page larger than it) keeps the thumb on the track.
        g.thumbOffset = static_cast<int>(std::clamp<long long>(offset, 0, g.track - g.thumb));
    } else {
        g.thumb = 0;
        // The offset sits mid-track, so HitTest splits the track into two equal page halves.
        g.thumbOffset = g.track / 2;
    }
    return g;
}

CSkinScrollBar::CSkinScrollBar(bool vertical) : m_vertical(vertical) {}

// Both repeat timers are killed in case the bar goes away while an arrow or the track is held.
CSkinScrollBar::~CSkinScrollBar()
{
    KillTimer(kFirstRepeatTimer);
    KillTimer(kRepeatTimer);
}

bool CSkinScrollBar::Create(CWnd* parent, const RECT& rect, int id)
{
    if (!CreateChild(parent, rect, id))
        return false;
    RECT client{};
    GetClientRect(&client);
    // The length along the bar is read from the client size once created; OnSize keeps it current
    // after that.
    m_length = m_vertical ? client.bottom : client.right;
    return true;
}

void CSkinScrollBar::SetSkin(const Gdiplus::Bitmap* skin)
{
    m_skin = skin;
    // A null or too-narrow skin keeps the previous thickness (15 at first), and Draw then paints
    // plain colours.
    if (skin && skin->GetWidth() >= kSkinColumns)
        m_thickness = static_cast<int>(skin->GetWidth()) / kSkinColumns;
    Invalidate(false);
}

// Only the fields named in fMask change, and they are not checked against each other. UpdateWindow
// paints at once, and both steps are skipped before the window exists.
void CSkinScrollBar::SetScrollInfo(const SCROLLINFO& info, bool redraw)
{
    if (info.fMask & SIF_RANGE) {
        m_min = info.nMin;
        m_max = info.nMax;
    }
    if (info.fMask & SIF_PAGE)
        m_page = static_cast<int>(info.nPage);
    if (info.fMask & SIF_POS)
        m_pos = info.nPos;
    if (redraw && IsWindow()) {
        Invalidate(false);
        UpdateWindow();
    }
}

void CSkinScrollBar::GetScrollInfo(SCROLLINFO* info) const
{
    if (info->fMask & SIF_RANGE) {
        info->nMin = m_min;
        info->nMax = m_max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = static_cast<UINT>(m_page);
    if (info->fMask & SIF_POS)
        info->nPos = m_pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = m_dragging ? m_trackPos : m_pos;
}

// While dragging, the thumb sits at m_trackPos so it follows the mouse before the parent has
// scrolled. The position is made relative to m_min.
CSkinScrollBar::Geometry CSkinScrollBar::GetGeometry() const
{
    const int position = (m_dragging ? m_trackPos : m_pos) - m_min;
    return ComputeGeometry(m_length, m_thickness, m_max - m_min, m_page, position);
}

int CSkinScrollBar::LastPosition() const
{
    // The furthest the thumb can go: the page's first line shows the last page.
    return m_page > 0 ? m_max - m_page + 1 : m_max;
}

// The position travels in the high word, so only its low 16 bits reach the parent. lParam carries
// this bar, so the parent can tell which bar sent it.
void CSkinScrollBar::SendScroll(int code, int position)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(m_vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(position)),
                            reinterpret_cast<LPARAM>(this));
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answering SBM_GETSCROLLINFO with 1 lets the bar be queried like a system scroll bar; a null
    // pointer falls through to the base procedure.
    if (message == SBM_GETSCROLLINFO && lParam) {
        GetScrollInfo(reinterpret_cast<SCROLLINFO*>(lParam));
        return 1;
    }
    return CHostWnd::WindowProc(message, wParam, lParam);
}

void CSkinScrollBar::OnSize(int width, int height)
{
    m_length = m_vertical ? height : width;
    Invalidate(false);
}

void CSkinScrollBar::OnMouse(UINT message, UINT, POINT point, int)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        OnButtonDown(point);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        break;
    case WM_LBUTTONUP:
        OnButtonUp(point);
        break;
    // A leave ends the current TrackMouseEvent, so the flag is cleared for the next move to arm
    // another. The point (-1, -1) clears the hover.
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        OnMouseMove(POINT{-1, -1});
        break;
    default: // a double click is swallowed: its first press already acted
        break;
    }
}

// Capture keeps moves and the release arriving when the pointer is outside the bar. A thumb press
// records the drag's start and begins the track position at m_pos. Any other part sends its own
// value as the scroll code at once and arms the first repeat timer.
void CSkinScrollBar::OnButtonDown(POINT point)
{
    SetCapture();
    m_lastPoint = point;
    const Part part = GetGeometry().HitTest(Along(point));
    if (part == PartThumb) {
        m_dragging = true;
        m_dragStart = point;
        m_dragStartPos = m_pos;
        m_trackPos = m_pos;
    } else if (part != PartNone) {
        m_pressedPart = part;
        m_outsidePressedPart = false;
        SendScroll(part, 0);
        m_repeatTimer = kFirstRepeatTimer;
        SetTimer(kFirstRepeatTimer, kFirstRepeatMs);
    }
    Invalidate(false);
}

void CSkinScrollBar::OnMouseMove(POINT point)
{
    m_lastPoint = point;
    if (!m_trackingLeave && point.x >= 0 && point.y >= 0) {
        m_trackingLeave = true;
        TrackMouseEvent(TME_LEAVE);
    }
    if (m_dragging) {
        const Geometry g = GetGeometry();
        // With a 200-pixel bar, thickness 15, thumb 17, range 0..99 and page 10, travel is 153 and
        // positions 90. A 17-pixel move then adds 90 * 17 / 153 = 10 to the starting position.
        // Measuring from the drag start rather than from the last move keeps rounding from adding
        // up.
        const int travel = m_length - 2 * m_thickness - g.thumb;
        const int movement = Along(point) - Along(m_dragStart);
        const int positions = m_max - m_min - m_page + 1;
        int position = m_dragStartPos;
        if (travel > 0)
            position += static_cast<int>(static_cast<long long>(positions) * movement / travel);
        // The max keeps clamp's bounds ordered when LastPosition falls below m_min, as with a page
        // larger than the range.
        position = std::clamp(position, m_min, std::max(m_min, LastPosition()));
        if (position != m_trackPos) {
            m_trackPos = position;
            Invalidate(false);
            SendScroll(SB_THUMBTRACK, position);
        }
        return;
    }
    // Only the coordinate along the bar is tested, both for the pressed part and for hover.
    const Part under = GetGeometry().HitTest(Along(point));
    // While an arrow or the track is held, a move only records whether the pointer has left the
    // pressed part. RepeatPressedPart then pauses, and Draw shows the part unpressed until the
    // pointer returns.
    if (m_pressedPart != PartNone) {
        const bool outside = under != m_pressedPart;
        if (outside != m_outsidePressedPart) {
            m_outsidePressedPart = outside;
            Invalidate(false);
        }
        return;
    }
    const Part hovered = (point.x < 0 || point.y < 0) ? PartNone : under;
    if (hovered != m_hoveredPart) {
        m_hoveredPart = hovered;
        Invalidate(false);
    }
}

// Dragging is cleared before SB_THUMBPOSITION goes out, so while the parent handles it the bar
// reports and draws m_pos; the final position rides in wParam. Hover is recomputed because no move
// follows the release.
void CSkinScrollBar::OnButtonUp(POINT point)
{
    ReleaseCapture();
    if (m_dragging) {
        const int position = m_trackPos;
        m_dragging = false;
        SendScroll(SB_THUMBPOSITION, position);
        m_trackPos = -1;
        m_hoveredPart = GetGeometry().HitTest(Along(point)) == PartThumb ? PartThumb : PartNone;
        Invalidate(false);
    } else if (m_pressedPart != PartNone) {
        StopRepeating();
        m_pressedPart = PartNone;
        Invalidate(false);
    }
}

void CSkinScrollBar::OnTimer(UINT id)
{
    // The 500 ms timer fires once: it is replaced by the 100 ms repeat, and the first repeat
    // happens right away.
    if (id == kFirstRepeatTimer) {
        KillTimer(kFirstRepeatTimer);
        m_repeatTimer = kRepeatTimer;
        SetTimer(kRepeatTimer, kRepeatMs);
        RepeatPressedPart();
    } else if (id == kRepeatTimer) {
        RepeatPressedPart();
    }
}

// The timers keep running while the pointer is off the pressed part, so repeating resumes when it
// comes back. The arrows stop at the ends by m_pos, which changes only when the parent hands back
// a position. The track stops once the thumb reaches the last pointer point.
void CSkinScrollBar::RepeatPressedPart()
{
    if (m_pressedPart == PartNone || m_outsidePressedPart)
        return;
    switch (m_pressedPart) {
    case PartFirstArrow:
        if (m_pos <= m_min)
            StopRepeating();
        else
            SendScroll(PartFirstArrow, 0);
        break;
    case PartLastArrow:
        if (m_pos >= LastPosition())
            StopRepeating();
        else
            SendScroll(PartLastArrow, 0);
        break;
    default:
        if (GetGeometry().HitTest(Along(m_lastPoint)) == PartThumb)
            StopRepeating();
        else
            SendScroll(m_pressedPart, 0);
        break;
    }
}

// m_pressedPart stays set, so the part keeps drawing pressed until the release.
void CSkinScrollBar::StopRepeating()
{
    KillTimer(kFirstRepeatTimer);
    KillTimer(kRepeatTimer);
    m_repeatTimer = 0;
}

void CSkinScrollBar::OnPaint(CDC* dc, const RECT&)
{
    Draw(dc);
}

void CSkinScrollBar::Draw(CDC* dc) const
{
    const Geometry g = GetGeometry();
    const int t = m_thickness;
    // A rectangle along the bar, from `from` to `to`, across the whole thickness.
    auto along = [&](int from, int to) {
        return m_vertical ? Gdiplus::RectF(0, Gdiplus::REAL(from), Gdiplus::REAL(t), Gdiplus::REAL(to - from))
                          : Gdiplus::RectF(Gdiplus::REAL(from), 0, Gdiplus::REAL(to - from), Gdiplus::REAL(t));
    };
    // With no usable skin, the whole bar takes the track colour and the thumb is drawn as a solid
    // block; no arrows are drawn.
    if (!m_skin || m_skin->GetWidth() < kSkinColumns) {
        RECT all{0, 0, m_vertical ? t : m_length, m_vertical ? m_length : t};
        dc->FillSolidRect(&all, kPlainTrack);
        if (g.thumb > 0) {
            const Gdiplus::RectF r = along(g.ThumbStart(), g.ThumbEnd());
            dc->FillSolidRect(int(r.X), int(r.Y), int(r.Width), int(r.Height), kPlainFace);
        }
        return;
    }

    Gdiplus::Bitmap* skin = const_cast<Gdiplus::Bitmap*>(m_skin);
    Gdiplus::Graphics graphics(dc);
    const int column0 = m_vertical ? 0 : 4;
    // Copies the cell's part [from, from + size) along the bar to dest.
    auto cell = [&](int column, int row, const Gdiplus::RectF& dest, int from, int size) {
        const Gdiplus::REAL cx = Gdiplus::REAL((column0 + column) * t);
        const Gdiplus::REAL cy = Gdiplus::REAL(row * t);
        if (m_vertical)
            graphics.DrawImage(skin, dest, cx, cy + Gdiplus::REAL(from), Gdiplus::REAL(t), Gdiplus::REAL(size));
        else
            graphics.DrawImage(skin, dest, cx + Gdiplus::REAL(from), cy, Gdiplus::REAL(size), Gdiplus::REAL(t));
    };
    // Repeats the cell's middle [from, from + size) over [start, end) along the bar.
    auto tile = [&](int column, int row, int start, int end, int from, int size) {
        // The last piece is cut short at end. A middle of 0 or less draws nothing, so the loop
        // cannot spin.
        for (int p = start; p < end && size > 0; p += size) {
            const int n = std::min(size, end - p);
            cell(column, row, along(p, p + n), from, n);
        }
    };
    auto arrowRow = [&](Part part) {
        if (m_pressedPart == part && !m_outsidePressedPart)
            return kRowPressed;
        return m_hoveredPart == part ? kRowHover : kRowNormal;
    };

    // Arrows: copied when a cell fits exactly, stretched otherwise.
    cell(0, arrowRow(PartFirstArrow), along(0, g.arrow), 0, t);
    cell(1, arrowRow(PartLastArrow), along(g.length - g.arrow, g.length), 0, t);
    // Track on both sides of the thumb.
    tile(3, kRowNormal, g.arrow, g.ThumbStart(), 0, t);
    tile(3, kRowNormal, g.ThumbEnd(), g.length - g.arrow, 0, t);
    if (g.thumb > 0) {
        const int row = m_dragging ? kRowPressed : (m_hoveredPart == PartThumb ? kRowHover : kRowNormal);
        // The caps come from the thumb cell's two ends, shrunk to half the thumb when it is short.
        // With t 15 and a 17-pixel thumb, the caps are 3 each and the 11-pixel middle tiles the 9
        // middle cell pixels as 9 then 2. A 6-pixel thumb is caps only.
        const int cap = std::min(kThumbCap, g.thumb / 2);
        cell(2, row, along(g.ThumbStart(), g.ThumbStart() + cap), 0, cap);
        tile(2, row, g.ThumbStart() + cap, g.ThumbEnd() - cap, kThumbCap, t - 2 * kThumbCap);
        cell(2, row, along(g.ThumbEnd() - cap, g.ThumbEnd()), t - cap, cap);
    }
}
