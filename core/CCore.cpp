/*
 * Runs the model's lifetime and its links to the main window and the floating panels, plus three
 * free dialog helpers. The constructor builds in a fixed order: the network service first, then
 * the log, the PIN attempts, firmware and module libraries, then the panels, the global
 * registration and an empty system. The destructor undoes this, ending with the network service
 * and the global pointer. Messages to the main window read the atomic m_mainWnd, so other threads
 * can post to it, and anything sent while no window is set is dropped.
 */
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDiscoveryInbox.h"
#include "comm/CNetworkService.h"
#include "core/AppDataPaths.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CSnapshot.h"
#include "core/CUndoRedoObject.h"
#include "core/IUserInterface.h"
#include "core/CRemoteFileBasePage.h"
#include "foundation/Messages.h"
#include "foundation/types/ErrorLog.h"
#include "platform/CAppFolders.h"
#include "platform/CModalService.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace {

// Atomic, so Get on any thread sees the instance being registered and cleared.
std::atomic<CCore*> g_core{nullptr};

} // namespace

CCore* CCore::Get()
{
    return g_core.load();
}

CCore::CCore()
{
    // First, so that a network thread that cannot start leaves nothing else to undo.
    m_network = std::make_unique<CNetworkService>([this](CDiscoveredMessage& m) { OnDiscovered(m); },
                                                  [this](const std::string& line) { WriteLogLine(line); });
    // 50 is the limit the m_log field gives as 50 KB.
    m_log.SetSizeLimit(50);
    m_log.SetPath(GetLogFilePath());
    // Failures handled quietly below the model (damaged records, dropped connections) go to this log from now on.
    SetErrorLogWriter([this](const std::string& line) { m_log.WriteLine(line); });
    m_pinAttempts.SetPath(GetErrorLogPath());
    m_pinAttempts.Load();
    ScanFirmwareFolder();
    LoadModuleLibraries();

    // The right pane starts on the system monitor.
    if (IUserInterface* ui = IUserInterface::Get())
        m_panels = ui->CreateSystemPanels(*this);
    ShowInRightPane(SystemPanel::Monitor);

    // Registered before NewSystem runs, so Get already returns this instance during it.
    g_core.store(this);

    // The empty system with its first rack.
    NewSystem(false);
}

CCore::~CCore()
{
    // Going offline disconnects the devices before DeleteContents removes them.
    if (m_online)
        SetOnline(false);
    DeleteContents();

    m_rightPanel = nullptr;
    m_panels.reset();

    // The network thread stops after the devices are gone; nothing of theirs is left on it.
    m_network.reset();

    CCore* expected = this;
    // Clears the pointer only while it still names this instance; a newer instance stays
    // registered.
    g_core.compare_exchange_strong(expected, nullptr);
    // The error log stops reaching m_log, which is destroyed with this object.
    SetErrorLogWriter({});
}

void CCore::LoadModuleLibraries()
{
    // A fresh store is filled aside and then swapped in; views holding the old shared pointer keep
    // the tree they show.
    auto store = std::make_shared<CModuleLibraryStore>();
    store->LoadFolder(GetModuleLibraryFolder());
    for (const std::string& message : store->GetMessages())
        m_log.WriteLine(message);
    m_moduleLibraries = std::move(store);
}

void CCore::ShowDeviceWarning(const std::string& utf8Text)
{
    ShowWarning(0, utf8Text);
}

boost::asio::io_context& CCore::GetIoService()
{
    return m_network->GetIoService();
}

bool CCore::PostMessageToMainWnd(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The atomic is read once, so the null check and the call use the same window.
    CWindow* window = m_mainWnd.load();
    return window && window->PostMessage(message, wParam, lParam);
}

bool CCore::PostMessageToMainWnd(UINT message, WPARAM wParam, std::unique_ptr<CMessagePayload> payload)
{
    CWindow* window = m_mainWnd.load();
    return window && window->PostMessage(message, wParam, std::move(payload));
}

LRESULT CCore::SendMessageToMainWnd(UINT message, WPARAM wParam)
{
    CWindow* window = m_mainWnd.load();
    return window ? window->SendMessage(message, wParam, 0) : 0;
}

void CCore::ApplyDeviceReport(std::int32_t deviceKey, std::vector<CParamValue> values, bool tileMeters)
{
    assert(CPlatformApp::IsUiThread() && "device reports are applied on the UI thread, in the receive handler");
    CWindow* window = m_mainWnd.load();
    // An empty value list with no meter tiling carries nothing to apply.
    if (window == nullptr || (values.empty() && !tileMeters))
        return;
    CDeviceReportPayload report(deviceKey, std::move(values), tileMeters);
    // SendMessage waits for the window to handle the report, so a report on the stack outlives its
    // use.
    window->SendMessage(WM_DEVICE_REPORT, DeviceKeyParam(deviceKey), report);
}

void CCore::ShowDevicePanel(CBaseControlPanel* panel)
{
    if (!panel)
        return;
    // A panel that is already listed only has its window raised; otherwise the window is opened
    // and the panel recorded.
    if (std::find(m_openPanels.begin(), m_openPanels.end(), panel) != m_openPanels.end()) {
        SendMessageToMainWnd(WM_RAISE_PANEL_WINDOW, reinterpret_cast<WPARAM>(panel));
        return;
    }
    SendMessageToMainWnd(WM_OPEN_PANEL_WINDOW, reinterpret_cast<WPARAM>(panel));
    AddOpenPanel(panel);
}

bool CCore::IsRightPanel(SystemPanel which) const
{
    // The m_rightPanel check keeps a missing system panel (null) from matching an empty right
    // pane.
    return m_panels && m_rightPanel && m_rightPanel == m_panels->Get(which);
}

bool CCore::IsMonitorShown() const
{
    return IsRightPanel(SystemPanel::Monitor);
}

bool CCore::IsSystemViewShown() const
{
    return IsRightPanel(SystemPanel::SystemView);
}

void CCore::ShowInRightPane(SystemPanel which)
{
    m_rightPanel = m_panels ? m_panels->Get(which) : nullptr;
}

void CCore::AddOpenPanel(CBaseControlPanel* panel)
{
    if (panel && std::find(m_openPanels.begin(), m_openPanels.end(), panel) == m_openPanels.end())
        m_openPanels.push_back(panel);
}

void CCore::RemoveOpenPanel(CBaseControlPanel* panel)
{
    // Erase-remove drops every entry equal to the panel, not only the first.
    m_openPanels.erase(std::remove(m_openPanels.begin(), m_openPanels.end(), panel), m_openPanels.end());
}

void CCore::ClearClipboards()
{
    // Kind 0 marks the clipboard empty; the content object stays until the next copy replaces it.
    for (auto& [family, clipboard] : m_clipboards)
        clipboard.kind = 0;
}

CRemoteFileBasePage* CCore::GetCurrentRemotePage()
{
    // A negative selection means no page; cast to uint32_t it would become a huge index.
    if (m_selectedPage < 0)
        return nullptr;
    return m_remoteFile.GetPage(uint32_t(m_selectedPage));
}

void CCore::DeleteContents()
{
    // Undo records first: a removed device lives only in its record.
    ClearUndoRedo();
    m_openPanels.clear();
    m_links.clear();
    m_devices.Clear();
    m_racks.clear();
    m_snapshots.clear();
    // Only the pending list takes the lock, because discovery appends to it from other threads.
    std::lock_guard<std::mutex> lock(m_pendingLock);
    m_pendingDevices.clear();
}

std::filesystem::path CCore::MakeTempFilePath()
{
    return CAppFolders::MakeTempFile("TempFile");
}

bool ShowWarning(int kind, const std::string& utf8Text)
{
    // Kind 1 offers OK and Cancel; any other kind, such as ShowDeviceWarning's 0, shows OK only.
    // True only when OK is pressed.
    const UINT buttons = kind == 1 ? MB_OKCANCEL : MB_OK;
    return MessageBox(utf8Text, "Sondera", buttons | MB_ICONEXCLAMATION) == IDOK;
}

bool AskDevicePin(CPinRequest& request)
{
    IUserInterface* ui = IUserInterface::Get();
    // Without an installed user interface the request counts as refused.
    return ui != nullptr && ui->AskPin(request);
}

bool AskGoOnlineChoice(bool& readFromDevices, bool& remember)
{
    IUserInterface* ui = IUserInterface::Get();
    return ui != nullptr && ui->AskGoOnlineChoice(readFromDevices, remember);
}
