#pragma once
// The one road by which the program asks the user something modally: message boxes, open and save file
// dialogs and the colour picker. The program shows Qt dialogs through it; tests install a scripted service
// that answers from a list, so no test ever waits on a window. Everything here is UI thread only.

#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Message box buttons and icons, combined with |.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;

// What a modal answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// One "description|pattern" pair of a Windows filter string; patterns are separated by ';'.
struct CFileFilterEntry {
    std::string description;
    std::vector<std::string> patterns;
    friend bool operator==(const CFileFilterEntry&, const CFileFilterEntry&) = default;
};

class CDialog;
class CMenu;
class CWnd;

struct CFileDialogOptions {
    std::string title;
    // Windows form, e.g. "VMA System Files (*.vma)|*.vma||".
    std::string filter;
    // Without the dot, e.g. "vma"; added to a chosen name that has no extension. Empty: nothing is added.
    std::string defaultExtension;
    // Folder and/or file name the dialog starts with.
    std::string initialName;
};

class CModalService {
public:
    virtual ~CModalService();

    // The service in use: the one set with Set, else the process-wide Qt one.
    static CModalService& Get();
    // Makes `service` the one in use (nullptr: back to the Qt one) and returns the previous one set.
    // The caller keeps ownership and must restore the previous service before `service` is destroyed.
    static CModalService* Set(CModalService* service);

    // Shows a message box of the given MB_ buttons and icon; returns IDOK, IDCANCEL, IDYES or IDNO.
    // Closing the box without a button answers IDCANCEL where there is one, else IDNO or IDOK.
    int MessageBox(const std::string& text, const std::string& caption, UINT type);
    // The chosen path, or nothing when cancelled. Does not open or create the file. Both file dialogs start
    // where the initial name says when it names a folder; else (with the name, if any) in the folder last
    // chosen in for that kind of file (the default extension, else the filter's first), else in the user's
    // documents folder; the chosen path's folder is remembered in the user's settings.
    std::optional<std::string> GetOpenFileName(const CFileDialogOptions& options);
    // The chosen path with the default extension added when it has none, or nothing when cancelled.
    std::optional<std::string> GetSaveFileName(const CFileDialogOptions& options);
    // The chosen colour, or nothing when cancelled.
    std::optional<COLORREF> ChooseColour(COLORREF initial);
    // Runs a template dialog whose window exists and is initialised, until it ends; its result.
    int RunDialog(CDialog& dialog);
    // Sends owner WM_INITMENUPOPUP for the menu, shows it at the screen point and returns the chosen
    // command id, 0 when dismissed. Sends no WM_COMMAND.
    UINT TrackPopupMenu(CMenu& menu, int x, int y, CWnd* owner);

    // Splits a Windows filter string into its pairs; a trailing empty pair ends the list.
    static std::vector<CFileFilterEntry> ParseFilter(const std::string& filter);
    // `path` with "." + extension added when its file name has no extension of its own.
    static std::string WithDefaultExtension(const std::string& path, const std::string& extension);
    // The answer that stands for "closed without choosing" for a box of this type.
    static int DismissAnswer(UINT type);

protected:
    virtual int DoMessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
    virtual std::optional<std::string> DoGetOpenFileName(const CFileDialogOptions& options) = 0;
    virtual std::optional<std::string> DoGetSaveFileName(const CFileDialogOptions& options) = 0;
    virtual std::optional<COLORREF> DoChooseColour(COLORREF initial) = 0;
    virtual int DoRunDialog(CDialog& dialog) = 0;
    virtual UINT DoTrackPopupMenu(CMenu& menu, int x, int y, CWnd* owner) = 0;
};

// Shorthand for CModalService::Get().MessageBox. UI thread only.
int MessageBox(const std::string& text, const std::string& caption, UINT type = MB_OK);
