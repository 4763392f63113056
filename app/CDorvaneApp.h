#pragma once
// The application object: start-up in a fixed order (screen resolution, the recent-file list,
// the command line, the main dialog), the run of the main dialog, and shut-down in reverse.
// The whole user interface and the model live inside that one run. UI thread only.

class CAcceleratorTable;
class CPlatformApp;

#include <memory>
#include <string>
#include <vector>

class CDorvaneApp {
public:
    static constexpr int kRecentFileCount = 4;
    static constexpr int kAcceleratorTable = 128;

    // Runs the program on the platform application's event loop; returns the exit code.
    // arguments are the command line left after the platform took its own options.
    int InitInstance(CPlatformApp& app, const std::vector<std::string>& arguments);

    // The system file the command line names: its first argument that is not an option. Empty
    // when there is none. arguments[0] is the program.
    static std::string ParseCommandLine(const std::vector<std::string>& arguments);

    // Entry n of the recent-file list; empty when n is not below the number of entries.
    static std::string GetRecentFileName(int n);

    // Shows the About box.
    static void OnAppAbout();

    // Accelerator table 128: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Z and Alt+Backspace, Ctrl+Y. Installed
    // for the main window, its keys reach the window's commands whatever has the focus.
    static std::unique_ptr<CAcceleratorTable> LoadAccelerators();
};
