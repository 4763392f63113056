/*
 * Lays out and draws a rack in the sidebar as a header strip followed, unless the rack is
 * collapsed, by one row per device in the rack's order. Each row's height comes from the device's
 * tile through MeasureRow. Drawing, hit testing and row rectangles all walk the same sequence
 * (header height, then row heights), so they agree. FindDeviceAt and GetDeviceRect advance the top
 * of the caller's running rectangle as they walk, so one rectangle can be passed on from rack to
 * rack.
 */
#include "panels/CRackView.h"

#include "comm/CDevice.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CRack.h"
#include "foundation/types/CColour.h"
#include "panels/CDeviceTile.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"

#include <algorithm>

namespace {

constexpr int kHeaderHeight = 20;

bool IsAllZero(const CIntRect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

Gdiplus::Color ArgbColour(uint32_t argb)
{
    return Gdiplus::Color(Gdiplus::ARGB(argb));
}

} // namespace

int CRackView::GetHeaderHeight()
{
    return ScaleDpi(kHeaderHeight);
}

int CRackView::MeasureRow(CDevice* device)
{
    // The tile is asked with no device context, no graphics and an empty rectangle, and its return
    // value is taken as the row height.
    const CIntRect none;
    return CDeviceTile::For(*device).DrawTile(*device, nullptr, nullptr, &none);
}

int CRackView::DrawSidebar(const CRack& rack, CDC* dc, CGraphics* graphics, const CIntRect& area)
{
    const int h = GetHeaderHeight();
    // An all-zero area or missing graphics makes the call a pure measurement that only returns the
    // height.
    const bool drawing = graphics && !IsAllZero(area);
    if (drawing) {
        // Row drawing may clip; the caller's clip comes back afterwards.
        const Gdiplus::GraphicsState state = (*graphics)->Save();
        DrawSidebarHeader(rack, *graphics, CIntRect(area.left, area.top, area.right, area.top + h));
        (*graphics)->Restore(state);
    }
    if (rack.IsCollapsed())
        return h;
    int y = area.top + h;
    int total = h;
    for (CDevice* device : rack.GetDevices()) {
        const int r = MeasureRow(device);
        if (drawing) {
            const Gdiplus::GraphicsState state = (*graphics)->Save();
            const CIntRect row(area.left, y, area.right, y + r);
            // Each row is drawn under its own saved state, so a clip set by one tile does not
            // carry over to the next row.
            CDeviceTile::For(*device).DrawTile(*device, dc, graphics->Get(), &row);
            (*graphics)->Restore(state);
        }
        y += r;
        total += r;
    }
    return total;
}

void CRackView::DrawSidebarHeader(const CRack& rack, CGraphics& wrapper, const CIntRect& header)
{
    Gdiplus::Graphics& graphics = *wrapper.Get();
    // Smoothing and text hints are switched for the header and put back at the end, so the
    // caller's settings survive.
    const Gdiplus::SmoothingMode smoothing = graphics.GetSmoothingMode();
    const Gdiplus::TextRenderingHint hint = graphics.GetTextRenderingHint();
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);

    const auto l = header.left;
    const auto t = header.top;
    const auto r = header.right;
    const auto b = header.bottom;
    // This is one pixel per 96 dpi by integer division: 1 at 120 dpi, 2 at 192.
    const Gdiplus::REAL onePixel = Gdiplus::REAL(GetScreenDpi() / 96);
    // The strip sits one pixel inside the header's top, right and bottom edges.
    const Gdiplus::RectF strip(Gdiplus::REAL(l), Gdiplus::REAL(t + 1), Gdiplus::REAL(r - l - 1),
                               Gdiplus::REAL(b - t - 2));
    const Gdiplus::LinearGradientBrush gradient(strip, ArgbColour(0xFF323232), ArgbColour(0xFF646464),
                                                Gdiplus::LinearGradientModeVertical);
    graphics.FillRectangle(&gradient, strip);
    const Gdiplus::Pen outline(ArgbColour(0xFF000000), onePixel);
    graphics.DrawRectangle(&outline, strip);

    const CColour nameColour(0xFFDDDDDD);
    const CIntRect nameRect(l, t + 1, r - 1, b - 2);
    DrawTextInRect(&wrapper, &nameRect, "Oxygen", 9, rack.GetName(), TEXT_LEFT, &nameColour);

    CIntRect button;
    // The arrow is a triangle filling the expand button, with its base on the side opposite its
    // point.
    GetExpandButtonRect(button, header);
    const auto bl = Gdiplus::REAL(button.left);
    const auto bt = Gdiplus::REAL(button.top);
    const auto br = Gdiplus::REAL(button.right);
    const auto bb = Gdiplus::REAL(button.bottom);
    const auto mid = Gdiplus::REAL(button.left + (button.right - button.left) / 2);
    const Gdiplus::Pen arrow(ArgbColour(0xFFC8C8C8), onePixel);
    if (rack.IsCollapsed()) {
        // Pointing down: the rows can be opened.
        graphics.DrawLine(&arrow, bl, bt, br, bt);
        graphics.DrawLine(&arrow, br, bt, mid, bb);
        graphics.DrawLine(&arrow, mid, bb, bl, bt);
    } else {
        graphics.DrawLine(&arrow, bl, bb, br, bb);
        graphics.DrawLine(&arrow, br, bb, mid, bt);
        graphics.DrawLine(&arrow, mid, bt, bl, bb);
    }

    graphics.SetSmoothingMode(smoothing);
    graphics.SetTextRenderingHint(hint);
}

void CRackView::DrawMonitorHeader(const CRack& rack, CGraphics& graphics, const CIntRect& rect)
{
    const int d = ScaleDpi(2);
    // The rounded fill is inset by d at the sides and 2d at the bottom, and the text sits another
    // d further in.
    const CIntRect strip(rect.left + d, rect.top, rect.right - d, rect.bottom - 2 * d);
    const CColour grey(100, 200, 200, 200);
    FillRoundRect(&graphics, &strip, ScaleDpi(5), &grey);
    const CIntRect text(rect.left + 2 * d, rect.top, rect.right - 2 * d, rect.bottom - 2 * d);
    const CColour white(0xFFFFFFFF);
    DrawTextInRect(&graphics, &text, "Oxygen", 10, rack.GetName(), TEXT_LEFT, &white);
}

bool CRackView::HitTestHeader(int x, int y, const CIntRect& rackRect)
{
    // Edges count as inside, and the header band runs from the rack's top down GetHeaderHeight.
    return rackRect.left <= x && x <= rackRect.right && rackRect.top <= y && y <= rackRect.top + GetHeaderHeight();
}

CDevice* CRackView::FindDeviceAt(const CRack& rack, int x, int y, CIntRect& runningRect)
{
    // The header is passed over even when the rack is collapsed, so a following rack starts below
    // it.
    runningRect.top += GetHeaderHeight();
    if (rack.IsCollapsed())
        return nullptr;
    for (CDevice* device : rack.GetDevices()) {
        const int rowTop = runningRect.top;
        const int rowBottom = rowTop + MeasureRow(device);
        // Taking min and max keeps the test working for a rectangle with swapped edges.
        const bool inX =
            std::min(runningRect.left, runningRect.right) <= x && x <= std::max(runningRect.left, runningRect.right);
        const bool inY = std::min(rowTop, rowBottom) <= y && y <= std::max(rowTop, rowBottom);
        // On a hit the running top is left at that row's top; otherwise it ends below the rack's
        // last row.
        if (inX && inY)
            return device;
        runningRect.top = rowBottom;
    }
    return nullptr;
}

void CRackView::GetDeviceRect(const CRack& rack, CIntRect& result, const CDevice* device, CIntRect& runningRect)
{
    // An empty result means the device is not a shown row of this rack.
    result = CIntRect();
    runningRect.top += GetHeaderHeight();
    if (rack.IsCollapsed())
        return;
    for (CDevice* row : rack.GetDevices()) {
        const int r = MeasureRow(row);
        if (row == device) {
            result = CIntRect(runningRect.left, runningRect.top, runningRect.right, runningRect.top + r);
            return;
        }
        runningRect.top += r;
    }
}

void CRackView::GetExpandButtonRect(CIntRect& result, const CIntRect& headerRect)
{
    // At 96 dpi the button is 12 pixels wide, from 24 to 12 pixels left of the header's right
    // edge, with 5 pixels kept above and below.
    result.Set(headerRect.right - ScaleDpi(24), headerRect.top + ScaleDpi(5), headerRect.right - ScaleDpi(12),
               headerRect.bottom - ScaleDpi(5));
}

void CRackView::GetNameRect(CIntRect& result, const CIntRect& headerRect)
{
    // At 96 dpi, 48 pixels are left free on the right, clear of the expand button that ends 12
    // pixels from the edge.
    result.Set(headerRect.left + ScaleDpi(6), headerRect.top + ScaleDpi(2), headerRect.right - ScaleDpi(48),
               headerRect.bottom - ScaleDpi(2));
}
