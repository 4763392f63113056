#include "controls/EQCurveDrawing.h"

#include "controls/CGraphics.h"
#include "platform/Brush.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"

#include <algorithm>
#include <vector>

namespace {

// Columns per piece: the pieces' extra points and clips cost little beside the rasterizer's list walks then.
constexpr int kCurvePieceColumns = 128;
// Far enough outside any piece's columns to stand for "no edge" on that side.
constexpr float kCurveFar = 1 << 22;

// Calls draw(from, to) once per piece, with the points from..to (inclusive) and the clip cut to the columns of
// points begin to end, reach columns of neighbours on each side; the first piece's columns run out to the left
// and the last one's to the right. A curve too short to be worth cutting is drawn as one piece.
template <class Draw>
void CurveInPieces(CGraphics* graphics, const Gdiplus::PointF* points, int first, int last, float reach,
                   const CIntRect& clip, Draw draw)
{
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
    for (int begin = first; begin < last;) {
        int end = std::min(begin + kCurvePieceColumns, last);
        if (last - end < kCurvePieceColumns / 2)
            end = last;
        int from = begin;
        while (from > first && points[begin].X - points[from].X < reach)
            --from;
        int to = end;
        while (to < last && points[to].X - points[end].X < reach)
            ++to;
        clipTo(begin == first ? -kCurveFar : points[begin].X, end == last ? kCurveFar : points[end].X);
        draw(from, to);
        begin = end;
    }
    graphics->Check(graphics->Get()->Restore(state));
}

} // namespace

void DrawCurveLines(CGraphics* graphics, const Gdiplus::Pen& pen, const Gdiplus::PointF* points, int count,
                    const CIntRect& clip)
{
    if (count < 2)
        return;
    // A join reaches out by the miter limit (10 widths) along its segments, its edges a pixel more.
    const float reach = 10.0f * pen.GetWidth() + 4.0f;
    CurveInPieces(graphics, points, 0, count - 1, reach, clip, [&](int from, int to) {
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
    CurveInPieces(graphics, points, 1, count - 2, 4.0f, clip, [&](int from, int to) {
        piece.clear();
        piece.push_back(from == 1 ? points[0] : Gdiplus::PointF(points[from].X, base));
        piece.insert(piece.end(), points + from, points + to + 1);
        piece.push_back(to == count - 2 ? points[count - 1] : Gdiplus::PointF(points[to].X, base));
        graphics->Check(graphics->Get()->FillPolygon(&brush, piece.data(), int(piece.size())));
    });
}
