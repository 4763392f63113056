#pragma once

#include "platform/CEdit.h"
#include "platform/CFont.h"

#include <cstdint>

class CTextControl;

// The in-place editor of a value field: a real line edit laid over the drawn field for the time of one edit,
// as a child of the panel's host window. It shows the field's display text, units included, all selected.
// Enter commits, Esc cancels, Tab commits and opens the next field of the panel's tab order (Shift+Tab the
// previous one); losing the focus any other way commits. The edit ends exactly once, whichever comes first.
// The object lives as long as its field; the window only during an edit. UI thread only.
class CWinTextEdit : public CEdit {
public:
    // Child id by which hosts find an open value editor.
    static constexpr int IDC_VALUE_EDIT = 1066;

    CWinTextEdit();
    ~CWinTextEdit() override;

    // Opens the editor over the owner's rectangle in its panel's host window, with the owner's alignment, font,
    // text and length limit, and gives it the focus with all text selected. Every edit starts committing and not
    // moving on, whatever ended the previous one. False when the host has no window or an edit is open.
    bool Open(CTextControl* owner);
    bool IsOpen() const { return m_editing; }
    // Ends an open edit without reading its text and closes the window (the field is going away).
    void Abandon();

    // What the end of the current edit will do.
    bool WillCommit() const { return m_commit; }
    bool WillMoveOn() const { return m_moveOn; }

    // The window style of an editor over a field with that style: centred, or left or right as the field.
    static DWORD EditStyleFor(int32_t ownerStyle);
    // Whether a typed character reaches the edit of a value of that type. Pasted text is not filtered.
    static bool AcceptsCharacter(int32_t valueType, UINT character);

    // CEdit (the platform edit calls these; so may tests)
    void OnKeyDown(UINT virtualKey, UINT flags) override;
    bool OnChar(UINT character) override;
    void OnKillFocus() override;

private:
    void EndEdit();

    CTextControl* m_owner = nullptr; // not owned
    bool m_commit = true;
    bool m_moveOn = false;
    bool m_editing = false;
    CFont m_font;
};
