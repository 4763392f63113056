/*
 * Tests for the push button and the check box on the shared ValueControlTest fixture. Each test
 * presets values, adds controls and clicks either through the control's own handler (Mouse) or
 * through the panel's routing (PanelMouse). It then reads back model values, the undo count and
 * the device's set counter. Buttons toggle to a PVT_BOOL value with an undo step unless
 * STYLE_NO_UNDO is set, and their lit look follows the value and the STYLE_NEVER_LIT and
 * STYLE_INVERTED bits. Check boxes toggle on a press inside their box, keep the value's type and
 * record no undo. Both repaint on changes made elsewhere, unless hidden.
 */
#include "controls/CButtonControl.h"

#include "controls/CCheckBoxControl.h"
#include "tests/controls/ValueControlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using valuefixture::ValueControlTest;

class ButtonTest : public ValueControlTest {
protected:
    // The default rectangle spans x 10 to 50 and y 10 to 30. The panel owns the control and hands
    // back a raw pointer.
    CButtonControl* AddButton(const CParamAddress& address, int32_t style = 0, const CIntRect& rect = {10, 10, 50, 30})
    {
        return panel.Add(std::make_unique<CButtonControl>(&panel, rect.left, rect.top, rect.right, rect.bottom,
                                                          &address, nullptr, nullptr, 0xFF2080C0, style));
    }
    // The default rectangle spans x 10 to 110 and y 40 to 60, with the caption "Link".
    CCheckBoxControl* AddCheckBox(const CParamAddress& address, int32_t style = 0,
                                  const CIntRect& rect = {10, 40, 110, 60})
    {
        return panel.Add(std::make_unique<CCheckBoxControl>(&panel, "Link", &address, style, rect.left, rect.top,
                                                            rect.right, rect.bottom));
    }
    // Sends a down and then an up at the same point straight to the control, bypassing the panel's
    // routing.
    void Click(CBaseControl* control, int x, int y)
    {
        Mouse(control, MOUSE_LBUTTONDOWN, x, y);
        Mouse(control, MOUSE_LBUTTONUP, x, y);
    }
};

// Only a value of 1 lights the button, so a PVT_INDEX 2 is off. Clicking it writes PVT_BOOL 1,
// replacing the type, and undo brings back the 2.
TEST_F(ButtonTest, AClickTogglesWithOneUndoStepAndAnythingButOneCountsAsOff)
{
    const CParamAddress address = Address(0, 3, 4);
    Preset(CParamValue(address, 0, PVT_BOOL));
    CButtonControl* button = AddButton(address);
    // The count is taken after setup so that the presets don't affect the comparison.
    const size_t undoBefore = core.GetUndoCount();

    EXPECT_FALSE(button->IsLit());
    Click(button, 20, 20);
    EXPECT_EQ(Value(address), CParamValue(address, 1, PVT_BOOL));
    EXPECT_TRUE(button->IsLit());
    EXPECT_EQ(core.GetUndoCount(), undoBefore + 1);
    Click(button, 20, 20);
    EXPECT_EQ(Value(address).GetInt(), 0);

    Preset(CParamValue(address, 2, PVT_INDEX));
    EXPECT_FALSE(button->IsLit());
    Click(button, 20, 20);
    EXPECT_EQ(Value(address), CParamValue(address, 1, PVT_BOOL));

    core.Undo();
    EXPECT_EQ(Value(address).GetInt(), 2);
}

TEST_F(ButtonTest, StyleBitSuppressesTheUndoStep)
{
    const CParamAddress address = Address(0, 3, 4);
    Preset(CParamValue(address, 0, PVT_BOOL));
    // The value still toggles to 1 with STYLE_NO_UNDO, but the undo count is unchanged.
    CButtonControl* button = AddButton(address, CButtonControl::STYLE_NO_UNDO);
    const size_t undoBefore = core.GetUndoCount();
    Click(button, 20, 20);
    EXPECT_EQ(Value(address).GetInt(), 1);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);
}

TEST_F(ButtonTest, OnlyAPressAndReleaseOnTheSameButtonClicks)
{
    const CParamAddress a = Address(0, 3, 4);
    const CParamAddress b = Address(1, 3, 4);
    Preset(CParamValue(a, 0, PVT_BOOL));
    Preset(CParamValue(b, 0, PVT_BOOL));
    CButtonControl* first = AddButton(a, 0, {10, 10, 50, 30});
    CButtonControl* second = AddButton(b, 0, {60, 10, 100, 30});

    // Pressed on the first, moved onto the second and released there: nothing toggles.
    PanelMouse(MOUSE_MOVE, 20, 20);
    // Pressing through the panel marks the first button pressed.
    PanelMouse(MOUSE_LBUTTONDOWN, 20, 20);
    EXPECT_TRUE(first->IsPressed());
    // Sliding off while the button is held clears its pressed look and puts its rectangle in the
    // dirty list.
    const std::vector<CIntRect> leave = PanelMouse(MOUSE_MOVE, 70, 20);
    EXPECT_FALSE(first->IsPressed());
    EXPECT_NE(std::find(leave.begin(), leave.end(), first->GetControlRect()), leave.end());
    // The release over the second button doesn't press it, and neither value changes.
    PanelMouse(MOUSE_LBUTTONUP, 70, 20);
    EXPECT_FALSE(second->IsPressed());
    EXPECT_EQ(Value(a).GetInt(), 0);
    EXPECT_EQ(Value(b).GetInt(), 0);
}

TEST_F(ButtonTest, LitLookFollowsTheValueAndTheStyleBits)
{
    // Each row gives a value, a style and the expected lit state. With both style bits set, a
    // value of 1 is expected lit, unlike either bit alone.
    struct {
        int32_t value;
        int32_t style;
        bool lit;
    } cases[] = {
        {1, 0, true},
        {0, 0, false},
        {2, 0, false},
        {1, CButtonControl::STYLE_NEVER_LIT, false},
        {0, CButtonControl::STYLE_INVERTED, true},
        {1, CButtonControl::STYLE_INVERTED, false},
        {1, CButtonControl::STYLE_NEVER_LIT | CButtonControl::STYLE_INVERTED, true},
    };
    int channel = 0;
    for (const auto& c : cases) {
        // Each case uses its own channel, so each new button reads its own preset value.
        const CParamAddress address = Address(channel++, 3, 4);
        Preset(CParamValue(address, c.value, PVT_BOOL));
        EXPECT_EQ(AddButton(address, c.style)->IsLit(), c.lit) << c.value << " " << c.style;
    }
}

TEST_F(ButtonTest, UnavailableButtonIgnoresClicks)
{
    const CParamAddress address = Address(0, 3, 4);
    Preset(CParamValue(address, 0, PVT_BOOL));
    CButtonControl* button = AddButton(address);
    MakeUnavailable(address);
    // A press on an unavailable button returns no rectangles, doesn't press it, and nothing
    // reaches the device.
    EXPECT_TRUE(Mouse(button, MOUSE_LBUTTONDOWN, 20, 20).empty());
    EXPECT_FALSE(button->IsPressed());
    Mouse(button, MOUSE_LBUTTONUP, 20, 20);
    EXPECT_EQ(Value(address).GetInt(), 0);
    EXPECT_EQ(device->sets, 0);
}

TEST_F(ButtonTest, ButtonOfAnObjectWideSwitchMatchesEveryParameterOfItsObject)
{
    // The buttons are on object type 1 with param id 1, object type 1 with param id 3, and object
    // type 4 with param id 1.
    CButtonControl* wide = AddButton(Address(2, 1, 1));
    CButtonControl* narrow = AddButton(Address(2, 1, 3));
    CButtonControl* plain = AddButton(Address(2, 4, 1));
    struct {
        CButtonControl* button;
        CParamAddress changed;
        bool matches;
    } cases[] = {
        {wide, Address(2, 1, 1), true},
        {wide, Address(2, 1, 9, 5), true},
        {wide, Address(3, 1, 1), false},
        {wide, Address(2, 4, 1), false},
        {wide, CParamAddress(kDevice, 2, 1, 1, 0, 1), false}, // another extra word
        {narrow, Address(2, 1, 3), false},
        {plain, Address(2, 4, 1), true},
        {plain, Address(2, 4, 2), false},
    };
    // On failure the message names the button's param id and the changed address's channel, object
    // and param id.
    for (const auto& c : cases)
        EXPECT_EQ(c.button->Matches(&c.changed), c.matches)
            << c.button->GetAddress().GetParamId() << " vs " << c.changed.GetChannel() << "/"
            << c.changed.GetObjectType() << "/" << c.changed.GetParamId();
}

TEST_F(ButtonTest, CheckBoxTogglesOnAPressInItsBoxKeepingTheTypeAndWithoutUndo)
{
    const CParamAddress address = Address(0, 3, 6);
    Preset(CParamValue(address, 0, PVT_INDEX));
    CCheckBoxControl* box = AddCheckBox(address);
    // The box is a square of the control's height (20) at the left. The caption starts 3 pixels
    // after it, at 33.
    EXPECT_EQ(box->GetBoxRect(), CIntRect(10, 40, 30, 60));
    EXPECT_EQ(box->GetCaptionRect(), CIntRect(33, 40, 110, 60));
    const size_t undoBefore = core.GetUndoCount();

    // A press on the caption leaves the value alone; only the box area toggles.
    Mouse(box, MOUSE_LBUTTONDOWN, 60, 50); // on the caption
    EXPECT_EQ(Value(address).GetInt(), 0);
    // The point (30, 60) is the box's bottom-right corner and still counts as inside. The toggle
    // happens on the press and keeps PVT_INDEX.
    const std::vector<CIntRect> dirty = Mouse(box, MOUSE_LBUTTONDOWN, 30, 60); // the box's corner
    EXPECT_EQ(Value(address), CParamValue(address, 1, PVT_INDEX));
    EXPECT_TRUE(box->IsTicked());
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), box->GetControlRect()), dirty.end());
    // The release changes nothing, since the toggle already happened on the press.
    Mouse(box, MOUSE_LBUTTONUP, 30, 60);
    EXPECT_EQ(Value(address).GetInt(), 1);
    Mouse(box, MOUSE_LBUTTONDOWN, 15, 45);
    EXPECT_EQ(Value(address).GetInt(), 0);
    EXPECT_EQ(core.GetUndoCount(), undoBefore);

    CCheckBoxControl* right = AddCheckBox(Address(1, 3, 6), CCheckBoxControl::STYLE_BOX_RIGHT);
    // With STYLE_BOX_RIGHT the box moves to the right end and the caption ends 3 pixels before it.
    EXPECT_EQ(right->GetBoxRect(), CIntRect(90, 40, 110, 60));
    EXPECT_EQ(right->GetCaptionRect(), CIntRect(10, 40, 87, 60));
}

TEST_F(ButtonTest, UnavailableCheckBoxNeitherTogglesNorShowsItsTick)
{
    const CParamAddress address = Address(0, 3, 6);
    Preset(CParamValue(address, 1, PVT_BOOL));
    CCheckBoxControl* box = AddCheckBox(address);
    MakeUnavailable(address);
    // A stored 1 shows no tick while the parameter is unavailable, and a press inside the box
    // returns no rectangles.
    EXPECT_FALSE(box->IsTicked());
    EXPECT_TRUE(Mouse(box, MOUSE_LBUTTONDOWN, 15, 45).empty());
    EXPECT_EQ(Value(address).GetInt(), 1);
}

TEST_F(ButtonTest, ButtonAndCheckBoxRepaintWhenTheirParameterChangesElsewhere)
{
    const CParamAddress boxAddress = Address(0, 3, 6);
    const CParamAddress buttonAddress = Address(1, 3, 4);
    Preset(CParamValue(boxAddress, 0, PVT_BOOL));
    Preset(CParamValue(buttonAddress, 0, PVT_BOOL));
    CCheckBoxControl* box = AddCheckBox(boxAddress);
    CButtonControl* button = AddButton(buttonAddress);
    // Registering the panel routes SetParamValue changes to it. TakeRects drops whatever was
    // collected before.
    core.AddOpenPanel(&panel);
    mainWindow.TakeRects();

    core.SetParamValue(CParamValue(boxAddress, 1, PVT_BOOL), {});
    std::vector<CIntRect> rects = mainWindow.TakeRects();
    EXPECT_NE(std::find(rects.begin(), rects.end(), box->GetControlRect()), rects.end());

    core.SetParamValue(CParamValue(buttonAddress, 1, PVT_BOOL), {});
    rects = mainWindow.TakeRects();
    EXPECT_NE(std::find(rects.begin(), rects.end(), button->GetControlRect()), rects.end());

    // Hidden controls report an empty rectangle from OnParameterChanged even for their own
    // address.
    box->SetVisible(false);
    button->SetVisible(false);
    EXPECT_TRUE(box->OnParameterChanged(&boxAddress).IsEmpty());
    EXPECT_TRUE(button->OnParameterChanged(&buttonAddress).IsEmpty());
}

} // namespace
