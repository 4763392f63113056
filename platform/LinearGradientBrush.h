#pragma once
// A two-colour linear gradient with GDI+'s controls: a gradient line, a wrap mode (tile by
// default, as in GDI+), blend factors, or preset colour stops that replace the two colours.

#include "platform/Brush.h"
#include "platform/GradientBlend.h"

#include <vector>

namespace Gdiplus {

class LinearGradientBrush : public Brush {
public:
    // Colour 1 at point1, colour 2 at point2; lines of equal colour run across the line between them.
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2);
    // Horizontal: left to right edge; vertical: top to bottom; forward diagonal: top-left corner to
    // bottom-right corner; backward diagonal: top-right to bottom-left (the other corners get the mid colour).
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    // The gradient runs at angle degrees (clockwise from the x axis) across the whole rectangle.
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, REAL angle,
                        bool isAngleScalable = false);

    Status SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return m_wrapMode; }
    Status SetLinearColors(const Color& color1, const Color& color2);
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;

    // Factors (0 = colour 1, 1 = colour 2) at positions along the line; the first position must be
    // 0 and the last 1. Clears preset colours.
    Status SetBlend(const REAL* factors, const REAL* positions, int count);
    int GetBlendCount() const { return m_blend.GetBlendCount(); }
    // Factor 0 at both ends and scale at the focus.
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    // Preset colour stops; they replace the two colours and any blend. Positions outside 0..1 are
    // accepted: the stops then describe a longer gradient of which the part from 0 to 1 is shown.
    Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, int count);
    int GetInterpolationColorCount() const { return m_blend.GetInterpolationColorCount(); }

    const PointF& GetStartPoint() const { return m_start; }
    const PointF& GetEndPoint() const { return m_end; }
    // The colour stops over 0..1, sorted, at least two, first at 0 and last at 1.
    std::vector<GradientStop> GetGradientStops() const;
    // The colour at a position of the gradient line, before wrapping.
    Color GetColorAt(REAL position) const;

    // Brush
    std::unique_ptr<Brush> Clone() const override { return std::make_unique<LinearGradientBrush>(*this); }

private:
    void SetLine(const RectF& rect, REAL gx, REAL gy, const PointF& origin);

    PointF m_start;
    PointF m_end;
    RectF m_rect;
    Color m_colors[2];
    WrapMode m_wrapMode = WrapModeTile;
    GradientBlend m_blend;
};

// Samples a piecewise-linear list of stops (sorted by position) at a position; shared by the
// gradient brushes.
Color InterpolateStops(const std::vector<GradientStop>& stops, REAL position);
// Sorts stops and keeps the part between 0 and 1, adding the colours at both ends, so that a list
// with positions outside 0..1 still shows the colours it passes through there.
std::vector<GradientStop> ClipGradientStops(std::vector<GradientStop> stops);
Color LerpColor(const Color& from, const Color& to, REAL factor);

} // namespace Gdiplus
