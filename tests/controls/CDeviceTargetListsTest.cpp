// The gain, mute and preset lists of remote-control items: how their rows read, what a press, a drag and a press
// in a mute box do.

#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDevicePresetListControl.h"
#include "tests/controls/TargetListFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace targetfixture;

class TargetListsTest : public TargetListTest {
protected:
    // Ten rows fit: 10 x 14 + 5 = 145 in 150, rows from y = 12, 14 high.
    template <class List, class... Args>
    List* AddList(const CParamAddress& address, Args... args)
    {
        return panel.Add(std::make_unique<List>(&panel, &address, args..., 10, 10, 200, 160));
    }
    CDeviceGainListControl* AddGainList(int32_t style = 0, const CParamAddress& address = ListAddress())
    {
        return AddList<CDeviceGainListControl>(address, style);
    }
    // Returns the middle of a row; for example, row 4 gives 12 + 56 + 7 = 75.
    static int RowY(int row) { return 12 + 14 * row + 7; }
    // The values that reached the wall controller at the parameter.
    std::vector<CParamValue> SentTo(int32_t paramId) const
    {
        // Keeps the wall controller's stored values whose key has paramId as its fourth element,
        // in map order.
        std::vector<CParamValue> sent;
        for (const auto& [key, value] : wall->values)
            if (std::get<3>(key) == paramId)
                sent.push_back(value);
        return sent;
    }
};

TEST_F(TargetListsTest, RowsNameTheirPointsThroughTheDeviceFoundByMacOrElseByKey)
{
    auto* gains = AddGainList();
    auto* mutes = AddList<CDeviceMuteListControl>(ListAddress());
    const struct {
        CItemTarget target;
        const char* gainText;
        const char* muteText;
    } rows[] = {
        {Target(Mac(0x11), 0, 0, 2), "1. Front gain 0/2/0", "1. Front mute 0/2/0"},
        {Target(CMACAddress(), kSub, 1, 3, 1), "2. Sub gain 1/3/1", "2. Sub mute 1/3/1"},
        // A MAC that no device has: the key still finds the device.
        {Target(Mac(0x77), kSub, 12, 2, 0), "3. Sub gain 12/2/0", "3. Sub mute 12/2/0"},
        // Neither finds one.
        {Target(Mac(0x77), 99, 0, 1), "4. Device Unavailable", "4. Device Unavailable"},
    };
    for (const auto& row : rows) {
        gains->GetItems().push_back(row.target);
        mutes->GetItems().push_back(row.target);
    }
    // Row r is labelled with r+1 before the point.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(gains->GetRowText(r), rows[r].gainText);
        EXPECT_EQ(mutes->GetRowText(r), rows[r].muteText);
    }
    // A row past the end and a negative row both read as empty.
    EXPECT_EQ(gains->GetRowText(4), "");
    EXPECT_EQ(gains->GetRowText(-1), "");

    // The device leaves the system: its targets stay, named as unavailable.
    core.RemoveDevice(kSub, false);
    EXPECT_EQ(gains->GetRowText(1), "2. Device Unavailable");
}

TEST_F(TargetListsTest, PresetRowsReadTheDevicesPresetLabels)
{
    auto* presets = AddList<CDevicePresetListControl>(ListAddress());
    // Each entry holds MAC, preset and key. The third entry's MAC and key both fail to find a
    // device, so it reads as unavailable.
    presets->GetItems() = {{Mac(0x11), 3, 0}, {CMACAddress(), 5, kSub}, {Mac(0x77), 1, 99}};
    EXPECT_EQ(presets->GetRowText(0), "1. Front preset 3");
    EXPECT_EQ(presets->GetRowText(1), "2. Sub preset 5");
    EXPECT_EQ(presets->GetRowText(2), "3. Device Unavailable");
    EXPECT_EQ(presets->GetRowText(3), "");

    EXPECT_TRUE(presets->ContainsDevice(Mac(0x11), 0));
    EXPECT_TRUE(presets->ContainsDevice(CMACAddress(), kSub));
    EXPECT_FALSE(presets->ContainsDevice(Mac(0x12), kFront)) << "a MAC is compared, not the key";
    EXPECT_FALSE(presets->ContainsDevice(CMACAddress(), kFront)) << "the Front row carries a MAC and key 0";
}

// A probe with a MAC is compared by MAC and a probe without one by key. The kind of point, the
// channel and the second index must then match, while the sixth value is ignored.
TEST_F(TargetListsTest, ContainsItemComparesTheMacWhileOneIsGivenAndElseTheKey)
{
    auto* gains = AddGainList();
    CItemTarget row = Target(Mac(0x11), kFront, 1, 6, 2);
    gains->GetItems().push_back(row);
    const struct {
        CItemTarget probe;
        bool expected;
        const char* what;
    } cases[] = {
        {Target(Mac(0x11), 0, 1, 6, 2), true, "same MAC and point, other key"},
        {Target(CMACAddress(), kFront, 1, 6, 2), true, "no MAC: the key matches although the row has a MAC"},
        {Target(Mac(0x12), kFront, 1, 6, 2), false, "another MAC"},
        {Target(CMACAddress(), kSub, 1, 6, 2), false, "another key"},
        {Target(Mac(0x11), kFront, 0, 6, 2), false, "another kind of point"},
        {Target(Mac(0x11), kFront, 1, 5, 2), false, "another channel"},
        {Target(Mac(0x11), kFront, 1, 6, 3), false, "another second index"},
        {Target(Mac(0x11), kFront, 1, 6, 2, 1), true, "the state word is no part of the point"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gains->ContainsItem(c.probe), c.expected) << c.what;
}

TEST_F(TargetListsTest, APressSelectsTheRowUnderItAndMarksTheListPressedUntilTheRelease)
{
    auto* gains = AddGainList();
    auto* presets = AddList<CDevicePresetListControl>(ListAddress());
    // With no rows, the selected item is a default target.
    EXPECT_EQ(gains->GetSelectedItem(), CItemTarget()) << "an empty list has no row 0";
    for (int i = 0; i < 10; ++i) {
        gains->GetItems().push_back(Target(Mac(0x11), 0, 0, i));
        presets->GetItems().push_back({Mac(0x11), i, 0});
    }

    // PanelMouse goes through the panel and returns its dirty rectangles, which must include the
    // list's redraw rectangle.
    std::vector<CIntRect> dirty = PanelMouse(MOUSE_LBUTTONDOWN, 50, RowY(4));
    EXPECT_EQ(gains->GetSelectedRow(), 4);
    EXPECT_TRUE(gains->IsPressed());
    EXPECT_TRUE(gains->HasCapture());
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), gains->GetRedrawRect()), dirty.end());
    EXPECT_EQ(gains->GetSelectedItem(), Target(Mac(0x11), 0, 0, 4));
    PanelMouse(MOUSE_LBUTTONUP, 50, RowY(4));
    EXPECT_FALSE(gains->IsPressed());
    EXPECT_FALSE(gains->HasCapture());

    // On the line between rows 6 and 7 the lower row wins.
    Mouse(presets, MOUSE_LBUTTONDOWN, 50, 12 + 14 * 7);
    EXPECT_EQ(presets->GetSelectedRow(), 7);
    EXPECT_EQ(presets->GetSelectedItem().preset, 7);
    Mouse(presets, MOUSE_LBUTTONUP, 50, 0);

    // Below the rows: pressed, the selection stays.
    Mouse(presets, MOUSE_LBUTTONDOWN, 50, 158);
    EXPECT_TRUE(presets->IsPressed());
    EXPECT_EQ(presets->GetSelectedRow(), 7);
    Mouse(presets, MOUSE_LBUTTONUP, 50, 0);

    CDevicePresetListControl* empty = AddList<CDevicePresetListControl>(ListAddress());
    EXPECT_EQ(empty->GetSelectedItem(), CPresetTarget());
}

TEST_F(TargetListsTest, ADragMovesTheSelectionAndAsksABoundDeviceToMoveTheEntry)
{
    const CParamAddress system = CParamAddress::System(60);
    const struct {
        int32_t style;
        bool system;
        int expectedRow;
        bool sent;
        const char* what;
    } cases[] = {
        {0, false, 2, false, "without the drag style the selection stays"},
        {CDeviceGainListControl::kStyleDragMoves, true, 5, false, "bound to the system: the selection only"},
        {CDeviceGainListControl::kStyleDragMoves, false, 5, true, "bound to a device: the device moves the entry"},
    };
    for (const auto& c : cases) {
        wall->values.clear();
        // The sub-index 8 given here comes back as the fifth field of the move request.
        auto* gains = AddGainList(c.style, c.system ? system : ListAddress(8));
        for (int i = 0; i < 8; ++i)
            gains->GetItems().push_back(Target(Mac(0x11), 0, 0, i));
        Mouse(gains, MOUSE_LBUTTONDOWN, 50, RowY(2));
        // RowY(2) + 3 = 50 is still inside row 2, which spans 40 to 54, so nothing moves.
        Mouse(gains, MOUSE_MOVE, 50, RowY(2) + 3); // the same row: nothing
        EXPECT_TRUE(SentTo(CDeviceGainListControl::kParamMoveEntry).empty()) << c.what;
        Mouse(gains, MOUSE_MOVE, 50, RowY(5));
        EXPECT_EQ(gains->GetSelectedRow(), c.expectedRow) << c.what;
        const std::vector<CParamValue> sent = SentTo(CDeviceGainListControl::kParamMoveEntry);
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.what;
        if (c.sent) {
            EXPECT_EQ(sent[0].GetAddress(), CParamAddress(kWall, 0, 4, 50, 8, 0)) << "the list's id as sub-index";
            // The value is the target row, sent as an index.
            EXPECT_EQ(sent[0].GetInt(), 5);
            EXPECT_EQ(sent[0].GetType(), PVT_INDEX);
        }
        Mouse(gains, MOUSE_LBUTTONUP, 50, RowY(5));
        Mouse(gains, MOUSE_MOVE, 50, RowY(7));
        EXPECT_EQ(gains->GetSelectedRow(), c.expectedRow) << "no drag after the release: " << c.what;
        // Deleted so that the next case's list is the only one at that place.
        panel.Delete(gains);
    }
}

TEST_F(TargetListsTest, APressInAMuteBoxSendsTheRowsNewStateAndShowsWhatTheDeviceKeeps)
{
    auto* mutes = AddList<CDeviceMuteListControl>(ListAddress());
    // Row 1 is created with state 1 and the other rows with the default state.
    mutes->GetItems() = {Target(Mac(0x11), 0, 0, 0), Target(Mac(0x11), 0, 0, 1, 0, 1), Target(Mac(0x11), 0, 0, 2)};
    const CIntRect box = mutes->GetMuteBoxRect(1);
    EXPECT_EQ(box, CIntRect(183, 26, 197, 40)) << "14 pixels at the right end of the row";

    // The label, left of the box: a selection only.
    Mouse(mutes, MOUSE_LBUTTONDOWN, 50, RowY(1));
    Mouse(mutes, MOUSE_LBUTTONUP, 50, RowY(1));
    EXPECT_EQ(mutes->GetSelectedRow(), 1);
    EXPECT_TRUE(SentTo(CDeviceMuteListControl::kParamRowMute).empty());

    // Row 1 is on: the press asks for off, and the device takes it.
    const CParamAddress off(kWall, -1, 0, 26, 1, 0);
    wall->values[valuefixture::KeyOf(off)] = CParamValue(off, 1, PVT_BOOL);
    // The press asks at an address that carries the row in its fifth field and the new state in
    // its sixth, here row 1 and off. The row then shows the value the device holds.
    Mouse(mutes, MOUSE_LBUTTONDOWN, box.left + 5, RowY(1));
    EXPECT_EQ(Value(off).GetType(), PVT_BOOL);
    EXPECT_EQ(Value(off).GetInt(), 0);
    EXPECT_EQ(mutes->GetItems()[1].state, 0);
    EXPECT_EQ(mutes->GetSelectedRow(), 1);
    Mouse(mutes, MOUSE_LBUTTONUP, box.left + 5, RowY(1));

    // Row 0 is off: on.
    Mouse(mutes, MOUSE_LBUTTONDOWN, box.left + 5, RowY(0));
    EXPECT_EQ(Value(CParamAddress(kWall, -1, 0, 26, 0, 1)).GetInt(), 1);
    EXPECT_EQ(mutes->GetItems()[0].state, 1);
    Mouse(mutes, MOUSE_LBUTTONUP, box.left + 5, RowY(0));

    // The device keeps row 2 off whatever it is asked: the box shows off.
    const CParamAddress on(kWall, -1, 0, 26, 2, 1);
    wall->fixed.insert(valuefixture::KeyOf(on));
    wall->values[valuefixture::KeyOf(on)] = CParamValue(on, 0, PVT_BOOL);
    Mouse(mutes, MOUSE_LBUTTONDOWN, box.left + 5, RowY(2));
    EXPECT_EQ(mutes->GetSelectedRow(), 2);
    // The fixed entry keeps the value 0, so the row shows off even though on was asked for.
    EXPECT_EQ(mutes->GetItems()[2].state, 0);
    Mouse(mutes, MOUSE_LBUTTONUP, box.left + 5, RowY(2));
    // Switching is no document change.
    EXPECT_FALSE(core.CanUndo());

    // The device's panel refills the rows while the device takes the value: the press leaves the new rows alone.
    wall->onSet = [&] { std::vector<CItemTarget>{Target(Mac(0x11), 0, 0, 7)}.swap(mutes->GetItems()); };
    Mouse(mutes, MOUSE_LBUTTONDOWN, box.left + 5, RowY(1));
    Mouse(mutes, MOUSE_LBUTTONUP, box.left + 5, RowY(1));
    EXPECT_EQ(mutes->GetItems(), std::vector<CItemTarget>{Target(Mac(0x11), 0, 0, 7)});
    wall->onSet = nullptr;
    mutes->GetItems() = {Target(Mac(0x11), 0, 0, 1, 0, 1), Target(Mac(0x11), 0, 0, 2)};

    // Without boxes the same press only selects.
    mutes->SetShowBoxes(false);
    // With boxes hidden, the press at the box position only selects row 0. Its state stays 1 and
    // the wall controller receives no set.
    const int sets = wall->sets;
    Mouse(mutes, MOUSE_LBUTTONDOWN, box.left + 5, RowY(0));
    EXPECT_EQ(mutes->GetSelectedRow(), 0);
    EXPECT_EQ(mutes->GetItems()[0].state, 1);
    EXPECT_EQ(wall->sets, sets);
}

} // namespace
