#include "panels/CDeviceTile.h"

#include "comm/CDevice.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/PathGradientBrush.h"

#include <map>

namespace {

std::map<int, std::unique_ptr<CDeviceTile>>& Tiles()
{
    static std::map<int, std::unique_ptr<CDeviceTile>> tiles;
    return tiles;
}

} // namespace

CDeviceTile& CDeviceTile::For(const CDevice& device)
{
    static CDeviceTile nothing;
    auto it = Tiles().find(device.GetFamilyId());
    return it != Tiles().end() ? *it->second : nothing;
}

void CDeviceTile::Register(int familyId, std::unique_ptr<CDeviceTile> tile)
{
    Tiles()[familyId] = std::move(tile);
}

void CDeviceTile::Unregister(int familyId)
{
    Tiles().erase(familyId);
}

std::int32_t CDeviceTile::DrawTile(CDevice&, CDC*, Gdiplus::Graphics*, const CIntRect*)
{
    return 0;
}

std::int32_t CDeviceTile::DrawTileProgress(CDevice&, Gdiplus::Graphics*, CDC*, bool, const CIntPoint*)
{
    return 0;
}

CIntRect CDeviceTile::DrawTileMeters(CDevice&, CDC*, const CIntRect*)
{
    return CIntRect();
}

CIntRect CDeviceTile::CalcTileRect(CDevice&, const CIntRect&)
{
    return CIntRect();
}

void CDeviceTile::DrawStatusLed(Gdiplus::Graphics& graphics, int state, const CIntRect& rect)
{
    using namespace Gdiplus;
    ARGB centre = 0x00000000; // any other state: fully transparent, nothing visible
    switch (state) {
    case 0: centre = 0xFFFF0000; break;
    case 1: centre = 0xFF00FF00; break;
    case 2: centre = 0xFFFFFF00; break;
    default: break;
    }
    const RectF bounds(REAL(rect.left), REAL(rect.top), REAL(rect.Width()), REAL(rect.Height()));
    GraphicsPath path;
    path.AddEllipse(bounds);
    PathGradientBrush brush(&path);
    brush.SetCenterColor(Color(centre));
    Color surround(centre & 0x00FFFFFF);
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    const REAL factors[3] = {0.0f, 0.5f, 1.0f};
    const REAL positions[3] = {0.0f, 0.3f, 1.0f};
    brush.SetBlend(factors, positions, 3);
    graphics.FillEllipse(&brush, bounds);
}
