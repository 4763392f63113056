#pragma once
// A modal service for tests: answers each modal from a script, in order, and records what was asked.
// A modal that was not scripted, or one of another kind than the next scripted answer, is reported to the
// failure reporter and answered as if dismissed. UI thread only.
//
// New kinds of modal: add a ModalKind, the fields the request and answer need, and an override that
// builds the request and calls Take.

#include "platform/CModalService.h"

#include <deque>
#include <functional>

enum class ModalKind { MessageBox, OpenFile, SaveFile, Colour, Dialog, PopupMenu };

// "message box", "open-file dialog", ... for failure texts.
const char* ModalKindName(ModalKind kind);

// What the program asked; only the fields of its kind are filled.
struct CModalRequest {
    ModalKind kind = ModalKind::MessageBox;
    std::string text;    // message box text
    std::string caption; // message box caption
    UINT type = 0;       // message box MB_ buttons and icon
    CFileDialogOptions file;
    COLORREF colour = 0;                // colour the picker starts with
    std::uint32_t dialogTemplate = 0;   // template dialog: its template id (caption holds its caption)
    std::vector<std::string> menuItems; // pop-up menu: the top-level item texts in order, "-" for a separator
};

// One thing the user does in a template dialog before pressing its button.
struct CDialogAction {
    enum class Kind { Text, Check, Select, Click };
    Kind kind = Kind::Click;
    int id = 0;
    std::string text; // Text: what is typed (replacing the control's text)
    int value = 0;    // Check: BST_CHECKED or BST_UNCHECKED; Select: the index (a spin control: its position)

    static CDialogAction SetText(int id, std::string text) { return {Kind::Text, id, std::move(text), 0}; }
    static CDialogAction Check(int id, UINT state) { return {Kind::Check, id, {}, int(state)}; }
    static CDialogAction Select(int id, int index) { return {Kind::Select, id, {}, index}; }
    static CDialogAction Click(int id) { return {Kind::Click, id, {}, 0}; }
};

// The scripted answer; only the field of its kind is used.
struct CModalAnswer {
    int button = IDOK;                  // message box
    std::optional<std::string> path;    // file dialogs; nothing = cancelled
    std::optional<COLORREF> colour;     // colour picker; nothing = cancelled
    std::vector<CDialogAction> actions; // template dialog: done in order, as a user would
    int dialogButton = IDOK;            // template dialog: then this button is pressed
    UINT command = 0;                   // pop-up menu: the chosen command id, 0 = dismissed
};

class CScriptedModalService : public CModalService {
public:
    using FailureReporter = std::function<void(const std::string& message)>;

    // Without a reporter a failure throws std::logic_error.
    explicit CScriptedModalService(FailureReporter onFailure = {});

    void Expect(ModalKind kind, CModalAnswer answer);
    void ExpectMessageBox(int button);
    void ExpectOpenFile(std::optional<std::string> path);
    void ExpectSaveFile(std::optional<std::string> path);
    void ExpectColour(std::optional<COLORREF> colour);
    // The dialog's controls get the actions, then the button is pressed (IDOK or IDCANCEL, or any
    // button id); a dialog that does not end then is reported and cancelled.
    void ExpectDialog(std::vector<CDialogAction> actions, int button = IDOK);
    // The pop-up menu's owner is sent WM_INITMENUPOPUP for each sub-menu, as if the user opened
    // them all; a command that is not an enabled item of the menu then is reported and dismissed.
    void ExpectPopupMenu(UINT command);

    // Every modal asked so far, scripted or not, in order.
    const std::vector<CModalRequest>& Asked() const { return m_asked; }
    // Scripted answers not used yet, by kind, in order.
    std::vector<ModalKind> Unused() const;

protected:
    // Records the request and hands out the next scripted answer when it is of the request's kind;
    // otherwise reports the failure and returns nothing (the caller then answers as if dismissed).
    std::optional<CModalAnswer> Take(const CModalRequest& request);

    // CModalService
    int DoMessageBox(const std::string& text, const std::string& caption, UINT type) override;
    std::optional<std::string> DoGetOpenFileName(const CFileDialogOptions& options) override;
    std::optional<std::string> DoGetSaveFileName(const CFileDialogOptions& options) override;
    std::optional<COLORREF> DoChooseColour(COLORREF initial) override;
    int DoRunDialog(CDialog& dialog) override;
    UINT DoTrackPopupMenu(CMenu& menu, int x, int y, CWnd* owner) override;

private:
    struct Step {
        ModalKind kind;
        CModalAnswer answer;
    };
    static std::string Describe(const CModalRequest& request);
    void Report(const std::string& failure);

    FailureReporter m_onFailure;
    std::deque<Step> m_script;
    std::vector<CModalRequest> m_asked;
};
