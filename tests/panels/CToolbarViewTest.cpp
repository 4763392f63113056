// The toolbar: where its buttons go, what state of the model enables them, and the commands a click runs.
#include "tests/panels/SidebarFixture.h"

#include "controls/CBaseControl.h"
#include "controls/CButtonControl.h"
#include "core/SystemProperties.h"
#include "panels/CSidebarView.h"
#include "panels/CToolbarView.h"
#include "platform/CDC.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/support/PanelPng.h"

namespace {

// Fixture over a plain-device core, with the toolbar resized to 1000 by 50 before each test; the
// positions below assume that size.
class ToolbarTest : public PlainDeviceTest {
protected:
    ToolbarTest() { toolbar->Resize(1000, 50, nullptr); }

    // Looks up the button bound to a system property.
    CButtonControl* Button(int32_t property) { return toolbar->GetButton(property); }
    // A press and a release in the middle of the button, as the strip's view hands them on.
    void Click(int32_t property)
    {
        const CIntRect r = Button(property)->GetControlRect();
        const CIntPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        std::vector<CIntRect> dirty;
        // No button flags are passed; dirty rectangles from both events are collected and dropped.
        toolbar->OnMouse(MOUSE_LBUTTONDOWN, &centre, 0, &dirty, 0);
        toolbar->OnMouse(MOUSE_LBUTTONUP, &centre, 0, &dirty, 0);
    }
    bool Enabled(int32_t property)
    {
        // Refreshes first, because the buttons' disabled state is read from the model by
        // RefreshFromModel.
        toolbar->RefreshFromModel();
        return !Button(property)->IsDisabled();
    }

    // Initialised from the fixture's panels, which the base class constructs before this member.
    CToolbarView* toolbar = panels.GetToolbar();
};

TEST_F(ToolbarTest, ButtonsLineUpFromTheLeftAndTheSwitchesNeverCoverThem)
{
    EXPECT_EQ(toolbar->GetTitle(), "Toolbar View");
    struct Case {
        int32_t property;
        int32_t left;
    };
    // Buttons in a group are 34 apart, and groups are separated by a larger gap, for example 88 to
    // 138 and 512 to 562. Mute sits near the right end at 850.
    const Case cases[] = {
        {SYSPROP_APP_PREFERENCES, 20},
        {SYSPROP_SAVE_FILE, 54},
        {SYSPROP_OPEN_FILE, 88},
        {SYSPROP_UNDO, 138},
        {SYSPROP_REDO, 172},
        {SYSPROP_ADD_DEVICE, 222},
        {SYSPROP_DELETE_DEVICE, 256},
        {SYSPROP_ADD_RACK, 306},
        {SYSPROP_DELETE_RACK, 340},
        {SYSPROP_SHOW_SYSTEM_MONITOR, 410},
        {SYSPROP_SHOW_LINK_MANAGER, 444},
        {SYSPROP_SHOW_SNAPSHOT_MANAGER, 478},
        {SYSPROP_SHOW_REMOTE_FILE_PANEL, 512},
        {SYSPROP_ONLINE, 562},
        {SYSPROP_GLOBAL_MUTE, 850},
    };
    for (const Case& c : cases) {
        const CIntRect r = Button(c.property)->GetControlRect();
        EXPECT_EQ(r.left, c.left) << c.property;
        // top + bottom == 50 puts the button's middle at y 25 in the 50-high strip, so a 30-high
        // button spans 10 to 40.
        EXPECT_EQ(r.top + r.bottom, 50) << "centred: " << c.property;
    }
    EXPECT_EQ(Button(SYSPROP_ONLINE)->GetControlRect().Width(), 50);
    EXPECT_EQ(Button(SYSPROP_UNDO)->GetControlRect().Height(), 30);
    EXPECT_EQ(toolbar->GetNamePictureRect(), CIntRect(920, 10, 990, 40));
    DumpPanelPng(*toolbar, "toolbar");

    // Too narrow: each switch is pushed 20 pixels right of what comes before it, past the edge if need be.
    toolbar->Resize(300, 50, nullptr);
    EXPECT_EQ(Button(SYSPROP_ONLINE)->GetControlRect().left, 562);
    // 632 = 562 + 50 (the online switch's width) + 20.
    EXPECT_EQ(Button(SYSPROP_GLOBAL_MUTE)->GetControlRect().left, 632);
}

TEST_F(ToolbarTest, TheToolTipNamesTheCommandUnderThePointer)
{
    // x 150 lies in Undo's 138 to 172, and 520 in the remote file button from 512. x 10 is left of
    // the first button at 20.
    EXPECT_EQ(toolbar->GetTooltipText(CIntPoint(150, 25)), "Undo");
    EXPECT_EQ(toolbar->GetTooltipText(CIntPoint(520, 25)), "Show Remote File Config Panel");
    EXPECT_EQ(toolbar->GetTooltipText(CIntPoint(10, 25)), "");
    const CIntPoint gap(10, 25);
    const CIntPoint onUndo(150, 25);
    EXPECT_TRUE(toolbar->IsEmptyAt(&gap));
    EXPECT_FALSE(toolbar->IsEmptyAt(&onUndo));
}

TEST_F(ToolbarTest, ButtonsFollowTheOnlineStateTheDevicesAndTheUndoSteps)
{
    // An empty system offline: nothing to delete, undo or redo.
    EXPECT_TRUE(Enabled(SYSPROP_OPEN_FILE));
    EXPECT_FALSE(Enabled(SYSPROP_DELETE_DEVICE));
    EXPECT_FALSE(Enabled(SYSPROP_UNDO));
    EXPECT_FALSE(Enabled(SYSPROP_REDO));
    EXPECT_FALSE(Enabled(SYSPROP_DELETE_RACK)) << "the first rack is never deleted";

    // Adding a device makes device deletion and undo available.
    AddNew(301);
    EXPECT_TRUE(Enabled(SYSPROP_DELETE_DEVICE));
    EXPECT_TRUE(Enabled(SYSPROP_UNDO));

    // The current device in a later rack lets that rack go.
    CRack* second = AddRack("Rack 2");
    CPlainDevice* other = AddPlain("Other", second);
    // Making the later rack's device current is what enables rack deletion.
    panels.GetSidebar()->SetCurrentDevice(other);
    EXPECT_TRUE(Enabled(SYSPROP_DELETE_RACK));

    // Online, opening a file and deleting a device are disabled, and the online switch lights.
    CCoreTestAccess::SetOnline(core, true);
    EXPECT_FALSE(Enabled(SYSPROP_OPEN_FILE));
    EXPECT_FALSE(Enabled(SYSPROP_DELETE_DEVICE));
    EXPECT_TRUE(Button(SYSPROP_ONLINE)->IsLit());
    const size_t devices = core.GetDevices().size();
    Click(SYSPROP_DELETE_DEVICE);
    EXPECT_EQ(core.GetDevices().size(), devices) << "a faded button ignores the click";
    CCoreTestAccess::SetOnline(core, false);
    // The lit state follows the model only after a refresh.
    toolbar->RefreshFromModel();
    EXPECT_FALSE(Button(SYSPROP_ONLINE)->IsLit());
}

TEST_F(ToolbarTest, AClickRunsTheCommandWithoutAnUndoStepOfItsOwn)
{
    Click(SYSPROP_ADD_RACK);
    EXPECT_EQ(core.GetRacks().size(), 2u);
    // Counted after the toolbar's own add-rack click, so the later comparison concerns only the
    // device step.
    const size_t steps = core.GetUndoCount();

    AddNew(301);
    ASSERT_TRUE(Enabled(SYSPROP_UNDO));
    Click(SYSPROP_UNDO);
    EXPECT_TRUE(core.GetDevices().empty());
    // Undo takes the device away and the count returns to what it was before AddNew.
    EXPECT_EQ(core.GetUndoCount(), steps);
    ASSERT_TRUE(Enabled(SYSPROP_REDO));
    Click(SYSPROP_REDO);
    EXPECT_EQ(core.GetDevices().size(), 1u);

    Click(SYSPROP_SHOW_LINK_MANAGER);
    EXPECT_EQ(core.GetRightPanel(), panels.Get(SystemPanel::Linking));
    Click(SYSPROP_SHOW_SYSTEM_MONITOR);
    EXPECT_EQ(core.GetRightPanel(), panels.Get(SystemPanel::Monitor));

    // The mute switch toggles, lights, and turns the strip dark red.
    Click(SYSPROP_GLOBAL_MUTE);
    EXPECT_TRUE(core.IsGlobalMute());
    toolbar->RefreshFromModel();
    toolbar->RedrawVisible();
    EXPECT_TRUE(Button(SYSPROP_GLOBAL_MUTE)->IsLit());
    // Only the low 24 colour bits are compared; (5, 5) is strip background, left of and above
    // every button.
    EXPECT_EQ(toolbar->GetMemoryDC()->GetPixel(5, 5) & 0xFFFFFF, RGB(0x80, 0, 0));
    DumpPanelPng(*toolbar, "toolbar-muted");
    Click(SYSPROP_GLOBAL_MUTE);
    EXPECT_FALSE(core.IsGlobalMute());
}

TEST_F(ToolbarTest, WithoutTheMutePreferenceTheMuteButtonIsGoneButItsNamePictureStays)
{
    // The preference is shared core state and is set back to true at the end of the test.
    core.GetPreferences().showGlobalMute = false;
    // The layout is rebuilt by the resize, so it sees the changed preference.
    toolbar->Resize(1000, 50, nullptr);
    const CIntRect mute = Button(SYSPROP_GLOBAL_MUTE)->GetControlRect();
    EXPECT_FALSE(Button(SYSPROP_GLOBAL_MUTE)->IsVisible());
    const CIntPoint onMute(mute.left + 5, 25);
    // The hidden button's place reads as empty, and a click there leaves mute off.
    EXPECT_TRUE(toolbar->IsEmptyAt(&onMute));
    Click(SYSPROP_GLOBAL_MUTE);
    EXPECT_FALSE(core.IsGlobalMute());
    // The picture is drawn at half strength over the dark strip: lighter than the strip, darker than white.
    toolbar->RedrawVisible();
    const CIntRect name = toolbar->GetNamePictureRect();
    bool lighter = false;
    for (int x = name.left; x < name.right; ++x)
        lighter = lighter || (toolbar->GetMemoryDC()->GetPixel(x, 25) & 0xFF) > 0x40;
    EXPECT_TRUE(lighter);
    core.GetPreferences().showGlobalMute = true;
}

} // namespace
