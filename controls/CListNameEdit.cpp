#include "controls/CListNameEdit.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CScrollableListControl.h"
#include "controls/DrawingHelpers.h"
#include "core/ParamRouting.h"

#include <string>
#include <vector>

CListNameEdit::CListNameEdit() = default;

CListNameEdit::~CListNameEdit()
{
    Abandon();
}

bool CListNameEdit::Open(CScrollableListControl* owner, int32_t row)
{
    if (owner == nullptr)
        return false;
    // Over the row's text only, one pixel larger all round so that its frame lies just outside the text: what
    // else a list draws in the row (option boxes at its end) stays in view and clickable.
    CIntRect over = owner->GetRowRect(row);
    over.Inflate(1, 1, 1, 1);
    return Open(owner, row, over, owner->GetRowEditText(row));
}

bool CListNameEdit::Open(CScrollableListControl* owner, int32_t row, const CIntRect& r, const std::string& text,
                         DWORD extraStyle, int maxChars)
{
    if (m_editing || !owner || !owner->GetParent())
        return false;
    CBaseControlPanel* panel = owner->GetParent();
    CWnd* host = dynamic_cast<CWnd*>(panel->GetHost());
    if (!host || !host->IsWindow())
        return false;
    // Over the rectangle as the window shows it: panel coordinates less the panel's scroll position.
    const RECT rect{r.left - panel->GetScrollX(), r.top - panel->GetScrollY(), r.right - panel->GetScrollX(),
                    r.bottom - panel->GetScrollY()};
    if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | extraStyle, rect, host,
                IDC_NAME_EDIT))
        return false;
    if (maxChars > 0)
        SetLimitText(maxChars);
    m_owner = owner;
    m_row = row;
    m_commit = true;
    m_editing = true;
    // The row's text size, as the list draws it: a larger one would not fit the row's height.
    m_font.CreatePointFont(DrawnTextTenthsOfPoint(unsigned(owner->GetFont().size / 100)), owner->GetFont().face);
    SetFont(&m_font);
    // A row can be lower than a line of its own text in a framed edit: the edit then grows about the row's
    // middle, so that the name being typed shows whole.
    const int height = rect.bottom - rect.top;
    const int fitting = GetFittingHeight();
    if (fitting > height)
        MoveWindow(rect.left, rect.top - (fitting - height) / 2, rect.right - rect.left, fitting);
    SetWindowText(text);
    SetFocus();
    SetSel(0, -1);
    return true;
}

void CListNameEdit::Abandon()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_owner = nullptr;
    DestroyWindow();
}

void CListNameEdit::OnKeyDown(UINT virtualKey, UINT /*flags*/)
{
    if (virtualKey == VK_RETURN)
        m_commit = true;
    else if (virtualKey == VK_ESCAPE)
        m_commit = false;
    else
        return;
    EndEdit();
}

void CListNameEdit::OnKillFocus()
{
    EndEdit();
}

void CListNameEdit::EndEdit()
{
    if (!m_editing)
        return;
    // Closed first, so that the focus change while the window goes finds the edit already over.
    m_editing = false;
    CScrollableListControl* owner = m_owner;
    const std::string name = GetWindowText();
    DestroyWindow();
    m_font.DeleteObject();
    if (m_commit)
        owner->OnRowRenamed(m_row, name);
    // No host works through a dirty list here: the list's new look is posted.
    ParamRouting::PostPanelRepaint(owner->GetParent(), {owner->GetRedrawRect()});
}
