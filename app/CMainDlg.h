#pragma once
// The program's only top-level window: it embeds the model, carries every menu command and its
// enabling, asks before unsaved work is dropped, keeps the window title, restores and stores the
// preferences and the window placement, runs the autosave and discovery timers and receives every
// message the model and the network side post. UI thread only, unless a function says otherwise.

#include "core/CCore.h"
#include "core/IShellCommands.h"
#include "platform/CHostWnd.h"

#include <chrono>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CControlDialog;
struct CDeviceReportPayload;
class CMenu;
class CMainView;
class CMatchDeviceOnlineDlg;
class CSkinScrollWnd;
class CSplitterWnd;
class CSysMonPanel;
class CWindowPlacement;
namespace Gdiplus {
class Bitmap;
}

// What a menu item or accelerator of a command shows just before its menu opens.
struct CCommandState {
    bool enabled = true;
    bool checked = false;
    // Empty: the item keeps its text.
    std::string text;
};

// One entry of the Device > Add pop-up.
struct CDeviceMenuEntry {
    UINT id = 0;
    std::string text;
};

class CMainDlg : public CHostWnd, public IShellCommands {
public:
    // Commands of menu 128 and accelerator table 128.
    static constexpr UINT ID_FILE_NEW = 57600;
    static constexpr UINT ID_FILE_OPEN = 57601;
    static constexpr UINT ID_FILE_SAVE = 57603;
    static constexpr UINT ID_FILE_SAVE_AS = 32781;
    static constexpr UINT ID_FILE_MRU_FIRST = 57616; // to 57619
    static constexpr UINT ID_APP_EXIT = 57665;
    static constexpr UINT ID_EDIT_UNDO = 57643;
    static constexpr UINT ID_EDIT_REDO = 57644;
    static constexpr UINT ID_DEVICE_ADD_PLACEHOLDER = 32776;
    static constexpr UINT ID_DEVICE_ADD_BASE = 33000; // + model code
    static constexpr UINT ID_DEVICE_ADD_LAST = 33602;
    static constexpr UINT ID_GO_ONLINE = 32772;
    static constexpr UINT ID_APPLICATION_SETTINGS = 32785;
    static constexpr UINT ID_CHECK_FOR_UPDATES = 32775;
    static constexpr UINT ID_APP_ABOUT = 57664;
    static constexpr UINT ID_QUICK_START_GUIDE = 32783;
    static constexpr UINT IDR_MAINFRAME = 128;
    // The toolbar's Add Device pop-up: the placeholder that becomes the model list.
    static constexpr UINT IDR_ADD_DEVICE_MENU = 131;

    static constexpr UINT kAutosaveTimer = 77;
    static constexpr UINT kDiscoveryTimer = 78;
    // Writes the preferences that a burst of window moves left unwritten.
    static constexpr UINT kPreferencesTimer = 79;
    // Moves and resizes rewrite the preferences at most this often.
    static constexpr int kPreferencesWriteIntervalMs = 1000;

    static constexpr int kMinTrackWidth = 600;
    static constexpr int kMinTrackHeight = 300;
    // Child window ids.
    static constexpr int IDC_SPLITTER = 0xE900;
    static constexpr int IDC_TOOLBAR_VIEW = 1012;
    static constexpr int IDC_STATUS_BAR = 59393;
    static constexpr COLORREF kBackground = 0x282828;
    // The in-place editors that drawn controls open over a value or a name.
    static constexpr int IDC_VALUE_EDITOR = 1066;
    static constexpr int IDC_NAME_EDITOR = 1067;

    // Builds the model and becomes the window it posts to.
    CMainDlg();
    ~CMainDlg() override;

    CCore& GetCore() { return m_core; }
    // The one main dialog; null before construction and after destruction.
    static CMainDlg* Get();

    // A system file to open once the window is up (the command line's).
    void SetFileToOpen(const std::filesystem::path& path) { m_fileToOpen = path; }

    // Makes the window (hidden) with its children: the toolbar strip, the splitter with its two
    // panes and the status bar. False when the platform could not make it.
    bool Create();
    // The window's start-up: preferences, timers, the window shown where the preferences last left
    // it, the file at start. Returns true.
    bool OnInitDialog();
    // Shows the window where the preferences last left it; OnInitDialog does this once.
    void ShowAtStoredPlacement();
    CSplitterWnd* GetSplitter() const { return m_splitter.get(); }
    // The windows of the left and right panes and of the toolbar strip; null before Create.
    CMainView* GetLeftPane() const { return m_leftPane.get(); }
    CMainView* GetRightPane() const { return m_rightPane.get(); }
    CMainView* GetToolbarView() const { return m_toolbarView.get(); }
    CMainView* GetStatusBar() const { return m_statusBar.get(); }
    bool IsInitialised() const { return m_initialised; }
    // Set when the dialog ended (Exit, close box or the updater's shut-down).
    bool HasEnded() const { return m_ended; }
    // Called once when the dialog ends, with its result; whoever runs the dialog stops there.
    void SetEndHandler(std::function<void(int)> handler) { m_endHandler = std::move(handler); }

    // Runs a menu or accelerator command; false for an id that is not a command of this window.
    bool OnCommand(UINT id);
    // Enabling, check mark and text of a command's menu items, as shown just before a menu opens.
    CCommandState GetCommandState(UINT id) const;
    // The twelve models of Device > Add, in menu order; the same list fills the toolbar's Add pop-up.
    static const std::vector<CDeviceMenuEntry>& GetDeviceAddEntries();
    // Whether Device > Add creates a device of this model code.
    static bool IsAddableModelCode(int32_t modelCode);
    // The recent-file entries as the File menu lists them ("&1 path"), newest first.
    std::vector<std::string> GetRecentFileMenuTexts() const;
    // Brings a menu up to date just before it opens: the recent files are listed, the Device > Add
    // placeholder becomes the model list, and every item shows its command's state.
    void OnInitMenuPopup(CMenu* menu);
    // Menu 128, shown as the window's menu bar; null before Create.
    CMenu* GetMainMenu() const { return m_menu.get(); }

    std::string GetTitle() const { return m_title; }
    void UpdateTitle();

    // File commands. New and Open do nothing while online.
    void OnFileNew();
    void OnFileOpen() override;
    void OnFileSave() override;
    // Asks for a path and saves there; true when the system was saved.
    bool SaveSystemFileAs();
    void OpenRecentFile(int n);
    // Asks whether to save a modified system; false when the user cancelled or the save did not
    // happen, so the caller must keep the system as it is.
    bool AskSaveIfModified();

    void OnDeviceAdd(UINT id);
    // The Device > Add pop-up at the cursor (the toolbar's Add Device button).
    void ShowAddDeviceMenu() override;
    void OnGoOnline();
    void OnApplicationSettings() override;
    void OnCheckForUpdates();
    void OnQuickStartGuide();
    void OnEditUndo();
    void OnEditRedo();

    // The window moved or was resized: its placement is stored in the preferences and written
    // (at most once per second; the last one of a burst follows when the burst ends).
    void OnWindowPlacementChanged(const CWindowPlacement& placement);
    // Power events: query suspend 0, suspend 4, resume 7 and 18, and the informational ones.
    void OnPowerBroadcast(UINT event);

    // The preferences file in the application-data folder; empty when there is no such folder.
    static std::filesystem::path GetAppPrefsPath();
    bool IsLoadLastFileEnabled() { return m_core.GetPreferences().loadLastFile != 0; }

    // ---- floating panel windows, posted messages, timer 78 (CMainDlgMessages.cpp) ----

    // Opens the panel in a new floating window owned by this window.
    void OpenControlDialog(CBaseControlPanel* panel);
    // The floating windows, in opening order.
    std::vector<CControlDialog*> GetPanelWindows() const;
    // The floating window showing the panel, null when none does.
    CControlDialog* FindPanelWindow(const CBaseControlPanel* panel) const;
    // Closes every floating window without touching the model's open-panel list.
    void ClearPanelWindows();
    // Lets every floating panel refresh and repaints it whole.
    void RedrawAllPanelWindows();
    // Handles a message of the model, the devices or the panels, borrowing its payload (the window frees
    // it); false for a message that is none of them. While the window closes only the parameter-value
    // messages are applied, the others are dropped.
    bool OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Timer 78: shows the matching dialog for the first device discovery left waiting, unless it is
    // on screen already.
    void OnDiscoveryTimer();
    CMatchDeviceOnlineDlg* GetMatchDialog() const { return m_matchDialog.get(); }
    // Wraps the two pane views in skinned scroll-bar frames (bitmap 4055).
    void WrapPanesInSkinnedScrollBars();
    CSkinScrollWnd* GetPaneFrame(int column) const;

    // Updater hooks: whether the updater may end the program (asks to save first); a request to
    // end it. Any context; the request only posts.
    static int CanShutdownCallback();
    static void ShutdownRequestCallback();

protected:
    // The model's operations that the commands end in. Every command goes through these, so a
    // test can watch what the prompts let through.
    virtual bool NewSystem(bool notifyWindows);
    virtual bool OpenSystemFile(const std::filesystem::path& path);
    virtual bool SaveSystemFile(const std::filesystem::path& path);
    virtual void SetOnline(bool online);
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;

    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    // CWnd
    bool PreTranslateMessage(UINT message, UINT virtualKey, UINT flags) override;
    // CHostWnd
    // Close box and Exit: asks to save, goes offline, drains the posted messages and ends the
    // dialog; the window stays open when the user cancels.
    void OnClose() override;
    void OnSize(int width, int height) override;
    void OnMove(int x, int y) override;
    void OnPaint(CDC* dc, const RECT& clipBox) override;

private:
    void EndDialog(int result);
    // Copies the window's placement (normal rectangle and maximised state) into the preferences.
    void RecordWindowPlacement();
    void OnAutosaveTimer();
    void RestartAutosaveTimer();
    void WritePreferences();
    void RefreshView(CMainView* view);
    void RefreshRightPane();
    void RefreshPanelWindow(CControlDialog* window);
    void OnApplyParamValues(const std::vector<CParamValue>& values);
    // A device's report: its values through the overlay lists, then one repaint of what they moved (the panels'
    // meters, the tile's meters with tileMeters); the tile is left alone while the window closes.
    void OnDeviceReport(const CDeviceReportPayload& report);
    void FlushDeferredRedraws();
    // Keeps a panel's invalidated rectangle for the one repaint of the panel at the end of the queue's turn.
    void QueuePanelRect(CBaseControlPanel* panel, const CIntRect& rect);
    // Repaints what the rectangles queued since the last flush cover, once per panel and rectangle.
    void FlushPanelRects();
    // Repaints every tile of the monitor while the right pane shows it.
    void RefreshTiles();
    // The monitor while the right pane shows it, else null.
    CSysMonPanel* GetShownMonitor() const;
    // The monitor's tiles marked by changes of the model repaint their meters; a monitor not shown forgets them.
    void RedrawMarkedTiles();
    // A panel refreshed whole (null: every panel): the meters of its device's tile are read again and repainted.
    void RedrawTilesOfPanel(const CBaseControlPanel* panel);
    void ClosePanelWindow(CControlDialog* window);

    CCore m_core;
    std::unique_ptr<CMenu> m_menu;
    std::unique_ptr<CSplitterWnd> m_splitter;
    std::unique_ptr<CMainView> m_leftPane;
    std::unique_ptr<CMainView> m_rightPane;
    std::unique_ptr<CMainView> m_toolbarView;
    // No indicator panes: a strip in the background colour.
    std::unique_ptr<CMainView> m_statusBar;
    std::unique_ptr<Gdiplus::Bitmap> m_skin;
    // Declared after the views they wrap and the skin they draw, so that they go first.
    std::unique_ptr<CSkinScrollWnd> m_paneFrames[2];
    std::vector<std::unique_ptr<CControlDialog>> m_panelWindows;
    // Rectangles posted for panels since the last flush; one user action (a drag step setting gain and frequency)
    // posts several, often the same graph twice.
    std::vector<std::pair<CBaseControlPanel*, CIntRect>> m_pendingPanelRects;
    std::unique_ptr<CMatchDeviceOnlineDlg> m_matchDialog;
    bool m_initialised = false;
    bool m_ended = false;
    bool m_closing = false;
    bool m_suspendedWhileOnline = false;
    std::filesystem::path m_fileToOpen;
    std::string m_title;
    std::function<void(int)> m_endHandler;
    // When the preferences were last written for a move or resize, and whether one is waiting.
    std::chrono::steady_clock::time_point m_lastPrefsWrite{};
    bool m_prefsWritePending = false;
};
