/*
 * A plain integer point; Offset writes the sum of two points into a separate result.
 */
#include "core/types/CIntPoint.h"

CIntPoint::CIntPoint(int32_t x, int32_t y) : x(x), y(y) {}

void CIntPoint::Set(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
}

void CIntPoint::Offset(CIntPoint &result, const CIntPoint &other) const {
    result.x = x + other.x;
    result.y = y + other.y;
}
