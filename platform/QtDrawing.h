#pragma once
// Internal to platform/: the Qt objects behind the drawing classes, and the conversions between
// our plain drawing types and Qt's. Only platform/*.cpp include this header.

#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/Font.h"
#include "platform/GraphicsPath.h"
#include "platform/Pen.h"
#include "platform/WinTypes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QRegion>

#include <memory>

namespace PlatformQt {

// The resolution the program draws at (GetDrawingDpi): every surface carries it and fonts convert points with it.
int ScreenDpi();

// An image with a painter that is opened on first use and kept open across drawing calls, since
// opening one per primitive would cost more than most primitives. Anything that reads the pixels
// closes it first with Flush.
struct Surface {
    QImage image;
    std::unique_ptr<QPainter> painter;

    QPainter* Painter();
    void Flush();
    ~Surface();
};

// A 32-bit premultiplied image of the given size at the screen's resolution.
QImage MakeImage(int width, int height);

// A font's metrics on a surface at the drawing resolution, for measuring without a painter: Qt's own default
// would measure at the screen's resolution, not at the one the text is drawn at.
QFontMetricsF DrawingMetrics(const QFont& font);

inline QColor ToQColor(const Gdiplus::Color& c)
{
    return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}
inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline Gdiplus::Color FromQRgb(QRgb rgb)
{
    return Gdiplus::Color(Gdiplus::ARGB(rgb));
}
inline QRectF ToQRectF(const Gdiplus::RectF& r)
{
    return QRectF(r.X, r.Y, r.Width, r.Height);
}
inline QPointF ToQPointF(const Gdiplus::PointF& p)
{
    return QPointF(p.X, p.Y);
}
inline QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
inline RECT FromQRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QBrush ToQBrush(const Gdiplus::Brush& brush);
QPen ToQPen(const Gdiplus::Pen& pen);
// The font for drawing on a device of the screen's resolution.
QFont ToQFont(const Gdiplus::Font& font);

} // namespace PlatformQt

struct Gdiplus::GraphicsPath::Impl {
    QPainterPath path;
    bool figureOpen = false;
};

struct Gdiplus::Font::Impl {
    QFont font;
};

struct Gdiplus::Bitmap::Impl {
    PlatformQt::Surface surface;
};
