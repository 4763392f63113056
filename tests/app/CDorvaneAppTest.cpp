/*
 * Tests the CDorvaneApp command line and recent file names, and the CAboutDlg texts. They also
 * check that the main dialog's About command opens the About dialog by its template, and that
 * credits are read from a file beside the program.
 */
#include "app/CAboutDlg.h"
#include "app/CDorvaneApp.h"
#include "controls/DrawingHelpers.h"
#include "platform/CAppFolders.h"
#include "platform/CRecentFileList.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <fstream>
#include <regex>

namespace {

TEST(CDorvaneApp, TheCommandLineNamesTheFileToOpen)
{
    using Args = std::vector<std::string>;
    // The first argument is the program. The file is the first later argument other than
    // "--verbose", and an empty list or the program alone gives "".
    const std::pair<Args, std::string> cases[] = {
        {{"sondera"}, ""},
        {{"sondera", "/shows/a.vma"}, "/shows/a.vma"},
        {{"sondera", "--verbose", "/shows/b c.vma"}, "/shows/b c.vma"},
        {{"sondera", "first.vma", "second.vma"}, "first.vma"},
        {{}, ""},
    };
    for (const auto& [args, file] : cases)
        EXPECT_EQ(CDorvaneApp::ParseCommandLine(args), file);
}

TEST_F(MainDlgTest, RecentFileNamesOutsideTheListAreEmpty)
{
    // The newest file added is index 0. Indices past the two entries and negative indices give "".
    CRecentFileList().Add("/s/one.vma");
    CRecentFileList().Add("/s/two.vma");
    const std::pair<int, std::string> cases[] = {
        {0, "/s/two.vma"}, {1, "/s/one.vma"}, {2, ""}, {4, ""}, {5, ""}, {-1, ""},
    };
    for (const auto& [n, name] : cases)
        EXPECT_EQ(CDorvaneApp::GetRecentFileName(n), name) << n;
}

TEST(CAboutDlg, ShowsVersionBuildAndResolution)
{
    EXPECT_EQ(CAboutDlg::GetVersionText(), "v2.2.0.3184");
    const int32_t dpi = GetScreenDpi();
    // The DPI is set to 120 so the build text shows it, and the old value is restored so later
    // tests see the screen unchanged.
    SetScreenDpi(120);
    EXPECT_EQ(CAboutDlg::GetBuildText(), "g1606f, Res=120");
    SetScreenDpi(dpi);
}

TEST_F(MainDlgTest, HelpAboutShowsTheBoxWithVersionAndBuild)
{
    {
        CAboutDlg box;
        ASSERT_TRUE(box.Create());
        EXPECT_EQ(box.GetDlgItemText(CAboutDlg::IDC_VERSION), "v2.2.0.3184");
        EXPECT_EQ(box.GetDlgItemText(CAboutDlg::IDC_BUILD), CAboutDlg::GetBuildText());
        // The commit beside "SHA": forty hexadecimal digits (perhaps marked as modified), or "unknown".
        const std::string commit = box.GetDlgItemText(CAboutDlg::IDC_COMMIT);
        EXPECT_TRUE(std::regex_match(commit, std::regex("[0-9a-f]{40}(-modified)?|unknown"))) << commit;
        EXPECT_EQ(box.GetTemplate().caption, "About Sondera");
    }
    ScopedModalScript modals;
    // One dialog is scripted for the About command; Asked shows that exactly one dialog with
    // template 100 was opened.
    modals->ExpectDialog({}, IDOK);
    CWatchedMainDlg dlg;
    EXPECT_TRUE(dlg.OnCommand(CMainDlg::ID_APP_ABOUT));
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].dialogTemplate, 100u);
}

TEST(CAboutDlg, CreditsComeFromTheFileBesideTheProgram)
{
    CScratchFolder folder;
    // Both a folder without the file and an empty path give "".
    EXPECT_EQ(CAboutDlg::ReadCredits(folder.Path()), "") << "a missing file leaves the field empty";
    EXPECT_EQ(CAboutDlg::ReadCredits({}), "");
    // Written in binary mode so the newlines are stored unchanged and must be read back exactly.
    std::ofstream(folder / "Credits.txt", std::ios::binary) << "Boost\nQt 6\n";
    EXPECT_EQ(CAboutDlg::ReadCredits(folder.Path()), "Boost\nQt 6\n");
}

TEST(CAboutDlg, TheBuildPutsTheCreditsBesideTheProgram)
{
    // The test programs sit one folder below the program.
    const std::string credits = CAboutDlg::ReadCredits(CAppFolders::ExecutableFolder().parent_path());
    EXPECT_NE(credits.find("Qt 6"), std::string::npos) << "the box shows them, not an empty field";
}

} // namespace
