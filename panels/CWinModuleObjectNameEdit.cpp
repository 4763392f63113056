#include "panels/CWinModuleObjectNameEdit.h"

#include "panels/CModuleObjectControl.h"

CWinModuleObjectNameEdit::~CWinModuleObjectNameEdit()
{
    // A focus loss while the window dies must not reach the box.
    m_owner = nullptr;
    m_font.DeleteObject();
}

bool CWinModuleObjectNameEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CModuleObjectControl* owner)
{
    m_owner = owner;
    if (owner)
        m_font.CreatePointFont(int(owner->GetFont().size) / 100 * 10, "Oxygen");
    m_closing = false;
    return CEdit::Create(style, rect, parent, int(id));
}

void CWinModuleObjectNameEdit::OnKeyDown(UINT virtualKey, UINT flags)
{
    if (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE) {
        m_commit = virtualKey == VK_RETURN;
        Finish();
        return;
    }
    CEdit::OnKeyDown(virtualKey, flags);
}

void CWinModuleObjectNameEdit::OnSetFocus()
{
    CEdit::OnSetFocus();
    SetFont(&m_font);
    if (m_owner)
        SetWindowText(m_owner->GetName());
}

void CWinModuleObjectNameEdit::OnKillFocus()
{
    CEdit::OnKillFocus();
    Finish();
}

void CWinModuleObjectNameEdit::Finish()
{
    // Destroying the window takes the focus away once more; the edit ends only once.
    if (m_closing)
        return;
    m_closing = true;
    if (m_commit && m_owner)
        m_owner->SetName(GetWindowText());
    if (IsWindow())
        DestroyWindow();
}
