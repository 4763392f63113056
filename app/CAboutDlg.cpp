#include "app/CAboutDlg.h"

#include "controls/DrawingHelpers.h"
#include "platform/CAppFolders.h"
#include "platform/CModalService.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::string CAboutDlg::GetVersionText() { return std::string("v") + kVersion; }

std::string CAboutDlg::GetBuildText() {
    char text[64];
    std::snprintf(text, sizeof(text), "%s, Res=%d", kBuildId, int(GetScreenDpi()));
    return text;
}

std::string CAboutDlg::ReadCredits(const std::filesystem::path& folder) {
    if (folder.empty())
        return {};
    std::ifstream in(folder / "Credits.txt", std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CAboutDlg::DoModal() {
    // The platform layer does not show template dialogs yet: the box closes at once.
    return IDOK;
}
