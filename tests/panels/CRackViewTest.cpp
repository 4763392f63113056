// How racks are drawn in the sidebar and the system monitor, and the hit tests
// that follow the drawing; device rows come from the family's tile.
#include "tests/core/DeviceSystemFixture.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CFamilyViews.h"
#include "panels/CDeviceTile.h"
#include "panels/CRackView.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <vector>

namespace {

// Family under which each test registers CRecordingTile; every CTileDevice reports it, so
// CRackView reaches that tile for these devices.
constexpr FamilyId kTileFamily{91};

// A device of a family whose tile gives each row a fixed height and
// remembers where it was asked to draw.
class CTileDevice : public CValueKeepingDevice {
public:
    // The row height given here is what the tile returns for this device, whether it is measuring
    // or drawing.
    CTileDevice(CCore* owner, int32_t key, int32_t rowHeight)
        : CValueKeepingDevice(owner, 301, key, "Tile", CMACAddress()), rowHeight(rowHeight)
    {}
    FamilyId GetFamilyId() const override { return FamilyId(kTileFamily); }
    int32_t rowHeight;
    // Rows the tile was asked to paint. A measuring call, which passes no Graphics, adds nothing,
    // so the size of this list counts real draws.
    std::vector<CIntRect> drawnRows;
};

class CRecordingTile : public CDeviceTile {
public:
    // The reference cast throws std::bad_cast for any device that is not a CTileDevice, so only
    // AddTile's devices may sit in the racks drawn here. The row pointer is read only when a
    // Graphics is given.
    int32_t DrawTile(CDevice& device, CDC*, Gdiplus::Graphics* graphics, const CIntRect* row) override
    {
        auto& tiled = dynamic_cast<CTileDevice&>(device);
        if (graphics)
            tiled.drawnRows.push_back(*row);
        return tiled.rowHeight;
    }
};

// A back buffer of the size given, filled with one colour.
struct BackBuffer {
    // The dc holds the bitmap selected and painted with the fill. Any pixel that still has the
    // fill colour was not touched by the drawing under test.
    BackBuffer(int width, int height, COLORREF fill)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, width, height);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, fill);
    }
    CDC dc;
    CBitmap bitmap;
};

// Sets the screen resolution for one test and puts 96 back.
class ScopedDpi {
public:
    explicit ScopedDpi(int32_t dpi) { SetScreenDpi(dpi); }
    // The later tests expect 96 dpi, where a header is 20 pixels high.
    ~ScopedDpi() { SetScreenDpi(96); }
};

class RackTest : public DeviceSystemTest {
protected:
    // The registry is a single shared instance, so registering here and unregistering in the
    // destructor bracket each test.
    RackTest()
    {
        CFamilyViewRegistry::Instance().Register(kTileFamily,
                                                 CFamilyViews::WithTile(std::make_shared<CRecordingTile>()));
    }
    ~RackTest() override { CFamilyViewRegistry::Instance().Unregister(kTileFamily); }

    // Takes a fresh key and adds the device through the core. It then moves the device from the
    // main rack to the rack given; for the main rack itself, the device is removed and added back.
    CTileDevice* AddTile(int32_t rowHeight, CRack* rack)
    {
        const int32_t key = core.GetFileProperties().TakeNextDeviceKey();
        auto* device =
            static_cast<CTileDevice*>(core.AddDevice(std::make_unique<CTileDevice>(&core, key, rowHeight), 0, false));
        mainRack->RemoveDevice(device);
        rack->AddDevice(device);
        return device;
    }
};

} // namespace

TEST_F(RackTest, HeaderGeometryScalesWithTheScreen)
{
    // Each case pairs a resolution and a header rectangle with the expand button, name area and
    // header height expected there.
    struct Case {
        int32_t dpi;
        CIntRect header;
        CIntRect expand;
        CIntRect name;
        int height;
    };
    // The third header is offset to (10, 40), so the rectangles must follow the header's corner.
    // Its height of 25 is 20 scaled by 120/96, just as 30 is 20 scaled by 144/96.
    const Case cases[] = {
        {96, {0, 0, 200, 20}, {176, 5, 188, 15}, {6, 2, 152, 18}, 20},
        {144, {0, 0, 200, 30}, {164, 7, 182, 23}, {9, 3, 128, 27}, 30},
        {120, {10, 40, 210, 65}, {180, 46, 195, 59}, {17, 42, 150, 63}, 25},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration, so each case sets its own resolution and 96 returns when the
        // loop moves on.
        ScopedDpi dpi(c.dpi);
        CIntRect expand;
        CIntRect name;
        CRackView::GetExpandButtonRect(expand, c.header);
        CRackView::GetNameRect(name, c.header);
        EXPECT_EQ(expand, c.expand) << c.dpi;
        EXPECT_EQ(name, c.name) << c.dpi;

        // Collapsed, or expanded without devices, a rack is one header high.
        CRack rack(&core);
        // A null DC and Graphics make DrawSidebar measure only and return the height; this fresh
        // local rack has no devices yet.
        EXPECT_EQ(CRackView::DrawSidebar(rack, nullptr, nullptr, CIntRect()), c.height) << c.dpi;
        AddTile(33, &rack);
        rack.SetCollapsed(true);
        EXPECT_EQ(CRackView::DrawSidebar(rack, nullptr, nullptr, CIntRect()), c.height) << c.dpi;
        rack.SetCollapsed(false);
        // Expanded, the tile's 33-pixel row adds to the header: 20 + 33 = 53 at 96 dpi.
        EXPECT_EQ(CRackView::DrawSidebar(rack, nullptr, nullptr, CIntRect()), c.height + 33) << c.dpi;
    }
}

TEST_F(RackTest, HeaderHitIncludesItsBottomLine)
{
    // The rectangle's bottom equals its top, so the header's extent comes from the header height
    // (20 at 96 dpi), not from the rectangle. Hits run from y 100 to 120 and x 0 to 200, with both
    // edges included.
    const CIntRect rackRect{0, 100, 200, 100};
    EXPECT_TRUE(CRackView::HitTestHeader(0, 100, rackRect));
    EXPECT_TRUE(CRackView::HitTestHeader(200, 120, rackRect));
    EXPECT_FALSE(CRackView::HitTestHeader(100, 121, rackRect));
    EXPECT_FALSE(CRackView::HitTestHeader(201, 110, rackRect));
    EXPECT_FALSE(CRackView::HitTestHeader(100, 99, rackRect));
}

TEST_F(RackTest, RunningRectangleFindsTheRowTheSidebarDraws)
{
    // Main rack: two rows; second rack collapsed with one; third: the target.
    CTileDevice* first = AddTile(24, mainRack);
    // Layout traced by the expectations: main header 0-20, then rows 20-44 and 44-84. The folded
    // header at 84-104 hides its 50-pixel row. The last header sits at 104-124, with rows 124-154
    // and 154-190.
    AddTile(40, mainRack);
    CRack* folded = AddRack("Folded");
    AddTile(50, folded);
    folded->SetCollapsed(true);
    CRack* last = AddRack("Last");
    AddTile(30, last);
    CTileDevice* target = AddTile(36, last);

    BackBuffer buffer(200, 300, RGB(0, 0, 0));
    CDC& dc = buffer.dc;
    CGraphics graphics(&dc);
    int top = 0;
    for (CRack* rack : core.GetRacks())
        top += CRackView::DrawSidebar(*rack, &dc, &graphics, CIntRect(0, top, 200, top + 1));
    // 20+24+40 for the main rack, 20 for the collapsed one and 20+30+36 for the last: 190 in all.
    EXPECT_EQ(top, 20 + 24 + 40 + 20 + 20 + 30 + 36);
    ASSERT_EQ(target->drawnRows.size(), 1u);

    // Starts at height zero. GetDeviceRect moves the top down rack by rack and gives an empty
    // result for racks without the target; in the last rack it gives the very row the sidebar
    // drew.
    CIntRect running{0, 0, 200, 0};
    std::vector<CIntRect> found;
    for (CRack* rack : core.GetRacks()) {
        CIntRect result;
        CRackView::GetDeviceRect(*rack, result, target, running);
        found.push_back(result);
    }
    EXPECT_EQ(found, (std::vector<CIntRect>{CIntRect(), CIntRect(), target->drawnRows[0]}));
    // The walk stops at the target's row (top 154), not at the end of the last rack.
    EXPECT_EQ(running.top, target->drawnRows[0].top);

    // Hits: a row's bottom line belongs to it, the next pixel to the next row.
    struct Hit {
        int y;
        CDevice* device;
    };
    const Hit hits[] = {{20, first},
                        {44, first},
                        {45, mainRack->GetDevices()[1]},
                        {84, mainRack->GetDevices()[1]},
                        {85, nullptr},
                        {105, nullptr},
                        {160, target},
                        {190, target},
                        {191, nullptr}};
    for (const Hit& h : hits) {
        CDevice* at = nullptr;
        // Each hit starts a fresh walk from the top; the loop breaks at the first rack that
        // returns a device.
        CIntRect walk{0, 0, 200, 0};
        for (CRack* rack : core.GetRacks()) {
            if ((at = CRackView::FindDeviceAt(*rack, 100, h.y, walk)))
                break;
        }
        EXPECT_EQ(at, h.device) << "y " << h.y;
    }
    CIntRect walk{0, 0, 200, 0};
    // x 201 lies right of the 200-pixel row, so even y 30, inside the first row, misses.
    EXPECT_EQ(CRackView::FindDeviceAt(*mainRack, 201, 30, walk), nullptr);
    EXPECT_EQ(walk.top, 20 + 24 + 40) << "a miss leaves the rectangle at the next rack";
}

TEST_F(RackTest, SidebarDrawsHeaderAndRowsAndLeavesTheClip)
{
    // Only this rack is drawn here, at y 10. Its header spans 10-30 and its rows 30-54 and 54-70,
    // running past the rectangle's bottom of 60.
    CRack* rack = AddRack("Flown");
    CTileDevice* a = AddTile(24, rack);
    CTileDevice* b = AddTile(16, rack);

    BackBuffer buffer(200, 100, RGB(255, 255, 255));
    CDC& dc = buffer.dc;
    CGraphics graphics(&dc);
    // A clip narrower than the buffer: DrawSidebar must keep to it and leave it as it found it.
    graphics->SetClip(Gdiplus::Rect(0, 0, 150, 100));

    EXPECT_EQ(CRackView::DrawSidebar(*rack, &dc, &graphics, CIntRect(0, 10, 200, 60)), 20 + 24 + 16);
    EXPECT_EQ(a->drawnRows, (std::vector<CIntRect>{{0, 30, 200, 54}}));
    EXPECT_EQ(b->drawnRows, (std::vector<CIntRect>{{0, 54, 200, 70}}));

    Gdiplus::RectF clip;
    graphics->GetClipBounds(&clip);
    EXPECT_EQ(clip.Width, 150.0f);

    // The header strip runs from dark grey at the top to lighter grey at the
    // bottom, in the expanded state's upward arrow's surroundings.
    const uint32_t upper = dc.GetPixelARGB(100, 13) & 0xFF;
    // The low byte of the ARGB value is blue; in a grey, all channels match.
    const uint32_t lower = dc.GetPixelARGB(100, 27) & 0xFF;
    EXPECT_GE(upper, 0x32u);
    EXPECT_LT(upper, lower);
    EXPECT_LE(lower, 0x64u);
    EXPECT_EQ(dc.GetPixelARGB(100, 5), 0xFFFFFFFFu) << "nothing above the area";
    EXPECT_EQ(dc.GetPixelARGB(160, 20), 0xFFFFFFFFu) << "nothing outside the clip";

    // Measuring alone draws nothing.
    EXPECT_EQ(CRackView::DrawSidebar(*rack, &dc, nullptr, CIntRect(0, 10, 200, 60)), 60);
    // An empty rectangle also measures only, even with a Graphics, so the tile is not asked to
    // draw a second time.
    EXPECT_EQ(CRackView::DrawSidebar(*rack, &dc, &graphics, CIntRect()), 60);
    EXPECT_EQ(a->drawnRows.size(), 1u);
}

TEST_F(RackTest, MonitorLabelIsATranslucentStripAboveItsBottomMargin)
{
    // The label is drawn into the top 30 rows of a 40-pixel buffer left black.
    CRack* rack = AddRack("Flown");
    BackBuffer buffer(200, 40, RGB(0, 0, 0));
    CDC& dc = buffer.dc;
    CGraphics graphics(&dc);
    CRackView::DrawMonitorHeader(*rack, graphics, CIntRect(0, 0, 200, 30));

    // Grey 200 at alpha 100 over black.
    const uint32_t inside = dc.GetPixelARGB(150, 13);
    // 200 * 100 / 255 = 78, with 3 allowed for rounding in the blend.
    EXPECT_NEAR(int(inside & 0xFF), 200 * 100 / 255, 3);
    EXPECT_EQ(dc.GetPixelARGB(150, 28), 0xFF000000u) << "the bottom margin stays clear";
    EXPECT_EQ(dc.GetPixelARGB(0, 13), 0xFF000000u) << "the side inset stays clear";
}
