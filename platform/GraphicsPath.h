#pragma once
// A GDI+-style path: figures of lines, arcs and Bézier curves, and closed shapes. Lines and arcs
// added one after another join into one figure until CloseFigure or StartFigure; rectangles,
// ellipses, pies and polygons are figures of their own. Angles are in degrees, clockwise.

#include "platform/GdiplusTypes.h"

#include <memory>

namespace Gdiplus {

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath& other);
    GraphicsPath& operator=(const GraphicsPath& other);
    ~GraphicsPath();

    Status Reset();
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();
    Status SetFillMode(FillMode fillMode);
    FillMode GetFillMode() const;

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& p1, const PointF& p2) { return AddLine(p1.X, p1.Y, p2.X, p2.Y); }
    Status AddLines(const PointF* points, int count);
    Status AddLines(const Point* points, int count);
    // A box of no width or height adds only the arc's start point (joined to the figure like any arc).
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle)
    {
        return AddArc(rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
    {
        return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
    }
    // points: a start point and three more per curve.
    Status AddBeziers(const PointF* points, int count);
    Status AddRectangle(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddPolygon(const PointF* points, int count);
    Status AddPolygon(const Point* points, int count);
    Status AddPath(const GraphicsPath& path, bool connect);

    Status GetBounds(RectF* bounds) const;
    int GetPointCount() const;
    // True when the point is inside the path under its fill mode.
    bool IsVisible(REAL x, REAL y) const;
    std::unique_ptr<GraphicsPath> Clone() const { return std::make_unique<GraphicsPath>(*this); }

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    void BeginSegment(REAL x, REAL y);

    std::unique_ptr<Impl> m_impl;
};

} // namespace Gdiplus
