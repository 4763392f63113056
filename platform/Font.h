#pragma once
// A GDI+-style font: a face, an em size in points or pixels, and a style (bold, italic,
// underline, strike-out). Built either directly or from a GDI logical-font record, whose
// negative height is the character height in pixels. A face that is not installed falls back
// to the generic sans-serif face. Point sizes are taken at the screen's resolution.

#include "platform/GdiplusTypes.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

namespace Gdiplus {

class Font {
public:
    Font(const std::string& face, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    explicit Font(const LOGFONT& logFont);
    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();

    std::string GetFamilyName() const;
    REAL GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    // The size of the em in pixels at the screen's resolution.
    REAL GetPixelSize() const;
    // Line spacing in pixels.
    REAL GetHeight() const;
    bool IsAvailable() const { return true; }

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    REAL m_size;
    int m_style;
    Unit m_unit;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Gdiplus
