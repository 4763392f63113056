#pragma once

#include "comm/CDSPDevice.h"
#include "devices/wall/CW3LItemData.h"
#include "devices/wall/CW3LSettings.h"
#include "devices/wall/WallDeviceCommands.h"
#include "devices/wall/WallPageEditing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IDevicePanel;
class IFamilyHost;
class IW3LPanel;

// The W3L wall controller (model 401, shown to the user as "H8P"). It processes no audio: it holds the
// controller's settings record, up to 40 pages packed from slot 0, a 128 x 128 picture for the controller's
// screen, and writes them to the controller or reads them back. It sits on CDSPDevice only for the shared
// firmware upload, the lock test and the queue rule; it holds none of the DSP blocks.
//
// Threads: everything here runs on the UI thread (receive handlers included); the send queue is taken under the
// device mutex.
class CW3LDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{4};
    // How the device's log lines name its family.
    static constexpr const char* kLogName = "W3L";
    static constexpr int kPageSlots = 40;
    static constexpr std::int32_t kModel = 401;
    static constexpr int kStatusReportSize = 12;

    CW3LDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);
    ~CW3LDevice() override;

    // ---- settings and pages ----
    const CW3LSettings& GetSettings() const { return m_settings; }
    CW3LSettings& GetSettings() { return m_settings; }
    // The working copy whose IP fields the panel edits before they are applied.
    const CW3LSettings& GetIpEdit() const { return m_ipEdit; }
    // Puts a page into a slot, or empties it with null; a slot outside 0-39 is ignored. The caller keeps the
    // pages packed from slot 0. UI thread.
    void SetPage(int slot, std::unique_ptr<CW3LItemData> page);
    // The page of a slot; null for an empty slot or one outside the range.
    const CW3LItemData* GetPage(int slot) const;
    CW3LItemData* GetPage(int slot);
    // How many page slots hold a page (pages are packed, so slots 0 to count - 1).
    std::int32_t GetItemCount() const;
    std::int32_t GetSelectedPage() const { return m_selectedPage; }
    void SetSelectedPage(std::int32_t page) { m_selectedPage = page; }
    // False when a bound target of the page names a MAC no device of the system has; an empty slot is true.
    bool ArePageDevicesPresent(int page) const;
    bool AreAllPageDevicesPresent() const;
    // "Firmware Version : A.B.C.D" and "MAC : decimal / hex" lines, from the settings record.
    std::string GetDeviceInfoText() const;

    // ---- the controller's picture and status ----
    // 128 x 128 ARGB pixels, row-major from the top row; empty while no picture was chosen.
    void SetPicture(std::vector<std::uint32_t> pixels);
    const std::vector<std::uint32_t>& GetPicture() const { return m_picture; }
    // Starts sending the picture: chunk 0 now, each answer sends the next. UI thread.
    void StartPictureUpload();
    std::int32_t GetPictureChunk() const { return m_pictureTransfer.next; }
    const std::array<std::uint8_t, kStatusReportSize>& GetStatusReport() const { return m_statusReport; }

    // ---- messages ----
    // Queues the page of the slot (an empty slot, or a page too large for the message buffer, sends nothing:
    // the latter is logged).
    void SendPage(int slot);
    void SendName();
    void SendDisplaySettings();
    void SendPictureChunk(std::int32_t chunk);

    // ---- commands ----
    // The selected rows of the page editors' lists, which the row commands (remove, move) act on, and the
    // entries chosen in the lists and trees of what the system offers, which the add commands take. The panel
    // sets them when a selection changes; a row outside its list, or no chosen entry, acts on nothing.
    using EditorRows = wall_editing::EditorRows;
    EditorRows& GetEditorRows() { return m_rows; }
    // A new page of the kind named by the page menu's command (3 preset recall, 4 gain change, 5 routing change,
    // 35 source select) in the first empty slot; refused with a warning when all 40 slots hold pages.
    void AddPage(std::int32_t command);
    // An editor's chosen target appended to the selected gain or routing page; refused with a warning when the
    // page would no longer fit its message. A crosspoint on a gain page lowers its maximum to 0 dB. False when
    // nothing was added. Sends nothing: the add commands send the page whatever these did.
    bool AddGainTarget(const CItemTarget& target);
    bool AddMuteTarget(const CItemTarget& target);
    // The same for the other editors: a preset of a device the page recalls none of yet, an output, a source
    // of the selected state. Refused with a warning when the page is full.
    bool AddPresetTarget(const CPresetTarget& target);
    bool AddOutputTarget(const CItemTarget& target);
    bool AddSourceTarget(const CItemTarget& target);
    bool IsIpEditOpen() const { return m_ipEditOpen; }
    std::int32_t GetSelectedState() const { return m_selectedState; }
    // Whether the PIN check lets the user open the panel: at once when not locked, else the PIN dialog with its
    // wrong-PIN count and lock-out.
    bool MayOpenPanel();

    // CDevice
    FamilyId GetFamilyId() const override;
    void Serialize(CXPArchive& archive) override;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    void OnSessionStart(int connectMode) override;
    bool UploadFile(std::filesystem::path path) override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    bool AreRemoteTargetsValid() override;
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) override;
    // Removes from the pages the targets known only by the device's key; true when anything was removed.
    bool RemoveDeviceFromPages(const CDevice* device) override;
    void UpdatePanelFromDevice() override;
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    // 1 copies the device (settings and pages), 2 pastes a copied device's pages.
    void OnContextCommand(int command, int argument) override;
    void ShowControlPanel() override;

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override;
    std::uint32_t PermissionWord() const override;

private:
    void OnInfo(std::int32_t length, const std::uint8_t* payload);
    void OnDirectory(std::int32_t length, const std::uint8_t* payload);
    void OnPage(std::int32_t length, const std::uint8_t* payload);
    void OnPictureChunkTaken();
    void RelayRemoteAction(std::int32_t length, const std::uint8_t* payload);
    // Moves pages down over empty slots, keeping their order.
    void PackPages();
    // Queues the controller's deletion of the page in its slot. Device mutex held.
    void DeleteControllerPage(int slot);
    // The selected page when it is of that kind and within the page count.
    template <class Page>
    Page* SelectedPageAs();
    void RefreshPanelWindow();
    void UpdatePanel();
    void RefreshAndResend();
    void Rename(const std::string& text);
    void SetGainSetting(std::int32_t id, const CParamValue& value);
    void DeleteSelectedPage();
    void MoveSelectedPage(std::int32_t to);
    void RunFirmwareUpgrade();
    void RunLockCommand();
    // The pop-up menu of the page kinds; the chosen one is added.
    void ChoosePageKind();
    // The user's 128 x 128 picture file, sent chunk by chunk; refused offline or at another size.
    void ChoosePicture();
    void OpenIpSettings(bool open);
    // Makes the panel on the user-interface thread when it is first asked for.
    void CreatePanel();
    IW3LPanel* WallPanel() const;
    void ApplyIpSettings();

    IFamilyHost* m_host;
    // The panel, once made; null before. m_panel is what the main window is told to repaint.
    std::unique_ptr<IDevicePanel> m_view;
    CBaseControlPanel* m_panel = nullptr;
    EditorRows m_rows;
    CW3LSettings m_settings;
    CW3LSettings m_ipEdit;
    std::array<std::unique_ptr<CW3LItemData>, kPageSlots> m_pages;
    std::int32_t m_selectedPage = 0;
    std::int32_t m_selectedState = 0;
    bool m_ipEditOpen = false;
    std::vector<std::uint32_t> m_picture;
    // The chunk last sent; kPictureChunks while no upload runs.
    CWallBlockTransfer m_pictureTransfer;
    std::array<std::uint8_t, kStatusReportSize> m_statusReport{};
    // While reading the controller: the local slot each controller slot of its directory goes to, so that the
    // pages stay packed whatever gaps the controller's directory has. -1 for a slot it does not hold.
    std::array<std::int32_t, kPageSlots> m_directorySlot;
};
