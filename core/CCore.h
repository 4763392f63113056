#pragma once
// The one model object of the program: the open system (devices, racks,
// links, snapshots, the edited remote file), the application state that
// belongs to it (preferences, undo and redo, panel selections, the family
// clipboards), the system panels, and the network service (comm/: the I/O
// service, its worker thread and discovery).
//
// Threads: every member belongs to the user-interface thread except the
// pending-device list (under its own lock), the network service (its own
// locks) and PostMessageToMainWnd, which any thread may call.
// Device-reported values reach SetParamValue on the user-interface thread,
// posted there by the network thread.

#include "comm/CFirmwareFile.h"
#include "core/CAppPreferences.h"
#include "core/CClipboard.h"
#include "core/CDeviceList.h"
#include "core/CFileProperties.h"
#include "core/CLogWriter.h"
#include "core/CModuleLibrary.h"
#include "foundation/CParamValue.h"
#include "core/CPinAttemptList.h"
#include "core/CRemoteFile.h"
#include "core/CRemoteFileLoadSaveInfo.h"
#include "core/CUndoRedoObject.h"
#include "core/IFamilyHost.h"
#include "core/ISystemPanels.h"
#include "core/ParamRouting.h"
#include "foundation/types/CIntRect.h"
#include "foundation/types/CObserverSpan.h"
#include "platform/CModalService.h"
#include "platform/WinTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace boost::asio {
class io_context;
}

class CBaseControlPanel;
struct CPinRequest;
class CDevice;
class CDeviceMessage;
class CNetworkService;
struct CDiscoveredMessage;
struct CP213xOpenDevice;
class CLink;
class CMACAddress;
class CRack;
class CRemoteFileBasePage;
class CSnapshot;
class CUndoRedoObject;
class CWindow;
class CXPArchive;

class CCore : public IFamilyHost {
public:
    // Builds the system panels, starts the network worker thread and becomes
    // the one instance that Get() returns. Throws std::system_error when the
    // worker thread cannot be started. UI thread only.
    CCore();
    // Stops the worker thread and deletes the system and the panels. Must not
    // run on the worker thread. UI thread only.
    virtual ~CCore();

    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // The one instance; null before construction and after destruction.
    static CCore* Get();

    // ---- main window ----

    // The window that receives every message of the model; null until the
    // shell sets it (and again when it goes away).
    void SetMainWindow(CWindow* window) { m_mainWnd = window; }
    CWindow* GetMainWindow() const { return m_mainWnd; }
    // Posts to the main window; dropped while there is none (false). The
    // parameters carry plain values only. Any thread.
    bool PostMessageToMainWnd(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) override;
    // The same with a record: the main window owns it from the call on; a
    // dropped post frees it at once. Any thread.
    bool PostMessageToMainWnd(UINT message, WPARAM wParam, std::unique_ptr<CMessagePayload> payload) override;
    // Sends the report to the main window (WM_DEVICE_REPORT); without one nothing is applied, as with a post.
    void ApplyDeviceReport(std::int32_t deviceKey, std::vector<CParamValue> values, bool tileMeters) override;
    bool TakeDeviceValue(const CParamValue& value) override;
    // ShowWarning with OK only.
    void ShowDeviceWarning(const std::string& utf8Text) override;
    // Sends with lparam 0 and returns the window's answer; 0 without a
    // window. UI thread only.
    LRESULT SendMessageToMainWnd(UINT message, WPARAM wParam = 0) override;

    // ---- floating device panels ----

    // Opens the panel in a floating window, or raises the window that
    // already shows it. Null does nothing. UI thread only.
    void ShowDevicePanel(CBaseControlPanel* panel) override;
    // Appends unless already present; does not open a window.
    void AddOpenPanel(CBaseControlPanel* panel);
    // Forgets every entry of the panel; the shell calls it when a floating
    // window closes.
    void RemoveOpenPanel(CBaseControlPanel* panel);
    const std::vector<CBaseControlPanel*>& GetOpenPanels() const { return m_openPanels; }

    // ---- parameter routing (UI thread only) ----

    // Routes a new value: a system address runs the system property; a device
    // address reaches the device's SetValue when the value changed, is
    // repeated on the links (unless the change says not to), marks the
    // system modified and asks the open panels to repaint. The change's
    // dirty list and source panel are handed on to the links.
    void SetParamValue(const CParamValue& value, const CParamChange& change) override;
    // The current value; the default value when the address names nothing.
    CParamValue GetParamValue(const CParamAddress& address);
    // Whether a control bound to the address is enabled now.
    static bool IsParamAvailable(const CParamAddress& address);
    // Whether a control bound to the address must not show its value.
    static bool IsParamHidden(const CParamAddress& address);
    // Whether the device shows the parameter as locked (a padlock over it, no
    // picture of its value); never for the system or an address without a device.
    static bool IsParamLocked(const CParamAddress& address);
    // Applies one value a device reported: no links, not marked modified,
    // only the overlay controls are asked to repaint.
    void ApplyParamToDevice(const CParamValue& value, std::vector<CIntRect>* dirtyRects);
    // Asks every open panel and the right panel for the rectangles that show
    // the value's address and has them repainted. Does not change the value.
    void NotifyParamChanged(const CParamValue& value, std::vector<CIntRect>* dirtyRects,
                            CBaseControlPanel* panel) override;
    // Posts each non-empty rectangle to the main window as a repaint of the
    // panel (WM_INVALIDATE_PANEL_RECT), each rectangle a payload of its own.
    void PostPanelRepaint(CBaseControlPanel* panel, const std::vector<CIntRect>& rects) override;

    // ---- firmware files ----

    // Finds the newest firmware file of each registered family with a firmware tag in the "Firmware" folder beside
    // the program. The constructor calls it once; families registered later have none until the next scan. UI thread
    // only.
    void ScanFirmwareFolder();
    void ScanFirmwareFolder(const std::filesystem::path& folder);
    // The newest version found, 0 when none, and its file, by the firmware tag the family registered; 0 and an empty
    // path for a family without one.
    std::int32_t GetNewestFirmwareVersion(FamilyId familyId, int line = 0) const override;
    std::filesystem::path GetNewestFirmwarePath(FamilyId familyId, int line = 0) const override;

    // ---- devices ----

    // The first device with that key, null when none (key 0 finds nothing).
    // Looks the key up; does not walk the list.
    CDevice* FindDevice(int32_t deviceKey) const override;
    // The first device with those six MAC bytes; all zero finds the first
    // device that has none.
    CDevice* FindDeviceByMAC(const CMACAddress& mac) const;
    bool HasDeviceWithMAC(const CMACAddress& mac) const override { return FindDeviceByMAC(mac) != nullptr; }
    bool IsAddressFree(const std::string& ip) const override { return IsIPAddressFree(ip); }
    // The system owns its devices and racks; these views hand out observers,
    // valid until the device or rack leaves the system.
    CObserverSpan<CDevice> GetDevices() const { return m_devices.Observers(); }
    CObserverSpan<CRack> GetRacks() const { return CObserverSpan<CRack>(m_racks); }
    // Takes ownership and appends the rack. UI thread only.
    void AddRack(std::unique_ptr<CRack> rack);

    // ---- device registry ----

    // True for the model codes that some family's device class is made for.
    static bool IsKnownModelCode(int32_t modelCode);
    // A new offline device of the model's family named "Device n", not yet in
    // the system; key 0 takes the next key of the file properties. Null for
    // an unknown model code (no key is taken) or when a device of that model
    // already has the non-empty address ip. UI thread only.
    std::unique_ptr<CDevice> CreateDevice(int32_t modelCode, int32_t deviceKey, const std::string& ip,
                                          const std::string& localIp);
    // For a device-information reply: a known device (same model, same
    // non-zero MAC) takes the new address, and is connected again while the
    // system is online; the result is then null. Otherwise a new device with
    // the next key, the reply's MAC and the bridge handle, which has read the
    // reply. Null for a reply too short for the model code and MAC, or an
    // unknown model. Reads the device list: UI thread only; discovery hands
    // the reply over from the network thread.
    std::unique_ptr<CDevice> CreateDeviceFromReply(const CDeviceMessage& reply, const std::string& ip,
                                                   const std::string& localIp, CP213xOpenDevice* bridge);
    // Takes ownership and puts the device into the system (device list, first
    // rack, sidebar, linking panel, connection while online). UI thread only.
    CDevice* AddDevice(std::unique_ptr<CDevice> device, int32_t connectMode, bool addUndo);
    // Takes the device out of the system; never deletes or disconnects it.
    // With addUndo the undo record keeps it and the result is null; without,
    // the caller gets it. Null when the key names no device. UI thread only.
    std::unique_ptr<CDevice> RemoveDevice(int32_t deviceKey, bool addUndo);
    // Hands a device found by discovery to the UI thread; a second device
    // with the same MAC is deleted. Any thread.
    void QueueDiscoveredDevice(std::unique_ptr<CDevice> device);
    // Empties the pending list for the main window's timer. Any thread.
    std::vector<std::unique_ptr<CDevice>> TakePendingDevices();
    // The device waiting longest for matching, null when none; it stays in
    // the list and belongs to it. Only the UI thread removes entries, so the
    // pointer stays valid until it calls PopFirstPendingDevice or goes
    // offline. UI thread only.
    CDevice* GetFirstPendingDevice();
    // Takes the first entry out of the pending list and hands it over (null
    // when the list is empty). UI thread only.
    std::unique_ptr<CDevice> PopFirstPendingDevice();
    // Sends the bytes as one datagram from every open discovery socket to
    // ip:port; errors are ignored. Returns the number of sockets that sent.
    // UI thread only.
    int SendFromDiscoverySockets(const uint8_t* bytes, size_t size, const std::string& ip, uint16_t port);
    // How many devices wait in the pending list now. Any thread.
    std::size_t GetPendingDeviceCount();
    // A device of the system has the same model and the same non-zero MAC.
    bool IsDeviceKnown(const CDevice* device) const;
    // Appends every device of that model without MAC address.
    void GetOfflineDevicesOfType(std::vector<CDevice*>& out, int32_t modelCode) const;
    // Appends every device with a MAC address that can store a remote file.
    void GetRemoteFileDevices(std::vector<CDevice*>& out) const;
    // Queues the payload to every wall controller of this system, each under its device mutex.
    void BroadcastToRemoteControllers(int length, const void* data) override;
    void RelayRemoteAction(const CDevice& from, std::int32_t length, const std::uint8_t* action) override;
    void ShowModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t slot, bool shown) override;
    // Refreshes the wall controllers' open panels and the remote-file panel.
    void RefreshRemoteControllerPanels();
    // Removes a device's entries from the wall controllers' pages and from
    // the edited remote file.
    void PurgeDeviceFromRemotes(const CDevice* device);
    // Removes from every link each member with that key; emptied links stay.
    void RemoveDeviceFromLinks(int32_t deviceKey);
    // Every member entry with that key in every link, for undoing the
    // device's removal.
    std::vector<CLinkMembership> LinkMembershipsOf(int32_t deviceKey) const;
    // Puts the entries back at their indexes (clamped to the list) in the
    // links that still exist; entries of deleted links are skipped.
    void RestoreLinkMemberships(const std::vector<CLinkMembership>& memberships);

    // ---- going online and discovery ----

    // Goes online or offline. Online: the connect mode comes from the
    // preferences (0 with an empty system), the "Go Online" dialog asks when
    // they say so, and Cancel leaves everything as it was; then discovery
    // starts and every device is connected. Offline: every device is
    // disconnected, discovery stops and the devices waiting for matching are
    // deleted. Nothing happens when the system is already in that state.
    // UI thread only.
    void SetOnline(bool online);
    // Discovery through the network service (comm/CNetworkService.h says
    // what each does). UI thread only, except SendDiscoveryMessage, which
    // blocks for the bridge transfers.
    void StartDiscovery();
    void StopDiscovery();
    void SendDiscoveryMessage();
    // The connect mode in use while online: 0 read the devices' settings, 1
    // send the document's.
    std::int32_t GetConnectMode() const { return m_connectMode; }
    // The local addresses the discovery sockets are bound to now.
    std::vector<std::string> GetDiscoveryAddresses();
    bool IsDiscoveryTimerArmed();
    // A device that discovery made for an unknown reply: deleted when the
    // system knows it; offered for matching (pending list) when offline
    // devices of its model exist, the connect mode is 1, it is not locked and
    // every one of them has valid remote targets; deleted when one has not;
    // otherwise added and connected with mode 0. UI thread only.
    void HandleDiscoveredDevice(std::unique_ptr<CDevice> device);
    // Appends the local IPv4 addresses that qualify for discovery. Any thread.
    static void GetLocalAddresses(std::vector<std::string>& out);
    // False for 0.0.0.0 and texts that are no address, for the address of a
    // device of the system and for a local address. UI thread only.
    static bool IsIPAddressFree(const std::string& ip);

    // ---- undo and redo (UI thread only) ----

    // Records a step; while an undo or redo is applied the record is dropped.
    // Empties the redo stack.
    void AddUndo(std::unique_ptr<CUndoRedoObject> record);
    // The step a control records just before the change it makes (ParamRouting::RecordUndoStep): recorded as
    // AddUndo does, but taken back, with the redo steps it emptied, when the device refuses a user's change of one
    // of its parameters before any of them was taken; a later change of them that is taken puts it back. Any other
    // step, an undo, a redo or a clearing makes it final.
    void RecordUndoStep(std::unique_ptr<CUndoRedoObject> record);
    // False while online when the step would remove a device.
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    // Empties both stacks; posts nothing.
    void ClearUndoRedo() override;
    // Applies a record and returns its inverse.
    std::unique_ptr<CUndoRedoObject> ApplyUndoRecord(CUndoRedoObject& record);
    size_t GetUndoCount() const { return m_undoStack.size(); }
    size_t GetRedoCount() const { return m_redoStack.size(); }

    // ---- links ----

    // Takes ownership of the link and appends it; returns it (null for null).
    CLink* AddLink(std::unique_ptr<CLink> link);
    // Null when the index is not below the link count.
    CLink* GetLink(uint32_t index) const;
    CObserverSpan<CLink> GetLinks() const { return CObserverSpan<CLink>(m_links); }
    int32_t GetSelectedLink() const { return m_selectedLink; }
    int32_t GetSelectedSnapshot() const { return m_selectedSnapshot; }

    // ---- snapshots (UI thread only) ----

    CObserverSpan<CSnapshot> GetSnapshots() const { return CObserverSpan<CSnapshot>(m_snapshots); }
    // Takes ownership and appends.
    void AddSnapshot(std::unique_ptr<CSnapshot> snapshot);
    // The name of the snapshot at the index; empty when the index is not
    // below the count.
    std::string GetSnapshotName(uint32_t index) const;
    void SetSelectedSnapshot(int32_t index) { m_selectedSnapshot = index; }
    // Stores the settings images of every device as a new snapshot named
    // "Snapshot n"; the selection does not change.
    void StoreNewSnapshot();
    // Replaces the selected snapshot's entries with the present settings;
    // its name, identifier and place stay. The caller checks the selection.
    void OverwriteSnapshot();
    // Whether the recall of the selected snapshot should go on: offline
    // always; online it asks once when a device of the snapshot is present
    // but not connected, and applies at once (answering false) when every
    // present device is connected.
    bool CheckSnapshotRecall();
    // Hands each entry of the selected snapshot to the first device with its
    // key; entries without a device are skipped.
    void ApplySnapshot();

    // ---- system file (UI thread only) ----

    static constexpr const char* kSystemFileExtension = "vma";
    static constexpr const char* kSystemFileFilter = "VMA System Files (*.vma)|*.vma||";

    // Empties the system to one rack, "Main Rack": devices, links, racks,
    // snapshots, undo and redo, floating device panels, clipboards, the
    // edited remote file, the selections, the file path and the modified
    // mark. With notifyWindows the main window is told to refresh. Always
    // true.
    bool NewSystem(bool notifyWindows);
    // Stores the whole system into the archive, or loads it into the lists
    // (which the caller has emptied). A load that fails warns the user and
    // answers false, leaving in the lists what it read so far.
    bool Serialize(CXPArchive& archive);
    // Opens the system file at path. On success it replaces the open system;
    // on any failure (no such file, a newer version, an unknown model, a
    // damaged file) the open system stays as it was and the answer is false.
    bool OpenSystemFile(const std::filesystem::path& path);
    // Writes the system to path through a temporary file in the same folder
    // that replaces the old file only once it is complete. On failure the
    // user is told, the old file, the file path and the modified mark stay.
    bool SaveSystemFile(const std::filesystem::path& path);
    // Asks for a path ("VMA System Files") and saves there; false when the
    // user cancels or the save fails.
    bool SaveSystemFileAs();
    // The file dialog of the system file: its filter, extension and title,
    // starting at the current file when there is one.
    CFileDialogOptions SystemFileDialogOptions(const char* title) const;

    // ---- clipboards ----

    // Empties every family's clipboard, so that a paste never finds an
    // older copy of another family. Families call it before they copy.
    void ClearClipboards() override;
    void RejectLoadedRecord(const CDevice& device, const std::string& check) override;
    // The clipboard of the family with that id (CDevice::GetFamilyId).
    CFamilyClipboard& GetClipboard(FamilyId familyId) override { return m_clipboards[familyId]; }

    // ---- remote file ----

    // The page of the edited remote file at the selected page index, null
    // when the index is not below the page count.
    CRemoteFileBasePage* GetCurrentRemotePage();
    CRemoteFile& GetRemoteFile() { return m_remoteFile; }
    int32_t GetSelectedPage() const { return m_selectedPage; }
    void SetSelectedPage(int32_t page) { m_selectedPage = page; }
    int32_t GetSelectedItem() const { return m_selectedItem; }
    void SetSelectedItem(int32_t item) { m_selectedItem = item; }
    int32_t GetSelectedUser() const { return m_selectedUser; }
    void SetSelectedUser(int32_t user) { m_selectedUser = user; }
    int32_t GetRemoteFileDevice() const { return m_remoteFileDevice; }
    void SetRemoteFileDevice(int32_t key) { m_remoteFileDevice = key; }
    CRemoteFileLoadSaveInfo& GetRemoteFileProgress() { return m_remoteFileProgress; }
    // Adds a new item to the selected page: code 63 a preset-recall button,
    // 64 a gain change, 66 a source select, 68 meters (the add-item menu's
    // command ids less 35000). Any other code, and a selection that names no
    // basic page, add nothing. A page that already holds 20 items gets none,
    // and the user is told. The item selection does not move. UI thread only.
    void AddRemoteItem(int32_t code);

    // ---- state ----

    bool IsOnline() const override { return m_online; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsGlobalMute() const override { return m_globalMute; }
    bool IsDeferRedraw() const { return m_deferRedraw; }
    bool IsOverlayRedraw() const { return m_overlayRedraw; }
    // Set by the shell around a batch of applied values. UI thread only.
    void SetDeferRedraw(bool defer) { m_deferRedraw = defer; }
    void SetOverlayRedraw(bool overlay) { m_overlayRedraw = overlay; }
    bool IsStartupFinished() const { return m_startupFinished; }
    void SetStartupFinished(bool finished) { m_startupFinished = finished; }
    CAppPreferences& GetPreferences() { return m_preferences; }
    CFileProperties& GetFileProperties() { return m_fileProperties; }
    CLogWriter& GetLog() { return m_log; }
    // Appends a line to the log file. Any thread. Never pass a PIN, a
    // password or a lock code.
    void WriteLogLine(const std::string& text) override { m_log.WriteLine(text); }
    // Writes the preferences record to the file; the record's result. UI
    // thread only.
    bool SavePreferences(const std::filesystem::path& path);
    CPinAttemptList& GetPinAttempts() { return m_pinAttempts; }
    // A wrong PIN was entered for the device: counted and saved; every third
    // one locks PIN entry for it for five minutes. UI thread only.
    void RecordWrongPin(const CDevice* device);
    // A right PIN: the device's wrong PINs are forgotten and the list saved.
    // A device without MAC address leaves the file untouched. UI thread only.
    void ResetPinAttempts(const CDevice* device);
    bool IsPinLockedOut(const CDevice& device) const override;
    const std::filesystem::path& GetFilePath() const { return m_filePath; }
    // The service the device connections run on (the network thread).
    boost::asio::io_context& GetIoService();

    // ---- module libraries (UI thread only) ----

    // Reads the module libraries again from the folder "ModuleLibraries" in
    // the application-data folder; each refused library file and each
    // skipped module leaves a line in the log. The
    // constructor calls it once; views built before a later call keep the
    // tree they were built from.
    void LoadModuleLibraries();
    std::shared_ptr<const CModuleLibraryStore> GetModuleLibraries() const { return m_moduleLibraries; }

    // ---- system panels ----

    CBaseControlPanel* GetRightPanel() const { return m_rightPanel; }
    void SetRightPanel(CBaseControlPanel* panel) { m_rightPanel = panel; }
    // The system panels the installed user interface made for this model;
    // null when none was installed.
    ISystemPanels* GetSystemPanels() const { return m_panels.get(); }
    bool IsMonitorShown() const override;
    bool IsSystemViewShown() const override;

    // Makes a new, empty file with a unique name in the user's temporary
    // folder; the caller deletes it. Used to turn an archive into an image.
    static std::filesystem::path MakeTempFilePath();

private:
    friend class CCoreTestAccess;

    // System properties: the system address {-2, 0, 0, id, sub, extra}.
    void SetSystemProperty(const CParamValue& value);
    CParamValue GetSystemProperty(const CParamAddress& address);
    bool IsSystemPropertyAvailable(const CParamAddress& address);
    // The remote-file properties, ids 37 to 101 of the system address.
    void SetRemoteFileProperty(const CParamValue& value);
    CParamValue GetRemoteFileProperty(const CParamAddress& address);
    bool IsRemoteFilePropertyAvailable(const CParamAddress& address);
    // Online, with at least one device that can store the remote file.
    bool IsOnlineWithStorage() const;
    // The remote-file panel rebuilds itself from the model, then the right
    // pane is asked to repaint.
    void RefreshRemoteFilePanelAndPane();
    // The commands behind the system properties that do more than one step.
    void DeleteCurrentDevice();
    void AddLinkOfKind(int32_t kind);
    void SelectLink(const CParamValue& value);
    void DeleteSelectedLink();
    void SetSelectedLinkClass(const CParamValue& value);
    bool IsLinkClassAvailable(const CParamAddress& address) const;
    // Takes the member at the selected row of the linking panel's in-link
    // device (or channel) list out of the selected link.
    void RemoveSelectedLinkMember(bool channelList);
    void AddRackAtEnd();
    void DeleteCurrentRack();
    void StoreSnapshotAsked();
    void DeleteSelectedSnapshot();
    void RecallSelectedSnapshot();
    void StoreGlobalPreset();
    // The selected link, null when the selection names none.
    CLink* GetSelectedLinkPtr() const { return GetLink(uint32_t(m_selectedLink)); }
    bool IsSnapshotSelected() const { return uint32_t(m_selectedSnapshot) < m_snapshots.size(); }

    // Whether a new value differs from the device's current one, or is one of its family's always-changed
    // parameters.
    static bool IsValueChanged(const CParamValue& value, const CParamValue& current, const CDevice& device);
    // SetParamValue, telling whether the device's block took the value (a value it already holds included) or
    // refused it (a lock, a permission, a value the block refuses, an address that names nothing).
    bool RouteParamValue(const CParamValue& value, const CParamChange& change);
    // What the device holds after it took `value`: its own reading of an object parameter (a limited value reads
    // as the limit), else the value as given.
    static CParamValue HeldValue(const CParamValue& value, CDevice& device);
    void ApplyLinks(const CParamValue& value, const CParamChange& change);
    // A user's change of `address` changed what the parameter reads, or did not (refused, or a command that reads
    // back as before): the step recorded for it follows (RecordUndoStep).
    void SettleRecordedStep(const CParamAddress& address, bool changed);
    // The step RecordUndoStep last recorded becomes an ordinary one.
    void FinishRecordedStep();
    // Repaint requests for the open panels and the right panel; overlay asks
    // only the panels' overlay controls.
    void RequestRepaint(const CParamAddress& address, bool overlay);

    // UI thread: what the sockets and the bridge received.
    void OnDiscovered(CDiscoveredMessage& discovered);
    // Ends the connection attempt of an offline known device that answers
    // from another address, so that connecting it starts at the new one.
    void DropStaleConnectAttempt(const CDeviceMessage& reply, const std::string& ip);

    // Whether the right pane shows that system panel.
    bool IsRightPanel(SystemPanel which) const;
    // Shows the system panel in the right pane (none without panels).
    void ShowInRightPane(SystemPanel which);

    // Empties what the system holds: undo and redo, devices, pending
    // devices, links, racks, snapshots.
    void DeleteContents();

    // What a system file holds, kept aside while another one is read.
    struct SystemContents;
    // Moves the lists and the file properties out, leaving them empty and
    // at their defaults.
    SystemContents TakeContents();
    // Replaces the (empty) lists and the file properties with contents.
    void PutContents(SystemContents&& contents);
    // Loads the container after its version word. Stops at the first device record that leaves the archive failed,
    // and at what makes the file unfit to take, which it returns (a model code that no family knows; in a version 5
    // file, a device without the identity that followed it there); empty otherwise. Logs and shows nothing.
    std::string LoadContainer(CXPArchive& archive, int32_t version);
    // Replaces a device whose record a family rejected while it loaded by a device of the same model and key at its
    // defaults, keeping the name its record's head gave it; tells the archive the check that failed. The device
    // unchanged when nothing rejected its record.
    std::unique_ptr<CDevice> ResetRejectedDevice(CXPArchive& archive, std::unique_ptr<CDevice> device,
                                                 int32_t modelCode);

    std::string MakeNewDeviceName() const;
    // AddDevice at a place; a place outside the lists appends.
    CDevice* InsertDevice(std::unique_ptr<CDevice> device, int32_t connectMode, bool addUndo,
                          const CDevicePlace& place);
    // Where the device stands now, for undoing its removal.
    CDevicePlace PlaceOfDevice(const CDevice* device) const;

    // ---- members, in construction order ----
    bool m_modified = false;
    bool m_globalMute = false;
    // Connect mode used while online: 0 read the devices' settings, 1 send the document's.
    int32_t m_connectMode = 0;
    CDeviceList m_devices;                                  // in order of addition, indexed by key
    std::vector<std::unique_ptr<CRack>> m_racks;            // display order
    std::vector<std::unique_ptr<CDevice>> m_pendingDevices; // found by discovery, not yet taken
    std::mutex m_pendingLock;                               // guards m_pendingDevices
    CFileProperties m_fileProperties;
    CAppPreferences m_preferences;
    CRemoteFile m_remoteFile;
    CRemoteFileLoadSaveInfo m_remoteFileProgress;
    CLogWriter m_log; // limited to 50 KB
    // While a system file loads: the checks the families' records failed, by device, and the names of the devices
    // reset because of them.
    std::vector<std::pair<const CDevice*, std::string>> m_rejectedRecords;
    std::vector<std::string> m_resetDeviceNames;
    std::unique_ptr<ISystemPanels> m_panels;             // null without a user interface
    CBaseControlPanel* m_rightPanel = nullptr;           // one of the five right-pane panels
    std::vector<CBaseControlPanel*> m_openPanels;        // shown in floating windows; not owned, no duplicates
    std::vector<std::unique_ptr<CLink>> m_links;         // creation order
    std::vector<std::unique_ptr<CSnapshot>> m_snapshots; // creation order
    bool m_inUndo = false;
    bool m_inRedo = false;
    std::vector<std::unique_ptr<CUndoRedoObject>> m_undoStack;
    std::vector<std::unique_ptr<CUndoRedoObject>> m_redoStack;
    // The step RecordUndoStep recorded while no other step came after it: on the undo stack (recorded) or, while
    // the device refused every change of its parameters, taken off it (withdrawn); and the redo steps it emptied.
    struct RecordedStep {
        const CUndoRedoObject* recorded = nullptr;
        std::unique_ptr<CUndoRedoObject> withdrawn;
        std::vector<std::unique_ptr<CUndoRedoObject>> displacedRedo;
    };
    RecordedStep m_recordedStep;
    std::filesystem::path m_filePath; // empty for a new system
    CPinAttemptList m_pinAttempts;    // wrong PINs per device
    // While set, panels collect repaint rectangles instead of repainting.
    bool m_deferRedraw = false;
    // While set (with m_deferRedraw), floating windows repaint only overlay controls.
    bool m_overlayRedraw = false;
    bool m_startupFinished = false;
    int32_t m_selectedLink = 0;
    int32_t m_selectedSnapshot = 0;
    int32_t m_selectedUser = 0;
    int32_t m_selectedPage = 0;
    int32_t m_selectedItem = 0;
    int32_t m_remoteFileDevice = 0; // key of the remote-file storage device, 0 none
    // By family id and firmware line.
    std::map<std::pair<FamilyId, int>, CFirmwareEntry> m_firmware;
    std::map<FamilyId, CFamilyClipboard> m_clipboards; // by family id
    // Shared, so that a view keeps the tree it shows even when the libraries are read again.
    std::shared_ptr<const CModuleLibraryStore> m_moduleLibraries = std::make_shared<CModuleLibraryStore>();
    std::atomic<CWindow*> m_mainWnd{nullptr}; // read by posting threads
    std::atomic<bool> m_online{false};

    // The network thread with its I/O service and discovery (comm/): made first in the constructor, stopped
    // after the devices are gone.
    std::unique_ptr<CNetworkService> m_network;
};

// Whether PIN entry for the device is locked after repeated wrong PINs; asks
// the one model instance (false without one). UI thread only.
bool IsPinLockedOut(const CDevice* device);

// The "Go Online" dialog of the installed user interface: whether the
// settings are read from the devices (else the document's are sent to them)
// and whether that choice is to be remembered. False when the user cancelled
// or there is no user interface. UI thread only.
bool AskGoOnlineChoice(bool& readFromDevices, bool& remember);

// Queues the payload as a device-level remote-state message, awaiting no
// reply, to every wall controller of the system, each under its device mutex.
// The caller keeps its buffer. UI thread only.
void BroadcastToRemoteControllers(int length, const void* data);

// Gives the wall controllers' item targets that refer to the device key and
// have no MAC address the MAC (an offline device was matched to a found
// one). Does nothing with fewer than two devices. UI thread only.
void AssignRemoteItemTargetMAC(int32_t deviceKey, const CMACAddress& mac);
