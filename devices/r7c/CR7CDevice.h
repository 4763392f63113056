#pragma once

#include "comm/CDSPDevice.h"
#include "comm/CDeviceInfoRecord.h"
#include "core/CLibraryModule.h"
#include "devices/shared/CR7COutputLocks.h"
#include "devices/shared/ChangedSettingsMessages.h"
#include "devices/r7c/CR7CPanelState.h"
#include "devices/shared/CR7CPresetHeader.h"
#include "devices/shared/CR7CSettings.h"
#include "devices/shared/PresetSlots.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFilterObj;
class CProcObj;
class IDevicePanel;
class IFamilyHost;

// One preset slot's records: its settings, whose outputs stay bound to the output lock records kept beside them,
// also in a copy.
struct CR7CPresetRecord {
    CR7CSettings settings;
    CR7CPresetLocks locks;

    CR7CPresetRecord() { settings.BindLocks(locks.outputs.data()); }
    CR7CPresetRecord(const CR7CPresetRecord& other) : settings(other.settings), locks(other.locks)
    {
        settings.BindLocks(locks.outputs.data());
    }
    CR7CPresetRecord& operator=(const CR7CPresetRecord&) = delete;

    // The settings record alone: the locks travel in messages and files of their own.
    void Serialize(CXPArchive& archive) { settings.Serialize(archive); }
};

// The R7C processor (model 319; eight inputs fed by source slots, eight outputs grouped by loudspeaker modules
// in eight module slots, FIR taps and parameter locks per output), also reachable over the USB-to-SPI bridge. It
// holds the device's information record, its current settings, locks and preset information, one hundred preset
// slots, its module slots and the source-select sets; it stores itself in the system file and gives and applies
// settings images.
//
// Threads: the records belong to the user-interface thread, where the receive handlers run too. The device mutex
// guards the send queue: a group of messages that must leave together is queued under it.
class CR7CDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{8};
    static constexpr std::int32_t kModel = 319;
    static constexpr int kInputs = CR7CSettings::kInputs;
    static constexpr int kOutputs = CR7CSettings::kOutputs;
    static constexpr int kChannels = kInputs + kOutputs;
    static constexpr int kPresetSlots = 100;
    static constexpr int kModuleSlots = 8;
    static constexpr int kModuleLibrarySize = 100;
    static constexpr std::int32_t kMaxLevel = CR7CSettings::kMaxLevel;
    // Device-level parameter of the bulk-read progress.
    static constexpr std::int32_t kProgressParam = 37;
    // The second picture every R7C tile draws, loaded once for all R7C devices.
    static constexpr std::uint32_t kSharedPicture = 4093;
    // The channel word of the module slots' addresses.
    static constexpr std::int32_t kModuleSpace = -2;
    // The panel's Export Module page, where module names are read from the slot copies.
    static constexpr int kExportPage = 45;

    // Commands of the messages this family sends.
    enum Command : std::int32_t {
        kCmdRoutingBlock = 122,
        kCmdPresetInfo = 125,
        kCmdSetLock = 131,
        kCmdPermissions = 133,
        kCmdFirSettings = 146,
        kCmdFirCoefficients = 147,
        kCmdFirNames = 150,
        kCmdModuleSlot = 178,
        kCmdChannelBlocks = 180,
        kCmdOutputLocks = 182,
        kCmdSourceTriplet = 184,
        kCmdPresetNumber = 185,
        kCmdSourceSets = 186,
    };

    CR7CDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge = nullptr);
    ~CR7CDevice() override;

    // How many R7C devices live; the shared tile picture is held while it is above 0.
    static int GetLiveDeviceCount();
    // The PNG resource of a model's picture on the tile (the table the four-input family's tiles use too).
    static std::uint32_t TilePictureId(std::int32_t modelCode);

    IDevicePanel* GetPanel() const { return m_panel.get(); }
    // The panel's page and selections, which the commands change and the parameter access reads, panel or not.
    CR7CPanelState& GetPanelState() { return m_view; }
    const CR7CPanelState& GetPanelState() const { return m_view; }
    // The channel 0-15 the panel has selected.
    int GetPanelSelectedChannel() const { return m_view.selectedChannel; }

    // ---- records (plain values the family's code reads and writes directly) ----
    CR7CSettings& GetCurrentSettings() { return *m_settings; }
    CR7CPresetHeader& GetCurrentHeader() { return m_header; }
    // Preset slots 0-99 (preset number - 1); null outside. The slot keeps a record of its own from then on.
    CR7CSettings* GetPresetSettings(int slot);
    CR7CPresetHeader* GetPresetHeader(int slot);
    bool IsPresetUsed(int slot) const;
    // Whether slot 0-99 keeps records of its own: one nobody wrote reads as the factory settings and costs nothing.
    bool IsPresetHeld(int slot) const
    {
        return slot >= 0 && slot < kPresetSlots && m_presets.IsHeld(std::size_t(slot));
    }
    void SetPresetUsed(int slot, bool used);
    // The settings, information and output locks of preset number 0 (current) or 1-100; null outside. A slot's
    // settings and locks are made its own records for writing.
    CR7CSettings* SettingsOfPreset(int preset);
    CR7CPresetHeader* HeaderOfPreset(int preset);
    CR7COutputLocks* LocksOfPreset(int preset);
    // The same for reading: a slot nobody wrote reads as the factory settings and locks, and stays without a
    // record of its own.
    const CR7CSettings* ReadSettingsOfPreset(int preset) const;
    const CR7COutputLocks* ReadLocksOfPreset(int preset) const;

    CLibraryModule& GetModuleSlot(int slot) { return m_moduleSlots[std::size_t(slot)]; }
    CLibraryModule& GetSlotCopy(int slot) { return m_slotCopies[std::size_t(slot)]; }
    // Whether output 0-7's limiter runs in two bands (the panel's limiter captions follow it); false outside.
    bool GetOutputLimiterModeFlag(int output) const;
    // Module slots whose identifier is not nil.
    int GetLoadedModuleCount() const;
    virtual int GetModuleSlotCount() const;

    // The factory defaults of one preset: settings and information together, and the device's module slots with
    // them (the routing map names each slot in order). Sends nothing.
    void ResetPreset(CR7CSettings& settings, CR7CPresetHeader& header, const std::string& name);

    // ---- parameter access helpers ----
    // EQ bands in use (band state 0) of input 0-7 in the current settings / of output 8-15 in preset number
    // `preset`; 0 for another channel.
    int GetInputEQBandCount(int channel);
    int GetOutputEQBandCount(int channel, int preset);
    // The first band slot of channel 0-15 in preset number `preset` that is in use and carries `bandNumber`;
    // kNoBand when none does (never a slot that does not carry the number).
    static constexpr int kNoBand = -1;
    int FindBandSlot(int channel, int bandNumber, int preset);
    // The filter shown as band `band` of channel 0-15: the in-use band carrying that number, the high-pass filter
    // at the band count, an output's low-pass filter at count + 1; null otherwise.
    CFilterObj* GetEQBandFilter(int channel, int band);

    // Recall option 0-3 (on = its bit 0x1-0x8 clear) or 4 (on = bit 0x10 set) of a used preset slot 0-99.
    void SetPresetRecallFlag(int preset, int flag, bool on);

    // ---- outgoing messages (the caller queues them, unless said) ----
    // Preset information of preset number `preset` (125).
    std::unique_ptr<CDeviceMessage> NewPresetInfoMessage(int preset);
    // Asks for a preset's source-select sets (185).
    std::unique_ptr<CDeviceMessage> NewPresetNumberMessage(int preset);
    // The blocks of channel 0-15 (180); the head alone for another channel.
    std::unique_ptr<CDeviceMessage> NewChannelBlockMessage(int channel, int preset);
    // The lock records of output channel 8-15 (182), with its in-use bands' records in band-number order.
    std::unique_ptr<CDeviceMessage> NewOutputLocksMessage(int channel, int preset);
    // The failover triplet of input 0-7 (184).
    std::unique_ptr<CDeviceMessage> NewSourceTripletMessage(int input, int preset);
    // The current source-select sets (186), whatever the argument.
    std::unique_ptr<CDeviceMessage> NewSourceSetsMessage(int ignored);
    // Module slot 0-7 (178), whatever the preset: its text fields end in a NUL and are filled with '0'.
    std::unique_ptr<CDeviceMessage> NewModuleSlotMessage(int slot, int preset);
    // Queues the routing block (122): channel names and routing mode.
    void SendRoutingBlock();
    // Gives the rate to the panel's graphs and has it repainted; nothing without a panel.
    void ApplySampleRateToPanel(std::int32_t rate);

    // ---- output routing map (the module tiles' order; 255 an empty place) ----
    // Position 0-7 of the slot, 255 when absent.
    int FindRoutingPosition(int slot) const;
    // The first empty place takes the slot (a full map stays); queues the preset information either way.
    void AddToRoutingMap(int slot);
    // Closes the slot's gap (the last place becomes empty); queues the preset information either way.
    void RemoveFromRoutingMap(int slot);

    // ---- FIR ----
    static int GetFIRTapCount(std::uint8_t mode) { return mode == 1 ? CR7COutputChannel::kFirTaps : 0; }
    using FirTaps = std::array<std::array<std::int32_t, CR7COutputChannel::kFirTaps>, kOutputs>;
    using FirValues = std::array<std::int16_t, kOutputs>;
    using FirNames = std::array<std::string, kOutputs>;
    // Queues the coefficient blocks of every enabled output, the names and then the settings frame of preset
    // number `preset`; for preset 0 the configuration and taps become the current ones. Nothing with firmware
    // that takes no FIR configuration. Returns how many queued frames answer with a bulk reply (blocks and names).
    int UploadFIR(std::uint8_t mode, std::uint8_t mask, const FirTaps& taps, std::int32_t configuration,
                  const FirValues& values, const FirNames& names, int preset);
    // Queues "FIR off" for a preset number when the firmware takes it.
    void SendFIROff(int preset);
    // The FIR frames of preset number `preset` as its records hold them (upload or off). Mutex held.
    int QueueFirOf(int preset);

    // ---- PIN lock ----
    // Sends the lock word (PIN in bits 0-15) and the permission word and keeps both; the undo history is cleared.
    void LockWithPIN(std::uint32_t lockWord, std::uint32_t permissions);
    // Clears the PIN bits (the option bits stay) and sends the lock word; permissions stay.
    void UnlockPIN();
    // After the firmware dialog: the newest firmware version found becomes the device's, but only when the
    // upgrade completed.
    void OnFirmwareDialogClosed();

    // ---- module slots' gain and delay (channel word -2) ----
    // Applies the value to the slot's block; the frame that sets it, or null (a gain block in its full form
    // sends nothing). Parameter -1 gives the block's read request.
    std::unique_ptr<CDeviceMessage> SetModuleGain(const CParamValue& value, int slot);
    std::unique_ptr<CDeviceMessage> SetModuleDelay(const CParamValue& value, int slot);
    // The first module slot whose channel bytes list `channel`; 0 when none does.
    int FindModuleSlotOfChannel(int channel) const;

    // Sends the channel and source gains to every wall controller (336 bytes).
    void BroadcastGainStatus();
    // The 336-byte record BroadcastGainStatus sends.
    std::vector<std::uint8_t> GainStatusRecord();

    // ---- preset slots, resets, the modified mark ----
    // Removes the EQ bands of channel 0-15 that carry no lock, renumbers the kept ones 0..k-1 in their order and
    // queues the channel's blocks.
    void ResetChannelEQ(int channel);
    // Slot 0-99 takes the name (at most 63 bytes, cut at a character boundary) and the rename is queued.
    void RenamePreset(int slot, const std::string& name);
    // Recalls a used slot 0-99: the recall is queued and the slot applied as the device applies it
    // (ApplyRecalledSlot); the EQ page's band selection is cleared.
    void RecallPreset(int slot) override;
    // The slot the current preset was recalled or stored from, -1 for none.
    int GetCurrentPreset() override;

    // ---- device information and network settings ----
    // The System page's information text, one line each: MAC, sample rate, firmware, serial number (only once
    // a status report gave one), message error count.
    std::string GetInfoText() const;
    // Queues the network settings of the information record (188).
    void SendIPConfig();
    bool IsEditingIPSettings() const { return m_ipEditing; }
    // The device name, cut to 49 bytes at a character boundary, sent (113).
    void SendName();

    // ---- capability tests (true when the locked device restricts the area) ----
    bool IsSourceGainsEditDisabled() { return Restricts(0x400); }
    bool IsSourceGainsViewDisabled() { return Restricts(0x800); }
    bool IsInputPolarityEditDisabled() { return Restricts(0x400000); }
    bool IsOutputPolarityEditDisabled() { return Restricts(0x800000); }

    // ---- read-back replies and object messages (CR7CDeviceReadBack.cpp, CR7CDeviceObjectMessages.cpp,
    // R7CReplyReader.h) ----
    // A device-level reply to the device's read requests: meters (111), FIR chunks and names (149, 151), module
    // records (177), channel states (179), output locks (181, and a 180/182 acknowledgement whose first byte is 0),
    // source triplets (183) and source-select sets (185). False, touching nothing, for any other command and for a
    // plain acknowledgement; true once the frame is applied, or logged and ignored when it does not hold what its
    // layout needs. Values reach
    // the model through the model's change road, never sent back; replies of the bulk read are counted. UI thread.
    bool HandleReadBackReply(std::int32_t command, std::int32_t length, const std::uint8_t* payload);
    // A frame about one channel: a single-block report (gain, delay, EQ band or filter) or the channel dump that
    // answers {channel, -1, 104}. Band and filter values reach the band or filter the frame names, whatever the
    // panel has selected; limiter fields (kind 4) are not taken. A dump marks nothing modified. True only for an
    // applied dump. UI thread.
    bool OnObjectMessage(CDeviceMessage* message) override;
    // Module library entry 0-99, which a preset's module record fills (entry = preset number - 1); null outside.
    const CLibraryModule* GetModuleLibraryEntry(int entry) const;

    // ---- preset, library and output-channel files, clipboard, channel menu, link copies ----
    // (CR7CFiles.cpp, CR7CFilesOutput.cpp, CR7CClipboard.cpp, CR7CChannelMenu.cpp, CR7CLinkCopies.cpp)
    // Every reader reads the whole file once into temporaries and checks it before anything changes: a refused
    // file leaves the device as it was, sends nothing and says why in a warning box. UI thread only.
    // Preset files replace the current preset and send it whole; true when loaded.
    bool LoadPresetFile(const std::filesystem::path& path);
    // A locked preset keeps its locks; with the password asked by `askPassword` (nothing: cancelled, silently)
    // it loads without them.
    bool LoadLockedPresetFile(const std::filesystem::path& path);
    bool LoadLockedPresetFileWithPassword(const std::filesystem::path& path,
                                          const std::function<std::optional<std::string>()>& askPassword);
    bool ImportQ5MPresetFile(const std::filesystem::path& path);
    // The current preset information and settings, written in one atomic step.
    bool SavePresetFile(const std::filesystem::path& path);
    // Libraries replace presets 1-100 (1-30 from a version-1 or Q5M library) and send each; true when something
    // was queued and the caller should show the transfer progress.
    bool LoadLibraryFile(const std::filesystem::path& path);
    bool ImportQ5MLibraryFile(const std::filesystem::path& path);
    bool SaveLibraryFile(const std::filesystem::path& path);
    // The panel's file commands with their dialogs; `shiftHeld`: Shift was down when the command came.
    void OpenPresetFileCommand(bool shiftHeld);
    void SavePresetFileCommand(bool shiftHeld);
    void OpenLibraryFileCommand();
    void SaveLibraryFileCommand();
    // A library sets the transfer total: five progress frames (126) per preset it sends, and per FIR upload one
    // per coefficient chunk and one for the names (147, 150); the receive handling counts each with
    // CDSPDevice::StepTransferProgress.
    // An output channel's file (output channel 8-15): gain, delay, limiter, EQ and crossovers, and its FIR taps
    // and name, which a load never takes. A Q5M output file is read in its own family's block forms.
    bool SaveOutputChannelFile(int channel, const std::filesystem::path& path);
    bool LoadOutputChannelFile(int channel, const std::filesystem::path& path);
    bool ImportQ5MOutputChannelFile(int channel, const std::filesystem::path& path);
    // The channel menu's items for channel 0-15 (0 a separator), by the restricted-access permissions and what
    // the R7C and Q5M clipboards hold.
    std::vector<int> ContextMenuCommands(int channel);
    // Shows the menu at the cursor and runs the chosen item; x and y are not used.
    void BuildContextMenu(int channel, int x, int y);

    // ---- records ----
    CDeviceInfoRecord m_info;
    std::array<std::uint8_t, 8> m_network{}; // bytes 84-91 of the information record: mode, address, prefix
    std::array<std::uint8_t, 8> m_ipEdit{};  // the same while the network settings are edited
    std::array<std::uint8_t, 76> m_statusReport{};
    // Per channel: whether "bypass all" is on, and the band slots it bypassed (bit per slot).
    std::array<std::uint8_t, kChannels> m_channelFlags{};
    std::array<std::int32_t, kChannels> m_channelWords{};
    std::int32_t m_selectedPreset = 0;
    std::int32_t m_errorCount = 0;
    bool m_routingEdit = false;
    bool m_ipEditing = false;
    bool m_suppressModified = false;
    bool m_showGlobalEQ = false;
    std::array<std::uint8_t, kModuleSlots> m_moduleUnlocked{};
    CR7CSourceSelectSets m_sourceSets;
    std::vector<CR7CSourceSelectSets> m_presetSourceSets;
    std::array<CR7COutputLocks, kOutputs> m_editedLocks;

    // ---- output modules (CR7CModules.cpp, CR7CModuleFiles.cpp) ----
    // Whether the slot's module identifier is not nil (a default module counts as loaded); false outside 0-7.
    bool IsModuleSlotLoaded(int slot) const;
    // Reads a module file once, asks its password when `askPassword` and it has one, then runs the
    // channel-assignment dialog on what was read. A file that cannot be read or decoded is refused with a warning.
    // False when the device left the system while the dialog was open: the caller must not touch it then.
    bool LoadModuleFile(const std::string& path, bool askPassword);
    // The same for a module of the module library (a module file's bytes); the library view is closed after.
    bool LoadLibraryModule(const std::string& moduleFile, bool askPassword);
    // Writes the panel's selected module slot to a module file from its slot copy: file version one above the
    // copy's, a fresh random identifier for a module that has none of its own; once written, that module is the
    // slot's and the edited locks are made current, and both are sent. False (with a warning), and nothing
    // changed or sent, when the file cannot be written.
    bool SaveModuleFile(const std::string& path);
    // The module block of a slot as SaveModuleFile writes it (format version, record, locks, outputs).
    std::vector<std::uint8_t> ModuleBlockOf(int slot);
    // The module commands of the Modules and Export Module pages, by event code; false for another code.
    bool RunModuleCommand(const CParamValue& value);

    // ---- level bars of the tiles and module boxes (CR7CModuleMeters.cpp) ----
    // The level of channel 0-15 in dB; -200 offline or outside.
    float GetChannelLevel(int channel) const;
    // The limiter threshold of output 0-7 relative to the maximum level, in dB: the top of the output's bar.
    float GetOutputLimitMark(int output);
    // Whether the gain block of output 0-7 / input 0-7 is muted; false outside.
    bool IsOutputMuted(int output) const;
    bool IsInputMuted(int input) const;

    // CDevice
    bool CanLoadModule(int channelCount, const ModuleChannels& channels) override;
    void LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool unlocked) override;
    void LoadModuleToSlots(const std::string& modulePath, const ModuleChannels& channels, bool unlocked) override;
    bool IsChannelOverload(int channel) override;
    void Serialize(CXPArchive& archive) override;
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    void StorePreset(int preset) override;
    void StoreSelectedPreset() override;
    void DeleteSelectedPreset() override;
    void SetPresetModified(bool modified) override;
    void ResetCurrentSettings() override;
    std::string GetPresetLabel(int preset) override;
    void ListPresets(std::vector<CPresetTarget>& list) override;
    std::string GetGainLabel(int channel, int secondIndex, int kindWord) override;
    int ListGains(std::vector<CItemTarget>& list, int group) override;
    std::string GetMuteLabel(int channel, int secondIndex, int kindWord) override;
    void ListMutes(std::vector<CItemTarget>& list) override;
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override;
    bool ApplySettingsImage(const CSnapshotEntry& image) override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    int GetNetworkInputCount() const override;
    int GetNetworkOutputCount() const override;
    bool AreChannelsUnlinked(const ModuleChannels& channels) override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    void EndRoutingEdit() override;
    void BeginRoutingEdit() override;
    FamilyId GetFamilyId() const override;
    std::string GetChannelName(int channel) override;
    int GetLinkBehaviour(const CParamAddress& address) override;
    void OnBulkReply() override;
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    void Disconnect() override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    // Channel menu commands 1-11 (ChannelMenu numbers) on channel 0-15; each checks its permissions again.
    void OnContextCommand(int command, int channel) override;
    // The link copies: from another R7C device only, filtered by the link's class mask (CLink::CopiesClass).
    void PasteDevice(const CDevice* source, int classMask) override;
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask) override;

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override;
    std::uint32_t PermissionWord() const override;
    void TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength) override;
    void TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                            std::int32_t nameLength) override;
    void ReadCurrentSettingsAgain() override;
    // The notice of a change made at the device asks for the channels' reports, not the whole read.
    void ReadAfterSettingsNotice() override;
    std::vector<PendingAction> PendingActionsOf(const CDeviceMessage& message, bool& opaque) override;
    void TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength) override;
    void ForgetDeletedSlot(int slot) override;
    // A slot's image holds its settings with the output lock records kept beside them.
    PendingAction SlotImage(int from, int into, bool withSettings) override;
    PendingAction SlotNameImage(int slot) override;
    std::uint8_t* CurrentPresetByte() override;
    std::int32_t* CurrentRecallFlags() override;
    std::int32_t* SlotRecallFlags(int slot) override;
    std::vector<SentField> SentAlongWith(const CParamValue& value) override;
    // A recall of slot 0-99, the program's own or one the device or a wall controller made, applied to the model
    // as the device applies it: whole input and output channels as the slot's recall flags allow, each copied
    // block without its own lock byte; its information masked by them; the outputs muted unless the flags keep
    // them playing; the slot becomes the current preset and "bypass all" is forgotten on every channel. Nothing
    // for a free slot or one outside 0-99. Sends nothing.
    void ApplyRecalledSlot(int slot) override;
    void ShowCurrentPageAgain() override;
    void TakeLockWord(std::uint32_t lockWord) override;

private:
    // The reply wait of a message: the first over the USB bridge, the second over the network.
    std::int32_t Wait(std::int32_t usb, std::int32_t network) const;
    std::unique_ptr<CDeviceMessage> NewMessage(std::int32_t command, std::vector<std::uint8_t> payload,
                                               std::int32_t usbWait, std::int32_t networkWait,
                                               bool keepUnmerged = true);
    // Queues the whole current preset: information, the 16 channel blocks, the 8 output locks, the 8 module
    // slots and the FIR frames. Mutex held.
    void QueueCurrentPreset();
    // The current preset's messages but the FIR frames, in the order QueueCurrentPreset sends them.
    CChangedSettingsMessages::Messages CurrentPresetMessages();
    // Those messages as they stand now, to send the ones a paste then changes.
    CChangedSettingsMessages WatchCurrentSettings();
    void RepaintPanel();
    void RefreshPanelWindow();
    // The panel made by the family's views, on the user-interface thread only; a device made elsewhere gets it
    // when that thread first asks.
    void CreatePanel();

    // ---- value changes (channel words 0-15 and -2) ----
    // What a change did to the settings: the frame it built, not yet queued, and whether anything took the value
    // (a block that keeps nothing of it builds no frame and reads as before).
    struct Change {
        std::unique_ptr<CDeviceMessage> frame;
        bool taken = false;
    };
    static Change Refused() { return {}; }
    // The value set on one block, the frame asked for; taken as `source` gives it.
    static Change SetOnBlock(CProcObj& block, const CParamValue& value, CParamChanges* moved,
                             ValueSource source = ValueSource::Edit);
    // The change of a channel-level address.
    Change SetChannelValue(const CParamValue& value, bool sendToDevice);
    // What every channel-level and module-slot change the device took ends with: the modified mark, then the
    // frame queued when sent and online.
    void FinishChange(const CParamAddress& address, std::unique_ptr<CDeviceMessage> frame, bool sendToDevice,
                      bool keepUnmerged);
    // Whether the user may not change the block the address names: its edit or its view is restricted.
    bool IsChangeRestricted(const CParamAddress& address);
    // Whether the block a user's change of the address edits locks the parameter (the output's lock records, a
    // block's own lock byte), by the rules IsParamLocked answers with; a band change asks the selected band.
    bool IsChangeLocked(const CParamAddress& address);
    // The filter a band or crossover change of the address edits and the address moved onto it: the selected
    // band for a sub-index below the channel's band count, else the crossover filter the sub-index names. Null
    // for none.
    CFilterObj* EditedFilter(const CParamAddress& address, CParamAddress& onFilter);
    Change SetEQValue(const CParamValue& value, bool sendToDevice);
    Change SetLimiterValue(const CParamValue& value, bool sendToDevice);
    void CoupleLimiterToHighPass(int channel, bool sendToDevice);
    // Source gains and source selects of an output go to every output of its module slot.
    Change SetOnModuleOutputs(const CParamValue& value);
    Change SetSourceSelect(CSourceSelectObj& select, const CParamValue& value);
    void SwitchToFreeRouting();
    void ToggleBypassAll(int channel);
    // False when no output is selected or the band named is not in use.
    bool SetLockKind(const CParamValue& value);
    SetResult SetModuleSlotValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged);
    // A value through the model, as the couplings and commands apply it.
    void Apply(const CParamValue& value, bool sendToDevice);

    // ---- device-level commands (channel word -1), by event code ----
    void RunCommand(const CParamValue& value, bool sendToDevice);
    bool RunPanelCommand(const CParamValue& value);
    void RunPresetCommand(const CParamValue& value);
    void RunSourceCommand(const CParamValue& value, bool sendToDevice);
    void RunNetworkCommand(const CParamValue& value);
    void RunBandCommand(const CParamValue& value);
    void RunLockCommand();
    void RunLockPageCommand(int id);
    // A user command the restricted access withdraws; refused while the device restricts it.
    bool IsCommandRestricted(int id);
    void ShowPage(int page);
    void SelectChannel(int channel);
    void SelectEQBand(int band);
    std::unique_ptr<CDeviceMessage> NewStorePresetMessage(int slot, std::int32_t usbWait, std::int32_t networkWait);
    void StorePresetWaiting(int slot, std::int32_t usbWait, std::int32_t networkWait);
    // The outputs 0-7 a module's channel bytes name, in its channel order.
    static std::vector<int> ModuleOutputs(const CLibraryModule& module);
    // The module block of `module` with the output locks `locks`, and the current settings of its outputs.
    std::vector<std::uint8_t> ModuleBlock(CLibraryModule module, std::array<CR7COutputLocks, kOutputs> locks);
    void NotifyCurrentPresetName();

    // ---- parameter access ----
    // The output 0-7 the panel has selected, whose edited lock records the lock kinds address; -1 without one.
    int SelectedLockOutput() const;
    CFilterObj* EQFilterOf(const CParamAddress& address);
    // The block a channel-level address names in the current settings; null for none.
    CProcObj* BlockOf(const CParamAddress& address);
    CParamValue GetLockValue(const CParamAddress& address);
    CParamValue GetModuleValue(const CParamAddress& address);
    CParamValue GetDeviceValue(const CParamAddress& address);
    const CSourceSelectObj* SourceSetEntry(std::int32_t id, int entry) const;
    bool InputGainRestricted(std::int32_t param);
    bool OutputGainRestricted(std::int32_t param);
    bool IsDeviceValueEditable(const CParamAddress& address);
    bool AskLockState(const CParamAddress& address, bool hidden);

    // ---- read-back replies and object messages (R7CReplyReader.h) ----
    // Reads one received payload and applies its fields; nested, as it writes the records directly.
    class ReplyReader;
    // The band lock records the device last reported for each output's current settings, in band-number order:
    // the channel state that follows them says which slot shows which number, and places them again.
    std::array<std::optional<std::vector<CFilterDynObjLock>>, kOutputs> m_reportedBandLocks;

    // ---- files, clipboard, menu and link copies (CR7CFiles*.cpp, CR7CClipboard.cpp, CR7CChannelMenu.cpp,
    // CR7CLinkCopies.cpp) ----
    // ResetPreset without the module slots: what file readers give their temporaries.
    void ResetPresetRecords(CR7CSettings& settings, CR7CPresetHeader& header, const std::string& name) const;
    // Its two halves: the settings' factory values (the same for every slot), and the information's with the name.
    static void ResetPresetSettings(CR7CSettings& settings);
    // The factory settings every R7C device's unwritten slots read as, made once and shared by all of them.
    static std::shared_ptr<CR7CPresetRecord> FactoryPresetRecord();
    void ResetPresetHeader(CR7CPresetHeader& header, const std::string& name) const;
    // The current preset takes a checked header and settings and is sent whole; the views are refreshed.
    void ApplyLoadedPreset(const CR7CPresetHeader& header, const CR7CSettings& settings, bool clearLocks);
    // Sends the first `count` library slots the stored flags name, deleting the others on the device; an R7C
    // library's presets bring their FIR frames, a Q5M library's switch FIR off. False when none is stored.
    bool QueueLoadedLibrary(int count, bool fromR7C);
    // Everything that shows values of the settings is refreshed after many of them changed; `showPage` shows the
    // panel's page again.
    void RefreshAfterBulkChange(bool showPage);
    void SaveOutputChannelCommand(int channel);
    void LoadOutputChannelCommand(int channel);
    void CopyToClipboard(int command, int channel);
    void PasteFromClipboard(int command, int channel);

    IFamilyHost* m_core = nullptr;
    CR7CPresetHeader m_header;
    std::array<CR7CPresetHeader, kPresetSlots> m_presetHeaders;
    std::array<std::uint8_t, kPresetSlots> m_presetUsed{};
    std::unique_ptr<CR7CSettings> m_settings;
    std::array<CR7COutputLocks, kOutputs> m_currentLocks;
    // Slots 0-99; an unwritten one reads as the factory settings and keeps no record.
    CPresetSlots<CR7CPresetRecord> m_presets{kPresetSlots, FactoryPresetRecord()};
    std::array<CLibraryModule, kModuleSlots> m_slotCopies;
    std::array<CLibraryModule, kModuleSlots> m_moduleSlots;
    // The device's module library as read back, one entry per preset; empty (every entry cleared) until then.
    std::vector<CLibraryModule> m_moduleLibrary;
    std::unique_ptr<IDevicePanel> m_panel;
    CR7CPanelState m_view;

    // ---- session start, device-level frames, panel opening, firmware upload (CR7CDeviceSession.cpp,
    // CR7CDeviceReceive.cpp) ----
public:
    // Every channel's "bypass all" flag and the bands it remembered: the bands they name were replaced.
    void ForgetBypassAll();
    // Whole-settings and channel copies: every parameter of every block, the EQ bands' state and number, for
    // outputs the FIR taps and name. Each copied block's own lock byte is cleared; the destination keeps its
    // bindings to lock records.
    static void CopySettingsRecord(CR7CSettings& to, const CR7CSettings& from);
    static void CopyInputChannel(CR7CInputChannel& to, const CR7CInputChannel& from);
    static void CopyOutputChannel(CR7COutputChannel& to, const CR7COutputChannel& from);

    // CDevice
    // Mode 0 reads the device; any other mode sends the model's settings and presets, unless locked settings
    // meet firmware that cannot keep them (then it warns and reads).
    void OnSessionStart(int connectMode) override;
    // Every device-level frame. A frame shorter than what its handler reads, or naming a preset, channel, output,
    // chunk or count outside the device's tables, is logged and ignored.
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    // A device locked without restricted access opens only with its PIN.
    void ShowControlPanel() override;
    // Refused (false, with a warning, nothing sent) unless the path holds "R7C" and the file carries the
    // firmware header.
    bool UploadFile(std::filesystem::path path) override;

private:
    // Queues a request of a running read at the end of the queue, where the read's own order keeps it. Mutex held.
    void QueueInReadOrder(std::unique_ptr<CDeviceMessage> message);
    // The requests that read the whole device, the bulk read of their replies begun. Takes the mutex.
    void QueueSessionRead();
    // The requests that read the current settings: the information, the source sets, every output's locks, every
    // channel's state, the module slots and, on the model that has them, the triplets; returns the number of
    // replies a bulk read counts of them. Mutex held.
    int QueueCurrentSettingsRead();
    // The settings of preset number `preset` as the session start sends them. Mutex held.
    void QueuePresetOut(int preset);
    // Asks for the FIR chunks and names of preset number `preset` when its information holds FIR data the
    // firmware takes; returns the number of replies asked for. Mutex held.
    int QueueFirRead(int preset);
    // Shows the panel's page again and has it repainted; nothing without a panel.
    void RefreshPanelPage();
    bool IsPanelOnPage(int page) const override;
    // Counts a reply the running read asked for; one it did not ask for is not counted.
    void CountReadReply();
    void OnInfoReply(const std::uint8_t* payload);
    // The table of the preset-slot answers taken through the device base.
    PresetSlotTable PresetSlots() const;
    void OnPresetList(std::int32_t length, const std::uint8_t* payload);
    void OnPresetInfo(const std::uint8_t* payload);
    void OnPresetChannel(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteAction(std::int32_t length, const std::uint8_t* payload);
    void OnChannelChanged(std::int32_t channel);
    void PostWord(std::int32_t command, std::int32_t value);
    // A frame's preset index 0-99 / preset number 0-100 / channel 0-15, or false with the frame logged.
    bool IsPresetIndex(std::int32_t command, std::int32_t index) const;
    bool IsPresetNumber(std::int32_t command, std::int32_t preset) const;
    bool IsChannel(std::int32_t command, std::int32_t channel) const;
    // ---- output modules (CR7CModules.cpp, CR7CModuleFiles.cpp) ----
    // Checks the loader's bytes whole, unloads the modules on the chosen outputs, places the module in the first
    // free slot and sends it; a library module's outputs start from default source slots 0-3. Nothing changes
    // (a warning says why) when the bytes do not read whole or a chosen output is not one of ours.
    void PlaceModule(const std::vector<std::uint8_t>& data, const ModuleChannels& channels, bool unlocked,
                     bool keepSources);
    // The distinct slots listing the outputs, in the order found.
    std::vector<int> SlotsOfOutputs(const std::vector<int>& outputs) const;
    // Resets and sends the outputs of the slot, clears it and takes it out of the routing map.
    void UnloadModuleSlot(int slot);
    // Puts a default module on every output no slot lists; slot k for output k when free, else the first free.
    void RecoverFreedOutputs();
    // The module file's bytes decoded to the loader's form; nothing (after a warning) when they do not decode.
    std::optional<std::vector<std::uint8_t>> ReadModuleFileData(const std::string& path);
    // Set while the assignment dialog of a module file runs: its outputs keep the file's source slots.
    bool m_loadingModuleFile = false;
};
