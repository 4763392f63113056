/*
 * Builds a GDI+-style path on a QPainterPath kept in m_impl, together with a figureOpen flag that
 * says whether the current figure can still be extended. Open segments (lines, arcs, Béziers) go
 * through BeginSegment. It either starts a new figure or joins the segment to the open one, and
 * leaves the figure open. Closed shapes (rectangle, ellipse, pie, polygon) add whole subpaths and
 * clear the flag, so the next segment starts a new figure. The fill mode is stored as the
 * QPainterPath fill rule. Angles are negated before they reach Qt, because Qt's angles run
 * counter-clockwise.
 */
#include "platform/GraphicsPath.h"

#include "platform/QtDrawing.h"

namespace Gdiplus {

namespace {

// Lines from the current point on through points 1..count-1 (point 0 is where the caller starts).
template <class P>
void LinesThrough(QPainterPath& path, const P* points, int count)
{
    // Starts at 1 because point 0 has already been placed by moveTo or BeginSegment; a count of 1
    // adds nothing further.
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i].X, points[i].Y);
}

template <class P>
void ClosedPolygon(QPainterPath& path, const P* points, int count)
{
    // Always begins a new subpath; both callers check count >= 3 first, so point 0 exists.
    path.moveTo(points[0].X, points[0].Y);
    LinesThrough(path, points, count);
    path.closeSubpath();
}

} // namespace

GraphicsPath::GraphicsPath(FillMode fillMode) : m_impl(std::make_unique<Impl>())
{
    SetFillMode(fillMode);
}

GraphicsPath::GraphicsPath(const GraphicsPath& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

GraphicsPath& GraphicsPath::operator=(const GraphicsPath& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

GraphicsPath::~GraphicsPath() = default;

Status GraphicsPath::Reset()
{
    // Assigning a fresh QPainterPath also resets the fill rule, so the mode is read before and
    // applied again after.
    FillMode mode = GetFillMode();
    m_impl->path = QPainterPath();
    m_impl->figureOpen = false;
    SetFillMode(mode);
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    // Only clears the flag; the previous figure stays unclosed, and the next segment begins with
    // moveTo.
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    // Closes only while a figure is open, so a subpath already ended by a closed shape is not
    // closed again.
    if (m_impl->figureOpen)
        m_impl->path.closeSubpath();
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::CloseAllFigures()
{
    // Earlier figures were closed or left open when they ended; only the current one can still be closed.
    return CloseFigure();
}

Status GraphicsPath::SetFillMode(FillMode fillMode)
{
    // Any mode other than FillModeWinding maps to odd-even filling.
    m_impl->path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return Ok;
}

FillMode GraphicsPath::GetFillMode() const
{
    return m_impl->path.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
}

void GraphicsPath::BeginSegment(REAL x, REAL y)
{
    // Within an open figure each new segment is joined to the end of the previous one by a line.
    if (m_impl->figureOpen)
        m_impl->path.lineTo(x, y);
    else
        m_impl->path.moveTo(x, y);
    m_impl->figureOpen = true;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    BeginSegment(x1, y1);
    m_impl->path.lineTo(x2, y2);
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* points, int count)
{
    // A count of 1 adds just the one point, moved to or joined by a line.
    if (!points || count < 1)
        return InvalidParameter;
    BeginSegment(points[0].X, points[0].Y);
    LinesThrough(m_impl->path, points, count);
    return Ok;
}

Status GraphicsPath::AddLines(const Point* points, int count)
{
    if (!points || count < 1)
        return InvalidParameter;
    BeginSegment(REAL(points[0].X), REAL(points[0].Y));
    LinesThrough(m_impl->path, points, count);
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    // Negative sizes are rejected; a size of zero is allowed and handled below.
    if (width < 0 || height < 0)
        return InvalidParameter;
    // Our angles run clockwise on a y-down surface; Qt's run counter-clockwise.
    QRectF rect(x, y, width, height);
    // For a box with both sides zero, e.g. (10, 20, 0, 0), the segment begins at the corner (10,
    // 20).
    QPointF start(x, y); // a box of no size has no arc to move along
    if (!rect.isNull()) {
        QPainterPath arcStart;
        // A scratch path finds the arc's start without touching m_impl->path; e.g. startAngle 90,
        // straight down on a y-down surface, becomes Qt's -90, also the bottom point.
        arcStart.arcMoveTo(rect, -startAngle);
        start = arcStart.currentPosition();
    }
    BeginSegment(REAL(start.x()), REAL(start.y()));
    // A flat box gives only its point, so corner arcs of radius 0 leave square corners.
    if (width > 0 && height > 0)
        m_impl->path.arcTo(rect, -startAngle, -sweepAngle);
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    BeginSegment(p1.X, p1.Y);
    m_impl->path.cubicTo(p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    return Ok;
}

Status GraphicsPath::AddBeziers(const PointF* points, int count)
{
    // Counts must be 1 + 3n; e.g. 7 points give two curves, the second starting from point 3.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return InvalidParameter;
    BeginSegment(points[0].X, points[0].Y);
    for (int i = 1; i + 2 < count; i += 3)
        m_impl->path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                             points[i + 2].Y);
    return Ok;
}

Status GraphicsPath::AddRectangle(const RectF& rect)
{
    // addRect makes its own closed subpath, so the next segment must start a new figure.
    m_impl->path.addRect(PlatformQt::ToQRectF(rect));
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height)
{
    m_impl->path.addEllipse(QRectF(x, y, width, height));
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    QRectF rect(x, y, width, height);
    // arcTo joins the centre to the arc's start with a line, and closeSubpath adds the line back,
    // giving the two radii.
    m_impl->path.moveTo(rect.center());
    m_impl->path.arcTo(rect, -startAngle, -sweepAngle);
    m_impl->path.closeSubpath();
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, int count)
{
    if (!points || count < 3)
        return InvalidParameter;
    ClosedPolygon(m_impl->path, points, count);
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, int count)
{
    if (!points || count < 3)
        return InvalidParameter;
    ClosedPolygon(m_impl->path, points, count);
    m_impl->figureOpen = false;
    return Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath& path, bool connect)
{
    // connectPath joins the other path's first point to the current end with a line; otherwise its
    // figures are added separately.
    if (connect && m_impl->figureOpen)
        m_impl->path.connectPath(path.m_impl->path);
    else
        m_impl->path.addPath(path.m_impl->path);
    // The flag is copied, so later segments continue the added path's last figure if that figure
    // was open.
    m_impl->figureOpen = path.m_impl->figureOpen;
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds) const
{
    if (!bounds)
        return InvalidParameter;
    QRectF r = m_impl->path.boundingRect();
    *bounds = RectF(REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height()));
    return Ok;
}

int GraphicsPath::GetPointCount() const
{
    // Counts Qt path elements, in which each cubic curve takes three.
    return m_impl->path.elementCount();
}

bool GraphicsPath::IsVisible(REAL x, REAL y) const
{
    // contains uses the path's fill rule, so the result follows SetFillMode.
    return m_impl->path.contains(QPointF(x, y));
}

} // namespace Gdiplus
