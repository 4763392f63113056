#pragma once
// The EQ graphs' long curves, stroked and filled in pieces of columns with the pixels of one call. Qt's
// rasterizer keeps the cells of each scan line in a list that it walks from the start for every new cell, so a
// curve that runs nearly flat along a few scan lines for a thousand columns costs the square of its length. Each
// piece is clipped to its own columns and carries enough of its neighbours' points that every pixel of those
// columns gets the coverage the whole curve gives it: the rasterizer's sums over a scan line are exact, and what
// the piece leaves out lies wholly outside its columns. The points' x must rise from each point to the next.

#include "foundation/types/CIntRect.h"
#include "platform/GdiplusTypes.h"

#include <cstdint>
#include <vector>

class CGraphics;

namespace Gdiplus {
class Brush;
class Pen;
} // namespace Gdiplus

// What DrawLines(pen, points, count) draws within the clip rectangle (the graphics object's coordinates), which
// stands in for the graphics object's own clip during the call; the device context's clip applies as ever. A
// rectangle is what Qt clips to fastest, and what the pieces cut the plot's clip into. Pieces that cannot reach
// into the clip are left out, so a clip of a few columns strokes only the points near them.
void DrawCurveLines(CGraphics* graphics, const Gdiplus::Pen& pen, const Gdiplus::PointF* points, int count,
                    const CIntRect& clip);
// What FillPolygon(brush, points, count) draws within the clip, for a polygon whose first and last points close the
// curve between them along one horizontal line (a band's area down to the 0 dB line).
void FillCurveArea(CGraphics* graphics, const Gdiplus::Brush& brush, const Gdiplus::PointF* points, int count,
                   const CIntRect& clip);

// One curve or area as a graph draws it, for comparing a picture before and after a change: the curve's points
// (x rising; an area's without its two base points), a stroke's pen width or 0 for an area closed down to `base`
// along the curve's first and last x, and whatever else its pixels follow from (its colour, its brush) as `style`.
// No points: not drawn.
struct CurveLayer {
    std::vector<Gdiplus::PointF> points;
    float penWidth = 0.0f;
    float base = 0.0f;
    uint64_t style = 0;
};

// Appends to `rects` rectangles within the clip, disjoint from each other and from those already there, outside
// which the layers drawn as `after` (in order, each over the ones before) give the very pixels of the same layers
// drawn as `before`, and which hold the marks (what else changed, such as a handle). The columns are taken in the
// pieces the curves are drawn in (for a curve with a point per column from the clip's left), and only where a
// layer's points that can reach a piece differ (compared as the very floats the rasterizer is given) does the
// piece get the rows that layer's curve or its stroke covered before and covers after, and the rows of the marks
// within its columns. Layers whose two lists differ in length, whose x or style differ, change everywhere they are
// drawn. The lists must hold the same layers in the same order. Neighbouring pieces that cost few pixels more as
// one rectangle than apart are joined: each rectangle costs the host a repaint, and one that cuts a piece strokes
// the points near the cut again.
void AddCurveChangeRects(const std::vector<CurveLayer>& before, const std::vector<CurveLayer>& after,
                         const std::vector<CIntRect>& marks, const CIntRect& clip, std::vector<CIntRect>* rects);
// Appends the parts of `rect` no rectangle already in `rects` holds.
void AddDisjointRect(const CIntRect& rect, std::vector<CIntRect>* rects);
