// The main window itself: its child windows, their layout and the stored placement.

#include "app/CMainDlg.h"

#include "app/CMainView.h"
#include "controls/CBaseControlPanel.h"
#include "panels/CSidebarView.h"
#include "panels/CToolbarView.h"
#include "panels/CSystemPanels.h"

#include "controls/DrawingHelpers.h"
#include "foundation/types/CWindowPlacement.h"
#include "platform/CDC.h"
#include "platform/CMenu.h"
#include "platform/CSplitterWnd.h"

bool CMainDlg::Create()
{
    if (IsWindow())
        return false;
    if (!CreateTopLevel(nullptr, m_title.empty() ? "Sondera - Untitled" : m_title, 1024, 700))
        return false;
    SetMinimumSize(kMinTrackWidth, kMinTrackHeight);
    m_menu = std::make_unique<CMenu>();
    if (m_menu->LoadMenu(IDR_MAINFRAME))
        SetMenu(m_menu.get());

    RECT rect{0, 0, 50, 50};
    m_splitter = std::make_unique<CSplitterWnd>();
    if (m_splitter->Create(this, rect, IDC_SPLITTER)) {
        m_leftPane = std::make_unique<CMainView>();
        m_rightPane = std::make_unique<CMainView>();
        m_leftPane->CreateChild(m_splitter.get(), rect, IDC_SPLITTER);
        m_rightPane->CreateChild(m_splitter.get(), rect, IDC_SPLITTER + 1);
        m_splitter->SetColumnInfo(0, ScaleDpi(250), ScaleDpi(150));
        m_splitter->SetPane(0, m_leftPane.get());
        m_splitter->SetPane(1, m_rightPane.get());
        m_leftPane->SetPanel(CSystemPanels::Of(m_core).GetSidebar());
        m_rightPane->SetPanel(m_core.GetRightPanel());
        WrapPanesInSkinnedScrollBars();
    }
    m_statusBar = std::make_unique<CMainView>();
    m_statusBar->CreateChild(this, rect, IDC_STATUS_BAR);
    m_toolbarView = std::make_unique<CMainView>();
    m_toolbarView->CreateChild(this, rect, IDC_TOOLBAR_VIEW);
    m_toolbarView->SetWindowText("Toolbar");
    m_toolbarView->SetPanel(CSystemPanels::Of(m_core).GetToolbar());

    RECT client{};
    GetClientRect(&client);
    OnSize(client.right - client.left, client.bottom - client.top);
    return true;
}

void CMainDlg::OnSize(int width, int height)
{
    const int statusHeight = ScaleDpi(20);
    const int toolbarHeight = ScaleDpi(50);
    if (m_statusBar && m_statusBar->IsWindow()) {
        m_statusBar->MoveWindow(0, height - statusHeight, width, statusHeight);
        m_statusBar->ShowWindow(SW_SHOW);
        m_statusBar->Invalidate();
    }
    if (m_toolbarView && m_toolbarView->IsWindow()) {
        m_toolbarView->MoveWindow(0, 0, width, toolbarHeight);
        m_toolbarView->ShowWindow(SW_SHOW);
        m_toolbarView->Invalidate();
    }
    if (m_splitter && m_splitter->IsWindow()) {
        m_splitter->MoveWindow(0, toolbarHeight, width, height - statusHeight - toolbarHeight);
        m_splitter->ShowWindow(SW_SHOW);
        m_splitter->Invalidate();
    }
    RecordWindowPlacement();
}

void CMainDlg::OnMove(int, int)
{
    RecordWindowPlacement();
}

void CMainDlg::RecordWindowPlacement()
{
    WINDOWPLACEMENT current;
    if (!IsWindow() || !m_initialised || !GetWindowPlacement(&current))
        return;
    CWindowPlacement placement = m_core.GetPreferences().windowPlacement;
    placement.showCommand = int32_t(current.showCmd);
    const RECT& r = current.rcNormalPosition;
    placement.normalPosition = CIntRect(r.left, r.top, r.right, r.bottom);
    OnWindowPlacementChanged(placement);
}

void CMainDlg::OnPaint(CDC* dc, const RECT& clipBox)
{
    dc->FillSolidRect(&clipBox, kBackground);
}

void CMainDlg::ShowAtStoredPlacement()
{
    if (!IsWindow())
        return;
    const CWindowPlacement& placement = m_core.GetPreferences().windowPlacement;
    const CIntRect& r = placement.normalPosition;
    WINDOWPLACEMENT wanted;
    wanted.showCmd = placement.showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // A stored rectangle below the minimum size (or none) leaves the window at the size it was created with;
    // a maximised window still gets its normal rectangle, to return to when it is restored.
    if (r.Width() >= kMinTrackWidth && r.Height() >= kMinTrackHeight)
        wanted.rcNormalPosition = RECT{r.left, r.top, r.right, r.bottom};
    UpdateTitle();
    SetWindowPlacement(&wanted);
}

bool CMainDlg::PreTranslateMessage(UINT message, UINT virtualKey, UINT /*flags*/)
{
    CWnd* focus = CWnd::GetFocus();
    const bool editing =
        focus && (focus->GetDlgCtrlID() == IDC_VALUE_EDITOR || focus->GetDlgCtrlID() == IDC_NAME_EDITOR);
    if (message == WM_KEYDOWN && (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE)) {
        // An open in-place editor commits (Enter) or cancels (Escape); anywhere else the keys do
        // nothing, so they never act as a default button or close the window.
        return !editing;
    }
    if (message == WM_SYSKEYDOWN && virtualKey == VK_MENU) {
        // The edit is committed before a menu opens: taking the focus from it commits it.
        if (editing) {
            CWnd* host = focus->GetParent();
            (host ? host : static_cast<CWnd*>(this))->SetFocus();
        }
        return true;
    }
    return false;
}
