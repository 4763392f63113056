#pragma once

#include <cstdint>

class CXPArchive;

// An integer point in pixel coordinates. A plain value: copy it freely.
class CIntPoint {
public:
    CIntPoint() = default;
    CIntPoint(int32_t x, int32_t y);

    void Set(int32_t x, int32_t y);

    // Writes (x + other.x, y + other.y) to result; this point is not moved.
    void Offset(CIntPoint& result, const CIntPoint& other) const;

    bool operator==(const CIntPoint& other) const = default;

    // Version 1, x, y. Never throws.
    void Serialize(CXPArchive& ar);

    int32_t x = 0;
    int32_t y = 0;
};
