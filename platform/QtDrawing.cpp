/*
 * Bridges the GDI+-style objects to Qt. Images and font metrics take the drawing DPI as their
 * resolution. Surface opens a QPainter on its image lazily and closes it in Flush or on
 * destruction. ToQBrush, ToQPen and ToQFont convert brushes, pens and fonts, drawing path
 * gradients as a radial gradient stretched onto the bounds' ellipse.
 */
#include "platform/QtDrawing.h"

#include "platform/LinearGradientBrush.h"
#include "platform/PathGradientBrush.h"
#include "platform/ScreenDpi.h"
#include "platform/SolidBrush.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace PlatformQt {

int ScreenDpi()
{
    return GetDrawingDpi();
}

QImage MakeImage(int width, int height)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied);
    // Dots per metre are DPI / 0.0254: 96 DPI gives 3779.53, rounded to 3780. Qt derives the
    // image's logical DPI, which scales point-sized fonts, from these values.
    int dpm = int(std::lround(ScreenDpi() / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage's pixels are uninitialised, so this fill makes them fully transparent.
    image.fill(Qt::transparent);
    return image;
}

QFontMetricsF DrawingMetrics(const QFont& font)
{
    // One small image per thread, its resolution brought up to date at each use.
    thread_local QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(std::lround(ScreenDpi() / 0.0254));
    // Only a changed DPI touches the image, so metrics agree with what painters on MakeImage
    // images draw.
    if (device.dotsPerMeterY() != dpm) {
        device.setDotsPerMeterX(dpm);
        device.setDotsPerMeterY(dpm);
    }
    return QFontMetricsF(font, &device);
}

QPainter* Surface::Painter()
{
    if (!painter) {
        // A null image cannot be painted on; callers must check for null.
        if (image.isNull())
            return nullptr;
        int dpm = int(std::lround(ScreenDpi() / 0.0254));
        if (image.dotsPerMeterY() != dpm) {
            image.setDotsPerMeterX(dpm);
            image.setDotsPerMeterY(dpm);
        }
        painter = std::make_unique<QPainter>();
        // A failed begin drops the painter, so a later call retries instead of returning an
        // inactive one.
        if (!painter->begin(&image)) {
            painter.reset();
            return nullptr;
        }
    }
    return painter.get();
}

void Surface::Flush()
{
    if (painter) {
        // Ending the painter completes pending painting, so the image can be read; the next
        // Painter call starts afresh.
        painter->end();
        painter.reset();
    }
}

Surface::~Surface()
{
    Flush();
}

namespace {

void AddStops(QGradient& gradient, const std::vector<Gdiplus::GradientStop>& stops, bool reversed)
{
    QGradientStops out;
    for (const Gdiplus::GradientStop& stop : stops)
        out.append({reversed ? 1.0 - stop.position : stop.position, ToQColor(stop.color)});
    if (reversed)
        std::reverse(out.begin(), out.end());
    // Equal positions are allowed (a hard edge); Qt keeps the order given.
    gradient.setStops(out);
}

QGradient::Spread ToSpread(Gdiplus::WrapMode mode)
{
    // Every flip mode becomes a mirrored repeat, and Clamp or unknown modes pad with the end
    // colours.
    switch (mode) {
    case Gdiplus::WrapModeTile:
        return QGradient::RepeatSpread;
    case Gdiplus::WrapModeTileFlipX:
    case Gdiplus::WrapModeTileFlipY:
    case Gdiplus::WrapModeTileFlipXY:
        return QGradient::ReflectSpread;
    case Gdiplus::WrapModeClamp:
    default:
        return QGradient::PadSpread;
    }
}

} // namespace

QBrush ToQBrush(const Gdiplus::Brush& brush)
{
    switch (brush.GetType()) {
    case Gdiplus::BrushTypeSolidColor:
        return QBrush(ToQColor(static_cast<const Gdiplus::SolidBrush&>(brush).GetColor()));
    case Gdiplus::BrushTypeLinearGradient: {
        const auto& lg = static_cast<const Gdiplus::LinearGradientBrush&>(brush);
        QLinearGradient gradient(ToQPointF(lg.GetStartPoint()), ToQPointF(lg.GetEndPoint()));
        AddStops(gradient, lg.GetGradientStops(), false);
        gradient.setSpread(ToSpread(lg.GetWrapMode()));
        return QBrush(gradient);
    }
    case Gdiplus::BrushTypePathGradient: {
        const auto& pg = static_cast<const Gdiplus::PathGradientBrush&>(brush);
        Gdiplus::RectF bounds;
        pg.GetRectangle(&bounds);
        Gdiplus::PointF centre;
        pg.GetCenterPoint(&centre);
        // The floors keep the brush transform invertible when the bounds have no width or height.
        double rx = std::max(bounds.Width / 2.0, 1e-3);
        double ry = std::max(bounds.Height / 2.0, 1e-3);
        double cx = bounds.X + bounds.Width / 2.0;
        double cy = bounds.Y + bounds.Height / 2.0;
        // A unit circle mapped onto the bounds' ellipse; position 0 of the stops is the outline.
        QRadialGradient gradient(QPointF(0, 0), 1.0, QPointF((centre.X - cx) / rx, (centre.Y - cy) / ry));
        AddStops(gradient, pg.GetGradientStops(), true);
        gradient.setSpread(QGradient::PadSpread);
        QBrush out(gradient);
        // Example: bounds (0, 0, 100, 50) with centre (75, 25) give rx 50, ry 25 and focal point
        // (0.5, 0), which this transform maps back to (75, 25).
        out.setTransform(QTransform(rx, 0, 0, ry, cx, cy));
        return out;
    }
    default:
        return QBrush(Qt::black);
    }
}

QPen ToQPen(const Gdiplus::Pen& pen)
{
    // A set brush decides the stroke's paint; the width keeps its fraction.
    QPen out(pen.GetBrush() ? ToQBrush(*pen.GetBrush()) : QBrush(ToQColor(pen.GetColor())), pen.GetWidth());
    auto cap = [](Gdiplus::LineCap c) {
        switch (c) {
        case Gdiplus::LineCapRound:
            return Qt::RoundCap;
        case Gdiplus::LineCapSquare:
            return Qt::SquareCap;
        default:
            return Qt::FlatCap;
        }
    };
    // Qt has one cap for both ends; a round end wins, as round caps are what callers ask for.
    out.setCapStyle(pen.GetStartCap() == Gdiplus::LineCapRound || pen.GetEndCap() == Gdiplus::LineCapRound
                        ? Qt::RoundCap
                        : cap(pen.GetStartCap()));
    switch (pen.GetLineJoin()) {
    case Gdiplus::LineJoinRound:
        out.setJoinStyle(Qt::RoundJoin);
        break;
    case Gdiplus::LineJoinBevel:
        out.setJoinStyle(Qt::BevelJoin);
        break;
    case Gdiplus::LineJoinMiterClipped:
        out.setJoinStyle(Qt::SvgMiterJoin);
        break;
    default:
        out.setJoinStyle(Qt::MiterJoin);
        break;
    }
    out.setMiterLimit(10.0);
    // Qt's built-in dash patterns scale with the pen width; solid and any other style draw
    // unbroken.
    switch (pen.GetDashStyle()) {
    case Gdiplus::DashStyleDash:
        out.setStyle(Qt::DashLine);
        break;
    case Gdiplus::DashStyleDot:
        out.setStyle(Qt::DotLine);
        break;
    case Gdiplus::DashStyleDashDot:
        out.setStyle(Qt::DashDotLine);
        break;
    case Gdiplus::DashStyleDashDotDot:
        out.setStyle(Qt::DashDotDotLine);
        break;
    default:
        out.setStyle(Qt::SolidLine);
        break;
    }
    return out;
}

QFont ToQFont(const Gdiplus::Font& font)
{
    return font.GetImpl().font;
}

} // namespace PlatformQt
