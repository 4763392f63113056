// The system monitor: tiles flowing across the racks, the racks' bands, the double click, and the meters-only
// repaint of one tile.
#include "tests/panels/SidebarFixture.h"

#include "controls/CBaseControl.h"
#include "core/CFamilyViews.h"
#include "panels/CSysMonPanel.h"
#include "platform/CDC.h"
#include "tests/support/PanelPng.h"

#include <map>

namespace {

// The plain tile at a width given per device, counting how often each tile is drawn whole.
class CSizedTile : public CDeviceTile {
public:
    // Devices with a width entry get that width, both when measured and when drawn. A draw counts
    // only when measureOnly is false and a Graphics is given, so sizing passes leave the count
    // alone. Other devices take the base tile's own size and drawing.
    std::int32_t DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                  const CIntPoint* topLeft) override
    {
        const auto it = widths.find(&device);
        if (it == widths.end())
            return CDeviceTile::DrawTileProgress(device, graphics, dc, measureOnly, topLeft);
        if (!measureOnly && graphics)
            ++wholeDraws[&device];
        return it->second;
    }
    // Keyed by device pointer; a device missing from this map is drawn by the base tile.
    std::map<const CDevice*, int32_t> widths;
    std::map<const CDevice*, int> wholeDraws;
};

class MonitorTest : public PlainDeviceTest {
protected:
    // Registers for the plain family, so every plain device in these tests goes through
    // CSizedTile. The raw pointer is kept to set widths and read counts.
    MonitorTest()
    {
        auto sized = std::make_shared<CSizedTile>();
        tile = sized.get();
        CFamilyViewRegistry::Instance().Register(kPlainFamily, CFamilyViews::WithTile(std::move(sized)));
    }
    CPlainDevice* AddSized(const std::string& name, CRack* rack, int32_t width)
    {
        CPlainDevice* device = AddPlain(name, rack);
        tile->widths[device] = width;
        return device;
    }
    // Masks off the top byte so the result compares with RGB values.
    static COLORREF Pixel(CSysMonPanel* panel, int x, int y) { return panel->GetMemoryDC()->GetPixel(x, y) & 0xFFFFFF; }
    // Sum of the three channels, 0 to 765, used to compare the bands with the background.
    static int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

    CSizedTile* tile = nullptr;
    CSysMonPanel* monitor = panels.GetMonitorPanel();
};

TEST_F(MonitorTest, TilesFlowAcrossRacksAndEachRackHasABandUnderItsTiles)
{
    mainRack->SetName("A");
    CPlainDevice* a1 = AddSized("a1", mainRack, 200);
    CPlainDevice* a2 = AddSized("a2", mainRack, 200);
    CPlainDevice* b1 = AddSized("b1", AddRack("B"), 200);
    // At 500 wide, a1 and a2 fill 0-400. b1's 200 pixels would end at 600, so it starts the next
    // row. Tiles are 140 high and rows 160 apart, leaving 20 pixels under each row for the rack
    // bands.
    monitor->Resize(500, 400, nullptr);
    EXPECT_EQ(monitor->GetTitle(), "System Monitor");
    EXPECT_EQ(monitor->FindDeviceTile(a1), CIntRect(0, 0, 200, 140));
    EXPECT_EQ(monitor->FindDeviceTile(a2), CIntRect(200, 0, 400, 140));
    EXPECT_EQ(monitor->FindDeviceTile(b1), CIntRect(0, 160, 200, 300));
    EXPECT_EQ(monitor->GetDeviceTileRect(2), CIntRect(0, 160, 200, 300));
    // Resize drew the tiles whole, three draws in all.
    EXPECT_EQ(tile->wholeDraws[a1] + tile->wholeDraws[a2] + tile->wholeDraws[b1], 3);

    // A's band runs under both its tiles and stops there; B's lies under its tile in the second row.
    const int background = Brightness(Pixel(monitor, 450, 150));
    // y 148 lies in the gap under the first row; x 450, right of a2, is plain background.
    EXPECT_GT(Brightness(Pixel(monitor, 100, 148)), background + 60);
    EXPECT_GT(Brightness(Pixel(monitor, 390, 148)), background + 60);
    EXPECT_GT(Brightness(Pixel(monitor, 100, 308)), background + 60);
    // B's band spans only b1's 200 pixels, so x 300 at y 308 stays close to the background.
    EXPECT_LT(Brightness(Pixel(monitor, 300, 308)), background + 30);
    DumpPanelPng(*monitor, "monitor-flow");
}

TEST_F(MonitorTest, ATileWiderThanThePanelStartsARowOfItsOwn)
{
    // The 600-wide tile opens a row of its own at y 160 rather than at the top, and it runs past
    // the 500-pixel panel.
    CPlainDevice* wide = AddSized("wide", mainRack, 600);
    CPlainDevice* empty = AddSized("empty", mainRack, 0);
    CPlainDevice* next = AddSized("next", mainRack, 100);
    monitor->Resize(500, 400, nullptr);
    EXPECT_EQ(monitor->FindDeviceTile(wide), CIntRect(0, 160, 600, 300));
    // Drawing lets the empty tile close the row; hit tests do not.
    EXPECT_EQ(monitor->FindDeviceTile(empty), CIntRect(0, 320, 0, 460));
    // The hit-test rectangle puts the zero-wide tile at x 600 on the wide tile's row. Drawing put
    // it at the start of the next row, 320-460, where next also starts.
    EXPECT_EQ(monitor->GetDeviceTileRect(1), CIntRect(600, 160, 600, 300));
    EXPECT_EQ(monitor->FindDeviceTile(next), CIntRect(0, 320, 100, 460));
}

TEST_F(MonitorTest, ADoubleClickOpensThePanelOfTheTileUnderThePointer)
{
    // A plain device whose panel the test sets; it has no panel until the second double click.
    struct CPanelDevice : CPlainDevice {
        using CPlainDevice::CPlainDevice;
        CBaseControlPanel* GetControlPanel() override { return panel; }
        CBaseControlPanel* panel = nullptr;
    };
    const int32_t key = core.GetFileProperties().TakeNextDeviceKey();
    auto* device =
        static_cast<CPanelDevice*>(core.AddDevice(std::make_unique<CPanelDevice>(&core, key, "p"), 0, false));
    tile->widths[device] = 200;
    monitor->Resize(500, 400, nullptr);
    std::vector<CIntRect> dirty;
    // (100, 70) lies in the only tile, which spans 0-200 by 0-140; (300, 70) is in the empty space
    // to its right.
    const CIntPoint onTile(100, 70);
    const CIntPoint beside(300, 70);
    monitor->OnMouse(MOUSE_LBUTTONDBLCLK, &onTile, 0, &dirty, 0);
    EXPECT_EQ(device->panelShown, 0) << "a device without a panel opens nothing";
    // Any non-null panel will do; the count tells whether the monitor asked to show it.
    device->panel = panels.Get(SystemPanel::Layout);
    monitor->OnMouse(MOUSE_LBUTTONDBLCLK, &beside, 0, &dirty, 0);
    EXPECT_EQ(device->panelShown, 0) << "the gap right of the last tile";
    monitor->OnMouse(MOUSE_LBUTTONDOWN, &onTile, 0, &dirty, 0);
    EXPECT_EQ(device->panelShown, 0) << "a single click";
    monitor->OnMouse(MOUSE_LBUTTONDBLCLK, &onTile, 0, &dirty, 0);
    EXPECT_EQ(device->panelShown, 1);
}

TEST_F(MonitorTest, ALevelReportRepaintsOnlyTheMetersOfThatTile)
{
    CPlainDevice* first = AddPlain("first", mainRack);
    CPlainDevice* second = AddPlain("second", mainRack);
    monitor->Resize(600, 400, nullptr);
    // Neither device is in the width map, so both use the base tile's size.
    const CIntRect whole = *monitor->FindDeviceTile(second);
    // Something that only a full repaint would wipe: a mark on the tile's name and one on the other tile.
    monitor->GetMemoryDC()->SetPixel(whole.left + 10, whole.top + 12, RGB(0, 0, 255));
    monitor->GetMemoryDC()->SetPixel(10, 12, RGB(0, 0, 255));

    second->overloaded = 1;
    // Passing false asks for the meters only; the rectangle returned is the part that was
    // repainted.
    const CIntRect meters = monitor->RedrawDeviceTile(second, false);
    EXPECT_GT(meters.Width() * meters.Height(), 0);
    EXPECT_GT(meters.top, whole.top + 30) << "below the name";
    EXPECT_LE(meters.bottom, whole.bottom);
    EXPECT_GE(meters.left, whole.left);
    EXPECT_LE(meters.right, whole.right);
    EXPECT_EQ(Pixel(monitor, whole.left + 10, whole.top + 12), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(monitor, 10, 12), RGB(0, 0, 255));
    // The second channel's lamp is lit red now.
    bool red = false;
    // Scans the middle line of the meters rectangle for the lamp's red.
    for (int x = meters.left; x < meters.right; ++x)
        red = red || Pixel(monitor, x, (meters.top + meters.bottom) / 2) == RGB(0xE0, 0, 0);
    EXPECT_TRUE(red);

    // A full repaint of that tile paints it whole and leaves the other one alone.
    EXPECT_EQ(monitor->RedrawDeviceTile(second, true), whole);
    EXPECT_NE(Pixel(monitor, whole.left + 10, whole.top + 12), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(monitor, 10, 12), RGB(0, 0, 255));
    // A null device repaints nothing and gives an empty rectangle.
    EXPECT_EQ(monitor->RedrawDeviceTile(nullptr, false), CIntRect());
    (void)first;
    DumpPanelPng(*monitor, "monitor-plain");
}

TEST_F(MonitorTest, ALevelReportOfATileBeyondTheBackBufferPaintsAndInvalidatesNothing)
{
    CPlainDevice* shown = AddSized("shown", mainRack, 400);
    CPlainDevice* below = AddSized("below", mainRack, 400);
    // The buffer is 150 high. Two 400-wide tiles cannot share a 500-wide row, so below lands at
    // 160-300, wholly outside the buffer.
    monitor->Resize(500, 150, nullptr);
    ASSERT_EQ(monitor->FindDeviceTile(below), CIntRect(0, 160, 400, 300)) << "in the second row, under the view";

    shown->overloaded = 1;
    below->overloaded = 1;
    // shown, at 0-140, lies in the buffer and yields meters to invalidate; below yields an empty
    // rectangle.
    EXPECT_FALSE(monitor->RedrawTileMeters(shown).empty());
    EXPECT_TRUE(monitor->RedrawTileMeters(below).empty());
}

} // namespace
