/*
 * Builds a flat, ordered list of tree nodes for device gain targets and shows the visible ones as
 * rows. m_nodes owns every node in display order, and each node's children vector holds raw
 * pointers into that same list. Row n maps to the n-th visible node. AddTarget builds a device's
 * group nodes the first time the device appears and inserts each point right after its parent's
 * earlier points. Pressing a row that has children opens or closes it, and visibility can be saved
 * and restored as flags by node index.
 */
#include "controls/CDeviceGainTreeviewControl.h"

#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "core/RemoteTargetNames.h"

#include <algorithm>

namespace {

// The kinds of point a target names (its word 2).
constexpr int32_t kChannelPoint = 0;
constexpr int32_t kMatrixPoint = 1;
constexpr int32_t kNetworkMatrixPoint = 12;

} // namespace

CDeviceGainTreeviewControl::CDeviceGainTreeviewControl(CBaseControlPanel* parent, const CParamAddress* address,
                                                       int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CTargetListControl(parent, address, 0, left, top, right, bottom)
{}

CDeviceGainTreeviewControl::~CDeviceGainTreeviewControl() = default;

// ---- building ----

bool CDeviceGainTreeviewControl::IsOfDevice(const CDeviceTreeNode& node, const CItemTarget& t)
{
    // A target with a zero MAC is matched by device key, otherwise by MAC alone.
    return t.mac.IsZero() ? node.deviceKey == t.deviceKey : node.deviceMac == t.mac;
}

CDeviceTreeNode* CDeviceGainTreeviewControl::AppendNode(int32_t kind, std::string label, const CDevice& device,
                                                        int32_t channel, CDeviceTreeNode* parent)
{
    auto node = std::make_unique<CDeviceTreeNode>();
    node->kind = kind;
    // Only device nodes start visible; groups and outputs appear when their parent is opened.
    node->visible = kind == CDeviceTreeNode::DEVICE;
    node->label = std::move(label);
    node->deviceMac = device.GetMACAddress();
    node->deviceKey = device.GetKey();
    node->channel = channel;
    CDeviceTreeNode* raw = node.get();
    // The parent keeps a raw pointer; ownership stays in m_nodes, which appends nodes in the order
    // they are created.
    if (parent)
        parent->children.push_back(raw);
    m_nodes.push_back(std::move(node));
    return raw;
}

void CDeviceGainTreeviewControl::AddDeviceNodes(const CDevice& device)
{
    const int32_t inputs = device.GetInputCount();
    const int32_t outputs = device.GetOutputCount();
    const int32_t networkInputs = device.GetNetworkInputCount();
    CDeviceTreeNode* root = AppendNode(CDeviceTreeNode::DEVICE, device.GetName(), device, -1, nullptr);
    if (inputs > 0)
        AppendNode(CDeviceTreeNode::INPUT_GROUP, GetGroupLabel(CDeviceTreeNode::INPUT_GROUP), device, -1, root);
    if (outputs > 0)
        AppendNode(CDeviceTreeNode::OUTPUT_GROUP, GetGroupLabel(CDeviceTreeNode::OUTPUT_GROUP), device, -1, root);
    // A matrix group is built only when the device has both inputs and outputs.
    if (inputs > 0 && outputs > 0) {
        CDeviceTreeNode* matrix =
            AppendNode(CDeviceTreeNode::MATRIX_GROUP, GetGroupLabel(CDeviceTreeNode::MATRIX_GROUP), device, -1, root);
        // Matrix outputs carry channel inputs + n - 1: with 4 inputs, Output 1 has channel 4 and
        // Output 2 has channel 5.
        for (int32_t n = 1; n <= outputs; ++n)
            AppendNode(CDeviceTreeNode::MATRIX_OUTPUT, "        Output " + std::to_string(n), device, inputs + n - 1,
                       matrix);
    }
    if (networkInputs > 0) {
        CDeviceTreeNode* network = AppendNode(CDeviceTreeNode::NETWORK_MATRIX_GROUP,
                                              GetGroupLabel(CDeviceTreeNode::NETWORK_MATRIX_GROUP), device, -1, root);
        // Network outputs are numbered from the input count in the same way.
        for (int32_t k = 1; k <= networkInputs; ++k)
            AppendNode(CDeviceTreeNode::NETWORK_MATRIX_OUTPUT, "        Output " + std::to_string(k), device,
                       inputs + k - 1, network);
    }
}

int32_t CDeviceGainTreeviewControl::FindParentIndex(const CItemTarget& t, int32_t inputCount) const
{
    int32_t wanted = 0;
    switch (t.pointKind) {
    case kChannelPoint:
        // Example with 4 inputs: channel 3 goes under the input group and channel 4 under the
        // output group.
        wanted = t.channel < inputCount ? CDeviceTreeNode::INPUT_GROUP : CDeviceTreeNode::OUTPUT_GROUP;
        break;
    case kMatrixPoint:
        wanted = CDeviceTreeNode::MATRIX_OUTPUT;
        break;
    case kNetworkMatrixPoint:
        wanted = CDeviceTreeNode::NETWORK_MATRIX_OUTPUT;
        break;
    default:
        return -1;
    }
    // Groups are found by kind and device alone, since their channel is -1; only output nodes must
    // also match the channel.
    const bool byChannel = wanted == CDeviceTreeNode::MATRIX_OUTPUT || wanted == CDeviceTreeNode::NETWORK_MATRIX_OUTPUT;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const CDeviceTreeNode& node = *m_nodes[i];
        if (node.kind == wanted && IsOfDevice(node, t) && (!byChannel || node.channel == t.channel))
            return int32_t(i);
    }
    return -1;
}

void CDeviceGainTreeviewControl::AddTarget(const CItemTarget& t)
{
    const CCore* core = m_parent ? m_parent->GetOwner() : nullptr;
    // The device decides where a point goes; without it there is nothing to build or name. The MAC, while known,
    // is the one way to the device, so that every node of a device carries the MAC its targets carry.
    const CDevice* device = core ? FindTargetDevice(*core, t.mac, t.deviceKey, false) : nullptr;
    if (device == nullptr)
        return;
    // The first target of a device builds that device's nodes.
    const bool hasNodes =
        std::any_of(m_nodes.begin(), m_nodes.end(), [&](const auto& node) { return IsOfDevice(*node, t); });
    if (!hasNodes)
        AddDeviceNodes(*device);
    const int32_t parentIndex = FindParentIndex(t, device->GetInputCount());
    // An unknown point kind, or a group the device lacks, drops the target but keeps the device's
    // nodes.
    if (parentIndex < 0)
        return;
    CDeviceTreeNode& parent = *m_nodes[size_t(parentIndex)];
    auto point = std::make_unique<CDeviceTreeNode>();
    point->kind = CDeviceTreeNode::POINT;
    point->target = t;
    point->deviceMac = parent.deviceMac;
    point->deviceKey = parent.deviceKey;
    // children grows first, so its size counts this point too: a parent at index 3 with one
    // earlier point at index 4 puts the new point at 3 + 2 = 5.
    parent.children.push_back(point.get());
    // Right after the parent's earlier points: a parent with points has no other children.
    m_nodes.insert(m_nodes.begin() + parentIndex + int32_t(parent.children.size()), std::move(point));
}

void CDeviceGainTreeviewControl::RemoveAllNodes()
{
    // Clearing m_nodes deletes every node, and the children pointers go with them.
    m_nodes.clear();
}

// ---- finding ----

CDeviceTreeNode* CDeviceGainTreeviewControl::GetVisibleNode(int32_t n) const
{
    if (n < 0)
        return nullptr;
    // n counts down past each visible node; the node met when it reaches zero is the n-th visible
    // one.
    for (const auto& node : m_nodes)
        if (node->visible && n-- == 0)
            return node.get();
    return nullptr;
}

int32_t CDeviceGainTreeviewControl::GetVisibleNodeIndex(int32_t n) const
{
    // A negative or unmatched n gives 0, the first node's index.
    if (n < 0)
        return 0;
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i]->visible && n-- == 0)
            return int32_t(i);
    return 0;
}

int32_t CDeviceGainTreeviewControl::FindNode(const CItemTarget& t) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const CItemTarget& own = m_nodes[i]->target;
        // Compares with each node's own target; the device key counts only when t has no MAC. With
        // no match, the result is 0.
        if (own.mac == t.mac && own.modelCode == t.modelCode && own.pointKind == t.pointKind &&
            own.channel == t.channel && own.secondIndex == t.secondIndex &&
            (!t.mac.IsZero() || own.deviceKey == t.deviceKey))
            return int32_t(i);
    }
    return 0;
}

CItemTarget CDeviceGainTreeviewControl::GetSelectedItem() const
{
    // The selection is a row number, so it is mapped to the visible node at that row.
    const CDeviceTreeNode* node = GetVisibleNode(m_selectedRow);
    return node ? node->target : CItemTarget();
}

std::vector<bool> CDeviceGainTreeviewControl::GetVisibleFlags() const
{
    std::vector<bool> flags;
    flags.reserve(m_nodes.size());
    for (const auto& node : m_nodes)
        flags.push_back(node->visible);
    return flags;
}

void CDeviceGainTreeviewControl::SetVisibleFlags(const std::vector<bool>& flags)
{
    // Only the common length is applied, and extra flags or nodes are left as they are;
    // ClampScroll follows because the row count may have changed.
    for (size_t i = 0; i < m_nodes.size() && i < flags.size(); ++i)
        m_nodes[i]->visible = flags[i];
    ClampScroll();
}

// ---- rows ----

int32_t CDeviceGainTreeviewControl::GetRowCount() const
{
    return int32_t(std::count_if(m_nodes.begin(), m_nodes.end(), [](const auto& node) { return node->visible; }));
}

std::string CDeviceGainTreeviewControl::GetNodeText(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_nodes.size())
        return std::string();
    return TextOf(*m_nodes[size_t(index)]);
}

std::string CDeviceGainTreeviewControl::GetRowText(int32_t row) const
{
    const CDeviceTreeNode* node = GetVisibleNode(row);
    return node ? TextOf(*node) : std::string();
}

std::string CDeviceGainTreeviewControl::TextOf(const CDeviceTreeNode& node) const
{
    return node.kind == CDeviceTreeNode::POINT ? GetPointText(node.target) : node.label;
}

std::string CDeviceGainTreeviewControl::GetGroupLabel(int32_t kind) const
{
    switch (kind) {
    case CDeviceTreeNode::INPUT_GROUP:
        return "    Input channel gains";
    case CDeviceTreeNode::OUTPUT_GROUP:
        return "    Output channel gains";
    case CDeviceTreeNode::MATRIX_GROUP:
        return "    Matrix gains";
    case CDeviceTreeNode::NETWORK_MATRIX_GROUP:
        return "    Network matrix gains";
    default:
        return std::string();
    }
}

std::string CDeviceGainTreeviewControl::GetPointText(const CItemTarget& t) const
{
    std::string name;
    if (const CCore* core = m_parent ? m_parent->GetOwner() : nullptr)
        GetDeviceGainItemName(*core, name, t.mac, t.pointKind, t.channel, t.secondIndex, t.deviceKey);
    // Points are indented by twelve spaces, deeper than the four of the group labels and the eight
    // of the output labels.
    return std::string(12, ' ') + name;
}

// ---- input ----

void CDeviceGainTreeviewControl::HideBelow(CDeviceTreeNode& node)
{
    // Recursion means closing a node also hides its grandchildren, while opening shows only its
    // direct children.
    for (CDeviceTreeNode* child : node.children) {
        child->visible = false;
        HideBelow(*child);
    }
}

void CDeviceGainTreeviewControl::OnRowPressed(int32_t row, const CIntPoint&, std::vector<CIntRect>*)
{
    CDeviceTreeNode* node = GetVisibleNode(row);
    if (node == nullptr || node->kind == CDeviceTreeNode::POINT || node->children.empty())
        return;
    // The first child's visibility decides: if it is visible, the node counts as open and is
    // closed.
    if (node->children.front()->visible) {
        HideBelow(*node);
    } else {
        for (CDeviceTreeNode* child : node->children)
            child->visible = true;
    }
    // Opening or closing changes the row count, so the scroll is clamped again.
    ClampScroll();
}
