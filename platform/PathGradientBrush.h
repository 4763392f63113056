#pragma once
// A gradient from a centre colour to the colour of a closed outline. Drawn as an elliptical
// gradient fitted to the outline's bounds, which is exact for ellipses (status lamps, knob glows)
// and close for other convex outlines.

#include "platform/Brush.h"
#include "platform/GradientBlend.h"

#include <vector>

namespace Gdiplus {

class GraphicsPath;

class PathGradientBrush : public Brush {
public:
    explicit PathGradientBrush(const GraphicsPath* path);
    PathGradientBrush(const PointF* points, int count);

    Status SetCenterColor(const Color& color);
    Status GetCenterColor(Color* color) const;
    // Every point of the outline takes the first colour; count is set to the number used.
    Status SetSurroundColors(const Color* colors, int* count);
    Status SetCenterPoint(const PointF& point);
    Status GetCenterPoint(PointF* point) const;
    Status SetWrapMode(WrapMode mode);
    // Factors (0 = surround colour, 1 = centre colour) at positions from the outline (0) to the centre (1).
    Status SetBlend(const REAL* factors, const REAL* positions, int count);
    Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, int count);
    Status GetRectangle(RectF* rect) const;

    // The colour stops from the outline (0) to the centre (1).
    std::vector<GradientStop> GetGradientStops() const;

    // Brush
    std::unique_ptr<Brush> Clone() const override { return std::make_unique<PathGradientBrush>(*this); }

private:
    RectF m_bounds;
    PointF m_center;
    Color m_centerColor = Color(0xFF000000);
    Color m_surroundColor = Color(0xFFFFFFFF);
    WrapMode m_wrapMode = WrapModeClamp;
    GradientBlend m_blend;
};

} // namespace Gdiplus
