/*
 * Draws, straight through GDI+, the two things both wall-controller families share: the warning
 * triangle scaled to fill any rectangle, and one line of tile text in a given face, size and
 * colour.
 */
#include "devices/wall/panel/WallDrawing.h"

#include "controls/DrawingHelpers.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>

void DrawWallWarningMark(Gdiplus::Graphics& g, const CIntRect& r)
{
    // The apex sits at the middle of the top edge and the base runs along the bottom; for r =
    // (0,0)-(18,18) the corners are (9,0), (18,18) and (0,18).
    const Gdiplus::PointF corners[3] = {
        Gdiplus::PointF(Gdiplus::REAL(r.left + r.right) / 2, Gdiplus::REAL(r.top)),
        Gdiplus::PointF(Gdiplus::REAL(r.right), Gdiplus::REAL(r.bottom)),
        Gdiplus::PointF(Gdiplus::REAL(r.left), Gdiplus::REAL(r.bottom)),
    };
    const Gdiplus::SolidBrush yellow(Gdiplus::Color(0xFFF0C000));
    g.FillPolygon(&yellow, corners, 3);
    // The mark's pen is an eighth of the width but never under 1 pixel: an 18-wide sign gets a
    // 2-pixel pen.
    const Gdiplus::Pen mark(Gdiplus::Color(0xFF202020), Gdiplus::REAL(std::max(1, r.Width() / 8)));
    const float cx = float(r.left + r.right) / 2;
    // The bar runs from 2/5 to 7/10 of the height and the dot from 8/10 to 9/10, in integer steps;
    // at 18 high that is rows 7 to 12 and 14 to 16.
    g.DrawLine(&mark, cx, float(r.top + r.Height() * 2 / 5), cx, float(r.top + r.Height() * 7 / 10));
    g.DrawLine(&mark, cx, float(r.top + r.Height() * 8 / 10), cx, float(r.top + r.Height() * 9 / 10));
}

void DrawWallTileText(Gdiplus::Graphics& g, const std::string& text, float points, std::uint32_t colour,
                      const CIntRect& r, Gdiplus::StringAlignment vertical)
{
    const Gdiplus::Font font("Oxygen", Gdiplus::REAL(points));
    const Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    // No wrap keeps the text on one line, so the ellipsis trimming is what shortens it; horizontal
    // alignment stays at the format's default.
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(vertical);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    g.DrawString(text, &font, ToRectF(r), &format, &brush);
}
