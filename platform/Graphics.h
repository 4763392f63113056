#pragma once
// The GDI+-style graphics object that every drawn control paints with. Made on a memory DC (the
// panel's back buffer; the DC's clip region applies) or on a Bitmap. Coordinates are floats in
// the GDI+ pixel model: integer coordinates are pixel centres, so a one-pixel line at x = 10
// covers exactly pixel column 10 and, with anti-aliasing, a filled rectangle at integer
// coordinates has soft edges as it does in GDI+. Angles are degrees, clockwise. Every call
// returns a Status and records it for GetLastStatus. Text is UTF-8. UI thread only.

#include "platform/GdiplusTypes.h"

#include <memory>
#include <string>

class CDC;

namespace Gdiplus {

class Bitmap;
class Brush;
class Font;
class GraphicsPath;
class ImageAttributes;
class Pen;
class StringFormat;

using GraphicsState = unsigned;

class Graphics {
public:
    explicit Graphics(CDC* dc);
    explicit Graphics(Bitmap* image);
    static std::unique_ptr<Graphics> FromImage(Bitmap* image) { return std::make_unique<Graphics>(image); }
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status GetLastStatus() const;
    REAL GetDpiX() const;
    REAL GetDpiY() const;

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const;
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const;
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const;

    // Transform: each call is applied before the existing transform (GDI+'s prepend order).
    Status TranslateTransform(REAL dx, REAL dy);
    Status RotateTransform(REAL angle);
    Status ScaleTransform(REAL sx, REAL sy);
    Status ResetTransform();

    // Clip, given in world coordinates and kept in device coordinates.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace) { return SetClip(RectF(rect), mode); }
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ResetClip();
    Status GetClipBounds(RectF* rect) const;
    bool IsClipEmpty() const;

    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status Clear(const Color& color);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const PointF& p1, const PointF& p2)
    {
        return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y);
    }
    Status DrawLines(const Pen* pen, const PointF* points, int count);
    Status DrawLines(const Pen* pen, const Point* points, int count);
    // Separate lines, line i from ends[2 i] to ends[2 i + 1], drawn one after the other with the same pixels as
    // that many DrawLine calls; the painter is set up once for all (for the many ticks of a scale).
    Status DrawLineList(const Pen* pen, const PointF* ends, int lineCount);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
    // Draws nothing for a box of no width or height.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle)
    {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* points, int count);
    Status DrawPolygon(const Pen* pen, const Point* points, int count);
    Status FillPolygon(const Brush* brush, const PointF* points, int count, FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* points, int count, FillMode mode = FillModeAlternate);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status DrawBeziers(const Pen* pen, const PointF* points, int count);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);

    // Text in a layout rectangle: format gives the alignment both ways, no-wrap, trimming (an
    // ellipsis for text that does not fit on its line) and no-clip; without no-clip the text is
    // clipped to the rectangle. A rectangle of width and height 0 places the text at its corner
    // without wrapping or clipping.
    Status DrawString(const std::string& text, const Font* font, const RectF& layout, const StringFormat* format,
                      const Brush* brush);
    Status DrawString(const std::string& text, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawString(const std::string& text, const Font* font, const PointF& origin, const StringFormat* format,
                      const Brush* brush);
    // The rectangle the text takes laid out as DrawString lays it out; with a layout width the
    // text wraps at it (unless no-wrap) and the height is that of the wrapped lines.
    Status MeasureString(const std::string& text, const Font* font, const RectF& layout, const StringFormat* format,
                         RectF* bounds) const;
    Status MeasureString(const std::string& text, const Font* font, const PointF& origin, const StringFormat* format,
                         RectF* bounds) const;

    // At its own size in pixels, or scaled into a rectangle; attributes may carry an alpha factor
    // or other colour matrix. The source rectangle is in the image's pixels.
    Status DrawImage(Bitmap* image, REAL x, REAL y);
    Status DrawImage(Bitmap* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Bitmap* image, const RectF& dest)
    {
        return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    Status DrawImage(Bitmap* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                     Unit srcUnit = UnitPixel, const ImageAttributes* attributes = nullptr);

    struct Impl;

private:
    Status Record(Status status) const;

    std::unique_ptr<Impl> m_impl;
};

} // namespace Gdiplus
