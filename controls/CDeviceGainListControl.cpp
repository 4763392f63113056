/*
 * Shows item targets as numbered rows named through the owning core, and adds drag-to-move to the
 * base list's mouse handling. After the base handles an event, a pressed move over another row
 * sends the list's device a move request carrying that row, unless the list is bound to the
 * system, and then selects the row.
 */
#include "controls/CDeviceGainListControl.h"

#include "controls/CBaseControlPanel.h"
#include "core/ParamRouting.h"
#include "core/RemoteTargetNames.h"

CDeviceGainListControl::CDeviceGainListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style,
                                               int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CTargetListControl(parent, address, style, left, top, right, bottom)
{}

bool CDeviceGainListControl::ContainsItem(const CItemTarget& t) const
{
    for (const CItemTarget& row : m_items) {
        // A zero MAC means t is known by device key alone, so rows are compared by key; otherwise
        // only MACs are compared.
        const bool sameDevice = t.mac.IsZero() ? row.deviceKey == t.deviceKey : row.mac == t.mac;
        if (sameDevice && row.pointKind == t.pointKind && row.channel == t.channel && row.secondIndex == t.secondIndex)
            return true;
    }
    return false;
}

CItemTarget CDeviceGainListControl::GetSelectedItem() const
{
    // A selection that is negative or past the last row gives a default CItemTarget.
    return m_selectedRow >= 0 && m_selectedRow < GetRowCount() ? m_items[size_t(m_selectedRow)] : CItemTarget();
}

std::string CDeviceGainListControl::GetRowText(int32_t row) const
{
    if (row < 0 || row >= GetRowCount())
        return std::string();
    // Rows count from 1: row 0 reads "1. " followed by the name.
    return std::to_string(row + 1) + ". " + GetItemName(m_items[size_t(row)]);
}

std::string CDeviceGainListControl::GetItemName(const CItemTarget& item) const
{
    std::string name;
    // Without a parent or an owning core, the name stays empty.
    if (const CCore* core = m_parent ? m_parent->GetOwner() : nullptr)
        GetDeviceGainItemName(*core, name, item.mac, item.pointKind, item.channel, item.secondIndex, item.deviceKey);
    return name;
}

void CDeviceGainListControl::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                     int32_t wheel)
{
    CTargetListControl::OnMouse(type, point, flags, dirty, wheel);
    // Only a move while pressed, inside the rect, on a visible list with kStyleDragMoves set, goes
    // further.
    if (type != MOUSE_MOVE || !IsPressed() || !(m_style & kStyleDragMoves) || !m_rect.PtInRect(*point) || !IsVisible())
        return;
    const int32_t row = RowUnder(*point);
    // Staying on the selected row sends nothing, so each change of row makes one request.
    if (row < 0 || row == m_selectedRow)
        return;
    if (!m_address.IsSystem()) {
        // The list's own parameter id goes into the sub-index, and the target row travels as an
        // index value.
        const CParamAddress move(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(),
                                 kParamMoveEntry, m_address.GetParamId(), 0);
        ParamRouting::SetParamValue(CParamValue(move, row, PVT_INDEX), CParamChange::FromPanel(m_parent, dirty));
    }
    m_selectedRow = row;
    if (dirty)
        dirty->push_back(GetRedrawRect());
}
