/*
 * Keeps a font's face, style bits, colour and size in hundredths of a point, and owns a GDI+ font
 * built from them by CreateFont. Every constructor, Set and assignment ends in CreateFont, so the
 * drawing font matches the fields. Code that edits the public fields directly must call CreateFont
 * itself. GetLogFont turns the fields into a LOGFONT at a given resolution or the screen's, and
 * CreateFont builds the drawing font from that record.
 */
#include "core/CFontSpec.h"

#include "foundation/types/CUTF8String.h"
#include "platform/CDC.h"
#include "platform/Font.h"

#include <algorithm>
#include <cmath>

CFontSpec::CFontSpec()
{
    CreateFont();
}

CFontSpec::CFontSpec(float points, const CColour& colour)
{
    Set(points, colour);
}

// The other's drawing font is not shared: this copy builds its own from the copied fields.
CFontSpec::CFontSpec(const CFontSpec& other)
    : colour(other.colour), face(other.face), style(other.style), size(other.size)
{
    CreateFont();
}

CFontSpec& CFontSpec::operator=(const CFontSpec& other)
{
    // Self-assignment skips the rebuild, which would otherwise free a font that callers may still
    // hold.
    if (this != &other) {
        colour = other.colour;
        face = other.face;
        style = other.style;
        size = other.size;
        CreateFont();
    }
    return *this;
}

CFontSpec::~CFontSpec() = default;

void CFontSpec::Set(float points, const CColour& newColour)
{
    Set(kDefaultFace, points, newColour);
}

void CFontSpec::Set(const std::string& newFace, float points, const CColour& newColour)
{
    face = newFace;
    colour = newColour;
    style = 0;
    // The size is truncated, so 10.5 points becomes 1050.
    size = static_cast<int32_t>(points * 100.0f);
    CreateFont();
}

void CFontSpec::GetLogFont(LOGFONT& logFont) const
{
    // Read on every call, like the desktop DC it stands for.
    GetLogFont(logFont, CDC::GetScreenDC()->GetDeviceCaps(LOGPIXELSY));
}

void CFontSpec::GetLogFont(LOGFONT& logFont, int dpi) const
{
    logFont = LOGFONT();
    // Negative: the character height in pixels. Single precision and halves
    // away from zero, so sizes land on the same pixel heights everywhere.
    const float height = -(static_cast<float>(dpi) * static_cast<float>(size)) / 7200.0f;
    // Example: 10 pt (size 1000) at 96 dpi gives -96000 / 7200 = -13.33, stored as -13. 12 pt at
    // 96 dpi gives exactly -16.
    logFont.lfHeight = static_cast<int32_t>(std::lround(height));
    logFont.lfWidth = 0;
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    // Only the bold and italic bits are read; any other style bits have no effect here.
    logFont.lfWeight = (style & kStyleBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (style & kStyleItalic) ? 1 : 0;
    logFont.lfUnderline = 0;
    logFont.lfStrikeOut = 0;
    logFont.lfCharSet = 0;
    logFont.lfOutPrecision = 0;
    logFont.lfClipPrecision = 0;
    logFont.lfQuality = 5; // ClearType
    logFont.lfPitchAndFamily = 0;
    const std::u16string wide = CUTF8String(face).ToWide();
    // Long face names are cut to leave room for the terminating zero written after the copy.
    const size_t length = std::min<size_t>(wide.size(), std::size(logFont.lfFaceName) - 1);
    std::copy_n(wide.begin(), length, logFont.lfFaceName);
    logFont.lfFaceName[length] = 0;
}

void CFontSpec::CreateFont()
{
    // The old font is freed before the new one is made, so any pointer from an earlier GetFont
    // dangles from here on.
    m_font.reset();
    LOGFONT logFont;
    GetLogFont(logFont);
    m_font = std::make_unique<Gdiplus::Font>(logFont);
}
