/*
 * Window-level tests of the main dialog: its child layout, its placement restored from the
 * preferences at start, and the storing of later moves and resizes. They also check that an error
 * box at start appears over the active main window, that the close box asks before a modified
 * system goes, and that messages posted by the model are handled. ReadFile lets a test compare the
 * preferences file byte for byte. CWindowWatchingModals records, at each message box, whether the
 * main window was shown and active. ChildRect turns a child's screen rectangle into its parent's
 * client coordinates.
 */
#include "controls/CSkinScrollWnd.h"
#include "app/CMainView.h"
#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "panels/CSidebarView.h"
#include "panels/CToolbarView.h"
#include "panels/CSystemPanels.h"
#include "foundation/CParamValue.h"
#include "foundation/Messages.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/CPlatformApp.h"
#include "platform/CSplitterWnd.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/PreferencesBytes.h"
#include "tests/support/ScopedModalScript.h"

#include <fstream>
#include <iterator>

// Named: the test program is built a few files at a time as one unit.
namespace c_main_dlg_window_test {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers message boxes from a script, noting for each whether the main window was on screen under it.
class CWindowWatchingModals : public CScriptedModalService {
public:
    CWindowWatchingModals() : CScriptedModalService([](const std::string& failure) { ADD_FAILURE() << failure; })
    {
        m_previous = CModalService::Set(this);
    }
    ~CWindowWatchingModals() override { CModalService::Set(m_previous); }

    std::vector<bool> mainWindowShown;
    std::vector<bool> mainWindowActive;

protected:
    // Records the main window's state before answering, one entry per box; if there is no main
    // window, both entries are false.
    int DoMessageBox(const std::string& text, const std::string& caption, UINT type) override
    {
        const CMainDlg* main = CMainDlg::Get();
        mainWindowShown.push_back(main && main->IsWindowVisible());
        mainWindowActive.push_back(main && main->IsActiveWindow());
        return CScriptedModalService::DoMessageBox(text, caption, type);
    }

private:
    CModalService* m_previous = nullptr;
};

// Example: a child at screen (110,220)-(310,270) in a parent whose client origin is at screen
// (100,200) gives (10,20,210,70), keeping the size.
RECT ChildRect(const CWnd* parent, const CWnd* child)
{
    RECT r{};
    child->GetWindowRect(&r);
    POINT topLeft{r.left, r.top};
    parent->ScreenToClient(&topLeft);
    return RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
}

TEST_F(MainDlgTest, TheWindowHoldsToolbarSplitterPanesAndStatusBar)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetDlgItem(CMainDlg::IDC_SPLITTER), dlg.GetSplitter());
    EXPECT_EQ(dlg.GetDlgItem(CMainDlg::IDC_TOOLBAR_VIEW), static_cast<CWnd*>(dlg.GetToolbarView()));
    EXPECT_EQ(dlg.GetDlgItem(CMainDlg::IDC_STATUS_BAR), static_cast<CWnd*>(dlg.GetStatusBar()));
    // Each pane view sits in the skinned scroll-bar frame that takes its place in the splitter.
    EXPECT_EQ(dlg.GetSplitter()->GetPane(0), static_cast<CWnd*>(dlg.GetPaneFrame(0)));
    EXPECT_EQ(dlg.GetSplitter()->GetPane(1), static_cast<CWnd*>(dlg.GetPaneFrame(1)));
    EXPECT_EQ(dlg.GetPaneFrame(0)->GetWrapped(), static_cast<CWnd*>(dlg.GetLeftPane()));
    EXPECT_EQ(dlg.GetPaneFrame(1)->GetWrapped(), static_cast<CWnd*>(dlg.GetRightPane()));
    // The model's panels: the sidebar on the left, the current right panel, the toolbar on top.
    EXPECT_EQ(dlg.GetLeftPane()->GetPanel(),
              static_cast<CBaseControlPanel*>(CSystemPanels::Of(dlg.GetCore()).GetSidebar()));
    EXPECT_EQ(dlg.GetRightPane()->GetPanel(), dlg.GetCore().GetRightPanel());
    EXPECT_EQ(dlg.GetToolbarView()->GetPanel(),
              static_cast<CBaseControlPanel*>(CSystemPanels::Of(dlg.GetCore()).GetToolbar()));
    EXPECT_EQ(dlg.GetLeftPane()->GetPanel()->GetHost(), static_cast<CWindow*>(dlg.GetLeftPane()));
    EXPECT_EQ(dlg.GetWindowText(), "Sondera - Untitled");

    RECT client{};
    dlg.GetClientRect(&client);
    const int cx = client.right, cy = client.bottom;
    // Toolbar and status bar heights scaled for DPI: the toolbar spans the top, the status bar the
    // bottom, and the splitter fills the space between them.
    const int status = ScaleDpi(20), toolbar = ScaleDpi(50);
    EXPECT_EQ(ChildRect(&dlg, dlg.GetToolbarView()), (RECT{0, 0, cx, toolbar}));
    EXPECT_EQ(ChildRect(&dlg, dlg.GetStatusBar()), (RECT{0, cy - status, cx, cy}));
    EXPECT_EQ(ChildRect(&dlg, dlg.GetSplitter()), (RECT{0, toolbar, cx, cy - status}));
    int width = 0, minWidth = 0;
    // The left column starts at 250 scaled pixels and cannot shrink below 150.
    dlg.GetSplitter()->GetColumnInfo(0, width, minWidth);
    EXPECT_EQ(width, ScaleDpi(250));
    EXPECT_EQ(minWidth, ScaleDpi(150));
}

TEST_F(MainDlgTest, AStartPutsTheWindowWhereItWasLeftAndLeavesThePreferencesFileAlone)
{
    const GoldenBytes stored = PreferencesOfVersion(7);
    const std::string bytes(stored.Get().begin(), stored.Get().end());
    std::filesystem::create_directories(PrefsPath().parent_path());
    // The preferences file is written before the dialog exists, so start-up reads this placement.
    std::ofstream(PrefsPath(), std::ios::binary) << bytes;

    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.IsWindowVisible());
    WINDOWPLACEMENT shown;
    ASSERT_TRUE(dlg.GetWindowPlacement(&shown));
    EXPECT_EQ(shown.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(shown.rcNormalPosition, (RECT{10, 20, 810, 620}));
    // Whatever the window system reports of the move and resize comes after the start.
    CPlatformApp::ProcessEvents(200);
    EXPECT_EQ(ReadFile(PrefsPath()), bytes);

    dlg.MoveWindow(140, 90, 800, 600);
    // A move made after start-up must change the file; the test polls for up to 10000.
    EXPECT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return ReadFile(PrefsPath()) != bytes; }, 10000))
        << "a move after the start is stored";
}

TEST_F(MainDlgTest, AFileOnTheCommandLineThatCannotBeOpenedIsReportedOverTheMainWindow)
{
    const std::filesystem::path broken = m_home / "broken.vma";
    // The file exists, but its content is not a system file, so opening it fails at start-up.
    std::ofstream(broken, std::ios::binary) << "no system file";
    CWindowWatchingModals modals;
    modals.ExpectMessageBox(IDOK);
    CMainDlg dlg;
    dlg.SetFileToOpen(broken);
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    ASSERT_EQ(modals.Asked().size(), 1u);
    // The single box came while the main window was already visible and active.
    EXPECT_EQ(modals.mainWindowShown, std::vector<bool>{true});
    EXPECT_EQ(modals.mainWindowActive, std::vector<bool>{true}) << "a box opens over the active window";
    EXPECT_EQ(dlg.GetWindowText(), "Sondera - Untitled");
    EXPECT_TRUE(modals.Unused().empty());
}

TEST_F(MainDlgTest, TheCloseBoxAsksBeforeAModifiedSystemGoes)
{
    ScopedModalScript modals;
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    dlg.GetCore().SetModified(true);
    // Cancel keeps the window open; No discards the changes and ends the dialog.
    modals->ExpectMessageBox(IDCANCEL);
    CInputSimulator::Close(&dlg);
    EXPECT_FALSE(dlg.HasEnded());
    EXPECT_TRUE(dlg.IsWindowVisible());
    modals->ExpectMessageBox(IDNO);
    CInputSimulator::Close(&dlg);
    EXPECT_TRUE(dlg.HasEnded());
}

TEST_F(MainDlgTest, ResizingTheWindowStoresItsPlacement)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // Set before OnInitDialog so start-up applies a normal show state.
    dlg.GetCore().GetPreferences().windowPlacement.showCommand = 1; // a normal window, not maximised
    dlg.OnInitDialog();
    dlg.MoveWindow(20, 30, 900, 640);
    // What is stored is the window's own placement, frame included, so that it reopens exactly there.
    const auto reported = [&] {
        WINDOWPLACEMENT current;
        dlg.GetWindowPlacement(&current);
        const RECT& r = current.rcNormalPosition;
        return CIntRect(r.left, r.top, r.right, r.bottom);
    };
    // Polls until the stored rectangle equals the one the window reports; that rectangle includes
    // the frame, hence at least 900 wide.
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return dlg.GetCore().GetPreferences().windowPlacement.normalPosition == reported(); }, 2000));
    EXPECT_GE(reported().Width(), 900);
    EXPECT_EQ(dlg.GetCore().GetPreferences().windowPlacement.showCommand, 1);
    EXPECT_TRUE(std::filesystem::exists(PrefsPath()));
}

TEST_F(MainDlgTest, MovingTheWindowStoresItsNewPosition)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.GetCore().GetPreferences().windowPlacement.showCommand = 1; // a normal window, not maximised
    dlg.OnInitDialog();
    dlg.MoveWindow(20, 30, 900, 640);
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return dlg.GetCore().GetPreferences().windowPlacement.normalPosition.Width() >= 900; }, 2000));
    const CIntRect before = dlg.GetCore().GetPreferences().windowPlacement.normalPosition;
    dlg.MoveWindow(140, 90, 900, 640); // same size: only a move notice tells where it went
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return dlg.GetCore().GetPreferences().windowPlacement.normalPosition.left == before.left + 120; }, 2000));
    const CIntRect& after = dlg.GetCore().GetPreferences().windowPlacement.normalPosition;
    EXPECT_EQ(after.top, before.top + 60);
    EXPECT_EQ(after.Width(), before.Width());
}

TEST_F(MainDlgTest, AWindowStoredMaximisedOpensMaximisedAndKeepsItsNormalRectangle)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    CWindowPlacement& stored = dlg.GetCore().GetPreferences().windowPlacement;
    // Stored maximised with an 800 by 600 normal rectangle (850-50 by 660-60); the window opens
    // maximised and keeps that size for restoring.
    stored.showCommand = 3;
    stored.normalPosition = CIntRect(50, 60, 850, 660);
    dlg.OnInitDialog();
    WINDOWPLACEMENT shown;
    ASSERT_TRUE(dlg.GetWindowPlacement(&shown));
    EXPECT_EQ(shown.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(shown.rcNormalPosition.right - shown.rcNormalPosition.left, 800);
    EXPECT_EQ(shown.rcNormalPosition.bottom - shown.rcNormalPosition.top, 600);
}

TEST_F(MainDlgTest, MessagesTheModelPostsReachTheWindow)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // The model posts a message with a payload; polling until nothing is pending shows the window
    // handled it.
    ASSERT_TRUE(dlg.GetCore().PostMessageToMainWnd(
        WM_APPLY_PARAM_VALUES, 0,
        std::make_unique<CParamValueListPayload>(std::vector{CParamValue(CParamAddress(-2, 0, 0, 9999, 0, 0), 1, 5)})));
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return dlg.PendingMessageCount() == 0; }, 10000));
}

} // namespace c_main_dlg_window_test
