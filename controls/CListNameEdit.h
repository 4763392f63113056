#pragma once

#include "foundation/types/CIntRect.h"
#include "platform/CEdit.h"
#include "platform/CFont.h"

#include <cstdint>
#include <string>

class CScrollableListControl;

// The in-place name editor of the drawn lists: a line edit laid over one row, as a child of the panel's host
// window, for the time of one edit. It holds the row's name, all selected. Enter commits, Esc cancels, losing
// the focus any other way commits; the edit ends exactly once. Every edit starts committing, whatever ended the
// one before. The object lives as long as its list; the window only during an edit. UI thread only.
class CListNameEdit : public CEdit {
public:
    // Child id by which hosts find an open name editor.
    static constexpr int IDC_NAME_EDIT = 1067;

    CListNameEdit();
    ~CListNameEdit() override;

    // Opens the editor over the row's text (the list's GetRowRect grown by one pixel) as the window shows it. False
    // when the host has no window or an edit is open.
    bool Open(CScrollableListControl* owner, int32_t row);
    // The same over a rectangle of the list (panel coordinates) with the text given; extraStyle adds edit styles
    // (ES_NUMBER for digits only) and maxChars, when not 0, limits the length.
    bool Open(CScrollableListControl* owner, int32_t row, const CIntRect& rect, const std::string& text,
              DWORD extraStyle = 0, int maxChars = 0);
    bool IsOpen() const { return m_editing; }
    int32_t GetRow() const { return m_row; }
    bool WillCommit() const { return m_commit; }
    // Ends an open edit without reading its text and closes the window (the list is going away).
    void Abandon();

    // CEdit (the platform edit calls these; so may tests)
    void OnKeyDown(UINT virtualKey, UINT flags) override;
    void OnKillFocus() override;

private:
    void EndEdit();

    CScrollableListControl* m_owner = nullptr; // not owned
    int32_t m_row = -1;
    bool m_commit = true;
    bool m_editing = false;
    CFont m_font;
};
