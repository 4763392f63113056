#include "platform/CPlatformApp.h"
#include "platform/WindowImage.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScreenshotFolder.h"

#include <cstdlib>

namespace {

// With SONDERA_SCREENSHOT_DIR set, writes "main-window.png" there: the main window as the program
// starts it, with an empty system. Otherwise it only checks that the window can be pictured.
TEST_F(MainDlgTest, TheMainWindowCanBePictured)
{
    CMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    CPlatformApp::ProcessEvents(50);
    const std::filesystem::path folder = ScreenshotFolder();
    const std::filesystem::path path = (folder.empty() ? m_home.Path() : folder) / "main-window.png";
    ASSERT_TRUE(SaveWindowImage(dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
