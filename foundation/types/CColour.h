#pragma once

#include <cstdint>

class CXPArchive;
namespace Gdiplus {
class Color;
}

// An ARGB colour. The packed form is the drawing layer's: alpha in bits 24-31,
// red 16-23, green 8-15, blue 0-7. Defaults to opaque black.
class CColour {
public:
    CColour() = default;
    explicit CColour(uint32_t argb);
    CColour(uint8_t a, uint8_t r, uint8_t g, uint8_t b);

    void SetARGB(uint32_t argb);
    uint32_t GetARGB() const;
    // The drawing layer's colour of the same packed value.
    void ToGdiplusColor(Gdiplus::Color& result) const;

    // Components scaled to 0.0 .. 1.0. There is deliberately no alpha variant.
    double GetRedF() const;
    double GetGreenF() const;
    double GetBlueF() const;

    bool operator==(const CColour& other) const = default;

    // Version 1, then the bytes A, R, G, B. Never throws.
    void Serialize(CXPArchive& ar);

    uint8_t a = 255;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};
