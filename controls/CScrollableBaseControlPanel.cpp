/*
 * Adds scroll bars to a control panel whose content can be larger than its view. UpdateScrollBars
 * decides which bars show, ClampScroll keeps m_scrollX and m_scrollY inside the content, and
 * arrows, track presses, keys and the wheel move the view through ScrollTo, while a thumb drag
 * sets the position directly. The bar geometry methods derive arrows, thumb and page areas from
 * the view size and scroll position on every call, and the view size itself comes from Layout.
 * OnMouse hands bar presses and thumb drags to BarMouse before the controls see them, and the bars
 * are painted over the controls.
 */
#include "controls/CScrollableBaseControlPanel.h"

#include "controls/CBaseControl.h"
#include "controls/DrawingHelpers.h"
#include "platform/CDC.h"

namespace {

// The wheel scrolls the content this far per notch, at 96 dpi.
constexpr int32_t kWheelPixelsPerNotch = 120;

// Trace with content 1000 and view 300: -20 gives 0, 800 gives 700, and 400 stays 400.
int32_t Limit(int32_t position, int32_t content, int32_t view)
{
    if (position < 0)
        return 0;
    if (position + view > content)
        return content - view;
    return position;
}

} // namespace

CScrollableBaseControlPanel::CScrollableBaseControlPanel(CCore* owner) : CBaseControlPanel(owner)
{
    m_font.Set(11.0f, m_textColour);
}

CScrollableBaseControlPanel::~CScrollableBaseControlPanel() = default;

// ---- content and position ----

SIZE CScrollableBaseControlPanel::GetContentSize() const
{
    // Here the content is exactly the view, so neither bar shows until GetContentSize reports
    // more.
    return GetViewSize();
}

void CScrollableBaseControlPanel::UpdateScrollBars()
{
    const SIZE content = GetContentSize();
    const SIZE view = GetLinkedPanelSize();
    // A bar shows only when the content exceeds the linked panel's size along its axis.
    m_vBarShown = content.cy > view.cy;
    m_hBarShown = content.cx > view.cx;
}

void CScrollableBaseControlPanel::ClampScroll()
{
    const SIZE content = GetContentSize();
    // Trace with content height 1000 and view 300: 900 becomes 700, -5 becomes 0, and with the bar
    // hidden any position becomes 0.
    if (!m_vBarShown || m_scrollY < 0 || content.cy < m_viewHeight)
        m_scrollY = 0;
    else if (m_scrollY + m_viewHeight > content.cy)
        m_scrollY = content.cy - m_viewHeight;
    if (!m_hBarShown || m_scrollX < 0 || content.cx < m_viewWidth)
        m_scrollX = 0;
    else if (m_scrollX + m_viewWidth > content.cx)
        m_scrollX = content.cx - m_viewWidth;
}

bool CScrollableBaseControlPanel::ScrollTo(int32_t x, int32_t y, std::vector<CIntRect>* dirty)
{
    const int32_t oldX = m_scrollX, oldY = m_scrollY;
    m_scrollX = x;
    m_scrollY = y;
    // The requested position is stored first and clamped after, so callers may ask for any value,
    // as End does with the full content height.
    ClampScroll();
    const bool moved = m_scrollX != oldX || m_scrollY != oldY;
    // The view is repainted only when the position really changed, and the result tells the caller
    // the same.
    if (moved)
        AppendView(dirty);
    return moved;
}

void CScrollableBaseControlPanel::AppendView(std::vector<CIntRect>* dirty) const
{
    // A null dirty list is allowed and records nothing.
    if (dirty)
        dirty->push_back(GetVisibleRect());
}

CIntPoint CScrollableBaseControlPanel::GetBufferOrigin() const
{
    // The buffer holds the view only, so a large content costs no memory.
    return CIntPoint(m_scrollX, m_scrollY);
}

void CScrollableBaseControlPanel::Layout(const CIntRect* client)
{
    if (!client)
        return;
    // Not the base layout: its limit is the back buffer, which here is the view, not the content.
    const SIZE view = m_sizeSource == this ? SIZE{client->right - client->left, client->bottom - client->top}
                                           : m_sizeSource->GetViewSize();
    m_viewWidth = view.cx;
    m_viewHeight = view.cy;
    UpdateScrollBars();
    ClampScroll();
}

// ---- geometry ----

CIntRect CScrollableBaseControlPanel::GetVScrollBarRect() const
{
    // When both bars show, each stops one bar width short of the other, leaving the corner square
    // to neither.
    const int32_t bottom = m_hBarShown ? m_viewHeight - ScaleDpi(kScrollBarWidth) : m_viewHeight;
    return Normalized(CIntRect(m_viewWidth - ScaleDpi(kScrollBarWidth), 0, m_viewWidth, bottom));
}

CScrollBarParts CScrollableBaseControlPanel::GetVParts() const
{
    // The track is the view length minus the two arrows, and minus the other bar when it shows:
    // with a scaled bar width of 16 and a height of 400, that is 368 alone or 352 with both bars.
    const int32_t track = m_viewHeight - ScaleDpi(m_hBarShown ? 3 * kScrollBarWidth : 2 * kScrollBarWidth);
    return GetScrollBarParts(GetVScrollBarRect(), true, m_scrollY, m_viewHeight, GetContentHeight(), track);
}

CScrollBarParts CScrollableBaseControlPanel::GetHParts() const
{
    const int32_t track = m_viewWidth - ScaleDpi(m_vBarShown ? 3 * kScrollBarWidth : 2 * kScrollBarWidth);
    return GetScrollBarParts(GetHScrollBarRect(), false, m_scrollX, m_viewWidth, GetContentWidth(), track);
}

CIntRect CScrollableBaseControlPanel::GetUpArrowRect() const
{
    return GetVParts().firstArrow;
}

CIntRect CScrollableBaseControlPanel::GetDownArrowRect() const
{
    return GetVParts().secondArrow;
}

CIntRect CScrollableBaseControlPanel::GetVThumbRect() const
{
    return GetVParts().thumb;
}

CIntRect CScrollableBaseControlPanel::GetVPageUpRect() const
{
    const CIntRect up = GetUpArrowRect();
    const CIntRect thumb = GetVThumbRect();
    return Normalized(CIntRect(up.left, up.bottom, thumb.right, thumb.top));
}

CIntRect CScrollableBaseControlPanel::GetVPageDownRect() const
{
    const CIntRect down = GetDownArrowRect();
    const CIntRect thumb = GetVThumbRect();
    return Normalized(CIntRect(thumb.left, thumb.bottom, down.right, down.top));
}

CIntRect CScrollableBaseControlPanel::GetHScrollBarRect() const
{
    const int32_t right = m_vBarShown ? m_viewWidth - ScaleDpi(kScrollBarWidth) : m_viewWidth;
    return Normalized(CIntRect(0, m_viewHeight - ScaleDpi(kScrollBarWidth), right, m_viewHeight));
}

CIntRect CScrollableBaseControlPanel::GetLeftArrowRect() const
{
    return GetHParts().firstArrow;
}

CIntRect CScrollableBaseControlPanel::GetRightArrowRect() const
{
    return GetHParts().secondArrow;
}

CIntRect CScrollableBaseControlPanel::GetHThumbRect() const
{
    return GetHParts().thumb;
}

CIntRect CScrollableBaseControlPanel::GetHPageLeftRect() const
{
    const CIntRect bar = GetHScrollBarRect();
    const CIntRect thumb = GetHThumbRect();
    // The arrow's width is measured from the bar's own edge rather than taken from the arrow's
    // rectangle.
    return Normalized(CIntRect(bar.left + ScaleDpi(kScrollBarWidth), bar.top, thumb.left, thumb.bottom));
}

CIntRect CScrollableBaseControlPanel::GetHPageRightRect() const
{
    const CIntRect bar = GetHScrollBarRect();
    const CIntRect thumb = GetHThumbRect();
    return Normalized(CIntRect(thumb.right, thumb.top, bar.right - ScaleDpi(kScrollBarWidth), bar.bottom));
}

bool CScrollableBaseControlPanel::IsOnScrollBar(const CIntPoint& point) const
{
    return (m_vBarShown && GetVScrollBarRect().PtInRect(point)) || (m_hBarShown && GetHScrollBarRect().PtInRect(point));
}

// ---- drawing ----

void CScrollableBaseControlPanel::DrawBackground(const CIntRect* rect)
{
    CDC* dc = GetMemoryDC();
    if (!dc || !rect)
        return;
    const CColour background(GetBackgroundColour());
    dc->FillSolidRect(rect->left, rect->top, rect->Width(), rect->Height(),
                      RGB(background.r, background.g, background.b));
}

void CScrollableBaseControlPanel::DrawForeground(const CIntRect* rect)
{
    // Drawn after the controls, so content scrolled under a bar never covers it.
    CGraphics* graphics = GetGraphics();
    if (!graphics || !rect)
        return;
    // Each bar is drawn only when it shows and meets the area being repainted.
    if (m_vBarShown && RectIntersects(GetVScrollBarRect(), rect))
        DrawVScrollBar({GetVScrollBarRect(), GetUpArrowRect(), GetDownArrowRect(), GetVThumbRect(), m_barFillColour,
                        m_barFrameColour, m_vDragging},
                       graphics);
    if (m_hBarShown && RectIntersects(GetHScrollBarRect(), rect))
        DrawHScrollBar({GetHScrollBarRect(), GetLeftArrowRect(), GetRightArrowRect(), GetHThumbRect(), m_barFillColour,
                        m_barFrameColour, m_hDragging},
                       graphics);
}

// ---- input ----

void CScrollableBaseControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags,
                                          std::vector<CIntRect>* dirty, int32_t wheel)
{
    // Bar visibility is brought up to date before hit testing, so a press is judged against the
    // bars the content now needs.
    UpdateScrollBars();
    // The bars lie over the content: a press on one is the bar's, not the control drawn under it.
    if (point && BarMouse(type, *point, dirty))
        return;
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // The wheel is handled after the controls have seen it and scrolls only when the vertical bar
    // shows; a positive notch count moves the view up by 120 scaled pixels a notch.
    if (type == MOUSE_WHEEL && m_vBarShown) {
        const int32_t pixels = int32_t(WheelNotches(wheel) * ScaleDpi(kWheelPixelsPerNotch));
        ScrollTo(m_scrollX, m_scrollY - pixels, dirty);
    }
}

bool CScrollableBaseControlPanel::BarMouse(int32_t type, const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    // During a thumb drag the moves and the release are the bar's; any other message goes on to
    // the controls.
    if (m_vDragging || m_hDragging) {
        if (type == MOUSE_MOVE) {
            if (m_vDragging)
                m_scrollY = DraggedPosition(true, m_vDragStartPos, point.y - m_vDragStartPoint.y);
            else
                m_scrollX = DraggedPosition(false, m_hDragStartPos, point.x - m_hDragStartPoint.x);
            AppendView(dirty);
            return true;
        }
        if (type == MOUSE_LBUTTONUP) {
            m_vDragging = m_hDragging = false;
            AppendView(dirty); // the thumb loses its pressed look
            return true;
        }
        return false;
    }
    // A control holding the capture keeps its presses even over a bar, and only presses and double
    // clicks can start anything on a bar.
    if ((type != MOUSE_LBUTTONDOWN && type != MOUSE_LBUTTONDBLCLK) || GetCapturedControl())
        return false;
    const bool doubleClick = type == MOUSE_LBUTTONDBLCLK;
    if (m_vBarShown && GetVScrollBarRect().PtInRect(point))
        return VBarPress(point, doubleClick, dirty);
    if (m_hBarShown && GetHScrollBarRect().PtInRect(point))
        return HBarPress(point, doubleClick, dirty);
    return false;
}

bool CScrollableBaseControlPanel::VBarPress(const CIntPoint& point, bool doubleClick, std::vector<CIntRect>* dirty)
{
    const int32_t step = ScaleDpi(m_vArrowStep);
    if (GetUpArrowRect().PtInRect(point)) {
        // Stepping up stops at 0 here rather than passing a negative position on.
        ScrollTo(m_scrollX, m_scrollY > step ? m_scrollY - step : 0, dirty);
    } else if (GetDownArrowRect().PtInRect(point)) {
        ScrollTo(m_scrollX, m_scrollY + step, dirty);
    } else if (doubleClick) {
        return true; // the track and the thumb take single presses only
    } else if (GetVThumbRect().PtInRect(point)) {
        m_vDragging = true;
        m_vDragStartPos = m_scrollY;
        m_vDragStartPoint = point;
        AppendView(dirty);
    } else if (point.y > GetVThumbRect().bottom) {
        ScrollTo(m_scrollX, m_scrollY + m_viewHeight, dirty);
    } else {
        ScrollTo(m_scrollX, m_scrollY - m_viewHeight, dirty);
    }
    return true;
}

bool CScrollableBaseControlPanel::HBarPress(const CIntPoint& point, bool doubleClick, std::vector<CIntRect>* dirty)
{
    const int32_t step = ScaleDpi(m_hArrowStep);
    if (GetLeftArrowRect().PtInRect(point)) {
        ScrollTo(m_scrollX > step ? m_scrollX - step : 0, m_scrollY, dirty);
    } else if (GetRightArrowRect().PtInRect(point)) {
        ScrollTo(m_scrollX + step, m_scrollY, dirty);
    } else if (doubleClick) {
        return true;
    } else if (GetHThumbRect().PtInRect(point)) {
        m_hDragging = true;
        m_hDragStartPos = m_scrollX;
        m_hDragStartPoint = point;
        AppendView(dirty);
    } else if (point.x > GetHThumbRect().right) {
        ScrollTo(m_scrollX + m_viewWidth, m_scrollY, dirty);
    } else {
        ScrollTo(m_scrollX - m_viewWidth, m_scrollY, dirty);
    }
    return true;
}

int32_t CScrollableBaseControlPanel::DraggedPosition(bool vertical, int32_t start, int32_t delta) const
{
    const int32_t content = vertical ? GetContentHeight() : GetContentWidth();
    const int32_t view = vertical ? m_viewHeight : m_viewWidth;
    // The thumb's own track, so the content follows the thumb exactly whether or not both bars show.
    const bool otherBar = vertical ? m_hBarShown : m_vBarShown;
    const int32_t track = view - ScaleDpi(otherBar ? 3 * kScrollBarWidth : 2 * kScrollBarWidth);
    // A view too small for the arrows leaves no track, and the drag keeps its start position.
    if (track <= 0)
        return start;
    // Trace with content 1000, track 250 and a 10-pixel drag from 100: 1000 / 250 * 10 = 40,
    // giving 140, which Limit then keeps inside the content.
    const int32_t moved = int32_t(float(content) / float(track) * float(delta)) + start;
    return Limit(moved, content, view);
}

void CScrollableBaseControlPanel::OnKeyDown(UINT key, UINT flags, std::vector<CIntRect>* dirty)
{
    UpdateScrollBars();
    // A focused control keeps Tab, Enter, Esc and the arrows; the page keys always scroll.
    const bool controlKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN);
    if (GetFocusedControl() && controlKey) {
        CBaseControlPanel::OnKeyDown(key, flags, dirty);
        return;
    }
    const int32_t v = ScaleDpi(m_vArrowStep), h = ScaleDpi(m_hArrowStep);
    switch (key) {
    case VK_UP:
        ScrollTo(m_scrollX, m_scrollY - v, dirty);
        break;
    case VK_DOWN:
        ScrollTo(m_scrollX, m_scrollY + v, dirty);
        break;
    case VK_LEFT:
        ScrollTo(m_scrollX - h, m_scrollY, dirty);
        break;
    case VK_RIGHT:
        ScrollTo(m_scrollX + h, m_scrollY, dirty);
        break;
    case VK_PRIOR:
        ScrollTo(m_scrollX, m_scrollY - m_viewHeight, dirty);
        break;
    case VK_NEXT:
        ScrollTo(m_scrollX, m_scrollY + m_viewHeight, dirty);
        break;
    case VK_HOME:
        ScrollTo(m_scrollX, 0, dirty);
        break;
    case VK_END:
        // Asking for the full content height lets ClampScroll put the view's bottom at the
        // content's end.
        ScrollTo(m_scrollX, GetContentHeight(), dirty);
        break;
    default:
        // Keys the panel does not scroll with go to the base panel.
        CBaseControlPanel::OnKeyDown(key, flags, dirty);
        break;
    }
}
