/*
 * Draws the four-input families' rack-sidebar row and system-monitor tile, and keeps the tile's
 * level bars current. The row places a device picture drawn in code, the name, an optional label,
 * the status lamp and an update mark according to the family's SidebarStyle. Each tile bar copies
 * its lit part from a gradient held in an offscreen bitmap. PaintMeters remembers, by device key,
 * what each bar last showed, so a level report repaints only the bars, and within them only the
 * spans, whose look changed. DrawTileProgress rebuilds the gradient at the tile's bar height
 * before painting the meters.
 */
#include "panels/CFourInputTile.h"

#include "controls/DrawingHelpers.h"
#include "foundation/types/CIntPoint.h"
#include "comm/CDevice.h"
#include "panels/MeterGradient.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Slot of the first output in a plain meter reading, used when a family supplies no wide reading.
constexpr int kFirstOutput = 4;
// COLORREF stores bytes as blue-green-red, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr COLORREF kTileDark = 0x323232;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kYellow = 0x00FFFF;
// The device picture drawn in code, at 96 dpi and scale 1.
constexpr int kPictureWidth = 64;
// The 64:24 ratio is kept when the row sizes the picture from its own height.
constexpr int kPictureHeight = 24;
// The height a 10-point name needs.
constexpr int kNameLineHeight = 14;

void DrawText(Gdiplus::Graphics& g, const std::string& text, float points, Gdiplus::ARGB colour, const CIntRect& r,
              Gdiplus::StringAlignment vertical)
{
    const Gdiplus::Font font("Oxygen", Gdiplus::REAL(points));
    const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(vertical);
    // No wrapping: text too long for the rectangle is cut and ends in an ellipsis.
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    g.DrawString(text, &font, ToRectF(r), &format, &brush);
}

// The device's picture, drawn in code: a rack front with a display and a row of channel lamps.
void DrawPicture(Gdiplus::Graphics& g, const CIntRect& r)
{
    const Gdiplus::SolidBrush body(Gdiplus::Color(0xFF2A2A2A));
    g.FillRectangle(&body, ToRectF(r));
    const Gdiplus::Pen edge(Gdiplus::Color(0xFF8C8C8C), 1.0f);
    // Width and height are reduced by one so the 1-pixel outline stays inside r.
    g.DrawRectangle(&edge, Gdiplus::REAL(r.left), Gdiplus::REAL(r.top), Gdiplus::REAL(r.Width() - 1),
                    Gdiplus::REAL(r.Height() - 1));
    const int w = r.Width();
    const int h = r.Height();
    const Gdiplus::SolidBrush display(Gdiplus::Color(0xFF2F6F9F));
    // For a 64×24 picture the display is 12×12, placed 6 pixels in from the left and 6 down from
    // the top.
    g.FillRectangle(&display, Gdiplus::REAL(r.left + w / 10), Gdiplus::REAL(r.top + h / 4), Gdiplus::REAL(w / 5),
                    Gdiplus::REAL(h / 2));
    const Gdiplus::SolidBrush lamp(Gdiplus::Color(0xFF50C850));
    // Twelve lamps start at 40% of the width, spaced w/22 apart; for a 64×24 picture each lamp is
    // 1×4 pixels, at offsets 25, 27, 30 and so on.
    for (int k = 0; k < 12; ++k)
        g.FillRectangle(&lamp, Gdiplus::REAL(r.left + w * 4 / 10 + k * w / 22), Gdiplus::REAL(r.top + h * 2 / 5),
                        Gdiplus::REAL(std::max(1, w / 40)), Gdiplus::REAL(std::max(1, h / 5)));
}

// The "update available" mark: a yellow square with a dark upward arrow.
void DrawUpdateMark(Gdiplus::Graphics& g, const CIntRect& r)
{
    const Gdiplus::SolidBrush back(Gdiplus::Color(0xFFE8C000));
    g.FillRectangle(&back, ToRectF(r));
    const Gdiplus::Pen arrow(Gdiplus::Color(0xFF202020), Gdiplus::REAL(std::max(1, r.Width() / 8)));
    const float cx = float(r.left + r.right) / 2;
    g.DrawLine(&arrow, cx, float(r.top + r.Height() / 5), cx, float(r.bottom - r.Height() / 5));
    g.DrawLine(&arrow, cx, float(r.top + r.Height() / 5), float(r.left + r.Width() / 4), float(r.top + r.Height() / 2));
    g.DrawLine(&arrow, cx, float(r.top + r.Height() / 5), float(r.right - r.Width() / 4),
               float(r.top + r.Height() / 2));
}

} // namespace

std::int32_t CFourInputTile::DrawTile(CDevice& device, CDC*, Gdiplus::Graphics* graphics, const CIntRect* rect)
{
    const std::int32_t height = ScaleDpi(kRowHeight);
    // Without graphics or a row, this only measures; the dc is never used.
    if (graphics == nullptr || rect == nullptr)
        return height;
    Gdiplus::Graphics& g = *graphics;
    const SidebarStyle style = StyleOf(device);
    const int s5 = ScaleDpi(5);
    const int H = rect->Height();
    // A three-stop vertical gradient (top, middle, bottom colour) whose brush runs one pixel past
    // the row at both ends.
    if (style.fill) {
        Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(0, Gdiplus::REAL(rect->top - 1)),
                                          Gdiplus::PointF(0, Gdiplus::REAL(rect->bottom + 1)),
                                          Gdiplus::Color(style.stops[0]), Gdiplus::Color(style.stops[2]));
        const Gdiplus::Color colours[3] = {Gdiplus::Color(style.stops[0]), Gdiplus::Color(style.stops[1]),
                                           Gdiplus::Color(style.stops[2])};
        const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
        fill.SetInterpolationColors(colours, positions, 3);
        g.FillRectangle(&fill, Gdiplus::REAL(rect->left), Gdiplus::REAL(rect->top), Gdiplus::REAL(rect->Width() - 1),
                        Gdiplus::REAL(H));
        const Gdiplus::Pen frame(Gdiplus::Color(0xFFC8C8C8), Gdiplus::REAL(ScaleDpi(1)));
        g.DrawRectangle(&frame, Gdiplus::REAL(rect->left), Gdiplus::REAL(rect->top), Gdiplus::REAL(rect->Width() - 1),
                        Gdiplus::REAL(H - 1));
    }

    CIntRect picture;
    if (style.scale == 0) {
        // For example, a 40-pixel row gives a picture 20 high and 20 × 64 / 24 = 53 wide, starting
        // 10 pixels down so it sits centred.
        const int ph = H / 2;
        const int pw = ph * kPictureWidth / kPictureHeight;
        picture = CIntRect(rect->left + s5, rect->top + H / 4, rect->left + s5 + pw, rect->top + H / 4 + ph);
    } else {
        // Otherwise the 96-dpi picture size is multiplied by style.scale and placed style.top
        // pixels below the row's top.
        int pw = int(ScaleDpi(kPictureWidth) * style.scale);
        int ph = int(ScaleDpi(kPictureHeight) * style.scale);
        const int top = rect->top + ScaleDpi(style.top);
        if (style.textBelow) {
            // The name goes under the picture: the picture gives up height until a line of text fits below it.
            const int fit = std::max(1, rect->bottom - s5 - ScaleDpi(kNameLineHeight) - top);
            if (ph > fit) {
                pw = pw * fit / ph;
                ph = fit;
            }
        }
        picture = CIntRect(rect->left + s5, top, rect->left + s5 + pw, top + ph);
    }
    DrawPicture(g, picture);

    // With style.label off, the label is empty and is not drawn.
    const std::string label = style.label ? LabelOf(device) : std::string();
    if (style.textBelow) {
        DrawText(g, device.GetName(), 10, 0xFFC8C8C8,
                 CIntRect(rect->left + s5, picture.bottom + s5, rect->right - s5, rect->bottom),
                 Gdiplus::StringAlignmentCenter);
        if (!label.empty())
            DrawText(g, label, 8, style.labelColour,
                     CIntRect(picture.right, rect->top + s5, rect->right, picture.bottom),
                     Gdiplus::StringAlignmentCenter);
    } else {
        const int drop = ScaleDpi(style.textDrop);
        // The name fills the upper half plus the drop and sits on its bottom edge. The label line
        // is moved down by the name's height minus the drop, so it starts at the row's middle; for
        // example, H = 40 and drop 2 give 0–22 for the name and 20–42 for the label.
        const CIntRect name(picture.right + s5, rect->top, rect->right - s5, rect->top + H / 2 + drop);
        DrawText(g, device.GetName(), 10, 0xFFC8C8C8, name, Gdiplus::StringAlignmentFar);
        if (!label.empty()) {
            CIntRect line = name;
            line.Offset(0, name.Height() - drop);
            DrawText(g, label, 8, style.labelColour, line, Gdiplus::StringAlignmentNear);
        }
    }

    const int unit = ScaleDpi(10);
    // A lamp 10 pixels square, 10 to 20 pixels in from the right and 5 to 15 pixels up from the
    // bottom.
    const CIntRect lamp(rect->right - ScaleDpi(20), rect->bottom - int(1.5 * unit), rect->right - ScaleDpi(10),
                        rect->bottom - int(0.5 * unit));
    const bool update = device.IsOnline() && device.IsFirmwareUpdateAvailable();
    // State 0 (red) when offline, 2 (yellow) when online with an update available, and 1 (green)
    // otherwise.
    DrawStatusLed(g, !device.IsOnline() ? 0 : update ? 2 : 1, lamp);
    if (update) {
        const int side = ScaleDpi(16);
        // A 16-pixel mark placed 2 pixels left of the lamp, with its bottom one pixel above the
        // row's bottom.
        DrawUpdateMark(g, CIntRect(lamp.left - ScaleDpi(2) - side, rect->bottom - 1 - side, lamp.left - ScaleDpi(2),
                                   rect->bottom - 1));
    }
    return height;
}

CIntRect CFourInputTile::CalcTileRect(CDevice& device, const CIntRect& tile)
{
    // At 96 dpi with 12 channels, the bars run from 20 to 168 pixels in. On a 140-pixel tile they
    // run from 10 down to 110, leaving 30 pixels below.
    const int n = device.GetInputCount() + device.GetOutputCount();
    const int u = ScaleDpi(8);
    const int left = tile.left + int(2.5 * u);
    const int right = tile.left + int((1.5 * n + 3) * u);
    const int top = tile.top + ScaleDpi(10);
    const int bottom = top + std::max(0, tile.Height() - ScaleDpi(40));
    return CIntRect(left, top, right, bottom);
}

CIntRect CFourInputTile::DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile)
{
    std::vector<CIntRect> painted;
    // A full repaint. The result is the union of every span painted, and stays empty when nothing
    // is painted.
    PaintMeters(device, dc, tile, false, painted);
    CIntRect drawn;
    for (const CIntRect& r : painted)
        drawn.UnionRect(drawn, r);
    return drawn;
}

void CFourInputTile::UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved)
{
    // Level-report mode: only changed spans are painted, and their rectangles are appended to
    // moved.
    PaintMeters(device, dc, tile, true, moved);
}

bool CFourInputTile::ReadWideMeters(CDevice&, WideMeters&) const
{
    // With no wide reading, PaintMeters falls back to ReadMeters and kFirstOutput.
    return false;
}

void CFourInputTile::PaintMeters(CDevice& device, CDC* dc, const CIntRect* tile, bool changedOnly,
                                 std::vector<CIntRect>& painted)
{
    // Without a dc or a tile, nothing is painted and nothing is appended.
    if (dc == nullptr || tile == nullptr)
        return;
    WideMeters wide;
    const bool wideRead = ReadWideMeters(device, wide);
    if (!wideRead) {
        ChannelMeters meters;
        if (!ReadMeters(device, meters))
            return;
        // The plain reading fills the front of the wide slots; its outputs start at slot 4.
        std::copy(meters.begin(), meters.end(), wide.channels.begin());
        wide.firstOutput = kFirstOutput;
    }
    const int slots = int(wide.channels.size());
    const CIntRect area = CalcTileRect(device, *tile);
    const double u = ScaleDpi(8);
    const bool online = device.IsOnline();
    // Kept by device key across calls, so each device's tile compares against its own last paint.
    ShownBars& shown = m_shown[device.GetKey()];
    // What the clip lets through: a bar it cuts is painted only in part, so the buffer holds no known look of it.
    RECT clip{};
    // Only a simple rectangular clip can be checked for whether it contains a whole bar.
    const bool simpleClip = dc->GetClipBox(&clip) == SIMPLEREGION;
    const CIntRect clipBox(clip.left, clip.top, clip.right, clip.bottom);
    auto bar = [&](std::size_t index, int x, double level, double maximum, double minimum, bool full, bool alert) {
        const CIntRect r(x, area.top, x + int(u), area.bottom);
        const BarLook look = LookOf(r, level, maximum, minimum, full, alert, wide.warning);
        ShownBar& held = shown[index];
        // Only a record with a non-negative unlit height at the same rectangle is taken as what
        // the screen now shows.
        const bool known = held.look.unlit >= 0 && held.rect == r;
        if (changedOnly && known && held.look == look)
            return;
        // With a trusted record in update mode, PaintBar paints only the difference from it;
        // otherwise it paints the whole bar.
        const CIntRect drawn = PaintBar(dc, r, look, changedOnly && known ? &held.look : nullptr);
        const bool whole = simpleClip && clipBox.left <= r.left && clipBox.top <= r.top && clipBox.right >= r.right &&
                           clipBox.bottom >= r.bottom;
        // A bar the clip cut keeps no look, so the next report repaints it whole.
        held.look = whole ? look : BarLook{};
        held.rect = r;
        if (!drawn.IsEmpty())
            painted.push_back(drawn);
    };
    // Capping at firstOutput keeps the inputs from reading output slots.
    const int inputs = std::min(device.GetInputCount(), wide.firstOutput);
    // The outputs' bars start after the inputs' and a gap of one bar width.
    // A device without processed inputs starts with its outputs where the inputs' bars would.
    const double firstOutput = wideRead ? (inputs > 0 ? 3.5 + 1.5 * inputs : 2.5) : FirstOutputBar(device);
    for (int i = 0; i < inputs; ++i) {
        const ChannelMeter& m = wide.channels[std::size_t(i)];
        // Levels are divided by 100. An offline or muted input sits at −60, below the −40 floor,
        // so its bar and bottom lamp are dark.
        const double level = online && !m.muted ? m.level / 100.0 : -60.0;
        // Inputs use a 0 to −40 scale; InputClips fills the bar, and muting lights the top lamp
        // red.
        bar(std::size_t(i), tile->left + int(2.5 * u + 1.5 * u * i), level, 0, -40, InputClips(level), m.muted);
    }
    // The outputs follow the inputs after a gap of one bar width.
    for (int j = 0; j < std::min(device.GetOutputCount(), slots - wide.firstOutput); ++j) {
        const ChannelMeter& m = wide.channels[std::size_t(wide.firstOutput + j)];
        const double threshold = m.limiterThreshold / 100.0;
        // Outputs are scaled from the limiter threshold down 40, with the level capped at the
        // threshold. Threshold − 61 puts an offline or muted output below both the scale and the
        // bottom lamp's 60 range.
        const double level = !online || m.muted ? threshold - 61 : std::min(threshold, m.level / 100.0);
        // Limiter reduction below LimitingAlert shows the bar full with a red top.
        const bool full = online && m.limiterReduction < LimitingAlert();
        bar(std::size_t(wide.firstOutput + j), tile->left + int((firstOutput + 1.5 * j) * u), level, threshold,
            threshold - 40, full, m.muted);
    }
}

CFourInputTile::BarLook CFourInputTile::LookOf(const CIntRect& r, double level, double maximum, double minimum,
                                               bool full, bool alert, bool warning)
{
    const int u = ScaleDpi(8);
    // Layout: a top lamp of u/2 pixels, a gap, the bar, a gap and a bottom lamp of u/2 pixels. At
    // 96 dpi, a 100-pixel area gives bar = 100 − 8 − 8 = 84, the gradient height DrawTileProgress
    // uses.
    const int barTop = r.top + 2 * (u / 2);
    const int bar = std::max(0, r.bottom - u - barTop);
    BarLook look;
    if (warning) {
        // A device that warns reports no trustworthy level.
        look.unlit = bar;
        look.bottomYellow = true;
        look.topRed = true;
        return look;
    }
    // For example, maximum 0, minimum −40, level −10 and bar 84 give 10/40 × 84 = 21 dark pixels
    // at the top; a full bar has none.
    look.unlit = std::clamp(full ? 0 : int((maximum - level) / (maximum - minimum) * bar), 0, bar);
    // The bottom lamp is lit while the level is within 60 of the scale's top.
    look.bottomLit = level > maximum - 60;
    look.topRed = full || alert;
    return look;
}

CIntRect CFourInputTile::PaintBar(CDC* dc, const CIntRect& r, const BarLook& look, const BarLook* before)
{
    const int u = ScaleDpi(8);
    const int h = u / 2;
    const int barTop = r.top + 2 * h;
    const int bar = std::max(0, r.bottom - u - barTop);
    if (!m_meterBitmap)
        CreateMeterBitmap(r.Height());
    CIntRect drawn;
    auto fill = [&](int y, int height, COLORREF colour) {
        if (height <= 0)
            return;
        dc->FillSolidRect(r.left, y, u, height, colour);
        drawn.UnionRect(drawn, CIntRect(r.left, y, r.left + u, y + height));
    };
    auto copy = [&](int y, int height, int sourceY) {
        if (height <= 0)
            return;
        dc->BitBlt(r.left, y, u, height, m_meterDC.get(), 0, sourceY);
        drawn.UnionRect(drawn, CIntRect(r.left, y, r.left + u, y + height));
    };
    if (before == nullptr) {
        // Bitmap row 0 lines up with barTop, so copying from row unlit keeps each pixel's colour
        // tied to its height.
        fill(barTop, look.unlit, kTileDark);
        copy(barTop + look.unlit, bar - look.unlit, look.unlit);
    } else if (look.unlit > before->unlit) {
        // The level fell, so only the newly darkened span between the old and new unlit heights is
        // painted.
        fill(barTop + before->unlit, look.unlit - before->unlit, kTileDark);
    } else {
        // The level rose, so the gradient is copied back over the span between them; equal heights
        // paint nothing.
        copy(barTop + look.unlit, before->unlit - look.unlit, look.unlit);
    }
    if (before == nullptr || look.bottomYellow != before->bottomYellow || look.bottomLit != before->bottomLit) {
        // The bottom lamp is repainted only when its state changes; when lit it uses the last u/2
        // rows of the gradient.
        if (look.bottomYellow)
            fill(r.bottom - h, h, kYellow);
        else if (look.bottomLit)
            copy(r.bottom - h, h, m_meterHeight - h);
        else
            fill(r.bottom - h, h, kTileDark);
    }
    if (before == nullptr || look.topRed != before->topRed)
        fill(r.top, h, look.topRed ? kRed : kTileDark);
    return drawn;
}

void CFourInputTile::CreateMeterBitmap(int height)
{
    MakeMeterGradient(m_meterDC, m_meterBitmap, ScaleDpi(8), height);
    // Recording the height lets DrawTileProgress tell when the gradient no longer matches the
    // tile.
    m_meterHeight = height;
}

std::int32_t CFourInputTile::DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                              const CIntPoint* origin)
{
    const int n = device.GetInputCount() + device.GetOutputCount();
    const int k = int(1.5 * n + 6);
    // For example, with 12 channels k = 24, giving (192 + 10) = 202 pixels at 96 dpi.
    const std::int32_t width = (8 * k + 10) * GetScreenDpi() / 96;
    if (measureOnly || graphics == nullptr || origin == nullptr)
        return width;
    Gdiplus::Graphics& g = *graphics;
    const Gdiplus::TextRenderingHint hint = g.GetTextRenderingHint();
    // The caller's text hint is saved here and restored before returning.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    // 84 is the bar height of a 140-pixel tile (100-pixel area minus 16).
    if (m_meterHeight != ScaleDpi(84))
        CreateMeterBitmap(ScaleDpi(84));
    const int x = origin->x;
    const int y = origin->y;
    const CIntRect tile(x, y, x + width, y + ScaleDpi(kTileHeight));
    DrawTileMeters(device, dc, &tile);

    const int px = ScaleDpi(1);
    const Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    const Gdiplus::Font small("Oxygen", 6.0f);
    const Gdiplus::SolidBrush whiteBrush(Gdiplus::Color(0xFFFFFFFF));
    for (int m = 0; m <= 40; m += 10) {
        // Scale marks at 0, −10, −20, −30 and −40 are spread evenly over the 84-pixel bar,
        // starting at its top, 18 pixels down.
        const int lineY = y + ScaleDpi(10) + ScaleDpi(8) + int(m / 40.0 * ScaleDpi(84));
        // The marks sit right of the bars; for example, 12 channels put them 24 + 144 = 168 pixels
        // in at 96 dpi.
        const int x1 = x + ScaleDpi(24) + int(12 * n) * GetScreenDpi() / 96;
        g.DrawLine(&white, Gdiplus::REAL(x1), Gdiplus::REAL(lineY), Gdiplus::REAL(x1 + ScaleDpi(3)),
                   Gdiplus::REAL(lineY));
        char text[8];
        std::snprintf(text, sizeof text, "%d", -m);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        g.DrawString(text, &small,
                     Gdiplus::RectF(Gdiplus::REAL(x1 + ScaleDpi(3) + px), Gdiplus::REAL(lineY - ScaleDpi(3)),
                                    Gdiplus::REAL(ScaleDpi(24)), Gdiplus::REAL(ScaleDpi(10))),
                     &format, &whiteBrush);
    }

    const CIntRect name(x + ScaleDpi(16), y + ScaleDpi(114), x + width - ScaleDpi(32), y + ScaleDpi(138));
    // The clip keeps a long name inside its band from 114 to 138 pixels down.
    g.SetClip(ToRectF(name));
    DrawText(g, device.GetName(), 8, 0xFFFFFFFF, name, Gdiplus::StringAlignmentNear);
    g.ResetClip();

    Gdiplus::GraphicsPath frame;
    AddRoundRectPath(&frame, ScaleDpi(6), x + ScaleDpi(3), y + ScaleDpi(3), x + width - ScaleDpi(6), y + ScaleDpi(134));
    // A 4-pixel frame, green when online and red when offline, inside a 1-pixel light rim drawn
    // one pixel further out.
    const Gdiplus::Pen status(Gdiplus::Color(device.IsOnline() ? 0xFF00A000 : 0xFFA00000), Gdiplus::REAL(ScaleDpi(4)));
    g.DrawPath(&status, &frame);
    Gdiplus::GraphicsPath outer;
    AddRoundRectPath(&outer, ScaleDpi(8), x + ScaleDpi(3) - px, y + ScaleDpi(3) - px, x + width - ScaleDpi(6) + px,
                     y + ScaleDpi(134) + px);
    const Gdiplus::Pen rim(Gdiplus::Color(0xFFDDDDDD), Gdiplus::REAL(px));
    g.DrawPath(&rim, &outer);
    g.SetTextRenderingHint(hint);
    return width;
}
