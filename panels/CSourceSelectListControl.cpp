/*
 * Shows the source-select states that the panel fills as numbered rows, and turns list actions
 * into model parameter changes. A press sends the row as the selection on the list's address. A
 * rename sends the name to the renameId parameter on the same device, channel and object type,
 * with the row as sub-index. A parameter change only refreshes the list and returns its redraw
 * rect while it is visible.
 */
#include "panels/CSourceSelectListControl.h"

CSourceSelectListControl::CSourceSelectListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress,
                                                   int32_t renameId, int32_t left, int32_t top, int32_t right,
                                                   int32_t bottom)
    : CScrollableListControl(parent, selectionAddress, 0, left, top, right, bottom), m_renameId(renameId)
{}

CSourceSelectListControl::~CSourceSelectListControl() = default;

std::string CSourceSelectListControl::GetRowText(int32_t row) const
{
    if (row < 0 || row >= GetRowCount())
        return std::string();
    // Rows are numbered from 1, so row 0 named "A" shows as "1. A"; the edit box gets the bare
    // name from GetRowEditText instead.
    return std::to_string(row + 1) + ". " + m_entries[std::size_t(row)].name;
}

std::string CSourceSelectListControl::GetRowEditText(int32_t row) const
{
    return row >= 0 && row < GetRowCount() ? m_entries[std::size_t(row)].name : std::string();
}

void CSourceSelectListControl::OnRowSelected(int32_t row, std::vector<CIntRect>* dirty)
{
    if (IsParamAvailable())
        SendRowSelection(m_address, row, dirty);
}

bool CSourceSelectListControl::CanRenameRow(int32_t row) const
{
    return row >= 0 && row < GetRowCount();
}

void CSourceSelectListControl::OnRowRenamed(int32_t row, const std::string& name)
{
    if (!CanRenameRow(row))
        return;
    const CParamAddress address(m_address.GetDeviceKey(), m_address.GetChannel(), m_address.GetObjectType(), m_renameId,
                                row, 0);
    ChangeValue(CParamValue(address, name), nullptr, false);
}

CIntRect CSourceSelectListControl::OnParameterChanged(const CParamAddress*)
{
    Refresh();
    return IsVisible() ? GetRedrawRect() : CIntRect();
}
