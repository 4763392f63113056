// The H8Q's partner-amplifier lists: how they start, what they count as rows, where their cells and boxes lie, how
// they draw and what their presses, double clicks and edits write to the device.

#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "tests/devices/wall/H8QAmpListsFixture.h"

#include <gtest/gtest.h>

using namespace h8q_amp;

namespace {

// Builds a named source-select state with its targets; an empty target list is allowed, as the
// state list tests use.
COVKSourceSelectState AmpState(std::string name, std::vector<COVKTarget> targets)
{
    COVKSourceSelectState s;
    s.name = std::move(name);
    s.targets = std::move(targets);
    return s;
}

} // namespace

TEST_F(H8QAmpListsTest, EachListStartsWhiteOnBlackWithItsSelectionColourAndTheFirstRowSelected)
{
    ShowStates({AmpState("Lobby", {ByIP({10, 0, 0, 5}, 1, 0)})});
    const CIntRect r(10, 10, 370, 110);
    auto* sources = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, r);
    // A list does not read the pane itself, so the test gives each list its own copy of the states
    // or targets.
    sources->states = {AmpState("Lobby", {ByIP({10, 0, 0, 5}, 1, 0)})};
    auto* gains = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 120, 370, 220));
    gains->targets = {GainByIP({10, 0, 0, 6}, 0)};
    auto* states = AddList<CH8QStateList>(H8Q_PARAM_SELECTED_OVK_STATE, CIntRect(10, 230, 370, 290));
    states->states = {AmpState("Lobby", {})};

    // Both cell lists start on row 0, column 0 with the edit row also 0, and report four channels.
    for (CH8QCellList* list : {static_cast<CH8QCellList*>(sources), static_cast<CH8QCellList*>(gains)}) {
        EXPECT_EQ(list->GetSelectedRow(), 0);
        EXPECT_EQ(list->GetEditRow(), 0);
        EXPECT_EQ(list->GetSelectedColumn(), 0);
        EXPECT_EQ(list->GetChannelCount(), 4);
    }
    EXPECT_EQ(states->GetSelectedRow(), 0);
    EXPECT_EQ(states->GetEditRow(), 0);
    for (CScrollableListControl* list : std::initializer_list<CScrollableListControl*>{sources, gains, states}) {
        EXPECT_EQ(list->GetFont().face, "Oxygen");
        EXPECT_EQ(list->GetFont().size, 1100);
        EXPECT_EQ(list->GetFont().colour.GetARGB(), 0xFFFFFFFFu);
    }

    // Resizing with the screen DC renders the panel into its memory DC, and GetPixel reads the
    // checks from that DC.
    panel.Resize(380, 300, CDC::GetScreenDC());
    CDC* dc = panel.GetMemoryDC();
    // Where the selected first row shows no text: the end of the row, before the gain list's boxes.
    struct {
        CScrollableListControl* list;
        int32_t clearRight;
        COLORREF selection;
    } cases[] = {{sources, sources->CalcRowRect(0).right, RGB(0x00, 0x9C, 0xBE)},
                 {gains, gains->GetCellRect(0, 1).right, RGB(0x00, 0x9C, 0xBE)},
                 {states, states->CalcRowRect(0).right, RGB(0x81, 0x1B, 0x50)}};
    for (const auto& c : cases) {
        const CIntRect frame = c.list->GetControlRect();
        const CIntRect row = c.list->CalcRowRect(0);
        // The pixel at the left edge, 30 down, lies on the white frame; the pixel 8 above the
        // bottom lies below every row, on black.
        EXPECT_EQ(dc->GetPixel(frame.left, frame.top + 30), RGB(255, 255, 255)) << "frame";
        EXPECT_EQ(dc->GetPixel(frame.left + 20, frame.bottom - 8), RGB(0, 0, 0)) << "background below the rows";
        // Two pixels left of clearRight and one below the row top, the selection colour shows. The
        // state list uses a different colour from the two cell lists.
        EXPECT_EQ(dc->GetPixel(c.clearRight - 2, row.top + 1), c.selection) << "the first row is the selected one";
    }
}

TEST_F(H8QAmpListsTest, RowsAreCountedFromTheCopiedPaneAndTheDevicesSelectedState)
{
    ShowStates({AmpState("Lobby", {ByIP({10, 0, 0, 5}, 1, 0), ByMac(5, 2, 3), ByMac(6, 3, 12)}),
                AmpState("Hall", {ByIP({10, 0, 0, 7}, 4, 1)})});
    auto* sources = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(10, 10, 370, 110));
    auto* states = AddList<CH8QStateList>(H8Q_PARAM_SELECTED_OVK_STATE, CIntRect(10, 120, 370, 200));
    // Until the test copies the pane, both lists count 0 rows, whatever the device holds.
    EXPECT_EQ(sources->GetRowCount(), 0) << "nothing copied yet";
    EXPECT_EQ(states->GetRowCount(), 0);

    const auto* pane = dynamic_cast<const CH8QOVKSourceSelectItemData*>(device->GetSelectedPane());
    ASSERT_NE(pane, nullptr);
    sources->states = pane->states;
    states->states = pane->states;
    // The source list counts the targets of the device's selected state, index 0 at first: Lobby
    // has 3 targets. The state list counts the 2 states.
    EXPECT_EQ(sources->GetRowCount(), 3);
    EXPECT_EQ(states->GetRowCount(), 2);
    // Selecting state 1 through the core switches the source list to Hall's single target.
    core.SetParamValue(CParamValue(Address(H8Q_PARAM_SELECTED_OVK_STATE), 1, PVT_INDEX),
                       CParamChange::FromPanel(nullptr, nullptr));
    EXPECT_EQ(sources->GetRowCount(), 1) << "the second state's targets";

    // With only one state copied while the device selects index 1, the selection falls outside the
    // copy and the count is 0.
    sources->states.resize(1); // a copy behind the device's selection
    EXPECT_EQ(sources->GetRowCount(), 0);

    ShowGainTargets({GainByIP({10, 0, 0, 5}, 1), GainByMac(7, 2)});
    auto* gains = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 210, 370, 290));
    EXPECT_EQ(gains->GetRowCount(), 0);
    // The gain list counts one row per gain target, 2 here.
    gains->targets = dynamic_cast<const CH8QOVKGainChangeItemData*>(device->GetSelectedPane())->targets;
    EXPECT_EQ(gains->GetRowCount(), 2);
}
