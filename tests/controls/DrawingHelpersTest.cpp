#include "controls/DrawingHelpers.h"
#include "controls/EQCurveDrawing.h"

#include "controls/CGraphics.h"
#include "core/CFontSpec.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/CFont.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <vector>
#include <memory>
#include <functional>
#include <cmath>

namespace {

TEST(DrawingHelpers, ScaleDpiTruncatesTowardZeroAtEveryResolution)
{
    struct Case {
        int32_t dpi;
        int32_t in;
        int32_t out;
    };
    const Case cases[] = {
        {96, 15, 15},    {120, 15, 18}, {144, 15, 22}, {120, 1, 1}, {144, 1, 1},
        {120, -15, -18}, {144, -5, -7}, {192, 24, 48}, {96, 0, 0},
    };
    for (const Case& c : cases) {
        ScopedScreenDpi dpi(c.dpi);
        EXPECT_EQ(ScaleDpi(c.in), c.out) << c.in << " at " << c.dpi << " dpi";
    }
}

TEST(DrawingHelpers, RoundHalfDownSendsExactHalvesDown)
{
    // Beyond the result's range it saturates, as a wheel stepping a Q far past its limit needs.
    const std::pair<float, uint32_t> cases[] = {
        {2.5f, 2}, {2.51f, 3}, {2.49f, 2}, {0.0f, 0},
        {7.0f, 7}, {0.5f, 0},  {-3.0f, 0}, {3.2e11f, std::numeric_limits<uint32_t>::max()}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundHalfDown(in), out) << in;
}

TEST(DrawingHelpers, RoundToNearestSendsExactHalvesTowardMinusInfinity)
{
    const std::pair<float, int32_t> cases[] = {{2.5f, 2},   {2.6f, 3}, {-2.5f, -3}, {-2.49f, -2},
                                               {-2.4f, -2}, {0.0f, 0}, {-0.5f, -1}, {3.0f, 3}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundToNearest(in), out) << in;
}

TEST(DrawingHelpers, RectIntersectsCountsSharedEdgesAsOverlap)
{
    const CIntRect base(0, 0, 10, 10);
    struct Case {
        CIntRect other;
        bool overlaps;
    };
    const Case cases[] = {
        {{10, 0, 20, 10}, true},  {{0, 10, 10, 20}, true},  {{10, 10, 12, 12}, true}, {{2, 2, 3, 3}, true},
        {{11, 0, 20, 10}, false}, {{0, 11, 10, 20}, false}, {{-5, -5, -1, 4}, false}, {{-5, -5, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectIntersects(base, &c.other), c.overlaps) << c.other.left << "," << c.other.top;
        EXPECT_EQ(RectIntersects(c.other, &base), c.overlaps) << "swapped";
    }
}

// A back buffer to draw on, black to start with, and the bounding box of whatever is not black.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(nullptr, width, height);
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
        graphics = std::make_unique<CGraphics>(&m_dc);
    }
    ~Canvas()
    {
        graphics.reset();
        m_dc.SelectObject(nullptr);
    }

    uint32_t Pixel(int x, int y) const { return m_dc.GetPixelARGB(x, y); }

    // The smallest rectangle (right and bottom inclusive) around the pixels that are not black.
    CIntRect Ink() const
    {
        int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if ((Pixel(x, y) & 0xFFFFFF) != 0) {
                    l = std::min(l, x);
                    t = std::min(t, y);
                    r = std::max(r, x);
                    b = std::max(b, y);
                }
            }
        }
        return r < 0 ? CIntRect() : CIntRect(l, t, r, b);
    }

    std::unique_ptr<CGraphics> graphics;

private:
    int m_width;
    int m_height;
    CDC m_dc;
    CBitmap m_bitmap;
};

TEST(DrawingHelpers, RoundRectPathUsesArcsOfTheSmallerSideAndStaysInsideRightAndBottom)
{
    Gdiplus::GraphicsPath path;
    path.AddLine(0.0f, 0.0f, 500.0f, 500.0f); // replaced, not appended to
    AddRoundRectPath(&path, 50, 10, 20, 30, 30);
    Gdiplus::RectF bounds;
    path.GetBounds(&bounds);
    EXPECT_FLOAT_EQ(bounds.X, 10.0f);
    EXPECT_FLOAT_EQ(bounds.Y, 20.0f);
    EXPECT_FLOAT_EQ(bounds.GetRight(), 29.0f);
    EXPECT_FLOAT_EQ(bounds.GetBottom(), 29.0f);
    // A 20 x 10 rectangle with radius 50 has 10 x 10 corner arcs: its short sides are half circles.
    EXPECT_TRUE(path.IsVisible(20.0f, 25.0f));
    EXPECT_TRUE(path.IsVisible(15.0f, 21.0f)) << "top edge between the arcs";
    EXPECT_FALSE(path.IsVisible(10.5f, 20.5f)) << "the corner is cut off";
    EXPECT_FALSE(path.IsVisible(28.5f, 28.5f));

    AddRoundRectPath(&path, 0, 10, 20, 30, 30);
    EXPECT_TRUE(path.IsVisible(10.5f, 20.5f)) << "radius 0 keeps square corners";
}

TEST(DrawingHelpers, FillRoundRectFCutsComponentsToBytes)
{
    Canvas canvas(40, 40);
    const CIntRect rect(5, 5, 35, 35);
    FillRoundRectF(canvas.graphics.get(), &rect, 4, 0.5f, 1.0f, 0.999f, 1.0f);
    EXPECT_EQ(canvas.Pixel(20, 20), 0xFF7FFFFEu); // 127, 255, 254
    EXPECT_EQ(canvas.Pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(canvas.graphics->GetStatus(), Gdiplus::Ok);
}

TEST(DrawingHelpers, DrawRoundRectKeepsItsPenInsideTheOutline)
{
    Canvas canvas(60, 60);
    const CIntRect rect(10, 10, 50, 50);
    DrawRoundRect(canvas.graphics.get(), &rect, 0, 3, &kTextWhite);
    const CIntRect ink = canvas.Ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 49);
    EXPECT_LE(ink.bottom, 49);
    EXPECT_EQ(canvas.Pixel(30, 30), 0xFF000000u) << "only outlined";
    EXPECT_NE(canvas.Pixel(11, 30), 0xFF000000u);
}

TEST(DrawingHelpers, DrawTextInRectPlacesTextByItsFlags)
{
    const CIntRect box(10, 10, 290, 90);
    struct Case {
        int32_t flags;
        bool left, right, top, bottom; // which edge the ink hugs (centre when neither)
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {TEXT_LEFT, true, false, false, false},
        {TEXT_RIGHT, false, true, false, false},
        {TEXT_TOP, false, false, true, false},
        {TEXT_BOTTOM, false, false, false, true},
        {0x2 | 0x20, false, false, false, false},
        {TEXT_LEFT | TEXT_TOP, true, false, true, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(300, 100);
        DrawTextInRect(canvas.graphics.get(), &box, "Oxygen", 12, "Gain", c.flags, &kTextWhite);
        const CIntRect ink = canvas.Ink();
        ASSERT_FALSE(ink.IsEmpty()) << c.flags;
        const int leftGap = ink.left - box.left, rightGap = box.right - ink.right;
        const int topGap = ink.top - box.top, bottomGap = box.bottom - ink.bottom;
        if (c.left)
            EXPECT_LT(leftGap, 8) << c.flags;
        else if (c.right)
            EXPECT_LT(rightGap, 8) << c.flags;
        else
            EXPECT_LE(std::abs(leftGap - rightGap), 4) << c.flags;
        if (c.top)
            EXPECT_LT(topGap, topGap + bottomGap - 20) << c.flags;
        else if (c.bottom)
            EXPECT_LT(bottomGap, topGap + bottomGap - 20) << c.flags;
        else
            EXPECT_LE(std::abs(topGap - bottomGap), 6) << c.flags;
    }
}

TEST(DrawingHelpers, DrawTextInRectWrapsOnlyWhenAsked)
{
    const CIntRect narrow(0, 0, 60, 100);
    const std::string text = "Output Channel Gain";
    Canvas one(200, 100), wrapped(200, 100);
    DrawTextInRect(one.graphics.get(), &narrow, "Oxygen", 10, text, 0, &kTextWhite);
    DrawTextInRect(wrapped.graphics.get(), &narrow, "Oxygen", 10, text, TEXT_WRAP, &kTextWhite);
    EXPECT_GT(wrapped.Ink().Height(), 2 * one.Ink().Height());
    EXPECT_LE(wrapped.Ink().right, 60);
}

TEST(DrawingHelpers, DrawTextInRectDrawsAtEightyFivePercentAndRestoresTheGraphics)
{
    const CIntRect box(0, 0, 200, 60);
    Canvas helper(200, 60), direct(200, 60);
    helper.graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    DrawTextInRect(helper.graphics.get(), &box, "Oxygen", 10, "-6.0 dB", 0, &kTextWhite);
    EXPECT_EQ(helper.graphics->Get()->GetSmoothingMode(), Gdiplus::SmoothingModeNone);
    EXPECT_EQ(helper.graphics->Get()->GetTextRenderingHint(), Gdiplus::TextRenderingHintSystemDefault);

    // The same text drawn by hand with an 8.5-point font covers the same pixels.
    Gdiplus::Graphics* g = direct.graphics->Get();
    g->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g->SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    const Gdiplus::Font font("Oxygen", 8.5f);
    const Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFFFFFF));
    g->DrawString("-6.0 dB", &font, Gdiplus::RectF(0, 0, 200, 60), &format, &brush);
    EXPECT_EQ(helper.Ink(), direct.Ink());
}

// A high resolution reaches the text as it reaches the geometry: a panel's label, a font made from a font
// spec (CFontSpec), the size a layout measures for it and the point font of an in-place editor all come out one and
// a half times as large at 144 dpi as at 96, so that text laid out at 144 dpi fills its larger boxes as at 96.
TEST(DrawingHelpers, TextAt144DpiIsOneAndAHalfTimesItsSizeAt96)
{
    struct Measured {
        CIntRect label;
        CIntRect specified;
        CIntRect measured;
        int32_t pointFont;
    };
    auto measure = [](int32_t dpi) {
        ScopedScreenDpi screen(dpi);
        Measured m;
        Canvas label(300, 100);
        const CIntRect box(0, 0, 300, 100);
        DrawTextInRect(label.graphics.get(), &box, "Oxygen", 11, "Threshold", 0, &kTextWhite);
        m.label = label.Ink();

        Canvas specified(300, 100);
        const CFontSpec spec(10.0f, CColour(0xFFFFFFFF));
        const Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFFFFFF));
        specified.graphics->Get()->DrawString("Threshold", spec.GetFont(), Gdiplus::RectF(0, 0, 300, 100), nullptr,
                                              &brush);
        m.specified = specified.Ink();
        Gdiplus::RectF bounds;
        specified.graphics->Get()->MeasureString("Threshold", spec.GetFont(), Gdiplus::PointF(0, 0), nullptr, &bounds);
        m.measured = CIntRect(0, 0, int32_t(bounds.Width + 0.5f), int32_t(bounds.Height + 0.5f));

        CFont editor;
        editor.CreatePointFont(110, "Oxygen");
        LOGFONT lf;
        editor.GetLogFont(&lf);
        m.pointFont = lf.lfHeight;
        return m;
    };
    const Measured at96 = measure(96), at144 = measure(144);
    for (const auto& [what, small, large] :
         {std::tuple{"label", at96.label, at144.label}, std::tuple{"CFontSpec", at96.specified, at144.specified},
          std::tuple{"measured", at96.measured, at144.measured}}) {
        ASSERT_FALSE(small.IsEmpty()) << what;
        // Hinting snaps glyphs to whole pixels at each size, so the ratio is near 1.5, not exact.
        EXPECT_NEAR(double(large.Width()) / small.Width(), 1.5, 0.1)
            << what << ": " << small.Width() << " to " << large.Width() << " wide";
        EXPECT_NEAR(double(large.Height()) / small.Height(), 1.5, 0.15)
            << what << ": " << small.Height() << " to " << large.Height() << " high";
    }
    EXPECT_EQ(at96.pointFont, -15);
    EXPECT_EQ(at144.pointFont, -22);
}

// A vertical bar 15 wide at x 100..115 over y 0..200, arrow boxes 15 high, a thumb from 40 to 80.
CScrollBarInfo VerticalBar(bool pressed)
{
    CScrollBarInfo info;
    info.bar = CIntRect(100, 0, 115, 200);
    info.firstArrow = CIntRect(100, 0, 115, 15);
    info.secondArrow = CIntRect(100, 185, 115, 200);
    info.thumb = CIntRect(101, 40, 114, 80);
    info.fill = CColour(0xFF811B50);
    info.frame = CColour(0xFFFFFFFF);
    info.pressed = pressed;
    return info;
}

TEST(DrawingHelpers, ScrollBarThumbIsADarkenedFrameColourAtRestAndADarkFillColourWhileDragged)
{
    Canvas resting(200, 240), dragged(200, 240);
    DrawVScrollBar(VerticalBar(false), resting.graphics.get());
    DrawVScrollBar(VerticalBar(true), dragged.graphics.get());
    EXPECT_EQ(resting.Pixel(107, 60), 0xFF999999u); // white x 0.6
    EXPECT_EQ(dragged.Pixel(107, 60), 0xFF260818u); // 0x81 0x1B 0x50 x 0.3
    EXPECT_EQ(resting.Pixel(107, 120), 0xFF101010u) << "the track shows the dark backing";
    EXPECT_EQ(resting.Pixel(107, 215), 0xFF101010u) << "the backing runs 30 pixels past the bar";
    EXPECT_EQ(resting.Pixel(107, 232), 0xFF000000u);
    EXPECT_EQ(resting.graphics->GetStatus(), Gdiplus::Ok);
}

TEST(DrawingHelpers, ScrollBarArrowsAndPensFollowTheScreenResolution)
{
    struct Case {
        int32_t dpi;
        int reach; // how far an arrow extends from its box's centre
    };
    for (const Case& c : {Case{96, 4}, Case{144, 6}}) {
        ScopedScreenDpi dpi(c.dpi);
        Canvas canvas(200, 240);
        DrawVScrollBar(VerticalBar(false), canvas.graphics.get());
        // The up arrow's box is (100, 0)-(115, 15): centre (107, 7). Its tip points up, its base is below.
        const int cx = 107, cy = 7;
        EXPECT_NE(canvas.Pixel(cx, cy - c.reach + 1), 0xFF101010u) << c.dpi << " dpi: arrow tip";
        EXPECT_EQ(canvas.Pixel(cx - 3, cy - c.reach + 1), 0xFF101010u) << c.dpi << " dpi: beside the tip";
        EXPECT_NE(canvas.Pixel(cx, cy + c.reach - 1), 0xFF101010u) << c.dpi << " dpi: base";
        // Pens stay one pixel wide up to 191 dpi: the bar's outline does not reach into the track.
        EXPECT_EQ(canvas.Pixel(102, 120), 0xFF101010u) << c.dpi << " dpi";
    }
}

TEST(DrawingHelpers, HorizontalScrollBarPointsItsArrowsLeftAndRight)
{
    CScrollBarInfo info;
    info.bar = CIntRect(0, 100, 200, 115);
    info.firstArrow = CIntRect(0, 100, 15, 115);
    info.secondArrow = CIntRect(185, 100, 200, 115);
    info.thumb = CIntRect(40, 101, 80, 114);
    info.frame = CColour(0xFFFFFFFF);
    Canvas canvas(240, 200);
    DrawHScrollBar(info, canvas.graphics.get());
    // Left arrow: box centre (7, 107); tip at x 3, base at x 11.
    EXPECT_NE(canvas.Pixel(4, 107), 0xFF101010u);
    EXPECT_EQ(canvas.Pixel(4, 104), 0xFF101010u) << "the tip is narrow";
    EXPECT_NE(canvas.Pixel(10, 104), 0xFF101010u) << "the base is wide";
    // Right arrow: centre (192, 107); tip at x 196, base at x 188.
    EXPECT_NE(canvas.Pixel(194, 107), 0xFF101010u);
    EXPECT_EQ(canvas.Pixel(194, 104), 0xFF101010u) << "the tip is narrow";
    EXPECT_NE(canvas.Pixel(189, 104), 0xFF101010u) << "the base is wide";
    EXPECT_EQ(canvas.Pixel(60, 107), 0xFF999999u);
    EXPECT_EQ(canvas.Pixel(215, 107), 0xFF101010u) << "the backing runs 30 pixels past the bar";
}

TEST(DrawingHelpers, SetFontSpecSizeMakesARegularFontOfThatSize)
{
    CFontSpec font;
    font.style = CFontSpec::kStyleBold | CFontSpec::kStyleItalic;
    SetFontSpecSize(&font, 9.999f);
    EXPECT_EQ(font.style, 0);
    EXPECT_EQ(font.size, 999);
    ASSERT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetFont()->GetStyle(), Gdiplus::FontStyleRegular);
}

TEST(DrawingHelpers, GraphGradientsAreHalfTransparentRedYellowAndGreen)
{
    for (uint32_t c : COMPGRAPH_GRADIENT_COLOURS)
        EXPECT_EQ(c >> 24, 0x96u);
    for (uint32_t c : DEQ_GRADIENT_COLOURS)
        EXPECT_EQ(c >> 24, 0x96u);
    EXPECT_EQ(COMPGRAPH_GRADIENT_COLOURS[2], 0x96FFFF00u);
    EXPECT_EQ(DEQ_GRADIENT_COLOURS[2], 0x9600B400u);
    EXPECT_EQ(DEQ_GRADIENT_COLOURS[0], DEQ_GRADIENT_COLOURS[4]);
}

constexpr int kCurveWidth = 1000;
constexpr int kCurveHeight = 300;

// A grey back buffer with smoothing on and, as a panel's repaint and a graph's plot set them, a clip.
class CurveCanvas {
public:
    explicit CurveCanvas(const CIntRect& clip)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(nullptr, kCurveWidth, kCurveHeight);
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, kCurveWidth, kCurveHeight, RGB(40, 60, 40));
        graphics = std::make_unique<CGraphics>(&m_dc);
        graphics->Get()->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics->Get()->IntersectClip(ToRectF(clip));
    }
    ~CurveCanvas()
    {
        graphics.reset();
        m_dc.SelectObject(nullptr);
    }

    std::vector<uint32_t> Pixels() const { return m_dc.GetPixelsARGB(kCurveWidth, kCurveHeight); }
    // The grey background again within the rectangle, as a repaint puts it back under the controls.
    void Clear(const CIntRect& rect)
    {
        m_dc.FillSolidRect(rect.left, rect.top, rect.Width(), rect.Height(), RGB(40, 60, 40));
    }

    std::unique_ptr<CGraphics> graphics;

private:
    CDC m_dc;
    CBitmap m_bitmap;
};

// A curve as the graphs draw one: a point per column from x = 20, the dB value of each column given.
std::vector<Gdiplus::PointF> Curve(int columns, const std::function<double(int)>& y)
{
    std::vector<Gdiplus::PointF> points;
    for (int i = 0; i < columns; ++i)
        points.emplace_back(Gdiplus::REAL(20 + i), Gdiplus::REAL(y(i)));
    return points;
}

struct CurveCase {
    const char* what;
    std::vector<Gdiplus::PointF> points;
};

std::vector<CurveCase> CurveCases()
{
    const double line = 150.3;
    return {
        // Nearly flat for the whole width, with the float noise a far band leaves.
        {"flat with a ripple", Curve(960, [&](int i) { return line + 1e-4 * std::sin(i * 0.37); })},
        {"exactly flat", Curve(960, [&](int) { return line; })},
        {"a peak", Curve(960, [&](int i) { return line - 60.0 / (1.0 + std::pow((i - 480) / 40.0, 2)); })},
        // A steep slope of exactly equal steps: the segments are parallel, where the joins reach furthest.
        {"a straight steep fall", Curve(960, [&](int i) { return i < 300 ? 300.0 - 6.5 * i : 10.0; })},
        {"a high-pass falling out of the picture",
         Curve(960, [&](int i) { return line + std::max(0.0, 200.0 - i) * std::max(0.0, 200.0 - i) / 40.0; })},
        {"a notch zig-zagging", Curve(960, [&](int i) { return line + ((i / 3) % 2 ? 80.0 : -30.0) * (i % 7 == 0); })},
        {"a short curve, drawn whole", Curve(100, [&](int i) { return line + 20.0 * std::sin(i * 0.1); })},
    };
}

// Stroked or filled in pieces, a curve is the very pixels of one call within the same clip, whether the clip holds
// the whole curve or cuts it.
TEST(EQCurveDrawing, PiecesGiveThePixelsOfOneCall)
{
    const CIntRect clips[] = {CIntRect(0, 0, kCurveWidth, kCurveHeight), CIntRect(15, 20, 985, 270),
                              CIntRect(333, 100, 583, 190)};
    const Gdiplus::Pen pen(Gdiplus::Color(255, 175, 255, 205), 2.0f);
    const Gdiplus::SolidBrush fill(Gdiplus::Color(0x80, 0xFF, 0xFF, 0xFF));
    Gdiplus::LinearGradientBrush gradient(Gdiplus::PointF(0, 80), Gdiplus::PointF(0, 220), Gdiplus::Color(0xFF00FF00),
                                          Gdiplus::Color(0xFFFF0000));
    for (const CurveCase& c : CurveCases()) {
        // The area down to the line the curve starts from, as a band's area goes down to 0 dB.
        std::vector<Gdiplus::PointF> area = c.points;
        const Gdiplus::REAL base = 150.3f;
        area.insert(area.begin(), Gdiplus::PointF(area.front().X, base));
        area.emplace_back(area.back().X + 1, base);
        for (const CIntRect& clip : clips) {
            CurveCanvas whole(clip), pieces(clip);
            for (const Gdiplus::Brush* brush :
                 {static_cast<const Gdiplus::Brush*>(&fill), static_cast<const Gdiplus::Brush*>(&gradient)}) {
                whole.graphics->Get()->FillPolygon(brush, area.data(), int(area.size()));
                FillCurveArea(pieces.graphics.get(), *brush, area.data(), int(area.size()), clip);
            }
            whole.graphics->Get()->DrawLines(&pen, c.points.data(), int(c.points.size()));
            DrawCurveLines(pieces.graphics.get(), pen, c.points.data(), int(c.points.size()), clip);
            const std::vector<uint32_t> a = whole.Pixels(), b = pieces.Pixels();
            int differing = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                differing += a[i] != b[i];
            EXPECT_EQ(differing, 0) << c.what << ", clip at x " << clip.left;
        }
    }
}

// A band's area (style 1: a gradient, else a half-white fill) under the summed curve, as the EQ graphs draw them.
struct CurvePicture {
    std::vector<CurveLayer> layers;

    CurvePicture(std::vector<Gdiplus::PointF> area, std::vector<Gdiplus::PointF> curve, uint64_t areaStyle = 0)
    {
        CurveLayer fill;
        if (!area.empty()) {
            fill.base = 150.3f;
            fill.points = std::move(area);
            fill.points.insert(fill.points.begin(), Gdiplus::PointF(fill.points.front().X, fill.base));
            fill.points.emplace_back(fill.points.back().X + 1, fill.base);
            fill.style = areaStyle;
        }
        CurveLayer stroke;
        stroke.points = std::move(curve);
        stroke.penWidth = 2.0f;
        layers = {fill, stroke};
    }

    void Draw(CGraphics* graphics, const CIntRect& clip) const
    {
        const Gdiplus::SolidBrush fill(Gdiplus::Color(0x80, 0xFF, 0xFF, 0xFF));
        Gdiplus::LinearGradientBrush gradient(Gdiplus::PointF(0, 80), Gdiplus::PointF(0, 220),
                                              Gdiplus::Color(0xFF00FF00), Gdiplus::Color(0xFFFF0000));
        const CurveLayer& area = layers[0];
        if (area.style == 1)
            FillCurveArea(graphics, gradient, area.points.data(), int(area.points.size()), clip);
        else
            FillCurveArea(graphics, fill, area.points.data(), int(area.points.size()), clip);
        const Gdiplus::Pen pen(Gdiplus::Color(255, 175, 255, 205), 2.0f);
        DrawCurveLines(graphics, pen, layers[1].points.data(), int(layers[1].points.size()), clip);
    }
};

// A picture repainted only in the rectangles a change asks for is the picture drawn afresh after it, pixel for
// pixel; the rectangles lie apart within the plot, and where nothing that reaches a column moved, the column gets
// none.
TEST(EQCurveDrawing, ChangeRectsHoldEveryPixelTheChangeMoves)
{
    const CIntRect plot(15, 20, 985, 270);
    const double line = 150.3;
    const auto peak = [&](double at, double height) {
        return Curve(960, [=](int i) { return line - height / (1.0 + std::pow((i - at) / 40.0, 2)); });
    };
    const auto flat = Curve(960, [&](int) { return line; });
    const auto oneMoved = Curve(960, [&](int i) { return i == 500 ? line - 30.0 : line; });
    const auto fall = [](double from) { return Curve(960, [=](int i) { return i < 300 ? from - 6.5 * i : 10.0; }); };
    const auto zigZag = Curve(960, [&](int i) { return line + ((i / 3) % 2 ? 80.0 : -30.0) * (i % 7 == 0); });
    struct Case {
        const char* what;
        CurvePicture before;
        CurvePicture after;
        // The columns outside which no rectangle may lie (none: anywhere).
        int fromColumn = INT_MIN;
        int toColumn = INT_MAX;
    };
    const Case cases[] = {
        {"a peak raised", {peak(480, 40), peak(480, 40)}, {peak(480, 52), peak(480, 52)}},
        {"a peak moved along", {peak(480, 40), peak(480, 40)}, {peak(492, 40), peak(492, 40)}},
        // Only the points near column 520 differ: the columns more than a piece (128) and a stroke's reach from it
        // keep their pixels.
        {"one point moved", {{}, flat}, {{}, oneMoved}, 520 - 160, 520 + 160},
        {"one point of the area and the curve moved", {flat, flat}, {oneMoved, oneMoved}, 520 - 160, 520 + 160},
        // Parallel segments, where the joins reach furthest, and sharp turns.
        {"a steep fall shifted", {{}, fall(300.0)}, {{}, fall(301.5)}},
        {"a zig-zag flattened", {zigZag, zigZag}, {flat, flat}},
        {"an area appearing", {{}, peak(480, 40)}, {peak(480, 40), peak(480, 40)}},
        {"an area's brush changed", {peak(480, 40), peak(480, 40)}, CurvePicture(peak(480, 40), peak(480, 40), 1)},
    };
    for (const Case& c : cases) {
        CurveCanvas stepped(plot), afresh(plot);
        c.before.Draw(stepped.graphics.get(), plot);
        std::vector<CIntRect> rects;
        AddCurveChangeRects(c.before.layers, c.after.layers, {}, plot, &rects);
        ASSERT_FALSE(rects.empty()) << c.what;
        int64_t pixels = 0;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const CIntRect& r = rects[i];
            pixels += int64_t(r.Width()) * r.Height();
            EXPECT_TRUE(r.left >= plot.left && r.top >= plot.top && r.right <= plot.right && r.bottom <= plot.bottom &&
                        r.left < r.right && r.top < r.bottom)
                << c.what;
            EXPECT_TRUE(r.left >= c.fromColumn && r.right <= c.toColumn)
                << c.what << ": columns " << r.left << ".." << r.right;
            for (std::size_t j = 0; j < i; ++j) {
                CIntRect shared;
                EXPECT_FALSE(shared.IntersectRect(r, rects[j]) && !shared.IsEmpty()) << c.what;
            }
            stepped.Clear(r);
            c.after.Draw(stepped.graphics.get(), r);
        }
        EXPECT_LT(pixels, int64_t(plot.Width()) * plot.Height()) << c.what;
        c.after.Draw(afresh.graphics.get(), plot);
        const std::vector<uint32_t> a = stepped.Pixels(), b = afresh.Pixels();
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            differing += a[i] != b[i];
        EXPECT_EQ(differing, 0) << c.what;
    }
    // Nothing moved, nothing to repaint; marks (a handle before and after, one of them reaching out of the plot)
    // are held whole, once each, joined with the curve's rectangles or not.
    std::vector<CIntRect> none;
    AddCurveChangeRects(CurvePicture(flat, peak(480, 40)).layers, CurvePicture(flat, peak(480, 40)).layers, {}, plot,
                        &none);
    EXPECT_TRUE(none.empty());
    const std::vector<CIntRect> marks = {CIntRect(508, 100, 532, 124), CIntRect(514, 94, 538, 118),
                                         CIntRect(900, 10, 924, 34)};
    for (const bool moved : {false, true}) {
        std::vector<CIntRect> rects;
        AddCurveChangeRects(CurvePicture({}, flat).layers, CurvePicture({}, moved ? oneMoved : flat).layers, marks,
                            plot, &rects);
        for (int y = plot.top - 5; y < plot.bottom; ++y)
            for (int x = plot.left; x < plot.right; ++x) {
                int holding = 0;
                for (const CIntRect& r : rects)
                    holding += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                bool marked = false;
                for (const CIntRect& m : marks)
                    marked |= x >= m.left && x < m.right && y >= m.top && y < m.bottom;
                const bool inPlot = y >= plot.top;
                ASSERT_EQ(holding, marked && inPlot ? 1 : std::min(holding, inPlot ? 1 : 0))
                    << "moved " << moved << " at " << x << ", " << y;
            }
    }
}

} // namespace
