// The sidebar through its host view: the current device, dragging devices within and across racks,
// collapsing racks, renaming a rack in place, opening a device's panel and the firmware tool tip.
#include "tests/panels/SidebarFixture.h"

#include "app/CMainView.h"
#include "foundation/Messages.h"
#include "panels/CSidebarView.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"
#include "platform/testing/CInputSimulator.h"
#include "tests/support/PanelPng.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Main Rack: A (rows 20-60), B (60-100); "Rack 2" header at 100-120: C (120-160). 200 x 300 view.
class SidebarTest : public PlainDeviceTest {
protected:
    SidebarTest()
    {
        mainRack->SetName("Main Rack");
        a = AddPlain("A", mainRack);
        b = AddPlain("B", mainRack);
        second = AddRack("Rack 2");
        c = AddPlain("C", second);
        EXPECT_TRUE(frame.CreateTopLevel(nullptr, "Sidebar", 200, 300));
        EXPECT_TRUE(view.CreateChild(&frame, RECT{0, 0, 200, 300}, 1));
        view.SetPanel(sidebar);
        frame.ShowWindow(SW_SHOW);
        CInputSimulator::Activate(&view);
        core.SetModified(false);
        window.TakeMessages();
    }
    ~SidebarTest() override { view.SetPanel(nullptr); }

    void Press(int x, int y) { CInputSimulator::MouseButton(&view, WM_LBUTTONDOWN, POINT{x, y}); }
    void Release(int x, int y) { CInputSimulator::MouseButton(&view, WM_LBUTTONUP, POINT{x, y}); }
    void Move(int x, int y) { CInputSimulator::MouseMove(&view, POINT{x, y}, MK_LBUTTON); }
    void DoubleClick(int x, int y)
    {
        CInputSimulator::MouseButton(&view, WM_LBUTTONDBLCLK, POINT{x, y});
        Release(x, y);
    }
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& m : window.TakeMessages())
            if (std::find(ids.begin(), ids.end(), m.id) == ids.end())
                ids.push_back(m.id);
        return ids;
    }
    static bool Has(const std::vector<UINT>& ids, UINT id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    CSidebarView* sidebar = panels.GetSidebar();
    CPlainDevice* a = nullptr;
    CPlainDevice* b = nullptr;
    CPlainDevice* c = nullptr;
    CRack* second = nullptr;
    CHostWnd frame;
    CMainView view;
};

TEST_F(SidebarTest, RowsFollowTheRacksAndAPressMakesTheDeviceCurrent)
{
    EXPECT_EQ(sidebar->GetTitle(), "Sidebar View");
    EXPECT_EQ(sidebar->GetTotalHeight(), 160);
    EXPECT_EQ(sidebar->GetDeviceRowRect(b), CIntRect(0, 60, 200, 100));
    EXPECT_EQ(sidebar->GetDeviceRowRect(c), CIntRect(0, 120, 200, 160));
    EXPECT_EQ(sidebar->GetRackHeaderRect(1), CIntRect(0, 100, 200, 120));

    Press(50, 130);
    Release(50, 130);
    EXPECT_EQ(sidebar->GetCurrentDeviceIndex(), 2);
    EXPECT_EQ(sidebar->GetCurrentRack(), second);
    const auto ids = Messages();
    EXPECT_TRUE(Has(ids, WM_REFRESH_TOOLBAR));
    EXPECT_TRUE(Has(ids, WM_REFRESH_LEFT_PANE));
    EXPECT_FALSE(core.IsModified()) << "a click moves nothing";

    // The current row is tinted and outlined in white; the others keep the dark background.
    sidebar->RedrawVisible();
    EXPECT_EQ(sidebar->GetMemoryDC()->GetPixel(0, 130) & 0xFFFFFF, RGB(255, 255, 255));
    EXPECT_NE(sidebar->GetMemoryDC()->GetPixel(0, 30) & 0xFFFFFF, RGB(255, 255, 255));
    DumpPanelPng(*sidebar, "sidebar");

    // Deleting devices pulls the index back to the last one.
    core.RemoveDevice(c->GetKey(), true);
    EXPECT_EQ(sidebar->GetCurrentDeviceIndex(), 1);
}

// As after a system file opened at start: the index was set while there were no devices.
TEST_F(SidebarTest, AnIndexSetWithNoDevicesComesBackAsTheLastDevice)
{
    sidebar->SetCurrentDeviceIndex(-1);
    EXPECT_EQ(sidebar->GetCurrentDeviceIndex(), 2);
    EXPECT_EQ(sidebar->GetCurrentRack(), second);
    sidebar->RedrawVisible();
    EXPECT_EQ(sidebar->GetMemoryDC()->GetPixel(0, 130) & 0xFFFFFF, RGB(255, 255, 255)) << "its row is tinted";
}

TEST_F(SidebarTest, DraggingMovesTheDeviceWithinItsRackAndIntoTheNext)
{
    const size_t undoSteps = core.GetUndoCount();
    Press(50, 80); // B
    Move(50, 50);  // above B's row: B takes A's place
    EXPECT_EQ(Names(mainRack), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(core.IsModified());
    auto ids = Messages();
    for (UINT id : {WM_REFRESH_RIGHT_PANE, WM_REFRESH_TOOLBAR, WM_DEVICE_LIST_CHANGED})
        EXPECT_TRUE(Has(ids, id)) << id;

    Move(50, 10); // over the first rack's own header: nowhere to go
    EXPECT_EQ(Names(mainRack), (std::vector<std::string>{"B", "A"}));
    Release(50, 10);
    EXPECT_EQ(sidebar->GetDraggedDevice(), nullptr);

    Press(50, 80); // A, now last of the first rack
    Move(50, 105); // below its row: first of the next rack
    Release(50, 105);
    EXPECT_EQ(Names(mainRack), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(second), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(core.GetUndoCount(), undoSteps) << "moving a row records no undo step";
    // The model's device order, which the current index refers to, stays.
    EXPECT_EQ(core.GetDevices()[0], a);
    EXPECT_EQ(sidebar->GetCurrentDeviceIndex(), 0);
}

TEST_F(SidebarTest, ADragPassesCollapsedRacksAndAStepThatCannotMoveStillModifies)
{
    CRack* third = AddRack("Rack 3");
    second->SetCollapsed(true);
    view.RefreshPanel();
    // Main (0-100), Rack 2 header only (100-120), Rack 3 header (120-140).
    Press(50, 80);
    Move(50, 130);
    Release(50, 130);
    EXPECT_EQ(Names(third), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(second), (std::vector<std::string>{"C"}));

    core.SetModified(false);
    Press(50, 120); // B, the last device of the last rack (Rack 3's header now at 80-100)
    Move(50, 190);
    Release(50, 190);
    EXPECT_EQ(Names(third), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(core.IsModified());
}

// Where the button comes up after a drag into a new, empty rack (a third rack below the two), in view pixels.
struct DragRelease {
    const char* where;
    int y;
};

void PrintTo(const DragRelease& release, std::ostream* out)
{
    *out << release.where;
}

class SidebarReleaseTest : public SidebarTest, public ::testing::WithParamInterface<DragRelease> {};

// The release only ends the drag: the device stays where the moves put it, wherever the button comes up.
TEST_P(SidebarReleaseTest, ADeviceDraggedIntoANewEmptyRackStaysThere)
{
    CRack* fresh = AddRack("Rack 3");
    view.RefreshPanel();
    // Main 0-100, Rack 2 100-160 (C at 120-160), Rack 3's header 160-180.
    Press(50, 140); // C
    Move(50, 170);  // below its row, the last of its rack: first of the new rack
    ASSERT_EQ(Names(fresh), (std::vector<std::string>{"C"}));
    // Rack 2 shrank by the row: C now stands at 140-180, the end of the content.
    ASSERT_EQ(sidebar->GetDeviceRowRect(c), CIntRect(0, 140, 200, 180));
    Move(50, GetParam().y);
    Release(50, GetParam().y);
    EXPECT_EQ(sidebar->GetDraggedDevice(), nullptr);
    EXPECT_EQ(Names(fresh), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(Names(second).empty());
}

INSTANTIATE_TEST_SUITE_P(Releases, SidebarReleaseTest,
                         ::testing::Values(DragRelease{"JustBelowItsNewRow", 185}, DragRelease{"OnItsNewRow", 160},
                                           DragRelease{"BelowThePane", 320}),
                         [](const ::testing::TestParamInfo<DragRelease>& info) { return info.param.where; });

TEST_F(SidebarTest, TheExpandButtonCollapsesAndExpandsTheRack)
{
    Press(180, 110);
    Release(180, 110);
    EXPECT_TRUE(second->IsCollapsed());
    EXPECT_EQ(sidebar->GetTotalHeight(), 120);
    EXPECT_EQ(sidebar->GetDeviceRowRect(c), CIntRect());
    sidebar->SetCurrentDeviceIndex(0);
    Press(50, 130); // where C was: nothing there now
    Release(50, 130);
    EXPECT_EQ(sidebar->GetCurrentDeviceIndex(), 0);

    Press(50, 110); // on the header, away from the button
    Release(50, 110);
    EXPECT_TRUE(second->IsCollapsed());
    Press(180, 110);
    Release(180, 110);
    EXPECT_FALSE(second->IsCollapsed());
    EXPECT_EQ(sidebar->GetTotalHeight(), 160);
}

TEST_F(SidebarTest, ARackIsRenamedWithEnterAndKeptWithEscape)
{
    struct Case {
        const char* typed;
        UINT key;
        const char* name;
        bool refreshes;
    };
    const Case cases[] = {
        {"Amps", VK_RETURN, "Amps", true},
        {"Other", VK_ESCAPE, "Amps", false},
        {"Amps", VK_RETURN, "Amps", false}, // its own name: nothing to tell
    };
    for (const Case& t : cases) {
        core.SetModified(false);
        DoubleClick(50, 110);
        ASSERT_TRUE(sidebar->GetNameEditor().IsWindow()) << t.typed;
        EXPECT_EQ(sidebar->GetRenameIndex(), 1);
        EXPECT_EQ(sidebar->GetNameEditor().GetWindowText(), second->GetName());
        window.TakeMessages();
        CInputSimulator::Type(&sidebar->GetNameEditor(), t.typed);
        CInputSimulator::KeyDown(&sidebar->GetNameEditor(), t.key);
        EXPECT_EQ(second->GetName(), t.name);
        EXPECT_FALSE(sidebar->GetNameEditor().IsWindow());
        EXPECT_EQ(sidebar->GetRenameIndex(), -1);
        EXPECT_EQ(Has(Messages(), WM_REFRESH_RIGHT_PANE), t.refreshes) << t.typed;
        // The new name is saved with the system: a rename alone asks to save before closing.
        EXPECT_EQ(core.IsModified(), t.refreshes) << t.typed;
    }
}

TEST_F(SidebarTest, ADoubleClickOnARowOpensThatDevicesPanel)
{
    DoubleClick(50, 130);
    EXPECT_EQ(c->panelShown, 1);
    EXPECT_EQ(a->panelShown + b->panelShown, 0);
    DoubleClick(50, 200); // below every rack
    EXPECT_EQ(a->panelShown + b->panelShown + c->panelShown, 1);
}

TEST_F(SidebarTest, TheToolTipTellsOfNewerFirmwareOfTheDeviceUnderThePointer)
{
    b->newerFirmware = true;
    EXPECT_EQ(view.GetTooltipText(POINT{50, 80}), "Firmware update available");
    EXPECT_EQ(view.GetTooltipText(POINT{50, 40}), "");
    EXPECT_EQ(view.GetTooltipText(POINT{50, 110}), "") << "a header";

    // Scrolled by 60, the pointer at 30 is over B, not over A drawn there unscrolled.
    view.MoveWindow(0, 0, 200, 100);
    sidebar->SetScrollY(60);
    sidebar->RedrawVisible();
    ASSERT_TRUE(sidebar->IsVScrollBarShown());
    EXPECT_EQ(view.GetTooltipText(POINT{50, 30}), "Firmware update available");
}

TEST_F(SidebarTest, AThumbDragOnABarWithoutTrackScrollsNothing)
{
    // So short a view that the bar has no room between its arrows.
    view.MoveWindow(0, 0, 200, 30);
    sidebar->RedrawVisible();
    ASSERT_TRUE(sidebar->IsVScrollBarShown());
    const CIntRect thumb = sidebar->GetVThumbRect();
    Press(thumb.left + 2, thumb.top);
    Move(thumb.left + 2, thumb.top + 40);
    Release(thumb.left + 2, thumb.top + 40);
    EXPECT_GE(sidebar->GetScrollY(), 0);
    EXPECT_LE(sidebar->GetScrollY(), sidebar->GetTotalHeight());
}

// The sidebar after its rows went: every pixel as a sidebar drawn afresh over the same system shows it.
struct RowsGone {
    const char* name;
    std::function<void(CCore&, const std::vector<CDevice*>&)> empty;
};

void PrintTo(const RowsGone& row, std::ostream* out)
{
    *out << row.name;
}

class SidebarRowsGoneTest : public SidebarTest, public ::testing::WithParamInterface<RowsGone> {};

TEST_P(SidebarRowsGoneTest, TheRepaintEqualsAFreshDrawing)
{
    // The current row is outlined; the view repaints as the main window does on each refresh of the left pane.
    Press(50, 130);
    Release(50, 130);
    view.RefreshPanel();
    GetParam().empty(core, {a, b, c});
    view.RefreshPanel();

    CHostWnd freshFrame;
    ASSERT_TRUE(freshFrame.CreateTopLevel(nullptr, "Fresh sidebar", 200, 300));
    CSidebarView fresh(&core);
    fresh.SetHost(&freshFrame);
    const SIZE size = sidebar->GetViewSize();
    fresh.Resize(size.cx, size.cy, CDC::GetScreenDC());
    fresh.RedrawVisible();
    int differing = 0;
    CIntPoint first(-1, -1);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (sidebar->GetMemoryDC()->GetPixel(x, y) != fresh.GetMemoryDC()->GetPixel(x, y) && differing++ == 0)
                first = CIntPoint(x, y);
    EXPECT_EQ(differing, 0) << "first at " << first.x << ", " << first.y;
    DumpPanelPng(*sidebar, std::string("sidebar-rows-gone-") + (GetParam().name[0] == 'u' ? "undo" : "new"));
    fresh.SetHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Sidebar, SidebarRowsGoneTest,
    ::testing::Values(RowsGone{"undoing every addition",
                               [](CCore& core, const std::vector<CDevice*>& devices) {
                                   for (auto it = devices.rbegin(); it != devices.rend(); ++it)
                                       core.RemoveDevice((*it)->GetKey(), false);
                               }},
                      RowsGone{"a new system",
                               [](CCore& core, const std::vector<CDevice*>&) { core.NewSystem(true); }}),
    [](const ::testing::TestParamInfo<RowsGone>& info) { return info.index == 0 ? "Undo" : "New"; });

} // namespace
