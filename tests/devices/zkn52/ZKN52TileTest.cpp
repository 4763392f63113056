// The ZKN52 device's sidebar row and system-monitor tile, drawn into an offscreen back buffer: the tile's size, the
// look of each of the sixteen output bars by level, mute, limiter, fire alarm and online state, and a level report
// that repaints only the bar it moves.

#include "comm/CDeviceMessage.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/CZKN52Tile.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "platform/Graphics.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/TileCanvas.h"

#include <gtest/gtest.h>

namespace {

// A device whose online state can be set directly and which can be fed a meter report carrying a
// chosen fire-alarm value.
class CTileZKN52 : public CZKN52Device {
public:
    CTileZKN52(CCore* core, std::int32_t model, std::int32_t key)
        : CZKN52Device(core, model, key, "Balcony", CMACAddress())
    {}
    void SetOnline(bool online) { m_online = online; }
    // A meter report with the fire-alarm word as given.
    void ReportFireAlarm(std::int32_t alarm)
    {
        // 34 zero words; the fire-alarm value goes in the low byte of the last one, word 33.
        std::vector<std::uint8_t> payload(4 * 34, 0);
        payload[4 * 33] = std::uint8_t(alarm);
        OnDeviceMessage(DEVCMD_POLL, std::int32_t(payload.size()), payload.data());
    }
};

class ZKN52TileTest : public ::testing::Test, public TileCanvas {
public:
    ZKN52TileTest() : TileCanvas(400, 220)
    {
        // Every meter starts at -6000, so bars that a test row does not set are drawn silent.
        device = CCoreTestAccess::AddDevice(core, std::make_unique<CTileZKN52>(&core, 502, 5));
        for (auto& meter : device->GetCurrentSettings().levelMeters)
            meter.level = -6000;
    }

    void DrawMonitor(CZKN52Device& d)
    {
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        tile.DrawTileProgress(d, &graphics, &dc, false, &origin);
    }
    // The level at the top of output o's bar, in 0.01 dB: where its limiter starts.
    std::int32_t Top(int o) { return device->GetValue(CParamAddress(5, o, 7, 1, 0, 0)).GetInt(); }

    // Output o's bar at 96 dpi: 8 wide from 20 + 12 o; its upper lamp, first bar row and lower lamp.
    static int BarX(int o) { return 20 + 12 * o + 4; }
    // The lamp and bar rows are measured from the tile rectangle `CalcTileRect` gives, which
    // starts at (20, 10) and ends at y 110, so the tile is 100 high.
    static int TopLampY() { return 10 + 2; }
    static int BarTopY() { return 10 + 8 + 1; }
    static int BottomLampY() { return 10 + 100 - 2; }

    ScopedScreenDpi dpi{96};
    CCore core;
    CTileZKN52* device = nullptr;
    CZKN52Tile tile;
};

} // namespace

TEST_F(ZKN52TileTest, TheTileIs250By140AndTheRow40HighScaledBy144Dpi)
{
    // With its flag true and no graphics, `DrawTileProgress` draws nothing and returns the tile's
    // width; `DrawTile` with null arguments returns the row height. At 144 dpi both are multiplied
    // by 1.5: 250 becomes 375 and 40 becomes 60.
    EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 250);
    EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), 40);
    EXPECT_EQ(tile.CalcTileRect(*device, CIntRect(0, 0, 250, 140)), CIntRect(20, 10, 216, 110));
    ScopedScreenDpi high(144);
    EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 375);
    EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), 60);
}

TEST_F(ZKN52TileTest, EachBarShowsItsOutputsState)
{
    struct Row {
        const char* what;
        bool online;
        int output;
        std::int32_t belowTop; // 0.01 dB under the bar's top
        bool muted;
        std::int32_t reduction; // limiter, 0.01 dB
        std::int32_t alarm;
        bool topRed, barLit, bottomLit, bottomYellow;
    };
    // As these rows expect: a level within 59 dB of the top keeps the bottom lamp green, and at 60
    // dB below it goes dark. Mute or a limiter reduction of 0.6 dB turns the top lamp red, while
    // 0.5 dB does not. An offline device draws nothing lit. A fire alarm, online or offline, shows
    // a red top lamp and a yellow bottom lamp and lights no bar rows.
    const Row rows[] = {
        {"at the top", true, 0, 0, false, 0, 0, false, true, true, false},
        {"59 dB under the top", true, 3, 5900, false, 0, 0, false, false, true, false},
        {"60 dB under the top", true, 3, 6000, false, 0, 0, false, false, false, false},
        {"muted", true, 5, 0, true, 0, 0, true, false, false, false},
        {"limiting by 0.6 dB", true, 9, 4000, false, -60, 0, true, true, true, false},
        {"limiting by 0.5 dB", true, 9, 4000, false, -50, 0, false, false, true, false},
        {"offline", false, 12, 0, false, 0, 0, false, false, false, false},
        {"offline in fire alarm", false, 12, 0, false, 0, 1, true, false, false, true},
        {"fire alarm", true, 15, 0, false, -60, 1, true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        device->SetOnline(row.online);
        // Each row sends a report, so an alarm value of 0 clears the alarm the row before it
        // raised.
        device->ReportFireAlarm(row.alarm);
        CZKN52Settings& s = device->GetCurrentSettings();
        // Levels are placed relative to `Top`, so the rows hold whatever level the top of the bar
        // has.
        s.levelMeters[std::size_t(row.output)].level = Top(row.output) - row.belowTop;
        s.outputGains[std::size_t(row.output)].flags = row.muted ? 1 : 0;
        s.limiterMeters[std::size_t(row.output)].level = row.reduction;
        DrawMonitor(*device);
        const int x = BarX(row.output);
        EXPECT_EQ(Is(x, TopLampY(), 0x0000FF), row.topRed);
        EXPECT_EQ(IsLit(x, BarTopY()), row.barLit);
        EXPECT_EQ(IsGreenish(x, BottomLampY()), row.bottomLit);
        EXPECT_EQ(Is(x, BottomLampY(), 0x00FFFF), row.bottomYellow);
        // The output is reset to silent, unmuted and not limiting, so the next row starts from a
        // clean state.
        s.levelMeters[std::size_t(row.output)].level = -6000;
        s.outputGains[std::size_t(row.output)].flags = 0;
        s.limiterMeters[std::size_t(row.output)].level = 0;
    }
}

TEST_F(ZKN52TileTest, ALevelReportRepaintsOnlyTheBarItMoves)
{
    device->SetOnline(true);
    DrawMonitor(*device);
    const CIntRect whole(0, 0, 250, 140);
    std::vector<CIntRect> moved;
    // Right after a full draw, an update finds no bar changed and adds no rectangle to `moved`.
    tile.UpdateTileMeters(*device, &dc, &whole, moved);
    EXPECT_TRUE(moved.empty()) << "nothing changed";
    device->GetCurrentSettings().levelMeters[6].level = Top(6) - 1000;
    tile.UpdateTileMeters(*device, &dc, &whole, moved);
    // Only output 6 moved, 10 dB below its top, so there is exactly one rectangle. It starts at 20
    // + 12 × 6 = 92, and the bar is now lit at y 60.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].left, 20 + 12 * 6);
    EXPECT_TRUE(IsLit(BarX(6), 60));
}

TEST_F(ZKN52TileTest, PicturesOfTheRowsAndTiles)
{
    device->SetOnline(true);
    for (int o = 0; o < 16; ++o)
        device->GetCurrentSettings().levelMeters[std::size_t(o)].level = Top(o) - 250 * o;
    device->GetCurrentSettings().outputGains[4].flags = 1;
    device->GetCurrentSettings().limiterMeters[9].level = -300;
    DrawMonitor(*device);
    Save("zkn52-monitor-tile.png");
    for (std::int32_t model : {502, 505, 507}) {
        // Each model gets its own key, 100 + model, so the three extra devices never share a key
        // with each other or with the fixture's key 5.
        auto* d = CCoreTestAccess::AddDevice(core, std::make_unique<CTileZKN52>(&core, model, 100 + model));
        d->SetOnline(model != 507);
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntRect row(0, 0, 260, 40);
        EXPECT_EQ(tile.DrawTile(*d, &dc, &graphics, &row), 40);
        Save("zkn52-sidebar-" + std::to_string(model) + ".png");
    }
    ScopedScreenDpi high(144);
    DrawMonitor(*device);
    Save("zkn52-monitor-tile-144dpi.png");
}
