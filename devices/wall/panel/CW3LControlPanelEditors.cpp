// The W3L panel's page editors: each list is a copy of the selected page or of what the system offers beside it,
// filled by the shared wall-editor rules, and the device is told what the lists select.
#include "devices/wall/panel/CW3LControlPanel.h"

#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/WallPageEditing.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/RemoteTargetOffers.h"

#include <map>
#include <tuple>

namespace {

// What tells a node of a gain or mute tree from the others across a refill.
using W3LNodeKey = std::tuple<int32_t, std::array<uint8_t, 6>, int32_t, int32_t, int32_t, int32_t, int32_t>;

W3LNodeKey W3LKeyOf(const CDeviceTreeNode& node)
{
    return {node.kind,           node.deviceMac.Bytes(), node.deviceKey, node.channel, node.target.pointKind,
            node.target.channel, node.target.secondIndex};
}

template <class Page>
Page* W3LSelectedPage(CW3LDevice& device)
{
    const int32_t slot = device.GetSelectedPage();
    return slot >= 0 && slot < device.GetItemCount() ? dynamic_cast<Page*>(device.GetPage(slot)) : nullptr;
}

} // namespace

void CW3LControlPanel::RefillTree(CDeviceGainTreeviewControl& tree, const std::vector<CItemTarget>& offered)
{
    std::map<W3LNodeKey, bool> open;
    for (const auto& node : tree.GetNodes())
        open[W3LKeyOf(*node)] = node->visible;
    const bool hadNodes = !tree.GetNodes().empty();
    tree.RemoveAllNodes();
    for (const CItemTarget& target : offered)
        tree.AddTarget(target);
    if (!hadNodes)
        return;
    const auto& nodes = tree.GetNodes();
    std::vector<bool> flags = tree.GetVisibleFlags();
    std::vector<bool> known(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (auto it = open.find(W3LKeyOf(*nodes[i])); it != open.end()) {
            flags[i] = it->second;
            known[i] = true;
        }
    // A point that comes back into the tree shows when a point beside it shows: it returns into an open group as
    // a row and into a closed one hidden.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (known[i] || nodes[i]->kind != CDeviceTreeNode::POINT)
            continue;
        const auto shownPoint = [&](std::size_t at) {
            return at < nodes.size() && known[at] && nodes[at]->kind == CDeviceTreeNode::POINT && flags[at];
        };
        flags[i] = (i > 0 && shownPoint(i - 1)) || shownPoint(i + 1);
    }
    tree.SetVisibleFlags(flags);
}

void CW3LControlPanel::RefreshPresetEditor()
{
    m_presetsRecalled->RemoveAllItems();
    m_presetsAvailable->RemoveAllItems();
    if (auto* page = W3LSelectedPage<CW3LPresetRecallItemData>(*m_device)) {
        m_presetsRecalled->GetItems() = page->presets;
        m_presetsAvailable->GetItems() = wall_editing::OfferedPresets(page->presets, CollectOfferedPresets(GetOwner()));
    }
    m_presetsRecalled->ClampScroll();
    m_presetsAvailable->ClampScroll();
    m_pages->ClampScroll();
}

void CW3LControlPanel::RefreshGainEditor()
{
    m_gainsChanged->RemoveAllItems();
    if (auto* page = W3LSelectedPage<CW3LGainChangeItemData>(*m_device)) {
        m_gainsChanged->GetItems() = page->gains;
        RefillTree(*m_gainsTree, wall_editing::OfferedPoints(page->gains, CollectOfferedGains(GetOwner(), 0)));
    } else {
        m_gainsTree->RemoveAllNodes();
    }
    m_gainsChanged->ClampScroll();
    m_gainsTree->ClampScroll();
    m_pages->ClampScroll();
}

void CW3LControlPanel::RefreshRoutingEditor()
{
    m_mutesChanged->RemoveAllItems();
    if (auto* page = W3LSelectedPage<CW3LRoutingChangeItemData>(*m_device)) {
        m_mutesChanged->GetItems() = page->mutes;
        RefillTree(*m_mutesTree, wall_editing::OfferedPoints(page->mutes, CollectOfferedMutes(GetOwner())));
    } else {
        m_mutesTree->RemoveAllNodes();
    }
    m_mutesChanged->ClampScroll();
    m_mutesTree->ClampScroll();
    m_pages->ClampScroll();
}

void CW3LControlPanel::RefreshSourceEditor()
{
    m_outputs->RemoveAllItems();
    m_outputsAvailable->RemoveAllItems();
    m_states->Clear();
    m_sourcesEnabled->RemoveAllItems();
    m_sourcesAvailable->RemoveAllItems();
    if (auto* page = W3LSelectedPage<CW3LSourceSelectItemData>(*m_device)) {
        m_outputs->GetItems() = page->outputs;
        m_states->GetEntries() = page->states;
        m_states->ClampScroll();
        const auto state = std::size_t(m_states->GetSelectedRow());
        if (!page->states.empty())
            m_sourcesEnabled->GetItems() = page->states[state].points;
        m_outputsAvailable->GetItems() = wall_editing::OfferedPoints(page->outputs, CollectOfferedGains(GetOwner(), 1));
        m_sourcesAvailable->GetItems() =
            wall_editing::OfferedSources(page->outputs, page->states, state, CollectOfferedGains(GetOwner(), 2));
    }
    for (CScrollableListControl* list : std::initializer_list<CScrollableListControl*>{
             m_outputs, m_outputsAvailable, m_states, m_sourcesEnabled, m_sourcesAvailable, m_pages})
        list->ClampScroll();
}

void CW3LControlPanel::PushEditorRows()
{
    CW3LDevice::EditorRows& rows = m_device->GetEditorRows();
    rows.presets = m_presetsRecalled->GetSelectedRow();
    rows.gains = m_gainsChanged->GetSelectedRow();
    rows.mutes = m_mutesChanged->GetSelectedRow();
    rows.outputs = m_outputs->GetSelectedRow();
    rows.states = m_states->GetSelectedRow();
    rows.sources = m_sourcesEnabled->GetSelectedRow();
    auto chosen = [](const CDeviceGainListControl& list) -> std::optional<CItemTarget> {
        if (list.GetRowCount() == 0)
            return std::nullopt;
        return list.GetSelectedItem();
    };
    // A tree offers only a point: a device or group node selected adds nothing.
    auto chosenLeaf = [](const CDeviceGainTreeviewControl& tree) -> std::optional<CItemTarget> {
        const CDeviceTreeNode* node = tree.GetRowCount() > 0 ? tree.GetVisibleNode(tree.GetSelectedRow()) : nullptr;
        if (node == nullptr || node->kind != CDeviceTreeNode::POINT)
            return std::nullopt;
        return node->target;
    };
    rows.offeredPreset = m_presetsAvailable->GetRowCount() > 0
                             ? std::optional<CPresetTarget>(m_presetsAvailable->GetSelectedItem())
                             : std::nullopt;
    rows.offeredGain = chosenLeaf(*m_gainsTree);
    rows.offeredMute = chosenLeaf(*m_mutesTree);
    rows.offeredOutput = chosen(*m_outputsAvailable);
    rows.offeredSource = m_states->GetRowCount() > 0 ? chosen(*m_sourcesAvailable) : std::nullopt;
}
