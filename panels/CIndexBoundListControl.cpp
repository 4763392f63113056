/*
 * Binds a scrollable list to a selected-index parameter: pressing a row sends that row's index,
 * but only while the parameter is available. Each refresh reads the highlighted row back from the
 * value shown.
 */
#include "panels/CIndexBoundListControl.h"

CIndexBoundListControl::CIndexBoundListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left,
                                               int32_t top, int32_t right, int32_t bottom)
    : CScrollableListControl(parent, address, 0, left, top, right, bottom)
{}

CIndexBoundListControl::~CIndexBoundListControl() = default;

void CIndexBoundListControl::OnRowSelected(int32_t row, std::vector<CIntRect>* dirty)
{
    if (IsParamAvailable())
        SendRowSelection(m_address, row, dirty);
}

bool CIndexBoundListControl::CanRenameRow(int32_t row) const
{
    return row >= 0 && row < GetRowCount();
}

bool CIndexBoundListControl::Refresh()
{
    // The scroll is clamped before the selection is read back, because the refresh may have
    // changed the rows.
    const bool changed = CBaseControl::Refresh();
    const int32_t before = m_selectedRow;
    ClampScroll();
    // A selection past the end highlights nothing rather than the first row.
    m_selectedRow = GetShown().value.GetInt();
    // Reports a change when either the base value or the highlighted row moved, so a change of
    // selection alone still repaints.
    return changed || m_selectedRow != before;
}

CIntRect CIndexBoundListControl::OnParameterChanged(const CParamAddress*)
{
    Refresh();
    // A hidden list returns an empty rect, so nothing is repainted.
    return IsVisible() ? GetRedrawRect() : CIntRect();
}
