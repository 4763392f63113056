/*
 * Backs the snapshot list with the model's snapshots: the row count and row text come from the
 * owning panel's CCore on every call. A rename first selects the edited row, then sends the new
 * name as a system property.
 */
#include "panels/CSnapshotListControl.h"

#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "core/SystemProperties.h"

CSnapshotListControl::CSnapshotListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left,
                                           int32_t top, int32_t right, int32_t bottom)
    : CIndexBoundListControl(parent, address, left, top, right, bottom)
{}

CSnapshotListControl::~CSnapshotListControl() = default;

int32_t CSnapshotListControl::GetRowCount() const
{
    const CCore* core = m_parent->GetOwner();
    return core != nullptr ? int32_t(core->GetSnapshots().size()) : 0;
}

std::string CSnapshotListControl::GetRowText(int32_t row) const
{
    const CCore* core = m_parent->GetOwner();
    return core != nullptr && row >= 0 ? core->GetSnapshotName(uint32_t(row)) : std::string();
}

void CSnapshotListControl::OnRowRenamed(int32_t row, const std::string& name)
{
    // A row at or past the row count, or a name equal to the one shown, sends no change.
    if (row >= GetRowCount() || GetRowText(row) == name)
        return;
    // The model renames the selected snapshot: select the edited row first, so
    // that a selection that moved during the edit renames nothing else.
    ChangeValue(CParamValue(m_address, row, PVT_INDEX), nullptr, false);
    // The name goes to the snapshot-name system property, not to the list's own address.
    const CParamAddress nameAddress = CParamAddress::System(SYSPROP_SNAPSHOT_NAME);
    ChangeValue(CParamValue(nameAddress, name), nullptr, false);
}
