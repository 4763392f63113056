/*
 * Implements a CModalService for tests that answers modals from a first-in, first-out script of
 * steps, each a kind with its answer. Each Do override fills a CModalRequest and passes it to
 * Take. Take records the request in m_asked and hands out the front step only when its kind
 * matches. An empty script or a kind mismatch goes to Report, which calls the reporter or throws,
 * and the override then answers as if the modal was dismissed. Tests add steps with the Expect
 * calls before the program asks, then read Asked and Unused afterwards.
 */
#include "platform/testing/CScriptedModalService.h"

#include "platform/CDialog.h"
#include "platform/CMenu.h"
#include "platform/CWnd.h"

#include <stdexcept>

namespace {

// Only the MB_TYPEMASK bits count, so icon flags make no difference: MB_YESNO | MB_ICONWARNING
// accepts IDYES and IDNO but not IDOK. Every type not listed, MB_OK among them, accepts only IDOK.
bool IsButtonOf(UINT type, int button)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return button == IDOK || button == IDCANCEL;
    case MB_YESNOCANCEL:
        return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO:
        return button == IDYES || button == IDNO;
    default:
        return button == IDOK;
    }
}

} // namespace

// The switch covers every ModalKind; "modal" is returned only for a value outside the enum.
const char* ModalKindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::MessageBox:
        return "message box";
    case ModalKind::OpenFile:
        return "open-file dialog";
    case ModalKind::SaveFile:
        return "save-file dialog";
    case ModalKind::Colour:
        return "colour picker";
    case ModalKind::Dialog:
        return "dialog";
    case ModalKind::PopupMenu:
        return "pop-up menu";
    }
    return "modal";
}

CScriptedModalService::CScriptedModalService(FailureReporter onFailure) : m_onFailure(std::move(onFailure)) {}

// Steps go to the back and Take consumes from the front, so answers are used in the order they
// were expected.
void CScriptedModalService::Expect(ModalKind kind, CModalAnswer answer)
{
    m_script.push_back({kind, std::move(answer)});
}

void CScriptedModalService::ExpectMessageBox(int button)
{
    CModalAnswer answer;
    answer.button = button;
    Expect(ModalKind::MessageBox, answer);
}

void CScriptedModalService::ExpectOpenFile(std::optional<std::string> path)
{
    CModalAnswer answer;
    answer.path = std::move(path);
    Expect(ModalKind::OpenFile, answer);
}

void CScriptedModalService::ExpectSaveFile(std::optional<std::string> path)
{
    CModalAnswer answer;
    answer.path = std::move(path);
    Expect(ModalKind::SaveFile, answer);
}

void CScriptedModalService::ExpectColour(std::optional<COLORREF> colour)
{
    CModalAnswer answer;
    answer.colour = colour;
    Expect(ModalKind::Colour, answer);
}

void CScriptedModalService::ExpectDialog(std::vector<CDialogAction> actions, int button)
{
    CModalAnswer answer;
    answer.actions = std::move(actions);
    answer.dialogButton = button;
    Expect(ModalKind::Dialog, std::move(answer));
}

void CScriptedModalService::ExpectPopupMenu(UINT command)
{
    CModalAnswer answer;
    answer.command = command;
    Expect(ModalKind::PopupMenu, std::move(answer));
}

// Only the kinds are returned, which is enough for a test to check that the script was used up.
std::vector<ModalKind> CScriptedModalService::Unused() const
{
    std::vector<ModalKind> kinds;
    for (const auto& step : m_script)
        kinds.push_back(step.kind);
    return kinds;
}

// Adds what tells one modal from another to the kind's name: caption and text for a message box,
// the title for file dialogs, and template id and caption for a template dialog. For example:
// message box "Title": "Text".
std::string CScriptedModalService::Describe(const CModalRequest& request)
{
    std::string text = ModalKindName(request.kind);
    switch (request.kind) {
    case ModalKind::MessageBox:
        text += " \"" + request.caption + "\": \"" + request.text + "\"";
        break;
    case ModalKind::OpenFile:
    case ModalKind::SaveFile:
        text += " \"" + request.file.title + "\"";
        break;
    case ModalKind::Dialog:
        text += " " + std::to_string(request.dialogTemplate) + " \"" + request.caption + "\"";
        break;
    default:
        break;
    }
    return text;
}

std::optional<CModalAnswer> CScriptedModalService::Take(const CModalRequest& request)
{
    // The request is recorded before it is checked, so Asked also lists unscripted and mismatched
    // requests.
    m_asked.push_back(request);
    std::string failure;
    // On a mismatch the front step is not popped, so it still waits for the next request.
    if (m_script.empty())
        failure = "Unscripted " + Describe(request);
    else if (m_script.front().kind != request.kind)
        failure = std::string("Expected a ") + ModalKindName(m_script.front().kind) + ", but the program showed a " +
                  Describe(request);
    if (failure.empty()) {
        CModalAnswer answer = std::move(m_script.front().answer);
        m_script.pop_front();
        return answer;
    }
    // When Report throws, the nullopt below is never reached.
    Report(failure);
    return std::nullopt;
}

void CScriptedModalService::Report(const std::string& failure)
{
    // With no reporter, each failure throws std::logic_error with the failure text.
    if (!m_onFailure)
        throw std::logic_error(failure);
    m_onFailure(failure);
}

int CScriptedModalService::DoMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    CModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.text = text;
    request.caption = caption;
    request.type = type;
    auto answer = Take(request);
    // After a failed Take the box is answered with DismissAnswer for its type.
    if (!answer)
        return DismissAnswer(type);
    // A scripted button the box does not offer is reported, such as IDYES for an MB_OK box, and
    // the box is then dismissed the same way.
    if (!IsButtonOf(type, answer->button)) {
        Report("Scripted answer " + std::to_string(answer->button) + " is not a button of the " + Describe(request));
        return DismissAnswer(type);
    }
    return answer->button;
}

std::optional<std::string> CScriptedModalService::DoGetOpenFileName(const CFileDialogOptions& options)
{
    CModalRequest request;
    request.kind = ModalKind::OpenFile;
    request.file = options;
    auto answer = Take(request);
    // Nothing is returned both for a scripted cancel and after a failure.
    return answer ? answer->path : std::nullopt;
}

std::optional<std::string> CScriptedModalService::DoGetSaveFileName(const CFileDialogOptions& options)
{
    CModalRequest request;
    request.kind = ModalKind::SaveFile;
    request.file = options;
    auto answer = Take(request);
    return answer ? answer->path : std::nullopt;
}

std::optional<COLORREF> CScriptedModalService::DoChooseColour(COLORREF initial)
{
    CModalRequest request;
    request.kind = ModalKind::Colour;
    request.colour = initial;
    auto answer = Take(request);
    return answer ? answer->colour : std::nullopt;
}

int CScriptedModalService::DoRunDialog(CDialog& dialog)
{
    CModalRequest request;
    request.kind = ModalKind::Dialog;
    // Only the template id and caption are recorded for a template dialog.
    request.dialogTemplate = dialog.GetTemplate().id;
    request.caption = dialog.GetTemplate().caption;
    auto answer = Take(request);
    // The dialog is ended with IDCANCEL so that it is not left running after a failure.
    if (!answer) {
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    for (const CDialogAction& action : answer->actions) {
        // A click on IDOK or IDCANCEL is allowed even without a control of that id. Actions on any
        // other missing control are reported and skipped, and the remaining actions still run.
        if (!dialog.HasControl(action.id) &&
            !(action.kind == CDialogAction::Kind::Click && (action.id == IDOK || action.id == IDCANCEL))) {
            Report("Scripted action on control " + std::to_string(action.id) + ", which the " + Describe(request) +
                   " does not have");
            continue;
        }
        switch (action.kind) {
        case CDialogAction::Kind::Text:
            dialog.SimulateText(action.id, action.text);
            break;
        case CDialogAction::Kind::Check:
            dialog.SimulateCheck(action.id, UINT(action.value));
            break;
        case CDialogAction::Kind::Select:
            dialog.SimulateSelect(action.id, action.value);
            break;
        case CDialogAction::Kind::Click:
            dialog.SimulateClick(action.id);
            break;
        }
        // An action that ends the dialog, such as a Click(IDOK) the dialog accepts, stops the
        // remaining actions. In that case dialogButton is never pressed and the dialog's own
        // result is returned.
        if (dialog.IsEnded())
            return dialog.GetResult();
    }
    // Pressing a button that leaves the dialog open is reported, and the dialog is then cancelled.
    dialog.SimulateClick(answer->dialogButton);
    if (!dialog.IsEnded()) {
        Report("The " + Describe(request) + " did not end when button " + std::to_string(answer->dialogButton) +
               " was pressed");
        dialog.EndDialog(IDCANCEL);
    }
    return dialog.GetResult();
}

namespace {
// Walks depth-first, sending WM_INITMENUPOPUP for each sub-menu with its index in its parent menu,
// including nested sub-menus. With no owner the walk sends nothing.
void OpenSubMenus(CMenu& menu, CWnd* owner)
{
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(i)) {
            if (owner)
                owner->SendMessage(WM_INITMENUPOPUP, WPARAM(sub), LPARAM(i));
            OpenSubMenus(*sub, owner);
        }
    }
}
} // namespace

// The position arguments are ignored. The request lists only the top-level item texts, with "-"
// for a separator.
UINT CScriptedModalService::DoTrackPopupMenu(CMenu& menu, int, int, CWnd* owner)
{
    CModalRequest request;
    request.kind = ModalKind::PopupMenu;
    for (const CMenu::Item& item : menu.GetItems())
        request.menuItems.push_back(item.separator ? std::string("-") : item.text);
    auto answer = Take(request);
    if (!answer)
        return 0;
    // Sub-menus are initialised before the enabled check, so the owner's WM_INITMENUPOPUP handling
    // can change which commands are enabled. Command 0 means dismissed and is never checked.
    OpenSubMenus(menu, owner);
    if (answer->command != 0 && !menu.IsEnabledCommand(answer->command)) {
        Report("Scripted command " + std::to_string(answer->command) + " is not an enabled item of the pop-up menu");
        return 0;
    }
    return answer->command;
}
