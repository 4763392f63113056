#pragma once

#include "comm/CDSPDevice.h"
#include "comm/CDeviceInfoRecord.h"
#include "core/IRoutingWizardTarget.h"
#include "devices/shared/CFamilyPresetFiles.h"
#include "devices/shared/ChangedSettingsMessages.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/PresetSlots.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IFamilyHost;
class CQ5MClipboardContent;
class CR7AClipboardContent;
class IDevicePanel;

// A Q5M processor or amplifier DSP: 4 inputs and 8 or 6 outputs (0 and 0 for a code of the family that names no
// product), 48 or 96 kHz, current settings plus 30 stored presets. It mirrors what the device holds, writes and
// reads its record in the system file, builds the parameter-block messages that carry whole settings, drives the
// first exchange after a connection and handles the device's answers. Also reachable over the USB-to-SPI bridge.
//
// Threads: everything runs on the user-interface thread, the receive handlers included (the connection hands
// every frame over). The device mutex is taken only around QueueMessage.
class CQ5MDevice : public CDSPDevice,
                   public IRoutingWizardTarget,
                   public preset_files::CFamilyPresetFiles<CQ5MDevice, CQ5MPresetHeader, CQ5MSettings> {
public:
    static constexpr FamilyId FAMILY_ID{1};
    static constexpr int kSlots = 100;
    static constexpr int kUsedSlots = 30;
    static constexpr int kMaxInputs = CQ5MSettings::kInputs;
    static constexpr int kMaxOutputs = CQ5MSettings::kOutputs;
    static constexpr std::int32_t kHeaderBlock = 125;
    // Firmware versions: settings with output locks are refused up to this one; the message error count is shown
    // above kErrorCountFirmware.
    static constexpr std::int32_t kLockedSettingsFirmware = 600371;
    static constexpr std::int32_t kErrorCountFirmware = 600302;
    // Command-handler ids whose values the panel binds.
    static constexpr std::int32_t kBypassAllEq = 33;
    static constexpr std::int32_t kResetEq = 34;

    CQ5MDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);
    ~CQ5MDevice() override;

    // ---- model tables ----
    static int InputCountOf(std::int32_t model);
    static int OutputCountOf(std::int32_t model);
    static std::int32_t GetModelSampleRate(std::int32_t model);
    std::int32_t GetModelSampleRate() const { return GetModelSampleRate(m_type); }
    // Top of the compressor and dynamic-EQ threshold ranges: 1000 for model 216, else 2200 (0.01 dB).
    std::int32_t GetModelMaxLevel() const;
    // Top of the limiter threshold range: 1400 on the amplifier models, else GetModelMaxLevel.
    std::int32_t GetLimiterMaxLevel() const;
    std::int32_t GetOutputMaxLevel() const { return GetLimiterMaxLevel(); }
    std::int32_t GetSampleRate() const { return m_info.sampleRate; }
    bool HasAESInputs() const;
    bool HasAESOutputs() const;
    bool IsLockedSettingsSupported() const;
    // Both dynamic-EQ sections are hidden by restricted access.
    bool IsAllDEQViewDisabled() { return IsInputDEQAndGEQViewDisabled(); }
    // The filter block of the current settings the panel's EQ graphs draw: inputs bands 0-5 and the high-pass
    // filter at 6; outputs bands 0-7, the high-pass filter at 8 and the low-pass filter at 9; null otherwise.
    CFilterObj* GetFilterObject(int channel, int band);

    // ---- records ----
    const CDeviceInfoRecord& GetInfo() const { return m_info; }
    CDeviceInfoRecord& GetInfo() { return m_info; }
    CQ5MSettings& GetCurrentSettings() { return m_currentSettings; }
    CQ5MPresetHeader& GetCurrentHeader() { return m_currentHeader; }
    // Slots 0-99 (the family uses 0-29); null outside.
    // The slot's settings for writing: a slot never written gets its own record from the factory settings here.
    CQ5MSettings* GetPresetSettings(int slot);
    const CPresetSlots<CQ5MSettings>& GetPresetSlots() const { return m_presetSettings; }
    CQ5MPresetHeader* GetPresetHeader(int slot);
    bool IsPresetValid(int slot) const;
    void SetPresetValid(int slot, bool valid);
    int GetSelectedPreset() const { return m_selectedPreset; }
    const std::array<std::int32_t, 15>& GetStatusReport() const { return m_statusReport; }
    std::int32_t GetMessageErrorCount() const { return m_messageErrorCount; }
    // The device's panel, made by the maker the family's panel library registered (CFamilyViews); null without one.
    IDevicePanel* GetPanel() const { return m_panel.get(); }

    // Resets a settings record and its header to the family's factory defaults, with the given preset name.
    void SetDefaultSettings(CQ5MSettings& settings, CQ5MPresetHeader& header, const std::string& name) const;
    void ResetSettings(CQ5MSettings* settings, CQ5MPresetHeader* header, const std::string& name) const
    {
        SetDefaultSettings(*settings, *header, name);
    }

    // The whole header (block 125) or one parameter block (0-3) of the current settings (preset 0) or of stored
    // preset 1-30; null for anything else. Awaits its reply and is never merged in the queue.
    std::unique_ptr<CDeviceMessage> NewPresetMessage(int preset, int blockId) const;
    // Reads one parameter block's data into a settings record, in the order NewPresetMessage writes it; false,
    // reading nothing, when `length` is short of the block's size. What was mended is noted in `mended`.
    bool ReadPresetBlock(CQ5MSettings& settings, int blockId, const std::uint8_t* data, std::int32_t length,
                         CMendTally& mended) const;
    // The bytes a block's data spans on this model.
    int PresetBlockSize(int blockId) const;

    // Copies a stored preset into the current settings as the device does on a recall; nothing for an empty slot.
    void ApplyStoredPreset(int slot);

    // Queues DEVCMD_SET_NAME with the device's name. Takes the device mutex.
    void SendName();
    // Queues the channel names and routing mode (DEVCMD_SET_ROUTING), then the link masks (DEVCMD_SET_LINKS), of
    // the current header. Takes the device mutex.
    void SendRouting();
    // Tells the wall controllers the channel and matrix gains. UI thread.
    void SendGainReport();

    // "IP : ...\n" lines of the System page.
    std::string GetInformationText() const;
    void NotifyPanelSampleRate(std::int32_t rate);

    // CDevice
    void Serialize(CXPArchive& archive) override;
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override;
    bool ApplySettingsImage(const CSnapshotEntry& image) override;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    bool OnObjectMessage(CDeviceMessage* message) override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    // A device locked without restricted access asks for its PIN first (the program's one PIN check, with its
    // lock-out after wrong attempts); the device stays locked.
    void ShowControlPanel() override;
    // Whether the panel may open now: true when the device is not locked, restricted access is allowed or the
    // right PIN was typed.
    bool CheckPanelAccess();
    // The lock command: unlocks with the PIN (under the wrong-PIN lock-out) when locked, else asks for a new PIN
    // twice with the lock options and locks. UI thread.
    void RunLockCommand();
    // Locks with the lock word (PIN in bits 0-15) and permission word: both sent, undo history cleared.
    void SetLock(std::uint32_t lockWord, std::uint32_t permissions);
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    // Refused, with a warning, unless the path names the family ("Q5M").
    bool UploadFile(std::filesystem::path path) override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    void EndRoutingEdit() override;
    FamilyId GetFamilyId() const override;
    std::string GetChannelName(int channel) override;
    bool IsChannelOverload(int channel) override;
    void Disconnect() override;
    std::string GetPresetLabel(int preset) override;
    void ListPresets(std::vector<CPresetTarget>& list) override;
    std::string GetGainLabel(int channel, int secondIndex, int kindWord) override;
    int ListGains(std::vector<CItemTarget>& list, int group) override;
    std::string GetMuteLabel(int channel, int secondIndex, int kindWord) override;
    void ListMutes(std::vector<CItemTarget>& list) override;
    int GetLinkBehaviour(const CParamAddress& address) override;
    void RecallPreset(int preset) override;
    int GetCurrentPreset() override;
    void BeginRoutingEdit() override;
    void OnSessionStart(int connectMode) override;
    void SetPresetModified(bool modified) override;
    void StorePreset(int slot) override;
    void StoreSelectedPreset() override;
    void DeleteSelectedPreset() override;
    // Switches the information record between 48 and 96 kHz (any other rate counts as 96 kHz) and tells the
    // device, which halts until it is rebooted; the panel follows at once, without waiting for an answer.
    void ToggleSampleRate() override;
    void ResetCurrentSettings() override;
    // ---- files (UI thread) ----
    // Each reader reads the whole file into temporaries and checks it (complete, of a known version, every record
    // valid, the password right) before anything of the device changes; a refused file changes nothing and says
    // why in a warning box. Loaded settings are queued as preset 0 (or their slots) whether or not online.
    // The preset, locked-preset and library files come from CFamilyPresetFiles: WritePresetFile,
    // WriteLockedPresetFile, WriteLibraryFile, ReadPresetFile, ReadLockedPresetFile, UnlockLockedPresetFile and
    // ReadLibraryFile. A library (version 1) holds the 100 stored flags and the 30 slots the family uses; a load
    // takes the flags of those 30 slots only and deletes on the device the slots the file marks empty (one storing
    // none of them empties them in the program only, see preset_files::LoadLibrary).
    static constexpr preset_files::LibraryForm kLibraryForm{1, kUsedSlots, 0, 0, kUsedSlots};
    static constexpr preset_files::FileNames kFileNames{"Q5M", "q5m"};
    // The output-channel file of output channel 4-11; false for another channel, and false with the warning of a
    // failed save when the file cannot be written (an old file is then left as it was).
    bool WriteOutputChannelFile(int channel, const std::filesystem::path& path);
    // Loads an output-channel file into output channel 4-11 and the outputs linked with it (at 96 kHz within the
    // crossover types offered there) and queues the output blocks. True when loaded.
    bool ReadOutputChannelFile(int channel, const std::filesystem::path& path);

    // The panel's file commands: the file dialogs, then the readers and writers above. Opening a library leaves no
    // preset current and shows the transfer's progress while online. The preset commands (OpenPresetFileCommand:
    // "q5mpre" files, and "q5mlpre" files with their locks or, with Shift held, through the password;
    // SavePresetFileCommand: with Shift held a locked preset) and SaveLibraryFileCommand come from
    // CFamilyPresetFiles.
    void OpenLibraryFileCommand();

    // Puts the unlocked PEQ bands of a channel and of the channels linked with it back to their defaults and
    // sends the blocks that hold them; nothing for a channel outside 0-11.
    void ResetChannelEQ(int channel);

    // ---- copy, paste and the channel menu (UI thread) ----
    // The family's own channel-menu commands beside the shared ones (ChannelMenu::Command).
    static constexpr int kCmdPasteOutputDEQ = 12;
    static constexpr int kCmdPasteR7AOutput = 13;
    // The channel menu's commands for `channel` in order, 0 for a separator: what the permissions allow and the
    // clipboards can serve. Empty for a channel the model does not have. Shows nothing.
    std::vector<int> ChannelMenuCommands(int channel);
    // Shows the channel menu at the cursor and runs the chosen command; nothing when the menu would be empty.
    void ShowChannelMenu(int channel, int x, int y);
    // Commands 1-13 of the channel menu on the channel; a paste writes the channel and those linked with it and
    // trusts the menu to have offered it only when allowed. Any other command or channel does nothing.
    void OnContextCommand(int command, int channel) override;
    // The classes of the source device of the family that the link's class mask lets through, the bypass-all
    // state and the header but its sample rate and routing mode; nothing from a device of another family.
    void PasteDevice(const CDevice* source, int classMask) override;
    // One channel's classes of a source device of the family into a channel of the same kind; nothing otherwise.
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask) override;

    // ---- routing wizard (UI thread) ----
    // Runs the wizard through the user interface, which sets the routing-edit flag while it is open.
    void OpenRoutingWizard();
    // Copies one channel's blocks onto another of the same side in the current settings, without messages; matrix
    // gains and names stay. Nothing for channels of different sides or outside 0-11.
    void CopyChannelSettings(int source, int target);

    // IRoutingWizardTarget
    CDevice& GetWizardDevice() override { return *this; }
    std::int32_t GetRoutingMode() const override { return m_currentHeader.routingMode; }
    RoutingLinkMasks GetLinkMasks() const override { return m_currentHeader.linkMasks; }
    bool IsSixOutputAmplifier() const override { return IsModelGroupC(); }
    // The 48 dB slopes are offered at 48 kHz only.
    int GetFilterTypeCount() const override { return GetSampleRate() == 48000 ? 12 : 9; }
    void SetRoutingEdit(bool editing) override { m_routingEditActive = editing ? 1 : 0; }
    // Mutes every output at once, then rewrites the current settings (reset, crossover, matrix, mode, links,
    // link-group copies) and sends them whole. Outputs stay muted.
    void ApplyRoutingWizard(std::int32_t mode, const RoutingLinkMasks& masks, const CRoutingWizardData& data,
                            bool applyCrossover, bool reset) override;
    void NameChannelsForRoutingMode() override;

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override { return m_info.lockWord; }
    std::uint32_t PermissionWord() const override { return m_info.permissionWord; }
    bool IsPanelOnPage(int page) const override;
    // The page shown again and the window repainted.
    void ShowCurrentPageAgain() override;
    void ReadCurrentSettingsAgain() override;
    PendingAction SlotImage(int from, int into, bool withSettings) override;
    PendingAction SlotNameImage(int slot) override;
    PendingAction CurrentHeaderStep(std::int32_t command) override;
    std::int32_t* SlotRecallFlags(int slot) override;
    std::uint8_t* CurrentPresetByte() override;
    // CDevice: a set's frame carries its whole block, and the device's link carries every field of a filter's,
    // limiter's, compressor's or dynamic-EQ band's frame, and the parameter a gain's or delay's frame names.
    std::vector<SentField> SentAlongWith(const CParamValue& value) override;
    std::vector<int> LinkedChannelsOf(const CParamValue& value) override;
    void ApplyRecalledSlot(int slot) override;
    void TakeLockWord(std::uint32_t lockWord) override;
    bool TakeCurrentHeader(const std::uint8_t* image) override;
    void TakeSlotHeader(int slot, const std::uint8_t* image) override;
    // A slot's last block also drops its locks when the firmware takes no locked settings.
    bool TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length,
                       CMendTally& mended) override;

private:
    struct BlockVisitor;
    template <class Visit>
    void VisitBlock(CQ5MSettings& settings, int blockId, Visit&& visit) const;

    // Receive handlers, each checking its payload before reading it.
    void OnInfo(std::int32_t length, const std::uint8_t* payload);
    void OnLevels(std::int32_t length, const std::uint8_t* payload);
    void OnPresetList(std::int32_t length, const std::uint8_t* payload);
    // The slots' table for the shared preset-slot answers.
    PresetSlotTable PresetSlots() const;
    void OnRemoteAction(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteReport(std::int32_t command, std::int32_t length, const std::uint8_t* payload);
    void OnInputInfo(int channel, const std::uint8_t* data);
    void OnOutputInfo(int channel, const std::uint8_t* data);
    void OnSingleObject(int channel, const CDeviceMessage& message);
    void ApplyDynamicBand(int channel, int band, const std::uint8_t* data);

    // Applies a value the device already holds, through the model, not sent back, passed on to links.
    void ApplyFromDevice(const CParamValue& value);
    bool MonitorShown() const;
    bool MetersVisible() const;
    // Makes the panel when a maker is installed and the caller is the user-interface thread.
    void CreatePanel();
    void RefreshPanelPage();
    void RepaintPanel();
    void MarkPanelGraphsDirty();
    void QueueLocked(std::unique_ptr<CDeviceMessage> message);
    std::unique_ptr<CDeviceMessage> Request(std::int32_t index, std::int32_t command, std::int32_t value) const;
    std::int32_t BridgeTimeout(std::int32_t bridge, std::int32_t network) const;
    void ClearChannelFlags();
    std::string PointLabel(int channel, int input, int kind, const char* matrix, const char* invalid);
    void WriteSessionSettings();

    // Copy and paste.
    void CopyToClipboard(int command, int channel);
    void PasteDeviceFromClipboard();
    void PasteChannelFromClipboard(int command, int channel);
    void PasteR7AOutputFromClipboard(int channel);
    // The copy in this family's (or the R7A family's) clipboard when it holds that kind, else null.
    const CQ5MClipboardContent* ClipboardHolding(int kind) const;
    const CR7AClipboardContent* R7AClipboardHolding(int kind) const;
    // At 96 kHz brings an output's crossover filters back to the steepest types the rate allows, through the model
    // (not sent: the blocks queued after a paste or a file load carry it; not repeated on the system's links, which
    // the paste or load does not reach either).
    void LimitFilterTypes(int channel);
    // The header and blocks of the current settings as they stand now, to send those a paste then changes.
    CChangedSettingsMessages WatchCurrentSettings();
    void RefreshPanelAfterPaste(bool showPageAgain);

    // Parameter access.
    bool AreChannelsLinked(int a, int b) const;
    // The change to `value` on `channel` is refused: the block cannot hold the value, or, for a user's change (sent
    // to the device), the lock of a locked preset or the control-panel permission section refuses it.
    bool EditRefused(const CParamValue& value, int channel, bool sendToDevice);
    CProcObj* FindBlock(const CParamAddress& address);
    void CoupleLimiters(const CParamValue& value, bool sendToDevice);
    void BypassAllEq(int channel);
    void SetCommand(const CParamValue& value);
    bool SetPanelCommand(const CParamAddress& address);
    CParamValue GetCommandValue(const CParamAddress& address);
    void RenamePreset(int slot, const std::string& name);
    // The firmware dialog for the newest family file; the version changes only when the upload completed.
    void UpgradeFirmware();
    void SetRecallOption(int slot, int option, std::int32_t state);
    std::unique_ptr<CDeviceMessage> NewStoreMessage(int slot) const;
    void NotifyPresetLabel();
    // Replaces the current settings and header with a checked preset, optionally without locks, and queues them.
    void ApplyLoadedPreset(const CQ5MPresetHeader& header, const CQ5MSettings& settings, bool clearLocks);
    friend class preset_files::CFamilyPresetFiles<CQ5MDevice, CQ5MPresetHeader, CQ5MSettings>;
    // The size of the "Create Locked Settings" image of the settings, and each output block's lock byte copied
    // into it or back out of it.
    static const std::size_t kLockImageSize;
    static void ExchangeLockImage(CQ5MSettings& settings, std::vector<std::uint8_t>& image, bool toImage);
    // The dialog changes nothing of the header that the family takes back.
    static void TakeLockedHeaderImage(CQ5MPresetHeader&, const std::vector<std::uint8_t>&) {}
    preset_files::FamilyRecords<CQ5MPresetHeader, CQ5MSettings> PresetFileRecords()
    {
        return {m_currentHeader, m_currentSettings, m_presetValid, m_presetHeaders.data(), m_presetSettings};
    }
    // Queues the stored slots of the first `count` (deleting the empty ones on the device) and expects their
    // replies; false when none is stored.
    bool QueueLoadedLibrary(int count);
    void RefreshPanelAfterLoad();
    void QueueIfOnline(std::unique_ptr<CDeviceMessage> message, bool sendToDevice, bool keepUnmerged);

    IFamilyHost* m_core = nullptr;
    std::uint8_t m_applyingDeviceData = 0;
    CDeviceInfoRecord m_info;
    CQ5MPresetHeader m_currentHeader;
    std::vector<CQ5MPresetHeader> m_presetHeaders;
    std::array<std::uint8_t, kSlots> m_presetValid{};
    CPresetSlots<CQ5MSettings> m_presetSettings{kSlots};
    int m_selectedPreset = 0;
    std::array<std::int32_t, 15> m_statusReport{};
    std::array<std::uint8_t, 12> m_bypassAll{};
    std::array<std::uint32_t, 12> m_bypassRestore{};
    std::unique_ptr<IDevicePanel> m_panel;
    std::uint8_t m_routingEditActive = 0;
    bool m_showGlobalEq = false;
    std::int32_t m_messageErrorCount = 0;
    CQ5MSettings m_currentSettings;
};
