/*
 * Runs the main window. It holds the model (m_core), loads the preferences at start-up and writes
 * them back, and turns menu and accelerator commands into file, edit, online and device actions.
 * It drives three timers: autosave, discovery and delayed preference writes. Actions that replace
 * or close the system pass through AskSaveIfModified first. A file-scope pointer, set in the
 * constructor and cleared in the destructor, lets the static updater callbacks and other code
 * reach the one instance. Closing goes through OnClose and EndDialog, which stop timers, flush a
 * pending preference write and call the end handler once.
 */
#include "app/CMainDlg.h"

#include "app/CApplicationPrefsDlg.h"
#include "app/CDorvaneApp.h"
#include "app/CMatchDeviceOnlineDlg.h"
#include "controls/CControlDialog.h"
#include "controls/CSkinScrollWnd.h"
#include "platform/Bitmap.h"
#include "app/CMainView.h"
#include "comm/CDevice.h"
#include "core/AppDataPaths.h"
#include "foundation/CParamValue.h"
#include "foundation/Messages.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CWindowPlacement.h"
#include "platform/CAppFolders.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CPlatformApp.h"
#include "platform/CSplitterWnd.h"
#include "platform/CursorPos.h"
#include "platform/OpenDocument.h"
#include "platform/WinSparkle.h"

#include <cassert>
#include <cstdio>

namespace {

CMainDlg* g_mainDlg = nullptr;

const char* const kModifiedPrompt = "This file has been modified, do you want to save it?";

// The value of an autosave interval in milliseconds.
UINT AutosaveIntervalMs(int32_t minutes)
{
    // For example, 5 minutes gives 300000 ms.
    return UINT(minutes) * 60000u;
}

} // namespace

CMainDlg::CMainDlg()
{
    assert(CPlatformApp::IsUiThread() && "the main dialog belongs to the user-interface thread");
    g_mainDlg = this;
    m_core.SetMainWindow(this);
}

CMainDlg::~CMainDlg()
{
    if (IsWindow())
        SetMenu(nullptr);
    // Floating windows and the matching dialog let their panels and devices go first.
    m_matchDialog.reset();
    ClearPanelWindows();
    // The skinned frames put the panes back before the panes go.
    m_paneFrames[0].reset();
    m_paneFrames[1].reset();
    // The panes go before the model whose panels they will show.
    m_statusBar.reset();
    m_toolbarView.reset();
    m_leftPane.reset();
    m_rightPane.reset();
    m_splitter.reset();
    // The timers are stopped before the final preference write so none can fire into a
    // half-destroyed window.
    KillTimer(kAutosaveTimer);
    KillTimer(kDiscoveryTimer);
    KillTimer(kPreferencesTimer);
    if (m_prefsWritePending)
        WritePreferences();
    m_core.SetMainWindow(nullptr);
    // The global is cleared only if it still names this instance.
    if (g_mainDlg == this)
        g_mainDlg = nullptr;
}

CMainDlg* CMainDlg::Get()
{
    return g_mainDlg;
}

std::filesystem::path CMainDlg::GetAppPrefsPath()
{
    // Without an app-data folder there is nowhere to keep preferences. Callers treat the empty
    // path as "skip reading and writing".
    if (CAppFolders::AppDataFolder().empty())
        return {};
    return ::GetAppPrefsPath();
}

bool CMainDlg::OnInitDialog()
{
    win_sparkle_set_can_shutdown_callback(&CMainDlg::CanShutdownCallback);
    win_sparkle_set_shutdown_request_callback(&CMainDlg::ShutdownRequestCallback);

    const std::filesystem::path prefsPath = GetAppPrefsPath();
    std::error_code error;
    // Preferences are loaded before the autosave timer starts and before the placement is applied,
    // because both read them.
    if (!prefsPath.empty() && std::filesystem::exists(prefsPath, error)) {
        CXPArchive ar(prefsPath, CXPArchive::ModeLoad);
        m_core.GetPreferences().Serialize(ar);
    }

    RestartAutosaveTimer();
    SetTimer(kDiscoveryTimer, 1000);

    // The window is on screen and active before the file at start is opened, so that whatever that
    // asks or reports opens over it rather than alone on the screen: the window system may take a
    // while to activate a window it has just shown. A window that was minimised when it was stored
    // opens as a normal window. Applied before the window counts as initialised, the stored placement
    // is not written back.
    CWindowPlacement& placement = m_core.GetPreferences().windowPlacement;
    if (placement.showCommand == 2)
        placement.showCommand = 1;
    ShowAtStoredPlacement();
    SetFocus();

    if (!m_fileToOpen.empty()) {
        NewSystem(false);
        AskSaveIfModified();
        NewSystem(false);
        if (OpenSystemFile(m_fileToOpen)) {
            UpdateTitle();
            m_core.SetModified(false);
        }
    } else if (IsLoadLastFileEnabled()) {
        OpenRecentFile(0);
        UpdateTitle();
    }
    UpdateTitle();
    // Files opened so far were part of the start-up and stay out of the recent-file list.
    m_core.SetStartupFinished(true);

    // Placement changes before this point are ignored by OnWindowPlacementChanged.
    m_initialised = true;
    m_core.WriteLogLine("Quorline Started");
    return true;
}

void CMainDlg::UpdateTitle()
{
    const std::filesystem::path& path = m_core.GetFilePath();
    // For example, C:\work\hall.sys gives "... - hall.sys", and no path gives "... - Untitled".
    m_title = "Sondera - " + (path.empty() ? std::string("Untitled") : path.filename().string());
    // The title is kept in m_title even before the window exists.
    if (IsWindow())
        SetWindowText(m_title);
}

// Returns true when the caller may go on and discard or replace the system. A Cancel or a closed
// box returns false.
bool CMainDlg::AskSaveIfModified()
{
    if (!m_core.IsModified())
        return true;
    switch (MessageBox(kModifiedPrompt, "Close File", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // The caller goes on only when the work is really saved: a cancelled Save As or a failed
        // save keeps the system open as it is.
        if (!m_core.GetFilePath().empty()) {
            const bool saved = SaveSystemFile(m_core.GetFilePath());
            UpdateTitle();
            return saved;
        }
        return SaveSystemFileAs();
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool CMainDlg::SaveSystemFileAs()
{
    const std::optional<std::string> path =
        CModalService::Get().GetSaveFileName(m_core.SystemFileDialogOptions("Save System File"));
    // A cancelled file box counts as not saved.
    if (!path)
        return false;
    const bool saved = SaveSystemFile(*path);
    UpdateTitle();
    return saved;
}

void CMainDlg::OnFileSave()
{
    if (m_core.GetFilePath().empty()) {
        SaveSystemFileAs();
        return;
    }
    SaveSystemFile(m_core.GetFilePath());
    UpdateTitle();
}

void CMainDlg::OnFileOpen()
{
    // New and Open are refused while online, and the menu greys them for the same reason.
    if (m_core.IsOnline() || !AskSaveIfModified())
        return;
    const std::optional<std::string> path =
        CModalService::Get().GetOpenFileName(m_core.SystemFileDialogOptions("Open System File"));
    if (!path)
        return;
    // The model replaces the open system only once the file has been read whole: a damaged file loses nothing.
    if (OpenSystemFile(*path)) {
        UpdateTitle();
        m_core.SetModified(false);
    }
}

void CMainDlg::OnFileNew()
{
    if (m_core.IsOnline() || !AskSaveIfModified())
        return;
    NewSystem(true);
    UpdateTitle();
}

void CMainDlg::OpenRecentFile(int n)
{
    if (!AskSaveIfModified())
        return;
    // A failed open leaves the modified flag and title as they were.
    if (OpenSystemFile(CDorvaneApp::GetRecentFileName(n))) {
        UpdateTitle();
        m_core.SetModified(false);
    }
}

std::vector<std::string> CMainDlg::GetRecentFileMenuTexts() const
{
    std::vector<std::string> texts;
    for (int n = 0; n < CDorvaneApp::kRecentFileCount; ++n) {
        const std::string path = CDorvaneApp::GetRecentFileName(n);
        // The list is read entry by entry until the first empty one. For example, two stored files
        // give "&1 path" and "&2 path", where & marks the menu shortcut digit.
        if (path.empty())
            break;
        texts.push_back("&" + std::to_string(n + 1) + " " + path);
    }
    return texts;
}

void CMainDlg::OnInitMenuPopup(CMenu* menu)
{
    if (!menu)
        return;
    // A menu whose first item is the placeholder is rebuilt from the device list each time it
    // opens.
    if (menu->GetMenuItemCount() > 0 && menu->GetMenuItemID(0) == ID_DEVICE_ADD_PLACEHOLDER) {
        menu->RemoveAll();
        for (const CDeviceMenuEntry& entry : GetDeviceAddEntries())
            menu->AppendMenu(MF_STRING, entry.id, entry.text);
    }

    // The recent files take the place of the entries listed last time (or of "Recent File").
    const UINT lastRecent = ID_FILE_MRU_FIRST + UINT(CDorvaneApp::kRecentFileCount) - 1;
    int recentAt = -1;
    // Walking from the end keeps the remaining positions valid while deleting. recentAt ends at
    // the lowest position found, where the new entries go.
    for (int i = menu->GetMenuItemCount() - 1; i >= 0; --i) {
        const UINT id = menu->GetMenuItemID(i);
        if (id >= ID_FILE_MRU_FIRST && id <= lastRecent) {
            menu->DeleteMenu(UINT(i), MF_BYPOSITION);
            recentAt = i;
        }
    }
    if (recentAt >= 0) {
        const std::vector<std::string> texts = GetRecentFileMenuTexts();
        if (texts.empty())
            menu->InsertMenu(UINT(recentAt), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FIRST, "Recent File");
        for (size_t n = 0; n < texts.size(); ++n)
            menu->InsertMenu(UINT(recentAt) + UINT(n), MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FIRST + UINT(n),
                             texts[n]);
    }

    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const UINT id = menu->GetMenuItemID(i);
        // Items with id 0 or all bits set are left as they are.
        if (id == 0 || id == 0xFFFFFFFF)
            continue;
        const CCommandState state = GetCommandState(id);
        menu->EnableMenuItem(UINT(i), MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        menu->CheckMenuItem(UINT(i), MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
        // Replacing the text resets the item's flags, so the check and grey states are passed
        // again.
        if (!state.text.empty())
            menu->ModifyMenu(
                UINT(i), MF_BYPOSITION | MF_STRING | (state.checked ? MF_CHECKED : 0) | (state.enabled ? 0 : MF_GRAYED),
                id, state.text);
    }
}

const std::vector<CDeviceMenuEntry>& CMainDlg::GetDeviceAddEntries()
{
    // The models offered for adding by hand, in the order the maker lists them.
    static const std::vector<CDeviceMenuEntry> entries = [] {
        struct Model {
            int32_t code;
            const char* text;
        };
        static const Model models[] = {
            {313, "VMA R7A-313 Processor"}, {314, "VMA R7A-314 Processor"}, {202, "VMA Q5M-202 Amplifier"},
            {305, "VMA R7A-305 Processor"}, {225, "VMA Q5M-225 Amplifier"}, {206, "VMA Q5M-206 Amplifier"},
            {207, "VMA Q5M-207 Amplifier"}, {228, "VMA Q5M-228 Amplifier"}, {524, "VMA R7B-524 Amplifier"},
            {522, "VMA R7B-522 Amplifier"}, {521, "VMA R7B-521 Amplifier"}, {407, "VMA H8Q-407 Wall Panel"},
        };
        std::vector<CDeviceMenuEntry> list;
        // Each id is the base plus the model code, so OnDeviceAdd recovers the code by
        // subtraction. For example, code 313 gives ID_DEVICE_ADD_BASE + 313.
        for (const Model& m : models)
            list.push_back({ID_DEVICE_ADD_BASE + UINT(m.code), m.text});
        return list;
    }();
    return entries;
}

bool CMainDlg::IsAddableModelCode(int32_t code)
{
    struct Range {
        int32_t first, last;
    };
    static const Range ranges[] = {{201, 211}, {213, 238}, {240, 240}, {242, 243}, {301, 306}, {311, 322},
                                   {401, 401}, {405, 407}, {501, 502}, {505, 508}, {511, 514}, {521, 526}};
    // Ranges are inclusive. For example, 212 and 239 fall in gaps and are refused. Every code in
    // the add menu lies inside a range.
    for (const Range& r : ranges)
        if (code >= r.first && code <= r.last)
            return true;
    return false;
}

void CMainDlg::OnDeviceAdd(UINT id)
{
    const int32_t code = int32_t(id) - int32_t(ID_DEVICE_ADD_BASE);
    if (!IsAddableModelCode(code))
        return;
    // When CreateDevice returns null, nothing is added.
    if (std::unique_ptr<CDevice> device = m_core.CreateDevice(code, 0, std::string(), std::string()))
        m_core.AddDevice(std::move(device), 0, true);
}

void CMainDlg::ShowAddDeviceMenu()
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (const CDeviceMenuEntry& entry : GetDeviceAddEntries())
        menu.AppendMenu(MF_STRING, entry.id, entry.text);
    POINT cursor{};
    GetCursorPos(&cursor);
    // With TPM_RETURNCMD the chosen id is returned instead of posted. 0 means the menu was
    // dismissed.
    const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, cursor.x, cursor.y, nullptr);
    if (chosen != 0)
        OnDeviceAdd(chosen);
}

void CMainDlg::OnEditUndo()
{
    // The Undo and Redo guards let the accelerators call these even when the menu would show them
    // greyed.
    if (CanUndo())
        m_core.Undo();
}

void CMainDlg::OnEditRedo()
{
    if (CanRedo())
        m_core.Redo();
}

bool CMainDlg::NewSystem(bool notifyWindows)
{
    return m_core.NewSystem(notifyWindows);
}
bool CMainDlg::OpenSystemFile(const std::filesystem::path& path)
{
    return m_core.OpenSystemFile(path);
}
bool CMainDlg::SaveSystemFile(const std::filesystem::path& path)
{
    return m_core.SaveSystemFile(path);
}
void CMainDlg::SetOnline(bool online)
{
    m_core.SetOnline(online);
}
bool CMainDlg::CanUndo() const
{
    return m_core.CanUndo();
}
bool CMainDlg::CanRedo() const
{
    return m_core.CanRedo();
}

void CMainDlg::OnGoOnline()
{
    SetOnline(!m_core.IsOnline());
}

void CMainDlg::OnCheckForUpdates()
{
    win_sparkle_check_update_with_ui();
}

void CMainDlg::OnQuickStartGuide()
{
    const int result = OpenDocumentWithDesktop(CAppFolders::ExecutableFolder() / "QuickStartGuide.pdf");
    // The call's result is treated as failure when it is 32 or below, and that number is shown to
    // the user.
    if (result <= 32) {
        char text[96];
        std::snprintf(text, sizeof(text), "Could not open Quick Start Guide, Error Code = %d", result);
        MessageBox(text, "Sondera", MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainDlg::OnApplicationSettings()
{
    CAppPreferences& prefs = m_core.GetPreferences();
    // The dialog edits a copy, so Cancel changes nothing.
    CAppPreferences shown(prefs);
    // The box shows what the updater will really do, whatever the record last said.
    shown.checkForUpdates = win_sparkle_get_automatic_check_for_updates();
    CApplicationPrefsDlg dialog(shown, this);
    if (dialog.DoModal() != IDOK)
        return;

    const CAppPreferences before(prefs);
    prefs = dialog.GetPreferences(); // leaves the window placement alone
    const std::filesystem::path path = GetAppPrefsPath();
    if (!path.empty())
        m_core.SavePreferences(path);
    win_sparkle_set_automatic_check_for_updates(prefs.checkForUpdates);
    if (prefs.autosaveMinutes != before.autosaveMinutes)
        RestartAutosaveTimer();
    m_core.PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
    // Value fields paint the text they formatted when last refreshed: a new unit or Q form must reach them now.
    if (prefs.delayUnit != before.delayUnit || prefs.qAsBandwidth != before.qAsBandwidth) {
        m_core.PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        m_core.PostMessageToMainWnd(WM_REFRESH_ALL_PANEL_WINDOWS);
    }
}

void CMainDlg::RestartAutosaveTimer()
{
    const int32_t minutes = m_core.GetPreferences().autosaveMinutes;
    // Zero stops autosaving. Any other value restarts the timer from now with the new interval.
    if (minutes == 0)
        KillTimer(kAutosaveTimer);
    else
        SetTimer(kAutosaveTimer, AutosaveIntervalMs(minutes));
}

void CMainDlg::OnAutosaveTimer()
{
    const std::filesystem::path path = m_core.GetFilePath();
    // An untitled system is never autosaved, because it has no path.
    if (path.empty())
        return;
    // The title shows the autosave only while SaveSystemFile runs, and UpdateTitle restores it.
    m_title = "Autosaving file " + path.string();
    if (IsWindow())
        SetWindowText(m_title);
    SaveSystemFile(path);
    UpdateTitle();
}

void CMainDlg::OnWindowPlacementChanged(const CWindowPlacement& placement)
{
    if (!m_initialised)
        return;
    CWindowPlacement normalised = placement;
    // Positions are normalised before comparing so that equal placements compare equal.
    normalised.normalPosition.Normalize();
    CWindowPlacement& stored = m_core.GetPreferences().windowPlacement;
    // The window system confirms where it put the window at start; that is what is stored already.
    if (normalised == stored)
        return;
    stored = normalised;
    if (GetAppPrefsPath().empty())
        return;
    // A dragged window reports a move per pixel; the file is rewritten at most once a second, and
    // the last placement of a burst is written when the burst is over.
    const auto now = std::chrono::steady_clock::now();
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastPrefsWrite).count();
    // Taking an interval of 1000 ms as an example: a move 300 ms after the last write sets the
    // timer for 700 ms. Moves during that wait only update the stored placement, which the timer
    // then writes once.
    if (!m_prefsWritePending && since >= kPreferencesWriteIntervalMs) {
        WritePreferences();
        return;
    }
    if (!m_prefsWritePending) {
        m_prefsWritePending = true;
        SetTimer(kPreferencesTimer, UINT(kPreferencesWriteIntervalMs - since));
    }
}

void CMainDlg::WritePreferences()
{
    // Clearing the flag and the timer first means the timer, EndDialog and the destructor do not
    // write the same placement twice.
    m_prefsWritePending = false;
    KillTimer(kPreferencesTimer);
    m_lastPrefsWrite = std::chrono::steady_clock::now();
    const std::filesystem::path path = GetAppPrefsPath();
    if (!path.empty())
        m_core.SavePreferences(path);
}

void CMainDlg::OnPowerBroadcast(UINT event)
{
    switch (event) {
    case 0: // query suspend
    case 4: // suspend
        // The flag stops a query followed by a suspend from logging twice or recording the online
        // state twice.
        if (!m_suspendedWhileOnline) {
            m_core.WriteLogLine("Going into suspend");
            if (m_core.IsOnline()) {
                m_suspendedWhileOnline = true;
                SetOnline(false);
            }
        }
        break;
    case 7:  // resume from suspend
    case 18: // automatic resume
        m_core.WriteLogLine("Leaving suspend");
        // The system goes back online only if the suspend took it offline and it has not come
        // online since.
        if (m_suspendedWhileOnline && !m_core.IsOnline())
            SetOnline(true);
        m_suspendedWhileOnline = false;
        break;
    case 2:
        m_core.WriteLogLine("PBT_APMQUERYSUSPENDFAILED");
        break;
    case 6:
        m_core.WriteLogLine("PBT_APMRESUMECRITICAL");
        break;
    case 9:
        m_core.WriteLogLine("PBT_APMBATTERYLOW");
        break;
    case 10:
        m_core.WriteLogLine("PBT_APMPOWERSTATUSCHANGE");
        break;
    case 11:
        m_core.WriteLogLine("PBT_APMOEMEVENT");
        break;
    default:
        m_core.WriteLogLine("Unhandled power event");
        break;
    }
}

void CMainDlg::OnClose()
{
    if (!AskSaveIfModified())
        return;
    // The system goes offline before draining, so nothing new is sent to devices during the close.
    SetOnline(false);
    // Values still queued for the model are applied (their records freed); everything else
    // posted so far no longer matters.
    m_closing = true;
    DrainPostedMessages();
    m_closing = false;
    m_core.WriteLogLine("Quorline Closed");
    EndDialog(IDCANCEL);
}

void CMainDlg::EndDialog(int result)
{
    KillTimer(kAutosaveTimer);
    KillTimer(kDiscoveryTimer);
    // The timers and pending write are handled on every call, while the end handler runs only on
    // the first.
    if (m_prefsWritePending)
        WritePreferences();
    if (m_ended)
        return;
    m_ended = true;
    if (m_endHandler)
        m_endHandler(result);
}

int CMainDlg::CanShutdownCallback()
{
    CMainDlg* dlg = Get();
    // Answering No, or having no unsaved changes, lets the shutdown proceed without saving.
    if (dlg && dlg->m_core.IsModified() &&
        MessageBox(kModifiedPrompt, "Sondera", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (dlg->m_core.GetFilePath().empty())
            dlg->SaveSystemFileAs();
        else
            dlg->SaveSystemFile(dlg->m_core.GetFilePath());
    }
    // Always returns 1, so the updater is never held back, even after a failed or cancelled save.
    return 1;
}

void CMainDlg::ShutdownRequestCallback()
{
    if (CMainDlg* dlg = Get())
        dlg->PostMessage(WM_UPDATER_SHUTDOWN_REQUEST);
}

CCommandState CMainDlg::GetCommandState(UINT id) const
{
    CCommandState state;
    const bool online = m_core.IsOnline();
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
        state.enabled = !online;
        break;
    case ID_EDIT_UNDO:
        state.enabled = CanUndo();
        break;
    case ID_EDIT_REDO:
        state.enabled = CanRedo();
        break;
    case ID_GO_ONLINE:
        state.checked = online;
        state.text = online ? "Go Offline" : "Go Online";
        break;
    default:
        if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + UINT(CDorvaneApp::kRecentFileCount)) {
            // Every recent-file entry shares one state, so the list never looks half usable.
            state.enabled = !online && !CDorvaneApp::GetRecentFileName(0).empty();
        }
        break;
    }
    return state;
}

bool CMainDlg::OnCommand(UINT id)
{
    switch (id) {
    case ID_FILE_NEW:
        OnFileNew();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_SAVE:
        OnFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        SaveSystemFileAs();
        return true;
    case ID_APP_EXIT:
        OnClose();
        return true;
    case ID_EDIT_UNDO:
        OnEditUndo();
        return true;
    case ID_EDIT_REDO:
        OnEditRedo();
        return true;
    case ID_GO_ONLINE:
        OnGoOnline();
        return true;
    case ID_APPLICATION_SETTINGS:
        OnApplicationSettings();
        return true;
    case ID_CHECK_FOR_UPDATES:
        OnCheckForUpdates();
        return true;
    case ID_APP_ABOUT:
        CDorvaneApp::OnAppAbout();
        return true;
    case ID_QUICK_START_GUIDE:
        OnQuickStartGuide();
        return true;
    default:
        break;
    }
    if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + UINT(CDorvaneApp::kRecentFileCount)) {
        // Commands for disabled recent entries are consumed but do nothing, which matters for
        // accelerators and stale menus.
        if (GetCommandState(id).enabled)
            OpenRecentFile(int(id - ID_FILE_MRU_FIRST));
        return true;
    }
    // Ids in the device range go to OnDeviceAdd, which discards codes that are not addable.
    if (id >= ID_DEVICE_ADD_BASE && id <= ID_DEVICE_ADD_LAST) {
        OnDeviceAdd(id);
        return true;
    }
    return false;
}

LRESULT CMainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Returns 0 when the command was handled and 1 otherwise.
        return OnCommand(LOWORD(wParam)) ? 0 : 1;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<CMenu*>(wParam));
        return 0;
    case WM_UPDATER_SHUTDOWN_REQUEST:
        // Ignored while OnClose is draining messages, so a queued request cannot prompt or end the
        // dialog a second time.
        if (!m_closing && AskSaveIfModified())
            EndDialog(IDCANCEL);
        return 1;
    default:
        break;
    }
    // The messages of the model, the devices and the panels.
    LRESULT result = 0;
    if (OnPrivateMessage(message, wParam, lParam, result))
        return result;
    return CHostWnd::WindowProc(message, wParam, lParam);
}

void CMainDlg::OnTimer(UINT id)
{
    switch (id) {
    case kAutosaveTimer:
        OnAutosaveTimer();
        break;
    case kPreferencesTimer:
        WritePreferences();
        break;
    case kDiscoveryTimer:
        OnDiscoveryTimer();
        break;
    // Ids of timers this window did not set are ignored.
    default:
        break;
    }
}
