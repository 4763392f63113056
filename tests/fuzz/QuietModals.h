#pragma once
// The modal service of the fuzz targets: nobody is there to read a warning or fill a dialog.

#include "platform/CModalService.h"

#include <optional>
#include <string>

// Answers every warning with OK and every dialog with cancel; nothing is kept per question.
class CQuietModals : public CModalService {
protected:
    int DoMessageBox(const std::string&, const std::string&, UINT) override { return IDOK; }
    std::optional<std::string> DoGetOpenFileName(const CFileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> DoGetSaveFileName(const CFileDialogOptions&) override { return std::nullopt; }
    std::optional<COLORREF> DoChooseColour(COLORREF) override { return std::nullopt; }
    int DoRunDialog(CDialog&) override { return IDCANCEL; }
    UINT DoTrackPopupMenu(CMenu&, int, int, CWnd*) override { return 0; }
};
