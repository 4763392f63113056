/*
 * Draws the device rows and tiles of the panels. Each device is drawn through the CDeviceTile its
 * family registers, or through a shared tile that draws nothing and reports zero size. DrawTile
 * paints one list row (a status lamp, the name, and a family-and-address line over a separator)
 * and returns the row height. DrawTileProgress returns a width that grows with the channel count
 * and, unless only measuring, paints a framed tile and then its channel lamps through
 * DrawTileMeters. UpdateTileMeters repaints just those lamps and adds their rectangle to the
 * caller's list. Null drawing pointers make each drawing method return a size or an empty result
 * without drawing.
 */
#include "panels/CDeviceTile.h"

#include "comm/CDevice.h"
#include "controls/DrawingHelpers.h"
#include "core/CFamilyRegistry.h"
#include "core/CFamilyViews.h"
#include "foundation/types/CIntPoint.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/PathGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>

namespace {

// A width floor in unscaled units; DrawTileProgress scales it together with the meter widths.
constexpr int kTileMinWidth = 120;
// The pitch of one lamp in unscaled units; each lamp is drawn ScaleDpi(3) narrower than this to
// leave a gap.
constexpr int kMeterWidth = 10;

// A family without a tile of its own takes no place in the panels.
class CNoTile : public CDeviceTile {
public:
    std::int32_t DrawTile(CDevice&, CDC*, Gdiplus::Graphics*, const CIntRect*) override { return 0; }
    std::int32_t DrawTileProgress(CDevice&, Gdiplus::Graphics*, CDC*, bool, const CIntPoint*) override { return 0; }
    CIntRect DrawTileMeters(CDevice&, CDC*, const CIntRect*) override { return CIntRect(); }
};

// Draws one line of text centred vertically in rect, without wrapping, and cut with an ellipsis
// when too long.
void DrawLine(Gdiplus::Graphics& graphics, const std::string& text, float points, Gdiplus::ARGB colour,
              const CIntRect& rect)
{
    const Gdiplus::Font font("Oxygen", Gdiplus::REAL(points));
    const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    graphics.DrawString(text, &font, ToRectF(rect), &format, &brush);
}

std::string FamilyName(const CDevice& device)
{
    // Empty when the family id is not registered.
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device.GetFamilyId());
    return family != nullptr ? family->name : std::string();
}

// One lamp per channel, at least one for the device itself.
int MeterCount(CDevice& device)
{
    return std::max(1, device.GetChannelCount());
}

} // namespace

CDeviceTile& CDeviceTile::For(const CDevice& device)
{
    // One shared instance serves every device whose family has no view entry or no tile.
    static CNoTile nothing;
    const CFamilyViews* views = CFamilyViewRegistry::Instance().Find(device.GetFamilyId());
    return views != nullptr && views->tile ? *views->tile : nothing;
}

std::int32_t CDeviceTile::DrawTile(CDevice& device, CDC*, Gdiplus::Graphics* graphics, const CIntRect* row)
{
    const int32_t height = ScaleDpi(kRowHeight);
    // Without a surface or a row the call only measures and returns the row height.
    if (graphics == nullptr || row == nullptr)
        return height;
    const int32_t l = row->left;
    const int32_t t = row->top;
    const int32_t led = ScaleDpi(10);
    const int32_t ledTop = t + (height - led) / 2;
    DrawStatusLed(*graphics, device.IsOnline() ? 1 : 0,
                  CIntRect(l + ScaleDpi(8), ledTop, l + ScaleDpi(8) + led, ledTop + led));
    const int32_t textLeft = l + ScaleDpi(26);
    DrawLine(*graphics, device.GetName(), 10, 0xFFFFFFFF,
             CIntRect(textLeft, t + ScaleDpi(3), row->right - ScaleDpi(4), t + ScaleDpi(21)));
    std::string detail = FamilyName(device);
    // Family and address are joined by two spaces, and either appears alone when the other is
    // empty.
    if (!device.GetIPAddress().empty())
        detail += (detail.empty() ? "" : "  ") + device.GetIPAddress();
    DrawLine(*graphics, detail, 8, 0xFFA0A0A0,
             CIntRect(textLeft, t + ScaleDpi(20), row->right - ScaleDpi(4), t + ScaleDpi(36)));
    const Gdiplus::Pen separator(Gdiplus::Color(0xFF303030), 1.0f);
    graphics->DrawLine(&separator, Gdiplus::REAL(l), Gdiplus::REAL(row->bottom - 1), Gdiplus::REAL(row->right),
                       Gdiplus::REAL(row->bottom - 1));
    return height;
}

std::int32_t CDeviceTile::DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                           const CIntPoint* topLeft)
{
    // The unscaled sum is scaled once. 8 channels need 16 + 80 = 96, so the 120 floor wins; 12
    // channels need 136.
    const int32_t width = ScaleDpi(std::max(kTileMinWidth, 16 + MeterCount(device) * kMeterWidth));
    if (measureOnly || graphics == nullptr || topLeft == nullptr)
        return width;
    const CIntRect tile(topLeft->x, topLeft->y, topLeft->x + width, topLeft->y + ScaleDpi(kTileHeight));
    const CIntRect face(tile.left + ScaleDpi(4), tile.top + ScaleDpi(4), tile.right - ScaleDpi(4),
                        tile.bottom - ScaleDpi(4));
    const Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF1C1C1C));
    graphics->FillRectangle(&fill, ToRectF(face));
    const Gdiplus::Pen frame(Gdiplus::Color(device.IsOnline() ? 0xFF00B400 : 0xFF606060), 1.0f);
    // One less than the face size keeps the one-pixel frame inside the face.
    graphics->DrawRectangle(&frame, Gdiplus::REAL(face.left), Gdiplus::REAL(face.top), Gdiplus::REAL(face.Width() - 1),
                            Gdiplus::REAL(face.Height() - 1));
    const int32_t inset = ScaleDpi(8);
    DrawLine(*graphics, device.GetName(), 10, 0xFFFFFFFF,
             CIntRect(face.left + inset, face.top + ScaleDpi(4), face.right - inset, face.top + ScaleDpi(22)));
    DrawLine(*graphics, device.IsOnline() ? FamilyName(device) + "  online" : FamilyName(device) + "  offline", 8,
             0xFFA0A0A0,
             CIntRect(face.left + inset, face.top + ScaleDpi(21), face.right - inset, face.top + ScaleDpi(37)));
    // Lamps are drawn on the whole tile rect through the device context, not through the Graphics
    // passed in.
    DrawTileMeters(device, dc, &tile);
    return width;
}

CIntRect CDeviceTile::DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile)
{
    if (dc == nullptr || tile == nullptr)
        return CIntRect();
    // Its own Graphics lets a level update call this without going through DrawTileProgress.
    Gdiplus::Graphics graphics(dc);
    // The lamps only: a level report repaints these and nothing else of the tile.
    const int32_t top = tile->top + ScaleDpi(48);
    const int32_t bottom = tile->bottom - ScaleDpi(14);
    const int32_t step = ScaleDpi(kMeterWidth);
    const int32_t left = tile->left + ScaleDpi(12);
    const int count = MeterCount(device);
    const Gdiplus::SolidBrush dark(Gdiplus::Color(0xFF303030));
    const Gdiplus::SolidBrush lit(Gdiplus::Color(0xFF00B400));
    const Gdiplus::SolidBrush overload(Gdiplus::Color(0xFFE00000));
    for (int channel = 0; channel < count; ++channel) {
        // For each channel, overload wins over online, and online wins over dark.
        const Gdiplus::SolidBrush* brush = device.IsChannelOverload(channel) ? &overload
                                           : device.IsOnline()               ? &lit
                                                                             : &dark;
        const int32_t x = left + channel * step;
        graphics.FillRectangle(brush, Gdiplus::REAL(x), Gdiplus::REAL(top), Gdiplus::REAL(step - ScaleDpi(3)),
                               Gdiplus::REAL(bottom - top));
    }
    // The returned rect ends at the last lamp's right edge and leaves out its gap. Four lamps at a
    // pitch of 10 with a gap of 3 (unscaled) span from left to left + 37.
    return CIntRect(left, top, left + count * step - ScaleDpi(3), bottom);
}

void CDeviceTile::UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved)
{
    const CIntRect drawn = DrawTileMeters(device, dc, tile);
    // DrawTileMeters returns an empty rect when it drew nothing, and then nothing is recorded.
    if (!drawn.IsEmpty())
        moved.push_back(drawn);
}

CIntRect CDeviceTile::CalcTileRect(CDevice&, const CIntRect&)
{
    // The base tile has no separate tile rect and no module meters, so it reports empty
    // rectangles.
    return CIntRect();
}

CIntRect CDeviceTile::DrawModuleMeters(CDevice&, CDC*, const CIntRect&, int)
{
    return CIntRect();
}

void CDeviceTile::DrawStatusLed(Gdiplus::Graphics& graphics, int state, const CIntRect& rect)
{
    using namespace Gdiplus;
    ARGB centre = 0x00000000; // any other state: fully transparent, nothing visible
    switch (state) {
    case 0:
        centre = 0xFFFF0000;
        break;
    case 1:
        centre = 0xFF00FF00;
        break;
    case 2:
        centre = 0xFFFFFF00;
        break;
    default:
        break;
    }
    const RectF bounds(REAL(rect.left), REAL(rect.top), REAL(rect.Width()), REAL(rect.Height()));
    GraphicsPath path;
    path.AddEllipse(bounds);
    PathGradientBrush brush(&path);
    brush.SetCenterColor(Color(centre));
    // The rim keeps the centre's colour channels with zero alpha, so the lamp fades out toward its
    // edge.
    Color surround(centre & 0x00FFFFFF);
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    const REAL factors[3] = {0.0f, 0.5f, 1.0f};
    const REAL positions[3] = {0.0f, 0.3f, 1.0f};
    // Blend factors give the share of centre colour from rim (0) to centre (1), so the lamp
    // reaches half strength 30% of the way in.
    brush.SetBlend(factors, positions, 3);
    graphics.FillEllipse(&brush, bounds);
}
