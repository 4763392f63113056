// The main window's side of the messages that the model, the devices and the panels send or post
// to it, its floating panel windows, and timer 78 that offers devices found by discovery for
// matching. The records that messages carry are payloads the window owns; handlers only borrow them.

#include "app/CMainDlg.h"

#include "app/CMainView.h"
#include "app/CMatchDeviceOnlineDlg.h"
#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CControlDialog.h"
#include "controls/CSkinScrollWnd.h"
#include "foundation/CParamValue.h"
#include "foundation/Messages.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "panels/CSystemView.h"
#include "platform/Bitmap.h"
#include "platform/CSplitterWnd.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::uint32_t kSkinBitmap = 4055;

// Sets the model's two redraw flags for a batch and clears both when the batch ends.
class CRedrawBatch {
public:
    CRedrawBatch(CCore& core, bool overlay) : m_core(core)
    {
        m_core.SetDeferRedraw(true);
        m_core.SetOverlayRedraw(overlay);
    }
    ~CRedrawBatch()
    {
        m_core.SetDeferRedraw(false);
        m_core.SetOverlayRedraw(false);
    }
    CRedrawBatch(const CRedrawBatch&) = delete;
    CRedrawBatch& operator=(const CRedrawBatch&) = delete;

private:
    CCore& m_core;
};

bool IsValueMessage(UINT message)
{
    return message == WM_APPLY_PARAM_VALUE || message == WM_APPLY_PARAM_VALUES || message == WM_DEVICE_REPORT;
}

} // namespace

// ---- floating panel windows ----

void CMainDlg::OpenControlDialog(CBaseControlPanel* panel)
{
    if (!panel)
        return;
    auto window = std::make_unique<CControlDialog>(this);
    window->SetPanel(panel);
    if (!window->Create())
        return;
    window->ShowWindow(SW_SHOW);
    m_panelWindows.push_back(std::move(window));
}

std::vector<CControlDialog*> CMainDlg::GetPanelWindows() const
{
    std::vector<CControlDialog*> windows;
    for (const auto& window : m_panelWindows)
        windows.push_back(window.get());
    return windows;
}

CControlDialog* CMainDlg::FindPanelWindow(const CBaseControlPanel* panel) const
{
    for (const auto& window : m_panelWindows) {
        if (window->GetPanel() == panel)
            return window.get();
    }
    return nullptr;
}

void CMainDlg::ClearPanelWindows()
{
    std::vector<std::unique_ptr<CControlDialog>> windows;
    windows.swap(m_panelWindows);
    for (auto& window : windows)
        window->DestroyWindow();
}

void CMainDlg::ClosePanelWindow(CControlDialog* window)
{
    auto it = std::find_if(m_panelWindows.begin(), m_panelWindows.end(),
                           [window](const auto& w) { return w.get() == window; });
    if (it == m_panelWindows.end())
        return;
    std::unique_ptr<CControlDialog> closing = std::move(*it);
    m_panelWindows.erase(it);
    if (CBaseControlPanel* panel = closing->GetPanel())
        m_core.RemoveOpenPanel(panel);
    closing->DestroyWindow();
}

void CMainDlg::RefreshPanelWindow(CControlDialog* window)
{
    CBaseControlPanel* panel = window->GetPanel();
    if (!panel || !window->IsWindow())
        return;
    panel->RefreshFromModel();
    const CIntRect drawn = panel->RedrawVisible();
    const RECT invalid{drawn.left, drawn.top, drawn.right, drawn.bottom};
    window->InvalidateRect(&invalid, true);
}

void CMainDlg::QueuePanelRect(CBaseControlPanel* panel, const CIntRect& rect)
{
    // The first rectangle of a turn posts the flush; those posted meanwhile queue before it and join it.
    if (m_pendingPanelRects.empty())
        PostMessage(WM_INVALIDATE_PANEL_RECT, 0, 0);
    m_pendingPanelRects.emplace_back(panel, rect);
}

void CMainDlg::FlushPanelRects()
{
    std::vector<std::pair<CBaseControlPanel*, CIntRect>> pending;
    pending.swap(m_pendingPanelRects);
    while (!pending.empty()) {
        CBaseControlPanel* panel = pending.front().first;
        std::vector<CIntRect> rects;
        for (const auto& [p, r] : pending)
            if (p == panel)
                rects.push_back(r);
        std::erase_if(pending, [panel](const auto& entry) { return entry.first == panel; });
        // The windows looked up now: one may have closed since the rectangles were posted.
        if (CControlDialog* window = FindPanelWindow(panel))
            window->InvalidateRects(&rects);
        else if (CMainView* right = GetRightPane(); right && right->GetPanel() == panel)
            right->RedrawRects(rects);
    }
}

void CMainDlg::RedrawAllPanelWindows()
{
    for (CControlDialog* window : GetPanelWindows())
        RefreshPanelWindow(window);
}

// ---- views ----

void CMainDlg::RefreshView(CMainView* view)
{
    if (view)
        view->RefreshPanel();
}

void CMainDlg::RefreshRightPane()
{
    CMainView* view = GetRightPane();
    if (!view)
        return;
    // The model switches the right-pane panel and then asks for this refresh.
    if (view->GetPanel() != m_core.GetRightPanel())
        view->SetPanel(m_core.GetRightPanel());
    view->RefreshPanel();
}

void CMainDlg::WrapPanesInSkinnedScrollBars()
{
    if (!m_splitter)
        return;
    if (!m_skin)
        m_skin = Gdiplus::Bitmap::FromResource(kSkinBitmap);
    CMainView* panes[2] = {m_leftPane.get(), m_rightPane.get()};
    for (int column = 0; column < 2; ++column) {
        if (!panes[column] || m_paneFrames[column])
            continue;
        auto frame = std::make_unique<CSkinScrollWnd>();
        if (!frame->Wrap(panes[column], m_skin.get()))
            continue;
        // The frame takes the pane's place in the splitter.
        m_splitter->SetPane(column, frame.get());
        m_paneFrames[column] = std::move(frame);
    }
}

CSkinScrollWnd* CMainDlg::GetPaneFrame(int column) const
{
    return column >= 0 && column < 2 ? m_paneFrames[column].get() : nullptr;
}

// ---- parameter values ----

void CMainDlg::FlushDeferredRedraws()
{
    if (CMainView* right = GetRightPane())
        right->FlushDeferredRects();
    for (CControlDialog* window : GetPanelWindows())
        window->FlushDeferredRects();
}

void CMainDlg::OnApplyParamValues(const std::vector<CParamValue>& values)
{
    CRedrawBatch batch(m_core, false);
    for (const CParamValue& value : values) {
        std::vector<CIntRect> dirty;
        m_core.SetParamValue(value, CParamChange::NotSent(&dirty));
    }
    // The panels' collected rectangles are repainted once each; the batch's flags stay set
    // until then, so the floating windows know which kind of repaint was deferred.
    FlushDeferredRedraws();
}

void CMainDlg::OnDeviceReport(const CDeviceReportPayload& report)
{
    // A report that arrives while a batch is being applied is dropped: the batch's values win.
    if (m_core.IsDeferRedraw() || m_core.IsOverlayRedraw())
        return;
    {
        CRedrawBatch batch(m_core, true);
        for (const CParamValue& value : report.values)
            m_core.ApplyParamToDevice(value, nullptr);
        FlushDeferredRedraws();
    }
    if (m_closing)
        return;
    // The values marked the device's tile; a report of levels alone marks it here. One repaint for both.
    if (CSysMonPanel* monitor = GetShownMonitor()) {
        if (report.tileMeters)
            monitor->MarkTile(report.deviceKey, false);
        monitor->RedrawMarkedTiles();
    }
}

// ---- devices ----

CSysMonPanel* CMainDlg::GetShownMonitor() const
{
    CSysMonPanel* monitor = CSystemPanels::Of(m_core).GetMonitorPanel();
    return monitor && m_core.GetRightPanel() == static_cast<CBaseControlPanel*>(monitor) ? monitor : nullptr;
}

void CMainDlg::RefreshTiles()
{
    if (GetShownMonitor())
        RefreshRightPane();
}

void CMainDlg::RedrawMarkedTiles()
{
    if (CSysMonPanel* monitor = GetShownMonitor())
        monitor->RedrawMarkedTiles();
    else if (CSysMonPanel* hidden = CSystemPanels::Of(m_core).GetMonitorPanel())
        hidden->ForgetMarkedTiles();
}

void CMainDlg::RedrawTilesOfPanel(const CBaseControlPanel* panel)
{
    CSysMonPanel* monitor = GetShownMonitor();
    if (!monitor)
        return;
    // A panel refreshed whole shows a change of many values of its device: that device's tile reads them too.
    if (!panel)
        monitor->MarkAllTiles(false);
    else
        for (CDevice* device : m_core.GetDevices())
            if (device->FindControlPanel() == panel)
                monitor->MarkTile(device->GetKey(), false);
    monitor->RedrawMarkedTiles();
}

void CMainDlg::OnDiscoveryTimer()
{
    if (!m_core.GetFirstPendingDevice())
        return;
    if (!m_matchDialog)
        m_matchDialog = std::make_unique<CMatchDeviceOnlineDlg>(m_core);
    if (m_matchDialog->IsShown())
        return;
    m_matchDialog->SetShown(true);
    // Owned by the main window, so that it always stays in front of it: a window of its own could open
    // behind the main window the user is working in, and stay there unseen.
    if (!m_matchDialog->IsWindow() && !m_matchDialog->Create(this)) {
        m_matchDialog->SetShown(false);
        return;
    }
    m_matchDialog->ShowWindow(SW_SHOW);
    m_matchDialog->RefreshList();
}

// ---- the dispatcher ----

bool CMainDlg::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message < WM_USER || message > WM_USER + 0x7FFF)
        return false;
    result = 1;
    // While the window closes, what is still queued is dropped (the window frees its payload); only values
    // reach the model.
    if (m_closing && !IsValueMessage(message)) {
        result = 0;
        return true;
    }
    auto* panel = reinterpret_cast<CBaseControlPanel*>(wParam);
    switch (message) {
    case WM_DEVICE_ADDED:
        if (m_core.FindDevice(DeviceKeyOf(wParam))) {
            RefreshRightPane();
            RefreshView(GetLeftPane());
        }
        return true;
    case WM_PANEL_DELETED:
        std::erase_if(m_pendingPanelRects, [panel](const auto& pending) { return pending.first == panel; });
        if (CControlDialog* window = FindPanelWindow(panel))
            ClosePanelWindow(window);
        if (panel)
            m_core.RemoveOpenPanel(panel);
        return true;
    case WM_OPEN_PANEL_WINDOW:
    case WM_REOPEN_PANEL_WINDOW:
        OpenControlDialog(panel);
        return true;
    case WM_PANEL_WINDOW_CLOSED:
        ClosePanelWindow(reinterpret_cast<CControlDialog*>(wParam));
        return true;
    case WM_RAISE_PANEL_WINDOW:
        if (CControlDialog* window = FindPanelWindow(panel))
            window->Raise();
        return true;
    case WM_REFRESH_PANEL_WINDOW:
    case WM_REPAINT_PANEL_WINDOW:
        if (panel) {
            for (CControlDialog* window : GetPanelWindows())
                if (window->GetPanel() == panel)
                    RefreshPanelWindow(window);
        }
        RedrawTilesOfPanel(panel);
        return true;
    case WM_INVALIDATE_PANEL_RECT: {
        // Without a panel and a rectangle: the flush this window posted to itself behind the rectangles.
        if (!panel && wParam == 0 && !GetPayload<CIntRect>()) {
            FlushPanelRects();
            return true;
        }
        if (const CIntRect* rect = GetPayload<CIntRect>(); rect && panel)
            QueuePanelRect(panel, *rect);
        return true;
    }
    case WM_DEVICE_CONNECTED:
    case WM_DEVICE_DISCONNECTED:
        RefreshView(GetLeftPane());
        if (CSysMonPanel* monitor = GetShownMonitor()) {
            if (CDevice* device = m_core.FindDevice(DeviceKeyOf(wParam)))
                monitor->RedrawDeviceTile(device, true);
        }
        return true;
    case WM_APPLY_PARAM_VALUE:
        if (const CParamValue* value = GetPayload<CParamValue>()) {
            std::vector<CIntRect> dirty;
            m_core.SetParamValue(*value, CParamChange::NotSent(&dirty));
        }
        return true;
    case WM_APPLY_PARAM_VALUES:
        if (const auto* values = GetPayload<std::vector<CParamValue>>())
            OnApplyParamValues(*values);
        return true;
    case WM_DEVICE_REPORT:
        if (const auto* report = GetPayload<CDeviceReportPayload>())
            OnDeviceReport(*report);
        return true;
    case WM_DEVICE_TILE_CHANGED:
        RefreshTiles();
        return true;
    case WM_REFRESH_LEFT_PANE:
        RefreshView(GetLeftPane());
        return true;
    case WM_REFRESH_TOOLBAR:
        RefreshView(GetToolbarView());
        return true;
    case WM_REFRESH_ALL_PANEL_WINDOWS:
        RedrawAllPanelWindows();
        RedrawTilesOfPanel(nullptr);
        return true;
    case WM_REDRAW_MONITOR_TILES:
        RedrawMarkedTiles();
        return true;
    case WM_REFRESH_RIGHT_PANE:
        RefreshRightPane();
        return true;
    case WM_PANEL_TITLE_CHANGED:
        if (CControlDialog* window = FindPanelWindow(panel))
            window->UpdateTitle();
        return true;
    case WM_REFRESH_REMOTE_EDITORS:
        m_core.RefreshRemoteControllerPanels();
        return true;
    case WM_REDRAW_MODULE_OBJECTS:
        // The system view's module boxes repaint their level bars, each through its device family's tile.
        if (CSystemView* view = CSystemPanels::Of(m_core).GetSystemView())
            view->RedrawModuleMeters();
        return true;
    case WM_REDRAW_RIGHT_PANE_RECTS:
        if (CMainView* right = GetRightPane(); right)
            if (const auto* rects = GetPayload<std::vector<CIntRect>>())
                right->RedrawRects(*rects);
        return true;
    default:
        if (IsReservedMessage(message))
            return true;
        // The replies nobody handles, and whatever else.
        result = 0;
        return false;
    }
}
