#pragma once

// Drawing both wall-controller families share, in code: the warning sign and the tiles' text.

#include "foundation/types/CIntRect.h"
#include "platform/GdiplusTypes.h"

#include <cstdint>
#include <string>

namespace Gdiplus {
class Graphics;
}

// The colour a page list names a page in while the page names a device the system lacks.
constexpr std::uint32_t kMissingDeviceColour = 0xFFFFFF00;

// The wall controllers' warning sign, drawn in code to fill the rectangle: a yellow triangle with a dark
// exclamation mark. The tiles and the panels show it while a page names a device the system lacks.
void DrawWallWarningMark(Gdiplus::Graphics& graphics, const CIntRect& rect);

// One line of a tile's text in the interface font at `points`, in the colour, cut with an ellipsis where it is too
// long for the rectangle and placed in it vertically as asked.
void DrawWallTileText(Gdiplus::Graphics& graphics, const std::string& text, float points, std::uint32_t colour,
                      const CIntRect& rect, Gdiplus::StringAlignment vertical);
