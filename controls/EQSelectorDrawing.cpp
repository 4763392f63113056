/*
 * Draws the EQ selector buttons, their pop-ups and the filter-type pictures. Each picture is a
 * type's response, computed once through CFilterResponse on a 64-column axis, normalised into a
 * unit square and cached per type. DrawFilterTypeIcon maps the cached points into the rectangle
 * inside a margin and strokes them over a faint centre line. IconSetForStyle turns style bits into
 * a colour set and IconColour turns that set into a colour. PlacePopup positions a pop-up over its
 * button; DrawPopupBubble fills and outlines it and leaves the clip set to the bubble, which the
 * caller restores.
 */
#include "controls/EQSelectorDrawing.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/FilterResponse.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// The band every picture shows: 1 kHz on a 20 Hz .. 20 kHz axis, 9 dB of boost where the type has a gain.
constexpr uint32_t kIconFrequency = 100000;
constexpr int32_t kIconGain = 900;
// Values are clamped to ±18 dB across the picture's full height, so 9 dB of boost sits a quarter
// of the height above the centre line.
constexpr double kIconRangeDb = 18.0;
constexpr int32_t kIconColumns = 64;

// Normalised picture of a type: x and y from 0 to 1 (y down), computed once per type.
const std::vector<std::pair<double, double>>& IconCurve(int32_t type)
{
    // Keyed by type code and never emptied; references handed out stay valid because std::map does
    // not move existing nodes when it inserts.
    static std::map<int32_t, std::vector<std::pair<double, double>>> cache;
    auto found = cache.find(type);
    if (found != cache.end())
        return found->second;
    CFilterResponse maths;
    // The limits are in hundredths of a hertz, 20 Hz to 20 kHz. The last of the 64 columns lies
    // one step below 20 kHz.
    maths.SetAxis(2000, 2000000, kIconColumns);
    EQBandCurve curve;
    curve.Resize(kIconColumns);
    // A phase in radians is divided by pi and scaled by 18, so ±pi fills the same ±18 range as the
    // magnitude.
    const bool phase = type == 6 || type == 7;
    // For Phase the Q field is read as whole degrees, so 90 asks for 90 degrees at 1 kHz. Notch
    // and Band Pass get Q 2.00 and the other types 1.00.
    const uint32_t q = type == 6 ? 90 : (type == 5 || type == 8 ? 200 : 100);
    maths.ComputeBandResponse(curve, type, kIconFrequency, q, kIconGain, false);
    std::vector<std::pair<double, double>> points;
    for (int32_t i = 0; i < kIconColumns; ++i) {
        const double value =
            phase ? curve.phase[std::size_t(i)] / 3.1415926535 * kIconRangeDb : curve.magnitude[std::size_t(i)];
        // For example, 0 dB gives y 0.5, +18 dB or more gives 0 (top), and -18 dB or less gives 1
        // (bottom).
        const double y = 0.5 - std::clamp(value, -kIconRangeDb, kIconRangeDb) / (2.0 * kIconRangeDb);
        // x runs from 0 at the first column to 1 at the last, so the curve spans the whole width.
        points.emplace_back(double(i) / (kIconColumns - 1), y);
    }
    return cache.emplace(type, std::move(points)).first->second;
}

} // namespace

// A style carrying both bits yields Pink, because that bit is tested first.
EQIconSet IconSetForStyle(int32_t style, int32_t blueBit)
{
    if (style & kStylePinkIcons)
        return EQIconSet::Pink;
    if (style & blueBit)
        return EQIconSet::Blue;
    return EQIconSet::Green;
}

CColour IconColour(EQIconSet set)
{
    switch (set) {
    case EQIconSet::White:
        return CColour(0xFFFFFFFFu);
    case EQIconSet::Green:
        return CColour(0xFF40E070u);
    case EQIconSet::Pink:
        return CColour(0xFFFF70C8u);
    case EQIconSet::Blue:
        return CColour(0xFF50A8FFu);
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return CColour(0xFFFFFFFFu);
}

void DrawFilterTypeIcon(CGraphics* graphics, const Gdiplus::RectF& rect, int32_t type, EQIconSet set)
{
    // Codes that draw nothing return before IconCurve, so the cache only ever holds drawable
    // types.
    if (!((type >= 0 && type <= 12) || FilterTypes::IsCrossover(type)))
        return;
    const std::vector<std::pair<double, double>>& curve = IconCurve(type);
    // The picture keeps a margin of a sixth, as a drawn 80-pixel icon would.
    const Gdiplus::REAL margin = rect.Width / 6.0f;
    const Gdiplus::RectF inner(rect.X + margin, rect.Y + margin, rect.Width - 2 * margin, rect.Height - 2 * margin);
    std::vector<Gdiplus::PointF> points;
    points.reserve(curve.size());
    for (const auto& [x, y] : curve)
        points.emplace_back(inner.X + Gdiplus::REAL(x) * inner.Width, inner.Y + Gdiplus::REAL(y) * inner.Height);
    const CColour colour = IconColour(set);
    // Save and Restore bracket the smoothing mode and clip changes, so the caller's graphics state
    // is the same after the call.
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    graphics->Check(graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));
    // Clipping to the inner rectangle trims the part of the wide pen that overhangs its edges at
    // the clamped extremes.
    graphics->Check(graphics->Get()->IntersectClip(inner));
    const Gdiplus::Pen axis(Gdiplus::Color(0x60, colour.r, colour.g, colour.b), 1.0f);
    graphics->Check(graphics->Get()->DrawLine(&axis, inner.X, inner.Y + inner.Height / 2, inner.X + inner.Width,
                                              inner.Y + inner.Height / 2));
    // The pen is a twentieth of the width, never thinner than 1.5: a 48-pixel rectangle gets 2.4.
    const Gdiplus::Pen pen(Gdiplus::Color(colour.a, colour.r, colour.g, colour.b), std::max(1.5f, rect.Width / 20.0f));
    graphics->Check(graphics->Get()->DrawLines(&pen, points.data(), int(points.size())));
    graphics->Check(graphics->Get()->Restore(state));
}

void DrawSelectorFace(CGraphics* graphics, const CIntRect& rect, int32_t radius, const CColour& colour, bool hovered,
                      bool pressed)
{
    // Each channel is halved and drawn fully opaque.
    FillRoundRectF(graphics, &rect, radius, colour.r / 255.0f * 0.5f, colour.g / 255.0f * 0.5f,
                   colour.b / 255.0f * 0.5f, 1.0f);
    if (!hovered)
        return;
    // Neither the frame nor the gradient is drawn unless the button is hovered.
    const CColour frame(pressed ? 0xFF202020u : 0xFFD0D0D0u);
    DrawRoundRect(graphics, &rect, radius, 1, &frame);
    Gdiplus::GraphicsPath path;
    AddRoundRectPath(&path, radius, rect.left, rect.top, rect.right, rect.bottom);
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    // The gradient is clipped to the rounded shape so its corners stay rounded.
    graphics->Check(graphics->Get()->SetClip(&path));
    const uint32_t rgb = pressed ? 0x646464u : 0xFFFFFFu;
    // The alphas are symmetric: strongest at the top and bottom edges and transparent at the
    // middle.
    const uint32_t alphas[5] = {0x9C, 0x34, 0x00, 0x34, 0x9C};
    Gdiplus::Color colours[5];
    for (int i = 0; i < 5; ++i)
        colours[i] = Gdiplus::Color((alphas[i] << 24) | rgb);
    const Gdiplus::REAL positions[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // The brush runs from one pixel above the face to one pixel below it, so the end colours lie
    // just outside the filled rectangle.
    Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(Gdiplus::REAL(rect.left), Gdiplus::REAL(rect.top - 1)),
                                       Gdiplus::PointF(Gdiplus::REAL(rect.left), Gdiplus::REAL(rect.bottom + 1)),
                                       colours[0], colours[4]);
    graphics->Check(brush.SetInterpolationColors(colours, positions, 5));
    graphics->Check(graphics->Get()->FillRectangle(&brush, Gdiplus::REAL(rect.left), Gdiplus::REAL(rect.top),
                                                   Gdiplus::REAL(rect.Width()), Gdiplus::REAL(rect.Height())));
    graphics->Check(graphics->Get()->Restore(state));
}

CIntRect PlacePopup(const CIntRect& button, int32_t halfWidth, int32_t top, int32_t bottom, int32_t viewWidth)
{
    // Integer division: an odd-width button centres half a pixel to the left.
    const int32_t cx = button.left + button.Width() / 2;
    CIntRect popup(cx - halfWidth, top, cx + halfWidth, bottom);
    // The left edge is checked first, so a pop-up wider than the view keeps its left edge at 0 and
    // overruns on the right.
    if (popup.left < 0)
        popup.Offset(-popup.left, 0);
    else if (popup.right > viewWidth)
        popup.Offset(viewWidth - popup.right, 0);
    return popup;
}

void DrawPopupBubble(CGraphics* graphics, const CIntRect& popup, const CIntRect& button)
{
    const Gdiplus::REAL cx = Gdiplus::REAL(button.left + button.Width() / 2);
    const Gdiplus::REAL top = Gdiplus::REAL(button.top);
    const Gdiplus::REAL tipW = Gdiplus::REAL(ScaleDpi(5)), tipH = Gdiplus::REAL(ScaleDpi(7));
    const Gdiplus::REAL d = Gdiplus::REAL(ScaleDpi(12));
    const Gdiplus::REAL l = Gdiplus::REAL(popup.left), t = Gdiplus::REAL(popup.top);
    const Gdiplus::REAL r = Gdiplus::REAL(popup.right), b = Gdiplus::REAL(popup.bottom);
    Gdiplus::GraphicsPath path;
    // The path starts at the tip on the button's top centre and climbs to the bubble's bottom
    // edge. The arcs then take the bottom-left, top-left, top-right and bottom-right corners (d is
    // the corner diameter), and the last line returns to the tip.
    path.AddLine(cx, top, cx - tipW, top - tipH);
    path.AddArc(l, b - d, d, d, 90.0f, 90.0f);
    path.AddArc(l, t, d, d, 180.0f, 90.0f);
    path.AddArc(r - d, t, d, d, 270.0f, 90.0f);
    path.AddArc(r - d, b - d, d, d, 0.0f, 90.0f);
    path.AddLine(cx + tipW, top - tipH, cx, top);
    path.CloseFigure();
    // The clip is intersected with the caller's clip, not replaced, and is left set for the
    // contents.
    graphics->Check(graphics->Get()->SetClip(&path, Gdiplus::CombineModeIntersect));
    const Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF0A0A0Au));
    graphics->Check(graphics->Get()->FillPath(&fill, &path));
    Gdiplus::Pen outline(Gdiplus::Color(0xFFE6E6E6u), 2.0f);
    // Inset alignment keeps the 2-pixel outline inside the path, where the clip lets it show.
    outline.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics->Check(graphics->Get()->DrawPath(&outline, &path));
}
