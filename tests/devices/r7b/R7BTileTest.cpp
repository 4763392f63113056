// The R7B device's sidebar row and system-monitor tile, drawn into an offscreen back buffer: the tile's width by
// channel count, the look of each bar by level, mute, limiter, warning and online state, and the row's height.

#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/CR7BTile.h"
#include "platform/Graphics.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/TileCanvas.h"

#include <gtest/gtest.h>

namespace {

// A test device whose online flag the tests set directly, so a tile can be drawn both online and
// offline without a connection.
class CTileR7B : public CR7BDevice {
public:
    // Every instance gets the same name and a default MAC address; tests add several to one core
    // under distinct keys (5, 6, 300 + model, 100 + model).
    CTileR7B(CCore* core, std::int32_t model, std::int32_t key)
        : CR7BDevice(core, model, key, "Front of house", CMACAddress())
    {}
    void SetOnline(bool online) { m_online = online; }
};

// Pairs the gtest fixture with a 320 x 200 TileCanvas; the device is registered in the core before
// each test body runs.
class R7BTileTest : public ::testing::Test, public TileCanvas {
public:
    R7BTileTest() : TileCanvas(320, 200)
    {
        device = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7B>(&core, 501, 5));
    }

    // Clears the canvas first so pixels from an earlier draw cannot satisfy a later check, then
    // draws the monitor tile at the origin with the flag false, where the first test passes true
    // with null surfaces to get the width alone.
    void DrawMonitor(CR7BDevice& d)
    {
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        tile.DrawTileProgress(d, &graphics, &dc, false, &origin);
    }

    // The bar of channel c (inputs 0-7, outputs 8-15) of a device with `inputs` inputs, at 96 dpi: its x centre and
    // the rows of its upper lamp, its first bar row and its lower lamp.
    static int BarX(int c, int inputs = 8)
    {
        // Inputs sit at a 12-pixel pitch after an 8-pixel margin; outputs follow all input slots
        // and another 8-pixel gap. Channel 1 gives 8 + 24 + 4 = 36; channel 10 of an eight-input
        // device gives 8 + 96 + 8 + 36 + 4 = 152.
        const int u = 8;
        const int left = c < 8 ? u + 12 * (c + 1) : u + 12 * inputs + u + 12 * (c - 8 + 1);
        return left + 4;
    }
    // At 96 dpi these are row 12 for the upper lamp, row 19 for the first bar row and row 108 for
    // the lower lamp.
    static int TopLampY() { return 10 + 2; }
    static int BarTopY() { return 10 + 8 + 1; }
    static int BottomLampY() { return 10 + 100 - 2; }

    // Declared first so the 96 dpi setting is in place before the core, device and tile are built,
    // and, as members are destroyed in reverse order, it is undone only after all of them.
    ScopedScreenDpi dpi{96};
    CCore core;
    CTileR7B* device = nullptr;
    CR7BTile tile;
};

} // namespace

TEST_F(R7BTileTest, TheTileIsAsWideAsItsChannelsNeedAndEveryRowFortyPixelsHigh)
{
    // Measured with null surfaces: 250 for eight inputs and 202 for the four-input model 511, the
    // 48 pixels between them being four bar slots of 12.
    EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 250);
    auto* amplifier = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7B>(&core, 511, 6));
    EXPECT_EQ(tile.DrawTileProgress(*amplifier, nullptr, nullptr, true, nullptr), 202);
    for (CR7BDevice* d : {static_cast<CR7BDevice*>(device), static_cast<CR7BDevice*>(amplifier)}) {
        // With null surfaces DrawTile still reports the row height.
        EXPECT_EQ(tile.DrawTile(*d, nullptr, nullptr, nullptr), 40);
        // Drawing offline and online must both report the same 40-pixel height.
        for (bool online : {false, true}) {
            static_cast<CTileR7B*>(d)->SetOnline(online);
            Gdiplus::Graphics graphics(&dc);
            const CIntRect row(0, 0, 260, 40);
            EXPECT_EQ(tile.DrawTile(*d, &dc, &graphics, &row), 40);
        }
    }
    // The height scales with dpi: 40 x 144 / 96 = 60.
    ScopedScreenDpi high(144);
    EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), 60);
}

TEST_F(R7BTileTest, EachBarShowsItsChannelsState)
{
    // Expected look of one channel: top lamp red, first bar row lit, bottom lamp greenish, bottom
    // lamp yellow.
    struct Row {
        const char* what;
        bool online;
        int channel;
        std::int32_t level; // 0.01 dB
        bool muted;
        std::int32_t reduction; // outputs' limiter, 0.01 dB
        std::int32_t warning;
        bool topRed, barLit, bottomLit, bottomYellow;
    };
    // Levels and reductions are in 0.01 dB, so -50 is -0.5 dB; the two limiter rows pin the edge,
    // -51 lighting the top lamp and -50 not. A warning turns the bottom lamp yellow and darkens
    // the bar.
    const Row rows[] = {
        {"an input at -0.5 dB", true, 1, -50, false, 0, 0, true, true, true, false},
        {"an input at -59 dB", true, 1, -5900, false, 0, 0, false, false, true, false},
        {"a muted input", true, 1, -50, true, 0, 0, true, false, false, false},
        {"an input offline", false, 1, -50, false, 0, 0, false, false, false, false},
        {"a muted output", true, 10, -50, true, 0, 0, true, false, false, false},
        {"an output limiting by more than 0.5 dB", true, 10, -3000, false, -51, 0, true, true, true, false},
        {"an output limiting by 0.5 dB", true, 10, -3000, false, -50, 0, false, false, true, false},
        {"an output offline", false, 12, -50, false, 0, 0, false, false, false, false},
        {"an input while the device warns", true, 3, -50, false, 0, 1, true, false, false, true},
        {"an output while the device warns", true, 15, -50, false, -51, 1, true, false, false, true},
    };
    for (const Row& row : rows) {
        device->SetOnline(row.online);
        device->m_warningWord = row.warning;
        // Every meter starts at -60 dB so that only the row's channel carries the level under
        // test.
        for (auto& meter : device->m_settings.levelMeters)
            meter.level = -6000;
        device->m_settings.levelMeters[std::size_t(row.channel)].level = row.level;
        device->m_settings.gains[std::size_t(row.channel)].flags = row.muted ? 1 : 0;
        // Limiter meters belong to outputs only and count from 0, so channel 10 uses limiter 2.
        if (row.channel >= 8)
            device->m_settings.limiterMeters[std::size_t(row.channel - 8)].level = row.reduction;
        DrawMonitor(*device);
        const int x = BarX(row.channel);
        // 0x0000FF is a COLORREF, whose low byte is red.
        EXPECT_EQ(Is(x, TopLampY(), 0x0000FF), row.topRed) << row.what;
        EXPECT_EQ(IsLit(x, BarTopY()), row.barLit) << row.what;
        EXPECT_EQ(IsGreenish(x, BottomLampY()), row.bottomLit) << row.what;
        EXPECT_EQ(Is(x, BottomLampY(), 0x00FFFF), row.bottomYellow) << row.what;
        // Undo the mute and the limiter reading so the next row starts from an unmuted, unlimited
        // channel.
        device->m_settings.gains[std::size_t(row.channel)].flags = 0;
        if (row.channel >= 8)
            device->m_settings.limiterMeters[std::size_t(row.channel - 8)].level = 0;
    }
    device->m_warningWord = 0;
}

TEST_F(R7BTileTest, TheOutputsOfAFourInputModelFollowItsFourInputs)
{
    // Model 521 is laid out with four input slots, as BarX(8, 4) below assumes.
    auto* amplifier = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7B>(&core, 521, 6));
    amplifier->SetOnline(true);
    for (auto& meter : amplifier->m_settings.levelMeters)
        meter.level = -6000;
    amplifier->m_settings.levelMeters[8].level = -3000;
    DrawMonitor(*amplifier);
    // BarX(8, 4) = 8 + 48 + 8 + 12 + 4 = 80.
    EXPECT_TRUE(IsGreenish(BarX(8, 4), BottomLampY())) << "output 1 sits after four input bars and a gap";
    // One bar pitch to the left, x 68, must show no green, so output 1 is not drawn a slot early.
    EXPECT_FALSE(IsGreenish(BarX(8, 4) - 12, BottomLampY()));
}

TEST_F(R7BTileTest, The506525And526SetTheirNameThreePixelsHigherThanThe501)
{
    // The highest row of the name's lit pixels (the name is the row's top text).
    auto nameTop = [&](std::int32_t model) {
        // Each model gets its own key, 300 + model, in the shared core.
        auto* d = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7B>(&core, model, 300 + model));
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntRect row(0, 0, 260, 40);
        tile.DrawTile(*d, &dc, &graphics, &row);
        // Scans from the top for the first light pixel, red and green both above 150; -1 means no
        // text was found.
        for (int y = 2; y < 38; ++y)       // inside the row's frame
            for (int x = 75; x < 200; ++x) // right of the picture
                if (GetRValue(dc.GetPixel(x, y)) > 150 && GetGValue(dc.GetPixel(x, y)) > 150)
                    return y;
        return -1;
    };
    const int matrix = nameTop(501);
    // Rules out -1 and keeps the expected row, matrix - 3, above zero.
    ASSERT_GT(matrix, 3);
    for (std::int32_t model : {506, 525, 526})
        EXPECT_EQ(nameTop(model), matrix - 3) << model;
}

TEST_F(R7BTileTest, PicturesOfARowAndATile)
{
    device->SetOnline(true);
    // Channel c shows -3c dB, from 0 dB on channel 1 to -45 dB on channel 16, with channel 6
    // muted, so one picture covers a range of bar states.
    for (int c = 0; c < 16; ++c)
        device->m_settings.levelMeters[std::size_t(c)].level = -300 * c;
    device->m_settings.gains[5].flags = 1;
    DrawMonitor(*device);
    // The picture is written out; no pixel of it is checked here.
    Save("r7b-monitor-tile.png");
    for (std::int32_t model : {501, 521, 525}) {
        auto* d = CCoreTestAccess::AddDevice(core, std::make_unique<CTileR7B>(&core, model, 100 + model));
        // Model 525 is drawn offline, the other two online.
        d->SetOnline(model != 525);
        Clear();
        Gdiplus::Graphics graphics(&dc);
        const CIntRect row(0, 0, 260, 40);
        EXPECT_EQ(tile.DrawTile(*d, &dc, &graphics, &row), 40);
        Save("r7b-sidebar-row-" + std::to_string(model) + ".png");
        // Each added device is left offline after its picture.
        d->SetOnline(false);
    }
}
