#pragma once
// The EQ graphs' long curves, stroked and filled in pieces of columns with the pixels of one call. Qt's
// rasterizer keeps the cells of each scan line in a list that it walks from the start for every new cell, so a
// curve that runs nearly flat along a few scan lines for a thousand columns costs the square of its length. Each
// piece is clipped to its own columns and carries enough of its neighbours' points that every pixel of those
// columns gets the coverage the whole curve gives it: the rasterizer's sums over a scan line are exact, and what
// the piece leaves out lies wholly outside its columns. The points' x must rise from each point to the next.

#include "foundation/types/CIntRect.h"
#include "platform/GdiplusTypes.h"

class CGraphics;

namespace Gdiplus {
class Brush;
class Pen;
} // namespace Gdiplus

// What DrawLines(pen, points, count) draws within the clip rectangle (the graphics object's coordinates), which
// stands in for the graphics object's own clip during the call; the device context's clip applies as ever. A
// rectangle is what Qt clips to fastest, and what the pieces cut the plot's clip into.
void DrawCurveLines(CGraphics* graphics, const Gdiplus::Pen& pen, const Gdiplus::PointF* points, int count,
                    const CIntRect& clip);
// What FillPolygon(brush, points, count) draws within the clip, for a polygon whose first and last points close the
// curve between them along one horizontal line (a band's area down to the 0 dB line).
void FillCurveArea(CGraphics* graphics, const Gdiplus::Brush& brush, const Gdiplus::PointF* points, int count,
                   const CIntRect& clip);
