// The item editors of the remote-file panel: what each offers from the devices of the system, what its buttons
// move into and out of the selected item, the gain limits that follow, and the gains tree that keeps what the
// user opened.
#include "tests/panels/RemoteFilePanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CDeviceTreeNode.h"

#include <gmock/gmock.h>

namespace remotepanel {
namespace {

using ::testing::ElementsAre;

// Fixture with helpers that select a fresh item, find rows of the gains tree, build the targets of
// the test devices and reduce target lists to their channels.
class RemoteFileItemEditingTest : public RemoteFilePanelTest {
protected:
    // A page with one item of the kind, selected.
    template <class Item>
    Item* StartWith(int32_t menuCode)
    {
        // The order matters: the panel must be showing before a page can be added, and the page
        // must exist before the item goes into it. Clicking row 0 of the controls list then
        // selects the item, which the item editors need. The callers assert that the item found at
        // page 0, index 0 is not null.
        ShowPanel();
        AddPage();
        AddItem(menuCode);
        ClickRow(panel.GetControlList(), 0);
        return ItemAt<Item>(0, 0);
    }
    // The visible row of the tree whose node matches; -1 when none shows.
    int32_t TreeRow(const std::function<bool(const CDeviceTreeNode&)>& match)
    {
        // Only visible rows are scanned, so -1 means either that no node matches or that the node
        // sits under a closed parent.
        CDeviceGainTreeviewControl* tree = panel.GetGainsTree();
        for (int32_t row = 0; row < tree->GetRowCount(); ++row)
            if (match(*tree->GetVisibleNode(row)))
                return row;
        return -1;
    }
    int32_t TreeRow(int32_t kind, int32_t deviceKey, int32_t channel = -1)
    {
        // A negative channel matches any channel. A POINT node also matches on its target's
        // channel, so asking for POINT with channel 0 finds the first visible point, in row order,
        // whose own or target channel is 0.
        return TreeRow([&](const CDeviceTreeNode& n) {
            return n.kind == kind && n.deviceKey == deviceKey &&
                   (channel < 0 || n.channel == channel ||
                    (kind == CDeviceTreeNode::POINT && n.target.channel == channel));
        });
    }
    void PressTreeRow(int32_t row)
    {
        // A fatal assertion inside a helper returns only from this helper, so the calling test
        // keeps running after a missing row.
        ASSERT_GE(row, 0);
        ClickRow(panel.GetGainsTree(), row);
    }
    static CItemTarget Point(const PointDevice* d, int32_t kind, int32_t channel, int32_t second = 0)
    {
        // The second argument defaults to 0. In these tests, kind 1 with a second index names one
        // of the matrix points feeding an output channel.
        return d->Point(kind, channel, second);
    }
    static std::vector<int32_t> Channels(const std::vector<CItemTarget>& targets)
    {
        // The channels stay in list order, so a test can check both what is offered and in which
        // order.
        std::vector<int32_t> channels;
        for (const CItemTarget& t : targets)
            channels.push_back(t.channel);
        return channels;
    }
};

TEST_F(RemoteFileItemEditingTest, APresetRecallTakesOnePresetOfEachDevice)
{
    auto* item = StartWith<CRemotePresetRecallItemData>(kPresetRecall);
    ASSERT_NE(item, nullptr);
    // The presets of both devices are offered in one list, numbered across the devices.
    EXPECT_THAT(Rows(panel.GetPresetsAvailable()),
                ElementsAre("1. Front preset 0", "2. Front preset 1", "3. Front preset 2", "4. Sub preset 0",
                            "5. Sub preset 1"));
    ClickRow(panel.GetPresetsAvailable(), 1);
    Click(Bound(SYSPROP_ADD_RECALL_PRESET));
    ASSERT_EQ(item->presets.size(), 1u);
    // The target records the device's MAC address, the preset index (1) and the device key.
    EXPECT_EQ(item->presets[0], (CPresetTarget{frontDsp->GetMACAddress(), 1, frontDsp->GetKey()}));
    EXPECT_THAT(Rows(panel.GetPresetsRecalled()), ElementsAre("1. Front preset 1"));
    // Front is recalled already: only Sub's presets are offered, also for Sub known by its key alone.
    EXPECT_THAT(Rows(panel.GetPresetsAvailable()), ElementsAre("1. Sub preset 0", "2. Sub preset 1"));
    // With Front out of the offer, row 1 is now Sub preset 1.
    ClickRow(panel.GetPresetsAvailable(), 1);
    Click(Bound(SYSPROP_ADD_RECALL_PRESET));
    EXPECT_THAT(Rows(panel.GetPresetsRecalled()), ElementsAre("1. Front preset 1", "2. Sub preset 1"));
    EXPECT_EQ(panel.GetPresetsAvailable()->GetRowCount(), 0);
    // Nothing is offered at this point, so the add button has no row to take.
    Click(Bound(SYSPROP_ADD_RECALL_PRESET));
    EXPECT_EQ(item->presets.size(), 2u) << "an empty list adds nothing";

    ClickRow(panel.GetPresetsRecalled(), 0);
    Click(Bound(SYSPROP_REMOVE_RECALL_PRESET));
    EXPECT_THAT(Rows(panel.GetPresetsRecalled()), ElementsAre("1. Sub preset 1"));
    // Removing Front's recall brings back all three of Front's presets. Sub stays out because it
    // is still recalled.
    EXPECT_EQ(panel.GetPresetsAvailable()->GetRowCount(), 3);
}

TEST_F(RemoteFileItemEditingTest, AddingAGainKeepsTheTreeAsTheUserOpenedItAndAMatrixGainCapsTheMaximum)
{
    auto* item = StartWith<CRemoteGainChangeItemData>(kGainChange);
    ASSERT_NE(item, nullptr);
    CDeviceGainTreeviewControl* tree = panel.GetGainsTree();
    ASSERT_EQ(tree->GetRowCount(), 2) << "only the devices show at first";
    // Setting the parameter through the core writes straight into the selected item's maximum.
    core.SetParamValue(CParamValue(RemoteAddress(SYSPROP_GAIN_ITEM_MAX), 600), CParamChange{});
    ASSERT_EQ(item->maximum, 600);

    // Open Front, its inputs and its matrix with output 1's points, and Sub; leave Front's outputs closed.
    PressTreeRow(TreeRow(CDeviceTreeNode::DEVICE, frontDsp->GetKey()));
    PressTreeRow(TreeRow(CDeviceTreeNode::INPUT_GROUP, frontDsp->GetKey()));
    PressTreeRow(TreeRow(CDeviceTreeNode::MATRIX_GROUP, frontDsp->GetKey()));
    // The matrix output node is matched by its output channel, 3.
    PressTreeRow(TreeRow(CDeviceTreeNode::MATRIX_OUTPUT, frontDsp->GetKey(), 3));
    PressTreeRow(TreeRow(CDeviceTreeNode::DEVICE, subDsp->GetKey()));
    // This is the visible row count with the chosen nodes open. Later checks measure against it.
    const int32_t rowsBefore = tree->GetRowCount();

    PressTreeRow(TreeRow(CDeviceTreeNode::POINT, frontDsp->GetKey(), 0));
    Click(Bound(SYSPROP_ADD_CHANGED_GAIN));
    ASSERT_THAT(item->targets, ElementsAre(Point(frontDsp, 0, 0)));
    // One row fewer: only the added point left the tree, and no node was closed.
    EXPECT_EQ(tree->GetRowCount(), rowsBefore - 1) << "only the added point left the rows";
    EXPECT_GE(TreeRow(CDeviceTreeNode::POINT, frontDsp->GetKey(), 1), 0) << "Front's inputs stay open";
    EXPECT_EQ(TreeRow(CDeviceTreeNode::POINT, frontDsp->GetKey(), 2), -1) << "Front's outputs stay closed";
    EXPECT_GE(TreeRow(CDeviceTreeNode::INPUT_GROUP, subDsp->GetKey()), 0) << "Sub stays open";
    EXPECT_EQ(item->maximum, 600) << "a channel gain keeps the maximum";

    // A matrix gain may only attenuate: the maximum drops to 0 and stays there when it leaves again.
    PressTreeRow(TreeRow([&](const CDeviceTreeNode& n) {
        // Kind 1 picks Front's first visible matrix point, under output 3.
        return n.kind == CDeviceTreeNode::POINT && n.target.pointKind == 1 && n.deviceKey == frontDsp->GetKey();
    }));
    Click(Bound(SYSPROP_ADD_CHANGED_GAIN));
    ASSERT_EQ(item->targets.size(), 2u);
    EXPECT_EQ(item->maximum, 0);
    core.SetParamValue(CParamValue(RemoteAddress(SYSPROP_GAIN_ITEM_MAX), 1000), CParamChange{});
    // While a matrix gain is in the list, any raised maximum is refused and it stays 0.
    EXPECT_EQ(item->maximum, 0);

    // Row 1 of the changed gains is the matrix point added second.
    ClickRow(panel.GetGainsChanged(), 1);
    Click(Bound(SYSPROP_REMOVE_CHANGED_GAIN));
    ASSERT_THAT(item->targets, ElementsAre(Point(frontDsp, 0, 0)));
    EXPECT_EQ(item->maximum, 0);
    // It came back in its place, showing because its neighbour shows.
    EXPECT_EQ(tree->GetRowCount(), rowsBefore - 1);
    core.SetParamValue(CParamValue(RemoteAddress(SYSPROP_GAIN_ITEM_MAX), 1000), CParamChange{});
    // With no matrix gain left, the maximum can be raised again.
    EXPECT_EQ(item->maximum, 1000);

    // The first input comes back too: every node keeps what it showed.
    ClickRow(panel.GetGainsChanged(), 0);
    Click(Bound(SYSPROP_REMOVE_CHANGED_GAIN));
    EXPECT_TRUE(item->targets.empty());
    EXPECT_EQ(tree->GetRowCount(), rowsBefore);
    EXPECT_GE(TreeRow(CDeviceTreeNode::POINT, frontDsp->GetKey(), 0), 0);
    // With the list already empty, the remove button changes nothing in the tree.
    Click(Bound(SYSPROP_REMOVE_CHANGED_GAIN));
    EXPECT_EQ(tree->GetRowCount(), rowsBefore) << "an empty list removes nothing";
}

TEST_F(RemoteFileItemEditingTest, ASourceSelectOffersTheMatrixPointsOfItsOutputsAndDropsThemWithTheirOutput)
{
    auto* item = StartWith<CRemoteSourceSelectItemData>(kSourceSelect);
    ASSERT_NE(item, nullptr);
    // Front's outputs are channels 2 and 3, followed by Sub's outputs, channels 1 and 2. So row 1
    // is Front's channel 3.
    EXPECT_THAT(Channels(panel.GetOutputsAvailable()->GetItems()), ElementsAre(2, 3, 1, 2));
    ClickRow(panel.GetOutputsAvailable(), 1); // Front output 2 (channel 3)
    Click(Bound(SYSPROP_ADD_SOURCE_OUTPUT));
    ASSERT_THAT(item->outputs, ElementsAre(Point(frontDsp, 0, 3)));
    EXPECT_EQ(panel.GetSourcesAvailable()->GetRowCount(), 0) << "no state, no sources";

    for (int i = 0; i < 3; ++i)
        Click(Bound(SYSPROP_ADD_SOURCE_STATE));
    EXPECT_THAT(Rows(panel.GetStates()), ElementsAre("1. State 1", "2. State 2", "3. State 3"));
    // Each state takes one of the two matrix points that feed Front's output 2.
    for (int32_t state = 0; state < 3; ++state) {
        ClickRow(panel.GetStates(), state);
        EXPECT_EQ(panel.GetSourcesAvailable()->GetRowCount(), 2);
        // state % 2 picks source 0, 1, 0 for the three states.
        ClickRow(panel.GetSourcesAvailable(), state % 2);
        Click(Bound(SYSPROP_ADD_STATE_SOURCE));
        EXPECT_THAT(item->states[std::size_t(state)].points, ElementsAre(Point(frontDsp, 1, 3, state % 2)));
        // The source just added to this state is no longer offered for it.
        EXPECT_EQ(panel.GetSourcesAvailable()->GetRowCount(), 1);
    }
    // The sources shown follow the state selected.
    ClickRow(panel.GetStates(), 1);
    EXPECT_THAT(panel.GetSourcesEnabled()->GetItems(), ElementsAre(Point(frontDsp, 1, 3, 1)));

    ClickRow(panel.GetOutputs(), 0);
    // Removing the output also clears, in every state, the points that fed it.
    Click(Bound(SYSPROP_REMOVE_SOURCE_OUTPUT));
    EXPECT_TRUE(item->outputs.empty());
    for (const CSourceSelectState& state : item->states)
        EXPECT_TRUE(state.points.empty()) << state.name;
    // All four outputs are offered again.
    EXPECT_EQ(panel.GetOutputsAvailable()->GetRowCount(), 4);
}

TEST_F(RemoteFileItemEditingTest, StatesAreNumberedByTheirCountAndStopAtEight)
{
    auto* item = StartWith<CRemoteSourceSelectItemData>(kSourceSelect);
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 3; ++i)
        Click(Bound(SYSPROP_ADD_SOURCE_STATE));
    ClickRow(panel.GetStates(), 1);
    Click(Bound(SYSPROP_DELETE_SOURCE_STATE));
    // Rows are renumbered after the delete, but the state names stay as they were.
    EXPECT_THAT(Rows(panel.GetStates()), ElementsAre("1. State 1", "2. State 3"));
    // A new state is named from the count: after the delete two states remain, so the new one
    // becomes "State 3", the same name as an existing state.
    Click(Bound(SYSPROP_ADD_SOURCE_STATE));
    EXPECT_EQ(item->states.back().name, "State 3");
    // From three states, five adds reach eight and the sixth is refused, so the last one added is
    // named "State 8".
    for (int i = 0; i < 6; ++i)
        Click(Bound(SYSPROP_ADD_SOURCE_STATE));
    EXPECT_EQ(item->states.size(), 8u);
    EXPECT_EQ(item->states.back().name, "State 8");
}

TEST_F(RemoteFileItemEditingTest, AMetersItemOffersInputsThenOutputsOfEachDevice)
{
    auto* item = StartWith<CRemoteMetersItemData>(kMeters);
    ASSERT_NE(item, nullptr);
    // Front's channels 0–3 come first, then Sub's channels 0–2, so row 4 is Sub's channel 0.
    EXPECT_THAT(Channels(panel.GetMetersAvailable()->GetItems()), ElementsAre(0, 1, 2, 3, 0, 1, 2));
    ClickRow(panel.GetMetersAvailable(), 4);
    Click(Bound(SYSPROP_ADD_METER));
    ASSERT_THAT(item->targets, ElementsAre(Point(subDsp, 0, 0)));
    // Only Sub's channel 0 leaves the offer.
    EXPECT_THAT(Channels(panel.GetMetersAvailable()->GetItems()), ElementsAre(0, 1, 2, 3, 1, 2));
    ClickRow(panel.GetMetersVisible(), 0);
    Click(Bound(SYSPROP_REMOVE_METER));
    EXPECT_TRUE(item->targets.empty());
    // After the removal, all seven channels are offered again.
    EXPECT_EQ(panel.GetMetersAvailable()->GetRowCount(), 7);
}

} // namespace
} // namespace remotepanel
