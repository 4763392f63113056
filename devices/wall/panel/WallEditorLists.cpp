/*
 * Fills a wall panel's page-editor lists and reads their selections back. Each Fill function first
 * empties its lists. When a page is given, it copies the page's entries in and computes the offers
 * from the core's collected points by the wall_editing rules. It then clamps every list's scroll.
 * The gain and mute trees are refilled through RefillTree, which matches nodes by an identity key
 * so their open or closed state survives. PushRows gathers the selected rows and chosen offers
 * into EditorRows for the device's commands.
 */
#include "devices/wall/panel/WallEditorLists.h"

#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/RemoteTargetOffers.h"

#include <array>
#include <map>
#include <tuple>

namespace {

// What tells a node of a gain or mute tree from the others across a refill.
using WallNodeKey = std::tuple<int32_t, std::array<uint8_t, 6>, int32_t, int32_t, int32_t, int32_t, int32_t>;

// Two nodes with all these fields equal count as the same node across a refill; when two nodes
// share a key, the map keeps the last one's flag.
WallNodeKey WallKeyOf(const CDeviceTreeNode& node)
{
    return {node.kind,           node.deviceMac.Bytes(), node.deviceKey, node.channel, node.target.pointKind,
            node.target.channel, node.target.secondIndex};
}

} // namespace

namespace wall_lists {

void RefillTree(CDeviceGainTreeviewControl& tree, const std::vector<CItemTarget>& offered)
{
    // The visibility of every node before the refill, keyed by identity, taken before
    // RemoveAllNodes wipes it.
    std::map<WallNodeKey, bool> open;
    for (const auto& node : tree.GetNodes())
        open[WallKeyOf(*node)] = node->visible;
    const bool hadNodes = !tree.GetNodes().empty();
    tree.RemoveAllNodes();
    for (const CItemTarget& target : offered)
        tree.AddTarget(target);
    // A tree that was empty has nothing to restore, so every node keeps the visibility AddTarget
    // gave it.
    if (!hadNodes)
        return;
    const auto& nodes = tree.GetNodes();
    // The flags are indexed like GetNodes; known marks the nodes that were there before and have
    // their old flag back.
    std::vector<bool> flags = tree.GetVisibleFlags();
    std::vector<bool> known(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (auto it = open.find(WallKeyOf(*nodes[i])); it != open.end()) {
            flags[i] = it->second;
            known[i] = true;
        }
    // A point that comes back into the tree shows when a point beside it shows: it returns into an open group as
    // a row and into a closed one hidden.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Only a new point gets a guessed flag; a new device or group node keeps the flag
        // AddTarget gave it.
        if (known[i] || nodes[i]->kind != CDeviceTreeNode::POINT)
            continue;
        const auto shownPoint = [&](std::size_t at) {
            // A neighbour counts only if it was already there, is a point and shows, so new points
            // never lend their guess to each other. Example: a known open group, a known shown
            // point, then a new point: the new point shows. With a group on each side of it, it
            // stays hidden.
            return at < nodes.size() && known[at] && nodes[at]->kind == CDeviceTreeNode::POINT && flags[at];
        };
        flags[i] = (i > 0 && shownPoint(i - 1)) || shownPoint(i + 1);
    }
    // The restored and guessed flags are written back in one call.
    tree.SetVisibleFlags(flags);
}

void FillPresetLists(CDevicePresetListControl& recalled, CDevicePresetListControl& available,
                     const std::vector<CPresetTarget>* onPage, CCore* core)
{
    // Both lists are cleared first, so a null page leaves them empty.
    recalled.RemoveAllItems();
    available.RemoveAllItems();
    if (onPage != nullptr) {
        recalled.GetItems() = *onPage;
        // The offers are computed against the page's own entries, by the rules in
        // WallPageEditing.h.
        available.GetItems() = wall_editing::OfferedPresets(*onPage, CollectOfferedPresets(core));
    }
    // Clamped after the contents change, so the scroll fits the new number of rows.
    recalled.ClampScroll();
    available.ClampScroll();
}

void FillGainLists(const EditorLists& lists, const std::vector<CItemTarget>* onPage, CCore* core)
{
    lists.gainsChanged->RemoveAllItems();
    if (onPage != nullptr) {
        lists.gainsChanged->GetItems() = *onPage;
        RefillTree(*lists.gainsTree, wall_editing::OfferedPoints(*onPage, CollectOfferedGains(core, 0)));
    } else {
        // With no page the tree is cleared outright instead of refilled. The next page's
        // RefillTree then finds it empty and keeps AddTarget's visibility.
        lists.gainsTree->RemoveAllNodes();
    }
    lists.gainsChanged->ClampScroll();
    lists.gainsTree->ClampScroll();
}

void FillRoutingLists(const EditorLists& lists, const std::vector<CItemTarget>* onPage, CCore* core)
{
    lists.mutesChanged->RemoveAllItems();
    if (onPage != nullptr) {
        lists.mutesChanged->GetItems() = *onPage;
        // The same refill as the gain tree, so open mute groups stay open across refills.
        RefillTree(*lists.mutesTree, wall_editing::OfferedPoints(*onPage, CollectOfferedMutes(core)));
    } else {
        lists.mutesTree->RemoveAllNodes();
    }
    lists.mutesChanged->ClampScroll();
    lists.mutesTree->ClampScroll();
}

void FillSourceLists(const EditorLists& lists, const std::vector<CItemTarget>* outputs,
                     const std::vector<CSourceSelectState>* states, CCore* core)
{
    lists.outputs->RemoveAllItems();
    lists.outputsAvailable->RemoveAllItems();
    lists.states->Clear();
    lists.sourcesEnabled->RemoveAllItems();
    lists.sourcesAvailable->RemoveAllItems();
    if (outputs != nullptr && states != nullptr) {
        lists.outputs->GetItems() = *outputs;
        lists.states->GetEntries() = *states;
        // The selected state row picks the state whose points fill the enabled-sources list and
        // for which the source offers are computed.
        lists.states->ClampScroll();
        const auto state = std::size_t(lists.states->GetSelectedRow());
        // With no states the enabled-sources list stays empty rather than indexing an empty
        // vector.
        if (!states->empty())
            lists.sourcesEnabled->GetItems() = (*states)[state].points;
        lists.outputsAvailable->GetItems() = wall_editing::OfferedPoints(*outputs, CollectOfferedGains(core, 1));
        lists.sourcesAvailable->GetItems() =
            wall_editing::OfferedSources(*outputs, *states, state, CollectOfferedGains(core, 2));
    }
    // All five lists are clamped whether or not they were filled.
    for (CScrollableListControl* list : std::initializer_list<CScrollableListControl*>{
             lists.outputs, lists.outputsAvailable, lists.states, lists.sourcesEnabled, lists.sourcesAvailable})
        list->ClampScroll();
}

std::optional<CPresetTarget> ChosenPreset(const CDevicePresetListControl& list)
{
    // An empty list gives no entry instead of reading a selection that has no row.
    return list.GetRowCount() > 0 ? std::optional<CPresetTarget>(list.GetSelectedItem()) : std::nullopt;
}

std::optional<CItemTarget> ChosenItem(const CDeviceGainListControl& list)
{
    return list.GetRowCount() > 0 ? std::optional<CItemTarget>(list.GetSelectedItem()) : std::nullopt;
}

std::optional<CItemTarget> ChosenLeaf(const CDeviceGainTreeviewControl& tree)
{
    // The selected row counts only visible rows, so it is mapped through GetVisibleNode; an empty
    // tree gives null.
    const CDeviceTreeNode* node = tree.GetRowCount() > 0 ? tree.GetVisibleNode(tree.GetSelectedRow()) : nullptr;
    // A device or group node selected gives no entry, like an empty tree.
    if (node == nullptr || node->kind != CDeviceTreeNode::POINT)
        return std::nullopt;
    return node->target;
}

void PushRows(const EditorLists& lists, wall_editing::EditorRows& rows)
{
    // Row indices are copied as the lists hold them; the offers go as optionals, empty when there
    // is nothing to add.
    rows.presets = lists.presetsRecalled->GetSelectedRow();
    rows.gains = lists.gainsChanged->GetSelectedRow();
    rows.mutes = lists.mutesChanged->GetSelectedRow();
    rows.outputs = lists.outputs->GetSelectedRow();
    rows.states = lists.states->GetSelectedRow();
    rows.sources = lists.sourcesEnabled->GetSelectedRow();
    rows.offeredPreset = ChosenPreset(*lists.presetsAvailable);
    rows.offeredGain = ChosenLeaf(*lists.gainsTree);
    rows.offeredMute = ChosenLeaf(*lists.mutesTree);
    rows.offeredOutput = ChosenItem(*lists.outputsAvailable);
    // A source offer is taken only while there is a state to add it to.
    rows.offeredSource = lists.states->GetRowCount() > 0 ? ChosenItem(*lists.sourcesAvailable) : std::nullopt;
}

} // namespace wall_lists
