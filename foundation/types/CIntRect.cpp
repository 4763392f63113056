/*
 * Integer rectangle whose Set and constructor swap edges so that left <= right and top <= bottom;
 * Offset, Inflate and a load store edges as given. Edges are inclusive for hit tests and overlap,
 * and zero width or height counts as empty. The record is version 1, then left, right, top,
 * bottom.
 */
#include "foundation/types/CIntRect.h"

#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <utility>

CIntRect::CIntRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Set(left, top, right, bottom);
}

void CIntRect::Set(int32_t newLeft, int32_t newTop, int32_t newRight, int32_t newBottom)
{
    left = newLeft;
    top = newTop;
    right = newRight;
    bottom = newBottom;
    Normalize();
}

void CIntRect::Normalize()
{
    // Set(10, 5, 2, 20) swaps left and right, giving left 2, right 10, top 5, bottom 20.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void CIntRect::SetEmpty()
{
    left = top = right = bottom = 0;
}

bool CIntRect::IsEmpty() const
{
    return left == right || top == bottom;
}

int32_t CIntRect::Width() const
{
    return right - left;
}

int32_t CIntRect::Height() const
{
    return bottom - top;
}

void CIntRect::TopRight(CIntPoint& result) const
{
    result.Set(right, top);
}

bool CIntRect::PtInRect(const CIntPoint& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void CIntRect::Offset(int32_t dx, int32_t dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void CIntRect::Inflate(int32_t dl, int32_t dt, int32_t dr, int32_t db)
{
    // Positive amounts push every side outward: Inflate(1, 1, 1, 1) on (left, top, right, bottom)
    // = (0, 0, 10, 10) gives (-1, -1, 11, 11).
    left -= dl;
    top -= dt;
    right += dr;
    bottom += db;
}

bool CIntRect::UnionRect(const CIntRect& a, const CIntRect& b)
{
    // Copy first: a or b may be this rectangle.
    const CIntRect first = a;
    const CIntRect second = b;
    *this = first;
    // An empty input is ignored, so uniting (0, 0, 0, 0) with (2, 2, 5, 5) gives (2, 2, 5, 5).
    if (first.IsEmpty()) {
        *this = second;
    } else if (second.IsEmpty()) {
        return true;
    } else {
        left = std::min(first.left, second.left);
        top = std::min(first.top, second.top);
        right = std::max(first.right, second.right);
        bottom = std::max(first.bottom, second.bottom);
    }
    return !IsEmpty();
}

bool CIntRect::IntersectRect(const CIntRect& a, const CIntRect& b)
{
    const CIntRect first = a;
    const CIntRect second = b;
    // Inclusive comparisons let touching edges count: (0, 0, 5, 5) and (5, 0, 9, 5) give (5, 0, 5,
    // 5) and true, although that result is empty.
    const bool overlap = second.left <= first.right && first.left <= second.right && second.top <= first.bottom &&
                         first.top <= second.bottom;
    if (!overlap) {
        SetEmpty();
        return false;
    }
    left = std::max(first.left, second.left);
    top = std::max(first.top, second.top);
    right = std::min(first.right, second.right);
    bottom = std::min(first.bottom, second.bottom);
    return true;
}

void CIntRect::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            // Written right before top, unlike the constructor's order; loading reads the same
            // order.
            ar.WriteInt(left);
            ar.WriteInt(right);
            ar.WriteInt(top);
            ar.WriteInt(bottom);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            ar.ReadInt(&left);
            ar.ReadInt(&right);
            ar.ReadInt(&top);
            ar.ReadInt(&bottom);
        }
    } catch (...) {
        ar.LogFailedRecord("Rectangle");
    }
}
