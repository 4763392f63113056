/*
 * Declares the plain values that Graphics, Font and the brushes exchange: float and integer
 * points, sizes and rectangles, a packed ARGB colour, and the enumerations that select smoothing,
 * text, interpolation, pens, strings, units, styles, clip combination and brush kinds. The structs
 * and the colour are constexpr value types with member-wise equality and no platform state, so the
 * drawing code converts them to Qt objects only where it paints.
 */
#pragma once
// Value types and enumerations of the GDI+-style drawing interface. The numeric values of the
// enumerations are those that drawing code written for GDI+ passes, so constants such as
// "linear gradient mode 1" or "smoothing mode 2" keep their meaning.

#include <cstdint>

namespace Gdiplus {

using REAL = float;
using ARGB = std::uint32_t;

// Drawing calls return one of these and Graphics keeps the last one for GetLastStatus; Ok is zero,
// so any other value is a failure.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
};

// Graphics anti-aliases only for HighQuality, AntiAlias and AntiAlias8x8, refuses Invalid, and
// draws aliased for the other modes.
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

// The two single-bit-per-pixel hints turn text anti-aliasing off in Graphics; every other hint
// leaves it on.
enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// Only NearestNeighbor and LowQuality turn off smooth scaling of images in Graphics.
enum InterpolationMode {
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum FillMode {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

// With Inset, Graphics keeps a pen wider than one pixel inside the shape it outlines.
enum PenAlignment {
    PenAlignmentCenter = 0,
    PenAlignmentInset = 1,
};

enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
};

enum LineJoin {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
};

// Near, Center and Far are left, centre and right along a line, and top, centre and bottom for the
// line alignment.
enum StringAlignment {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

// Bit flags meant to be combined with |, e.g. NoWrap | NoClip is 0x5000.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

// Graphics trims to an ellipsis only for the three ellipsis kinds, and only when the format also
// sets no-wrap.
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

// Font converts Point, Inch, Document (1/300 inch) and Millimeter to pixels at the screen's
// resolution; the other units are taken as pixels.
enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

// Bit flags: BoldItalic is Bold | Italic, and Underline and Strikeout combine with either, e.g.
// bold underlined is 5.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Combine in Graphics applies each mode to the current clip, taking the whole device when there is
// none; Replace and any unknown value give the new region alone.
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
};

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

// A 32-bit ARGB colour, alpha in the top byte. The default is opaque black.
class Color {
public:
    constexpr Color() = default;
    constexpr explicit Color(ARGB argb) : m_argb(argb) {}
    constexpr Color(std::uint8_t r, std::uint8_t g, std::uint8_t b) : m_argb(MakeARGB(255, r, g, b)) {}
    constexpr Color(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) : m_argb(MakeARGB(a, r, g, b)) {}

    static constexpr ARGB MakeARGB(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // Example: MakeARGB(255, 0x12, 0x34, 0x56) gives 0xFF123456.
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }
    // A GDI COLORREF holds red in the low byte; the result is opaque.
    static constexpr Color FromCOLORREF(std::uint32_t colorref)
    {
        // Example: 0x00563412 gives red 0x12, green 0x34, blue 0x56 and alpha 255.
        return Color(std::uint8_t(colorref & 0xFF), std::uint8_t((colorref >> 8) & 0xFF),
                     std::uint8_t((colorref >> 16) & 0xFF));
    }

    constexpr std::uint8_t GetA() const { return std::uint8_t(m_argb >> 24); }
    constexpr std::uint8_t GetR() const { return std::uint8_t(m_argb >> 16); }
    constexpr std::uint8_t GetG() const { return std::uint8_t(m_argb >> 8); }
    constexpr std::uint8_t GetB() const { return std::uint8_t(m_argb); }
    constexpr std::uint8_t GetAlpha() const { return GetA(); }
    constexpr std::uint8_t GetRed() const { return GetR(); }
    constexpr std::uint8_t GetGreen() const { return GetG(); }
    constexpr std::uint8_t GetBlue() const { return GetB(); }
    constexpr ARGB GetValue() const { return m_argb; }
    constexpr void SetValue(ARGB argb) { m_argb = argb; }
    // Alpha is dropped and red goes back to the low byte, so a round trip through FromCOLORREF
    // keeps the colour but makes it opaque.
    constexpr std::uint32_t ToCOLORREF() const
    {
        return std::uint32_t(GetR()) | (std::uint32_t(GetG()) << 8) | (std::uint32_t(GetB()) << 16);
    }

    // Compares the packed value, alpha included.
    constexpr bool operator==(const Color&) const = default;

private:
    ARGB m_argb = 0xFF000000;
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
    constexpr PointF() = default;
    constexpr PointF(REAL x, REAL y) : X(x), Y(y) {}
    constexpr bool operator==(const PointF&) const = default;
};

struct Point {
    int X = 0;
    int Y = 0;
    constexpr Point() = default;
    constexpr Point(int x, int y) : X(x), Y(y) {}
    constexpr bool operator==(const Point&) const = default;
};

struct SizeF {
    REAL Width = 0;
    REAL Height = 0;
    constexpr SizeF() = default;
    constexpr SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    constexpr bool operator==(const SizeF&) const = default;
};

// Rectangles are position and size, as in GDI+ (not left, top, right, bottom).
struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    constexpr RectF() = default;
    constexpr RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    constexpr REAL GetLeft() const { return X; }
    constexpr REAL GetTop() const { return Y; }
    constexpr REAL GetRight() const { return X + Width; }
    constexpr REAL GetBottom() const { return Y + Height; }
    // A negative width or height also counts as empty.
    constexpr bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    // Half-open: the left and top edges are inside, the right and bottom are not, so for X 0 and
    // Width 10, x 10 lies outside.
    constexpr bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    constexpr bool operator==(const RectF&) const = default;
};

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    constexpr Rect() = default;
    constexpr Rect(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}
    constexpr int GetLeft() const { return X; }
    constexpr int GetTop() const { return Y; }
    constexpr int GetRight() const { return X + Width; }
    constexpr int GetBottom() const { return Y + Height; }
    // Implicit, so a Rect passes wherever a RectF is taken.
    constexpr operator RectF() const { return RectF(REAL(X), REAL(Y), REAL(Width), REAL(Height)); }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace Gdiplus
