#include "controls/CZoomableControlPanel.h"

#include "controls/CBaseControl.h"
#include "controls/DrawingHelpers.h"
#include "platform/CDC.h"

#include <algorithm>
#include <cmath>

CZoomableControlPanel::CZoomableControlPanel(CCore* owner) : CScrollableBaseControlPanel(owner) {}

CZoomableControlPanel::~CZoomableControlPanel() = default;

void CZoomableControlPanel::ComputeFitZoom()
{
    m_fitZoom = 100;
}

void CZoomableControlPanel::ResetZoom()
{
    ComputeFitZoom();
    m_scrollX = 0;
    m_scrollY = 0;
    m_zoom = m_fitZoom;
    UpdateScrollBars();
    ClampScroll();
}

void CZoomableControlPanel::Layout(const CIntRect* client)
{
    CScrollableBaseControlPanel::Layout(client);
    ComputeFitZoom();
}

// ---- input ----

void CZoomableControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                    int32_t wheel)
{
    if (!point)
        return;
    const bool onBar = IsOnScrollBar(*point);
    const int32_t x = m_scrollX, y = m_scrollY;
    CScrollableBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    switch (type) {
    case MOUSE_LBUTTONDOWN:
        // A press that a control took, or one on a bar, is theirs; anywhere else it grabs the content.
        if (!GetCapturedControl() && !onBar) {
            m_panning = true;
            m_panStartPoint = *point;
            m_panStartX = m_scrollX;
            m_panStartY = m_scrollY;
        }
        break;
    case MOUSE_LBUTTONUP:
        m_panning = false;
        break;
    case MOUSE_MOVE:
        if (m_panning && !IsDraggingThumb())
            ScrollTo(PanPosition(m_panStartX, point->x, m_panStartPoint.x, GetContentWidth(), GetViewSize().cx,
                                 IsHScrollBarShown()),
                     PanPosition(m_panStartY, point->y, m_panStartPoint.y, GetContentHeight(), GetViewSize().cy,
                                 IsVScrollBarShown()),
                     dirty);
        break;
    case MOUSE_WHEEL:
        // The wheel zooms instead of scrolling.
        m_scrollX = x;
        m_scrollY = y;
        Zoom(WheelNotches(wheel), *point, dirty);
        break;
    default:
        break;
    }
}

int32_t CZoomableControlPanel::PanPosition(int32_t start, int32_t at, int32_t from, int32_t content, int32_t view,
                                           bool barShown) const
{
    if (!barShown)
        return start;
    // The content moves as the thumb would for the same mouse travel: faster than the mouse by content / track,
    // so that a drag across the view reaches the far end of a large system.
    const int32_t track = view - ScaleDpi(30);
    if (track <= 0)
        return start;
    const double zoom = GetZoomFactor();
    const auto moved = int32_t(std::trunc(at / zoom - from / zoom));
    return start - int32_t(float(content) / float(track) * float(moved));
}

void CZoomableControlPanel::Zoom(double notches, const CIntPoint& point, std::vector<CIntRect>* dirty)
{
    const int32_t step = int32_t(notches * double(m_zoom / 10));
    const int32_t before = m_zoom;
    ComputeFitZoom();
    const int32_t next = m_zoom + step;
    if (m_zoom < m_fitZoom) {
        m_zoom = m_fitZoom;
    } else if (next < kMaxZoom) {
        if (IsVScrollBarShown() || IsHScrollBarShown())
            m_zoom = std::max(next, m_fitZoom);
        else if (next > m_zoom)
            m_zoom = next; // with everything in view the wheel only zooms in
    }
    if (m_zoom == before)
        return;
    // The model point under the cursor stays under it.
    const double ratio = double(m_zoom) / double(before);
    const auto keep = [ratio](int32_t scroll, int32_t at) {
        return int32_t(std::lround(double(scroll + at) * ratio)) - at;
    };
    m_scrollX = keep(m_scrollX, point.x);
    m_scrollY = keep(m_scrollY, point.y);
    UpdateScrollBars();
    ClampScroll();
    AppendView(dirty);
}

// ---- drawing ----

void CZoomableControlPanel::DrawBackground(const CIntRect* rect)
{
    CScrollableBaseControlPanel::DrawBackground(rect);
    if (rect && !rect->IsEmpty())
        DrawGrid(GetMemoryDC(), *rect);
}

void CZoomableControlPanel::DrawGrid(CDC* dc, const CIntRect& area) const
{
    if (!m_gridShown || !dc)
        return;
    const double z = double(std::min(m_fitZoom, m_zoom)) / 1000.0;
    const double zf = GetZoomFactor();
    if (z <= 0.0)
        return;
    const SIZE view = GetLinkedPanelSize();
    const int32_t xmax = ScaleDpi(int32_t(double(view.cx) / z));
    const int32_t ymax = ScaleDpi(int32_t(double(view.cy) / z));
    // One dot of margin on each side. Only the dots inside the area are visited: a drag repaints two small
    // rectangles, and walking every dot of the canvas for each of them cost more than the boxes themselves.
    for (int32_t x = std::min(0, xmax) / 10 * 10 - 10; x < std::max(0, xmax) + 10; x += 10) {
        const int32_t px = ScaleDpi(int32_t(double(x) * zf - double(m_scrollX)));
        if (px < area.left || px >= area.right)
            continue;
        for (int32_t y = std::min(0, ymax) / 10 * 10 - 10; y < std::max(0, ymax) + 10; y += 10) {
            const int32_t py = ScaleDpi(int32_t(double(y) * zf - double(m_scrollY)));
            if (py >= area.top && py < area.bottom)
                dc->SetPixel(px, py, m_gridColour);
        }
    }
}
