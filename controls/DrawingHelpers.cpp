/*
 * Shared drawing for the panels: resolution scaling, rounding, rectangle tests, rounded-rectangle
 * paths, aligned text and scroll bars. GetScreenDpi, SetScreenDpi and both ScaleDpi overloads
 * share the platform's drawing resolution, so geometry and font point sizes scale by one value.
 * GetScrollBarParts places a bar's arrow boxes and thumb; DrawVScrollBar and DrawHScrollBar paint
 * such parts through a shared BarPaint and DrawThumb. Every Gdiplus status goes to
 * graphics->Check.
 */
#include "controls/DrawingHelpers.h"

#include "controls/CGraphics.h"
#include "core/CFontSpec.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/Pen.h"
#include "platform/ScreenDpi.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The resting thumb is a darker frame colour, the dragged one a much darker fill colour.
Gdiplus::Color ThumbColour(const CScrollBarInfo& info)
{
    const CColour& base = info.pressed ? info.fill : info.frame;
    // Example: a component of 200 gives uint8_t(120.0f), 120, at rest, and 60 when pressed; alpha
    // is kept as it is.
    const float factor = info.pressed ? 0.3f : 0.6f;
    return Gdiplus::Color(base.a, uint8_t(float(base.r) * factor), uint8_t(float(base.g) * factor),
                          uint8_t(float(base.b) * factor));
}

void Outline(CGraphics* graphics, const Gdiplus::Pen& pen, const CIntRect& r)
{
    graphics->Check(graphics->Get()->DrawRectangle(&pen, Gdiplus::REAL(r.left), Gdiplus::REAL(r.top),
                                                   Gdiplus::REAL(r.Width()), Gdiplus::REAL(r.Height())));
}

void Fill(CGraphics* graphics, const Gdiplus::Color& colour, int x, int y, int width, int height)
{
    // A new solid brush is made for each fill.
    Gdiplus::SolidBrush brush(colour);
    graphics->Check(graphics->Get()->FillRectangle(&brush, Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(width),
                                                   Gdiplus::REAL(height)));
}

void Triangle(CGraphics* graphics, const Gdiplus::Color& colour, Gdiplus::Point a, Gdiplus::Point b, Gdiplus::Point c)
{
    const Gdiplus::Point points[3] = {a, b, c};
    Gdiplus::SolidBrush brush(colour);
    graphics->Check(graphics->Get()->FillPolygon(&brush, points, 3));
}

struct Centre {
    int x;
    int y;
};

Centre CentreOf(const CIntRect& r)
{
    // Integer halving truncates: a box from 0 to 15 has its centre at 7.
    return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// Pens, backing, bar outline and thumb: what both bars share. The arrows differ by axis.
struct BarPaint {
    // Both pens are GetScreenDpi() / 96 wide in integer division: 1 at 96 and 120 dpi, 2 at 192.
    Gdiplus::Pen framePen;
    Gdiplus::Pen fillPen;
    Gdiplus::Color frame;
    // Half the size of an arrow triangle: ScaleDpi(4), 4 at 96 dpi and 6 at 144.
    int a;

    explicit BarPaint(const CScrollBarInfo& info)
        : framePen(ToColor(info.frame), Gdiplus::REAL(GetScreenDpi() / 96)),
          fillPen(ToColor(info.fill), Gdiplus::REAL(GetScreenDpi() / 96)),
          frame(ToColor(info.frame)),
          a(ScaleDpi(4))
    {}
};

void DrawThumb(const CScrollBarInfo& info, const BarPaint& paint, CGraphics* graphics)
{
    const CIntRect& t = info.thumb;
    // The fill comes first so that the outline, in the fill pen while dragged, is painted over its
    // edge.
    Fill(graphics, ThumbColour(info), t.left, t.top, t.Width(), t.Height());
    Outline(graphics, info.pressed ? paint.fillPen : paint.framePen, t);
}

} // namespace

int32_t GetScreenDpi()
{
    return GetDrawingDpi();
}

void SetScreenDpi(int32_t dpi)
{
    // One resolution for geometry and text: the platform's fonts convert points to pixels with it.
    SetDrawingDpi(dpi);
}

int32_t ScaleDpi(int32_t pixels)
{
    return ScaleDpi(pixels, GetDrawingDpi());
}

int32_t ScaleDpi(int32_t pixels, int32_t dpi)
{
    // Multiplying before dividing keeps the fraction until the end: 4 at 120 dpi gives 480 / 96 =
    // 5.
    return pixels * dpi / 96;
}

uint32_t RoundHalfDown(float x)
{
    // A value beyond what the result holds saturates: converting it would be undefined (a wheel that steps a Q
    // far past its limit lands here before the caller limits it).
    if (!(x > 0.0f))
        return 0;
    // 4294967296 is 2^32, the first value a uint32_t cannot hold; NaN and values not above zero
    // have already returned 0.
    if (x >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    // Only a fraction above one half rounds up: 2.5 leaves 0.5 and floors to 2.
    const float f = std::fmod(x, 1.0f);
    return static_cast<uint32_t>(f > 0.5f ? std::ceil(x) : std::floor(x));
}

int32_t RoundToNearest(float x)
{
    const float f = std::fmod(x, 1.0f);
    if (x > 0.0f)
        return static_cast<int32_t>(f > 0.5f ? std::ceil(x) : std::floor(x));
    // For zero or less the fraction is zero or negative: -2.5 leaves -0.5 and floors to -3, while
    // -2.4 leaves -0.4 and ceils to -2.
    return static_cast<int32_t>(f <= -0.5f ? std::floor(x) : std::ceil(x));
}

bool RectIntersects(CIntRect a, const CIntRect* b)
{
    // The comparisons are >=, so a.right == b->left (10 and 10) already counts as overlap.
    return a.right >= b->left && b->right >= a.left && a.bottom >= b->top && b->bottom >= a.top;
}

void AddRoundRectPath(Gdiplus::GraphicsPath* path, int32_t radius, int32_t left, int32_t top, int32_t right,
                      int32_t bottom)
{
    path->Reset();
    // Limiting the arc square to the width and height keeps opposite corners from crossing: radius
    // 6 on a 10 by 30 rectangle gives d = min(12, 10, 30) = 10.
    int32_t d = std::min({2 * radius, right - left, bottom - top});
    // An inverted rectangle gives a negative side; it becomes 0, so the arcs shrink to points at
    // the corners.
    if (d < 0)
        d = 0;
    const Gdiplus::REAL size = Gdiplus::REAL(d);
    // The arcs run clockwise from the top-left corner (180, 270, 0 and 90 degrees), so CloseFigure
    // joins the last one back to the first.
    path->AddArc(Gdiplus::REAL(left), Gdiplus::REAL(top), size, size, 180.0f, 90.0f);
    path->AddArc(Gdiplus::REAL(right - d - 1), Gdiplus::REAL(top), size, size, 270.0f, 90.0f);
    path->AddArc(Gdiplus::REAL(right - d - 1), Gdiplus::REAL(bottom - d - 1), size, size, 0.0f, 90.0f);
    path->AddArc(Gdiplus::REAL(left), Gdiplus::REAL(bottom - d - 1), size, size, 90.0f, 90.0f);
    path->CloseFigure();
}

void FillRoundRect(CGraphics* graphics, const CIntRect* rect, int32_t radius, const CColour* colour)
{
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    AddRoundRectPath(&path, radius, rect->left, rect->top, rect->right, rect->bottom);
    Gdiplus::SolidBrush brush(ToColor(*colour));
    graphics->Check(graphics->Get()->FillPath(&brush, &path));
}

void FillRoundRectF(CGraphics* graphics, const CIntRect* rect, int32_t radius, float red, float green, float blue,
                    float alpha)
{
    // CColour takes alpha first, then red, green and blue.
    const CColour colour(uint8_t(alpha * 255.0f), uint8_t(red * 255.0f), uint8_t(green * 255.0f),
                         uint8_t(blue * 255.0f));
    FillRoundRect(graphics, rect, radius, &colour);
}

void DrawRoundRect(CGraphics* graphics, const CIntRect* rect, int32_t radius, int32_t penWidth, const CColour* colour)
{
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    AddRoundRectPath(&path, radius, rect->left, rect->top, rect->right, rect->bottom);
    Gdiplus::Pen pen(ToColor(*colour), Gdiplus::REAL(penWidth));
    // Inset alignment keeps the whole pen width inside the path instead of centring it on the
    // outline.
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics->Check(graphics->Get()->DrawPath(&pen, &path));
}

int32_t AlignmentTextFlags(bool left, bool right, bool top, bool bottom)
{
    int32_t flags = 0;
    // Left is tested first, so a style with both left and right set aligns left.
    if (left)
        flags |= TEXT_LEFT;
    else if (right)
        flags |= TEXT_RIGHT;
    if (top)
        flags |= TEXT_TOP;
    else if (bottom)
        flags |= TEXT_BOTTOM;
    return flags;
}

int DrawnTextTenthsOfPoint(unsigned points)
{
    // Example: 10 points gives lround(10 * 10 * 0.85) = 85 tenths, the 8.5 points DrawTextInRect
    // draws.
    return int(std::lround(double(points) * 10.0 * kDrawnTextScale));
}

void DrawTextInRect(CGraphics* graphics, const CIntRect* rect, const std::string& face, unsigned points,
                    const std::string& text, int32_t flags, const CColour* colour)
{
    Gdiplus::Graphics* g = graphics->Get();
    // Both settings are saved here and put back after drawing, so callers keep their own smoothing
    // and hint.
    const Gdiplus::SmoothingMode oldSmoothing = g->GetSmoothingMode();
    const Gdiplus::TextRenderingHint oldHint = g->GetTextRenderingHint();
    graphics->Check(g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality));
    graphics->Check(g->SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit));

    // Flags of 0 let the text wrap within the layout width.
    Gdiplus::StringFormat format((flags & TEXT_WRAP) ? 0 : Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment((flags & TEXT_LEFT)    ? Gdiplus::StringAlignmentNear
                        : (flags & TEXT_RIGHT) ? Gdiplus::StringAlignmentFar
                                               : Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment((flags & TEXT_TOP)      ? Gdiplus::StringAlignmentNear
                            : (flags & TEXT_BOTTOM) ? Gdiplus::StringAlignmentFar
                                                    : Gdiplus::StringAlignmentCenter);
    // The size is in points, so the platform turns it into pixels at the drawing resolution that
    // SetScreenDpi set.
    const Gdiplus::Font font(face, Gdiplus::REAL(double(points) * kDrawnTextScale), Gdiplus::FontStyleRegular,
                             Gdiplus::UnitPoint);
    const Gdiplus::SolidBrush brush(ToColor(*colour));
    const Gdiplus::RectF layout(Gdiplus::REAL(rect->left), Gdiplus::REAL(rect->top), Gdiplus::REAL(rect->Width()),
                                Gdiplus::REAL(rect->Height()));
    graphics->Check(g->DrawString(text, &font, layout, &format, &brush));

    graphics->Check(g->SetSmoothingMode(oldSmoothing));
    graphics->Check(g->SetTextRenderingHint(oldHint));
}

CScrollBarParts GetScrollBarParts(const CIntRect& bar, bool vertical, int32_t position, int32_t view, int32_t content,
                                  int32_t track)
{
    // s1 is the thumb's inset from each long side of the bar, 1 pixel at 96 dpi.
    const int32_t arrow = ScaleDpi(15);
    const int32_t s1 = GetScreenDpi() / 96;
    // Single precision, content and track taken unsigned, as the thumb has always been placed.
    const float total = float(uint32_t(content));
    const float length = float(uint32_t(track));
    // Example: position 100, view 200, content 1000, track 300 gives start 30 and size 60, so a
    // vertical thumb runs from bar.top + arrow + 30 for 60 pixels.
    const int32_t start = int32_t(float(position) / total * length);
    const int32_t size = int32_t(float(view) / total * length);
    CScrollBarParts parts;
    if (vertical) {
        parts.firstArrow = CIntRect(bar.left, bar.top, bar.right, bar.top + arrow);
        parts.secondArrow = CIntRect(bar.left, bar.bottom - arrow, bar.right, bar.bottom);
        const int32_t top = bar.top + arrow + start;
        parts.thumb = CIntRect(bar.left + s1, top, bar.right - s1, top + size);
    } else {
        parts.firstArrow = CIntRect(bar.left, bar.top, bar.left + arrow, bar.bottom);
        parts.secondArrow = CIntRect(bar.right - arrow, bar.top, bar.right, bar.bottom);
        const int32_t left = bar.left + arrow + start;
        parts.thumb = CIntRect(left, bar.top + s1, left + size, bar.bottom - s1);
    }
    // Normalizing puts each rectangle's corners in order, left above right and top above bottom.
    parts.firstArrow.Normalize();
    parts.secondArrow.Normalize();
    parts.thumb.Normalize();
    return parts;
}

void DrawVScrollBar(CScrollBarInfo info, CGraphics* graphics)
{
    const BarPaint paint(info);
    // The backing starts at the first arrow's top-left corner and covers the whole bar, so the
    // outlines and arrows drawn after it sit on the dark fill.
    Fill(graphics, Gdiplus::Color(0xFF101010), info.firstArrow.left, info.firstArrow.top, info.bar.Width(),
         info.bar.Height() + 30);
    Outline(graphics, paint.framePen, info.bar);

    const int a = paint.a;
    Outline(graphics, paint.framePen, info.firstArrow);
    const Centre up = CentreOf(info.firstArrow);
    // The up arrow has its base a below the centre and its tip a above it.
    Triangle(graphics, paint.frame, {up.x - a, up.y + a}, {up.x + a, up.y + a}, {up.x, up.y - a});

    Outline(graphics, paint.framePen, info.secondArrow);
    const Centre down = CentreOf(info.secondArrow);
    // The down arrow mirrors it: base a above the centre, tip a below.
    Triangle(graphics, paint.frame, {down.x - a, down.y - a}, {down.x + a, down.y - a}, {down.x, down.y + a});

    DrawThumb(info, paint, graphics);
}

void DrawHScrollBar(CScrollBarInfo info, CGraphics* graphics)
{
    const BarPaint paint(info);
    Fill(graphics, Gdiplus::Color(0xFF101010), info.firstArrow.left, info.firstArrow.top, info.bar.Width() + 30,
         info.bar.Height());
    Outline(graphics, paint.framePen, info.bar);

    const int a = paint.a;
    Outline(graphics, paint.framePen, info.firstArrow);
    const Centre left = CentreOf(info.firstArrow);
    // The left arrow's tip is a left of the centre, with its base a to the right.
    Triangle(graphics, paint.frame, {left.x - a, left.y}, {left.x + a, left.y - a}, {left.x + a, left.y + a});

    Outline(graphics, paint.framePen, info.secondArrow);
    const Centre right = CentreOf(info.secondArrow);
    // The right arrow mirrors it, tip a to the right of the centre.
    Triangle(graphics, paint.frame, {right.x + a, right.y}, {right.x - a, right.y - a}, {right.x - a, right.y + a});

    DrawThumb(info, paint, graphics);
}

void SetFontSpecSize(CFontSpec* font, float points)
{
    font->style = 0;
    // Hundredths of a point, truncated: 8.5 points gives 850.
    font->size = int32_t(points * 100.0f);
    font->CreateFont();
}
