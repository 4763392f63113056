/*
 * Drives the system view through a test device whose module objects live in a CModuleObjectList.
 * Setting name, slot count and switched-on properties through the core makes boxes appear or go.
 * Simulated mouse, key and wheel events then move, snap, zoom and rename those boxes. The fixture
 * shows the view at 800 by 640, so at zoom 1000 one model unit is one pixel until a test zooms or
 * fits. Tests that drag reset the zoom to 1000 after each case because a release can refit the
 * view. Pixel checks read the view's memory DC after Repaint or a redraw.
 */
#include "tests/panels/SystemPanelFixture.h"
#include "tests/support/PanelPng.h"

#include "core/CModuleObjectList.h"
#include "core/ParamRouting.h"
#include "core/CFamilyViews.h"
#include "panels/CDeviceTile.h"
#include "panels/CModuleObjectControl.h"
#include "panels/CSystemView.h"
#include "platform/testing/CInputSimulator.h"

#include <string>
#include <vector>

namespace {

// Family id and model number used only by this file's test device; the fixture registers the
// family and unregisters it on teardown.
constexpr FamilyId kModuleFamily{95};
constexpr int32_t kModuleModel = 9501;

// A device with module objects, as the family that owns them keeps them: the list answers and takes their
// properties; everything else is kept like any test device.
class CModuleDevice : public CPanelTestDevice<kModuleFamily> {
public:
    using CPanelTestDevice<kModuleFamily>::CPanelTestDevice;

    // Holds the module objects' properties; SetValue and GetValue consult it before the base
    // device.
    CModuleObjectList modules{16};
    // Set by the fixture after the device is added, so it stays null until then; it is handed to
    // the list on every SetValue.
    ISystemPanels* panels = nullptr;

    // Offers each value to the module list first. Only a value the list does not take falls
    // through to the ordinary test device, and a taken one reports SetResult::Taken.
    SetResult SetValue(const CParamValue& value, bool send, bool keep) override
    {
        if (!modules.SetValue(value, panels, GetMACAddress()))
            return CPanelTestDevice::SetValue(value, send, keep);
        return SetResult::Taken;
    }
    // Reads from the list exactly for the addresses it holds, so module properties and ordinary
    // parameters share one address space on this device.
    CParamValue GetValue(const CParamAddress& address) override
    {
        return modules.Holds(address) ? modules.GetValue(address) : CPanelTestDevice::GetValue(address);
    }
};

class SystemViewTest : public SystemPanelTest {
protected:
    SystemViewTest()
    {
        // The family is registered before a device of its model is created, and the destructor
        // unregisters it so the registry is left as it was for other tests.
        CFamilyRegistry::Instance().Register(CFamilyTraits::Of<CModuleDevice>("Modules", {kModuleModel}));
        // The cast relies on the core building a CModuleDevice for kModuleModel.
        device = dynamic_cast<CModuleDevice*>(core.AddDevice(core.CreateDevice(kModuleModel, 0, "", ""), 0, false));
        device->panels = core.GetSystemPanels();
        // 800 by 640 is the size the pixel loops below walk.
        Show(View(), 800, 640);
    }
    ~SystemViewTest() override { CFamilyRegistry::Instance().Unregister(kModuleFamily); }

    CSystemView& View() { return *Panels().GetSystemView(); }

    // Builds the address from the device key, the property and the object index, and applies the
    // change as NotSent, in the way the device's own reports arrive.
    void Set(int32_t property, int32_t index, CParamValue value)
    {
        core.SetParamValue(value.WithAddress(CModuleObjectList::Address(device->GetKey(), property, index)),
                           CParamChange::NotSent(nullptr));
    }
    // Names the module object and switches it on, as the device reports them.
    CModuleObjectControl* SwitchOn(int32_t index, const std::string& name, int32_t slots = 0)
    {
        Set(CModuleObjectList::kPropName, index, CParamValue(CParamAddress(), name));
        Set(CModuleObjectList::kPropSlotCount, index, CParamValue(CParamAddress(), slots, PVT_INTEGER));
        Set(CModuleObjectList::kPropSwitchedOn, index, CParamValue(CParamAddress(), 1, PVT_BOOL));
        // The view appends the box for a newly switched-on object, so the back of the list is the
        // one just made. Name and slot count are set first, so they are already in the model when
        // it appears.
        return View().GetBoxes().back();
    }
    void SwitchOff(int32_t index)
    {
        Set(CModuleObjectList::kPropSwitchedOn, index, CParamValue(CParamAddress(), 0, PVT_BOOL));
    }
    static void Put(CModuleObjectControl* box, int32_t x, int32_t y)
    {
        // Sets the model position, then moves the control rect to match; later checks compare
        // both.
        box->SetPosition(x, y);
        box->PlaceAtPosition();
    }
    void Mouse(int32_t type, CIntPoint point, int32_t wheel = 0)
    {
        std::vector<CIntRect> dirty;
        // Only a button-down carries MK_LBUTTON; moves and releases pass no flags. The dirty
        // rectangles are discarded here.
        View().OnMouse(type, &point, type == MOUSE_LBUTTONDOWN ? MK_LBUTTON : 0, &dirty, wheel);
    }
    void Key(UINT key)
    {
        std::vector<CIntRect> dirty;
        View().OnKeyDown(key, 0, &dirty);
    }
    static CIntPoint Centre(const CBaseControl* control)
    {
        // Integer midpoint of the control rect, used as the press point so the press lands on the
        // box body.
        const CIntRect r = control->GetControlRect();
        return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    CModuleDevice* device = nullptr;
};

TEST_F(SystemViewTest, SwitchingModuleObjectsOnAddsNamedBoxesDownTheLeftEdgeAndOffRemovesThem)
{
    // Object 0 gets two slots and object 3 none; object indices need not be contiguous.
    CModuleObjectControl* first = SwitchOn(0, "Main", 2);
    CModuleObjectControl* second = SwitchOn(3, "Delay");
    ASSERT_EQ(View().GetBoxes().size(), 2u);
    EXPECT_EQ(View().GetTitle(), "System View");
    EXPECT_EQ(first->GetName(), "Main");
    EXPECT_EQ(first->GetSlotCount(), 2);
    // The place at y 50 touches the first box, which counts as taken.
    EXPECT_EQ((CIntPoint{first->GetX(), first->GetY()}), CIntPoint(0, 0));
    // The first box spans y 0 to 50, so the second goes to the next free place down the left edge,
    // y 60.
    EXPECT_EQ((CIntPoint{second->GetX(), second->GetY()}), CIntPoint(0, 60));
    // A box is 100 wide and 50 high at zoom 1000.
    EXPECT_EQ(second->GetControlRect(), CIntRect(0, 60, 100, 110));

    SwitchOff(0);
    ASSERT_EQ(View().GetBoxes().size(), 1u);
    // Switching off object 0 removes its box and keeps object 3's.
    EXPECT_EQ(View().GetBoxes().front()->GetObjectIndex(), 3);
    SwitchOff(7); // never switched on: nothing to take away
    EXPECT_EQ(View().GetBoxes().size(), 1u);

    SwitchOn(5, "Fill");
    // Removing the device's objects clears every box at once, without switching each one off.
    Panels().RemoveDeviceObjects(device->GetKey());
    EXPECT_TRUE(View().GetBoxes().empty());
}

TEST_F(SystemViewTest, ADragStaysWithinTheBoundsAndSnapsToTheGridWhenSnapIsOn)
{
    struct Case {
        bool snap;
        CIntPoint to;
        CIntPoint lands;
    };
    // Without snap a drag is clamped: x stops at 2900, y at 1900, and negatives at 0. With snap,
    // (37, 58) goes down to the grid point (30, 50), while the same target unsnapped lands
    // exactly.
    const Case cases[] = {
        {false, {3500, 100}, {2900, 100}}, {false, {100, 2500}, {100, 1900}}, {false, {-20, 100}, {0, 100}},
        {false, {-115, -65}, {0, 0}},      {true, {37, 58}, {30, 50}},        {false, {37, 58}, {37, 58}},
    };
    CModuleObjectControl* box = SwitchOn(0, "Main");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y << (c.snap ? " snapped" : ""));
        // Each case starts from (200, 200), so moving the pointer by target minus 200 would put
        // the box at the target if nothing clamped or snapped it.
        Put(box, 200, 200);
        // The snap key toggles, so it is pressed only when the current state differs from the
        // case.
        if (View().IsSnapOn() != c.snap)
            Key(CSystemView::kKeySnap);
        const CIntPoint press = Centre(box);
        Mouse(MOUSE_LBUTTONDOWN, press);
        ASSERT_TRUE(View().IsDraggingBox());
        Mouse(MOUSE_MOVE, CIntPoint(press.x + c.to.x - 200, press.y + c.to.y - 200));
        EXPECT_EQ((CIntPoint{box->GetX(), box->GetY()}), c.lands);
        // The control rect must follow the model position, not just the coordinates.
        EXPECT_EQ(box->GetControlRect(), box->RectAt(c.lands.x, c.lands.y));
        Mouse(MOUSE_LBUTTONUP, press);
        EXPECT_FALSE(View().IsDraggingBox());
        // The release refits a fitted view; back to one to one for the next case.
        View().SetZoom(1000);
    }
}

TEST_F(SystemViewTest, ADraggedBoxStopsFlushAgainstTheSideOfTheBoxItComesFrom)
{
    struct Case {
        CIntPoint start, by, lands;
    };
    // B stands at (300, 300).
    const Case cases[] = {
        {{100, 300}, {150, 10}, {200, 310}},  // from the left
        {{500, 300}, {-150, 10}, {400, 310}}, // from the right
        {{300, 200}, {10, 80}, {310, 250}},   // from above
        {{300, 400}, {10, -80}, {310, 350}},  // from below
    };
    CModuleObjectControl* a = SwitchOn(0, "A");
    CModuleObjectControl* b = SwitchOn(1, "B");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start.x << ", " << c.start.y);
        // Both boxes are put back each case so earlier moves don't carry over.
        Put(b, 300, 300);
        Put(a, c.start.x, c.start.y);
        const CIntPoint press = Centre(a);
        Mouse(MOUSE_LBUTTONDOWN, press);
        Mouse(MOUSE_MOVE, CIntPoint(press.x + c.by.x, press.y + c.by.y));
        EXPECT_EQ((CIntPoint{a->GetX(), a->GetY()}), c.lands);
        Mouse(MOUSE_LBUTTONUP, press);
        View().SetZoom(1000);
    }
}

TEST_F(SystemViewTest, ADragRepaintsOnlyTheBoxsOldAndNewPlaceAndLeavesWhatAFullPaintWould)
{
    CModuleObjectControl* box = SwitchOn(0, "Main", 2);
    Put(box, 200, 200);
    // A box far out at (1000, 500) forces the fit below zoom 1000.
    Put(SwitchOn(1, "Far"), 1000, 500);
    // A fitted view, so that the grid dots fall on pixels that are not multiples of 10.
    Key(CSystemView::kKeyFit);
    ASSERT_LT(View().GetZoom(), 1000);
    // A full paint first, so the back buffer holds the whole view before the partial update.
    Repaint();
    const CIntRect before = box->GetControlRect();
    const CIntPoint press = Centre(box);
    Mouse(MOUSE_LBUTTONDOWN, press);

    std::vector<CIntRect> dirty;
    const CIntPoint to(press.x + 23, press.y + 17);
    // Called directly rather than through Mouse so the dirty rectangles can be kept.
    View().OnMouse(MOUSE_MOVE, &to, MK_LBUTTON, &dirty, 0);
    // Exactly two rectangles: the old place first, then the new one.
    EXPECT_EQ(dirty, (std::vector<CIntRect>{before, box->GetControlRect()}));
    for (const CIntRect& r : dirty)
        View().Redraw(&r, true, true);
    const CDC& buffer = *View().GetMemoryDC();
    // Snapshot of the buffer after redrawing only the dirty rectangles, indexed y * 800 + x.
    std::vector<COLORREF> partial;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 800; ++x)
            partial.push_back(buffer.GetPixel(x, y));
    // A full redraw over the same buffer; any pixel it changes means the partial paint differed
    // from a full one.
    View().RedrawVisible();
    int differing = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 800; ++x)
            differing += buffer.GetPixel(x, y) != partial[size_t(y * 800 + x)];
    EXPECT_EQ(differing, 0);
    // Ends the drag started above.
    Mouse(MOUSE_LBUTTONUP, to);
}

TEST_F(SystemViewTest, ArrowKeysMoveOnlyAPressedBoxAndKeepItWithinTheKeyBounds)
{
    struct Case {
        bool snap, pressed, ctrl;
        CIntPoint from;
        UINT key;
        CIntPoint to;
    };
    // With snap, a key moves to a neighbouring grid line: from 37, up goes to 20 and down to 40;
    // from 40, up goes to 30 and down to 50; from 5, up stops at 0. Without snap a key moves 1, or
    // 10 with ctrl. Ctrl right from 2995 lands at 2800 and ctrl down from 1995 at 1900, so the key
    // bounds are tighter than the drag bounds. A box that is not pressed does not move.
    const Case cases[] = {
        {true, true, false, {0, 37}, VK_UP, {0, 20}},        {true, true, false, {0, 37}, VK_DOWN, {0, 40}},
        {true, true, false, {0, 40}, VK_UP, {0, 30}},        {true, true, false, {0, 40}, VK_DOWN, {0, 50}},
        {true, true, false, {0, 5}, VK_UP, {0, 0}},          {false, true, false, {50, 0}, VK_LEFT, {49, 0}},
        {false, true, true, {50, 0}, VK_LEFT, {40, 0}},      {false, true, false, {0, 0}, VK_LEFT, {0, 0}},
        {false, true, true, {2995, 0}, VK_RIGHT, {2800, 0}}, {false, true, true, {0, 1995}, VK_DOWN, {0, 1900}},
        {false, false, false, {50, 50}, VK_RIGHT, {50, 50}},
    };
    CModuleObjectControl* box = SwitchOn(0, "Main");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from.x << ", " << c.from.y << " key " << c.key);
        Put(box, c.from.x, c.from.y);
        box->SetSnap(c.snap);
        box->SetPressed(c.pressed);
        std::vector<CIntRect> dirty;
        // HandleKey is called on the box directly, not through the view, so only the box's own
        // pressed and snap state decide.
        box->HandleKey(c.key, c.ctrl, &dirty);
        EXPECT_EQ((CIntPoint{box->GetX(), box->GetY()}), c.to);
        EXPECT_EQ(box->GetControlRect(), box->RectAt(c.to.x, c.to.y));
    }
}

TEST_F(SystemViewTest, TheWheelZoomsAboutTheCursorAndReplacesEveryBox)
{
    CModuleObjectControl* box = SwitchOn(0, "Main");
    Put(box, 200, 200);
    const CIntPoint cursor(400, 300);
    // One wheel notch of 120 raises the zoom from 1000 to 1100.
    Mouse(MOUSE_WHEEL, cursor, 120);
    EXPECT_EQ(View().GetZoom(), 1100);
    // The box is remapped at the new factor, 1.1.
    EXPECT_EQ(box->GetControlRect(), CMoveableObjectControl::MapRect(1.1, 200, 200));
    // The model point under the cursor stays under it, to the pixel.
    const double underX = (cursor.x + View().GetScrollX()) / View().GetZoomFactor();
    const double underY = (cursor.y + View().GetScrollY()) / View().GetZoomFactor();
    EXPECT_NEAR(underX, 400.0, 1.0);
    EXPECT_NEAR(underY, 300.0, 1.0);
}

TEST_F(SystemViewTest, FitShowsEveryBoxAndAnEmptyViewStillHasAUsableFitZoom)
{
    CModuleObjectControl* far = SwitchOn(0, "Far");
    Put(far, 1000, 500);
    // Zooms in first so the fit has to bring the zoom back down.
    Mouse(MOUSE_WHEEL, CIntPoint(10, 10), 120);
    Key(CSystemView::kKeyFit);
    // min(800 * 1000 / 1115, 640 * 1000 / 565), at most 1000
    EXPECT_EQ(View().GetZoom(), 717);
    // The fit scrolls back to the left edge.
    EXPECT_EQ(View().GetScrollX(), 0);
    EXPECT_EQ(far->GetControlRect(), CMoveableObjectControl::MapRect(0.717, 1000, 500));
    // At 717 the far box's right edge stays inside the 800-pixel width.
    EXPECT_LE(far->GetControlRect().right, 800);

    // A view that was never given a size: the fit and everything that divides by it keep working.
    CSystemView unsized(&core);
    unsized.ComputeFitZoom();
    EXPECT_GE(unsized.GetFitZoom(), 1);
    std::vector<CIntRect> dirty;
    unsized.OnKeyDown(CSystemView::kKeyFit, 0, &dirty);
    EXPECT_GE(unsized.GetZoom(), 1);
}

TEST_F(SystemViewTest, TheGridDotsComeAndGoWithG)
{
    SwitchOn(0, "Main");
    const COLORREF white = RGB(255, 255, 255);
    Repaint();
    // Model (500, 500) is a grid point well away from the box.
    EXPECT_EQ(View().GetMemoryDC()->GetPixel(500, 500), white);
    EXPECT_NE(View().GetMemoryDC()->GetPixel(505, 505), white);
    // kKeyGrid toggles, so the second press brings the dots back.
    Key(CSystemView::kKeyGrid);
    Repaint();
    EXPECT_FALSE(View().IsGridShown());
    EXPECT_NE(View().GetMemoryDC()->GetPixel(500, 500), white);
    Key(CSystemView::kKeyGrid);
    Repaint();
    EXPECT_EQ(View().GetMemoryDC()->GetPixel(500, 500), white);
}

TEST_F(SystemViewTest, ABoxIsFilledAndItsNameStripLeavesRoomForTheSlots)
{
    CModuleObjectControl* box = SwitchOn(0, "Main", 2);
    Repaint();
    const CIntRect r = box->GetControlRect();
    // Three pixels in from the left edge at mid-height lies in the box's fill.
    EXPECT_EQ(View().GetMemoryDC()->GetPixel(r.left + 3, (r.top + r.bottom) / 2), RGB(0x00, 0x9C, 0xBE));
    // 5 pixels of margin and 12 per slot at 96 dpi.
    EXPECT_EQ(box->GetNameRect(), CIntRect(r.left + 5, r.top + 16, r.right - 29, r.bottom - 16));
    DumpPanelPng(View(), "system-view-one-box");
}

TEST_F(SystemViewTest, RenamingFromTheEditorStoresTheNameOnEnterAndNotOnEscape)
{
    CModuleObjectControl* box = SwitchOn(0, "Main");
    // Address of object 0's name property, read back from the core to see what was stored.
    const CParamAddress name = CModuleObjectList::Address(device->GetKey(), CModuleObjectList::kPropName, 0);
    const CIntRect strip = box->GetNameRect();
    const CIntPoint inStrip((strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2);
    CWinModuleObjectNameEdit& editor = box->GetNameEditor();

    // A double-click inside the name strip opens the editor, filled with the current name.
    Mouse(MOUSE_LBUTTONDBLCLK, inStrip);
    ASSERT_TRUE(editor.IsWindow());
    EXPECT_EQ(editor.GetWindowText(), "Main");
    editor.SetWindowText("Cancelled");
    // Escape closes the editor and leaves the model's name as it was.
    CInputSimulator::KeyDown(&editor, VK_ESCAPE);
    EXPECT_FALSE(editor.IsWindow());
    EXPECT_EQ(core.GetParamValue(name).GetText(), "Main");

    Mouse(MOUSE_LBUTTONDBLCLK, inStrip);
    ASSERT_TRUE(editor.IsWindow());
    editor.SetWindowText("Main L");
    // Return closes the editor and writes the text to both the model and the box.
    CInputSimulator::KeyDown(&editor, VK_RETURN);
    EXPECT_FALSE(editor.IsWindow());
    EXPECT_EQ(core.GetParamValue(name).GetText(), "Main L");
    EXPECT_EQ(box->GetName(), "Main L");
}

TEST_F(SystemViewTest, ABoxDrawsTheNameTheModelHoldsNow)
{
    CModuleObjectControl* box = SwitchOn(0, "Main");
    // Renamed as the device reports it, while the box stays.
    Set(CModuleObjectList::kPropName, 0, CParamValue(CParamAddress(), std::string("Main L")));
    // The same box object is still first, so a rename updates it in place rather than replacing
    // it.
    ASSERT_EQ(View().GetBoxes().front(), box);
    Repaint();
    EXPECT_EQ(box->GetName(), "Main L");
}

TEST_F(SystemViewTest, ADozenBoxesForThePicture)
{
    const char* names[] = {"Main L",  "Main R",    "Front fill", "Sub array", "Delay 1", "Delay 2",
                           "Balcony", "Stage mon", "Side fill",  "Lobby",     "Foyer",   "Control room"};
    int i = 0;
    for (const char* n : names) {
        CModuleObjectControl* box = SwitchOn(i, n, i % 4);
        // Four columns 160 apart and three rows 110 apart, starting at (40, 40); slot counts run 0
        // to 3.
        Put(box, 40 + (i % 4) * 160, 40 + (i / 4) * 110);
        ++i;
    }
    Key(CSystemView::kKeyFit);
    Repaint();
    EXPECT_EQ(View().GetBoxes().size(), 12u);
    DumpPanelPng(View(), "system-view");
}

// A family's tile that draws a module box's bars as one red strip at the box's right end, and keeps what it was
// asked to draw.
class CStripTile : public CDeviceTile {
public:
    // Each call's box rectangle and int argument, in call order.
    std::vector<std::pair<CIntRect, int>> asked;

    CIntRect DrawModuleMeters(CDevice&, CDC* dc, const CIntRect& box, int slot) override
    {
        asked.emplace_back(box, slot);
        // 8 pixels wide, ending 2 short of the box's right edge and inset 5 from top and bottom;
        // it is returned as the area drawn.
        const CIntRect strip(box.right - 10, box.top + 5, box.right - 2, box.bottom - 5);
        dc->FillSolidRect(strip.left, strip.top, strip.Width(), strip.Height(), RGB(255, 0, 0));
        return strip;
    }
};

TEST_F(SystemViewTest, EachBoxGetsItsLevelBarsFromItsDevicesFamily)
{
    auto tile = std::make_shared<CStripTile>();
    // The tile is registered for this family only for the span of the paint. Unregistering before
    // any assertion means a failing ASSERT cannot leave it in the registry.
    CFamilyViewRegistry::Instance().Register(kModuleFamily, CFamilyViews::WithTile(tile));
    CModuleObjectControl* left = SwitchOn(2, "Left", 2);
    CModuleObjectControl* right = SwitchOn(5, "Right", 1);
    Put(right, 300, 200);
    Repaint();
    // Returns the rectangles the tiles drew, one per box.
    const std::vector<CIntRect> drawn = View().RedrawModuleMeters();
    CFamilyViewRegistry::Instance().Unregister(kModuleFamily);

    ASSERT_EQ(tile->asked.size(), 2u);
    EXPECT_EQ(tile->asked[0], std::make_pair(left->GetControlRect(), 2));
    // The int passed is the object index (2 and 5), not the slot count (2 and 1).
    EXPECT_EQ(tile->asked[1], std::make_pair(right->GetControlRect(), 5));
    ASSERT_EQ(drawn.size(), 2u);
    const CIntRect strip = drawn[1];
    // COLORREF keeps red in the low byte, so 0x0000FF is RGB(255, 0, 0).
    EXPECT_EQ(View().GetMemoryDC()->GetPixel(strip.left + 1, strip.top + 1), COLORREF(0x0000FF))
        << "drawn over the back buffer";
}

} // namespace
