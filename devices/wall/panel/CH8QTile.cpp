/*
 * Draws one sidebar row for an H8Q device. The row rectangle is first split into a DPI-scaled
 * layout, and the row is then filled with a three-stop vertical gradient chosen by model and
 * outlined. The picture, name, model caption, status lamp and warning mark are then drawn on top.
 * Static helpers map device state to the lamp and the warning, and the model number to the caption
 * and the colours. DrawTile returns the scaled row height on every path, even when it draws
 * nothing.
 */
#include "devices/wall/panel/CH8QTile.h"

#include "controls/DrawingHelpers.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/panel/WallDrawing.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

namespace {

// The controller's picture, drawn in code, and the warning sign's width, at 96 dpi.
constexpr int kPictureWidth = 22;
constexpr int kPictureHeight = 26;
constexpr int kWarningSide = 22;
constexpr std::uint32_t kText = 0xFFC8C8C8;

// A wall panel: a light frame around a dark touch screen showing two buttons.
void DrawPicture(Gdiplus::Graphics& g, const CIntRect& r)
{
    const Gdiplus::SolidBrush frame(Gdiplus::Color(0xFFE6E6E6));
    g.FillRectangle(&frame, ToRectF(r));
    // The border is an eighth of the width and at least 1 pixel: a 22-pixel picture gets a 2-pixel
    // border.
    const int border = std::max(1, r.Width() / 8);
    const CIntRect screen(r.left + border, r.top + border, r.right - border, r.bottom - border);
    const Gdiplus::SolidBrush dark(Gdiplus::Color(0xFF1E1E1E));
    g.FillRectangle(&dark, ToRectF(screen));
    const Gdiplus::SolidBrush button(Gdiplus::Color(0xFF009CBE));
    const int h = screen.Height();
    // Two buttons, with tops at 1/7 and 4/7 of the screen height and each 2/7 high: for h = 20 the
    // tops are at 2 and 11 and the height is 5.
    for (int i = 0; i < 2; ++i)
        g.FillRectangle(&button, Gdiplus::REAL(screen.left + border), Gdiplus::REAL(screen.top + h * (1 + 3 * i) / 7),
                        Gdiplus::REAL(std::max(1, screen.Width() - 2 * border)), Gdiplus::REAL(std::max(1, h * 2 / 7)));
}

} // namespace

CH8QTile::Layout CH8QTile::LayoutOf(const CIntRect& row)
{
    Layout l;
    const int s5 = ScaleDpi(5);
    // Stops one pixel short of the row's right edge.
    l.background = CIntRect(row.left, row.top, row.right - 1, row.bottom);
    const int pw = ScaleDpi(kPictureWidth);
    const int ph = ScaleDpi(kPictureHeight);
    // At 96 dpi the picture starts 5 pixels from the left and 8 from the top.
    l.picture = CIntRect(row.left + s5, row.top + ScaleDpi(8), row.left + s5 + pw, row.top + ScaleDpi(8) + ph);
    // The name spans from 5 pixels after the picture to 5 pixels before the right edge, and is
    // half the row high plus 3. The caption is the same rectangle moved down by the name's height
    // less 3, so with a 40-pixel row the name takes 0..23 and the caption takes 20..43.
    l.name = CIntRect(l.picture.right + s5, row.top, row.right - s5, row.top + row.Height() / 2 + ScaleDpi(3));
    l.caption = l.name;
    l.caption.Offset(0, l.name.Height() - ScaleDpi(3));
    const int u = ScaleDpi(10);
    // With u = 10 the lamp is a 10-pixel square, 10 to 20 pixels in from the right and 5 to 15
    // pixels up from the bottom.
    l.lamp = CIntRect(row.right - 2 * u, row.bottom - (3 * u) / 2, row.right - u, row.bottom - u / 2);
    const int w = ScaleDpi(kWarningSide);
    // The warning square ends 2 pixels left of the lamp and one pixel above the row's bottom.
    l.warning = CIntRect(l.lamp.left - ScaleDpi(2) - w, row.bottom - w, l.lamp.left - ScaleDpi(2), row.bottom - 1);
    return l;
}

int CH8QTile::LampStateOf(CH8QDevice& device)
{
    // An offline device is red whatever else it reports.
    if (!device.IsOnline())
        return 0;
    // Invalid pages do not change the lamp; they only raise the warning mark.
    return device.IsFirmwareUpdateAvailable() || device.ClockNeedsSetting() ? 2 : 1;
}

bool CH8QTile::ShowsWarning(CH8QDevice& device)
{
    // Warns on the same causes as the yellow lamp, plus any invalid page, and only while online.
    return device.IsOnline() &&
           (device.IsFirmwareUpdateAvailable() || device.ClockNeedsSetting() || !device.AreAllPagesValid());
}

std::string CH8QTile::CaptionOf(std::int32_t model)
{
    switch (model) {
    // 405 and 407 share a caption, but only 405 has its own caption colour; 407 takes the default
    // text colour.
    case 405:
    case 407:
        return "H8Q";
    case 406:
        return "OVK Touch";
    default:
        return {};
    }
}

std::uint32_t CH8QTile::CaptionColourOf(std::int32_t model)
{
    switch (model) {
    case 405:
        return 0xFF009CBE;
    case 406:
        return 0xFF93ADB2;
    default:
        return kText;
    }
}

void CH8QTile::BackgroundOf(std::int32_t model, std::uint32_t stops[3])
{
    // Each set repeats its first colour as its last, so the gradient is symmetric about the middle
    // of the row.
    const std::uint32_t m407[3] = {0xFF64143C, 0xFF811B50, 0xFF64143C};
    const std::uint32_t m406[3] = {0xFF141414, 0xFF282828, 0xFF141414};
    const std::uint32_t other[3] = {0xFF323232, 0xFF464646, 0xFF323232};
    const std::uint32_t* chosen = model == 407 ? m407 : model == 406 ? m406 : other;
    std::copy(chosen, chosen + 3, stops);
}

std::int32_t CH8QTile::DrawTile(CDevice& device, CDC*, Gdiplus::Graphics* graphics, const CIntRect* row)
{
    const std::int32_t height = ScaleDpi(kRowHeight);
    auto* h8q = dynamic_cast<CH8QDevice*>(&device);
    // A device that is not an H8Q, or missing graphics or a missing row, draws nothing but still
    // reports the row height.
    if (graphics == nullptr || row == nullptr || h8q == nullptr)
        return height;
    Gdiplus::Graphics& g = *graphics;
    const Layout l = LayoutOf(*row);

    std::uint32_t stops[3];
    BackgroundOf(device.GetType(), stops);
    // The brush's end points lie one pixel beyond the row's top and bottom; SetInterpolationColors
    // then replaces its two colours with three stops at 0, 0.5 and 1.
    Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(Gdiplus::REAL(row->left), Gdiplus::REAL(row->top - 1)),
                                      Gdiplus::PointF(Gdiplus::REAL(row->left), Gdiplus::REAL(row->bottom + 1)),
                                      Gdiplus::Color(stops[0]), Gdiplus::Color(stops[2]));
    const Gdiplus::Color colours[3] = {Gdiplus::Color(stops[0]), Gdiplus::Color(stops[1]), Gdiplus::Color(stops[2])};
    const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
    fill.SetInterpolationColors(colours, positions, 3);
    g.FillRectangle(&fill, ToRectF(l.background));
    const Gdiplus::Pen outline(Gdiplus::Color(0xFFC8C8C8), Gdiplus::REAL(ScaleDpi(1)));
    g.DrawRectangle(&outline, ToRectF(l.background));

    DrawPicture(g, l.picture);
    DrawWallTileText(g, device.GetName(), 10, kText, l.name, Gdiplus::StringAlignmentFar);
    const std::string caption = CaptionOf(device.GetType());
    // Models without a caption show only the name.
    if (!caption.empty())
        DrawWallTileText(g, caption, 8, CaptionColourOf(device.GetType()), l.caption, Gdiplus::StringAlignmentNear);
    DrawStatusLed(g, LampStateOf(*h8q), l.lamp);
    if (ShowsWarning(*h8q))
        DrawWallWarningMark(g, l.warning);
    return height;
}
