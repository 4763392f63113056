#pragma once
// Drawing shared by the EQ filter-type buttons, the crossover type button and their pop-ups: the button face,
// the pop-up bubble that points down at its button, the pop-up's place within the panel, and the filter-type
// pictures, drawn from the filter response itself rather than from bitmaps.

#include "foundation/types/CColour.h"
#include "foundation/types/CIntRect.h"
#include "platform/GdiplusTypes.h"

#include <cstdint>

class CGraphics;

// The style bit that chooses pink hovered pictures, the same for every selector. The bit for blue is each
// selector's own (the crossover button already uses 0x2000 for its high-pass types); green without either.
constexpr int32_t kStylePinkIcons = 0x1000;

enum class EQIconSet { White, Green, Pink, Blue };

// The hovered colour set a style asks for, with the selector's own blue bit: pink first, then blue, else green.
EQIconSet IconSetForStyle(int32_t style, int32_t blueBit);
CColour IconColour(EQIconSet set);

// A filter type's picture in the rectangle: its response curve (the phase for Phase and Allpass, which do not
// change the level) in the set's colour. Crossover codes draw their slope. Nothing for codes without a response.
void DrawFilterTypeIcon(CGraphics* graphics, const Gdiplus::RectF& rect, int32_t type, EQIconSet set);

// The face of a selector button: the colour at half brightness, and while hovered (and not locked) a frame and a
// glassy gradient, darker while pressed.
void DrawSelectorFace(CGraphics* graphics, const CIntRect& rect, int32_t radius, const CColour& colour, bool hovered,
                      bool pressed);

// A pop-up of the given half width and vertical extent, centred over the button and moved sideways to stay within
// 0 .. viewWidth.
CIntRect PlacePopup(const CIntRect& button, int32_t halfWidth, int32_t top, int32_t bottom, int32_t viewWidth);

// The bubble: the pop-up's rounded box with a small pointer down to the top centre of the button. Fills it and
// outlines it, and leaves the clip set to it for the contents; the caller saves and restores the graphics state.
void DrawPopupBubble(CGraphics* graphics, const CIntRect& popup, const CIntRect& button);
