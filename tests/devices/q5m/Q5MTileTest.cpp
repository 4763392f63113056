// The Q5M device's sidebar row and system-monitor tile, drawn into an offscreen back buffer. With
// SONDERA_SCREENSHOT_DIR naming a folder, a picture of the family's rows and of both tile widths is written there.

#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/CQ5MTile.h"
#include "platform/Graphics.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/TileCanvas.h"

#include <gtest/gtest.h>

namespace {

// The subclass exposes m_online, so tests can draw the online and offline looks without a
// connection.
class CTileQ5M : public CQ5MDevice {
public:
    // Builds the device with an empty MAC address and a null last argument.
    CTileQ5M(CCore* core, std::int32_t model, std::int32_t key, const std::string& name)
        : CQ5MDevice(core, model, key, name, CMACAddress(), nullptr)
    {}
    void SetOnline(bool online) { m_online = online; }
};

class Q5MTileTest : public ::testing::Test, public TileCanvas {
public:
    Q5MTileTest() : TileCanvas(400, 560) {}

    // Keys start at 5 and rise by one with each device added, so every device has its own key.
    CTileQ5M* Add(std::int32_t model, const std::string& name = "Stage left")
    {
        return CCoreTestAccess::AddDevice(core, std::make_unique<CTileQ5M>(&core, model, 5 + m_made++, name));
    }
    // Draws the system-monitor tile with its origin at (x, y) through a GDI+ Graphics on the
    // canvas DC, in draw mode (false).
    void DrawMonitor(CQ5MDevice& device, int x, int y)
    {
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(x, y);
        tile.DrawTileProgress(device, &graphics, &dc, false, &origin);
    }
    // The row is 260 px wide and ScaleDpi(40) tall, which matches the height DrawTile returns when
    // it only measures.
    void DrawRow(CQ5MDevice& device, int y)
    {
        Gdiplus::Graphics graphics(&dc);
        const CIntRect row(0, y, 260, y + ScaleDpi(40));
        tile.DrawTile(device, &dc, &graphics, &row);
    }

    // The bar of channel c of a tile at x: its x centre, and the rows of its top lamp and first bar row.
    static int BarX(int x, int c)
    {
        const double u = ScaleDpi(8);
        // Inputs sit at 2.5u + 1.5u·c and outputs from 9.5u in steps of 1.5u, plus ScaleDpi(4) to
        // reach the bar's centre. At 96 dpi (u = 8), channel 0 gives 20 + 4 = 24 and channel 4
        // gives 76 + 4 = 80.
        return x + int(c < 4 ? 2.5 * u + 1.5 * u * c : (9.5 + 1.5 * (c - 4)) * u) + ScaleDpi(4);
    }
    static int TopLampY(int y) { return y + ScaleDpi(10) + ScaleDpi(2); }
    static int BarTopY(int y) { return y + ScaleDpi(10) + ScaleDpi(8) + 1; }

    CCore core;
    CQ5MTile tile;
    int m_made = 0;
};

// With null DC and graphics, the draw calls only measure: the row height is ScaleDpi(40) and the
// tile width is scaled from 96 dpi. For model 201 at 96 dpi, a rect from 100 gives a meter area
// from 120 to 100 + 21 × 8 = 268.
TEST_F(Q5MTileTest, TheTileFitsTheModelsChannels)
{
    struct Case {
        std::int32_t model;
        int width;  // at 96 dpi
        int meters; // right edge of the meter area, in units of 8 px
    } cases[] = {{201, 202, 21}, {206, 178, 18}, {243, 178, 18}, {216, 202, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CTileQ5M* device = Add(c.model);
        EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), ScaleDpi(40));
        EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), c.width * GetScreenDpi() / 96);
        const CIntRect area = tile.CalcTileRect(*device, CIntRect(100, 50, 100 + c.width, 190));
        EXPECT_EQ(area.left, 100 + int(2.5 * ScaleDpi(8)));
        EXPECT_EQ(area.right, 100 + c.meters * ScaleDpi(8));
    }
}

TEST_F(Q5MTileTest, AnAmplifierShowsTenBarsAndItsScaleBesideThem)
{
    // Model 206 has four inputs and six outputs, so ten bars are drawn.
    CTileQ5M* device = Add(206);
    device->SetOnline(true);
    CQ5MSettings& s = device->GetCurrentSettings();
    for (auto& meter : s.levelMeters)
        meter.level = -1000;
    // gains[9] is output 6, which is bar 9. limiterMeters[1] is output 2, which is bar 5; these
    // are the two bars whose top lamp must be red.
    s.gains[9].flags |= 1;           // output 6 muted
    s.limiterMeters[1].level = -100; // output 2 limiting
    DrawMonitor(*device, 0, 0);
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(IsRed(BarX(0, c), TopLampY(0)), c == 5 || c == 9) << "limiting and muted outputs";
        EXPECT_NE(dc.GetPixel(BarX(0, c), BarTopY(0) + ScaleDpi(40)), RGB(0, 0, 0)) << "a bar";
    }
    // Bar slot 10 would belong to a seventh output, so only the black background may show there.
    EXPECT_EQ(dc.GetPixel(BarX(0, 10), BarTopY(0) + ScaleDpi(40)), RGB(0, 0, 0)) << "no seventh output";
    // The 0 dB tick is expected at ScaleDpi(24) plus 120 px scaled from 96 dpi, plus one.
    const int tickX = ScaleDpi(24) + 120 * GetScreenDpi() / 96 + 1;
    EXPECT_EQ(dc.GetPixel(tickX, ScaleDpi(18)), RGB(255, 255, 255)) << "the 0 dB tick";

    device->SetOnline(false);
    // Drawn offline, the top of every bar must be dark.
    DrawMonitor(*device, 0, 0);
    for (int c = 0; c < 10; ++c)
        EXPECT_TRUE(IsDark(BarX(0, c), BarTopY(0))) << c;
}

TEST_F(Q5MTileTest, EachModelGetsItsRowColours)
{
    struct Case {
        std::int32_t model;
        COLORREF middle; // the fill half-way down the row; black for none
    } cases[] = {
        {201, RGB(0x46, 0x46, 0x46)}, {209, RGB(0x28, 0x28, 0x28)}, {224, RGB(0x28, 0x28, 0x28)},
        {204, RGB(0x81, 0x00, 0x81)}, {202, RGB(0x81, 0x1B, 0x50)}, {219, RGB(0, 0, 0)},
    };
    // The canvas is cleared before each row, so a model with no fill (219) reads black.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Clear();
        DrawRow(*Add(c.model, ""), 0);
        const COLORREF middle = dc.GetPixel(250, ScaleDpi(20));
        // Each colour channel may differ from the expected one by up to 3.
        EXPECT_NEAR(GetRValue(middle), GetRValue(c.middle), 3);
        EXPECT_NEAR(GetGValue(middle), GetGValue(c.middle), 3);
        EXPECT_NEAR(GetBValue(middle), GetBValue(c.middle), 3);
    }
    EXPECT_EQ(CQ5MTile::ModelLabel(219), "");
}

// Draws ten model rows, with even model numbers online, then an online processor tile and an
// offline amplifier tile side by side. Meter levels fall by 350 per channel from -300, and channel
// 5 is muted.
TEST_F(Q5MTileTest, Picture)
{
    const std::int32_t models[] = {201, 202, 204, 206, 209, 213, 220, 224, 239, 242};
    int y = 0;
    for (std::int32_t model : models) {
        CTileQ5M* device = Add(model, "Q5M " + std::to_string(model));
        device->SetOnline(model % 2 == 0);
        DrawRow(*device, y);
        y += ScaleDpi(40);
    }
    CTileQ5M* processor = Add(201, "Front of house");
    CTileQ5M* amplifier = Add(206, "Delay line amp");
    for (CTileQ5M* device : {processor, amplifier}) {
        device->SetOnline(device == processor);
        CQ5MSettings& s = device->GetCurrentSettings();
        for (std::size_t c = 0; c < s.levelMeters.size(); ++c)
            s.levelMeters[c].level = -300 - std::int32_t(c) * 350;
        s.gains[5].flags |= 1;
    }
    DrawMonitor(*processor, 0, y + ScaleDpi(4));
    // The amplifier tile starts at ScaleDpi(206), just past the 202-wide processor tile.
    DrawMonitor(*amplifier, ScaleDpi(206), y + ScaleDpi(4));
    Save("q5m-tiles.png");
}

} // namespace
