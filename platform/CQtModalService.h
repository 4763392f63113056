#pragma once
// The program's modal service: Qt message boxes, file dialogs and colour picker, parented to the active window.

#include "platform/CModalService.h"

class CQtModalService : public CModalService {
public:
    // "Text (*.a)|*.a;*.b||" in Qt's form "Text (*.a);;... (*.a *.b)".
    static std::string QtNameFilters(const std::string& windowsFilter);

protected:
    // CModalService
    int DoMessageBox(const std::string& text, const std::string& caption, UINT type) override;
    std::optional<std::string> DoGetOpenFileName(const CFileDialogOptions& options) override;
    std::optional<std::string> DoGetSaveFileName(const CFileDialogOptions& options) override;
    std::optional<COLORREF> DoChooseColour(COLORREF initial) override;
    int DoRunDialog(CDialog& dialog) override;
    UINT DoTrackPopupMenu(CMenu& menu, int x, int y, CWnd* owner) override;
};
