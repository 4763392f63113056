// The W3L's box in the rack sidebar, drawn into an offscreen back buffer at 96 and 144 dpi. With
// SONDERA_SCREENSHOT_DIR naming a folder, a picture of boxes in each state is written there.

#include "controls/DrawingHelpers.h"
#include "devices/wall/panel/CW3LTile.h"
#include "platform/Graphics.h"
#include "tests/devices/shared/TileCanvas.h"
#include "tests/devices/wall/W3LFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace w3l_test;

namespace {

// Makes the base's m_online settable, so one device can be drawn both offline and online.
class TileW3L : public TestW3L {
public:
    using TestW3L::TestW3L;
    void SetOnline(bool online) { m_online = online; }
};

class W3LTileTest : public DeviceModelFixture<TileW3L>, public TileCanvas {
public:
    // Device key 401 on a 420 by 200 canvas. At 144 dpi that canvas holds the state test's three
    // 60-pixel boxes with their two 4-pixel gaps (188 rows) at a width of 390.
    W3LTileTest() : DeviceModelFixture(401), TileCanvas(420, 200) {}
    // Screen dpi is global and the tests change it, so the value read when the fixture was built
    // is put back for the tests that follow.
    ~W3LTileTest() override { SetScreenDpi(m_dpi); }

    CIntRect Draw(int y, int width = 260)
    {
        Gdiplus::Graphics graphics(&dc);
        // The first DrawTile call, with no dc, graphics or rectangle, only measures and returns
        // the height; the second draws into that rectangle. The width is scaled, so 260 becomes
        // 390 at 144 dpi.
        const CIntRect box(0, y, ScaleDpi(width), y + tile.DrawTile(*device, nullptr, nullptr, nullptr));
        tile.DrawTile(*device, &dc, &graphics, &box);
        return box;
    }
    // Pixels with red above 200, green above 150 and blue below 80 count as yellow.
    static bool IsYellow(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 80; }

    int m_dpi = GetScreenDpi();
    CW3LTile tile;
};

TEST_F(W3LTileTest, ThePartsOfTheBoxSitWhereTheyBelongAtEachDpi)
{
    // Each right edge sits a scaled margin in from the box's right side, for example 255 = 260 − 5
    // at 96 dpi and 383 = 390 − 7 at 144 dpi.
    const struct {
        int dpi;
        CIntRect box;
        CW3LTile::Layout expected;
    } cases[] = {
        {96,
         {0, 0, 260, 40},
         {{5, 10, 47, 30}, {52, 0, 255, 23}, {52, 20, 255, 43}, {240, 25, 250, 35}, {216, 17, 238, 39}}},
        {144,
         {0, 0, 390, 60},
         {{7, 15, 70, 45}, {77, 0, 383, 34}, {77, 30, 383, 64}, {360, 38, 375, 53}, {324, 26, 357, 59}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        SetScreenDpi(c.dpi);
        // The measuring call gives the tile's height: 40 at 96 dpi, 60 at 144 dpi.
        EXPECT_EQ(tile.DrawTile(*device, nullptr, nullptr, nullptr), c.box.Height());
        const CW3LTile::Layout layout = CW3LTile::LayoutOf(c.box);
        EXPECT_EQ(layout.logo, c.expected.logo);
        EXPECT_EQ(layout.name, c.expected.name);
        EXPECT_EQ(layout.caption, c.expected.caption);
        EXPECT_EQ(layout.lamp, c.expected.lamp);
        EXPECT_EQ(layout.warning, c.expected.warning);
        EXPECT_EQ(tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 0) << "no monitor tile";
    }
}

TEST_F(W3LTileTest, TheLampAndTheWarningFollowTheStateAndThePages)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SetScreenDpi(dpi);
        // Cleared at each dpi so the pixels read below come only from this dpi's boxes.
        Clear();
        device->SetName("Foyer controller");
        auto page = std::make_unique<CW3LPresetRecallItemData>("P");
        page->presets = {{Mac(0x66), 1, 0}}; // a device the system does not have
        device->SetPage(0, std::move(page));

        device->SetOnline(false);
        const CIntRect offline = Draw(0);
        device->SetOnline(true);
        // Each box is drawn 4 pixels below the previous one, so the three never overlap.
        const CIntRect missing = Draw(offline.bottom + 4);
        // With the page removed no device is missing, so the third box shows the plain online
        // state.
        device->SetPage(0, nullptr);
        const CIntRect fine = Draw(missing.bottom + 4);

        const auto centre = [](const CIntRect& r) { return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
        for (const CIntRect& box : {offline, missing, fine}) {
            const CW3LTile::Layout l = CW3LTile::LayoutOf(box);
            const COLORREF lamp = dc.GetPixel(centre(l.lamp).x, centre(l.lamp).y);
            const bool isOffline = box == offline;
            EXPECT_EQ(GetRValue(lamp) > GetGValue(lamp), isOffline) << "red offline, green online";
            const CW3LTile::Layout w = l;
            // The sign is sampled at its horizontal centre, 2 pixels above its bottom edge.
            const COLORREF sign = dc.GetPixel(centre(w.warning).x, w.warning.bottom - 2);
            EXPECT_EQ(IsYellow(sign), box == missing) << "warning only online with a page's device missing";
            // The gradient is lighter in the middle than at the edges.
            const COLORREF edge = dc.GetPixel(box.left + 2, box.top + 2);
            const COLORREF middle = dc.GetPixel(box.left + 2, (box.top + box.bottom) / 2);
            EXPECT_GT(GetRValue(middle), GetRValue(edge));
            EXPECT_EQ(dc.GetPixel(box.left, box.top), RGB(0xC8, 0xC8, 0xC8)) << "the border";
        }
        Save("w3l-tiles-" + std::to_string(dpi) + ".png");
    }
}

} // namespace
