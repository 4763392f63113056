/*
 * Reports the end of an in-place edit to the parent exactly once: Enter and focus loss commit,
 * Escape cancels. m_done blocks later reports until Open starts a new edit.
 */
#include "controls/CEditHelper.h"

#include "foundation/Messages.h"

bool CEditHelper::Open(DWORD style, const RECT& rect, CWnd* parent, int id)
{
    m_done = false;
    return Create(style, rect, parent, id);
}

void CEditHelper::OnKeyDown(UINT virtualKey, UINT flags)
{
    if (virtualKey == VK_RETURN)
        ReportDone(true);
    else if (virtualKey == VK_ESCAPE)
        ReportDone(false);
    else
        CEdit::OnKeyDown(virtualKey, flags);
}

void CEditHelper::OnKillFocus()
{
    ReportDone(true);
    CEdit::OnKillFocus();
}

void CEditHelper::ReportDone(bool commit)
{
    // The focus loss after Enter or Escape ends here without a second notice.
    if (m_done)
        return;
    m_done = true;
    // The parent may destroy this box while it handles the notice.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_EDIT_HELPER_DONE, commit ? 1 : 0);
}
