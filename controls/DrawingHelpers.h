#pragma once
// Free drawing helpers shared by every drawn control and panel, and the scaling of pixel constants to the
// screen's resolution. Every pixel constant of the drawn interface is written for 96 dpi and goes through
// ScaleDpi before use.

#include "core/types/CColour.h"
#include "core/types/CIntRect.h"

#include <cstdint>

// The screen's logical dots per inch (y axis). The application reads it once at start-up and sets it before
// the first panel is built; 96 until then. UI thread only.
int32_t GetScreenDpi();
void SetScreenDpi(int32_t dpi);

// pixels * dpi / 96 in integer arithmetic, truncating toward zero: 15 gives 15 at 96 dpi, 18 at 120, 22 at 144.
int32_t ScaleDpi(int32_t pixels);

// Rounds a non-negative value; an exact half goes down (2.5 -> 2, 2.51 -> 3).
uint32_t RoundHalfDown(float x);
// Rounds to the nearest integer; exact halves go toward minus infinity (2.5 -> 2, -2.5 -> -3).
int32_t RoundToNearest(float x);

// Whether two rectangles overlap, edges counted as inside: rectangles that only share an edge intersect.
bool RectIntersects(CIntRect a, const CIntRect* b);
