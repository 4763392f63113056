/*
 * Shows the model's links by name and reads them from the owning panel's core on every call, so
 * the row count and row texts follow the model without keeping a copy. A missing core gives no
 * rows, and a negative or unknown row gives an empty text.
 */
#include "panels/CLinkListControl.h"

#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "foundation/Messages.h"

CLinkListControl::CLinkListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom)
    : CIndexBoundListControl(parent, address, left, top, right, bottom)
{}

CLinkListControl::~CLinkListControl() = default;

int32_t CLinkListControl::GetRowCount() const
{
    const CCore* core = m_parent->GetOwner();
    return core != nullptr ? int32_t(core->GetLinks().size()) : 0;
}

std::string CLinkListControl::GetRowText(int32_t row) const
{
    const CCore* core = m_parent->GetOwner();
    const CLink* link = core != nullptr && row >= 0 ? core->GetLink(uint32_t(row)) : nullptr;
    return link != nullptr ? link->GetName() : std::string();
}

void CLinkListControl::OnRowRenamed(int32_t row, const std::string& name)
{
    // The row the editor was opened on names the link, not a selection that
    // may have moved since.
    CCore* core = m_parent->GetOwner();
    CLink* link = core != nullptr && row >= 0 ? core->GetLink(uint32_t(row)) : nullptr;
    // An unchanged name does not count as a change: the model is not marked modified and no
    // refresh is posted.
    if (link == nullptr || link->GetName() == name)
        return;
    link->SetName(name);
    core->SetModified(true);
    core->PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}
