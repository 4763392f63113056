/*
 * Draws a W3L device's box in the rack sidebar. LayoutOf derives every part's rectangle from the
 * box alone. DrawTile fills the gradient and frame, then draws the mark, name, caption and lamp
 * into those rectangles, and the warning sign only when ShowsWarning agrees. The progress and
 * meter hooks draw nothing and report zero size.
 */
#include "devices/wall/panel/CW3LTile.h"

#include "comm/CDevice.h"
#include "controls/DrawingHelpers.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/WallDrawing.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>

namespace {

// Box height at 96 dpi; DrawTile returns it scaled whether or not it draws anything.
constexpr int kBoxHeight = 40;
constexpr int kMargin = 5;
// Lamp side: the lamp is one unit square, one unit in from the right edge and half a unit up from
// the bottom.
constexpr int kLampUnit = 10;
// The maker's mark and the warning sign are drawn in code at these sizes (96 dpi, scale 1).
constexpr int kLogoWidth = 47;
constexpr int kLogoHeight = 20;
constexpr int kWarningWidth = 22;
constexpr Gdiplus::ARGB kGrey = 0xFFC8C8C8;

// The maker's mark: a dark plate with three rising grey bars.
void DrawLogo(Gdiplus::Graphics& g, const CIntRect& r)
{
    const Gdiplus::SolidBrush plate(Gdiplus::Color(0xFF3A0C24));
    g.FillRectangle(&plate, ToRectF(r));
    const Gdiplus::SolidBrush bar{Gdiplus::Color(kGrey)};
    const int w = r.Width();
    const int h = r.Height();
    // Bars step up left to right. With a 20-pixel-high mark the tops sit at 12, 8 and 4 and the
    // bottoms at 17, so the heights are 5, 9 and 13. Each bar is at least 1 pixel wide.
    for (int k = 0; k < 3; ++k) {
        const int top = r.top + h * (3 - k) / 5;
        g.FillRectangle(&bar, Gdiplus::REAL(r.left + w * (2 + 3 * k) / 12), Gdiplus::REAL(top),
                        Gdiplus::REAL(std::max(1, w / 6)), Gdiplus::REAL(r.bottom - h / 6 - top));
    }
}

} // namespace

CW3LTile::Layout CW3LTile::LayoutOf(const CIntRect& box)
{
    Layout out;
    const int h = box.Height();
    const int m = ScaleDpi(kMargin);
    // The mark is scaled to half the box's height.
    const int logoWidth = kLogoWidth * h / (2 * kLogoHeight);
    const int logoHeight = h / 2;
    out.logo = CIntRect(box.left + m, box.top + h / 4, box.left + logoWidth, box.top + h / 4 + logoHeight);
    const int middle = box.top + h / 2;
    // The name runs from the top to 3 pixels past the middle and the caption from the middle to 3
    // pixels past the bottom, so they overlap slightly; both start right of the mark.
    out.name = CIntRect(box.left + logoWidth + m, box.top, box.right - m, middle + ScaleDpi(3));
    out.caption = CIntRect(out.name.left, middle, out.name.right, box.bottom + ScaleDpi(3));
    const int v = ScaleDpi(kLampUnit);
    out.lamp = CIntRect(box.right - 2 * v, box.bottom - 3 * v / 2, box.right - v, box.bottom - v / 2);
    const int side = ScaleDpi(kWarningWidth);
    const int right = out.lamp.left - ScaleDpi(2);
    const int bottom = box.bottom - 1;
    // The warning sign sits 2 pixels left of the lamp, with its bottom one pixel above the box's
    // bottom.
    out.warning = CIntRect(right - side, bottom - side, right, bottom);
    return out;
}

bool CW3LTile::ShowsWarning(CDevice& device)
{
    // An offline device never warns. An update warns for any device. A missing page device can
    // warn only for a W3L, so any other device gets false there.
    if (!device.IsOnline())
        return false;
    if (device.IsFirmwareUpdateAvailable())
        return true;
    const auto* w3l = dynamic_cast<const CW3LDevice*>(&device);
    return w3l != nullptr && !w3l->AreAllPageDevicesPresent();
}

std::int32_t CW3LTile::DrawTile(CDevice& device, CDC*, Gdiplus::Graphics* graphics, const CIntRect* row)
{
    const std::int32_t height = ScaleDpi(kBoxHeight);
    // With nothing to draw on, the call still reports the height, so it can measure the row.
    if (graphics == nullptr || row == nullptr)
        return height;
    Gdiplus::Graphics& g = *graphics;
    const CIntRect& box = *row;

    // The vertical gradient spans from one pixel above to one pixel below the box. The three
    // interpolation stops at 0, 0.5 and 1 set its middle apart from both edges.
    Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(0, Gdiplus::REAL(box.top - 1)),
                                      Gdiplus::PointF(0, Gdiplus::REAL(box.bottom + 1)), Gdiplus::Color(0xFF64143C),
                                      Gdiplus::Color(0xFF64143C));
    const Gdiplus::Color colours[3] = {Gdiplus::Color(0xFF64143C), Gdiplus::Color(0xFF811B50),
                                       Gdiplus::Color(0xFF64143C)};
    const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
    fill.SetInterpolationColors(colours, positions, 3);
    g.FillRectangle(&fill, Gdiplus::REAL(box.left), Gdiplus::REAL(box.top), Gdiplus::REAL(box.Width() - 1),
                    Gdiplus::REAL(box.Height()));
    // Frame width is dpi / 96 in integers, at least 1: 144 dpi gives 1, 192 dpi gives 2.
    const Gdiplus::Pen frame(Gdiplus::Color(kGrey), Gdiplus::REAL(std::max(1, GetScreenDpi() / 96)));
    g.DrawRectangle(&frame, Gdiplus::REAL(box.left), Gdiplus::REAL(box.top), Gdiplus::REAL(box.Width() - 1),
                    Gdiplus::REAL(box.Height() - 1));

    const Layout layout = LayoutOf(box);
    DrawLogo(g, layout.logo);
    DrawWallTileText(g, device.GetName(), 10, kGrey, layout.name, Gdiplus::StringAlignmentFar);
    DrawWallTileText(g, "H8P", 8, kGrey, layout.caption, Gdiplus::StringAlignmentNear);
    // Lamp state: 0 when offline, 2 when online with an update waiting, 1 when online otherwise.
    const int state = !device.IsOnline() ? 0 : device.IsFirmwareUpdateAvailable() ? 2 : 1;
    DrawStatusLed(g, state, layout.lamp);
    if (ShowsWarning(device))
        DrawWallWarningMark(g, layout.warning);
    return height;
}

// The controller has no progress to show: zero height.
std::int32_t CW3LTile::DrawTileProgress(CDevice&, Gdiplus::Graphics*, CDC*, bool, const CIntPoint*)
{
    return 0;
}

CIntRect CW3LTile::DrawTileMeters(CDevice&, CDC*, const CIntRect*)
{
    return CIntRect();
}

void CW3LTile::UpdateTileMeters(CDevice&, CDC*, const CIntRect*, std::vector<CIntRect>&) {}
