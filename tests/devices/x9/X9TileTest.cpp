// The X9 device's system-view box and system-monitor strip, drawn into an offscreen back buffer: the strip's width by
// channel count, its scale, its bars (two inputs, then the outputs after a gap) and the box's status light.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/DrawingHelpers.h"
#include "foundation/types/CIntPoint.h"
#include "panels/CDeviceTile.h"
#include "platform/Graphics.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/devices/shared/TileCanvas.h"
#include "tests/support/CScratchFolder.h"

namespace {

class X9TileTest : public X9PanelTest, public TileCanvas {
protected:
    X9TileTest() : TileCanvas(300, 160), dpi(96) {}

    int DrawStrip(CX9Device* d)
    {
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        return CDeviceTile::For(*d).DrawTileProgress(*d, &graphics, &dc, false, &origin);
    }
    void DrawBox(CX9Device* d)
    {
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntRect box(0, 0, 260, 40);
        CDeviceTile::For(*d).DrawTile(*d, &dc, &graphics, &box);
    }
    bool Red(int x, int y) const
    {
        const COLORREF c = dc.GetPixel(x, y);
        return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
    }

    ScopedScreenDpi dpi;
};

// Bars are 8 wide with their lamps: top lamp y 10-13, bar y 18-101, bottom lamp 106-109 in a 140-high strip.
constexpr int kTopLamp = 11;
constexpr int kBarTop = 18;
constexpr int kBarHeight = 84;
// Bars' left edges: inputs 20 and 32, outputs from 52 every 12.
constexpr int kInputBar[2] = {20, 32};
constexpr int kOutputBar = 52;

TEST_F(X9TileTest, TheStripIsAsWideAsItsChannelsNeedWithTheScaleAfterTheBars)
{
    struct Row {
        std::int32_t model;
        int width;
        int scale;
    };
    for (const Row& row : {Row{203, 106, 72}, Row{226, 130, 96}}) {
        CX9Device* d = Make(row.model);
        EXPECT_EQ(CDeviceTile::For(*d).DrawTileProgress(*d, nullptr, nullptr, true, nullptr), row.width);
        EXPECT_EQ(DrawStrip(d), row.width);
        // The 0 dB tick: three white pixels at the top of the bars.
        EXPECT_EQ(dc.GetPixel(row.scale + 1, kBarTop), RGB(255, 255, 255)) << row.model;
        EXPECT_NE(dc.GetPixel(row.scale - 2, kBarTop), RGB(255, 255, 255)) << row.model;
    }
}

TEST_F(X9TileTest, InputBarsFollowTheLevelAndTheMute)
{
    CSwitchableX9* d = Make(226);
    d->SetOnline(true);
    CX9Settings& s = d->GetCurrentSettings();
    s.levelMeters[0].level = -50; // -0.5 dB: full, red lamp
    s.levelMeters[1].level = -2000;
    s.gains[1].flags |= 1; // muted: empty, red lamp
    DrawStrip(d);
    Save("x9-monitor-strip.png");
    const int a = kInputBar[0] + 3, b = kInputBar[1] + 3;
    EXPECT_TRUE(Red(a, kTopLamp));
    EXPECT_FALSE(IsDark(a, kBarTop + 1)) << "a full bar";
    EXPECT_TRUE(Red(b, kTopLamp));
    EXPECT_TRUE(IsDark(b, kBarTop + kBarHeight - 2)) << "an empty bar";
}

TEST_F(X9TileTest, AnInputLightsItsTopLampOnlyAboveMinusOneDecibel)
{
    CSwitchableX9* d = Make(226);
    d->SetOnline(true);
    const int a = kInputBar[0] + 3;
    for (const auto& [level, red] :
         {std::pair{-101, false}, std::pair{-100, false}, std::pair{-99, true}, std::pair{0, true}}) {
        SCOPED_TRACE(level);
        d->GetCurrentSettings().levelMeters[0].level = level;
        DrawStrip(d);
        EXPECT_EQ(Red(a, kTopLamp), red);
    }
}

TEST_F(X9TileTest, AnOutputBarRunsFromItsLimiterThresholdAndAnOfflineDeviceShowsNone)
{
    CSwitchableX9* d = Make(226);
    d->SetOnline(true);
    CX9Settings& s = d->GetCurrentSettings();
    s.limiters[0].threshold = d->GetLimiterMaxLevel() - 600;
    ASSERT_EQ(d->GetValue(CParamAddress(d->GetKey(), 2, 7, 1, 0, 0)).GetHundredths(), -600);
    const int x = kOutputBar + 3;
    struct Row {
        std::int32_t level;
        int unlit; // dark rows from the bar's top
    };
    // Levels above the threshold draw as the threshold; 20 dB below it is half the bar.
    for (const Row& row : {Row{0, 0}, Row{-2600, 42}}) {
        s.levelMeters[2].level = row.level;
        DrawStrip(d);
        if (row.unlit > 0) {
            EXPECT_TRUE(IsDark(x, kBarTop + row.unlit - 1)) << row.level;
        }
        EXPECT_FALSE(IsDark(x, kBarTop + row.unlit + 1)) << row.level;
        EXPECT_FALSE(Red(x, kTopLamp)) << "no limiting";
    }
    s.limiterMeters[0].level = -700; // more than 6 dB of limiting
    DrawStrip(d);
    EXPECT_TRUE(Red(x, kTopLamp));

    d->SetOnline(false);
    DrawStrip(d);
    EXPECT_TRUE(IsDark(x, kBarTop + 1)) << "offline";
    EXPECT_FALSE(Red(x, kTopLamp));
}

TEST_F(X9TileTest, TheBoxShowsTheModelColoursAndTheStatusLight)
{
    CScratchFolder folder;
    WriteX9Firmware(folder / "Y6B_2.bin", 4020000);
    m_core->ScanFirmwareFolder(folder.Path());
    CSwitchableX9* d = Make(226);
    d->GetInfo().firmwareVersion = 4010000;
    // The light's centre: 15 px from the right edge, 10 px up from the bottom.
    const int lampX = 260 - 15, lampY = 40 - 10;
    DrawBox(d);
    Save("x9-sidebar-box-offline.png");
    EXPECT_GT(GetRValue(dc.GetPixel(lampX, lampY)), 150) << "offline: red";
    EXPECT_LT(GetGValue(dc.GetPixel(lampX, lampY)), 100);
    EXPECT_EQ(dc.GetPixel(130, 2), dc.GetPixel(130, 37)) << "the model's grey gradient is symmetric";
    d->SetOnline(true);
    DrawBox(d);
    Save("x9-sidebar-box-update.png");
    EXPECT_GT(GetRValue(dc.GetPixel(lampX, lampY)), 150) << "an update: yellow";
    EXPECT_GT(GetGValue(dc.GetPixel(lampX, lampY)), 150);
}

TEST_F(X9TileTest, EachModelFillsItsBoxWithItsOwnColours)
{
    struct Row {
        std::int32_t model;
        COLORREF middle; // the gradient's middle stop, half-way down the box
    };
    const Row rows[] = {
        {203, RGB(0x81, 0x1B, 0x50)}, {205, RGB(0x81, 0x00, 0x81)}, {227, RGB(0x81, 0x00, 0x81)},
        {234, RGB(0x28, 0x28, 0x28)}, {229, RGB(0x28, 0x28, 0x28)}, {238, RGB(0x28, 0x28, 0x28)},
        {208, RGB(0x46, 0x46, 0x46)}, {226, RGB(0x46, 0x46, 0x46)},
    };
    for (const Row& row : rows) {
        DrawBox(Make(row.model));
        // Right of the texts, left of the light.
        const COLORREF got = dc.GetPixel(200, 20);
        EXPECT_NEAR(GetRValue(got), GetRValue(row.middle), 3) << row.model;
        EXPECT_NEAR(GetGValue(got), GetGValue(row.middle), 3) << row.model;
        EXPECT_NEAR(GetBValue(got), GetBValue(row.middle), 3) << row.model;
    }
}

} // namespace
