#pragma once

#include "foundation/types/CIntRect.h"

namespace Gdiplus {
class Graphics;
}

// The wall controllers' warning sign, drawn in code to fill the rectangle: a yellow triangle with a dark
// exclamation mark. The tiles and the panels show it while a page names a device the system lacks.
void DrawWallWarningMark(Gdiplus::Graphics& graphics, const CIntRect& rect);
