// The R7C device's sidebar row, system-monitor tile and module-box level bars, drawn into an offscreen back buffer:
// geometry at 96 and 120 dpi, the look of each bar by level, mute, limiter and online state, the meters-only
// redraw and the bars of a module's box reached through the family's tile.

#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CMeterBars.h"
#include "devices/r7c/panel/CR7CTile.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/TileCanvas.h"

#include <gtest/gtest.h>

namespace {

// Test subclass that lets a test flip the device's online state by writing the base class's
// m_online directly; the name, key and empty MAC address never change.
class CTileR7C : public CR7CDevice {
public:
    CTileR7C(CCore* core, std::int32_t key) : CR7CDevice(core, kModel, key, "Main hang left", CMACAddress()) {}
    void SetOnline(bool online) { m_online = online; }
};

// The fixture is also the TileCanvas, so every test draws into one 560 by 200 pixel back buffer
// and reads pixels back from `dc`.
class R7CTileTest : public ::testing::Test, public TileCanvas {
public:
    // Where the monitor tile is drawn.
    static constexpr int kX = 10;
    static constexpr int kY = 20;

    R7CTileTest() : TileCanvas(560, 200)
    {
        // The unique_ptr is handed to AddDevice, so `device` is only a non-owning pointer to the
        // device the core registered.
        device = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7C>(&core, 5));
        device->SetOnline(true);
        // Levels are in 0.01 dB, so -6000 is -60 dB, below the bars' -40 dB floor, which leaves
        // every column fully dark until a test raises a channel.
        for (CR7CInputChannel& in : Settings().inputs)
            in.levelMeter.level = -6000;
        for (CR7COutputChannel& out : Settings().outputs)
            out.levelMeter.level = -6000;
    }

    CR7CSettings& Settings() { return device->GetCurrentSettings(); }
    void DrawMonitor()
    {
        // Clearing first means every pixel a test reads afterwards comes from this one draw.
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(kX, kY);
        // DrawTileProgress returns the tile's size at the current dpi, 250 at 96 dpi, so each draw
        // also checks that the size is unchanged.
        EXPECT_EQ(tile.DrawTileProgress(*device, &graphics, &dc, false, &origin), 250);
    }
    void DrawRow(const CIntRect& row)
    {
        Gdiplus::Graphics graphics(&dc);
        // DrawTile returns the sidebar row's height, 40 at 96 dpi.
        EXPECT_EQ(tile.DrawTile(*device, &dc, &graphics, &row), 40);
    }
    // The left edge of channel c's bar (inputs 0-7, outputs 8-15) on the monitor tile at 96 dpi.
    static int BarLeft(int c) { return c < 8 ? kX + 20 + 12 * c : kX + 124 + 12 * (c - 8); }
    // The top lamp's row, 2 rows into the 8 rows that start at kY + 10.
    static constexpr int kTopLampY = kY + 10 + 2;
    // The column runs from kY + 18 to kY + 101, 84 rows, the same height the DarkRows cases below
    // use.
    static constexpr int kColumnTop = kY + 18;
    static constexpr int kColumnBottom = kY + 102; // the first row below the column
    static constexpr int kBottomLampY = kY + 110 - 2;

    // Declared first so 96 dpi is in force before the core and device are built, and stays in
    // force until every other member has been destroyed.
    ScopedScreenDpi dpi{96};
    CCore core;
    CTileR7C* device = nullptr;
    CR7CTile tile;
};

TEST_F(R7CTileTest, TheMonitorTileAndTheRowHaveTheirSizesAtEachDpi)
{
    // With a null Graphics and DC and the flag set, the calls only report sizes: at 120 dpi, 250
    // scaled by 120/96 is 312.5, which comes out as 312, and 40 becomes 50.
    EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 250);
    EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), 40);
    ScopedScreenDpi higher(120);
    EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 312);
    EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), 50);
}

TEST_F(R7CTileTest, EveryBarStandsInItsColumnUnderTheScale)
{
    // Every channel full: each bar's lit pixels show where it stands.
    for (CR7CInputChannel& in : Settings().inputs)
        in.levelMeter.level = -50;
    for (CR7COutputChannel& out : Settings().outputs)
        out.levelMeter.level = 500;
    DrawMonitor();
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        const int left = BarLeft(c);
        EXPECT_TRUE(IsLit(left, kColumnTop));
        EXPECT_TRUE(IsLit(left + 7, kColumnBottom - 1));
        EXPECT_FALSE(IsLit(left - 1, kColumnTop + 5)) << "8 wide";
        EXPECT_FALSE(IsLit(left + 8, kColumnTop + 5));
        // An input's top lamp is its clip lamp and lights at -0.5 dB. An output's top lamp follows
        // its limiter meter, which the fixture leaves at 0, so it stays unlit even at +5 dB.
        EXPECT_EQ(IsRed(left + 3, kTopLampY), c < 8) << "the inputs clip; the outputs stand at their limiter";
        EXPECT_TRUE(Is(left + 3, kColumnTop - 2, 0)) << "the gap under the top lamp";
        EXPECT_TRUE(Is(left + 3, kColumnBottom, 0)) << "the gap over the bottom lamp";
    }
    // The scale's ticks: 0 at the columns' top, -40 at their bottom.
    auto bright = [this](int x, int y) { return GetRValue(dc.GetPixel(x, y)) > 100; };
    // The two ticks are 84 rows apart, the column's height, so 0 dB and -40 dB map onto its first
    // and last rows.
    for (int y : {kColumnTop, kColumnTop + 84}) {
        // The line runs from x + 216 to x + 219, its end point not drawn.
        for (int x = kX + 216; x < kX + 219; ++x)
            EXPECT_TRUE(bright(x, y)) << x << "," << y;
        // Four rows below the tick must be dark, so the tick is a single row thick.
        EXPECT_FALSE(bright(kX + 218, y + 4)) << "a line one row thick";
    }
}

TEST_F(R7CTileTest, EachBarShowsItsChannelsLevelMuteAndLimiter)
{
    struct Row {
        const char* what;
        bool online;
        int channel;
        std::int32_t level; // 0.01 dB
        bool muted;
        std::int32_t reduction; // outputs' limiter meter, 0.01 dB
        bool topRed, columnTopLit, bottomLit, overload;
    };
    // -1.0 dB and -0.9 dB both light the top lamp, but only -0.9 dB makes IsChannelOverload true,
    // so the overload test is strictly above -1 dB. A muted input still reports overload, while an
    // offline input reports nothing at all.
    const Row rows[] = {
        {"an input at exactly -1.0 dB", true, 2, -100, false, 0, true, true, true, false},
        {"an input at -0.9 dB", true, 2, -90, false, 0, true, true, true, true},
        {"an input at -30 dB", true, 2, -3000, false, 0, false, false, true, false},
        {"a muted input", true, 2, -90, true, 0, true, false, false, true},
        {"an input offline", false, 2, -90, false, 0, false, false, false, false},
        {"a muted output", true, 9, -500, true, 0, true, false, false, false},
        {"an output limiting by 0.6 dB", true, 9, -3000, false, -60, true, true, true, false},
        {"an output 10 dB above its threshold", true, 9, 1000, false, 0, false, true, true, true},
        {"a muted output offline", false, 12, -500, true, 0, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        device->SetOnline(row.online);
        // Channels 0 to 7 are inputs and 8 to 15 are outputs 0 to 7, the same split BarLeft uses.
        CGainObj& gain = row.channel < 8 ? Settings().inputs[std::size_t(row.channel)].gain
                                         : Settings().outputs[std::size_t(row.channel - 8)].gain;
        CMeterObj& meter = row.channel < 8 ? Settings().inputs[std::size_t(row.channel)].levelMeter
                                           : Settings().outputs[std::size_t(row.channel - 8)].levelMeter;
        meter.level = row.level;
        // Gain flag value 1 is the mute the table's `muted` column sets.
        gain.flags = row.muted ? 1 : 0;
        if (row.channel >= 8)
            Settings().outputs[std::size_t(row.channel - 8)].limiterMeter.level = row.reduction;
        DrawMonitor();
        const int x = BarLeft(row.channel) + 3;
        EXPECT_EQ(IsRed(x, kTopLampY), row.topRed);
        EXPECT_EQ(IsLit(x, kColumnTop), row.columnTopLit);
        EXPECT_EQ(IsGreenish(x, kBottomLampY), row.bottomLit);
        EXPECT_EQ(device->IsChannelOverload(row.channel), row.overload);
        // Put the channel back to -60 dB, unmuted with no reduction, so the next row starts from
        // the fixture's quiet state.
        meter.level = -6000;
        gain.flags = 0;
        if (row.channel >= 8)
            Settings().outputs[std::size_t(row.channel - 8)].limiterMeter.level = 0;
    }
}

TEST_F(R7CTileTest, AnOfflineDeviceShowsDarkColumnsARedFrameAndARedLamp)
{
    for (CR7CInputChannel& in : Settings().inputs)
        in.levelMeter.level = -50;
    device->SetOnline(false);
    DrawMonitor();
    for (int c = 0; c < 16; ++c) {
        EXPECT_TRUE(IsDark(BarLeft(c) + 3, kColumnBottom - 1)) << c;
        EXPECT_FALSE(IsGreenish(BarLeft(c) + 3, kBottomLampY)) << c;
    }
    // The tile's frame, 4 pixels inside its left edge, turns red: strong red with little green.
    const COLORREF frame = dc.GetPixel(kX + 4, kY + 70);
    EXPECT_GT(GetRValue(frame), 120);
    EXPECT_LT(GetGValue(frame), 40);
    // An offline device reports its channel level as -200 dB.
    EXPECT_EQ(device->GetChannelLevel(0), -200.0f);

    // The sidebar row's status lamp is red offline and green online.
    for (bool online : {false, true}) {
        device->SetOnline(online);
        Clear();
        DrawRow(CIntRect(0, 0, 260, 40));
        // The status lamp sits 15 pixels in from the row's right edge and 10 pixels up from its
        // bottom.
        const COLORREF lamp = dc.GetPixel(260 - 15, 40 - 10);
        EXPECT_EQ(GetRValue(lamp) > GetGValue(lamp), !online) << online;
    }
}

TEST_F(R7CTileTest, AMetersOnlyRedrawDrawsTheBarsAndReturnsTheirBox)
{
    Settings().inputs[0].levelMeter.level = -50;
    DrawMonitor();
    Clear();
    const CIntRect tileRect(kX, kY, kX + 250, kY + 140);
    // Only the bars are redrawn onto the cleared buffer. The returned box runs from the first
    // bar's left edge to the last bar's right edge, x + 20 to x + 216, and from the top lamp band
    // at y + 10 to the bottom lamp band ending at y + 110.
    const CIntRect drawn = tile.DrawTileMeters(*device, &dc, &tileRect);
    EXPECT_EQ(drawn, CIntRect(kX + 20, kY + 10, kX + 124 + 12 * 7 + 8, kY + 110));
    EXPECT_TRUE(IsLit(BarLeft(0) + 3, kColumnTop));
    // kX + 217 lies on the scale's tick row and kX + 4 on the frame, and both stay black after the
    // meters-only draw.
    EXPECT_TRUE(Is(kX + 217, kColumnTop, 0)) << "no scale, name or frame";
    EXPECT_TRUE(Is(kX + 4, kY + 70, 0));
}

TEST_F(R7CTileTest, AModulesBoxShowsOneBarPerModuleChannelAtItsRightEnd)
{
    CLibraryModule& module = device->GetModuleSlot(4);
    // Only the first channelCount entries of channelBytes are used, here outputs 2 and 5; the
    // remaining entries hold 0xFF.
    module.channelCount = 2;
    module.channelBytes = {2, 5, 0xFF, 0xFF, 0xFF, 0xFF};
    Settings().outputs[2].levelMeter.level = -1000;
    Settings().outputs[5].gain.flags = 1;
    Clear();
    const CIntRect box(300, 40, 500, 140);
    dc.FillSolidRect(box.left, box.top, box.Width(), box.Height(), RGB(90, 90, 120));
    {
        // The box's name strip, as the system view draws it, for the picture.
        Gdiplus::Graphics graphics(&dc);
        const Gdiplus::Font font("Oxygen", 14.0f);
        const Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        graphics.DrawString("Main hang L", &font, Gdiplus::RectF(305, 75, 160, 30), &format, &white);
    }
    CDeviceTile& views = tile; // what the system view reaches
    const CIntRect drawn = views.DrawModuleMeters(*device, &dc, box, 4);
    // The bars sit at the box's right end with a 4 pixel margin: two 8 pixel bars with a 4 pixel
    // gap span x = 476 to 496, and 10 pixels are kept above and below, giving y = 50 to 130.
    EXPECT_EQ(drawn, CIntRect(476, 50, 496, 130));
    Save("r7c-module-box.png", CIntRect(box.left - 4, box.top - 4, box.right + 4, box.bottom + 4));
    // Output 2 lit yellow up to its level, output 5 muted: dark with its top lamp red.
    const int column = 130 - 8 - (50 + 8);
    const int dark2 = CR7CMeterBars::DarkRows(column, -10.0f, 0.0f, -40.0f, false);
    EXPECT_TRUE(IsDark(480, 58 + dark2 - 1));
    // 0x00FFFF is a COLORREF with red and green full and blue zero, so output 2's first lit row,
    // just below the dark part, is yellow.
    EXPECT_TRUE(Is(480, 58 + dark2, 0x00FFFF));
    EXPECT_TRUE(IsGreenish(480, 128));
    EXPECT_FALSE(IsRed(480, 52));
    // Output 5's bar at x = 492 is muted, which shows as a red top lamp over a dark column.
    EXPECT_TRUE(IsRed(492, 52));
    EXPECT_TRUE(IsDark(492, 100));
    EXPECT_FALSE(IsDark(475, 100)) << "nothing left of the first bar";
    EXPECT_FALSE(IsDark(484, 100)) << "a gap between the bars";

    module.channelCount = 0;
    // A module with no channels draws nothing and returns an empty rectangle.
    EXPECT_EQ(views.DrawModuleMeters(*device, &dc, box, 4), CIntRect());
}

TEST_F(R7CTileTest, TheDarkPartIsClampedToTheColumn)
{
    struct Case {
        float level;
        bool clip;
        int dark;
    } cases[] = {
        {0.0f, false, 0},    {-10.0f, false, 21}, {-40.0f, false, 84},
        {-60.0f, false, 84}, {5.0f, false, 0},    {-30.0f, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CR7CMeterBars::DarkRows(84, c.level, 0.0f, -40.0f, c.clip), c.dark) << c.level;
    EXPECT_EQ(CR7CMeterBars::DarkRows(0, -10.0f, 0.0f, -40.0f, false), 0) << "a box too small for a column";
}

TEST_F(R7CTileTest, PicturesOfARowAndATile)
{
    for (int c = 0; c < 8; ++c) {
        // Inputs step down from 0 dB in 4 dB steps and outputs from -2 dB in 5 dB steps, so each
        // bar in the saved picture shows a different height.
        Settings().inputs[std::size_t(c)].levelMeter.level = -400 * c;
        Settings().outputs[std::size_t(c)].levelMeter.level = -500 * c - 200;
    }
    Settings().inputs[3].gain.flags = 1;
    // Output 6 is limiting by 1.2 dB, so its top lamp shows in the picture.
    Settings().outputs[6].limiterMeter.level = -120;
    DrawMonitor();
    Save("r7c-monitor-tile.png", CIntRect(kX, kY, kX + 250, kY + 140));
    for (bool online : {true, false}) {
        device->SetOnline(online);
        Clear();
        DrawRow(CIntRect(0, 0, 260, 40));
        Save(online ? "r7c-sidebar-row.png" : "r7c-sidebar-row-offline.png", CIntRect(0, 0, 260, 40));
    }
}

} // namespace
