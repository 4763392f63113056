#pragma once
// Free drawing helpers shared by every drawn control and panel, and the scaling of pixel constants to the
// screen's resolution. Every pixel constant of the drawn interface is written for 96 dpi and goes through
// ScaleDpi before use.

#include "foundation/types/CColour.h"
#include "foundation/types/CIntRect.h"
#include "platform/GdiplusTypes.h"

#include <cstdint>
#include <string>

// White text and marks on the dark panels.
inline const CColour kTextWhite(0xFFFFFFFFu);

// Scroll bars and their arrow boxes are this wide at 96 dpi.
constexpr int32_t kScrollBarWidth = 15;

// The rectangle with its corners in order (left above right, top above bottom).
inline CIntRect Normalized(CIntRect r)
{
    r.Normalize();
    return r;
}

inline Gdiplus::RectF ToRectF(const CIntRect& r)
{
    return Gdiplus::RectF(Gdiplus::REAL(r.left), Gdiplus::REAL(r.top), Gdiplus::REAL(r.Width()),
                          Gdiplus::REAL(r.Height()));
}

// Half of each colour component, fully opaque: the look of a field or parameter that cannot be changed now.
inline CColour DimmedOpaque(const CColour& colour)
{
    return CColour(255, colour.r / 2, colour.g / 2, colour.b / 2);
}

inline Gdiplus::Color ToColor(const CColour& c)
{
    return Gdiplus::Color(c.GetARGB());
}

class CFontSpec;
class CGraphics;

namespace Gdiplus {
class GraphicsPath;
}

// The screen's logical dots per inch (y axis). The application reads it once at start-up and sets it before
// the first panel is built; 96 until then. It is the platform's drawing resolution, so fonts convert their
// point sizes with the same value that scales the geometry. UI thread only.
int32_t GetScreenDpi();
void SetScreenDpi(int32_t dpi);

// pixels * dpi / 96 in integer arithmetic, truncating toward zero: 15 gives 15 at 96 dpi, 18 at 120, 22 at 144.
int32_t ScaleDpi(int32_t pixels);
// The same for a given resolution, for laying out at another dpi than the screen's.
int32_t ScaleDpi(int32_t pixels, int32_t dpi);

// Rounds a non-negative value; an exact half goes down (2.5 -> 2, 2.51 -> 3).
uint32_t RoundHalfDown(float x);
// Rounds to the nearest integer; exact halves go toward minus infinity (2.5 -> 2, -2.5 -> -3).
int32_t RoundToNearest(float x);

// Whether two rectangles overlap, edges counted as inside: rectangles that only share an edge intersect.
bool RectIntersects(CIntRect a, const CIntRect* b);

// What the scroll-bar painters draw: the bar, its two arrow boxes (up and down, or left and right), the thumb,
// and the colours. The fill colour outlines and tints a thumb being dragged; the frame colour draws the outlines,
// the arrows and the resting thumb.
struct CScrollBarInfo {
    CIntRect bar;
    CIntRect firstArrow;
    CIntRect secondArrow;
    CIntRect thumb;
    CColour fill;
    CColour frame;
    bool pressed = false;
};

// The parts of a scroll bar: the arrow box at each end (s(15) long) and the thumb, which runs on a track of the
// given length (after the first arrow) at the position's share of the content and is as long as the view's share.
struct CScrollBarParts {
    CIntRect firstArrow;
    CIntRect secondArrow;
    CIntRect thumb;
};
CScrollBarParts GetScrollBarParts(const CIntRect& bar, bool vertical, int32_t position, int32_t view, int32_t content,
                                  int32_t track);

// Colour stops (ARGB) of the compressor graph's level fill, at 0, t - 0.1, t, t + 0.1 and 1 around the threshold
// position t: red below, yellow at the threshold, green above.
inline constexpr uint32_t COMPGRAPH_GRADIENT_COLOURS[5] = {0x96FF0000, 0x96FF0000, 0x96FFFF00, 0x9600B400, 0x9600B400};
// Colour stops of the dynamic-EQ graph's band fills, at 0, 0.3, 0.5, 0.7 and 1: red, yellow, green, yellow, red.
inline constexpr uint32_t DEQ_GRADIENT_COLOURS[5] = {0x96FF0000, 0x96FFFF00, 0x9600B400, 0x96FFFF00, 0x96FF0000};

// Replaces the path with a rounded rectangle: four quarter arcs of a square of side min(2 * radius, width,
// height), the right and bottom ones one pixel inside the rectangle. A radius of 0 gives the plain outline.
void AddRoundRectPath(Gdiplus::GraphicsPath* path, int32_t radius, int32_t left, int32_t top, int32_t right,
                      int32_t bottom);
// Fills the rounded rectangle with a solid colour.
void FillRoundRect(CGraphics* graphics, const CIntRect* rect, int32_t radius, const CColour* colour);
// The same with components from 0 to 1, each cut to a byte (0.5 gives 127).
void FillRoundRectF(CGraphics* graphics, const CIntRect* rect, int32_t radius, float red, float green, float blue,
                    float alpha);
// Outlines the rounded rectangle with a pen that stays inside the outline.
void DrawRoundRect(CGraphics* graphics, const CIntRect* rect, int32_t radius, int32_t penWidth, const CColour* colour);

// Text alignment flags of DrawTextInRect. Centre is the default both ways; other bits are ignored.
enum TextInRectFlags : int32_t {
    TEXT_LEFT = 0x1,
    TEXT_RIGHT = 0x4,
    TEXT_TOP = 0x10,
    TEXT_BOTTOM = 0x40,
    TEXT_WRAP = 0x100, // without it the text stays on one line
};
// The flags for a control's alignment style bits: left wins over right and top over bottom, centred
// where neither is set.
int32_t AlignmentTextFlags(bool left, bool right, bool top, bool bottom);
// The drawn interface sets its text at 85 % of the point size its fonts name.
inline constexpr double kDrawnTextScale = 0.85;
// The size in tenths of a point of text that DrawTextInRect draws at the given point size: an editor laid over
// drawn text takes it, so that the text keeps its size when the editing starts.
int DrawnTextTenthsOfPoint(unsigned points);
// Draws UTF-8 text in the rectangle with the face at 85 % of the given point size (the drawn interface's text
// size), anti-aliased; the graphics' smoothing mode and text hint are put back afterwards.
void DrawTextInRect(CGraphics* graphics, const CIntRect* rect, const std::string& face, unsigned points,
                    const std::string& text, int32_t flags, const CColour* colour);

// The scroll bars of the scrollable panels and lists, at the screen's resolution. The dark backing runs 30
// pixels past the bar's end; the caller's clip decides how much of it shows.
void DrawVScrollBar(CScrollBarInfo info, CGraphics* graphics);
void DrawHScrollBar(CScrollBarInfo info, CGraphics* graphics);

// A regular font of the given size (cut to hundredths of a point), rebuilt at once.
void SetFontSpecSize(CFontSpec* font, float points);
