#include "panels/CSysMonPanel.h"

#include "comm/CDevice.h"
#include "controls/CGraphics.h"
#include "core/CCore.h"
#include "core/CRack.h"
#include "panels/CDeviceTile.h"
#include "platform/CWnd.h"

CSysMonPanel::CSysMonPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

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
            const int32_t width = CDeviceTile::For(*d).DrawTileProgress(*d, nullptr, nullptr, true, nullptr);
            if (x + width > m_viewWidth) {
                x = 0;
                y += kRowHeight;
            }
            if (d == device)
                return CIntRect(x, y, x + width, y + kTileHeight);
            x += width;
        }
    }
    return std::nullopt;
}

void CSysMonPanel::RedrawDeviceTile(CDevice* device, bool full)
{
    const std::optional<CIntRect> found = FindDeviceTile(device);
    if (!found)
        return;
    const CIntRect tile = *found;
    CIntRect painted;
    if (full) {
        painted = Redraw(&tile, true, true);
        if (GetGraphics()) {
            const CIntPoint topLeft(tile.left, tile.top);
            CDeviceTile::For(*device).DrawTileProgress(*device, GetGraphics()->Get(), GetMemoryDC(), false, &topLeft);
        }
    } else if (GetMemoryDC()) {
        painted = CDeviceTile::For(*device).DrawTileMeters(*device, GetMemoryDC(), &tile);
    }
    if (auto* host = dynamic_cast<CWnd*>(GetHost())) {
        const RECT r{painted.left, painted.top, painted.right, painted.bottom};
        host->InvalidateRect(&r, true);
    }
}
