// The H8Q's sidebar row, drawn into an offscreen back buffer at 96 and 144 dpi. With SONDERA_SCREENSHOT_DIR naming
// a folder, a picture of the three models' rows in their lamp states is written there.

#include "controls/DrawingHelpers.h"
#include "devices/wall/panel/CH8QTile.h"
#include "platform/Graphics.h"
#include "tests/devices/shared/SwitchableDevice.h"
#include "tests/devices/shared/TileCanvas.h"
#include "tests/devices/wall/H8QFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace h8q_test {
namespace {

using CTileH8Q = SwitchableDevice<CH8QDevice>;

// The canvas is 560 × 420, enough room for the nine 40-pixel rows of the lamp test and for the
// two-dpi picture.
class H8QTileTest : public H8QTest, public TileCanvas {
protected:
    H8QTileTest() : TileCanvas(560, 420) {}
    // Puts the dpi back to 96, so that a test which switched to 144 does not change how later
    // tests lay out.
    ~H8QTileTest() override { SetScreenDpi(96); }

    CTileH8Q* AddTile(std::int32_t model, const std::string& name)
    {
        // Each tile gets id 60 + m_made, and m_made then grows, so ids do not repeat within a
        // test. Every tile made here shares MAC 02:00:00:00:00:01.
        return CCoreTestAccess::AddDevice(*m_core, std::make_unique<CTileH8Q>(m_core.get(), model, 60 + m_made++, name,
                                                                              CMACAddress(2, 0, 0, 0, 0, 1)));
    }
    std::int32_t Draw(CTileH8Q& device, const CIntRect& row)
    {
        Gdiplus::Graphics graphics(&dc);
        // Returns what DrawTile returns; the layout test expects the row height: 40 at 96 dpi and
        // 60 at 144.
        return tile.DrawTile(device, &dc, &graphics, &row);
    }
    struct Rgb {
        int r, g, b;
    };
    Rgb Pixel(int x, int y) const
    {
        const COLORREF c = dc.GetPixel(x, y);
        // COLORREF keeps red in the low byte, green in the next and blue in the third.
        return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
    }

    CH8QTile tile;
};

// At 144 dpi each inset from the row's edges grows by half. The picture's left inset of 5 becomes
// 7 and its top of 8 becomes 12, and the lamp's right edge moves from 10 to 15 in from the row's
// right.
TEST_F(H8QTileTest, TheRowsPartsLieWhereTheLayoutPutsThem)
{
    const struct {
        int dpi;
        CIntRect row;
        CH8QTile::Layout expected;
    } cases[] = {
        {96,
         CIntRect(0, 0, 260, 40),
         {CIntRect(0, 0, 259, 40), CIntRect(5, 8, 27, 34), CIntRect(32, 0, 255, 23), CIntRect(32, 20, 255, 43),
          CIntRect(240, 25, 250, 35), CIntRect(216, 18, 238, 39)}},
        {144,
         CIntRect(10, 100, 270, 160),
         {CIntRect(10, 100, 269, 160), CIntRect(17, 112, 50, 151), CIntRect(57, 100, 263, 134),
          CIntRect(57, 130, 263, 164), CIntRect(240, 138, 255, 153), CIntRect(204, 127, 237, 159)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        SetScreenDpi(c.dpi);
        const CH8QTile::Layout l = CH8QTile::LayoutOf(c.row);
        EXPECT_EQ(l.background, c.expected.background);
        EXPECT_EQ(l.picture, c.expected.picture);
        EXPECT_EQ(l.name, c.expected.name);
        EXPECT_EQ(l.caption, c.expected.caption);
        EXPECT_EQ(l.lamp, c.expected.lamp);
        EXPECT_EQ(l.warning, c.expected.warning);
        CTileH8Q* device = AddTile(405, "Lobby");
        // A fresh tile is drawn in each case; the drawn height follows the dpi.
        EXPECT_EQ(Draw(*device, c.row), c.dpi == 96 ? 40 : 60);
    }
}

TEST_F(H8QTileTest, TheLampAndTheWarningTellOfTheClockAndThePages)
{
    // What the one page's pane names: no page, a device of the system by MAC, one that was removed from the
    // system, one by a MAC the system never held, or one never online with the system (named by its key only).
    enum Page { None, Present, Removed, Unknown, KeyOnly };
    const struct {
        const char* name;
        bool online;
        std::int32_t clockOffset;
        Page page;
        // Offline is red whatever else holds. Online, a clock within 60 seconds either way is
        // green, and 61 seconds in either direction is yellow with the warning.
        int lamp; // 0 red, 1 green, 2 yellow
        bool warning;
    } cases[] = {
        {"offline", false, 0, None, 0, false},
        {"offline with the clock off and a device missing", false, 120, Unknown, 0, false},
        {"online, a minute off", true, 60, None, 1, false},
        {"online, 61 seconds off", true, 61, None, 2, true},
        {"online, 61 seconds ahead", true, -61, None, 2, true},
        {"online, a page naming a device of the system", true, 0, Present, 1, false},
        {"online, a page naming a device removed from the system", true, 0, Removed, 1, true},
        {"online, a page naming a device the system never held", true, 0, Unknown, 1, true},
        {"online, a page naming a device by its key only", true, 0, KeyOnly, 1, false},
    };
    int y = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTileH8Q* device = AddTile(405, "Lobby");
        device->SetOnline(c.online);
        device->SetClockOffset(c.clockOffset);
        // Each case names a MAC of its own, since the devices of the cases before stay in the system.
        const CMACAddress mac(0x02, 0x77, 0, 0, 0, std::uint8_t(y / 40));
        // Stays -1 unless the case adds a device for the page to name.
        std::int32_t named = -1;
        if (c.page == Present || c.page == Removed) {
            named = 60 + m_made++;
            CCoreTestAccess::AddDevice(*m_core, std::make_unique<CTileH8Q>(m_core.get(), 405, named, "Named", mac));
        }
        if (c.page != None) {
            auto pane = SamplePane(1);
            // The pane from SamplePane(1) is used as a preset recall pane. Its single preset
            // carries the MAC, or an empty CMACAddress for KeyOnly, which names no device by MAC.
            auto& presets = static_cast<CH8QPresetRecallItemData&>(*pane).presets;
            presets.resize(1);
            presets[0].mac = c.page == KeyOnly ? CMACAddress() : mac;
            device->SetItemSlot(0, PageWord(1, 0), std::move(pane));
        }
        // The device is removed only after the page names it, so the page points at a device the
        // system once held.
        if (c.page == Removed)
            m_core->RemoveDevice(named, false);
        EXPECT_EQ(CH8QTile::LampStateOf(*device), c.lamp);
        EXPECT_EQ(CH8QTile::ShowsWarning(*device), c.warning);

        const CIntRect row(0, y, 260, y + 40);
        Draw(*device, row);
        const CH8QTile::Layout l = CH8QTile::LayoutOf(row);
        // The lamp is sampled at its centre. Red reads high unless the lamp is green, and green
        // reads high unless it is red, so yellow has both high.
        const Rgb lamp = Pixel((l.lamp.left + l.lamp.right) / 2, (l.lamp.top + l.lamp.bottom) / 2);
        EXPECT_EQ(lamp.r > 200, c.lamp != 1);
        EXPECT_EQ(lamp.g > 200, c.lamp != 0);
        EXPECT_LT(lamp.b, 60);
        // Samples 3 pixels right of the warning's centre and 3 above its bottom. The mark shows as
        // strong red, fairly strong green and little blue, and only when ShowsWarning is true.
        const Rgb mark = Pixel((l.warning.left + l.warning.right) / 2 + 3, l.warning.bottom - 3);
        EXPECT_EQ(mark.r > 200 && mark.g > 150 && mark.b < 60, c.warning);
        // Rows are stacked 40 apart; nine cases end at y 360, inside the 420-high canvas.
        y += 40;
    }
}

TEST_F(H8QTileTest, EachModelHasItsColoursAndCaption)
{
    const struct {
        std::int32_t model;
        // The stops are 0xAARRGGBB, so red is bits 16–23 and blue the low byte.
        std::uint32_t middle; // the background's middle stop
        const char* caption;
        std::uint32_t captionColour;
    } cases[] = {
        {405, 0xFF464646, "H8Q", 0xFF009CBE},
        {406, 0xFF282828, "OVK Touch", 0xFF93ADB2},
        {407, 0xFF811B50, "H8Q", 0xFFC8C8C8},
    };
    int y = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        std::uint32_t stops[3];
        CH8QTile::BackgroundOf(c.model, stops);
        EXPECT_EQ(stops[1], c.middle);
        EXPECT_EQ(CH8QTile::CaptionOf(c.model), c.caption);
        EXPECT_EQ(CH8QTile::CaptionColourOf(c.model), c.captionColour);
        CTileH8Q* device = AddTile(c.model, "Lobby");
        Draw(*device, CIntRect(0, y, 260, y + 40));
        // Left of the picture, half-way down: the middle of the gradient, within a step of its interpolation.
        const Rgb p = Pixel(2, y + 20);
        EXPECT_NEAR(p.r, int(c.middle >> 16 & 0xFF), 8);
        EXPECT_NEAR(p.g, int(c.middle >> 8 & 0xFF), 8);
        EXPECT_NEAR(p.b, int(c.middle & 0xFF), 8);
        y += 40;
    }
    // A model without its own caption, 401 here, gets an empty one.
    EXPECT_EQ(CH8QTile::CaptionOf(401), "");
}

TEST_F(H8QTileTest, APictureOfTheRowsIsWrittenWhenAsked)
{
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    // The picture is only for looking at; without the folder the test is skipped.
    if (dir == nullptr)
        GTEST_SKIP() << "SONDERA_SCREENSHOT_DIR not set";
    const struct {
        std::int32_t model;
        const char* name;
        bool online;
        std::int32_t clock;
    } rows[] = {
        {405, "Lobby", false, 0},
        {406, "Bar terrace", true, 0},
        {407, "Conference room with a long name", true, 61},
    };
    int y = 4;
    // Both dpis share one picture. At 96 the rows start at y 4, 48 and 92; at 144 they are 60 high
    // and start at 136, 200 and 264, ending at 324 within the 420 canvas.
    for (int dpi : {96, 144}) {
        SetScreenDpi(dpi);
        for (const auto& r : rows) {
            CTileH8Q* device = AddTile(r.model, r.name);
            device->SetOnline(r.online);
            device->SetClockOffset(r.clock);
            // 40 at 96 dpi, 60 at 144.
            const int height = ScaleDpi(40);
            Draw(*device, CIntRect(4, y, 4 + ScaleDpi(260), y + height));
            y += height + 4;
        }
    }
    Save("h8q-tiles.png");
}

} // namespace
} // namespace h8q_test
