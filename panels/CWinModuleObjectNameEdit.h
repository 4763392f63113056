#pragma once

#include "platform/CEdit.h"
#include "platform/CFont.h"

class CModuleObjectControl;

// The in-place editor that renames a module from its box. Enter commits and closes it, Escape closes it without
// a change; losing the focus closes it and commits unless the last Enter/Escape was an Escape, so an edit after
// an Escape that ends by a click elsewhere is dropped until Enter is used again. UI thread only.
class CWinModuleObjectNameEdit : public CEdit {
public:
    CWinModuleObjectNameEdit() = default;
    ~CWinModuleObjectNameEdit() override;

    // Makes the edit window over rect in the parent window for the owner; false when it could not be made.
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CModuleObjectControl* owner);
    bool GetCommit() const { return m_commit; }
    // Forgets the owner, so that closing the window later reaches no box; the box calls it as it goes.
    void Detach() { m_owner = nullptr; }

protected:
    // CEdit
    void OnKeyDown(UINT virtualKey, UINT flags) override;
    void OnSetFocus() override;
    void OnKillFocus() override;

private:
    // Ends the edit once: hands the text to the owner when committing and destroys the window.
    void Finish();

    CModuleObjectControl* m_owner = nullptr; // not owned
    bool m_commit = true;
    bool m_closing = false;
    CFont m_font;
};
