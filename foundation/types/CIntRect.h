#pragma once

#include "foundation/types/CIntPoint.h"

#include <cstdint>

class CXPArchive;

// An integer rectangle in pixel coordinates whose hit tests include all four
// edges: (0, 0, 10, 10) contains (10, 10). The constructor and Set normalise
// the corners; assigning the members directly does not, call Normalize then.
class CIntRect {
public:
    CIntRect() = default;
    CIntRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    void Set(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Normalize();
    void SetEmpty();

    // Empty means zero width or zero height; such a rectangle still hit-tests
    // its edge line.
    bool IsEmpty() const;
    int32_t Width() const;
    int32_t Height() const;
    void TopRight(CIntPoint& result) const;

    bool PtInRect(const CIntPoint& p) const;
    void Offset(int32_t dx, int32_t dy);
    // Moves each edge outwards by its own amount; negative amounts shrink.
    void Inflate(int32_t dl, int32_t dt, int32_t dr, int32_t db);

    // Becomes the bounding box of a and b, ignoring an empty one; false when
    // the result is empty.
    bool UnionRect(const CIntRect& a, const CIntRect& b);
    // Becomes the common part of a and b. Rectangles that only touch overlap
    // and give an empty result with true; disjoint ones give all zeros and
    // false.
    bool IntersectRect(const CIntRect& a, const CIntRect& b);

    bool operator==(const CIntRect& other) const = default;

    // Version 1, then left, right, top, bottom: not the member order; stored
    // files depend on it. Never throws.
    void Serialize(CXPArchive& ar);

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
