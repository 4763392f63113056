#pragma once
// A single-line edit window, as the in-place editors use it over a rectangle of a panel's host:
// alignment (ES_CENTER, ES_RIGHT), digits only (ES_NUMBER), password, read-only, a maximum
// length, a font, selection, and the text as UTF-8 (GetWindowText / SetWindowText). Derived
// editors see each key before the edit does (Tab, Enter and Esc never leave the edit for the
// dialog or the panel), each typed character (and may drop it), and the focus coming and going.
// UI thread only.

#include "platform/CWnd.h"

class CFont;

class CEdit : public CWnd {
public:
    CEdit();
    ~CEdit() override;

    // style: WS_ and ES_ bits; shown at once with WS_VISIBLE.
    bool Create(DWORD style, const RECT& rect, CWnd* parent, int id);
    // 0 means no limit.
    void SetLimitText(int maxChars);
    int GetLimitText() const;
    // Whether typed text shows as placeholder marks (created with ES_PASSWORD).
    bool HidesText() const;
    // (0, -1) selects everything.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& utf8);
    void SetFont(const CFont* font);
    // The least height in pixels at which the edit shows a whole line of its font, frame included; 0 before Create.
    int GetFittingHeight() const;
    void SetReadOnly(bool readOnly);

protected:
    // A key press, before the edit handles it. The edit may be destroyed here.
    virtual void OnKeyDown(UINT virtualKey, UINT flags);
    // A typed character (UTF-16 code unit; 8 Backspace, 13 Enter, 27 Esc); false drops it.
    virtual bool OnChar(UINT character);
    virtual void OnSetFocus();
    // The edit lost the focus (a click elsewhere, or its own destruction while focused).
    virtual void OnKillFocus();

private:
    friend class EditWidget;
    friend struct EditAccess;
};
