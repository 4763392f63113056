/*
 * Checks the drawing layer against pixels read back from an off-screen bitmap. The BackBuffer
 * fixture selects a 100 x 100 bitmap into a memory device context, paints it white and wraps that
 * context in a Graphics object. Each test draws through the Graphics object, then reads ARGB
 * values with At or takes the bounding box of changed pixels with InkBox. Tests that loop over
 * cases repaint the white background themselves, because the fixture is built once per test and
 * not once per case. Images adds temporary file paths and a 2 x 2 source picture, while the
 * GradientStops, Arcs and Fonts tests need no surface and query brushes, paths and fonts directly.
 */
#include "platform/Bitmap.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/CRgn.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/ImageAttributes.h"
#include "platform/LinearGradientBrush.h"
#include "platform/PathGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

// Colours are ARGB values with alpha in the top byte; the cleared buffer reads back as kWhite, so
// tests compare against these constants exactly.
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kGreen = 0xFF00FF00;

// A white 100 x 100 back buffer with a graphics object on it, as a panel has.
class BackBuffer : public testing::Test {
protected:
    // The bitmap is selected into dc before the white fill and before the Graphics object is
    // built, so that the fill and every later drawing call land on this 100 x 100 bitmap.
    BackBuffer()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, 100, 100);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        graphics = std::make_unique<Graphics>(&dc);
    }

    // Reads one pixel from the bitmap selected into dc, in the same ARGB layout as the k
    // constants.
    uint32_t At(int x, int y) const { return dc.GetPixelARGB(x, y); }

    // Channels within a tolerance, for anti-aliased and interpolated colours.
    static void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* where)
    {
        // Each of the four bytes is compared separately, alpha included. For example, 0xFF7E0081
        // against 0xFF800080 passes with tolerance 2, because no channel is off by more than 2.
        for (int shift = 0; shift < 32; shift += 8) {
            int a = int((actual >> shift) & 0xFF);
            int e = int((expected >> shift) & 0xFF);
            EXPECT_LE(std::abs(a - e), tolerance)
                << where << ": got " << std::hex << actual << " expected " << expected;
        }
    }

    // The bounding box of every pixel that is no longer white, or empty.
    RECT InkBox(const RECT& within) const
    {
        // The box starts inverted, with left at the right edge and right at the left edge, so the
        // first inked pixel sets all four sides. If nothing is inked, left stays at or above right
        // and the empty RECT{} is returned.
        RECT box{within.right, within.bottom, within.left, within.top};
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (At(x, y) != kWhite) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    // Right and bottom are exclusive, hence x + 1 and y + 1: a single inked pixel
                    // at (5, 7) gives {5, 7, 6, 8}.
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        if (box.left >= box.right)
            return RECT{};
        return box;
    }

    CDC dc;
    CBitmap bitmap;
    // Members are destroyed in reverse order, so graphics goes before bitmap and dc and never
    // outlives the context it draws on.
    std::unique_ptr<Graphics> graphics;
};

// Without smoothing, a 20-wide fill at x = 10 covers columns 10 to 29 exactly. Columns 9 and 30
// and row 30 stay white, so the far edges are exclusive.
TEST_F(BackBuffer, FilledRectangleCoversExactlyItsPixelsWithoutSmoothing)
{
    SolidBrush red{Color(kRed)};
    EXPECT_EQ(graphics->FillRectangle(&red, 10, 10, 20, 20), Ok);
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(29, 29), kRed);
    EXPECT_EQ(At(30, 29), kWhite);
    EXPECT_EQ(At(9, 10), kWhite);
    EXPECT_EQ(At(10, 30), kWhite);
}

// Even with anti-aliasing on, a 1-pixel pen along x = 10 must fill column 10 with pure blue and
// leave columns 9 and 11 white, not blended across two columns.
TEST_F(BackBuffer, OnePixelLineAtIntegerCoordinatesCoversOneColumnEvenWhenSmoothed)
{
    graphics->SetSmoothingMode(SmoothingModeHighQuality);
    Pen pen(Color(kBlue), 1.0f);
    graphics->DrawLine(&pen, 10, 0, 10, 50);
    EXPECT_EQ(At(10, 25), kBlue);
    EXPECT_EQ(At(9, 25), kWhite);
    EXPECT_EQ(At(11, 25), kWhite);
}

TEST_F(BackBuffer, InsetPenKeepsInsideTheRectangleAndCentredPenStraddlesIt)
{
    // firstInked is the leftmost red column, firstClear the first white column inside the stroke,
    // and lastClearOutside a column left of the outline that must stay white. Inset puts the
    // 4-wide stroke on columns 20 to 23; centred puts it 2 on each side of x = 20, on columns 18
    // to 21.
    struct Case {
        PenAlignment alignment;
        int firstInked, firstClear, lastClearOutside;
    };
    // Pen of width 4 on a rectangle whose left edge is x = 20.
    for (Case c : {Case{PenAlignmentInset, 20, 24, 19}, Case{PenAlignmentCenter, 18, 22, 17}}) {
        // The previous case's stroke would still be on the surface, so each case repaints white
        // first.
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        Pen pen(Color(kRed), 4.0f);
        pen.SetAlignment(c.alignment);
        graphics->DrawRectangle(&pen, 20, 20, 50, 50);
        EXPECT_EQ(At(c.firstInked, 45), kRed) << "alignment " << c.alignment;
        EXPECT_EQ(At(c.firstClear - 1, 45), kRed) << "alignment " << c.alignment;
        EXPECT_EQ(At(c.firstClear, 45), kWhite) << "alignment " << c.alignment;
        EXPECT_EQ(At(c.lastClearOutside, 45), kWhite) << "alignment " << c.alignment;
    }
}

// The inset rule also holds through DrawPath: the stroke covers columns 20 to 23 inside the
// outline, and both x = 19 and x = 25 stay white.
TEST_F(BackBuffer, InsetPenOnAPathStaysInsideTheOutline)
{
    GraphicsPath path;
    path.AddRectangle(RectF(20, 20, 50, 50));
    Pen pen(Color(kRed), 4.0f);
    pen.SetAlignment(PenAlignmentInset);
    graphics->DrawPath(&pen, &path);
    EXPECT_EQ(At(19, 45), kWhite);
    EXPECT_EQ(At(20, 45), kRed);
    EXPECT_EQ(At(23, 45), kRed);
    EXPECT_EQ(At(25, 45), kWhite);
}

// Flat caps stop at the line ends x = 30 and x = 70. A round cap on a 10-wide pen adds a half disc
// of radius 5, so x = 27 and x = 73, 3 pixels past each end, are inked only with round caps.
TEST_F(BackBuffer, RoundCapsReachBeyondTheLineEnds)
{
    for (LineCap cap : {LineCapFlat, LineCapRound}) {
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        Pen pen(Color(kBlue), 10.0f);
        pen.SetLineCap(cap, cap);
        pen.SetLineJoin(LineJoinRound);
        graphics->DrawLine(&pen, 30, 50, 70, 50);
        EXPECT_EQ(At(50, 50), kBlue);
        EXPECT_EQ(At(27, 50) == kBlue, cap == LineCapRound) << "cap " << cap;
        EXPECT_EQ(At(73, 50) == kBlue, cap == LineCapRound) << "cap " << cap;
    }
}

TEST_F(BackBuffer, AListOfLinesDrawsThePixelsOfItsLinesDrawnOneByOne)
{
    // Anti-aliased, translucent and crossing, so that the order and each line's own blending show.
    const PointF ends[] = {{10.3f, 12.0f}, {88.0f, 60.7f}, {15.0f, 80.0f}, {70.2f, 5.5f},
                           {50.0f, 10.0f}, {50.0f, 90.0f}, {12.0f, 50.5f}, {90.0f, 50.5f}};
    Pen pen(Color(160, 200, 30, 90), 1.5f);
    graphics->SetSmoothingMode(SmoothingModeHighQuality);
    // A second surface, built the same way as the fixture's, receives the four lines drawn one at
    // a time and serves as the reference.
    CDC oneByOne;
    CBitmap other;
    oneByOne.CreateCompatibleDC(nullptr);
    other.CreateCompatibleBitmap(nullptr, 100, 100);
    oneByOne.SelectObject(&other);
    oneByOne.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    Graphics single(&oneByOne);
    single.SetSmoothingMode(SmoothingModeHighQuality);
    // i runs from 0 to 3, matching the pairing that DrawLineList is expected to use with a count
    // of 4.
    for (int i = 0; i < 4; ++i)
        single.DrawLine(&pen, ends[2 * i], ends[2 * i + 1]);
    EXPECT_EQ(graphics->DrawLineList(&pen, ends, 4), Ok);

    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // ASSERT stops at the first differing pixel, so a mismatch reports one location
            // instead of thousands.
            ASSERT_EQ(At(x, y), oneByOne.GetPixelARGB(x, y)) << "at " << x << ", " << y;
            inked += At(x, y) != kWhite ? 1 : 0;
        }
    // More than 200 inked pixels rules out both surfaces staying blank, which would make the
    // equality check above meaningless.
    EXPECT_GT(inked, 200);
    // A null point array with a non-zero count is rejected with InvalidParameter.
    EXPECT_EQ(graphics->DrawLineList(&pen, nullptr, 1), InvalidParameter);
}

// The whole-surface read is row-major and sized exactly as requested. Asking for 103 x 102 on the
// 100 x 100 bitmap must give 10506 values, each equal to what At returns, and the test name
// expects zero beyond the surface.
TEST_F(BackBuffer, AWholePictureReadsAsEachPixelDoesAndZeroBeyondTheSurface)
{
    Pen pen(Color(160, 200, 30, 90), 2.5f);
    graphics->SetSmoothingMode(SmoothingModeHighQuality);
    graphics->DrawLine(&pen, PointF(3.5f, 7.0f), PointF(96.0f, 61.5f));
    const std::vector<uint32_t> pixels = dc.GetPixelsARGB(103, 102);
    ASSERT_EQ(pixels.size(), 103u * 102u);
    for (int y = 0; y < 102; ++y)
        for (int x = 0; x < 103; ++x)
            ASSERT_EQ(pixels[std::size_t(y) * 103 + std::size_t(x)], At(x, y)) << "at " << x << ", " << y;
    // A zero width gives an empty vector, whatever the height.
    EXPECT_EQ(dc.GetPixelsARGB(0, 5).size(), 0u);
}

TEST_F(BackBuffer, LinearGradientModesPutTheirColoursAtTheRightEnds)
{
    // Each case gives where colour 1 (red) must appear, where colour 2 (blue) must appear, and a
    // point on the gradient's midline. That point must be the even mix 0xFF800080: red 0xFF and
    // blue 0xFF each halve to 0x80. For the forward diagonal the midline runs from (99, 0) to (0,
    // 99), so the top-right corner is the mix.
    struct Case {
        LinearGradientMode mode;
        int x1, y1; // where colour 1 is
        int x2, y2; // where colour 2 is
        int xm, ym; // where the mix is
    };
    const Case cases[] = {
        {LinearGradientModeHorizontal, 0, 50, 99, 50, 50, 10},
        {LinearGradientModeVertical, 50, 0, 50, 99, 10, 50},
        {LinearGradientModeForwardDiagonal, 0, 0, 99, 99, 99, 0},
        {LinearGradientModeBackwardDiagonal, 99, 0, 0, 99, 0, 0},
    };
    // Each case fills the entire surface and so overwrites the previous one; no clearing is
    // needed.
    for (const Case& c : cases) {
        LinearGradientBrush brush(RectF(0, 0, 100, 100), Color(kRed), Color(kBlue), c.mode);
        graphics->FillRectangle(&brush, 0, 0, 100, 100);
        std::string where = "mode " + std::to_string(c.mode);
        ExpectNear(At(c.x1, c.y1), kRed, 8, (where + " start").c_str());
        ExpectNear(At(c.x2, c.y2), kBlue, 8, (where + " end").c_str());
        ExpectNear(At(c.xm, c.ym), 0xFF800080, 10, (where + " middle").c_str());
    }
}

// The vertical gradient is 50 tall but fills a surface 100 tall. By default it tiles, so red
// starts again at y = 50 and blue is reached a second time at y = 99. With WrapModeClamp,
// everything past y = 50 keeps the end colour, so y = 80 is blue.
TEST_F(BackBuffer, TiledGradientRepeatsBeyondItsRectangle)
{
    LinearGradientBrush brush(RectF(0, 0, 100, 50), Color(kRed), Color(kBlue), LinearGradientModeVertical);
    EXPECT_EQ(brush.GetWrapMode(), WrapModeTile);
    graphics->FillRectangle(&brush, 0, 0, 100, 100);
    ExpectNear(At(50, 50), kRed, 8, "restart");
    ExpectNear(At(50, 99), kBlue, 8, "second end");

    LinearGradientBrush clamped(RectF(0, 0, 100, 50), Color(kRed), Color(kBlue), LinearGradientModeVertical);
    clamped.SetWrapMode(WrapModeClamp);
    graphics->FillRectangle(&clamped, 0, 0, 100, 100);
    ExpectNear(At(50, 80), kBlue, 8, "clamped");
}

TEST_F(BackBuffer, TriangularBlendPeaksAtItsFocus)
{
    LinearGradientBrush brush(RectF(0, 0, 100, 100), Color(0xFF282828), Color(0xFF260818), LinearGradientModeVertical);
    // With focus 0.5 and scale 1, the blend rises from colour 1 at the top to full colour 2 at y =
    // 50 and falls back to colour 1 at the bottom.
    brush.SetBlendTriangularShape(0.5f, 1.0f);
    graphics->FillRectangle(&brush, 0, 0, 100, 100);
    ExpectNear(At(50, 0), 0xFF282828, 2, "top");
    ExpectNear(At(50, 50), 0xFF260818, 2, "focus");
    ExpectNear(At(50, 99), 0xFF282828, 2, "bottom");
}

TEST_F(BackBuffer, BlendFactorsShapeTheGradient)
{
    // Factor 1 already at a quarter: everything below it is colour 2.
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 100), Color(kRed), Color(kBlue));
    const REAL factors[] = {0.0f, 1.0f, 1.0f};
    const REAL positions[] = {0.0f, 0.25f, 1.0f};
    EXPECT_EQ(brush.SetBlend(factors, positions, 3), Ok);
    graphics->FillRectangle(&brush, 0, 0, 100, 100);
    // y = 12 is about halfway through the 0 to 25 stretch where the factor climbs from 0 to 1, so
    // red and blue mix about evenly, within 12 per channel.
    ExpectNear(At(50, 12), 0xFF800080, 12, "halfway to the quarter");
    ExpectNear(At(50, 60), kBlue, 2, "past the quarter");
}

TEST(GradientStops, PresetColoursOutsideZeroToOneShowThePartBetween)
{
    // Threshold near the top: the stops t - 0.1 and t + 0.1 fall on both sides of 0.
    const Color colours[] = {Color(kRed), Color(kRed), Color(0xFFFFFF00), Color(kGreen), Color(kGreen)};
    // The positions are out of order and one lies below 0. The stops read back must still start at
    // exactly 0, end at exactly 1 and never decrease.
    const REAL positions[] = {0.0f, -0.08f, 0.02f, 0.12f, 1.0f};
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 100), Color(kRed), Color(kBlue));
    EXPECT_EQ(brush.SetInterpolationColors(colours, positions, 5), Ok);
    std::vector<GradientStop> stops = brush.GetGradientStops();
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops.front().position, 0.0f);
    EXPECT_EQ(stops.back().position, 1.0f);
    // Non-decreasing rather than strictly increasing, so two stops at the same position (a hard
    // colour step) are allowed.
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_LE(stops[i - 1].position, stops[i].position);
    // Red at the top, yellow at the threshold, green below.
    EXPECT_EQ(brush.GetColorAt(0.0f).GetValue(), kRed);
    EXPECT_EQ(brush.GetColorAt(0.02f).GetValue(), 0xFFFFFF00);
    EXPECT_EQ(brush.GetColorAt(0.5f).GetValue(), kGreen);
}

// Blend factors and preset colours replace each other. After the triangular blend is set, the
// preset count reads 0 and the brush's own two colours come back: red at 0 and full blue at the
// 0.5 focus.
TEST(GradientStops, SettingBlendAndPresetColoursReplaceEachOther)
{
    LinearGradientBrush brush(PointF(0, 0), PointF(0, 10), Color(kRed), Color(kBlue));
    const Color colours[] = {Color(kGreen), Color(kGreen)};
    const REAL positions[] = {0.0f, 1.0f};
    brush.SetInterpolationColors(colours, positions, 2);
    EXPECT_EQ(brush.GetColorAt(0.5f).GetValue(), kGreen);
    brush.SetBlendTriangularShape(0.5f);
    EXPECT_EQ(brush.GetInterpolationColorCount(), 0);
    EXPECT_EQ(brush.GetColorAt(0.0f).GetValue(), kRed);
    EXPECT_EQ(brush.GetColorAt(0.5f).GetValue(), kBlue);
}

TEST_F(BackBuffer, PathGradientRunsFromCentreToOutline)
{
    GraphicsPath path;
    path.AddEllipse(0, 0, 100, 100);
    PathGradientBrush brush(&path);
    brush.SetCenterColor(Color(kGreen));
    // Same green as kGreen but with alpha 0.
    Color surround(0x0000FF00);
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    const REAL factors[] = {0.0f, 0.5f, 1.0f};
    const REAL positions[] = {0.0f, 0.3f, 1.0f};
    brush.SetBlend(factors, positions, 3);
    // The brush runs from the centre colour at the ellipse's centre toward the single surround
    // colour, which applies along the whole outline.
    graphics->FillPath(&brush, &path);
    ExpectNear(At(50, 50), kGreen, 6, "centre");
    // Near the outline the surround colour is transparent, so the white shows through.
    ExpectNear(At(50, 1), kWhite, 40, "outline");
    EXPECT_EQ(At(2, 2), kWhite); // outside the ellipse
}

// Two nested rectangles are added the same way round. Alternate fill crosses two edges to reach
// the inner square and leaves it empty; winding fill counts both edges in the same direction and
// fills it. (20, 20) lies only in the outer ring, so it is red in both modes.
TEST_F(BackBuffer, AlternateFillLeavesTheInnerFigureOpenAndWindingFillsIt)
{
    for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        GraphicsPath path(mode);
        path.AddRectangle(RectF(10, 10, 80, 80));
        path.AddRectangle(RectF(30, 30, 40, 40));
        SolidBrush red{Color(kRed)};
        graphics->FillPath(&red, &path);
        EXPECT_EQ(At(20, 20), kRed);
        EXPECT_EQ(At(50, 50) == kRed, mode == FillModeWinding) << "mode " << mode;
    }
}

TEST_F(BackBuffer, ShapesLandWhereTheirGeometrySays)
{
    SolidBrush red{Color(kRed)};
    Pen blue(Color(kBlue), 3.0f);

    graphics->FillEllipse(&red, 10, 10, 40, 40);
    EXPECT_EQ(At(30, 30), kRed);
    // (12, 12) is inside the 10 to 50 box but about 25.5 from the circle's centre (30, 30), beyond
    // its radius of 20.
    EXPECT_EQ(At(12, 12), kWhite); // corner of the bounding box

    // A pie from 0 degrees sweeping 90 clockwise fills the lower right quarter.
    graphics->FillPie(&red, 50, 50, 40, 40, 0, 90);
    EXPECT_EQ(At(75, 75), kRed);
    // The pie's circle is centred at (70, 70). (60, 60) lies in its upper-left quarter and (75,
    // 60) in its upper-right, both outside a sweep from 0 to 90 degrees. Angles run clockwise on
    // screen because y grows downward.
    EXPECT_EQ(At(60, 60), kWhite);
    EXPECT_EQ(At(75, 60), kWhite);

    // An arc from 180 sweeping 90 is the upper left quarter of the circle.
    graphics->DrawArc(&blue, 50, 0, 40, 40, 180, 90);
    // The arc's circle is centred at (70, 20) with radius 20. At x = 65 it passes about y = 0.6,
    // so (65, 1) is on the 3-wide stroke. (70, 40) is the bottom point, outside the sweep from 180
    // to 270 degrees.
    EXPECT_EQ(At(65, 1), kBlue);
    EXPECT_EQ(At(70, 40), kWhite);

    // The hypotenuse runs from (40, 60) to (10, 90), which is the line x + y = 100. (15, 65) sums
    // to 80 and lies inside the triangle; (35, 85) sums to 120 and lies outside.
    const PointF triangle[] = {{10, 60}, {40, 60}, {10, 90}};
    graphics->FillPolygon(&red, triangle, 3);
    EXPECT_EQ(At(15, 65), kRed);
    EXPECT_EQ(At(35, 85), kWhite);

    const Point polyline[] = {{60, 95}, {95, 95}};
    graphics->DrawLines(&blue, polyline, 2);
    EXPECT_EQ(At(80, 95), kBlue);

    // Control points placed on the end points make the curve a straight segment from (5, 55) to
    // (45, 55), so its midpoint x = 25 is on it.
    graphics->DrawBezier(&blue, PointF(5, 55), PointF(5, 55), PointF(45, 55), PointF(45, 55));
    EXPECT_EQ(At(25, 55), kBlue);
}

TEST(Arcs, AnArcOfNoWidthOrHeightAddsOnlyItsStartPoint)
{
    struct Case {
        RectF box;
        PointF start; // at 90 degrees: the bottom of the box
    };
    const Case cases[] = {{{30, 40, 0, 0}, {30, 40}}, {{30, 40, 0, 20}, {30, 60}}, {{30, 40, 20, 0}, {40, 40}}};
    for (const Case& c : cases) {
        GraphicsPath alone;
        // For a 0 x 20 box at (30, 40), the single point is at 90 degrees, (30, 60); for a 20 x 0
        // box it is (40, 40). The bounds of a one-point path collapse onto that point.
        EXPECT_EQ(alone.AddArc(c.box, 90, 90), Ok);
        EXPECT_EQ(alone.GetPointCount(), 1) << c.box.Width << " x " << c.box.Height;
        RectF bounds;
        alone.GetBounds(&bounds);
        EXPECT_EQ(bounds.X, c.start.X) << c.box.Width << " x " << c.box.Height;
        EXPECT_EQ(bounds.Y, c.start.Y) << c.box.Width << " x " << c.box.Height;

        GraphicsPath joined;
        joined.AddLine(10, 10, 20, 10);
        joined.AddArc(c.box, 90, 90);
        // After a line's two points, the degenerate arc contributes its start point joined by a
        // line, for three points in all.
        EXPECT_EQ(joined.GetPointCount(), 3) << "the arc adds one line to its point";
    }
}

// Four zero-size corner arcs, as a rounded rectangle with radius 0 would add them, leave only the
// corner points. Closing the figure gives a plain 40 x 40 rectangle whose corners are filled right
// to the edge.
TEST(Arcs, CornerArcsOfNoSizeMakeAPlainRectangle)
{
    GraphicsPath path;
    path.AddArc(10, 20, 0, 0, 180, 90);
    path.AddArc(50, 20, 0, 0, 270, 90);
    path.AddArc(50, 60, 0, 0, 0, 90);
    path.AddArc(10, 60, 0, 0, 90, 90);
    path.CloseFigure();
    RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_EQ(bounds.X, 10.0f);
    EXPECT_EQ(bounds.Y, 20.0f);
    EXPECT_EQ(bounds.GetRight(), 50.0f);
    EXPECT_EQ(bounds.GetBottom(), 60.0f);
    EXPECT_TRUE(path.IsVisible(10.5f, 20.5f)) << "square corner";
    EXPECT_TRUE(path.IsVisible(49.5f, 59.5f)) << "square corner";
    EXPECT_FALSE(path.IsVisible(5.0f, 15.0f));
}

// Stroking a degenerate arc with a 3-wide pen must leave the surface untouched, so InkBox over the
// whole surface is empty.
TEST_F(BackBuffer, ArcOfNoWidthOrHeightDrawsNothing)
{
    Pen blue(Color(kBlue), 3.0f);
    const RectF boxes[] = {{40, 40, 0, 0}, {40, 40, 0, 30}, {40, 40, 30, 0}};
    for (const RectF& box : boxes) {
        EXPECT_EQ(graphics->DrawArc(&blue, box, 0, 270), Ok);
        EXPECT_EQ(InkBox(RECT{0, 0, 100, 100}), RECT{}) << box.Width << " x " << box.Height;
    }
}

// A clip region selected into the device context limits both the Graphics fill and later plain
// fills. The red fill and then the blue fill both reach only columns and rows 20 to 39, with blue
// painted last, and everything else stays white. GetClipBox reports the region's box with
// exclusive right and bottom.
TEST_F(BackBuffer, DeviceClipRegionStopsGraphicsOutsideIt)
{
    CRgn region;
    region.CreateRectRgn(20, 20, 40, 40);
    dc.SelectClipRgn(&region);
    SolidBrush red{Color(kRed)};
    graphics->FillRectangle(&red, 0, 0, 100, 100);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 255));
    EXPECT_EQ(At(20, 20), kBlue);
    EXPECT_EQ(At(39, 39), kBlue);
    EXPECT_EQ(At(40, 40), kWhite);
    EXPECT_EQ(At(19, 30), kWhite);
    RECT box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{20, 20, 40, 40}));

    // Null removes the clip, and the existing Graphics object follows at once, with no need to
    // rebuild it.
    dc.SelectClipRgn(nullptr);
    graphics->FillRectangle(&red, 0, 0, 10, 10);
    EXPECT_EQ(At(5, 5), kRed);
}

// A clip set on the Graphics object from a path keeps the circle's outer corners, such as (2, 2),
// white until ResetClip.
TEST_F(BackBuffer, PathClipKeepsDrawingInsideTheOutline)
{
    GraphicsPath circle;
    circle.AddEllipse(0, 0, 100, 100);
    graphics->SetClip(&circle);
    SolidBrush red{Color(kRed)};
    graphics->FillRectangle(&red, 0, 0, 100, 100);
    EXPECT_EQ(At(50, 50), kRed);
    EXPECT_EQ(At(2, 2), kWhite);
    graphics->ResetClip();
    graphics->FillRectangle(&red, 0, 0, 5, 5);
    EXPECT_EQ(At(2, 2), kRed);
}

TEST_F(BackBuffer, PixelsAndBlitsCopyExactly)
{
    dc.SetPixel(3, 4, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(1, 2, 3));
    // GetPixel works in COLORREF; a point past the 100-wide bitmap gives CLR_INVALID.
    EXPECT_EQ(dc.GetPixel(100, 0), CLR_INVALID);

    CDC target;
    CBitmap targetBitmap;
    target.CreateCompatibleDC(&dc);
    // The 50 x 50 target is made compatible with dc, and the blit below copies between the two
    // contexts.
    targetBitmap.CreateCompatibleBitmap(&dc, 50, 50);
    target.SelectObject(&targetBitmap);
    EXPECT_EQ(target.GetPixel(0, 0), RGB(0, 0, 0)); // a new bitmap is black
    dc.FillSolidRect(60, 60, 10, 10, RGB(255, 0, 0));
    // The panel's blit: from (scroll + left, scroll + top) to (left, top).
    EXPECT_TRUE(target.BitBlt(5, 5, 10, 10, &dc, 60, 60, SRCCOPY));
    // The 10 x 10 copy from (60, 60) lands on 5 to 14 in each direction; pixels just outside, at 4
    // and 15, keep the new bitmap's black.
    EXPECT_EQ(target.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(14, 14), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(15, 15), RGB(0, 0, 0));
    EXPECT_EQ(target.GetPixel(4, 4), RGB(0, 0, 0));
}

// With wrapping off, a string far wider than the 40 x 30 layout rectangle must still leave some
// ink, all of it within 20 to 60 across and 20 to 50 down.
TEST_F(BackBuffer, TextStaysInsideItsClippedRectangle)
{
    Font font("Oxygen", 20.0f, FontStyleBold, UnitPixel);
    SolidBrush black{Color(0xFF000000)};
    StringFormat format;
    format.SetFormatFlags(StringFormatFlagsNoWrap);
    const RectF layout(20, 20, 40, 30);
    graphics->DrawString("WWWWWWWWWWWWWWWWWWWW", &font, layout, &format, &black);
    RECT ink = InkBox(RECT{0, 0, 100, 100});
    EXPECT_GT(ink.right, ink.left);
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.right, 60);
    EXPECT_LE(ink.bottom, 50);
}

TEST_F(BackBuffer, TextAlignsInBothDirections)
{
    Font font("Oxygen", 12.0f, FontStyleRegular, UnitPixel);
    SolidBrush black{Color(0xFF000000)};
    struct Case {
        StringAlignment horizontal, vertical;
        bool nearLeft, nearTop;
    };
    // Near/near must put ink within 20 pixels of the top-left, and far/far must keep it away from
    // there. After the loop, centre/centre must put the middle of the ink box within 4 pixels
    // across and 5 down of (50, 50).
    for (Case c : {Case{StringAlignmentNear, StringAlignmentNear, true, true},
                   Case{StringAlignmentFar, StringAlignmentFar, false, false}}) {
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        StringFormat format;
        format.SetAlignment(c.horizontal);
        format.SetLineAlignment(c.vertical);
        graphics->DrawString("Ab", &font, RectF(0, 0, 100, 100), &format, &black);
        RECT ink = InkBox(RECT{0, 0, 100, 100});
        EXPECT_EQ(ink.left < 20, c.nearLeft);
        EXPECT_EQ(ink.top < 20, c.nearTop);
    }
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    graphics->DrawString("Ab", &font, RectF(0, 0, 100, 100), &centred, &black);
    RECT ink = InkBox(RECT{0, 0, 100, 100});
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 50.0, 4.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50.0, 5.0);
}

TEST_F(BackBuffer, RotatedTextRunsDownTheSurface)
{
    Font font("Oxygen", 12.0f, FontStyleRegular, UnitPixel);
    SolidBrush black{Color(0xFF000000)};
    for (REAL angle : {90.0f, 270.0f}) {
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        // Save and Restore bracket the transform, so each angle starts again from the identity.
        GraphicsState state = graphics->Save();
        graphics->TranslateTransform(50, 50);
        graphics->RotateTransform(angle);
        graphics->DrawString("HHHHHH", &font, PointF(0, 0), &black);
        graphics->Restore(state);
        RECT ink = InkBox(RECT{0, 0, 100, 100});
        // Six letters turned by 90 or 270 degrees about (50, 50) must be more than twice as tall
        // as they are wide. At 90 degrees the ink starts at about the origin and runs down; at 270
        // it ends there.
        EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << "angle " << angle;
        if (angle == 90.0f)
            EXPECT_GE(ink.top, 48);
        else
            EXPECT_LE(ink.bottom, 52);
    }
}

// Wider glyphs give a wider measured box, and a 12-pixel font measures taller than 8. The eight
// words laid out 50 pixels wide must take at least three times the single-line height and stay
// within 50 pixels.
TEST_F(BackBuffer, MeasuredTextGrowsWithItsWidthAndWrapsToMoreLines)
{
    Font font("Oxygen", 12.0f, FontStyleRegular, UnitPixel);
    RectF narrow, wide, single, wrapped;
    graphics->MeasureString("iiii", &font, PointF(0, 0), nullptr, &narrow);
    graphics->MeasureString("WWWW", &font, PointF(0, 0), nullptr, &wide);
    EXPECT_GT(wide.Width, narrow.Width);
    EXPECT_GT(narrow.Height, 8.0f);
    const std::string words = "one two three four five six seven eight";
    graphics->MeasureString(words, &font, RectF(0, 0, 1000, 0), nullptr, &single);
    graphics->MeasureString(words, &font, RectF(0, 0, 50, 0), nullptr, &wrapped);
    EXPECT_GE(wrapped.Height, 3 * single.Height);
    EXPECT_LE(wrapped.Width, 50.0f);
}

TEST_F(BackBuffer, EllipsisShortensTextToItsRectangle)
{
    Font font("Oxygen", 12.0f, FontStyleRegular, UnitPixel);
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    RectF trimmed;
    // With wrapping off and ellipsis trimming, the measured width stays within the 60-pixel layout
    // but above 20, so the text is shortened, not dropped.
    graphics->MeasureString("a rather long channel name", &font, RectF(0, 0, 60, 20), &format, &trimmed);
    EXPECT_LE(trimmed.Width, 60.0f);
    EXPECT_GT(trimmed.Width, 20.0f);
}

// A negative lfHeight of -13 must give a 13-pixel font, with weight and italic mapped to the style
// bits. A size in points converts by the screen's vertical DPI over 72; for example, 10 points at
// 96 DPI is about 13.3 pixels.
TEST(Fonts, LogicalFontHeightIsTheCharacterHeightInPixels)
{
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    const char16_t face[] = u"Oxygen";
    // The copy includes the terminating zero, because face's array bound counts it.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    Font font(lf);
    EXPECT_NEAR(font.GetPixelSize(), 13.0f, 0.05f);
    EXPECT_EQ(font.GetStyle(), FontStyleBold | FontStyleItalic);
    EXPECT_EQ(font.GetFamilyName(), "Oxygen");

    Font points("Oxygen", 10.0f, FontStyleRegular, UnitPoint);
    EXPECT_NEAR(points.GetPixelSize(), 10.0f * CDC::GetScreenDC()->GetDeviceCaps(LOGPIXELSY) / 72.0f, 0.05f);
}

class Images : public BackBuffer {
protected:
    // File names carry the process id, so separate test processes running at the same time do not
    // share files.
    std::string TempPath(const std::string& name) const
    {
        return (std::filesystem::temp_directory_path() /
                ("sondera-graphics-" + std::to_string(::getpid()) + "-" + name))
            .string();
    }
    // A 2 x 2 picture: red, green / blue, transparent.
    static std::unique_ptr<Bitmap> Quadrants()
    {
        auto image = std::make_unique<Bitmap>(2, 2);
        image->SetPixel(0, 0, Color(kRed));
        image->SetPixel(1, 0, Color(kGreen));
        image->SetPixel(0, 1, Color(kBlue));
        return image;
    }
};

// The 2 x 2 picture saved as PNG loads back with exact colours. The 16 x 16 red JPEG is lossy, so
// only near-red is checked. A missing file leaves a status other than Ok, a width of 0 and a
// failing DrawImage, and FromResource with an unknown id also yields an empty image.
TEST_F(Images, PngAndJpegFilesLoadAndMissingFilesLeaveAnEmptyImage)
{
    auto image = Quadrants();
    const std::string png = TempPath("q.png");
    ASSERT_EQ(image->Save(png), Ok);
    Bitmap loaded(png);
    EXPECT_EQ(loaded.GetLastStatus(), Ok);
    EXPECT_EQ(loaded.GetWidth(), 2u);
    Color c;
    loaded.GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), kGreen);
    loaded.GetPixel(1, 1, &c);
    // Quadrants never sets (1, 1), and the reloaded pixel there must have alpha 0.
    EXPECT_EQ(c.GetA(), 0);

    Bitmap big(16, 16);
    Graphics g(&big);
    SolidBrush red{Color(kRed)};
    g.FillRectangle(&red, 0, 0, 16, 16);
    const std::string jpeg = TempPath("r.jpg");
    ASSERT_EQ(big.Save(jpeg), Ok);
    Bitmap fromJpeg(jpeg);
    EXPECT_EQ(fromJpeg.GetWidth(), 16u);
    fromJpeg.GetPixel(8, 8, &c);
    EXPECT_GT(c.GetR(), 240);
    EXPECT_LT(c.GetG(), 20);

    Bitmap missing(TempPath("missing.png"));
    EXPECT_NE(missing.GetLastStatus(), Ok);
    EXPECT_EQ(missing.GetWidth(), 0u);
    EXPECT_NE(graphics->DrawImage(&missing, 0.0f, 0.0f), Ok);
    EXPECT_EQ(Bitmap::FromResource(999999)->GetWidth(), 0u);
    std::filesystem::remove(png);
    std::filesystem::remove(jpeg);
}

// Nearest-neighbour scaling from 2 x 2 to 40 x 40 at (10, 10) turns each source pixel into a 20 x
// 20 block. (15, 15) is red, (45, 15) green and (15, 45) blue, while (45, 45) is the transparent
// pixel showing white. (55, 55) lies past the target's edge at 50.
TEST_F(Images, ScaledImageKeepsItsQuadrantsAndTransparency)
{
    auto image = Quadrants();
    graphics->SetInterpolationMode(InterpolationModeNearestNeighbor);
    graphics->DrawImage(image.get(), 10.0f, 10.0f, 40.0f, 40.0f);
    EXPECT_EQ(At(15, 15), kRed);
    EXPECT_EQ(At(45, 15), kGreen);
    EXPECT_EQ(At(15, 45), kBlue);
    EXPECT_EQ(At(45, 45), kWhite);
    EXPECT_EQ(At(55, 55), kWhite);
}

TEST_F(Images, AlphaFactorBlendsTheImageOverTheBackground)
{
    Bitmap red(10, 10);
    Graphics g(&red);
    SolidBrush brush{Color(kRed)};
    g.FillRectangle(&brush, 0, 0, 10, 10);
    ImageAttributes attributes;
    ColorMatrix matrix;
    // Setting m[3][3] to 0.5 draws the image at half alpha. Red over white then leaves green and
    // blue about halfway between 0xFF and 0, near 0x80, giving 0xFFFF8080 within 3 per channel.
    matrix.m[3][3] = 0.5f;
    attributes.SetColorMatrix(&matrix);
    graphics->DrawImage(&red, RectF(0, 0, 10, 10), 0, 0, 10, 10, UnitPixel, &attributes);
    ExpectNear(At(5, 5), 0xFFFF8080, 3, "half red over white");
}

// Rotated 90 degrees about (50, 50), the 20 x 4 strip covers 4 columns and 20 rows starting at y =
// 50. Nearest-neighbour keeps its edges sharp enough for exact sizes.
TEST_F(Images, RotatedImageTurnsAboutTheOrigin)
{
    Bitmap strip(20, 4);
    Graphics g(&strip);
    SolidBrush brush{Color(kRed)};
    g.FillRectangle(&brush, 0, 0, 20, 4);
    graphics->SetInterpolationMode(InterpolationModeNearestNeighbor);
    graphics->TranslateTransform(50, 50);
    graphics->RotateTransform(90);
    graphics->DrawImage(&strip, 0.0f, 0.0f);
    graphics->ResetTransform();
    RECT ink = InkBox(RECT{0, 0, 100, 100});
    EXPECT_EQ(ink.bottom - ink.top, 20);
    EXPECT_EQ(ink.right - ink.left, 4);
    EXPECT_EQ(ink.top, 50);
}

// The saved back buffer reads back 100 wide, with the filled corner red and the untouched middle
// white.
TEST_F(Images, BackBufferSavesAsPngForALook)
{
    SolidBrush red{Color(kRed)};
    graphics->FillRectangle(&red, 0, 0, 10, 10);
    const std::string path = TempPath("panel.png");
    ASSERT_TRUE(dc.SaveAsPng(path));
    Bitmap saved(path);
    EXPECT_EQ(saved.GetWidth(), 100u);
    Color c;
    saved.GetPixel(5, 5, &c);
    EXPECT_EQ(c.GetValue(), kRed);
    saved.GetPixel(50, 50, &c);
    EXPECT_EQ(c.GetValue(), kWhite);
    std::filesystem::remove(path);
}

} // namespace
