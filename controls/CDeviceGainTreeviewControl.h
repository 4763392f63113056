#pragma once

#include "controls/CDeviceTreeNode.h"
#include "controls/CTargetListControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDevice;

// The gain points that devices offer, as a tree whose visible nodes are the rows: each device, under it its input
// and output channel groups, its matrix and network matrix with one node per output, and the points as leaves.
// A press on a node with children opens it (its children show) or closes it (everything below it hides). Only
// the device nodes show after a fill; a panel that refills the tree keeps what was open with GetVisibleFlags and
// SetVisibleFlags. UI thread only.
class CDeviceGainTreeviewControl : public CTargetListControl {
public:
    CDeviceGainTreeviewControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                               int32_t right, int32_t bottom);
    ~CDeviceGainTreeviewControl() override;

    // Adds one point under its device's group or matrix output, building the device's nodes the first time. A
    // target whose device is not in the system adds nothing; one of a kind of point the tree has no place for
    // (not 0, 1 or 12), or of a channel or output the device lacks, adds only the device's nodes. The same point
    // added twice shows twice.
    void AddTarget(const CItemTarget& t);
    void RemoveAllNodes();

    // Every node in display order.
    const std::vector<std::unique_ptr<CDeviceTreeNode>>& GetNodes() const { return m_nodes; }
    // The n-th visible node (from 0), null when there are fewer.
    CDeviceTreeNode* GetVisibleNode(int32_t n) const;
    // The n-th visible node's index among all nodes; 0 when there is none.
    int32_t GetVisibleNodeIndex(int32_t n) const;
    // The index of the first node whose target has t's MAC and words 1 to 4, and t's device key when that MAC is
    // all zero; 0 when there is none.
    int32_t FindNode(const CItemTarget& t) const;
    // The target of the node at the selected row; all zero when there is none.
    CItemTarget GetSelectedItem() const;
    // What is open: the visible flag of every node by index. Setting writes them back to the nodes there are
    // after a refill and keeps the scroll position and selection within the rows; it does not repaint.
    std::vector<bool> GetVisibleFlags() const;
    void SetVisibleFlags(const std::vector<bool>& flags);
    // The row text of a node by its index among all nodes: a point's indented label, another node's label;
    // empty out of range. The tree's indentation is the texts' own leading spaces.
    std::string GetNodeText(int32_t index) const;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    // The text of the visible node at the row.
    std::string GetRowText(int32_t row) const override;

protected:
    // The label of a group node (INPUT_GROUP to NETWORK_MATRIX_GROUP).
    virtual std::string GetGroupLabel(int32_t kind) const;
    // A point's row text: its indentation and the device's label of the point.
    virtual std::string GetPointText(const CItemTarget& t) const;

    // CTargetListControl
    void OnRowPressed(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty) override;

private:
    // Whether the node belongs to t's device: by MAC while t has one, else by device key.
    static bool IsOfDevice(const CDeviceTreeNode& node, const CItemTarget& t);
    void AddDeviceNodes(const CDevice& device);
    CDeviceTreeNode* AppendNode(int32_t kind, std::string label, const CDevice& device, int32_t channel,
                                CDeviceTreeNode* parent);
    // The index of the node a point of t hangs under; -1 when it has none.
    int32_t FindParentIndex(const CItemTarget& t, int32_t inputCount) const;
    static void HideBelow(CDeviceTreeNode& node);
    std::string TextOf(const CDeviceTreeNode& node) const;

    std::vector<std::unique_ptr<CDeviceTreeNode>> m_nodes;
};
