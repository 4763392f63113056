/*
 * Tests for the base control and for how the panel routes mouse input and repaints. A standalone
 * CountingControl checks construction, hover and address matching. The ControlTest fixture drives
 * a TestPanel through panel.OnMouse to check capture during drags, undo grouping, the no-undo
 * style, unavailable parameters, model-driven repaints and deferred rectangles. Results are read
 * back through the device's stored values, its setCalls record and the core's undo count.
 */
#include "controls/CBaseControl.h"

#include "controls/CBaseControlPanel.h"
#include "tests/controls/DragControl.h"
#include "tests/controls/ModelFixture.h"
#include "tests/controls/TestPanel.h"

#include <gtest/gtest.h>

namespace {

TEST(CBaseControl, StartsVisibleUnhoveredWithACopyOfItsAddress)
{
    CParamAddress address(3, 1, 2, 4, 5, 6);
    // The rectangle is given with its corners swapped, and the control must report it as (10, 20,
    // 30, 40). The address is overwritten right after construction to show that the control keeps
    // its own copy.
    CountingControl control(nullptr, {30, 40, 10, 20}, address, 0xFF000000, 0x2);
    address.Set(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(control.GetAddress(), CParamAddress(3, 1, 2, 4, 5, 6));
    EXPECT_EQ(control.GetControlRect(), CIntRect(10, 20, 30, 40)) << "corners normalised";
    EXPECT_EQ(control.GetTopLeft(), CIntPoint(10, 20));
    EXPECT_TRUE(control.IsVisible());
    EXPECT_FALSE(control.IsHovered());
    EXPECT_EQ(control.GetTooltipText(), "");
    EXPECT_EQ(control.GetStyle(), 0x2);
    // Entering and leaving each return the redraw rectangle so the panel can repaint the hover
    // look, and each flips IsHovered.
    EXPECT_EQ(control.OnMouseEnter(), control.GetRedrawRect());
    EXPECT_TRUE(control.IsHovered());
    EXPECT_EQ(control.OnMouseLeave(), control.GetRedrawRect());
    EXPECT_FALSE(control.IsHovered());
}

TEST(CBaseControl, MatchesOnlyWhenAllSixWordsAreEqual)
{
    const CParamAddress mine(3, 1, 2, 4, 5, 6);
    CountingControl control(nullptr, {0, 0, 1, 1}, mine);
    EXPECT_TRUE(control.Matches(&mine));
    // Each of the six words is bumped by one in turn, so a match that ignored any single word
    // would fail one iteration.
    for (int word = 0; word < 6; ++word) {
        int w[6] = {3, 1, 2, 4, 5, 6};
        w[word] += 1;
        const CParamAddress other(w[0], w[1], w[2], w[3], w[4], w[5]);
        EXPECT_FALSE(control.Matches(&other)) << "word " << word;
    }
    const CParamAddress next(9, 9, 9, 9, 9, 9);
    // Matching follows the address set last, not the one given at construction.
    control.SetAddress(&next);
    EXPECT_TRUE(control.Matches(&next));
}

// A panel with a drag control and a plain neighbour, over a model with one device.
class ControlTest : public ModelFixture {
protected:
    // The drag control covers x 10 to 30 and the neighbour x 40 to 60, both y 10 to 110. They
    // don't overlap, so a point selects at most one of them by position.
    ControlTest()
    {
        drag = panel.AddControl(std::make_unique<DragControl>(&panel, CIntRect(10, 10, 30, 110), Address(1)));
        neighbour = panel.Add({40, 10, 60, 110}, Address(2));
        // The 200 x 150 size is what the outside-the-window test relies on; no device context is
        // passed.
        panel.Resize(200, 150, nullptr);
    }

    // Sends one event at a panel point and returns the rectangles the panel marks dirty for it.
    std::vector<CIntRect> Mouse(int32_t type, int x, int y)
    {
        std::vector<CIntRect> dirty;
        const CIntPoint p(x, y);
        panel.OnMouse(type, &p, 0, &dirty, 0);
        return dirty;
    }

    int32_t DeviceValue(int32_t paramId) { return device->GetValue(Address(paramId)).GetInt(); }

    TestPanel panel{&core};
    DragControl* drag = nullptr;
    CountingControl* neighbour = nullptr;
};

TEST_F(ControlTest, ADragReachesTheCapturedControlEvenOutsideTheWindow)
{
    Mouse(MOUSE_LBUTTONDOWN, 20, 50);
    EXPECT_EQ(panel.GetCapturedControl(), drag);
    Mouse(MOUSE_MOVE, 50, 60);   // over the neighbour
    // The resulting device value shows that a move far outside the window still reached the
    // captured control.
    Mouse(MOUSE_MOVE, 500, 450); // far outside the 200 x 150 window
    EXPECT_EQ(DeviceValue(1), 400);
    const std::vector<CIntRect> dirty = Mouse(MOUSE_LBUTTONUP, -30, 450);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_FALSE(dirty.empty());
    // All four events (down, two moves, up) go to the drag control with their raw points, even the
    // negative x of the release.
    ASSERT_EQ(drag->mouse.size(), 4u);
    EXPECT_EQ(drag->mouse[3].type, MOUSE_LBUTTONUP);
    EXPECT_EQ(drag->mouse[3].point, CIntPoint(-30, 450));
    EXPECT_TRUE(neighbour->mouse.empty());
    EXPECT_FALSE(neighbour->IsHovered()) << "no hover tracking during the drag";

    // Once released, the mouse is routed by position again.
    Mouse(MOUSE_MOVE, 50, 60);
    // After the release, a single move reaches the neighbour and hovers it.
    EXPECT_EQ(neighbour->mouse.size(), 1u);
    EXPECT_TRUE(neighbour->IsHovered());
}

TEST_F(ControlTest, ADragIsOneUndoStepAndUndoRestoresTheValueBeforeIt)
{
    // The device and the control both start at 5, so the value the undo must restore is known.
    device->Store(CParamValue(Address(1), 5, PVT_INTEGER));
    drag->value = 5;
    Mouse(MOUSE_LBUTTONDOWN, 20, 50);
    for (int y = 51; y <= 70; ++y)
        Mouse(MOUSE_MOVE, 20, y);
    Mouse(MOUSE_LBUTTONUP, 20, 70);
    // Twenty moves take the value from 5 to 25, and every one of them is sent to the device. Yet
    // the whole press-to-release sequence is counted as a single undo step.
    EXPECT_EQ(DeviceValue(1), 25);
    EXPECT_EQ(device->setCalls.size(), 20u) << "every movement sends its value";
    EXPECT_EQ(core.GetUndoCount(), 1u);

    // Undo returns to the value before the drag (5), not to any intermediate value.
    core.Undo();
    EXPECT_EQ(DeviceValue(1), 5);
    EXPECT_EQ(core.GetUndoCount(), 0u);

    // A second drag is a second step.
    Mouse(MOUSE_LBUTTONDOWN, 20, 50);
    Mouse(MOUSE_MOVE, 20, 52);
    Mouse(MOUSE_MOVE, 20, 53);
    Mouse(MOUSE_LBUTTONUP, 20, 53);
    EXPECT_EQ(core.GetUndoCount(), 1u);
}

TEST_F(ControlTest, AClickWithoutMovementRecordsNoUndoStep)
{
    // A press and release at the same point sends nothing, so there is nothing to undo.
    Mouse(MOUSE_LBUTTONDOWN, 20, 50);
    Mouse(MOUSE_LBUTTONUP, 20, 50);
    EXPECT_EQ(core.GetUndoCount(), 0u);
    EXPECT_TRUE(device->setCalls.empty());
}

TEST_F(ControlTest, TheNoUndoStyleRecordsNothing)
{
    // The control's value still reaches the device, but with kStyleNoUndo no undo step is pushed.
    panel.AddControl(
        std::make_unique<DragControl>(&panel, CIntRect(70, 10, 90, 110), Address(3), CBaseControl::kStyleNoUndo));
    Mouse(MOUSE_LBUTTONDOWN, 80, 50);
    Mouse(MOUSE_MOVE, 80, 60);
    Mouse(MOUSE_LBUTTONUP, 80, 60);
    EXPECT_EQ(DeviceValue(3), 10);
    EXPECT_EQ(core.GetUndoCount(), 0u);
}

TEST_F(ControlTest, AnUnavailableParameterIgnoresTheInputEntirely)
{
    // The parameter is locked before the press. The control never takes the capture, sends
    // nothing, and the core is not marked modified.
    device->editable = false;
    const std::vector<CIntRect> down = Mouse(MOUSE_LBUTTONDOWN, 20, 50);
    Mouse(MOUSE_MOVE, 20, 90);
    Mouse(MOUSE_LBUTTONUP, 20, 90);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_TRUE(device->setCalls.empty());
    EXPECT_EQ(core.GetUndoCount(), 0u);
    EXPECT_FALSE(core.IsModified());
}

TEST_F(ControlTest, ACapturedControlGivesTheCaptureBackWhenItsParameterBecomesUnavailableMidDrag)
{
    Mouse(MOUSE_LBUTTONDOWN, 20, 50);
    Mouse(MOUSE_MOVE, 20, 55);
    ASSERT_EQ(device->setCalls.size(), 1u);

    // The first move after the lock releases the capture and ends the drag. It sends nothing and
    // returns only the drag's rectangle.
    device->editable = false; // the device locks while the mouse button is still down
    const std::vector<CIntRect> dirty = Mouse(MOUSE_MOVE, 20, 80);
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(device->setCalls.size(), 1u) << "nothing more was sent";
    EXPECT_EQ(dirty, (std::vector<CIntRect>{drag->GetRedrawRect()})) << "the control repaints in its disabled look";

    // The panel routes by position again: the neighbour is hovered and gets its events, and the button-up over it
    // is its own.
    Mouse(MOUSE_MOVE, 50, 80);
    Mouse(MOUSE_LBUTTONUP, 50, 80);
    EXPECT_TRUE(neighbour->IsHovered());
    EXPECT_EQ(neighbour->mouse.size(), 2u);
    // The single value already sent during the drag still forms one undo step.
    EXPECT_EQ(core.GetUndoCount(), 1u) << "the part of the drag that happened stays one undo step";
}

TEST_F(ControlTest, AChangeThroughTheModelRepaintsOnlyTheMatchingControls)
{
    // Registering the panel lets SetParamValue reach it. The invalidate hook redraws immediately,
    // so the draw counters reflect the change.
    core.AddOpenPanel(&panel);
    window.onInvalidate = [&](CBaseControlPanel* target, const RECT& r) {
        const CIntRect rect(r.left, r.top, r.right, r.bottom);
        target->Redraw(&rect, true, true);
    };
    // Clears the counts from construction and resize so that only this change is measured.
    panel.ResetCounts();

    std::vector<CIntRect> dirty;
    core.SetParamValue(CParamValue(Address(2), 42, PVT_INTEGER), {.dirtyRects = &dirty});
    // Delivers the queued invalidations to the hook; only the neighbour's rectangle is expected.
    window.Drain();
    ASSERT_EQ(window.invalidated.size(), 1u);
    EXPECT_EQ(window.invalidated[0].panel, &panel);
    EXPECT_EQ(window.invalidated[0].rect, (RECT{40, 10, 60, 110}));
    EXPECT_EQ(neighbour->changes, 1);
    EXPECT_EQ(neighbour->draws, 1);
    EXPECT_EQ(drag->changes, 0);
    EXPECT_EQ(drag->draws, 0);
    core.RemoveOpenPanel(&panel);
}

TEST_F(ControlTest, DeferredRectanglesAreCollectedWhileTheFlagIsSet)
{
    // While deferral is on, OnParameterChanged leaves the caller's list empty and the panel keeps
    // the rectangles itself. Duplicates are kept, so two calls give two copies.
    core.SetDeferRedraw(true);
    std::vector<CIntRect> dirty;
    const CParamAddress second = Address(2);
    panel.OnParameterChanged(&second, &dirty);
    panel.OnParameterChanged(&second, &dirty);
    core.SetDeferRedraw(false);
    EXPECT_TRUE(dirty.empty());
    EXPECT_EQ(panel.GetDeferredRects(),
              (std::vector<CIntRect>{neighbour->GetRedrawRect(), neighbour->GetRedrawRect()}));
}

} // namespace
