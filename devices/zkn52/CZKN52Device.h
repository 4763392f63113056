#pragma once

#include "comm/CDSPDevice.h"
#include "devices/shared/CFamilyPresetFiles.h"
#include "devices/shared/ChangedSettingsMessages.h"
#include "devices/shared/CZKN52PresetHeader.h"
#include "devices/shared/CZKN52Settings.h"
#include "devices/shared/PresetSlots.h"
#include "devices/zkn52/CZKN52DeviceInfoRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IFamilyHost;
class IDevicePanel;

// A ZKN52 network output processor (models 502, 505, 507): 16 network inputs into a 16 x 16 matrix, 16 processed
// outputs. It holds the device's information record, the current settings with their header, 100 preset slots
// (the system file, the session start and the preset list use the first 30), the network input names and the
// network settings being edited; stores itself in the system file; gives and applies settings images; drives the
// first exchange of a session, handles the device's answers and applies every value change addressed to it.
//
// Threads: everything runs on the user-interface thread, the receive handlers included (the connection hands every
// frame over), so no handler ever waits for that thread. The device mutex is taken only around QueueMessage.
class CZKN52Device : public CDSPDevice,
                     public preset_files::CFamilyPresetFiles<CZKN52Device, CZKN52PresetHeader, CZKN52Settings> {
public:
    // The model that opens a locked device on its locked page, without asking for the PIN.
    static constexpr std::int32_t kLockedPageModel = 507;
    static constexpr FamilyId FAMILY_ID{6};
    // How the device's log lines name its family.
    static constexpr const char* kLogName = "ZKN52";
    static constexpr int kOutputs = CZKN52Settings::kOutputs;
    static constexpr int kInputs = CZKN52Settings::kInputs;
    static constexpr int kSlots = CZKN52DeviceInfoRecord::kPresetSlots;
    static constexpr int kFileSlots = 30; // slots the system file, the session start and the preset list use
    static constexpr int kBlocks = 10;
    static constexpr int kHeaderBlock = 125;
    static constexpr int kStatusRecordSize = 76;
    static constexpr int kOutputReportSize = 392;
    // The first firmware above which the device names its network inputs.
    static constexpr std::int32_t kLastFirmwareWithoutInputNames = 200046;
    // Panel pages the device asks about.
    static constexpr int kPageOutputs1 = 0;
    static constexpr int kPageOutputs2 = 1;
    static constexpr int kPageEQ = 2;
    static constexpr int kPageMatrix = 3;
    static constexpr int kPagePresets = 4;
    static constexpr int kPageSystem = 5;
    static constexpr int kPageLocked = 35;
    // Object types of an address.
    enum ObjectType : std::int32_t {
        kOutputFlags = -1,
        kOutputGain = 0,
        kDelay = 2,
        kFilter = 3,
        kLimiter = 4,
        kLevelMeter = 7,
        kLimiterMeter = 8,
        kCrosspoint = 12,
        kOffsetGain = 13,
        kInputGain = 14,
    };
    // Per-output parameters of object type -1.
    static constexpr std::int32_t kEqBypassParam = 32;
    static constexpr std::int32_t kResetEqParam = 33;

    CZKN52Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                 const CMACAddress& mac);
    ~CZKN52Device() override;

    // ---- records ----
    CZKN52DeviceInfoRecord& GetInfo() { return m_info; }
    const CZKN52DeviceInfoRecord& GetInfo() const { return m_info; }
    CZKN52DeviceInfoRecord& GetPendingNetwork() { return m_pendingNetwork; }
    CZKN52Settings& GetCurrentSettings() { return m_currentSettings; }
    CZKN52PresetHeader& GetCurrentHeader() { return m_currentHeader; }
    // Slots 0-99; null outside. Reading an unwritten slot's settings gives the family defaults.
    const CZKN52Settings* GetPresetSettings(int slot) const;
    CZKN52Settings* EditPresetSettings(int slot);
    CZKN52PresetHeader* GetPresetHeader(int slot);
    bool IsPresetValid(int slot) const;
    void SetPresetValid(int slot, bool valid);
    int GetSelectedPreset() const { return m_selectedPreset; }
    const std::array<std::uint8_t, kStatusRecordSize>& GetStatusRecord() const { return m_statusRecord; }
    std::string GetNetworkInputName(int input) const;
    std::int32_t GetMessageErrorCount() const { return m_messageErrorCount; }
    bool IsFireAlarmMuteActive() const { return m_fireAlarmMute != 0; }
    bool IsApplyingDeviceBlock() const { return m_applyingDeviceBlock; }
    // The device's panel, made by the maker the family's panel library registered; null without one.
    IDevicePanel* GetPanel() const { return m_panel.get(); }

    // The family's defaults into a settings record and its header, with the preset name; the header's recall
    // flags and carried fields stay.
    void SetDefaultSettings(CZKN52Settings& settings, CZKN52PresetHeader& header, const std::string& name) const;

    // ---- protocol ----
    // Block 0-9 (set block) or kHeaderBlock (set header) of preset number `preset`: 0 the current settings, 1-30
    // slot 0-29. Awaits its reply, is never merged, waits 100. Null for any other preset or block. The caller
    // queues it.
    std::unique_ptr<CDeviceMessage> BuildBlockMessage(int preset, int block);
    // Applies stored slot `slot` to the current settings and header by its recall flags as the device does (the
    // outputs muted unless the flags keep them playing) and makes it the current preset; the EQ-bypass toggles
    // are forgotten. Every recall, the program's own, the device's and a wall controller's, goes through it
    // (ApplyRecalledSlot); sends nothing. Nothing for an empty slot.
    void ApplyPresetLocally(int slot);
    // The panel is shown on one of the two output pages.
    bool AreMetersWanted() const;

    // ---- preset slots (UI thread; each queues its command whether or not the device is connected) ----
    // The name the preset list shows for slot 0-29; empty for any other slot.
    std::string GetPresetName(int slot) const;
    // Slot 0-29 takes the first 63 bytes of `name` (cut at a character boundary) and the device is told the slot
    // and the name. Nothing for any other slot.
    void RenamePreset(int slot, const std::string& name);
    // Recall flag `flag` 0-4 of a stored slot 0-29 (the list's tick boxes: for flags 0-3 a ticked box, value 1,
    // clears the bit; flag 4 is set by 1), then the slot's flags word is sent; for an empty slot or an unknown flag
    // only the word is sent. Nothing at all for a slot outside 0-99.
    void SetRecallFlag(int slot, int flag, std::int32_t value);

    // ---- files (UI thread) ----
    // Every reader reads the whole file into temporaries and checks it (complete, of a known version, every record
    // valid, the password right) before anything of the device changes; a refused file changes nothing, queues
    // nothing and says why in a warning box. The preset, locked-preset and library files come from
    // CFamilyPresetFiles: WritePresetFile, WriteLibraryFile, ReadPresetFile, ReadLockedPresetFile,
    // UnlockLockedPresetFile and ReadLibraryFile. A library (version 1) holds the 100 stored flags and slots 0-29,
    // and a load takes all 100 flags. The family writes no locked preset file.
    static constexpr preset_files::LibraryForm kLibraryForm{1, kFileSlots, 0, 0, kSlots, kSlots};
    static constexpr preset_files::FileNames kFileNames{"ZKN52", "zkn52"};
    // OpenPresetFileCommand (CFamilyPresetFiles): "zkn52pre" loads the preset; "zkn52lpre" loads it with its locks
    // or, with Shift held, without them once the password is given; another extension (case counts) loads nothing.
    // Without Shift the preset file; with Shift nothing is written (the family makes no locked files), and locked
    // settings are told that they cannot be locked again.
    void SavePresetFileCommand(bool shiftHeld);
    // Loads a library and, while online, shows the transfer's progress until the last block is acknowledged; the
    // current preset is forgotten once a library was taken.
    void OpenLibraryFileCommand();
    // The output-channel file of output 0-15 (version 2, 482 bytes: the output's gain, delay, limiter, 16 EQ
    // bands, high-pass, low-pass and offset gain); false for another output, and false with the failed-save warning
    // when the file cannot be written.
    bool WriteOutputChannelFile(int output, const std::filesystem::path& path);
    // Loads a version 1 or 2 output-channel file into the output and those linked with it and queues the output
    // blocks and the delays. A damaged file or one of another version is refused with a warning and changes
    // nothing.
    bool LoadOutputChannelFile(int output, const std::filesystem::path& path);

    // ---- context menu, copy and paste (UI thread) ----
    enum ContextCommand : int {
        kLoadOutputCommand = 1,
        kSaveOutputCommand = 2,
        kCopyOutputCommand = 3,
        kCopyDeviceCommand = 4,
        kPasteOutputCommand = 5,
        kPasteDeviceCommand = 6,
        kPasteOutputEqCommand = 7,
    };
    // The menu's commands for an output in menu order (0 a separator), as the lock's permissions and the ZKN52
    // clipboard allow; empty for an output outside 0-15.
    std::vector<int> ContextMenuCommands(int output);
    static const char* ContextCommandText(int command);
    // Shows the menu at the cursor and runs the chosen command.
    void ShowContextMenu(int output);
    void CopyOutputToBuffer(int output);
    void CopyDeviceToBuffer();
    // The clipboard's output into the output and those linked with it: blocks and name, or with `eqOnly` the EQ
    // bands and crossovers only. Nothing unless the ZKN52 clipboard holds an output.
    void PasteOutputFromBuffer(int output, bool eqOnly);
    void PasteDeviceFromBuffer();

    // ---- modules (UI thread) ----
    // The module-library list's pick: decodes the stored module, asks its password when Shift is held, runs the
    // channel assignment (which calls CanLoadModule and LoadModule) and closes the list.
    void LoadLibraryModule(const std::string& storedModule, bool shiftHeld);

    // ---- information and remote-control labels ----
    // Five lines: serial number (empty when unknown), MAC, sample rate, firmware version, message error count.
    std::string GetInfoText() const;
    bool HasPendingNetworkSettings() const { return m_networkEditPending; }

    // ---- parameter access ----
    // Output b is in output a's link group.
    bool IsLinked(int a, int b) const { return m_currentHeader.IsLinked(a, b); }
    // Takes a new set of link masks: sends them, gives every group the settings of its lowest output and sends
    // the four output blocks. Queues whether or not the device is connected. UI thread.
    void ApplyLinks(const std::array<std::int32_t, kOutputs>& masks);
    // Output `to` takes the gains, delay, EQ bands, crossovers and limiter of output `from` in the current
    // settings; nothing is sent. Nothing for an output outside 0-15.
    void CopyOutputSettings(int from, int to);
    // Queues the output names with their flag (set routing) and the link masks (set links). Takes the device mutex.
    void SendChannelNames();
    // The linking dialog, modal; the routing-edit mark is set while it is open.
    void RunLinkingDialog();
    // EQ band 0-15, high-pass 16, low-pass 17 of an output of the current settings; null otherwise.
    CFilterObj* GetFilter(int output, int index) { return m_currentSettings.Filter(output, index); }
    // Whether the panel may open now: at once unless locked without restricted access; then a 507 switches to its
    // locked page and opens, any other model asks for the PIN (wrong PINs counted, lock-out told). UI thread.
    bool CheckPanelAccess();
    // The restricted test of a permission bit: locked, restricted access allowed, the bit set.
    bool IsPermissionSet(std::uint32_t bits) { return Restricts(bits); }

    // CDevice
    void Serialize(CXPArchive& archive) override;
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override;
    bool ApplySettingsImage(const CSnapshotEntry& image) override;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    // Output frames of one block and the 392-byte output report; only the report counts as a sign of life.
    bool OnObjectMessage(CDeviceMessage* message) override;
    void StorePreset(int slot) override;
    void StoreSelectedPreset() override;
    void DeleteSelectedPreset() override;
    // The family defaults under "Current Settings", every output muted, the whole settings sent.
    void ResetCurrentSettings() override;
    // Commands 1-7 of the context menu on output `output`; anything else does nothing.
    void OnContextCommand(int command, int output) override;
    // The classes of a ZKN52 source that the link's class mask lets through and its header fields; nothing from
    // another family.
    void PasteDevice(const CDevice* source, int classMask) override;
    // One output's classes of a ZKN52 source; nothing from another family or for an output outside 0-15.
    void PasteChannel(const CDevice* source, int sourceOutput, int targetOutput, int classMask) override;
    bool CanLoadModule(int channelCount, const ModuleChannels& channels) override;
    // A module of no channels or more than six, or one whose module record cannot be read, is refused and changes
    // nothing; channel records cut short leave their channels at the defaults.
    void LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool unlocked) override;
    bool AreChannelsUnlinked(const ModuleChannels& channels) override;
    std::string GetGainLabel(int output, int networkInput, int objectType) override;
    int ListGains(std::vector<CItemTarget>& list, int filter) override;
    std::string GetMuteLabel(int output, int networkInput, int objectType) override;
    void ListMutes(std::vector<CItemTarget>& list) override;
    int GetNetworkInputCount() const override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    CBaseControlPanel* GetControlPanel() override;
    // The panel when it was made already; never makes one.
    CBaseControlPanel* FindControlPanel() override;
    // A device locked without restricted access asks for the PIN first; a locked 507 opens on its locked page.
    void ShowControlPanel() override;
    bool IsChannelOverload(int channel) override;
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    void Disconnect() override;
    // Refused with a warning unless the path holds "ZKN52" (case counts); then the shared firmware upload, which
    // also refuses a file it cannot read.
    bool UploadFile(std::filesystem::path path) override;
    // 200154 is reported for what is 200076.
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    void EndRoutingEdit() override;
    FamilyId GetFamilyId() const override;
    std::string GetChannelName(int channel) override;
    // Asks the device to recall a stored slot and applies it here at once; nothing for an empty slot.
    void RecallPreset(int slot) override;
    int GetCurrentPreset() override;
    // 1 (links copy it) for block parameters; for device-level ids 2 (not copied) or 10 (not copied, with a
    // warning), 1 for the per-output EQ commands.
    int GetLinkBehaviour(const CParamAddress& address) override;
    std::string GetPresetLabel(int preset) override;
    void ListPresets(std::vector<CPresetTarget>& list) override;
    void BeginRoutingEdit() override;
    void ToggleSampleRate() override {}
    void OnSessionStart(int connectMode) override;
    void SetPresetModified(bool modified) override;

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override { return std::uint32_t(m_info.lockWord); }
    std::uint32_t PermissionWord() const override { return std::uint32_t(m_info.permissions); }
    bool IsPanelOnPage(int page) const override;
    void ShowCurrentPageAgain() override;
    void TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength) override;
    void TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                            std::int32_t nameLength) override;
    void ReadCurrentSettingsAgain() override;
    // The notice of a change made at the device asks for the channels' reports, not the whole read.
    void ReadAfterSettingsNotice() override;
    PendingAction SlotImage(int from, int into, bool withSettings) override;
    PendingAction SlotNameImage(int slot) override;
    PendingAction CurrentHeaderStep(std::int32_t command) override;
    std::uint8_t* CurrentPresetByte() override;
    std::int32_t* CurrentRecallFlags() override;
    std::int32_t* SlotRecallFlags(int slot) override;
    // CDevice: a set's frame carries its whole block, and the device's link carries every field of a filter's,
    // limiter's, compressor's or dynamic-EQ band's frame, and the parameter a gain's or delay's frame names.
    std::vector<SentField> SentAlongWith(const CParamValue& value) override;
    std::vector<int> LinkedChannelsOf(const CParamValue& value) override;
    PresetSlotTable PresetSlots() const;
    void TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength) override;
    std::uint8_t* StoredSlotFlags() override;
    void ApplyRecalledSlot(int slot) override;
    void ForgetDeletedSlot(int slot) override;
    void TakeLockWord(std::uint32_t lockWord) override;
    bool TakeCurrentHeader(const std::uint8_t* image) override;
    void TakeSlotHeader(int slot, const std::uint8_t* image) override;
    bool TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length,
                       CMendTally& mended) override;

private:
    // ---- files: what the shared preset-file template asks of the family ----
    friend class preset_files::CFamilyPresetFiles<CZKN52Device, CZKN52PresetHeader, CZKN52Settings>;
    preset_files::FamilyRecords<CZKN52PresetHeader, CZKN52Settings> PresetFileRecords()
    {
        return {m_currentHeader, m_currentSettings, m_presetValid, m_presetHeaders.data(), m_presetSettings};
    }
    static bool IsLockedSettingsSupported() { return true; }
    void ApplyLoadedPreset(const CZKN52PresetHeader& header, const CZKN52Settings& settings, bool clearLocks);
    // The recall command for a stored slot, awaiting its reply.
    // Copies stored slot `slot` into the current settings and header by its recall flags and makes it the current
    // preset; whether its flags want the outputs muted.
    bool CopyRecalledSlot(int slot);
    // Queues the reads of the current header and of every block of the current settings. Mutex held.
    void QueueCurrentSettingsRead();
    bool QueueLoadedLibrary(int count);
    void StoreIntoSlot(int slot);
    void LoadOutputChannelCommand(int output);
    void SaveOutputChannelCommand(int output);
    void RefreshAfterPaste(bool showPage);
    // The header and blocks of the current settings as they stand now, to send those a paste then changes.
    CChangedSettingsMessages WatchCurrentSettings();

    // ---- receive handling (CZKN52DeviceReceive.cpp) ----
    void OnInfo(const std::uint8_t* payload);
    void OnMeters(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteAction(std::int32_t length, const std::uint8_t* payload);
    void OnSettingsBlock(std::int32_t length, const std::uint8_t* payload);
    void OnGpioConfig(const std::uint8_t* payload);
    void OnInputNames(std::int32_t length, const std::uint8_t* payload);
    void OnOutputReport(int output, const std::uint8_t* data);
    // Applies a value the device already holds: through the model, not sent back, passed on to links.
    void Report(const CParamAddress& address, std::int32_t value, std::int32_t type);

    // ---- parameter access (CZKN52DeviceParams.cpp) ----
    CProcObj* FindBlock(const CParamAddress& address);
    CParamValue GetDeviceValue(const CParamAddress& address);
    bool IsDeviceValueEditable(const CParamAddress& address);
    // The user may not change this address now (a restricted device and a permission of its group).
    bool IsChangeRestricted(const CParamAddress& address);
    // The change to `value` on `output` is refused: its block cannot hold the value, or, for a user's change (sent
    // to the device), the permissions restrict it or the block locks the parameter (a locked preset).
    bool IsChangeRefused(const CParamValue& value, int output, bool sendToDevice);
    SetResult SetObjectValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged);
    void SetDeviceValue(const CParamValue& value, bool sendToDevice);
    void ToggleEqBypass(int output);
    void ResetChannelEQ(int output);
    void SetDeviceName(const std::string& text);
    // A contact byte the device reported (sendToDevice false) is only taken, never sent back.
    void SetGpio(int contact, std::int32_t value, bool parameter, bool sendToDevice);
    void SetNetworkValue(int id, const CParamValue& value);
    void RunLockCommand();
    std::unique_ptr<CDeviceMessage> LinkMasksMessage() const;
    // The device's connection address as four bytes, first octet first; false when it has none.
    bool AddressBytes(std::array<std::uint8_t, 4>& bytes) const;
    void ReportGainsToRemoteControllers();
    void NotifyCurrentPresetName();

    // ---- panel hooks ----
    void CreatePanel();
    void ShowPanelPage(int page);
    void RefreshPanelWindow();
    void RepaintPanel();
    void InvalidatePanelCurves();
    void QueueCurrentSettings();

    IFamilyHost* m_core = nullptr;
    CZKN52DeviceInfoRecord m_info;
    CZKN52DeviceInfoRecord m_pendingNetwork;
    CZKN52PresetHeader m_currentHeader;
    std::vector<CZKN52PresetHeader> m_presetHeaders;
    std::array<std::uint8_t, kSlots> m_presetValid{};
    CPresetSlots<CZKN52Settings> m_presetSettings{kSlots};
    std::int32_t m_selectedPreset = 0;
    std::array<std::uint8_t, kStatusRecordSize> m_statusRecord{};
    std::array<std::string, kInputs> m_networkInputNames;
    std::array<std::uint8_t, kOutputs> m_eqBypassState{};
    std::array<std::uint32_t, kOutputs> m_eqBypassedBands{};
    bool m_routingEditing = false;
    bool m_showGlobalEq = false;
    bool m_networkEditPending = false;
    bool m_applyingDeviceBlock = false;
    std::int32_t m_messageErrorCount = 0;
    std::int32_t m_fireAlarmMute = 0;
    std::filesystem::path m_firmwarePath;
    CZKN52Settings m_currentSettings;
    // Declared last: the panel goes before the records its graphs draw from.
    std::unique_ptr<IDevicePanel> m_panel;
};
