#include "panels/CSysMonPanel.h"

#include "comm/CDevice.h"
#include "controls/CBaseControl.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "core/CImageHolder.h"
#include "core/CRack.h"
#include "foundation/Messages.h"
#include "panels/CDeviceTile.h"
#include "panels/CRackView.h"
#include "panels/SystemPictures.h"
#include "platform/Bitmap.h"
#include "platform/CDC.h"
#include "platform/CWnd.h"
#include "platform/Graphics.h"
#include "platform/ImageAttributes.h"

#include <algorithm>

namespace {

constexpr uint32_t kWatermarkPicture = 4030;

int32_t TileWidth(CDevice& device)
{
    return CDeviceTile::For(device).DrawTileProgress(device, nullptr, nullptr, true, nullptr);
}

// A band piece with no tile over it (an empty rack, or a rack whose first tile wraps) is not drawn: its
// name would spill over the tiles of the next rack.
bool ShowsBand(const CIntRect& band, const CIntRect* region)
{
    return band.Width() > 0 && RectIntersects(band, region);
}

} // namespace

CSysMonPanel::CSysMonPanel(CCore* owner) : CBaseControlPanel(owner), m_watermark(DrawSystemPicture(kWatermarkPicture))
{}

CSysMonPanel::~CSysMonPanel() = default;

std::string CSysMonPanel::GetTitle() const
{
    return "System Monitor";
}

std::optional<CIntRect> CSysMonPanel::FindDeviceTile(const CDevice* device) const
{
    if (!m_owner || !device)
        return std::nullopt;
    int32_t x = 0;
    int32_t y = 0;
    for (const CRack* rack : m_owner->GetRacks()) {
        for (CDevice* d : rack->GetDevices()) {
            const int32_t width = TileWidth(*d);
            if (x + width > m_viewWidth) {
                x = 0;
                y += ScaleDpi(kRowHeight);
            }
            if (d == device)
                return CIntRect(x, y, x + width, y + ScaleDpi(kTileHeight));
            x += width;
        }
    }
    return std::nullopt;
}

CIntRect CSysMonPanel::GetDeviceTileRect(int32_t index) const
{
    if (!m_owner || index < 0 || std::size_t(index) >= m_owner->GetDevices().size())
        return CIntRect();
    const CDevice* device = m_owner->GetDevices()[std::size_t(index)];
    int32_t x = 0;
    int32_t y = 0;
    for (const CRack* rack : m_owner->GetRacks()) {
        for (CDevice* d : rack->GetDevices()) {
            const int32_t width = TileWidth(*d);
            if (width > 0 && x + width > m_viewWidth) {
                x = 0;
                y += ScaleDpi(kRowHeight);
            }
            if (d == device)
                return CIntRect(x, y, x + width, y + ScaleDpi(kTileHeight));
            x += width;
        }
    }
    return CIntRect();
}

CIntRect CSysMonPanel::RedrawDeviceTile(CDevice* device, bool full)
{
    if (!full) {
        CIntRect painted;
        for (const CIntRect& r : RedrawTileMeters(device))
            painted.UnionRect(painted, r);
        return painted;
    }
    const std::optional<CIntRect> found = FindDeviceTile(device);
    if (!found || !GetMemoryDC())
        return CIntRect();
    const CIntRect painted = Redraw(&*found, true, true);
    if (auto* host = dynamic_cast<CWnd*>(GetHost()); host && host->IsWindow()) {
        const RECT r{painted.left, painted.top, painted.right, painted.bottom};
        host->InvalidateRect(&r, true);
    }
    return painted;
}

std::vector<CIntRect> CSysMonPanel::RedrawTileMeters(CDevice* device)
{
    const std::optional<CIntRect> found = FindDeviceTile(device);
    if (!found || !GetMemoryDC())
        return {};
    // A tile wholly beyond what drawing can reach (the back buffer: the monitor does not scroll) has no pixel to
    // change; a view that grows to show it draws it whole.
    RECT reach{};
    GetMemoryDC()->GetClipBox(&reach);
    const CIntRect reachable(reach.left, reach.top, reach.right, reach.bottom);
    if (!RectIntersects(*found, &reachable))
        return {};
    std::vector<CIntRect> moved;
    CDeviceTile::For(*device).UpdateTileMeters(*device, GetMemoryDC(), &*found, moved);
    if (moved.empty())
        return moved;
    // The bars stand in one row of the tile: the box around the moved ones is that row's piece, copied to the
    // screen as one rectangle. Each rectangle on its own would cost the window more to gather than to copy.
    CIntRect box = moved.front();
    for (const CIntRect& painted : moved)
        box.UnionRect(box, painted);
    if (auto* host = dynamic_cast<CWnd*>(GetHost()); host && host->IsWindow()) {
        const RECT r{box.left, box.top, box.right, box.bottom};
        host->InvalidateRect(&r, true);
    }
    return moved;
}

void CSysMonPanel::OnParameterChanged(const CParamAddress* address, std::vector<CIntRect>*)
{
    if (address && !address->IsSystem())
        MarkTile(address->GetDeviceKey(), true);
}

void CSysMonPanel::OnOverlayParameterChanged(const CParamAddress* address, std::vector<CIntRect>*)
{
    // Values a device reports by itself arrive as one report, which the main window follows with the repaint.
    if (address && !address->IsSystem())
        MarkTile(address->GetDeviceKey(), false);
}

void CSysMonPanel::MarkTile(std::int32_t deviceKey, bool post)
{
    if (!m_allMarked && std::find(m_markedTiles.begin(), m_markedTiles.end(), deviceKey) == m_markedTiles.end())
        m_markedTiles.push_back(deviceKey);
    if (post)
        AskForRepaint();
}

void CSysMonPanel::MarkAllTiles(bool post)
{
    m_allMarked = true;
    m_markedTiles.clear();
    if (post)
        AskForRepaint();
}

void CSysMonPanel::AskForRepaint()
{
    if (!m_repaintAsked && GetMemoryDC() && m_owner)
        m_repaintAsked = m_owner->PostMessageToMainWnd(WM_REDRAW_MONITOR_TILES);
}

void CSysMonPanel::RedrawMarkedTiles()
{
    const bool all = m_allMarked;
    std::vector<std::int32_t> keys;
    keys.swap(m_markedTiles);
    ForgetMarkedTiles();
    if (!m_owner)
        return;
    if (all) {
        for (CDevice* device : m_owner->GetDevices())
            RedrawTileMeters(device);
        return;
    }
    // Looked up now: a device may have left the system since its value changed.
    for (std::int32_t key : keys)
        if (CDevice* device = m_owner->FindDevice(key))
            RedrawTileMeters(device);
}

void CSysMonPanel::ForgetMarkedTiles()
{
    m_markedTiles.clear();
    m_allMarked = false;
    m_repaintAsked = false;
}

void CSysMonPanel::DrawBackground(const CIntRect* rect)
{
    CGraphics* graphics = GetGraphics();
    if (!graphics || !rect)
        return;
    FillGradient(rect);
    DrawWatermark(*rect);
    Gdiplus::Graphics& g = *graphics->Get();
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    if (!m_owner)
        return;

    const int32_t tileHeight = ScaleDpi(kTileHeight);
    const int32_t rowHeight = ScaleDpi(kRowHeight);
    int32_t x = 0;
    int32_t y = 0;
    for (const CRack* rack : m_owner->GetRacks()) {
        CIntRect band(x, y + tileHeight, x, y + rowHeight);
        for (CDevice* device : rack->GetDevices()) {
            const int32_t w = TileWidth(*device);
            if (x + w > m_viewWidth) {
                // The rack goes on in the next row: its band so far ends here.
                band.right = x;
                if (ShowsBand(band, rect))
                    CRackView::DrawMonitorHeader(*rack, *graphics, band);
                x = 0;
                y += rowHeight;
                band = CIntRect(0, y + tileHeight, 0, y + rowHeight);
            }
            const CIntRect tile(x, y, x + w, y + tileHeight);
            if (RectIntersects(tile, rect)) {
                const CIntPoint topLeft(x, y);
                CDeviceTile::For(*device).DrawTileProgress(*device, &g, GetMemoryDC(), false, &topLeft);
            }
            x += w;
        }
        band.right = x;
        if (ShowsBand(band, rect))
            CRackView::DrawMonitorHeader(*rack, *graphics, band);
    }
}

void CSysMonPanel::DrawWatermark(const CIntRect& region)
{
    if (!m_watermark || m_watermark->GetImage() == nullptr)
        return;
    const int32_t w = m_viewWidth;
    const int32_t h = m_viewHeight;
    // One third of the panel wide, centred, its shape kept.
    const double scale = double(w / 3) / double(m_watermark->GetWidth());
    const auto halfWidth = int32_t(m_watermark->GetWidth() * scale * 0.5);
    const auto halfHeight = int32_t(m_watermark->GetHeight() * scale * 0.5);
    const CIntRect target(w / 2 - halfWidth, h / 2 - halfHeight, w / 2 + halfWidth, h / 2 + halfHeight);
    if (!RectIntersects(target, &region))
        return;
    Gdiplus::ColorMatrix faint;
    faint.m[3][3] = 0.2f;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&faint);
    CGraphics& graphics = *GetGraphics();
    graphics.Check(graphics->DrawImage(m_watermark->GetImage(),
                                       Gdiplus::RectF(Gdiplus::REAL(target.left), Gdiplus::REAL(target.top),
                                                      Gdiplus::REAL(target.Width()), Gdiplus::REAL(target.Height())),
                                       0, 0, Gdiplus::REAL(m_watermark->GetWidth()),
                                       Gdiplus::REAL(m_watermark->GetHeight()), Gdiplus::UnitPixel, &attributes));
}

void CSysMonPanel::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>*, int32_t)
{
    if (type != MOUSE_LBUTTONDBLCLK || point == nullptr || m_owner == nullptr)
        return;
    const auto devices = m_owner->GetDevices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const CIntRect tile = GetDeviceTileRect(int32_t(i));
        const bool inside =
            tile.left <= point->x && point->x <= tile.right && tile.top <= point->y && point->y <= tile.bottom;
        // A tile without a panel lets the search go on to the tiles after it.
        if (inside && devices[i]->GetControlPanel() != nullptr) {
            devices[i]->ShowControlPanel();
            return;
        }
    }
}
