/*
 * Builds linear gradient brushes and the stop arithmetic the gradient brushes share. Every
 * constructor reduces its input to a start point, an end point and a rectangle. The rectangle and
 * angle forms go through SetLine, which turns a gradient vector into an end point. Colours are
 * kept as two end colours plus a GradientBlend, which GetGradientStops expands into stops;
 * InterpolateStops samples those stops, blending neighbours with LerpColor.
 */
#include "platform/LinearGradientBrush.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gdiplus {

// Example: stops (-0.5, red) and (0.5, blue) give (0, halfway between red and blue), (0.5, blue)
// and (1, blue). Stops exactly at 0 or 1 skip the loop, but their colours return through the end
// samples.
std::vector<GradientStop> ClipGradientStops(std::vector<GradientStop> stops)
{
    // The end samples and InterpolateStops need ascending positions; a stable sort keeps stops
    // that share a position in the given order, so a hard edge keeps its direction.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    std::vector<GradientStop> out;
    out.push_back({0.0f, InterpolateStops(stops, 0.0f)});
    for (const GradientStop& stop : stops)
        if (stop.position > 0.0f && stop.position < 1.0f)
            out.push_back(stop);
    out.push_back({1.0f, InterpolateStops(stops, 1.0f)});
    return out;
}

Color LerpColor(const Color& from, const Color& to, REAL factor)
{
    // Per channel, a moves (b - a) * factor and rounds half away from zero: 0 to 255 at 0.5 gives
    // 127.5, so 128. Factors outside 0..1 extrapolate, and the clamp keeps a byte.
    auto mix = [factor](int a, int b) {
        return std::uint8_t(std::clamp(int(std::lround(a + (b - a) * double(factor))), 0, 255));
    };
    return Color(mix(from.GetA(), to.GetA()), mix(from.GetR(), to.GetR()), mix(from.GetG(), to.GetG()),
                 mix(from.GetB(), to.GetB()));
}

Color InterpolateStops(const std::vector<GradientStop>& stops, REAL position)
{
    if (stops.empty())
        return Color(0);
    if (position <= stops.front().position)
        return stops.front().color;
    if (position >= stops.back().position)
        return stops.back().color;
    // Blends from the stop before the first stop at or after the position: stops (0, black) and
    // (0.5, white) sampled at 0.25 give factor 0.5.
    for (size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& a = stops[i - 1];
        const GradientStop& b = stops[i];
        if (position <= b.position) {
            REAL span = b.position - a.position;
            // Two stops at one position have no span to divide by, so the later colour wins and
            // the step is a hard edge.
            return span <= 0 ? b.color : LerpColor(a.color, b.color, (position - a.position) / span);
        }
    }
    // Reached only when every comparison above is false, as for a NaN position.
    return stops.back().color;
}

LinearGradientBrush::LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1,
                                         const Color& color2)
    : Brush(BrushTypeLinearGradient), m_start(point1), m_end(point2), m_colors{color1, color2}
{
    m_rect = RectF(std::min(point1.X, point2.X), std::min(point1.Y, point2.Y), std::abs(point2.X - point1.X),
                   std::abs(point2.Y - point1.Y));
}

LinearGradientBrush::LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1,
                                         const Color& color2)
    : LinearGradientBrush(PointF(REAL(point1.X), REAL(point1.Y)), PointF(REAL(point2.X), REAL(point2.Y)), color1,
                          color2)
{}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), m_colors{color1, color2}
{
    // A zero side is taken as 1 so the gradient vectors below never divide by zero.
    REAL w = rect.Width != 0 ? rect.Width : 1.0f;
    REAL h = rect.Height != 0 ? rect.Height : 1.0f;
    switch (mode) {
    case LinearGradientModeVertical:
        SetLine(rect, 0, 1 / h, PointF(rect.X, rect.Y));
        break;
    case LinearGradientModeForwardDiagonal:
        // Each axis supplies half of t, so the bottom-right corner reaches 1 and the other two
        // corners 0.5. For 100 by 50, g is (0.005, 0.01), and the end point lands at origin + (40,
        // 80), on the far corner's colour line.
        SetLine(rect, 0.5f / w, 0.5f / h, PointF(rect.X, rect.Y));
        break;
    case LinearGradientModeBackwardDiagonal:
        SetLine(rect, -0.5f / w, 0.5f / h, PointF(rect.GetRight(), rect.Y));
        break;
    case LinearGradientModeHorizontal:
    default:
        SetLine(rect, 1 / w, 0, PointF(rect.X, rect.Y));
        break;
    }
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(rect), color1, color2, mode)
{}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, REAL angle,
                                         bool /*isAngleScalable*/)
    : Brush(BrushTypeLinearGradient), m_colors{color1, color2}
{
    double radians = double(angle) * std::numbers::pi / 180.0;
    double ux = std::cos(radians);
    double uy = std::sin(radians);
    const PointF corners[4] = {
        {rect.X, rect.Y}, {rect.GetRight(), rect.Y}, {rect.X, rect.GetBottom()}, {rect.GetRight(), rect.GetBottom()}};
    double lo = 0, hi = 0;
    PointF origin = corners[0];
    // The corner with the smallest projection becomes the origin, and the spread of the
    // projections becomes the length over which t reaches 1. Example: angle 0 with rect (10, 20,
    // 100, 50) projects to 10, 110, 10, 110, giving origin (10, 20) and end (110, 20).
    for (int i = 0; i < 4; ++i) {
        double p = corners[i].X * ux + corners[i].Y * uy;
        if (i == 0 || p < lo) {
            lo = p;
            origin = corners[i];
        }
        if (i == 0 || p > hi)
            hi = p;
    }
    // An empty rectangle projects every corner to one value; 1 avoids a zero divisor.
    double extent = hi - lo > 0 ? hi - lo : 1.0;
    SetLine(rect, REAL(ux / extent), REAL(uy / extent), origin);
}

void LinearGradientBrush::SetLine(const RectF& rect, REAL gx, REAL gy, const PointF& origin)
{
    // The colour position is t = g . (p - origin); the end point is where t reaches 1.
    m_rect = rect;
    m_start = origin;
    // Stepping g / |g|^2 from the origin gives t = 1 exactly. A zero vector takes len2 as 1, which
    // leaves the end point on the origin.
    REAL len2 = gx * gx + gy * gy;
    if (len2 <= 0)
        len2 = 1;
    m_end = PointF(origin.X + gx / len2, origin.Y + gy / len2);
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode)
{
    if (mode < WrapModeTile || mode > WrapModeClamp)
        return InvalidParameter;
    m_wrapMode = mode;
    return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2)
{
    m_colors[0] = color1;
    m_colors[1] = color2;
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const
{
    if (!colors)
        return InvalidParameter;
    colors[0] = m_colors[0];
    colors[1] = m_colors[1];
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    *rect = m_rect;
    return Ok;
}

Status LinearGradientBrush::SetBlend(const REAL* factors, const REAL* positions, int count)
{
    return m_blend.SetBlend(factors, positions, count);
}

Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1)
        return InvalidParameter;
    std::vector<REAL> factors;
    std::vector<REAL> positions;
    // Example: focus 0.3 gives factors 0, scale, 0 at positions 0, 0.3, 1. At focus 0 the leading
    // pair is dropped, and at focus 1 the trailing one, so no end position appears twice.
    if (focus > 0) {
        factors.push_back(0);
        positions.push_back(0);
    }
    factors.push_back(scale);
    positions.push_back(focus);
    if (focus < 1) {
        factors.push_back(0);
        positions.push_back(1);
    }
    return SetBlend(factors.data(), positions.data(), int(factors.size()));
}

Status LinearGradientBrush::SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, int count)
{
    return m_blend.SetInterpolationColors(presetColors, blendPositions, count);
}

std::vector<GradientStop> LinearGradientBrush::GetGradientStops() const
{
    return m_blend.Stops(m_colors[0], m_colors[1]);
}

Color LinearGradientBrush::GetColorAt(REAL position) const
{
    // The stop list is rebuilt on every call.
    return InterpolateStops(GetGradientStops(), position);
}

} // namespace Gdiplus
