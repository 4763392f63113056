// The level and gain-reduction meters, the progress bar and the image control: what they light, and that a
// meter's update repaints only what changed and survives a full repaint over it.

#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CLoadProgressControl.h"
#include "controls/CMeterControl.h"
#include "core/CImageHolder.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/controls/ValueControlFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

namespace {

using valuefixture::ValueControlTest;

constexpr uint32_t kUnlit = 0xFF202020;
constexpr uint32_t kMarker = 0xFFFF00FF;
constexpr uint32_t kPanel = 0xFF141464;
constexpr int32_t kMeterObject = 9;

// A 16 x 100 meter at (20, 10): its bar strip runs from x = 24 to 32, so x = 28 is its middle column.
const CIntRect kMeterRect(20, 10, 36, 110);

class MeterTest : public ValueControlTest {
protected:
    MeterTest() : dpi(96) {}

    CParamAddress Level(int32_t channel = 0) const { return Address(channel, kMeterObject, 3); }
    CMeterControl* AddMeter(int32_t style = 0, int32_t level = -3000, const CIntRect& r = kMeterRect,
                            int32_t channel = 0)
    {
        Preset(CParamValue(Level(channel), level));
        const CParamAddress address = Level(channel);
        return panel.AddOverlay(
            std::make_unique<CMeterControl>(&panel, &address, style, 3000, r.left, r.top, r.right, r.bottom));
    }
    void Show() { panel.Resize(200, 130, CDC::GetScreenDC()); }
    uint32_t Pixel(int x, int y) const { return panel.GetMemoryDC()->GetPixelARGB(x, y); }
    // The rows of the column from top to bottom that show a lit colour.
    std::vector<int> LitRows(int x, int top, int bottom) const
    {
        std::vector<int> rows;
        for (int y = top; y < bottom; ++y)
            if (Pixel(x, y) != kUnlit && Pixel(x, y) != kPanel)
                rows.push_back(y);
        return rows;
    }
    static std::vector<int> Rows(int from, int to)
    {
        std::vector<int> rows;
        for (int y = from; y < to; ++y)
            rows.push_back(y);
        return rows;
    }
    // A device reports a level by itself: only overlay controls hear of it; returns the rectangles posted.
    std::vector<CIntRect> Report(const CParamAddress& address, int32_t hundredths)
    {
        core.ApplyParamToDevice(CParamValue(address, hundredths), nullptr);
        return mainWindow.TakeRects();
    }
    // What a floating window does with them while the overlay flag is set.
    void RepaintOverlay(const std::vector<CIntRect>& rects)
    {
        for (const CIntRect& r : rects)
            panel.RedrawOverlay(&r, true);
    }

    ScopedScreenDpi dpi;
};

TEST_F(MeterTest, MetersLightTheirLevelBelowTheReference)
{
    struct {
        bool gainReduction;
        int32_t style;
        int32_t range;
        int32_t reference;
        int32_t value;
        int32_t lit;
    } cases[] = {
        {false, 0, 3000, 0, -1500, 50}, // the lower half
        {false, 0, 3000, 0, -3000, 0},
        {false, 0, 3000, 0, -4000, 0},
        {false, 0, 3000, 0, 0, 100},
        {false, 0, 3000, 0, 600, 100},
        {false, 0, 3000, 600, -900, 50},                             // the span hangs from the reference
        {false, CMeterControl::STYLE_SEGMENTED, 3000, 0, -1450, 16}, // of 30 segments
        {false, CMeterControl::STYLE_SEGMENTED, 3000, 0, -3100, 0},
        {false, CMeterControl::STYLE_HORIZONTAL, 3000, 0, -1500, 8}, // of 16 pixels, from the right
        {true, 0, 1000, 0, -500, 50},                                // the upper half
        {true, 0, 1000, 0, 300, 0},
        {true, CGRMeterControl::STYLE_SEGMENTED, 1000, 0, -500, 5},
    };
    int channel = 0;
    for (const auto& c : cases) {
        const CParamAddress address = Address(++channel, kMeterObject, 3);
        Preset(CParamValue(Address(channel, kMeterObject, 1), c.reference));
        Preset(CParamValue(address, c.value));
        std::unique_ptr<CBarMeter> meter;
        const CIntRect& r = kMeterRect;
        if (c.gainReduction)
            meter =
                std::make_unique<CGRMeterControl>(&panel, &address, c.style, c.range, r.left, r.top, r.right, r.bottom);
        else
            meter =
                std::make_unique<CMeterControl>(&panel, &address, c.style, c.range, r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(meter->GetLitAmount(), c.lit) << c.gainReduction << " " << c.style << " " << c.value;
    }
}

TEST_F(MeterTest, FullDrawingsLightTheBarFromItsFoot)
{
    AddMeter(0, -1500);
    const CParamAddress reduction = Address(0, 5, 3);
    Preset(CParamValue(reduction, -500));
    panel.AddOverlay(std::make_unique<CGRMeterControl>(&panel, &reduction, 0, 1000, 60, 10, 76, 110));
    Show();
    EXPECT_EQ(LitRows(28, 10, 110), Rows(60, 110)) << "level: lit from the bottom";
    EXPECT_EQ(LitRows(68, 10, 110), Rows(10, 60)) << "gain reduction: lit from the top";
    const uint32_t foot = Pixel(28, 108), top = Pixel(68, 11);
    EXPECT_TRUE(((foot >> 8) & 0xFF) > 0xB0 && ((foot >> 16) & 0xFF) < 0x20)
        << std::hex << foot << ": green at the foot";
    EXPECT_TRUE(((top >> 16) & 0xFF) == 0xFF && ((top >> 8) & 0xFF) > 0xF0) << std::hex << top << ": yellow at the top";
    DumpPanelPng(panel, "meters");
}

TEST_F(MeterTest, AnUpdateRepaintsOnlyTheStripBetweenTheOldAndTheNewLevel)
{
    CMeterControl* meter = AddMeter(0, -1800); // 40 %
    CMeterControl* other = AddMeter(0, -1800, {60, 10, 76, 110}, 1);
    Show();
    panel.GetMemoryDC()->SetPixel(28, 105, RGB(255, 0, 255)); // lit before and after: must not be painted again
    panel.backgrounds = 0;

    const std::vector<CIntRect> posted = Report(Level(), -1200); // 60 %
    EXPECT_EQ(posted, std::vector<CIntRect>{CIntRect(24, 50, 32, 70)});
    RepaintOverlay(posted);
    EXPECT_EQ(Pixel(28, 105), kMarker);
    EXPECT_EQ(LitRows(28, 10, 104), Rows(50, 104));
    EXPECT_EQ(panel.backgrounds, 0) << "no background under a meter's update";
    EXPECT_EQ(other->GetDrawnAmount(), 40);

    EXPECT_TRUE(Report(Level(), -1199).empty()) << "the same pixel row: nothing to repaint";
    const std::vector<CIntRect> down = Report(Level(), -2700); // 10 %
    EXPECT_EQ(down, std::vector<CIntRect>{CIntRect(24, 50, 32, 100)});
    RepaintOverlay(down);
    EXPECT_EQ(LitRows(28, 10, 104), Rows(100, 104));
    EXPECT_EQ(meter->GetDrawnAmount(), 10);
}

TEST_F(MeterTest, AFullRepaintOverAMeterDoesNotLoseItsLevel)
{
    CMeterControl* meter = AddMeter(0, -1800); // 40 % drawn
    Show();
    // The level rises, but before its strip is repainted a neighbour's repaint paints the upper part of the panel,
    // background and all, over the meter.
    const std::vector<CIntRect> lost = Report(Level(), -1200);
    const CIntRect upper(0, 0, 200, 60);
    panel.Redraw(&upper, true, true);
    // The next update draws from what the buffer really holds.
    RepaintOverlay(Report(Level(), -900)); // 70 %
    EXPECT_EQ(LitRows(28, 10, 110), Rows(40, 110));

    // A host's full repaint of everything, then a fall: the meter still paints from where the full drawing left it.
    Report(Level(), -2100);
    panel.RedrawVisible();
    EXPECT_EQ(LitRows(28, 10, 110), Rows(80, 110));
    RepaintOverlay(Report(Level(), -1500));
    EXPECT_EQ(LitRows(28, 10, 110), Rows(60, 110));

    // A rectangle repainted late changes nothing any more.
    RepaintOverlay(lost);
    EXPECT_EQ(LitRows(28, 10, 110), Rows(60, 110));
    EXPECT_FALSE(meter->IsFullRepaintPending());
}

TEST_F(MeterTest, SegmentedMeterLightsAndClearsWholeSegments)
{
    CMeterControl* meter = AddMeter(CMeterControl::STYLE_SEGMENTED, -1450); // 16 of 30
    Show();
    // 30 segments in 100 pixels: each 2 high with a 1 pixel gap, counted from the bottom.
    const auto litSegments = [&] {
        int lit = 0;
        for (int i = 0; i < 30; ++i)
            lit += Pixel(28, 110 - (i + 1) * 3) != kUnlit;
        return lit;
    };
    EXPECT_EQ(litSegments(), 16);
    RepaintOverlay(Report(Level(), -600)); // 24.5 rounds down to 24
    EXPECT_EQ(litSegments(), 24);
    RepaintOverlay(Report(Level(), -2950));
    EXPECT_EQ(litSegments(), 1);
    EXPECT_EQ(meter->GetDrawnAmount(), 1);
}

TEST_F(MeterTest, HorizontalMeterFollowsTheValueBetweenFullDrawings)
{
    AddMeter(CMeterControl::STYLE_HORIZONTAL, -1500, {20, 40, 120, 56}); // 100 wide, the strip y = 44..52
    Show();
    const auto litColumns = [&] {
        int lit = 0;
        for (int x = 20; x < 120; ++x)
            lit += Pixel(x, 48) != kUnlit;
        return lit;
    };
    EXPECT_EQ(litColumns(), 50);
    RepaintOverlay(Report(Level(), -750));
    EXPECT_EQ(litColumns(), 75);
    EXPECT_NE(Pixel(119, 48), kUnlit) << "lit from the right";
    EXPECT_EQ(Pixel(20, 48), kUnlit);
}

TEST_F(MeterTest, AMovedOrShownMeterPaintsInFullOnItsNextUpdate)
{
    CMeterControl* meter = AddMeter(0, -1800);
    Show();
    meter->SetVisible(false);
    meter->SetVisible(true);
    EXPECT_EQ(Report(Level(), -1200), std::vector<CIntRect>{kMeterRect});
    meter->SetRect(40, 10, 56, 110);
    EXPECT_TRUE(meter->IsFullRepaintPending());
    const CIntRect moved(40, 10, 56, 110);
    panel.RedrawOverlay(&moved, true);
    EXPECT_EQ(LitRows(48, 10, 110), Rows(50, 110));
    EXPECT_FALSE(meter->IsFullRepaintPending());
}

TEST_F(MeterTest, ProgressShowsOnlyWhileAnOperationRuns)
{
    const CParamAddress percent = Address(0, 20, 4, 2);
    const CParamAddress bar(kDevice, 0, 20, 7, 2, 5);
    auto* progress = panel.Add(std::make_unique<CLoadProgressControl>(&panel, 20, 10, 120, 40, &bar, 0xFF3080FF));
    progress->SetText("Loading");
    Show();
    // Any parameter id of its object and sub-index reaches it.
    EXPECT_TRUE(progress->Matches(&percent));
    const CParamAddress otherBand = Address(0, 20, 4, 3);
    EXPECT_FALSE(progress->Matches(&otherBand));

    struct {
        int32_t percent;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {50, true}, {98, true}, {99, false}, {100, false}};
    for (const auto& c : cases) {
        device->values[valuefixture::KeyOf(bar)] = CParamValue(bar, c.percent, PVT_INTEGER);
        progress->OnParameterChanged(&bar);
        panel.RedrawVisible();
        EXPECT_EQ(Pixel(22, 35) != kPanel, c.shown) << c.percent;
    }
    device->values[valuefixture::KeyOf(bar)] = CParamValue(bar, 50, PVT_INTEGER);
    progress->OnParameterChanged(&bar);
    panel.RedrawVisible();
    EXPECT_EQ(Pixel(60, 35), 0xFF3080FFu) << "the filled half";
    EXPECT_EQ(Pixel(80, 35), 0xFF000000u) << "the rest";
    DumpPanelPng(panel, "progress");
}

TEST_F(MeterTest, ImageIsStretchedOverItsRectangle)
{
    CImageHolder picture(4121u);
    ASSERT_NE(picture.GetImage(), nullptr);
    auto* image = panel.Add(std::make_unique<CImageControl>(&panel, 10, 10, 110, 110, nullptr, &picture));
    Show();
    int drawn = 0;
    for (int y = 10; y < 110; y += 5)
        for (int x = 10; x < 110; x += 5)
            drawn += Pixel(x, y) != kPanel;
    EXPECT_GT(drawn, 40) << "the picture covers the rectangle, not its own size";
    DumpPanelPng(panel, "image");
    image->SetImage(nullptr);
    panel.RedrawVisible();
    EXPECT_EQ(Pixel(60, 60), kPanel);
}

} // namespace
