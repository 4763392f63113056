/*
 * Brings the program up and tears it down around one run of the event loop. It sets the screen
 * resolution, finds a file named on the command line, creates the main dialog with its
 * accelerators and initialises it, then runs the loop until the dialog's end handler quits. The
 * dialog is scoped so it is destroyed before the exit code returns.
 */
#include "app/CDorvaneApp.h"

#include "app/CAboutDlg.h"
#include "app/CMainDlg.h"
#include "controls/DrawingHelpers.h"
#include "platform/CAcceleratorTable.h"
#include "platform/CPlatformApp.h"
#include "platform/CRecentFileList.h"
#include "platform/ScreenDpi.h"

int CDorvaneApp::InitInstance(CPlatformApp& app, const std::vector<std::string>& arguments)
{
    // Every pixel constant of the interface is scaled by this, so it is read before anything is built.
    SetScreenDpi(QueryScreenDpi());

    // Read before the dialog exists, so SetFileToOpen can hand the file to OnInitDialog.
    const std::string fileToOpen = ParseCommandLine(arguments);

    int exitCode = 0;
    {
        CMainDlg dialog;
        if (!fileToOpen.empty())
            dialog.SetFileToOpen(fileToOpen);
        // Ending the main dialog quits the event loop with exit code 0.
        dialog.SetEndHandler([](int) { CPlatformApp::Quit(0); });
        dialog.Create();
        const std::unique_ptr<CAcceleratorTable> accelerators = LoadAccelerators();
        // The table is installed before OnInitDialog so its keys work from the first message. It
        // is uninstalled before the window is destroyed.
        accelerators->Install(&dialog);
        dialog.OnInitDialog();
        // If OnInitDialog already ended the dialog, the loop is never entered and the exit code is
        // 0.
        exitCode = dialog.HasEnded() ? 0 : app.Exec();
        accelerators->Uninstall();
        dialog.DestroyWindow();
    }
    return exitCode;
}

std::string CDorvaneApp::ParseCommandLine(const std::vector<std::string>& arguments)
{
    // Index 0 is skipped and so are empty and dash-led arguments. For example, {"prog", "-v",
    // "a.sys", "b.sys"} returns "a.sys".
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty() || argument[0] == '-')
            continue;
        return argument;
    }
    return {};
}

std::string CDorvaneApp::GetRecentFileName(int n)
{
    // Read afresh: the model adds to the list whenever it opens or saves a file.
    return CRecentFileList().GetEntry(n);
}

void CDorvaneApp::OnAppAbout()
{
    CAboutDlg dialog(CMainDlg::Get());
    dialog.DoModal();
}

std::unique_ptr<CAcceleratorTable> CDorvaneApp::LoadAccelerators()
{
    auto table = std::make_unique<CAcceleratorTable>();
    table->Add(FCONTROL, 'N', CMainDlg::ID_FILE_NEW);
    table->Add(FCONTROL, 'O', CMainDlg::ID_FILE_OPEN);
    table->Add(FCONTROL, 'S', CMainDlg::ID_FILE_SAVE);
    table->Add(FCONTROL, 'Z', CMainDlg::ID_EDIT_UNDO);
    table->Add(FALT, VK_BACK, CMainDlg::ID_EDIT_UNDO);
    table->Add(FCONTROL, 'Y', CMainDlg::ID_EDIT_REDO);
    return table;
}
