/*
 * Checks how a font spec turns its size, style and face into a LOGFONT and a drawing font. The
 * size is held in hundredths of a point, and GetLogFont converts it to a negative pixel height for
 * whatever resolution it is given, so one spec serves several resolutions. Set fills the size and
 * colour from a point value, and every copy of a spec gets a drawing font of its own.
 */
#include "core/CFontSpec.h"

#include "platform/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the face up to its first null, so the comparison sees only the characters GetLogFont
// copied.
std::u16string FaceOf(const LOGFONT& logFont)
{
    return std::u16string(logFont.lfFaceName);
}

TEST(CFontSpec, HeightIsMinusPixelsOfTheSizeAtTheGivenResolution)
{
    struct Case {
        int32_t size;
        int dpi;
        int32_t height;
    };
    // Each height is minus the rounded pixel count of size/100 points at dpi/72 pixels a point.
    // For example, 1000 at 96 is 10 × 96 / 72 = 13.33, giving -13, and 2000 at 192 is 20 × 192 /
    // 72 = 53.33, giving -53.
    const Case cases[] = {
        {1000, 96, -13},                  // 13.33
        {1000, 120, -17},                 // 16.67
        {1000, 144, -20}, {900, 96, -12}, // exactly 12
        {750, 96, -10},                   // exactly 10
        {1050, 96, -14},                  // 14.0
        {825, 96, -11},                   // 11.0
        {1125, 96, -15},                  // 15.0
        {2000, 192, -53},                 // 53.33
        {1050, 72, -11},                  // 10.5: halves go away from zero
        {0, 96, 0},
    };
    // One spec serves every case and only its size changes, so GetLogFont must work the height out
    // again on each call.
    CFontSpec font;
    for (const Case& c : cases) {
        font.size = c.size;
        LOGFONT logFont;
        font.GetLogFont(logFont, c.dpi);
        EXPECT_EQ(logFont.lfHeight, c.height) << c.size << " at " << c.dpi;
    }
}

TEST(CFontSpec, DefaultIsTenPointOxygenRegularOpaqueBlack)
{
    const CFontSpec font;
    EXPECT_EQ(font.size, 1000);
    EXPECT_EQ(font.style, 0);
    EXPECT_EQ(font.GetFaceName(), "Oxygen");
    EXPECT_EQ(font.GetColour().GetARGB(), 0xFF000000u);
    LOGFONT logFont;
    font.GetLogFont(logFont, 96);
    EXPECT_EQ(logFont.lfHeight, -13);
    EXPECT_EQ(logFont.lfWeight, 400);
    EXPECT_EQ(logFont.lfItalic, 0);
    EXPECT_EQ(logFont.lfQuality, 5);
    EXPECT_EQ(FaceOf(logFont), u"Oxygen");
    // A default-built spec already holds a drawing font before any call to CreateFont.
    ASSERT_NE(font.GetFont(), nullptr);
}

TEST(CFontSpec, StyleBitsGiveWeightAndItalic)
{
    CFontSpec font;
    struct Case {
        int32_t style;
        int32_t weight;
        int italic;
    };
    // Bit 1 alone raises the weight to 700 and bit 2 alone sets italic. Both bits together do
    // both, and style 0 brings back weight 400 and upright.
    for (const Case& c : {Case{1, 700, 0}, Case{2, 400, 1}, Case{3, 700, 1}, Case{0, 400, 0}}) {
        font.style = c.style;
        LOGFONT logFont;
        font.GetLogFont(logFont, 96);
        EXPECT_EQ(logFont.lfWeight, c.weight) << c.style;
        EXPECT_EQ(logFont.lfItalic, c.italic) << c.style;
    }
}

TEST(CFontSpec, SetCutsTheSizeTowardZeroAndResetsTheStyle)
{
    CFontSpec font;
    font.style = CFontSpec::kStyleBold;
    // Set stores the points times 100, cut toward zero, so 9.5 becomes 950 and 9.999 becomes 999.
    // It also clears the bold style set just before.
    font.Set(9.5f, CColour(0xFFFFFFFFu));
    EXPECT_EQ(font.size, 950);
    EXPECT_EQ(font.style, 0);
    EXPECT_EQ(font.GetColour().GetARGB(), 0xFFFFFFFFu);
    font.Set(9.999f, CColour());
    EXPECT_EQ(font.size, 999);
    font.Set("DejaVu Sans", 12.0f, CColour());
    EXPECT_EQ(font.GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(font.size, 1200);
}

TEST(CFontSpec, FaceNameIsCutToThirtyOneCharacters)
{
    CFontSpec font;
    font.face = std::string(40, 'x');
    LOGFONT logFont;
    font.GetLogFont(logFont, 96);
    EXPECT_EQ(FaceOf(logFont), std::u16string(31, u'x'));
    // This face is seven characters but more bytes in UTF-8, and it must come out as the same
    // seven UTF-16 characters.
    font.face = "Ünïcode";
    font.GetLogFont(logFont, 96);
    EXPECT_EQ(FaceOf(logFont), u"Ünïcode");
}

TEST(CFontSpec, DrawingFontFollowsTheSpecAndCopiesOwnTheirs)
{
    CFontSpec font(12.0f, CColour());
    font.style = CFontSpec::kStyleBold;
    // CreateFont rebuilds the drawing font from the spec, so the bold style set after construction
    // shows up in it.
    font.CreateFont();
    ASSERT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetFont()->GetStyle() & Gdiplus::FontStyleBold, Gdiplus::FontStyleBold);

    // Copy construction and assignment both carry the values over but give the copy a drawing font
    // of its own, never the same pointer.
    CFontSpec copy(font);
    ASSERT_NE(copy.GetFont(), nullptr);
    EXPECT_NE(copy.GetFont(), font.GetFont());
    CFontSpec assigned;
    assigned = font;
    EXPECT_EQ(assigned.size, 1200);
    EXPECT_NE(assigned.GetFont(), font.GetFont());
}

} // namespace
