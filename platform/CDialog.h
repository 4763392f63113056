#pragma once
// A dialog built from a template (CDialogTemplate): run modally with an OK/Cancel result, or
// shown modeless. Its controls are addressed by id: values are read and written with the
// functions below (the data-exchange role), and the notifications a user causes (a click, a
// changed selection, edited text) come to OnCommand and to the handlers bound to the control.
// Setting a value from code sends no notification, except for edit text, which (as on Windows)
// reports EN_CHANGE however it changes. Modal runs go through the modal service, so tests answer
// them with scripted control values and a button. UI thread only.

#include "platform/CDialogTemplate.h"
#include "platform/CModalService.h"
#include "platform/CWnd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}

class CDialog : public CWnd {
public:
    // The template resources/dialogs/<id>.json; a missing one makes DoModal and Create fail.
    explicit CDialog(std::uint32_t templateId, CWnd* parent = nullptr);
    explicit CDialog(CDialogTemplate dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Makes the window, calls OnInitDialog, runs until EndDialog and destroys the window; returns
    // EndDialog's value (IDOK, IDCANCEL, ...), or -1 when the template is missing.
    virtual int DoModal();
    // Makes the window for modeless use and calls OnInitDialog; show it with ShowWindow.
    bool Create(CWnd* parent = nullptr);
    // Ends a modal run with the result; a modeless dialog is hidden.
    void EndDialog(int result);
    bool DestroyWindow() override;
    bool IsEnded() const { return m_ended; }
    int GetResult() const { return m_result; }
    const CDialogTemplate& GetTemplate() const { return m_template; }
    bool HasControl(int id) const;
    // Where the control lies, in the dialog's client coordinates; empty for no such control.
    RECT GetDlgItemRect(int id) const;
    // The width the control needs to show its whole label on one line, its check mark included; 0
    // for a control without a label or one that wraps. Controls are laid out at least this wide
    // when the window is made (texts set later are not measured again).
    int GetDlgItemIdealWidth(int id) const;
    // Where a check box draws its box or a radio button its circle, in the dialog's client
    // coordinates; empty for other controls.
    RECT GetDlgItemMarkRect(int id) const;

    // Text of static, group, edit, button, check and radio controls, and of an editable combo box.
    void SetDlgItemText(int id, const std::string& utf8);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value);
    // The text as an integer; ok is false when it is not one.
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks check and clears the other radio buttons from first to last.
    void CheckRadioButton(int first, int last, int check);
    // The id of the checked radio button from first to last, or 0.
    int GetCheckedRadioButton(int first, int last) const;
    void EnableDlgItem(int id, bool enable);
    bool IsDlgItemEnabled(int id) const;
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    void SetDlgItemFocus(int id);
    void SetDefaultButton(int id);
    void SetLimitText(int id, int maxChars);
    void SetReadOnly(int id, bool readOnly);

    // Combo and list boxes. Indices from 0; -1 means none.
    int AddString(int id, const std::string& utf8);
    int InsertString(int id, int index, const std::string& utf8);
    void DeleteString(int id, int index);
    void ResetContent(int id);
    int GetCount(int id) const;
    std::string GetItemText(int id, int index) const;
    int FindStringExact(int id, const std::string& utf8) const;
    void SetItemData(int id, int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int id, int index) const;
    void SetCurSel(int id, int index);
    int GetCurSel(int id) const;

    // Progress bars and spin controls.
    void SetRange(int id, int lower, int upper);
    void SetPos(int id, int position);
    int GetPos(int id) const;
    void SetPicture(int id, const Gdiplus::Bitmap* picture);

    // Handlers by control id, called from OnCommand.
    using Handler = std::function<void()>;
    void OnClicked(int id, Handler handler) { m_handlers[{id, BN_CLICKED}] = std::move(handler); }
    void OnSelChange(int id, Handler handler) { m_handlers[{id, CBN_SELCHANGE}] = std::move(handler); }
    void OnTextChange(int id, Handler handler) { m_handlers[{id, EN_CHANGE}] = std::move(handler); }
    void OnDoubleClick(int id, Handler handler) { m_handlers[{id, LBN_DBLCLK}] = std::move(handler); }

    // What a user does, with the notifications it causes: for tests and scripted answers.
    void SimulateClick(int id);
    void SimulateCheck(int id, UINT check);
    void SimulateSelect(int id, int index);
    void SimulateText(int id, const std::string& utf8);

protected:
    // After the controls exist; return false to leave the focus alone. The default does nothing.
    virtual bool OnInitDialog();
    // IDOK clicked (or Enter on the default OK button). The default ends with IDOK.
    virtual void OnOK();
    // IDCANCEL clicked, Esc, or the close box. The default ends with IDCANCEL.
    virtual void OnCancel();
    // A control's notification (BN_CLICKED, CBN_SELCHANGE / LBN_SELCHANGE, EN_CHANGE, LBN_DBLCLK).
    // The default calls the bound handler, then OnOK or OnCancel for IDOK and IDCANCEL clicks.
    virtual void OnCommand(int id, UINT code);

private:
    friend class DialogWidget;
    friend struct DialogAccess;
    bool MakeWindow(CWnd* parent, bool modal);
    // Places the controls and sizes the window from the template and the dialog font.
    void LayOut();

    CDialogTemplate m_template;
    bool m_hasTemplate = false;
    CWnd* m_parentWnd = nullptr;
    bool m_ended = false;
    bool m_modal = false;
    int m_result = IDCANCEL;
    std::map<std::pair<int, UINT>, Handler> m_handlers;
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};
