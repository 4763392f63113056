// What the value field, the button and the check box paint into their panel's back buffer.

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CTextControl.h"
#include "core/CImageHolder.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ValueControlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using valuefixture::ValueControlTest;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Extracts one 8-bit channel: shift 0 is blue, 8 green, 16 red and 24 alpha. For 0xFF40C080, a
// shift of 8 gives 0xC0, which is 192.
int Channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

// Close enough for anti-aliased edges and rounding in blends.
bool Near(uint32_t a, uint32_t b, int tolerance = 3)
{
    // All four channels, alpha included, must lie within the tolerance. The bound is inclusive, so
    // a difference of exactly 3 still passes by default.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    return true;
}

// Paints the fixture's panel into its memory device context while the screen DPI is held at 96.
// Pixel positions and font sizes in these tests rely on that fixed DPI.
class DrawTest : public ValueControlTest {
protected:
    DrawTest() : dpi(96) {}

    void Paint()
    {
        // The back buffer is created at 200 by 100 on the first paint only, and later paints reuse
        // it. Every pixel coordinate read in these tests must therefore stay inside that size.
        if (!panel.GetMemoryDC())
            panel.Resize(200, 100, CDC::GetScreenDC());
        const CIntRect all(0, 0, 200, 100);
        // Asks for the whole buffer, so a pixel read afterwards shows the current state rather
        // than what an earlier paint left there.
        panel.Redraw(&all, true, true);
    }
    uint32_t Pixel(int x, int y) const { return panel.GetMemoryDC()->GetPixelARGB(x, y); }
    // Pixels of the rectangle that are not the given colour: the text drawn over a plain fill.
    int CountOther(const CIntRect& r, uint32_t colour) const
    {
        // Counts the differing pixels without locating them, so the checks hold however the font
        // renders its glyphs.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Pixel(x, y) != colour;
        return n;
    }

    ScopedScreenDpi dpi;
};

TEST_F(DrawTest, FieldFillsItsBoxAndDrawsItsTextUnlessTheDeviceHidesIt)
{
    const CParamAddress address = Address(0, 3, 2);
    Preset(CParamValue(address, 12340, PVT_DELAY));
    auto* text = panel.Add(
        std::make_unique<CTextControl>(&panel, &address, 0, 2000000, 0, CTextControl::STYLE_FILL, 10, 10, 110, 40));
    text->SetFontSize(14.0f);
    Paint();
    const CIntRect inside(14, 14, 106, 36);
    // x 12 lies between the field's left edge at 10 and the inset checked below, which starts at
    // 14.
    EXPECT_EQ(Pixel(12, 25), kBlack); // the fill, left of the centred text
    EXPECT_GT(CountOther(inside, kBlack), 20);

    // Once the parameter is hidden, the fill stays but no pixel inside the inset differs from
    // black, so the text is gone entirely.
    MakeHidden(address);
    Paint();
    EXPECT_EQ(CountOther(inside, kBlack), 0);
}

TEST_F(DrawTest, FieldTextColourShowsMuteRangeAndAvailability)
{
    const CParamAddress gain = Address(0, 1, 0);
    const CParamAddress mute = Address(0, 1, 1);
    Preset(CParamValue(gain, -350));
    Preset(CParamValue(mute, 0, PVT_BOOL));
    auto* text = panel.Add(std::make_unique<CTextControl>(&panel, &gain, -8000, 1200, 0, 0x1100, 10, 10, 110, 40));
    text->SetTextColour(CColour(255, 200, 100, 50));

    EXPECT_EQ(text->GetShownTextColour(), CColour(255, 200, 100, 50));
    // -9000 is below the field's minimum of -8000, so the field shows opaque yellow (r 255, g 255,
    // b 0) instead of its own colour.
    Preset(CParamValue(gain, -9000));
    EXPECT_EQ(text->GetShownTextColour(), CColour(255, 255, 255, 0));
    // The gain is still at -9000 here, so the mute's red takes precedence over the out-of-range
    // yellow.
    Preset(CParamValue(mute, 1, PVT_BOOL));
    EXPECT_EQ(text->GetShownTextColour(), CColour(255, 255, 0, 0));
    Preset(CParamValue(mute, 0, PVT_BOOL));
    Preset(CParamValue(gain, -350));
    // Back in range and unmuted, an unavailable parameter halves each colour component: 200, 100,
    // 50 becomes 100, 50, 25, and alpha stays 255.
    MakeUnavailable(gain);
    EXPECT_EQ(text->GetShownTextColour(), CColour(255, 100, 50, 25));
}

TEST_F(DrawTest, LockedFieldShowsThePadlockInItsMiddle)
{
    const CParamAddress address = Address(0, 3, 2);
    Preset(CParamValue(address, 0, PVT_STRING));
    panel.Add(std::make_unique<CTextControl>(&panel, &address, 0, 0, 0, CTextControl::STYLE_FILL, 10, 10, 50, 40));
    Paint();
    // Point (27, 30) is just left of the field's centre x of 30 and in its lower half. Before
    // locking it lies in the black fill.
    EXPECT_EQ(Pixel(27, 30), kBlack);
    MakeLocked(address);
    Paint();
    // The padlock's body fills its lower half; its colour is a warm yellow.
    const uint32_t body = Pixel(27, 30);
    EXPECT_TRUE(Near(body, 0xFFE6BE28, 8)) << std::hex << body;
}

TEST_F(DrawTest, FocusedFieldIsOutlinedInTheFrameColour)
{
    const CParamAddress address = Address(0, 3, 2);
    Preset(CParamValue(address, 0, PVT_STRING));
    auto* text = panel.Add(std::make_unique<CTextControl>(&panel, &address, 0, 0, 0, 0, 10, 10, 110, 40), true);
    Paint();
    // Row 10 is the field's top edge. While the field is unfocused no outline is drawn there, so
    // the panel background shows.
    EXPECT_EQ(Pixel(60, 10), 0xFF141464); // panel background
    // A press and release inside the field, passed through the panel, gives the field focus
    // because it was added as a tab stop.
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_LBUTTONUP, 20, 20);
    ASSERT_EQ(panel.GetFocusedControl(), text);
    Paint();
    // The loose tolerance of 40 per channel allows for anti-aliasing of the outline on the edge
    // row.
    EXPECT_TRUE(Near(Pixel(60, 10), kWhite, 40)) << std::hex << Pixel(60, 10);
}

TEST_F(DrawTest, ButtonIsFullColourWhenLitHalfWhenNotAndVeiledWhenUnavailable)
{
    const CParamAddress address = Address(0, 3, 4);
    Preset(CParamValue(address, 1, PVT_BOOL));
    panel.Add(std::make_unique<CButtonControl>(&panel, 10, 10, 60, 40, &address, nullptr, nullptr, 0xFF40C080,
                                               CButtonControl::STYLE_NO_HOVER));
    Paint();
    // Point (35, 25) is the button's centre.
    EXPECT_TRUE(Near(Pixel(35, 25), 0xFF40C080));
    Preset(CParamValue(address, 0, PVT_BOOL));
    Paint();
    // Off halves each channel, so 0x40C080 becomes 0x206040.
    EXPECT_TRUE(Near(Pixel(35, 25), 0xFF206040)) << std::hex << Pixel(35, 25);
    MakeUnavailable(address);
    // Unavailable while off: each halved channel is averaged with 0x80. For red, (0x20 + 0x80) / 2
    // = 0x50, which gives 0xFF507060.
    Paint();
    // Half brightness under a half-transparent grey.
    EXPECT_TRUE(Near(Pixel(35, 25), 0xFF507060, 4)) << std::hex << Pixel(35, 25);
}

TEST_F(DrawTest, ButtonWithPicturesShowsThePictureOfItsStateFadedWhenUnavailable)
{
    const CParamAddress address = Address(0, 3, 4);
    Preset(CParamValue(address, 1, PVT_BOOL));
    CImageHolder padlock(4121);
    // Without an image, the pixel checks below would test the plain colour instead of the picture.
    ASSERT_NE(padlock.GetImage(), nullptr);
    panel.Add(std::make_unique<CButtonControl>(&panel, 10, 10, 38, 38, &address, nullptr, &padlock, 0xFF0000FF,
                                               CButtonControl::STYLE_NO_HOVER));
    Paint();
    // Stretched twice over: the body's lower rows land in the lower part of the button.
    const uint32_t lit = Pixel(24, 36);
    EXPECT_TRUE(Near(lit, 0xFFE6BE28, 8)) << std::hex << lit;

    // Off: no off picture, so the colour at half brightness.
    Preset(CParamValue(address, 0, PVT_BOOL));
    Paint();
    // 0xFF halved is 0x7F or 0x80 depending on rounding, hence the tolerance of 2.
    EXPECT_TRUE(Near(Pixel(24, 36), 0xFF000080, 2)) << std::hex << Pixel(24, 36);

    Preset(CParamValue(address, 1, PVT_BOOL));
    MakeUnavailable(address);
    Paint();
    const uint32_t faded = Pixel(24, 36);
    const uint32_t background = 0xFF141464;
    for (int shift : {0, 8, 16}) {
        // Alpha (shift 24) is left out. For red: 0.3 × 0xE6 (230) + 0.7 × 0x14 (20) = 69 + 14 =
        // 83.
        const int expected = int(0.3 * Channel(0xFFE6BE28, shift) + 0.7 * Channel(background, shift));
        EXPECT_NEAR(Channel(faded, shift), expected, 8) << std::hex << faded;
    }
}

TEST_F(DrawTest, PaintingAsksTheModelNothing)
{
    const CParamAddress gain = Address(0, 1, 0);
    const CParamAddress button = Address(0, 3, 4);
    const CParamAddress box = Address(0, 3, 6);
    Preset(CParamValue(gain, -350));
    Preset(CParamValue(button, 1, PVT_BOOL));
    Preset(CParamValue(box, 1, PVT_BOOL));
    panel.Add(std::make_unique<CTextControl>(&panel, &gain, -8000, 1200, 0, 0x1100, 10, 10, 60, 30), true);
    panel.Add(std::make_unique<CButtonControl>(&panel, 70, 10, 110, 30, &button, nullptr, nullptr, 0xFF40C080, 0));
    panel.Add(std::make_unique<CCheckBoxControl>(&panel, "Link", &box, 0, 120, 10, 190, 30));
    Paint();
    PanelMouse(MOUSE_MOVE, 80, 20); // hover and focus look come from the panel, not the model
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    PanelMouse(MOUSE_LBUTTONUP, 20, 20);
    // Counting starts after the first paint and the mouse events, so only the reads made by the
    // second paint are measured.
    device->queries = 0;
    Paint();
    EXPECT_EQ(device->queries, 0);
}

TEST_F(DrawTest, FieldShowsDegreesOnceItsBandBecomesAPhaseFilter)
{
    const CParamAddress q = Address(1, 20, 5, 2);
    Preset(CParamValue(q, 90, PVT_Q));
    auto* text = panel.Add(std::make_unique<CTextControl>(&panel, &q, 25, 12800, 0, 0, 10, 10, 110, 40));
    // The stored value 90 is shown as a Q of 0.900.
    EXPECT_EQ(text->GetShownText(), "0.900");
    // Discards the repaint requests posted by earlier presets, so the next take holds only what
    // the filter type change caused.
    mainWindow.TakeRects();
    // Parameter 4 at the same subindex 2 is the band's filter type, and index 6 switches the field
    // to degrees.
    Preset(CParamValue(Address(1, 20, 4, 2), 6, PVT_INDEX));
    EXPECT_EQ(text->GetShownText(), "90\xC2\xB0");
    const std::vector<CIntRect> rects = mainWindow.TakeRects();
    // The field's own redraw rectangle must be among the rectangles posted to the main window.
    EXPECT_NE(std::find(rects.begin(), rects.end(), text->GetRedrawRect()), rects.end());
    // Another band's filter type is not this field's business.
    Preset(CParamValue(Address(1, 20, 4, 3), 0, PVT_INDEX));
    // Subindex 3 belongs to a different band, so nothing at all is posted.
    EXPECT_TRUE(mainWindow.TakeRects().empty());
}

TEST_F(DrawTest, CheckBoxShowsItsTickOnlyWhileOnAndAvailable)
{
    const CParamAddress address = Address(0, 3, 6);
    Preset(CParamValue(address, 0, PVT_BOOL));
    panel.Add(
        std::make_unique<CCheckBoxControl>(&panel, "Link", &address, CCheckBoxControl::STYLE_FILL, 10, 10, 110, 30));
    Paint();
    // Point (20, 20) is inside the box where the tick goes. Point (10, 20) is on the control's
    // left edge, where the outline runs.
    EXPECT_EQ(Pixel(20, 20), kBlack);
    EXPECT_TRUE(Near(Pixel(10, 20), kWhite, 60)) << std::hex << Pixel(10, 20); // the box's outline

    Preset(CParamValue(address, 1, PVT_BOOL));
    Paint();
    // On and available, the tick paints (20, 20) white.
    EXPECT_EQ(Pixel(20, 20), kWhite);

    MakeUnavailable(address);
    Paint();
    // Unavailable hides the tick even though the value is still 1, and the outline dims to mid
    // grey.
    EXPECT_EQ(Pixel(20, 20), kBlack);
    EXPECT_TRUE(Near(Pixel(10, 20), 0xFF7F7F7F, 60)) << std::hex << Pixel(10, 20);
}

} // namespace
