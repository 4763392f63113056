/*
 * Gives the mute tree its own texts while reusing the gain tree's structure. Group labels carry
 * four leading spaces and point texts carry eight, and that spacing is the tree's indentation.
 */
#include "controls/CDeviceMuteTreeviewControl.h"

#include "controls/CBaseControlPanel.h"
#include "core/RemoteTargetNames.h"

std::string CDeviceMuteTreeviewControl::GetGroupLabel(int32_t kind) const
{
    switch (kind) {
    case CDeviceTreeNode::INPUT_GROUP:
        return "    Input channel Mutes";
    case CDeviceTreeNode::OUTPUT_GROUP:
        return "    Output channel Mutes";
    case CDeviceTreeNode::MATRIX_GROUP:
        return "    Matrix Mutes";
    case CDeviceTreeNode::NETWORK_MATRIX_GROUP:
        return "    Network matrix Mutes";
    default:
        // The device node and the other kinds have no group label here.
        return std::string();
    }
}

std::string CDeviceMuteTreeviewControl::GetPointText(const CItemTarget& t) const
{
    std::string name;
    if (const CCore* core = m_parent ? m_parent->GetOwner() : nullptr)
        GetDeviceMuteItemName(*core, name, t.mac, t.pointKind, t.channel, t.secondIndex, t.deviceKey);
    // With no owning core the point still gets its eight spaces and an empty name.
    return std::string(8, ' ') + name;
}
