/*
 * Holds a path gradient's description: bounds taken from a path or points, a centre that starts at
 * their middle, a centre colour, one surround colour and a blend. GetGradientStops gives the blend
 * the surround colour as the outline end; the Qt conversion reads bounds, centre and stops.
 */
#include "platform/PathGradientBrush.h"

#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"

namespace Gdiplus {

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient)
{
    if (path)
        path->GetBounds(&m_bounds);
    m_center = PointF(m_bounds.X + m_bounds.Width / 2, m_bounds.Y + m_bounds.Height / 2);
}

PathGradientBrush::PathGradientBrush(const PointF* points, int count) : Brush(BrushTypePathGradient)
{
    // The bounds box all the points, while null or no points keep the default bounds. Example: (0,
    // 0), (10, 4) and (6, -2) give left 0, top -2, width 10, height 6 and centre (5, 1).
    if (points && count > 0) {
        REAL left = points[0].X, right = points[0].X, top = points[0].Y, bottom = points[0].Y;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, points[i].X);
            right = std::max(right, points[i].X);
            top = std::min(top, points[i].Y);
            bottom = std::max(bottom, points[i].Y);
        }
        m_bounds = RectF(left, top, right - left, bottom - top);
    }
    m_center = PointF(m_bounds.X + m_bounds.Width / 2, m_bounds.Y + m_bounds.Height / 2);
}

Status PathGradientBrush::SetCenterColor(const Color& color)
{
    m_centerColor = color;
    return Ok;
}

Status PathGradientBrush::GetCenterColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = m_centerColor;
    return Ok;
}

Status PathGradientBrush::SetSurroundColors(const Color* colors, int* count)
{
    if (!colors || !count || *count < 1)
        return InvalidParameter;
    // Only the first colour is kept, and count is rewritten to 1 to report how many were used.
    m_surroundColor = colors[0];
    *count = 1;
    return Ok;
}

Status PathGradientBrush::SetCenterPoint(const PointF& point)
{
    // Only the centre moves; the bounds, and so the ellipse drawn, stay as they were.
    m_center = point;
    return Ok;
}

Status PathGradientBrush::GetCenterPoint(PointF* point) const
{
    if (!point)
        return InvalidParameter;
    *point = m_center;
    return Ok;
}

Status PathGradientBrush::SetWrapMode(WrapMode mode)
{
    m_wrapMode = mode;
    return Ok;
}

Status PathGradientBrush::SetBlend(const REAL* factors, const REAL* positions, int count)
{
    return m_blend.SetBlend(factors, positions, count);
}

Status PathGradientBrush::SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, int count)
{
    return m_blend.SetInterpolationColors(presetColors, blendPositions, count);
}

Status PathGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect)
        return InvalidParameter;
    *rect = m_bounds;
    return Ok;
}

std::vector<GradientStop> PathGradientBrush::GetGradientStops() const
{
    // The surround colour goes in as the start colour and the centre colour as the end.
    return m_blend.Stops(m_surroundColor, m_centerColor);
}

} // namespace Gdiplus
