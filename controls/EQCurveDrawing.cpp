#include "controls/EQCurveDrawing.h"

#include "controls/CGraphics.h"
#include "platform/Brush.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Columns per piece: the pieces' extra points and clips cost little beside the rasterizer's list walks then.
constexpr int kCurvePieceColumns = 128;
// Far enough outside any piece's columns to stand for "no edge" on that side.
constexpr float kCurveFar = 1 << 22;
// How far a stroke's join reaches along its segments (the miter limit, 10 widths) and its edges a pixel more; an
// area's edges reach no column beyond their own.
float CurveStrokeReach(float penWidth)
{
    return 10.0f * penWidth + 4.0f;
}
constexpr float kCurveAreaReach = 4.0f;
// A change's rectangles are taken per piece of the columns the curves are drawn in: a repaint whose rectangle
// holds a piece whole strokes that piece's points once, as a repaint of the whole curve does, while one that cuts
// it strokes the points near the cut again (a stroke's reach on each side, for each rectangle). So a finer split
// costs more strokes than its fewer pixels save.
// The pixels a rectangle joining neighbouring pieces may hold beyond the pieces' own before they stay apart.
constexpr int64_t kCurveJoinSlack = 4096;

// The points from..to (within first..last) whose drawing gives every pixel of the columns left..right the coverage
// the whole curve gives it: out to the first point `reach` or more beyond each side.
void CurvePointsReaching(const Gdiplus::PointF* points, int first, int last, float left, float right, float reach,
                         int* from, int* to)
{
    const auto before = [](const Gdiplus::PointF& p, float x) { return p.X < x; };
    int f = std::clamp(int(std::lower_bound(points + first, points + last + 1, left, before) - points), first, last);
    while (f > first && left - points[f].X < reach)
        --f;
    int t = std::clamp(int(std::lower_bound(points + first, points + last + 1, right, before) - points), first, last);
    while (t < last && points[t].X - right < reach)
        ++t;
    *from = f;
    *to = t;
}

// Calls draw(from, to) once per piece that can reach into the clip, with the points from..to (inclusive) and the
// clip cut to the piece's columns within it, carrying the points `reach` columns beyond them on each side; the first
// piece's columns run out to the left and the last one's to the right. A piece whose points (and an area's base,
// unless NaN) lie further than the reach above or below the clip draws nothing there. A curve too short to be worth
// cutting is drawn as one piece.
template <class Draw>
void CurveInPieces(CGraphics* graphics, const Gdiplus::PointF* points, int first, int last, float reach, float base,
                   const CIntRect& clip, Draw draw)
{
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return;
    const Gdiplus::GraphicsState state = graphics->Get()->Save();
    const auto clipTo = [&](float left, float right) {
        const float l = std::max(left, float(clip.left)), r = std::min(right, float(clip.right));
        graphics->Check(
            graphics->Get()->SetClip(Gdiplus::RectF(l, float(clip.top), std::max(r - l, 0.0f), float(clip.Height())),
                                     Gdiplus::CombineModeReplace));
    };
    if (last - first < 2 * kCurvePieceColumns) {
        clipTo(-kCurveFar, kCurveFar);
        draw(first, last);
        graphics->Check(graphics->Get()->Restore(state));
        return;
    }
    const auto reachesRows = [&](int from, int to) {
        float top = points[from].Y, bottom = top;
        if (!std::isnan(base)) {
            top = std::min(top, base);
            bottom = std::max(bottom, base);
        }
        for (int i = from; i <= to; ++i) {
            top = std::min(top, points[i].Y);
            bottom = std::max(bottom, points[i].Y);
        }
        return top - reach < float(clip.bottom) && bottom + reach > float(clip.top);
    };
    for (int begin = first; begin < last;) {
        int end = std::min(begin + kCurvePieceColumns, last);
        if (last - end < kCurvePieceColumns / 2)
            end = last;
        const float l = std::max(begin == first ? -kCurveFar : points[begin].X, float(clip.left));
        const float r = std::min(end == last ? kCurveFar : points[end].X, float(clip.right));
        int from = begin, to = end;
        if (l < r) {
            CurvePointsReaching(points, first, last, l, r, reach, &from, &to);
            if (reachesRows(from, to)) {
                clipTo(l, r);
                draw(from, to);
            }
        }
        begin = end;
    }
    graphics->Check(graphics->Get()->Restore(state));
}

// How far above and below its point a stroke reaches at point i: half the width at an end; at a join, a miter's
// tip lies at most half the width over the cosine of half the turn from the point, and no further than the miter
// limit (10 widths); where the limit cuts it, or the two sides run parallel, Qt draws the sides on along both
// segments by the limit instead.
double CurveStrokeExtent(const Gdiplus::PointF* points, int count, int i, float penWidth)
{
    const double half = penWidth / 2.0;
    if (i <= 0 || i + 1 >= count)
        return half;
    const double limit = 10.0 * penWidth;
    const double ax = double(points[i].X) - points[i - 1].X, ay = double(points[i].Y) - points[i - 1].Y;
    const double bx = double(points[i + 1].X) - points[i].X, by = double(points[i + 1].Y) - points[i].Y;
    const double a = std::sqrt(ax * ax + ay * ay), b = std::sqrt(bx * bx + by * by);
    const double cosTurn = a > 0 && b > 0 ? (ax * bx + ay * by) / (a * b) : 1.0;
    const double cosHalf = std::sqrt(std::max(0.0, (1.0 + cosTurn) / 2.0));
    const double tip = cosHalf * (limit + half) > half ? half / cosHalf : limit + half;
    const double along = std::max(a > 0 ? std::abs(ay) / a : 0.0, b > 0 ? std::abs(by) / b : 0.0);
    return std::max(tip, half + limit * along);
}

// Which of a layer's points are its curve, and how far their drawing reaches across columns.
struct CurveLayerSpan {
    int first = 0;
    int last = -1; // last < first: nothing drawn
    float reach = 0.0f;
};

CurveLayerSpan SpanOf(const CurveLayer& layer)
{
    const int count = int(layer.points.size());
    if (layer.penWidth > 0.0f)
        return count >= 2 ? CurveLayerSpan{0, count - 1, CurveStrokeReach(layer.penWidth)} : CurveLayerSpan{};
    return count >= 3 ? CurveLayerSpan{1, count - 2, kCurveAreaReach} : CurveLayerSpan{};
}

// The rows each point of a layer reaches: a stroke's point with its extent, an area's curve point itself.
struct CurveLayerRows {
    std::vector<double> top;
    std::vector<double> bottom;
};

CurveLayerRows RowsOf(const CurveLayer& layer)
{
    CurveLayerRows rows;
    const int count = int(layer.points.size());
    rows.top.resize(std::size_t(count));
    rows.bottom.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double extent =
            layer.penWidth > 0.0f ? CurveStrokeExtent(layer.points.data(), count, i, layer.penWidth) : 0.0;
        rows.top[std::size_t(i)] = double(layer.points[std::size_t(i)].Y) - extent;
        rows.bottom[std::size_t(i)] = double(layer.points[std::size_t(i)].Y) + extent;
    }
    return rows;
}

// Widens top..bottom by the rows the layer draws in within the columns left..right: its points' rows there and,
// when asked, an area's base.
void AddCurveLayerRows(const CurveLayer& layer, const CurveLayerRows& rows, float left, float right, bool withBase,
                       double* top, double* bottom)
{
    const CurveLayerSpan span = SpanOf(layer);
    if (span.last < span.first)
        return;
    int from = 0, to = 0;
    CurvePointsReaching(layer.points.data(), span.first, span.last, left, right, span.reach, &from, &to);
    for (int i = from; i <= to; ++i) {
        *top = std::min(*top, rows.top[std::size_t(i)]);
        *bottom = std::max(*bottom, rows.bottom[std::size_t(i)]);
    }
    if (withBase && layer.penWidth <= 0.0f) {
        *top = std::min(*top, double(layer.base));
        *bottom = std::max(*bottom, double(layer.base));
    }
}

// Whether the layer's points that draw in the columns left..right are the same floats in both (their x are).
bool SameCurvePointsReaching(const CurveLayer& before, const CurveLayer& after, float left, float right)
{
    const CurveLayerSpan span = SpanOf(after);
    if (span.last < span.first)
        return true;
    int from = 0, to = 0;
    CurvePointsReaching(after.points.data(), span.first, span.last, left, right, span.reach, &from, &to);
    // An area's pieces close with its base points where they hold its ends.
    if (after.penWidth <= 0.0f) {
        from = from == span.first ? 0 : from;
        to = to == span.last ? span.last + 1 : to;
    }
    return std::memcmp(before.points.data() + from, after.points.data() + from,
                       std::size_t(to - from + 1) * sizeof(Gdiplus::PointF)) == 0;
}

// Whether the two draw the layer alike but for the curve's y: the same points' x, width, base and style.
bool SameCurveLayerShape(const CurveLayer& before, const CurveLayer& after)
{
    if (before.points.size() != after.points.size() || before.penWidth != after.penWidth ||
        before.style != after.style || std::memcmp(&before.base, &after.base, sizeof before.base) != 0)
        return false;
    for (std::size_t i = 0; i < after.points.size(); ++i)
        if (std::memcmp(&before.points[i].X, &after.points[i].X, sizeof(float)) != 0)
            return false;
    return true;
}

// The part of `from` outside `cut`, as up to four rectangles.
void SubtractRect(const CIntRect& from, const CIntRect& cut, std::vector<CIntRect>* parts)
{
    const int32_t l = std::max(from.left, cut.left), r = std::min(from.right, cut.right);
    const int32_t t = std::max(from.top, cut.top), b = std::min(from.bottom, cut.bottom);
    if (l >= r || t >= b) {
        parts->push_back(from);
        return;
    }
    if (from.top < t)
        parts->emplace_back(from.left, from.top, from.right, t);
    if (b < from.bottom)
        parts->emplace_back(from.left, b, from.right, from.bottom);
    if (from.left < l)
        parts->emplace_back(from.left, t, l, b);
    if (r < from.right)
        parts->emplace_back(r, t, from.right, b);
}

int64_t CurveRectPixels(const CIntRect& rect)
{
    return int64_t(std::max(rect.Width(), 0)) * std::max(rect.Height(), 0);
}

} // namespace

void DrawCurveLines(CGraphics* graphics, const Gdiplus::Pen& pen, const Gdiplus::PointF* points, int count,
                    const CIntRect& clip)
{
    if (count < 2)
        return;
    const float reach = CurveStrokeReach(pen.GetWidth());
    CurveInPieces(graphics, points, 0, count - 1, reach, std::nanf(""), clip, [&](int from, int to) {
        graphics->Check(graphics->Get()->DrawLines(&pen, points + from, to - from + 1));
    });
}

void FillCurveArea(CGraphics* graphics, const Gdiplus::Brush& brush, const Gdiplus::PointF* points, int count,
                   const CIntRect& clip)
{
    if (count < 3)
        return;
    // The curve is points 1 to count - 2; each piece closes its part down to the line of the first and last points
    // with the ends' own points where it has them and upright edges elsewhere. A fill's edges reach no column
    // beyond their own.
    const float base = points[0].Y;
    std::vector<Gdiplus::PointF> piece;
    CurveInPieces(graphics, points, 1, count - 2, kCurveAreaReach, base, clip, [&](int from, int to) {
        piece.clear();
        piece.push_back(from == 1 ? points[0] : Gdiplus::PointF(points[from].X, base));
        piece.insert(piece.end(), points + from, points + to + 1);
        piece.push_back(to == count - 2 ? points[count - 1] : Gdiplus::PointF(points[to].X, base));
        graphics->Check(graphics->Get()->FillPolygon(&brush, piece.data(), int(piece.size())));
    });
}

void AddCurveChangeRects(const std::vector<CurveLayer>& before, const std::vector<CurveLayer>& after,
                         const std::vector<CIntRect>& marks, const CIntRect& clip, std::vector<CIntRect>* rects)
{
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return;
    const std::size_t layers = std::min(before.size(), after.size());
    std::vector<bool> sameShape(layers);
    std::vector<CurveLayerRows> rowsBefore, rowsAfter;
    for (std::size_t k = 0; k < layers; ++k) {
        sameShape[k] = SameCurveLayerShape(before[k], after[k]);
        rowsBefore.push_back(RowsOf(before[k]));
        rowsAfter.push_back(RowsOf(after[k]));
    }
    // Each rectangle with the pixels of the strips and marks it holds.
    struct Held {
        CIntRect rect;
        int64_t own = 0;
    };
    std::vector<Held> held;
    // The pieces' columns as the curves' drawing cuts them for a curve with a point per column from the clip's
    // left: the last piece takes a short rest in.
    const int32_t lastColumn = clip.right - 1;
    for (int32_t left = clip.left; left < clip.right;) {
        int32_t right = std::min(left + kCurvePieceColumns, lastColumn);
        if (lastColumn - right < kCurvePieceColumns / 2)
            right = clip.right;
        double top = std::numeric_limits<double>::infinity(), bottom = -top;
        for (std::size_t k = 0; k < layers; ++k) {
            // A layer drawn alike but for some points changes only between its curve's old and new rows: a pixel
            // wholly inside (or outside) both areas or strokes gets the same full (or no) coverage.
            if (sameShape[k] && SameCurvePointsReaching(before[k], after[k], float(left), float(right)))
                continue;
            AddCurveLayerRows(before[k], rowsBefore[k], float(left), float(right), !sameShape[k], &top, &bottom);
            AddCurveLayerRows(after[k], rowsAfter[k], float(left), float(right), !sameShape[k], &top, &bottom);
        }
        const int32_t stripLeft = left;
        left = right;
        if (!(top <= bottom))
            continue;
        const auto clamped = [&](double y) { return int32_t(std::clamp(y, double(clip.top), double(clip.bottom))); };
        // The edges' anti-aliasing reaches into the next row, rounding one more.
        CIntRect strip(stripLeft, clamped(std::floor(top) - 2), right, clamped(std::ceil(bottom) + 2));
        // A mark in a piece repainted anyway takes that piece's rows in: a rectangle of its own would cut the piece.
        for (const CIntRect& mark : marks) {
            const int32_t markTop = std::max(mark.top, clip.top), markBottom = std::min(mark.bottom, clip.bottom);
            if (mark.left < right && stripLeft < mark.right && markTop < markBottom) {
                strip.top = std::min(strip.top, markTop);
                strip.bottom = std::max(strip.bottom, markBottom);
            }
        }
        if (strip.top >= strip.bottom)
            continue;
        if (!held.empty() && held.back().rect.right == stripLeft) {
            Held& last = held.back();
            const CIntRect joined(last.rect.left, std::min(last.rect.top, strip.top), right,
                                  std::max(last.rect.bottom, strip.bottom));
            if (CurveRectPixels(joined) <= last.own + CurveRectPixels(strip) + kCurveJoinSlack) {
                last.rect = joined;
                last.own += CurveRectPixels(strip);
                continue;
            }
        }
        held.push_back({strip, CurveRectPixels(strip)});
    }
    for (const Held& h : held)
        AddDisjointRect(h.rect, rects);
    // What the pieces' rectangles leave of the marks.
    for (const CIntRect& mark : marks)
        AddDisjointRect(CIntRect(std::max(mark.left, clip.left), std::max(mark.top, clip.top),
                                 std::min(mark.right, clip.right), std::min(mark.bottom, clip.bottom)),
                        rects);
}

void AddDisjointRect(const CIntRect& rect, std::vector<CIntRect>* rects)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    std::vector<CIntRect> parts{rect}, next;
    for (const CIntRect& held : *rects) {
        next.clear();
        for (const CIntRect& part : parts)
            SubtractRect(part, held, &next);
        parts.swap(next);
        if (parts.empty())
            return;
    }
    rects->insert(rects->end(), parts.begin(), parts.end());
}
