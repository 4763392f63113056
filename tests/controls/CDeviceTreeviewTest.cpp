// The gain and mute trees: the nodes a device gets, where its points go, opening and closing nodes, and keeping
// what is open across a refill.

#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CGraphics.h"
#include "platform/CDC.h"
#include "tests/controls/ScreenshotDir.h"
#include "tests/controls/TargetListFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace targetfixture;
using Node = CDeviceTreeNode;

// Each test builds its tree on the fixture's panel and drives it with mouse events sent through
// the panel, so the clicks reach the tree the way a user's would.
class TreeviewTest : public TargetListTest {
protected:
    // Defaults to the gain tree, and the mute test passes its own type. Every tree that Click is
    // used on keeps its top edge at y 10, which is the layout Click's row arithmetic assumes.
    template <class Tree = CDeviceGainTreeviewControl>
    Tree* AddTree(const CIntRect& r = {10, 10, 300, 190})
    {
        const CParamAddress address = ListAddress();
        return panel.Add(std::make_unique<Tree>(&panel, &address, r.left, r.top, r.right, r.bottom));
    }
    // Lists the kind of every node in storage order, hidden or shown, so a test can check the
    // whole layout a device produced.
    static std::vector<int32_t> Kinds(const CDeviceGainTreeviewControl& tree)
    {
        std::vector<int32_t> kinds;
        for (const auto& node : tree.GetNodes())
            kinds.push_back(node->kind);
        return kinds;
    }
    // Collects only the rows currently shown, top to bottom, including the indentation the tree
    // puts in each text.
    static std::vector<std::string> Rows(const CDeviceGainTreeviewControl& tree)
    {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < tree.GetRowCount(); ++r)
            rows.push_back(tree.GetRowText(r));
        return rows;
    }
    // Presses the row and lets go, as a click through the panel.
    void Click(int row)
    {
        // Rows are 14 pixels tall starting at y 12, and the +7 aims at a row's middle: row 3 is
        // hit at 12 + 42 + 7 = 61. x 40 lies inside any tree whose left edge is 10.
        PanelMouse(MOUSE_LBUTTONDOWN, 40, 12 + 14 * row + 7);
        PanelMouse(MOUSE_LBUTTONUP, 40, 12 + 14 * row + 7);
    }
};

TEST_F(TreeviewTest, ADeviceGetsItsGroupsAndOneNodePerMatrixOutputShowingOnlyItself)
{
    auto* tree = AddTree();
    tree->AddTarget(Target(Mac(0x11), 0, 0, 2));
    ASSERT_EQ(tree->GetNodes().size(), 13u) << "1 + 3 groups + 8 matrix outputs, and the point";
    // Node order is depth first, so the point on channel 2 sits right after the input group and
    // before the output group.
    EXPECT_EQ(Kinds(*tree), (std::vector<int32_t>{Node::DEVICE, Node::INPUT_GROUP, Node::POINT, Node::OUTPUT_GROUP,
                                                  Node::MATRIX_GROUP, 6, 6, 6, 6, 6, 6, 6, 6}));
    for (int n = 1; n <= 8; ++n) {
        // Output n is node 4 + n and gets channel n + 3, so output 1 is channel 4 and output 8 is
        // channel 11. Each output copies the device's key and MAC, although the target named the
        // device by MAC alone.
        const Node& output = *tree->GetNodes()[size_t(4 + n)];
        EXPECT_EQ(output.channel, 4 + n - 1);
        EXPECT_EQ(output.label, "        Output " + std::to_string(n));
        EXPECT_EQ(output.deviceKey, kFront);
        EXPECT_EQ(output.deviceMac, Mac(0x11));
    }
    // The matrix group keeps pointers to its outputs, so its third child is the same object as
    // node 7.
    const Node& matrix = *tree->GetNodes()[4];
    EXPECT_EQ(matrix.children.size(), 8u);
    EXPECT_EQ(matrix.children[2], tree->GetNodes()[7].get());
    // Only the device row is shown after an add, so a fresh tree shows one row per device.
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front"}));

    // A device with network inputs gets the network matrix, numbered from 1, channels after the inputs; one
    // with outputs only gets neither inputs nor a matrix.
    tree->AddTarget(Target(CMACAddress(), kSub, 12, 2));
    // Amp is registered with the fixture before its target is added, because a point whose device
    // is unknown adds nothing.
    AddLabelDevice(13, "Amp", CMACAddress(), 0, 4, 0);
    tree->AddTarget(Target(CMACAddress(), 13, 0, 1));
    EXPECT_EQ(Kinds(*tree), (std::vector<int32_t>{Node::DEVICE,
                                                  Node::INPUT_GROUP,
                                                  Node::POINT,
                                                  Node::OUTPUT_GROUP,
                                                  Node::MATRIX_GROUP,
                                                  6,
                                                  6,
                                                  6,
                                                  6,
                                                  6,
                                                  6,
                                                  6,
                                                  6, // Front
                                                  Node::DEVICE,
                                                  Node::INPUT_GROUP,
                                                  Node::OUTPUT_GROUP,
                                                  Node::MATRIX_GROUP,
                                                  6,
                                                  6,
                                                  Node::NETWORK_MATRIX_GROUP,
                                                  7,
                                                  Node::POINT,
                                                  7, // Sub
                                                  Node::DEVICE,
                                                  Node::OUTPUT_GROUP,
                                                  Node::POINT})); // Amp
    // Node 20 is Sub's first network matrix output, on channel 2. The point on channel 2 goes
    // under it, which pushes the second output to node 22, on channel 3.
    EXPECT_EQ(tree->GetNodes()[20]->label, "        Output 1");
    EXPECT_EQ(tree->GetNodes()[20]->channel, 2);
    EXPECT_EQ(tree->GetNodes()[22]->channel, 3);
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front", "Sub", "Amp"}));
}

TEST_F(TreeviewTest, APointGoesUnderTheGroupOrOutputItsKindAndChannelName)
{
    auto* tree = AddTree();
    // parentChannel is -1 where the parent is a group, which carries no channel.
    const struct {
        CItemTarget target;
        int32_t parentKind;
        int32_t parentChannel;
        const char* what;
    } cases[] = {
        {Target(Mac(0x11), 0, 0, 2), Node::INPUT_GROUP, -1, "channel 2 of 4 inputs"},
        {Target(Mac(0x11), 0, 0, 5), Node::OUTPUT_GROUP, -1, "channel 5: an output"},
        {Target(Mac(0x11), 0, 1, 6, 2), Node::MATRIX_OUTPUT, 6, "matrix point of output 3"},
        {Target(CMACAddress(), kFront, 0, 3), Node::INPUT_GROUP, -1, "by key, into the nodes built by MAC"},
        {Target(CMACAddress(), kSub, 12, 3), Node::NETWORK_MATRIX_OUTPUT, 3, "network matrix output 2"},
    };
    for (const auto& c : cases) {
        tree->AddTarget(c.target);
        // FindNode answers 0 for an absent point, and node 0 here is the first device, so a real
        // point always has an index above 0.
        const int32_t index = tree->FindNode(c.target);
        ASSERT_GT(index, 0) << c.what;
        // The parent is the nearest node above that is not a point.
        int32_t parent = index - 1;
        while (tree->GetNodes()[size_t(parent)]->kind == Node::POINT)
            --parent;
        const Node& node = *tree->GetNodes()[size_t(parent)];
        EXPECT_EQ(node.kind, c.parentKind) << c.what;
        EXPECT_EQ(node.channel, c.parentChannel) << c.what;
        // Each case adds to the end of its parent, so the new point must be that parent's last
        // child.
        EXPECT_EQ(node.children.back(), tree->GetNodes()[size_t(index)].get()) << c.what;
        // Points come in hidden until their parent is opened.
        EXPECT_FALSE(tree->GetNodes()[size_t(index)]->visible) << c.what;
    }
    // A later point follows the earlier ones of its parent.
    EXPECT_EQ(tree->FindNode(Target(CMACAddress(), kFront, 0, 3)), tree->FindNode(Target(Mac(0x11), 0, 0, 2)) + 1);
    // Front has 12 nodes. Sub has 9: the device, input and output groups, the matrix group with
    // two outputs, and the network group with two outputs. The five points make up the rest.
    EXPECT_EQ(tree->GetNodes().size(), 12u + 9u + 5u);
}

TEST_F(TreeviewTest, PointsWithoutAPlaceOrADeviceAreNotAdded)
{
    auto* tree = AddTree();
    tree->AddTarget(Target(Mac(0x11), 0, 3, 1));
    EXPECT_EQ(tree->GetNodes().size(), 12u) << "kind 3 has no place; the device's nodes are built all the same";
    tree->AddTarget(Target(Mac(0x11), 0, 1, 40));
    EXPECT_EQ(tree->GetNodes().size(), 12u) << "a matrix output the device lacks";
    // MAC 0x77 belongs to no device, so both targets are refused, even the second one, which names
    // Sub's key.
    tree->AddTarget(Target(Mac(0x77), 99, 0, 1));
    tree->AddTarget(Target(Mac(0x77), kSub, 0, 1));
    EXPECT_EQ(tree->GetNodes().size(), 12u) << "a known MAC decides: no device has it, whatever the key";
    // Channel 1 was never added, so the miss returns 0.
    EXPECT_EQ(tree->FindNode(Target(Mac(0x11), 0, 0, 1)), 0) << "a point not in the tree";
}

TEST_F(TreeviewTest, ClickingANodeOpensItAndClickingAgainClosesEverythingBelow)
{
    auto* tree = AddTree();
    // This matrix point on channel 4 goes under matrix output 1, which is why opening row 4 below
    // shows it.
    tree->AddTarget(Target(Mac(0x11), 0, 1, 4, 0));
    tree->AddTarget(Target(Mac(0x11), 0, 0, 0));
    tree->AddTarget(Target(CMACAddress(), kSub, 0, 3));
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front", "Sub"}));

    // Opening the device shows its three groups between Front and Sub and selects the clicked row.
    Click(0);
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front", "    Input channel gains", "    Output channel gains",
                                                     "    Matrix gains", "Sub"}));
    EXPECT_EQ(tree->GetSelectedRow(), 0);
    Click(3); // the matrix
    Click(4); // its output 1
    // The count is the device, three groups, eight matrix outputs, the point, and Sub.
    EXPECT_EQ(tree->GetRowCount(), 1 + 3 + 8 + 1 + 1);
    // Each level indents four more spaces, and the point is three levels down, so it gets twelve.
    EXPECT_EQ(tree->GetRowText(5), std::string(12, ' ') + "Front gain 1/4/0");
    Click(5); // a point: selected, nothing opens
    EXPECT_EQ(tree->GetSelectedItem(), Target(Mac(0x11), 0, 1, 4, 0));
    // A point has no children, so the row count stays at 14.
    EXPECT_EQ(tree->GetRowCount(), 14);

    // Closing the device hides its groups, the matrix outputs and the point below them.
    Click(0);
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front", "Sub"}));
    Click(0);
    EXPECT_EQ(tree->GetRowCount(), 5) << "opening shows the direct children only";
    // Closing cleared the flags of every descendant, so reopening does not bring back the matrix
    // outputs or their point.
    EXPECT_FALSE(tree->GetNodes()[tree->FindNode(Target(Mac(0x11), 0, 1, 4, 0))]->visible);

    EXPECT_EQ(tree->GetSelectedItem(), CItemTarget()) << "a group row has no target";
    // With no nodes, row lookups fall back to nullptr and index 0 instead of reading past the end.
    tree->RemoveAllNodes();
    EXPECT_EQ(tree->GetRowCount(), 0);
    EXPECT_EQ(tree->GetSelectedItem(), CItemTarget());
    EXPECT_EQ(tree->GetVisibleNode(0), nullptr);
    EXPECT_EQ(tree->GetVisibleNodeIndex(0), 0);
}

TEST_F(TreeviewTest, ARefillKeepsWhatWasOpen)
{
    auto* tree = AddTree();
    // Each fill rebuilds from nothing in the same order: Front's input channel 1, Front's output
    // channel 6, then Sub. This keeps node indices the same across fills.
    const auto fill = [&] {
        tree->RemoveAllNodes();
        tree->AddTarget(Target(Mac(0x11), 0, 0, 1));
        tree->AddTarget(Target(Mac(0x11), 0, 0, 6));
        tree->AddTarget(Target(CMACAddress(), kSub, 0, 0));
    };
    fill();
    Click(0); // Front
    Click(1); // its inputs
    // The six rows are Front, its input group, the channel 1 point, the output and matrix groups,
    // and Sub.
    const std::vector<std::string> open = Rows(*tree);
    ASSERT_EQ(open.size(), 6u);

    // The flags are applied by node position, so restoring them works only because the refill puts
    // the same nodes at the same indices.
    const std::vector<bool> flags = tree->GetVisibleFlags();
    fill();
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front", "Sub"})) << "a fill shows the devices only";
    tree->SetVisibleFlags(flags);
    EXPECT_EQ(Rows(*tree), open);

    // Sub has left: the flags past the nodes there are are dropped, and a selection past the rows falls back.
    Click(5);
    EXPECT_EQ(tree->GetSelectedRow(), 5);
    tree->RemoveAllNodes();
    // The same Front points are added without Sub, so the saved flags are longer than the new node
    // list.
    tree->AddTarget(Target(Mac(0x11), 0, 0, 1));
    tree->AddTarget(Target(Mac(0x11), 0, 0, 6));
    tree->SetVisibleFlags(flags);
    EXPECT_EQ(Rows(*tree), std::vector<std::string>(open.begin(), open.end() - 1));
    // Only five rows are left, so row 5 no longer exists and the selection returns to row 0.
    EXPECT_EQ(tree->GetSelectedRow(), 0);
}

TEST_F(TreeviewTest, TheMuteTreeNamesItsGroupsAndPointsAsMutes)
{
    auto* tree = AddTree<CDeviceMuteTreeviewControl>();
    tree->AddTarget(Target(Mac(0x11), 0, 0, 5));
    // Click(2) opens the output group, which holds channel 5.
    Click(0);
    Click(2);
    EXPECT_EQ(Rows(*tree), (std::vector<std::string>{"Front", "    Input channel Mutes", "    Output channel Mutes",
                                                     std::string(8, ' ') + "Front mute 0/5/0", "    Matrix Mutes"}));
    tree->AddTarget(Target(CMACAddress(), kSub, 12, 2));
    // Sub's last four nodes are the network group, its first output, the point on channel 2 and
    // the second output, so size - 4 is the group.
    EXPECT_EQ(tree->GetNodeText(int32_t(tree->GetNodes().size()) - 4), "    Network matrix Mutes");
    // Indices outside the node list give an empty text.
    EXPECT_EQ(tree->GetNodeText(-1), "");
    EXPECT_EQ(tree->GetNodeText(int32_t(tree->GetNodes().size())), "");
}

TEST_F(TreeviewTest, TheTreeAndTheListsDrawTheirRowsAndMuteBoxes)
{
    // The panel widens to 420 so that the two lists fit to the right of the narrower tree.
    panel.Resize(420, 200, CDC::GetScreenDC());
    auto* tree = AddTree({10, 10, 210, 190});
    // Channels 0 to 3 land under the inputs and channels 4 to 7 under the outputs.
    for (int ch = 0; ch < 8; ++ch)
        tree->AddTarget(Target(Mac(0x11), 0, 0, ch));
    tree->AddTarget(Target(Mac(0x11), 0, 1, 4, 1));
    tree->AddTarget(Target(CMACAddress(), kSub, 0, 0));
    Click(0);
    Click(1);
    // Once the inputs are open, rows 2 to 5 are channels 0 to 3, so row 3 selects the channel 1
    // point.
    Click(3); // the inputs' points are open; a point is selected
    auto* gains = panel.Add(std::make_unique<CDeviceGainListControl>(&panel, nullptr, 0, 220, 10, 410, 90));
    // GetItems hands back a reference the test assigns to, which fills the list without going
    // through the tree.
    gains->GetItems() = {Target(Mac(0x11), 0, 0, 1), Target(CMACAddress(), kSub, 12, 2)};
    auto* mutes = panel.Add(std::make_unique<CDeviceMuteListControl>(&panel, nullptr, 220, 100, 410, 190));
    // The two items differ in their sixth value. The box checks below show that the first is drawn
    // muted and the second is not.
    mutes->GetItems() = {Target(Mac(0x11), 0, 0, 1, 0, 1), Target(Mac(0x11), 0, 0, 6, 0, 0)};
    const CIntRect all(0, 0, 420, 200);
    // Redraws the whole panel into its memory DC, which is what the pixel reads below sample.
    panel.Redraw(&all, true, true);
    // A failed drawing call would leave the GDI+ graphics object with a status other than Ok.
    EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok);

    const auto pixel = [&](int x, int y) { return panel.GetMemoryDC()->GetPixelARGB(x, y); };
    // y 180 is below the last row, near the tree's bottom edge at 190.
    EXPECT_EQ(pixel(200, 180), 0xFF000000u) << "black behind the rows";
    // Row 3 spans y 54 to 68 (12 + 14 * 3), so y 56 is inside the selected row, and x 200 is near
    // the tree's right edge at 210.
    EXPECT_EQ(pixel(200, 14 + 14 * 3), 0xFF811B50u) << "the selected row, at its right end";
    const CIntRect on = mutes->GetMuteBoxRect(0), off = mutes->GetMuteBoxRect(1);
    // Sampling 6 pixels in from a box's corner hits the box's inside, while its left edge itself
    // is the outline.
    EXPECT_EQ(pixel(on.left + 6, on.top + 6), 0xFFFF0000u) << "a muted row's box is filled red";
    EXPECT_EQ(pixel(off.left + 6, off.top + 6), 0xFF000000u);
    EXPECT_EQ(pixel(off.left, off.top + 6), 0xFFFFFFFFu) << "its outline";
    SaveScreenshot(panel, "remote-lists");
}

} // namespace
