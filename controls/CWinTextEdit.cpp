#include "controls/CWinTextEdit.h"

#include "controls/CBaseControlPanel.h"
#include "controls/CTextControl.h"
#include "foundation/CParamValue.h"

#include <string_view>
#include <vector>

namespace {

bool IsDigit(UINT c)
{
    return c >= '0' && c <= '9';
}

bool IsOneOf(UINT c, std::string_view set)
{
    return c < 0x80 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

CWinTextEdit::CWinTextEdit() = default;

CWinTextEdit::~CWinTextEdit()
{
    Abandon();
}

DWORD CWinTextEdit::EditStyleFor(int32_t ownerStyle)
{
    const DWORD base = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    if (ownerStyle & CTextControl::STYLE_ALIGN_RIGHT)
        return base | ES_RIGHT;
    if (ownerStyle & CTextControl::STYLE_ALIGN_LEFT)
        return base;
    return base | ES_CENTER;
}

bool CWinTextEdit::AcceptsCharacter(int32_t valueType, UINT c)
{
    // Backspace, Enter and Escape always pass; so does everything for types without a filter.
    const bool control = c == 8 || c == 13 || c == 27;
    switch (valueType) {
    case PVT_FREQUENCY:
        return control || IsDigit(c) || IsOneOf(c, ".HKZhkz");
    case PVT_HUNDREDTHS:
        return control || IsDigit(c) || IsOneOf(c, "-.BDbd");
    case PVT_DELAY:
        return control || IsDigit(c) || IsOneOf(c, "-.FMSTUfmstu");
    case PVT_Q:
        return control || IsDigit(c) || IsOneOf(c, "-.");
    case PVT_INDEX:
        return control || IsDigit(c);
    default:
        return true;
    }
}

bool CWinTextEdit::Open(CTextControl* owner)
{
    if (m_editing || !owner || !owner->GetParent())
        return false;
    CWnd* host = dynamic_cast<CWnd*>(owner->GetParent()->GetHost());
    if (!host || !host->IsWindow())
        return false;
    // Over the field as the host shows it: panel coordinates less the panel's scroll position.
    const CIntRect r = owner->GetControlRect();
    const int32_t dx = owner->GetParent()->GetScrollX();
    const int32_t dy = owner->GetParent()->GetScrollY();
    const RECT rect{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
    if (!Create(EditStyleFor(owner->GetStyle()) | (owner->IsMasked() ? ES_PASSWORD : 0), rect, host, IDC_VALUE_EDIT))
        return false;
    m_owner = owner;
    // A new edit commits on its end unless Esc says otherwise, whatever ended the previous one.
    m_commit = true;
    m_moveOn = false;
    m_editing = true;
    m_font.CreatePointFont(owner->GetFontSize() / 100 * 10, owner->GetFontFace());
    SetFont(&m_font);
    // The user edits the text as it was shown, units included.
    SetWindowText(owner->FormatValueText());
    if (owner->GetMaxTextLength() != 0)
        SetLimitText(owner->GetMaxTextLength());
    SetFocus();
    SetSel(0, -1);
    return true;
}

void CWinTextEdit::Abandon()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_owner = nullptr;
    DestroyWindow();
}

void CWinTextEdit::OnKeyDown(UINT virtualKey, UINT /*flags*/)
{
    switch (virtualKey) {
    case VK_TAB:
        m_moveOn = true;
        m_commit = true;
        break;
    case VK_RETURN:
        m_moveOn = false;
        m_commit = true;
        break;
    case VK_ESCAPE:
        m_moveOn = false;
        m_commit = false;
        break;
    default:
        return;
    }
    EndEdit();
}

bool CWinTextEdit::OnChar(UINT character)
{
    return !m_owner || AcceptsCharacter(m_owner->GetValueType(), character);
}

void CWinTextEdit::OnKillFocus()
{
    EndEdit();
}

void CWinTextEdit::EndEdit()
{
    if (!m_editing)
        return;
    // Closed first, so that the focus change while the window goes, and whatever the commit sets off, find the
    // edit already over.
    m_editing = false;
    CTextControl* owner = m_owner;
    const std::string text = GetWindowText();
    DestroyWindow();
    m_font.DeleteObject();
    if (m_commit)
        owner->ParseValueText(text);
    CBaseControlPanel* panel = owner->GetParent();
    if (m_moveOn && panel && panel->GetFocusedControl()) {
        // The panel's own Tab handling moves its focus (backwards with Shift); the next field opens its editor.
        std::vector<CIntRect> dirty;
        panel->OnKeyDown(VK_TAB, 0, &dirty);
        owner->PostRepaint(dirty);
        if (CBaseControl* next = panel->GetFocusedControl())
            next->OnEnterKey();
    }
}
