/*
 * Fills the About box's four text fields when it opens: the version, the build id with the screen
 * resolution, the build's commit identity and the credits text. The static text builders can also
 * be called without a dialog, and OnInitDialog only places their results into the controls.
 */
#include "app/CAboutDlg.h"

#include "controls/DrawingHelpers.h"
#include "platform/CAppFolders.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::string CAboutDlg::GetVersionText()
{
    return std::string("v") + kVersion;
}

std::string CAboutDlg::GetBuildText()
{
    char text[64];
    // snprintf truncates rather than overflows if the text ever passes 63 characters. The
    // resolution is whatever was stored at start-up, cast to int, so 96 gives "Res=96".
    std::snprintf(text, sizeof(text), "%s, Res=%d", kBuildId, int(GetScreenDpi()));
    return text;
}

// Defined in the file the build makes (tools/BuildIdentity.cmake).
const char* BuildIdentity();

std::string CAboutDlg::GetCommitText()
{
    return BuildIdentity();
}

std::string CAboutDlg::ReadCredits(const std::filesystem::path& folder)
{
    if (folder.empty())
        return {};
    // Binary mode reads the file's bytes unchanged, line endings included, so the field shows
    // exactly what is on disk.
    std::ifstream in(folder / "Credits.txt", std::ios::binary);
    if (!in)
        return {};
    // The two istreambuf_iterators read everything up to end of file; an empty file yields an
    // empty string, just as a missing one does.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD, parent) {}

bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VERSION, GetVersionText());
    SetDlgItemText(IDC_BUILD, GetBuildText());
    SetDlgItemText(IDC_COMMIT, GetCommitText());
    // A missing file leaves the field empty, without a message.
    SetDlgItemText(IDC_CREDITS, ReadCredits(CAppFolders::ExecutableFolder()));
    return true;
}
