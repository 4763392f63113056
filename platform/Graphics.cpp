/*
 * Implements the GDI+-style Graphics over a QPainter taken from either a device context or a
 * bitmap's surface. The object keeps its own transform, clip in device coordinates, and smoothing,
 * text and interpolation settings, and drawing calls go through Impl::Begin, mostly by way of
 * Impl::Paint, which fetches the painter and applies those settings afresh, so a setting only
 * affects calls made after it. Save pushes a snapshot that Restore finds by id, and each call
 * records its outcome in a status that GetLastStatus reads and clears. Pies, polygons and Béziers
 * are built as GraphicsPath objects and drawn through DrawPath or FillPath.
 */
#include "platform/Graphics.h"

#include "platform/Bitmap.h"
#include "platform/CDCImpl.h"
#include "platform/Font.h"
#include "platform/GraphicsPath.h"
#include "platform/ImageAttributes.h"
#include "platform/Pen.h"
#include "platform/QtDrawing.h"
#include "platform/StringFormat.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gdiplus {

namespace {

// Only Vector drawing gets the half-pixel shift of anti-aliased mode; text and images are placed
// by the transform as it is.
enum class Kind { Vector, Text, Image };

// One snapshot pushed by Save; Restore matches it by id.
struct SavedState {
    GraphicsState id;
    QTransform transform;
    bool hasClip;
    QPainterPath clip;
    SmoothingMode smoothing;
    TextRenderingHint hint;
    InterpolationMode interpolation;
};

// The other modes (Default, HighSpeed, None) draw aliased.
bool IsAntiAliased(SmoothingMode mode)
{
    return mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias || mode == SmoothingModeAntiAlias8x8;
}

// A null format, or an alignment other than Center or Far, gives left and top.
int AlignmentFlags(const StringFormat* format)
{
    int flags = 0;
    switch (format ? format->GetAlignment() : StringAlignmentNear) {
    case StringAlignmentCenter:
        flags |= Qt::AlignHCenter;
        break;
    case StringAlignmentFar:
        flags |= Qt::AlignRight;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    switch (format ? format->GetLineAlignment() : StringAlignmentNear) {
    case StringAlignmentCenter:
        flags |= Qt::AlignVCenter;
        break;
    case StringAlignmentFar:
        flags |= Qt::AlignBottom;
        break;
    default:
        flags |= Qt::AlignTop;
        break;
    }
    return flags;
}

bool NoWrap(const StringFormat* format)
{
    return format && (format->GetFormatFlags() & StringFormatFlagsNoWrap);
}

// Trims each line that is wider than the layout to an ellipsis, when the format asks for one.
QString TrimText(const QString& text, const QFontMetricsF& metrics, qreal width, const StringFormat* format)
{
    // A width of 0 or less means no limit, as MeasureString passes for an unbounded layout, and
    // leaves the text as it is.
    if (!format || width <= 0)
        return text;
    Qt::TextElideMode mode;
    switch (format->GetTrimming()) {
    case StringTrimmingEllipsisCharacter:
    case StringTrimmingEllipsisWord:
        mode = Qt::ElideRight;
        break;
    case StringTrimmingEllipsisPath:
        mode = Qt::ElideMiddle;
        break;
    default:
        return text;
    }
    // Wrapped text is never trimmed; only no-wrap text, whose lines can overrun, gets an ellipsis.
    if (!NoWrap(format))
        return text;
    // Each line is elided on its own, so a short line stays whole while a long one is cut.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line, mode, width);
    return lines.join(QLatin1Char('\n'));
}

QPainterPath RectPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The box a pen outlines: an inset pen wider than one pixel keeps the outer edge of its stroke on the box.
QRectF StrokedBox(const Pen& pen, REAL x, REAL y, REAL width, REAL height)
{
    QRectF rect(x, y, width, height);
    // Example: an inset pen 4 wide on the box (0, 0, 100, 50) strokes the box (2, 2, 96, 46),
    // whose outer stroke edge is the original box; a centred pen straddles the box instead.
    if (pen.GetAlignment() == PenAlignmentInset && pen.GetWidth() > 1.0f) {
        qreal half = pen.GetWidth() / 2.0;
        rect.adjust(half, half, -half, -half);
    }
    return rect;
}

std::vector<PointF> ToPointsF(const Point* points, int count)
{
    // count is taken as non-negative; the callers check it first.
    std::vector<PointF> converted;
    converted.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        converted.emplace_back(REAL(points[i].X), REAL(points[i].Y));
    return converted;
}

} // namespace

// At most one of dc and bitmap is set, by the constructor; when it is null, Begin finds no painter
// and each drawing call returns WrongState.
struct Graphics::Impl {
    CDC* dc = nullptr;
    Bitmap* bitmap = nullptr;
    QTransform transform;
    bool hasClip = false;
    QPainterPath clip; // device coordinates
    SmoothingMode smoothing = SmoothingModeDefault;
    TextRenderingHint hint = TextRenderingHintSystemDefault;
    InterpolationMode interpolation = InterpolationModeDefault;
    // Mutable so that const methods such as MeasureString can record their outcome.
    mutable Status last = Ok;
    std::vector<SavedState> saved;
    // Save hands out ids from 1 upward and never reuses one within this object.
    GraphicsState nextState = 1;

    QRect DeviceBounds() const
    {
        if (dc)
            return dc->GetImpl().Bounds();
        // With neither target the bounds are empty.
        return bitmap ? bitmap->GetImpl().surface.image.rect() : QRect();
    }

    // The painter, set up for one call: clip (the DC's and ours), hints and transform.
    QPainter* Begin(Kind kind)
    {
        QPainter* painter = nullptr;
        // The DC's painter comes as the DC left it, keeping the DC's own clip, which our clip is
        // intersected with below.
        if (dc) {
            painter = dc->GetImpl().Painter();
        } else if (bitmap) {
            painter = bitmap->GetImpl().surface.Painter();
            if (painter) {
                // A bitmap surface's painter outlives one call, so transform, opacity, composition
                // mode and clip left by an earlier call are reset here.
                painter->resetTransform();
                painter->setOpacity(1.0);
                painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter->setClipping(false);
            }
        }
        if (!painter)
            return nullptr;
        // Without a clip of ours the painter's existing clip, if any, is left as it is.
        if (hasClip) {
            bool deviceClip = dc && dc->GetImpl().hasClip;
            painter->setClipPath(clip, deviceClip ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        bool aa = IsAntiAliased(smoothing);
        painter->setRenderHint(QPainter::Antialiasing, aa);
        painter->setRenderHint(QPainter::TextAntialiasing, hint != TextRenderingHintSingleBitPerPixel &&
                                                               hint != TextRenderingHintSingleBitPerPixelGridFit);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, interpolation != InterpolationModeNearestNeighbor &&
                                                                    interpolation != InterpolationModeLowQuality);
        // Each call starts with neither brush nor pen, so an outline call such as DrawRectangle
        // does not also fill.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(Qt::NoPen);
        // Smoothed vector drawing is shifted by half a pixel so that integer coordinates are pixel
        // centres, as in GDI+; aliased drawing already fills and strokes the same pixels GDI+ does.
        painter->setTransform(kind == Kind::Vector && aa ? transform * QTransform::fromTranslate(0.5, 0.5) : transform);
        return painter;
    }

    // One drawing call: refuses bad arguments, sets the painter up, draws and records the outcome.
    template <class Draw>
    Status Paint(bool argumentsValid, Kind kind, Draw&& draw)
    {
        // The assignment records the status and returns it in one step.
        if (!argumentsValid)
            return last = InvalidParameter;
        QPainter* painter = Begin(kind);
        if (!painter)
            return last = WrongState;
        draw(painter);
        return last = Ok;
    }

    QFont TextFont(const Font& font) const
    {
        QFont qfont = PlatformQt::ToQFont(font);
        // The single-bit hints also turn off anti-aliasing in the font itself, not only in the
        // painter.
        if (hint == TextRenderingHintSingleBitPerPixel || hint == TextRenderingHintSingleBitPerPixelGridFit)
            qfont.setStyleStrategy(QFont::NoAntialias);
        return qfont;
    }

    // Strokes a closed outline. An inset pen wider than one pixel keeps inside the outline: its
    // stroke is drawn twice as wide and clipped to the inside.
    void StrokeClosed(QPainter* painter, const Pen& pen, const QPainterPath& path)
    {
        // Example: an inset pen 4 wide is stroked 8 wide and clipped to the path's inside, leaving
        // a 4-pixel band inside the outline. DrawPath sends every path here, open or closed.
        if (pen.GetAlignment() == PenAlignmentInset && pen.GetWidth() > 1.0f) {
            QPen qpen = PlatformQt::ToQPen(pen);
            qpen.setWidthF(pen.GetWidth() * 2.0);
            painter->save();
            painter->setClipPath(path, Qt::IntersectClip);
            painter->strokePath(path, qpen);
            painter->restore();
            return;
        }
        painter->strokePath(path, PlatformQt::ToQPen(pen));
    }
};

Graphics::Graphics(CDC* dc) : m_impl(std::make_unique<Impl>())
{
    m_impl->dc = dc;
    // A null target is recorded at once; later drawing calls report WrongState.
    if (!dc)
        m_impl->last = InvalidParameter;
}

Graphics::Graphics(Bitmap* image) : m_impl(std::make_unique<Impl>())
{
    m_impl->bitmap = image;
    // A zero-width bitmap is recorded as InvalidParameter but kept as the target.
    if (!image || image->GetWidth() == 0)
        m_impl->last = InvalidParameter;
}

Graphics::~Graphics() = default;

Status Graphics::Record(Status status) const
{
    m_impl->last = status;
    return status;
}

Status Graphics::GetLastStatus() const
{
    Status status = m_impl->last;
    // Reading clears the status, so a second call returns Ok unless another call failed in
    // between.
    m_impl->last = Ok;
    return status;
}

REAL Graphics::GetDpiX() const
{
    // Both axes report the screen's resolution, for bitmaps as well as device contexts.
    return REAL(PlatformQt::ScreenDpi());
}
REAL Graphics::GetDpiY() const
{
    return REAL(PlatformQt::ScreenDpi());
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode == SmoothingModeInvalid)
        return Record(InvalidParameter);
    m_impl->smoothing = mode;
    return Record(Ok);
}

SmoothingMode Graphics::GetSmoothingMode() const
{
    return m_impl->smoothing;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    m_impl->hint = hint;
    return Record(Ok);
}

TextRenderingHint Graphics::GetTextRenderingHint() const
{
    return m_impl->hint;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    m_impl->interpolation = mode;
    return Record(Ok);
}

InterpolationMode Graphics::GetInterpolationMode() const
{
    return m_impl->interpolation;
}

Status Graphics::TranslateTransform(REAL dx, REAL dy)
{
    // The new step is put in front of the existing transform, so it acts in the current user
    // space: after ScaleTransform(2, 2), TranslateTransform(10, 0) moves drawing 20 device pixels
    // right.
    m_impl->transform = QTransform::fromTranslate(dx, dy) * m_impl->transform;
    return Record(Ok);
}

Status Graphics::RotateTransform(REAL angle)
{
    m_impl->transform = QTransform().rotate(angle) * m_impl->transform;
    return Record(Ok);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy)
{
    m_impl->transform = QTransform::fromScale(sx, sy) * m_impl->transform;
    return Record(Ok);
}

Status Graphics::ResetTransform()
{
    m_impl->transform = QTransform();
    return Record(Ok);
}

namespace {

// Example: Exclude with no clip yet gives the whole device minus the new region, and Union with no
// clip gives the whole device; Xor is the union minus the overlap.
QPainterPath Combine(bool hasClip, const QPainterPath& current, const QPainterPath& added, CombineMode mode,
                     const QRect& bounds)
{
    QPainterPath base = hasClip ? current : RectPath(bounds);
    switch (mode) {
    case CombineModeIntersect:
        return base.intersected(added);
    case CombineModeUnion:
        return base.united(added);
    case CombineModeXor:
        return base.united(added).subtracted(base.intersected(added));
    case CombineModeExclude:
        return base.subtracted(added);
    case CombineModeReplace:
    default:
        return added;
    }
}

} // namespace

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    // The rectangle is mapped through the transform now, so the clip is held in device coordinates
    // and later transform changes do not move it.
    QPainterPath added = m_impl->transform.map(RectPath(PlatformQt::ToQRectF(rect)));
    m_impl->clip = Combine(m_impl->hasClip, m_impl->clip, added, mode, m_impl->DeviceBounds());
    m_impl->hasClip = true;
    return Record(Ok);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode)
{
    if (!path)
        return Record(InvalidParameter);
    QPainterPath added = m_impl->transform.map(path->GetImpl().path);
    m_impl->clip = Combine(m_impl->hasClip, m_impl->clip, added, mode, m_impl->DeviceBounds());
    m_impl->hasClip = true;
    return Record(Ok);
}

Status Graphics::ResetClip()
{
    m_impl->hasClip = false;
    m_impl->clip = QPainterPath();
    return Record(Ok);
}

Status Graphics::GetClipBounds(RectF* rect) const
{
    if (!rect)
        return Record(InvalidParameter);
    // This is the bounding box of the clip, not its exact shape, further cut by the DC's own clip.
    QRectF box = m_impl->hasClip ? m_impl->clip.boundingRect() : QRectF(m_impl->DeviceBounds());
    if (m_impl->dc && m_impl->dc->GetImpl().hasClip)
        box = box.intersected(QRectF(m_impl->dc->GetImpl().clip.boundingRect()));
    // Mapped back through the inverse transform into current user coordinates; under a rotation
    // the box grows to hold the rotated rectangle.
    box = m_impl->transform.inverted().mapRect(box);
    *rect = RectF(REAL(box.x()), REAL(box.y()), REAL(box.width()), REAL(box.height()));
    return Record(Ok);
}

bool Graphics::IsClipEmpty() const
{
    // Relies on GetClipBounds, which also records Ok as the last status.
    RectF box;
    GetClipBounds(&box);
    return box.IsEmptyArea();
}

GraphicsState Graphics::Save()
{
    GraphicsState id = m_impl->nextState++;
    m_impl->saved.push_back(
        {id, m_impl->transform, m_impl->hasClip, m_impl->clip, m_impl->smoothing, m_impl->hint, m_impl->interpolation});
    return id;
}

Status Graphics::Restore(GraphicsState state)
{
    auto it = std::find_if(m_impl->saved.begin(), m_impl->saved.end(),
                           [state](const SavedState& s) { return s.id == state; });
    if (it == m_impl->saved.end())
        return Record(InvalidParameter);
    m_impl->transform = it->transform;
    m_impl->hasClip = it->hasClip;
    m_impl->clip = it->clip;
    m_impl->smoothing = it->smoothing;
    m_impl->hint = it->hint;
    m_impl->interpolation = it->interpolation;
    // The matched state and every later one are dropped. Example: Save gives 1, Save gives 2,
    // Restore(1) succeeds and Restore(2) then fails with InvalidParameter.
    m_impl->saved.erase(it, m_impl->saved.end());
    return Record(Ok);
}

Status Graphics::Clear(const Color& color)
{
    return m_impl->Paint(true, Kind::Image, [&](QPainter* painter) {
        // Clear works in device pixels whatever the transform, and Source composition replaces
        // pixels with the colour, alpha included, instead of blending.
        painter->resetTransform();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(m_impl->DeviceBounds(), PlatformQt::ToQColor(color));
    });
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    return m_impl->Paint(pen != nullptr, Kind::Vector, [&](QPainter* painter) {
        painter->setPen(PlatformQt::ToQPen(*pen));
        painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    });
}

Status Graphics::DrawLineList(const Pen* pen, const PointF* ends, int lineCount)
{
    return m_impl->Paint(pen && ends && lineCount > 0, Kind::Vector, [&](QPainter* painter) {
        painter->setPen(PlatformQt::ToQPen(*pen));
        // ends holds 2 * lineCount points, one pair per line.
        for (int i = 0; i < lineCount; ++i)
            painter->drawLine(QPointF(ends[2 * i].X, ends[2 * i].Y), QPointF(ends[2 * i + 1].X, ends[2 * i + 1].Y));
    });
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, int count)
{
    return m_impl->Paint(pen && points && count >= 2, Kind::Vector, [&](QPainter* painter) {
        QPolygonF polyline;
        for (int i = 0; i < count; ++i)
            polyline << PlatformQt::ToQPointF(points[i]);
        painter->setPen(PlatformQt::ToQPen(*pen));
        painter->drawPolyline(polyline);
    });
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, int count)
{
    // The pen is checked by the PointF overload after conversion.
    if (!points || count < 2)
        return Record(InvalidParameter);
    return DrawLines(pen, ToPointsF(points, count).data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    return m_impl->Paint(pen != nullptr, Kind::Vector, [&](QPainter* painter) {
        painter->setPen(PlatformQt::ToQPen(*pen));
        painter->drawRect(StrokedBox(*pen, x, y, width, height));
    });
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    return m_impl->Paint(brush != nullptr, Kind::Vector, [&](QPainter* painter) {
        // fillRect uses the brush directly and leaves the cleared pen alone, so no outline is
        // drawn.
        painter->fillRect(QRectF(x, y, width, height), PlatformQt::ToQBrush(*brush));
    });
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    return m_impl->Paint(pen != nullptr, Kind::Vector, [&](QPainter* painter) {
        painter->setPen(PlatformQt::ToQPen(*pen));
        painter->drawEllipse(StrokedBox(*pen, x, y, width, height));
    });
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    return m_impl->Paint(brush != nullptr, Kind::Vector, [&](QPainter* painter) {
        // The pen stays cleared from Begin, so only the inside is painted.
        painter->setBrush(PlatformQt::ToQBrush(*brush));
        painter->drawEllipse(QRectF(x, y, width, height));
    });
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!pen)
        return Record(InvalidParameter);
    if (width == 0 || height == 0)
        return Record(Ok); // a flat arc has no length to stroke
    GraphicsPath path;
    path.AddArc(x, y, width, height, startAngle, sweepAngle);
    return m_impl->Paint(true, Kind::Vector, [&](QPainter* painter) {
        painter->strokePath(path.GetImpl().path, PlatformQt::ToQPen(*pen));
    });
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!pen)
        return Record(InvalidParameter);
    GraphicsPath path;
    path.AddPie(x, y, width, height, startAngle, sweepAngle);
    return DrawPath(pen, &path);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!brush)
        return Record(InvalidParameter);
    GraphicsPath path;
    path.AddPie(x, y, width, height, startAngle, sweepAngle);
    return FillPath(brush, &path);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, int count)
{
    if (!pen || !points || count < 2)
        return Record(InvalidParameter);
    GraphicsPath path;
    // Two points are added as an open line rather than a closed polygon.
    if (count == 2)
        path.AddLines(points, count);
    else
        path.AddPolygon(points, count);
    return DrawPath(pen, &path);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, int count)
{
    if (!points || count < 2)
        return Record(InvalidParameter);
    return DrawPolygon(pen, ToPointsF(points, count).data(), count);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, int count, FillMode mode)
{
    // Filling needs at least three points; drawing accepts two.
    if (!brush || !points || count < 3)
        return Record(InvalidParameter);
    GraphicsPath path(mode);
    path.AddPolygon(points, count);
    return FillPath(brush, &path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, int count, FillMode mode)
{
    if (!points || count < 3)
        return Record(InvalidParameter);
    return FillPolygon(brush, ToPointsF(points, count).data(), count, mode);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    // A null pen is caught by DrawPath.
    GraphicsPath path;
    path.AddBezier(p1, p2, p3, p4);
    return DrawPath(pen, &path);
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, int count)
{
    GraphicsPath path;
    // A point count that AddBeziers refuses is reported as InvalidParameter.
    if (path.AddBeziers(points, count) != Ok)
        return Record(InvalidParameter);
    return DrawPath(pen, &path);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    return m_impl->Paint(pen && path, Kind::Vector,
                         [&](QPainter* painter) { m_impl->StrokeClosed(painter, *pen, path->GetImpl().path); });
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    return m_impl->Paint(brush && path, Kind::Vector, [&](QPainter* painter) {
        painter->fillPath(path->GetImpl().path, PlatformQt::ToQBrush(*brush));
    });
}

Status Graphics::DrawString(const std::string& text, const Font* font, const RectF& layout, const StringFormat* format,
                            const Brush* brush)
{
    if (!font || !brush)
        return Record(InvalidParameter);
    // A layout with zero width and height is a point, so the point overload places the text.
    if (layout.Width == 0 && layout.Height == 0)
        return DrawString(text, font, PointF(layout.X, layout.Y), format, brush);
    QPainter* painter = m_impl->Begin(Kind::Text);
    if (!painter)
        return Record(WrongState);
    QFont qfont = m_impl->TextFont(*font);
    QFontMetricsF metrics(qfont, painter->device());
    QRectF rect = PlatformQt::ToQRectF(layout);
    // A width or height of zero or less means no limit in that direction, taken as 1e6 pixels.
    if (rect.width() <= 0)
        rect.setWidth(1e6);
    if (rect.height() <= 0)
        rect.setHeight(1e6);
    // Qt is told not to clip, since clipping to the layout is done by the painter's clip rectangle
    // instead.
    int flags = AlignmentFlags(format) | Qt::TextDontClip;
    if (!NoWrap(format))
        flags |= Qt::TextWordWrap;
    QString qtext = TrimText(QString::fromStdString(text), metrics, rect.width(), format);
    // Unless the format sets NoClip, drawing is clipped to the layout, intersected with any clip
    // already on the painter so the Graphics clip still holds.
    if (!format || !(format->GetFormatFlags() & StringFormatFlagsNoClip))
        painter->setClipRect(rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter->setFont(qfont);
    // Text is drawn with a cosmetic pen carrying the brush, so the brush's fill paints the glyphs.
    painter->setPen(QPen(PlatformQt::ToQBrush(*brush), 0));
    painter->drawText(rect, flags, qtext);
    return Record(Ok);
}

Status Graphics::DrawString(const std::string& text, const Font* font, const PointF& origin, const Brush* brush)
{
    return DrawString(text, font, origin, nullptr, brush);
}

Status Graphics::DrawString(const std::string& text, const Font* font, const PointF& origin, const StringFormat* format,
                            const Brush* brush)
{
    if (!font || !brush)
        return Record(InvalidParameter);
    QPainter* painter = m_impl->Begin(Kind::Text);
    if (!painter)
        return Record(WrongState);
    QFont qfont = m_impl->TextFont(*font);
    QFontMetricsF metrics(qfont, painter->device());
    QString qtext = QString::fromStdString(text);
    // Width 0 lets Qt measure every line, so the size covers multi-line text.
    QSizeF size = metrics.size(0, qtext);
    // At a point, the alignment says where the point lies on the text's box.
    qreal x = origin.X, y = origin.Y;
    // Example: text 80 pixels wide, centred at x 100, starts at x 60; Far would start it at x 20.
    if (format && format->GetAlignment() == StringAlignmentCenter)
        x -= size.width() / 2;
    else if (format && format->GetAlignment() == StringAlignmentFar)
        x -= size.width();
    if (format && format->GetLineAlignment() == StringAlignmentCenter)
        y -= size.height() / 2;
    else if (format && format->GetLineAlignment() == StringAlignmentFar)
        y -= size.height();
    painter->setFont(qfont);
    painter->setPen(QPen(PlatformQt::ToQBrush(*brush), 0));
    // The box only anchors the top-left corner; TextDontClip lets text spill past it.
    painter->drawText(QRectF(x, y, size.width() + 1, size.height() + 1),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qtext);
    return Record(Ok);
}

Status Graphics::MeasureString(const std::string& text, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds) const
{
    if (!font || !bounds)
        return Record(InvalidParameter);
    QFont qfont = m_impl->TextFont(*font);
    // Metrics come from DrawingMetrics rather than a painter, so measuring never calls Begin and
    // needs no target to draw on.
    const QFontMetricsF metrics = PlatformQt::DrawingMetrics(qfont);
    QString qtext = QString::fromStdString(text);
    QRectF rect = PlatformQt::ToQRectF(layout);
    bool unbounded = rect.width() <= 0;
    if (unbounded)
        rect.setWidth(1e6);
    if (rect.height() <= 0)
        rect.setHeight(1e6);
    // An unbounded width passes 0, which leaves the text untrimmed.
    qtext = TrimText(qtext, metrics, unbounded ? 0 : rect.width(), format);
    int flags = AlignmentFlags(format);
    if (!NoWrap(format) && !unbounded)
        flags |= Qt::TextWordWrap;
    QRectF used = metrics.boundingRect(rect, flags, qtext);
    // In a 1e6-wide box a centred line would sit near x 500000, so the result is moved back to
    // start at layout.X.
    if (unbounded)
        used.moveLeft(layout.X);
    *bounds = RectF(REAL(used.x()), REAL(used.y()), REAL(used.width()), REAL(used.height()));
    return Record(Ok);
}

Status Graphics::MeasureString(const std::string& text, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const
{
    return MeasureString(text, font, RectF(origin.X, origin.Y, 0, 0), format, bounds);
}

Status Graphics::DrawImage(Bitmap* image, REAL x, REAL y)
{
    if (!image)
        return Record(InvalidParameter);
    // Draws the whole image at its own pixel size.
    return DrawImage(image, RectF(x, y, REAL(image->GetWidth()), REAL(image->GetHeight())), 0, 0,
                     REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Bitmap* image, REAL x, REAL y, REAL width, REAL height)
{
    if (!image)
        return Record(InvalidParameter);
    // Scales the whole image into the given box.
    return DrawImage(image, RectF(x, y, width, height), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()));
}

Status Graphics::DrawImage(Bitmap* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit /*srcUnit*/, const ImageAttributes* attributes)
{
    if (!image)
        return Record(InvalidParameter);
    if (image->GetWidth() == 0 || image->GetHeight() == 0)
        return Record(image->GetLastStatus() != Ok ? image->GetLastStatus() : InvalidParameter);
    PlatformQt::Surface& source = image->GetImpl().surface;
    // The source surface is flushed before its pixels are read as source.image.
    source.Flush();
    QPainter* painter = m_impl->Begin(Kind::Image);
    if (!painter)
        return Record(WrongState);
    QRectF target = PlatformQt::ToQRectF(dest);
    QRectF from(srcX, srcY, srcWidth, srcHeight);
    if (!attributes || !attributes->HasColorMatrix()) {
        painter->drawImage(target, source.image, from);
        return Record(Ok);
    }
    const ColorMatrix& cm = attributes->GetColorMatrix();
    // Alpha-only means the identity matrix except possibly at [3][3], which then scales alpha and
    // is applied as painter opacity; e.g. 0.5 draws the image half transparent.
    bool alphaOnly = true;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (!(r == 3 && c == 3) && cm.m[r][c] != (r == c ? 1.0f : 0.0f))
                alphaOnly = false;
    if (alphaOnly) {
        painter->setOpacity(std::clamp(double(cm.m[3][3]), 0.0, 1.0));
        painter->drawImage(target, source.image, from);
        // Opacity is put back so it does not carry into later drawing on the same painter.
        painter->setOpacity(1.0);
        return Record(Ok);
    }
    // A general colour matrix works on straight (not premultiplied) colour, row vector times matrix.
    QImage part = source.image.copy(from.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            // The fifth input is 1, so row 4 of the matrix adds constant offsets: m[4][0] = 0.2
            // adds 51 to red.
            double in[5] = {qRed(line[x]) / 255.0, qGreen(line[x]) / 255.0, qBlue(line[x]) / 255.0,
                            qAlpha(line[x]) / 255.0, 1.0};
            int out[4];
            for (int c = 0; c < 4; ++c) {
                double v = 0;
                for (int r = 0; r < 5; ++r)
                    v += in[r] * cm.m[r][c];
                // Each channel is rounded and clamped to 0..255, so a matrix that pushes red to
                // 1.3 gives 255.
                out[c] = std::clamp(int(std::lround(v * 255.0)), 0, 255);
            }
            line[x] = qRgba(out[0], out[1], out[2], out[3]);
        }
    }
    // The converted part fills the whole target, in place of the from rectangle the other branches
    // pass.
    painter->drawImage(target, part);
    return Record(Ok);
}

} // namespace Gdiplus
