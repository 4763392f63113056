#pragma once

#include "foundation/types/CColour.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Gdiplus {
class Font;
}

// A text font as the drawn interface describes it: colour, face, bold and
// italic bits and a size in hundredths of a point, plus the drawing font made
// from them at the screen's resolution. Callers that change style or size
// directly call CreateFont afterwards. UI thread only.
class CFontSpec {
public:
    static constexpr int32_t kStyleBold = 0x1;
    static constexpr int32_t kStyleItalic = 0x2;
    static constexpr const char* kDefaultFace = "Oxygen";

    // Opaque black "Oxygen" at 10 pt, regular.
    CFontSpec();
    CFontSpec(float points, const CColour& colour);
    // A copy gets its own drawing font.
    CFontSpec(const CFontSpec& other);
    CFontSpec& operator=(const CFontSpec& other);
    ~CFontSpec();

    // Face "Oxygen", style regular; the size is points x 100 cut toward zero.
    void Set(float points, const CColour& colour);
    void Set(const std::string& face, float points, const CColour& colour);

    // The logical-font record for the screen's current resolution.
    void GetLogFont(LOGFONT& logFont) const;
    // The same for a given vertical resolution in dots per inch.
    void GetLogFont(LOGFONT& logFont, int dpi) const;
    // Rebuilds the drawing font; a font handed out before is gone afterwards.
    void CreateFont();

    // Valid until the next CreateFont, Set or assignment.
    Gdiplus::Font* GetFont() const { return m_font.get(); }
    std::string GetFaceName() const { return face; }
    CColour GetColour() const { return colour; }

    CColour colour;
    std::string face = kDefaultFace;
    int32_t style = 0;
    // Hundredths of a point.
    int32_t size = 1000;

private:
    std::unique_ptr<Gdiplus::Font> m_font;
};
