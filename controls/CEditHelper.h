#pragma once
// The small in-place edit box that a panel shown in a main view places over a name to edit it. It
// tells its parent (the view) once how the edit ended, with WM_EDIT_HELPER_DONE: Enter and losing
// the focus commit (1), Escape cancels (0). The panel then ends the edit in OnEditEnd and usually
// destroys the box; the focus loss that follows is not reported a second time, so an Escape stays a
// cancel. UI thread only.

#include "platform/CEdit.h"

class CEditHelper : public CEdit {
public:
    CEditHelper() = default;
    // Makes the box for a new edit, which will report its end once more; false when it could not be made.
    bool Open(DWORD style, const RECT& rect, CWnd* parent, int id);
    // Whether the end of the edit was reported.
    bool IsDone() const { return m_done; }

protected:
    // CEdit
    void OnKeyDown(UINT virtualKey, UINT flags) override;
    void OnKillFocus() override;

private:
    void ReportDone(bool commit);

    bool m_done = false;
};
