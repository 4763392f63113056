#pragma once

#include "comm/CDSPDevice.h"
#include "core/CRemoteControlItemData.h"
#include "core/LocalClock.h"
#include "devices/wall/CH8QSettings.h"
#include "devices/wall/WallDeviceCommands.h"
#include "devices/wall/WallPageEditing.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

class CH8QSourceSelectItemData;
class CUserInfo;
class IDevicePanel;
class IFamilyHost;

// The H8Q touch-panel wall controller (models 405 to 407). It processes no audio: its state is the controller's
// configuration, 100 pages each showing one of the panes held in 100 pane slots, up to ten users, ten timed presets
// and the settings block.
//
// Page words: bits 0-7 the pane kind (0: page unused), bits 8-23 one bit per user slot that may use the page,
// bits 24-31 the pane slot. The table is kept so that the used pages come first, every used word names a slot
// holding a pane of its kind and every pane is named by exactly one used word.
//
// Threads: UI thread, receive handlers included.
class CH8QDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{7};
    // How the device's log lines name its family.
    static constexpr const char* kLogName = "H8Q";
    static constexpr int kItemSlots = 100; // pages, and pane slots
    static constexpr int kUsers = 10;
    static constexpr int kTimedPresets = 10;
    static constexpr std::size_t kStatusBlockSize = 12;

    // Family commands of the controller.
    static constexpr std::int32_t DEVCMD_H8Q_SET_PAGE_TABLE = 163;
    static constexpr std::int32_t DEVCMD_H8Q_GET_USERS = 164;
    static constexpr std::int32_t DEVCMD_H8Q_SET_USERS = 165;
    static constexpr std::int32_t DEVCMD_H8Q_GET_CLOCK = 166;
    static constexpr std::int32_t DEVCMD_H8Q_SERVICE_QUERY = 168;
    static constexpr std::int32_t DEVCMD_H8Q_GET_TIMED_PRESET_LIST = 170;
    static constexpr std::int32_t DEVCMD_H8Q_SET_TIMED_PRESET_SCHEDULES = 171;
    static constexpr std::int32_t DEVCMD_H8Q_GET_TIMED_PRESET = 172;
    static constexpr std::int32_t DEVCMD_H8Q_SET_TIMED_PRESET = 173;
    static constexpr std::int32_t DEVCMD_H8Q_SET_CLOCK = 167;
    static constexpr std::int32_t DEVCMD_H8Q_EVE_FLASH_BLOCK = 169;
    static constexpr std::int32_t DEVCMD_H8Q_RTC_FREQUENCY = 174;
    static constexpr std::int32_t DEVCMD_H8Q_LOGO_BLOCK = 175;
    static constexpr std::uint32_t kNewPaneColour = 0xFF009CBE;

    CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);
    ~CH8QDevice() override;

    // ---- pages and panes ----

    // Sets page word `slot` and the pane in pane slot `slot`, as they are, keeping no invariant: for loading and
    // tests. A slot outside the range is ignored.
    void SetItemSlot(int slot, std::uint32_t word, std::unique_ptr<CRemoteControlItemData> item);
    // Page word `slot`; 0 for a page outside the range.
    std::uint32_t GetItemSlotWord(int slot) const;
    // The pane in pane slot `slot`; null for an empty slot or one outside the range.
    const CRemoteControlItemData* GetItem(int slot) const;
    CRemoteControlItemData* GetPane(std::uint32_t slot) const;
    // How many page words are not 0.
    std::int32_t GetItemCount() const;
    // Brings the page table in line with its rule: a word of no kind, or naming an empty slot or a pane of another
    // kind, makes its page unused; a second word naming a pane already named is dropped; the used words move to the
    // front in their order; a pane that no used word names is deleted. The selected page stays inside the used ones.
    void NormalizePages();
    void SetPageUserAccess(int page, int user, bool allowed);
    int GetSelectedPage() const { return m_selectedPage; }
    void SetSelectedPage(int page) { m_selectedPage = page; }
    // The pane of the selected page; null while no used page is selected.
    CRemoteControlItemData* GetSelectedPane() const;
    // A new pane of the kind the command names (H8QPaneCommand) on a new last page, open to every user, selected
    // and sent with the page table; refused with a warning at 100 pages. Any other command does nothing. UI thread.
    void AddPage(std::int32_t command);
    // The lowest empty pane slot; kItemSlots when all are used.
    int FindFreeItemSlot() const;
    // The selected pane takes the colour (ARGB) and is sent. Nothing while no pane is selected. UI thread.
    void SetSelectedPaneColour(std::uint32_t argb);
    // Whether every device the pane of the used page drives, by MAC, is part of the system; targets still known
    // only by their key are not looked at. True for a page outside the used ones.
    bool AreItemDevicesPresent(int page) const;

    // What the panel's editor lists select, as it last told the device: the rows the remove and move commands act
    // on and the entries the add commands take (the DSP editors' as on every wall controller, then the timed
    // preset's and the partner-amplifier lists'). A row outside its list, or no entry offered, acts on nothing.
    struct EditorRows : wall_editing::EditorRows {
        std::int32_t timedPresets = 0;
        std::optional<CPresetTarget> offeredTimedPreset;
        std::int32_t ovkGainTargets = 0;
        std::int32_t ovkStates = 0;
        std::int32_t ovkStateTargets = 0;
    };
    EditorRows& GetEditorRows() { return m_rows; }
    int GetSelectedState() const { return m_selectedState; }
    int GetSelectedOVKState() const { return m_selectedOVKState; }

    // ---- users, timed presets, settings ----

    std::int32_t GetUserCount() const;
    // Null for an empty slot or one outside the range.
    const CUserInfo* GetUser(int slot) const;
    // The user's name; empty for an empty slot.
    std::string GetUserName(int slot) const;
    // Puts a user into the first empty slot; false when all ten are taken.
    bool AddUser(const CUserInfo& user);
    int GetSelectedTimedPreset() const { return m_selectedTimedPreset; }
    CH8QTimedPresetRecallItemData& GetTimedPreset(int index);
    const CH8QTimedPresetRecallItemData& GetTimedPreset(int index) const;
    CH8QSettings& GetSettings() { return m_settings; }
    const CH8QSettings& GetSettings() const { return m_settings; }
    const CH8QSettings& GetEditSettings() const { return m_editSettings; }
    int GetSelectedUser() const { return m_selectedUser; }
    // Whether the network editor is open (its fields edit a working copy of the settings).
    bool IsIPAdvancedShown() const { return m_ipAdvanced; }
    const std::array<std::uint8_t, kStatusBlockSize>& GetStatusBlock() const { return m_statusBlock; }

    // Seconds: the computer's local time minus the controller's, from its last clock answer.
    std::int32_t GetClockOffset() const { return m_clockOffset; }
    void SetClockOffset(std::int32_t seconds) { m_clockOffset = seconds; }
    // The controller's clock is more than a minute off.
    bool ClockNeedsSetting() const;
    // Where the clock answer takes the computer's local time from; tests hand in their own.
    void SetClock(LocalClock clock) { m_clock = std::move(clock); }
    bool AreServiceControlsShown() const { return m_showServiceControls; }
    // The service buttons (clock, display flash, clock frequency) shown or not, as opening the panel with Shift
    // held or the controller's service answer sets them.
    void SetServiceControlsShown(bool shown) { m_showServiceControls = shown; }
    std::int32_t GetRtcFrequency() const { return m_rtcFrequency; }
    // Every used page's pane names by MAC only devices that are in the system (AreItemDevicesPresent).
    bool AreAllPagesValid() const;

    // True when the device is not locked, or the user gave its PIN (wrong PINs are counted, and a device locked
    // out is refused with its message). UI thread.
    bool CheckPanelAccess();

    // ---- messages (build and queue under the device mutex) ----

    void SendDisplaySettings();
    void SendUsers();
    void SendPageTable();
    void SendTimedPresetSchedules();
    void SendTimedPreset(int index);
    // Nothing for an empty slot or a pane that has no wire form.
    void SendPane(int slot);
    static std::int32_t GetSourceSelectPaneSize(const CH8QSourceSelectItemData* pane);

    // Six two-digit hex groups split by ':', '.' or '-' (mixed as typed), neither all zero nor all F: the MAC text
    // a partner-amplifier target takes.
    static bool IsValidMACText(std::string text);

    // ---- picture and display-flash uploads ----

    // Block n of the open screensaver, logo or flash data file; the last block closes its file. Nothing without a
    // file. UI thread, and the receive handler.
    void SendScreensaverBlock(int n);
    void SendLogoBlock(int n);
    void SendEVEFlashBlock(int n);
    // The flash data test of the open file, told to the user when it fails; the file is at its start afterwards.
    bool CheckEVEFlashFile();
    const CWallBlockTransfer& GetPictureTransfer() const { return m_pictureTransfer; }
    const CWallBlockTransfer& GetEVETransfer() const { return m_eveTransfer; }

    // CDevice
    FamilyId GetFamilyId() const override;
    void Serialize(CXPArchive& archive) override;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    void OnSessionStart(int connectMode) override;
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    void ShowControlPanel() override;
    // Removes from the gain, routing, preset and source panes; nothing to remove while no pane names the device
    // only by its key.
    bool RemoveDeviceFromPages(const CDevice* device) override;
    void UpdatePanelFromDevice() override;
    bool UploadFile(std::filesystem::path path) override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    bool AreRemoteTargetsValid() override;
    // Targets of the used pages' panes and of the timed presets that name the device only by its key take its MAC.
    void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode) override;
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    // 1 copies the device into the H8Q copy buffer, 2 pastes the buffer into it; other commands do nothing.
    void OnContextCommand(int command, int argument) override;

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override;
    std::uint32_t PermissionWord() const override;

private:
    // The page table as NormalizePages would leave it, and which slots its words name; changes nothing.
    std::array<std::uint32_t, kItemSlots> PackedPageWords(std::array<bool, kItemSlots>* named) const;
    // Writes the record of the page table as NormalizePages would leave it, without changing the device.
    void StoreRecord(CXPArchive& ar);
    // Reads what it can; a count, slot or kind out of range ends the reading there.
    void LoadRecord(CXPArchive& ar);
    void OnInfo(std::int32_t length, const std::uint8_t* payload);
    void OnPageTable(std::int32_t length, const std::uint8_t* payload);
    void OnPane(std::int32_t length, const std::uint8_t* payload);
    void OnUsers(std::int32_t length, const std::uint8_t* payload);
    void OnClock(std::int32_t length, const std::uint8_t* payload);
    void OnServiceQuery(std::int32_t length, const std::uint8_t* payload);
    void OnTimedPresetList(std::int32_t length, const std::uint8_t* payload);
    void OnTimedPreset(std::int32_t length, const std::uint8_t* payload);
    void RelayRemoteAction(std::int32_t length, const std::uint8_t* payload);
    // Logs "H8Q <name>: <why>" for what is not a frame: a pane or file not sent.
    void LogNote(const std::string& why) const;
    void RefreshPanel();
    void CreatePanel();
    // The follow-ups of a command: the panel's controls from the model (U), and its window repainted (R).
    void UpdatePanel();
    void RefreshPanelWindow();
    // The pane of the selected page when it is of the kind.
    template <class Pane>
    Pane* SelectedPaneAs() const;
    void Rename(const std::string& text);
    // The writes on the selected pane and timed preset; false for an id that is none of them.
    bool SetPaneValue(const CParamValue& value);
    // The writes that take a row or an offered entry of the panel's editor lists; false for an id that is none
    // of them.
    bool SetListValue(const CParamValue& value);
    // Extra 0: the address word, which clears the MAC when not 0; extra 1: a valid MAC text, which clears the
    // address. False, with nothing changed, for a MAC text that fails the test or another extra.
    static bool SetOVKAddress(CMACAddress& mac, std::array<std::uint8_t, 4>& ipAddress, std::int32_t extra,
                              const CParamValue& value);
    void SendSelectedPane();
    void RunFirmwareUpgrade();
    void RunLockCommand();
    void SetDeviceClock();
    void DeleteSelectedPage();
    void MoveSelectedPage(std::int32_t to);
    void ChoosePaneKind();
    void AddUserCommand();
    void DeleteSelectedUser();
    void WritePageUserAccess(int page, std::int32_t user, std::int32_t value);
    void OpenIpSettings(bool open);
    void ApplyIpSettings();
    // The colour dialog from black; the chosen colour as opaque ARGB, nothing when cancelled.
    static std::optional<std::uint32_t> ChooseColour();
    void CopyToClipboard();
    void PasteFromClipboard();
    // id 27 or 102: the chosen PNG tested and sent.
    void ChoosePicture(bool logo);
    void ChooseEVEFlashFile();
    void SendUploadBlock(std::unique_ptr<std::ifstream>& file, CWallBlockTransfer& transfer, std::int32_t command,
                         int n);
    void OnUploadAnswer(std::int32_t command, std::int32_t length, const std::uint8_t* payload);

    IFamilyHost* m_core = nullptr;
    CH8QSettings m_settings;
    std::array<std::uint8_t, kStatusBlockSize> m_statusBlock{};
    std::array<CH8QTimedPresetRecallItemData, kTimedPresets> m_timedPresets;
    std::unique_ptr<IDevicePanel> m_panel;
    std::array<std::uint32_t, kItemSlots> m_pageWords{};
    std::array<std::unique_ptr<CRemoteControlItemData>, kItemSlots> m_panes;
    int m_selectedPage = 0;
    int m_selectedState = 0;
    int m_selectedOVKState = 0;
    int m_selectedTimedPreset = 0;
    EditorRows m_rows;
    bool m_ipAdvanced = false;
    CH8QSettings m_editSettings;
    std::array<std::unique_ptr<CUserInfo>, kUsers> m_users;
    int m_selectedUser = 0;
    std::filesystem::path m_firmwarePath;
    // The screensaver and the logo share one file and one transfer: only one of them runs at a time.
    std::unique_ptr<std::ifstream> m_pictureFile;
    CWallBlockTransfer m_pictureTransfer;
    std::unique_ptr<std::ifstream> m_eveFile;
    CWallBlockTransfer m_eveTransfer;
    std::int32_t m_clockOffset = 0;
    std::int32_t m_rtcFrequency = 3276800; // hundredths of a Hz
    bool m_showServiceControls = false;
    LocalClock m_clock;
};
