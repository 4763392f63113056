#include "controls/CSkinScrollWnd.h"
#include "app/CMainView.h"
#include "controls/CBaseControlPanel.h"
#include "controls/DrawingHelpers.h"
#include "panels/CSidebarView.h"
#include "panels/CToolbarView.h"
#include "core/CParamValue.h"
#include "core/Messages.h"
#include "platform/testing/CInputSimulator.h"
#include "platform/CPlatformApp.h"
#include "platform/CSplitterWnd.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/ScopedModalScript.h"

namespace {

RECT ChildRect(const CWnd* parent, const CWnd* child) {
    RECT r{};
    child->GetWindowRect(&r);
    POINT topLeft{r.left, r.top};
    parent->ScreenToClient(&topLeft);
    return RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
}

TEST_F(MainDlgTest, TheWindowHoldsToolbarSplitterPanesAndStatusBar) {
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    dlg.ShowAtStoredPlacement();
    EXPECT_EQ(dlg.GetDlgItem(CMainDlg::IDC_SPLITTER), dlg.GetSplitter());
    EXPECT_EQ(dlg.GetDlgItem(CMainDlg::IDC_TOOLBAR_VIEW), static_cast<CWnd*>(dlg.GetToolbarView()));
    EXPECT_EQ(dlg.GetDlgItem(CMainDlg::IDC_STATUS_BAR), static_cast<CWnd*>(dlg.GetStatusBar()));
    // Each pane view sits in the skinned scroll-bar frame that takes its place in the splitter.
    EXPECT_EQ(dlg.GetSplitter()->GetPane(0), static_cast<CWnd*>(dlg.GetPaneFrame(0)));
    EXPECT_EQ(dlg.GetSplitter()->GetPane(1), static_cast<CWnd*>(dlg.GetPaneFrame(1)));
    EXPECT_EQ(dlg.GetPaneFrame(0)->GetWrapped(), static_cast<CWnd*>(dlg.GetLeftPane()));
    EXPECT_EQ(dlg.GetPaneFrame(1)->GetWrapped(), static_cast<CWnd*>(dlg.GetRightPane()));
    // The model's panels: the sidebar on the left, the current right panel, the toolbar on top.
    EXPECT_EQ(dlg.GetLeftPane()->GetPanel(), static_cast<CBaseControlPanel*>(dlg.GetCore().GetSidebar()));
    EXPECT_EQ(dlg.GetRightPane()->GetPanel(), dlg.GetCore().GetRightPanel());
    EXPECT_EQ(dlg.GetToolbarView()->GetPanel(), static_cast<CBaseControlPanel*>(dlg.GetCore().GetToolbar()));
    EXPECT_EQ(dlg.GetLeftPane()->GetPanel()->GetHost(), static_cast<CWindow*>(dlg.GetLeftPane()));
    EXPECT_EQ(dlg.GetWindowText(), "Sondera - Untitled");

    RECT client{};
    dlg.GetClientRect(&client);
    const int cx = client.right, cy = client.bottom;
    const int status = ScaleDpi(20), toolbar = ScaleDpi(50);
    EXPECT_EQ(ChildRect(&dlg, dlg.GetToolbarView()), (RECT{0, 0, cx, toolbar}));
    EXPECT_EQ(ChildRect(&dlg, dlg.GetStatusBar()), (RECT{0, cy - status, cx, cy}));
    EXPECT_EQ(ChildRect(&dlg, dlg.GetSplitter()), (RECT{0, toolbar, cx, cy - status}));
    int width = 0, minWidth = 0;
    dlg.GetSplitter()->GetColumnInfo(0, width, minWidth);
    EXPECT_EQ(width, ScaleDpi(250));
    EXPECT_EQ(minWidth, ScaleDpi(150));
}

TEST_F(MainDlgTest, TheCloseBoxAsksBeforeAModifiedSystemGoes) {
    ScopedModalScript modals;
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    dlg.ShowAtStoredPlacement();
    dlg.GetCore().SetModified(true);
    modals->ExpectMessageBox(IDCANCEL);
    CInputSimulator::Close(&dlg);
    EXPECT_FALSE(dlg.HasEnded());
    EXPECT_TRUE(dlg.IsWindowVisible());
    modals->ExpectMessageBox(IDNO);
    CInputSimulator::Close(&dlg);
    EXPECT_TRUE(dlg.HasEnded());
}

TEST_F(MainDlgTest, ResizingTheWindowStoresItsPlacement) {
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    dlg.GetCore().GetPreferences().windowPlacement.showCommand = 1; // a normal window, not maximised
    dlg.ShowAtStoredPlacement();
    dlg.MoveWindow(20, 30, 900, 640);
    // What is stored is the window's own placement, frame included, so that it reopens exactly there.
    const auto reported = [&] {
        WINDOWPLACEMENT current;
        dlg.GetWindowPlacement(&current);
        const RECT& r = current.rcNormalPosition;
        return CIntRect(r.left, r.top, r.right, r.bottom);
    };
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil(
        [&] { return dlg.GetCore().GetPreferences().windowPlacement.normalPosition == reported(); }, 2000));
    EXPECT_GE(reported().Width(), 900);
    EXPECT_EQ(dlg.GetCore().GetPreferences().windowPlacement.showCommand, 1);
    EXPECT_TRUE(std::filesystem::exists(PrefsPath()));
}

TEST_F(MainDlgTest, MovingTheWindowStoresItsNewPosition) {
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    dlg.GetCore().GetPreferences().windowPlacement.showCommand = 1; // a normal window, not maximised
    dlg.ShowAtStoredPlacement();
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

TEST_F(MainDlgTest, AWindowStoredMaximisedOpensMaximisedAndKeepsItsNormalRectangle) {
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.OnInitDialog();
    CWindowPlacement& stored = dlg.GetCore().GetPreferences().windowPlacement;
    stored.showCommand = 3;
    stored.normalPosition = CIntRect(50, 60, 850, 660);
    dlg.ShowAtStoredPlacement();
    WINDOWPLACEMENT shown;
    ASSERT_TRUE(dlg.GetWindowPlacement(&shown));
    EXPECT_EQ(shown.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(shown.rcNormalPosition.right - shown.rcNormalPosition.left, 800);
    EXPECT_EQ(shown.rcNormalPosition.bottom - shown.rcNormalPosition.top, 600);
}

TEST_F(MainDlgTest, MessagesTheModelPostsReachTheWindow) {
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    auto* values = new std::vector<CParamValue*>{new CParamValue(CParamAddress(-2, 0, 0, 9999, 0, 0), 1, 5)};
    ASSERT_TRUE(dlg.GetCore().PostMessageToMainWnd(WM_APPLY_PARAM_VALUES, WPARAM(values)));
    ASSERT_TRUE(CPlatformApp::ProcessEventsUntil([&] { return dlg.PendingMessageCount() == 0; }, 2000));
}

} // namespace
