#include "app/CAboutDlg.h"
#include "app/CDorvaneApp.h"
#include "app/ProgramComponents.h"
#include "platform/CCrashReporter.h"
#include "platform/CPlatformApp.h"
#include "platform/CUpdateChecker.h"
#include "platform/WinSparkle.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Without a display there is nothing to show: say so, rather than let the toolkit abort.
    if (!CPlatformApp::HasDisplay(argc, argv)) {
        std::fprintf(stderr, "%s\n", CPlatformApp::NoDisplayMessage());
        return 1;
    }
    // Before anything else, so that a fault during start-up leaves a report too.
    CCrashReporter::Install();

    CPlatformApp app(argc, argv);
    RegisterProgramComponents();

    win_sparkle_set_appcast_url(CUpdateChecker::AppcastUrl().c_str());
    win_sparkle_set_app_details("KRV Audio", "Sondera", CAboutDlg::kVersion);
    win_sparkle_init();

    // The platform has taken its own options out of argv by now.
    const std::vector<std::string> arguments(argv, argv + argc);
    CDorvaneApp theApp;
    const int exitCode = theApp.InitInstance(app, arguments);

    win_sparkle_cleanup();
    return exitCode;
}
