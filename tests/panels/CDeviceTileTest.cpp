/*
 * Checks how CDeviceTile chooses a tile by device family and how it draws the status LED. For
 * returns the tile registered for the device's family in the shared CFamilyViewRegistry, or one
 * whose draw and rectangle calls return zero or an empty rectangle. The LED test draws into a
 * bitmap and reads back the pixels.
 */
#include "panels/CDeviceTile.h"

#include "comm/CDevice.h"
#include "core/CFamilyViews.h"
#include "platform/Bitmap.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

namespace {

// A device whose family is set when it is built, so a test chooses which registered tile For looks
// up.
class CFamilyDevice : public CDevice {
public:
    explicit CFamilyDevice(FamilyId family) : CDevice(nullptr, 301, 1, "Tile", CMACAddress()), m_family(family) {}
    FamilyId GetFamilyId() const override { return m_family; }

private:
    FamilyId m_family;
};

// Returns 120 rather than the 0 of a family without a tile, so the result shows which tile For
// picked.
class CWideTile : public CDeviceTile {
public:
    std::int32_t DrawTileProgress(CDevice&, Gdiplus::Graphics*, CDC*, bool, const CIntPoint*) override { return 120; }
};

} // namespace

TEST(CDeviceTile, EachFamilyDrawsWithItsOwnTileAndAFamilyWithoutOneDrawsNothing)
{
    constexpr FamilyId kFamily{92};
    CFamilyDevice registered(kFamily);
    CFamilyDevice other(FamilyId{93});
    EXPECT_EQ(CDeviceTile::For(registered).DrawTileProgress(registered, nullptr, nullptr, true, nullptr), 0);

    // The registry is one shared instance; the family is unregistered at the end so later tests in
    // the process do not meet this tile.
    CFamilyViewRegistry::Instance().Register(kFamily, CFamilyViews::WithTile(std::make_shared<CWideTile>()));
    EXPECT_EQ(CDeviceTile::For(registered).DrawTileProgress(registered, nullptr, nullptr, true, nullptr), 120);
    EXPECT_EQ(CDeviceTile::For(other).DrawTileProgress(other, nullptr, nullptr, true, nullptr), 0);
    const CIntRect none;
    EXPECT_EQ(CDeviceTile::For(other).DrawTile(other, nullptr, nullptr, &none), 0);
    EXPECT_EQ(CDeviceTile::For(other).CalcTileRect(other, CIntRect(1, 2, 30, 40)), CIntRect());

    CFamilyViewRegistry::Instance().Unregister(kFamily);
    EXPECT_EQ(CDeviceTile::For(registered).DrawTileProgress(registered, nullptr, nullptr, true, nullptr), 0);
}

TEST(CDeviceTile, StatusLedFillsItsEllipseWithTheStateColourAndStateThreeDrawsNothing)
{
    struct Case {
        int state;
        Gdiplus::ARGB centre; // 0: nothing drawn
    };
    // States 3 and -1 expect the centre pixel to keep the background colour.
    const Case cases[] = {{0, 0xFFFF0000}, {1, 0xFF00FF00}, {2, 0xFFFFFF00}, {3, 0}, {-1, 0}};
    const Gdiplus::ARGB background = 0xFF202020;
    for (const Case& c : cases) {
        Gdiplus::Bitmap bitmap(40, 40);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(background));
            CDeviceTile::DrawStatusLed(graphics, c.state, CIntRect(10, 10, 30, 30));
        }
        Gdiplus::Color middle;
        Gdiplus::Color corner;
        Gdiplus::Color outside;
        bitmap.GetPixel(20, 20, &middle);
        bitmap.GetPixel(11, 11, &corner); // inside the rectangle, outside the ellipse
        bitmap.GetPixel(35, 20, &outside);
        EXPECT_EQ(corner.GetValue(), background) << c.state;
        EXPECT_EQ(outside.GetValue(), background) << c.state;
        if (c.centre == 0) {
            EXPECT_EQ(middle.GetValue(), background) << c.state;
            continue;
        }
        const Gdiplus::Color want(c.centre);
        // Each channel may be up to 24 away from the state colour.
        EXPECT_NEAR(middle.GetR(), want.GetR(), 24) << c.state;
        EXPECT_NEAR(middle.GetG(), want.GetG(), 24) << c.state;
        EXPECT_NEAR(middle.GetB(), want.GetB(), 24) << c.state;
    }
}
