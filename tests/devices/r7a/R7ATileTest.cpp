// The R7A device's sidebar row and system-monitor tile, drawn into an offscreen back buffer.

#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/CR7ATile.h"
#include "platform/Graphics.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/TileCanvas.h"

#include <gtest/gtest.h>

namespace {

// The test subclass only adds a way to set the device's online flag directly. The key defaults to
// 5, with an empty MAC address and a null last argument.
class CTileR7A : public CR7ADevice {
public:
    CTileR7A(CCore* core, std::int32_t model, std::int32_t key = 5)
        : CR7ADevice(core, model, key, "Front of house", CMACAddress(), nullptr)
    {}
    void SetOnline(bool online) { m_online = online; }
};

class R7ATileTest : public ::testing::Test, public TileCanvas {
public:
    R7ATileTest() : TileCanvas(320, 200)
    {
        // The core takes ownership of the device. The fixture keeps only the raw pointer for
        // setting levels and drawing.
        device = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7A>(&core, 301));
    }

    void DrawMonitor()
    {
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        // false is the drawing mode. The measuring call below passes true with null graphics.
        tile.DrawTileProgress(*device, &graphics, &dc, false, &origin);
    }
    void DrawRow(int height = 40)
    {
        Clear();
        Gdiplus::Graphics graphics(&dc);
        // The row is 260 pixels wide and ScaleDpi(height) tall, 40 by default.
        const CIntRect row(0, 0, 260, ScaleDpi(height));
        tile.DrawTile(*device, &dc, &graphics, &row);
    }

    // The bar of channel c: its x centre, and the rows of its top lamp, first bar row and bottom lamp.
    int BarX(int c) const
    {
        // Inputs 0–3 are spaced 1.5u apart from 2.5u. Outputs start at 9.5u, leaving a gap, and
        // ScaleDpi(4) moves to the bar's centre. With u of 8, channel 1 gives int(20 + 12) +
        // ScaleDpi(4) = 32 + ScaleDpi(4), and channel 4 gives 76 + ScaleDpi(4).
        const double u = ScaleDpi(8);
        return int(c < 4 ? 2.5 * u + 1.5 * u * c : (9.5 + 1.5 * (c - 4)) * u) + ScaleDpi(4);
    }
    // The meter area starts ScaleDpi(10) down and is ScaleDpi(100) tall. The lamps sit ScaleDpi(2)
    // inside its top and bottom, and the bar begins ScaleDpi(8) + 1 below the top.
    int TopLampY() const { return ScaleDpi(10) + ScaleDpi(2); }
    int BarTopY() const { return ScaleDpi(10) + ScaleDpi(8) + 1; }
    int BottomLampY() const { return ScaleDpi(10) + ScaleDpi(100) - ScaleDpi(2); }

    CCore core;
    CTileR7A* device = nullptr;
    CR7ATile tile;
};

TEST_F(R7ATileTest, MeasuresWithoutGraphics)
{
    // With null graphics the calls only return heights: ScaleDpi(40) for the row and 202 × dpi /
    // 96 for the monitor.
    EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), ScaleDpi(40));
    EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 202 * GetScreenDpi() / 96);
    const CIntRect area = tile.CalcTileRect(*device, CIntRect(100, 50, 302, 190));
    // The meter area runs from 2.5u to 21u right of the given left edge and is ScaleDpi(100) tall.
    EXPECT_EQ(area.left, 100 + int(2.5 * ScaleDpi(8)));
    EXPECT_EQ(area.right, 100 + 21 * ScaleDpi(8));
    EXPECT_EQ(area.Height(), ScaleDpi(100));
}

TEST_F(R7ATileTest, InputBarsFollowTheLevelAndTheMute)
{
    struct Row {
        std::int32_t level; // 0.01 dB
        bool muted;
        bool topRed, barLit, bottomGreen;
    };
    // These rows walk through the bar's states. At −1 dB and above the bar is full with a red top
    // lamp. At −59 dB only the bottom signal lamp is green, and at −61 dB nothing is lit. A mute
    // (gain flag 1) shows the red lamp over an empty bar.
    const Row rows[] = {
        {-50, false, true, true, true},      // -0.5 dB: full
        {-100, false, true, true, true},     // -1 dB: full
        {-5900, false, false, false, true},  // -59 dB: signal lamp only
        {-6100, false, false, false, false}, // -61 dB: nothing
        {-50, true, true, false, false},     // muted: red lamp, empty bar
    };
    device->SetOnline(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        device->m_settings.levelMeters[1].level = row.level;
        device->m_settings.gains[1].flags = row.muted ? 1 : 0;
        DrawMonitor();
        EXPECT_EQ(IsRed(BarX(1), TopLampY()), row.topRed);
        EXPECT_EQ(!IsDark(BarX(1), BarTopY()), row.barLit);
        EXPECT_EQ(IsGreenish(BarX(1), BottomLampY()), row.bottomGreen);
    }
}

TEST_F(R7ATileTest, OutputsShowTheirLimiterAndAnOfflineDeviceShowsNothing)
{
    device->SetOnline(true);
    // Limiter 2 belongs to output channel 6. Its meter at −100, 1 dB of reduction, lights that bar
    // even though every level is −10 dB. Channel 7's limiter reports no reduction.
    device->m_settings.limiters[2].threshold = 1200;
    device->m_settings.levelMeters[6].level = 0;
    device->m_settings.limiterMeters[2].level = -100;
    for (auto& meter : device->m_settings.levelMeters)
        meter.level = -1000;
    DrawMonitor();
    EXPECT_TRUE(IsRed(BarX(6), TopLampY())) << "limiting by more than 0.5 dB fills the bar";
    EXPECT_FALSE(IsDark(BarX(6), BarTopY()));
    EXPECT_FALSE(IsRed(BarX(7), TopLampY()));
    Save("r7a-monitor-tile-online.png");

    device->SetOnline(false);
    DrawMonitor();
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(IsDark(BarX(c), BarTopY()));
        EXPECT_FALSE(IsRed(BarX(c), TopLampY()));
    }
    // The point at (ScaleDpi(4), ScaleDpi(60)) lies on the status frame, which turns red while the
    // device is offline.
    const COLORREF frame = dc.GetPixel(ScaleDpi(4), ScaleDpi(60));
    EXPECT_GT(GetRValue(frame), 100) << "red status frame";
    EXPECT_LT(GetGValue(frame), 60);
    Save("r7a-monitor-tile-offline.png");
}

TEST_F(R7ATileTest, AnOutputBarIsScaledFromItsLimitersThresholdBelowTheDeviceMaximum)
{
    // A limiter at the device maximum (2200) starts limiting at 0 dB on the reported levels' scale: an output at
    // 0 dB reaches the top of its bar. Read as +22 dB the bar's scale would sit 22 dB too high and stay short.
    device->SetOnline(true);
    for (auto& meter : device->m_settings.levelMeters)
        meter.level = -6100;
    // Limiter 1 drives the bar of output channel 5.
    device->m_settings.limiters[1].threshold = 2200;
    device->m_settings.limiterMeters[1].level = 0;
    device->m_settings.levelMeters[5].level = 0;
    DrawMonitor();
    EXPECT_FALSE(IsDark(BarX(5), BarTopY()));
    EXPECT_FALSE(IsRed(BarX(5), TopLampY())) << "no gain reduction";
}

TEST_F(R7ATileTest, SidebarRowShowsTheStatusLampAndTheModelsColours)
{
    // The status lamp sits ScaleDpi(15) from the row's right edge and ScaleDpi(10) above its
    // bottom.
    const int lampX = 260 - ScaleDpi(15);
    const int lampY = ScaleDpi(40) - ScaleDpi(10);
    DrawRow();
    EXPECT_GT(GetRValue(dc.GetPixel(lampX, lampY)), 150) << "offline: red lamp";
    EXPECT_EQ(dc.GetPixel(2, ScaleDpi(20)) & 0xFFFFFF, dc.GetPixel(200, ScaleDpi(20)) & 0xFFFFFF)
        << "the row's fill is one colour across";
    EXPECT_NE(dc.GetPixel(200, ScaleDpi(20)), RGB(0, 0, 0)) << "model 301 has a fill";
    Save("r7a-sidebar-row-offline.png");
    device->SetOnline(true);
    DrawRow();
    EXPECT_GT(GetGValue(dc.GetPixel(lampX, lampY)), 150) << "online: green lamp";
    EXPECT_LT(GetRValue(dc.GetPixel(lampX, lampY)), 100);
    Save("r7a-sidebar-row-online.png");

    // A second device with model 235 and key 6 draws with no fill colour and has an empty model
    // label.
    auto* other = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7A>(&core, 235, 6));
    Clear();
    Gdiplus::Graphics graphics(&dc);
    const CIntRect row(0, 0, 260, ScaleDpi(40));
    tile.DrawTile(*other, &dc, &graphics, &row);
    EXPECT_EQ(dc.GetPixel(200, ScaleDpi(20)), RGB(0, 0, 0)) << "model 235 has no fill";
    EXPECT_EQ(CR7ATile::ModelLabel(235), "");
}

} // namespace
