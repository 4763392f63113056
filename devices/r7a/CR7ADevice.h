#pragma once

#include "comm/CDSPDevice.h"
#include "comm/CDeviceInfoRecord.h"
#include "core/CClipboard.h"
#include "core/CLink.h"
#include "core/IRoutingWizardTarget.h"
#include "foundation/Messages.h"
#include "core/IDevicePanel.h"
#include "devices/r7a/R7AFir.h"
#include "devices/shared/CFamilyPresetFiles.h"
#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"
#include "devices/shared/ChangedSettingsMessages.h"
#include "devices/shared/ChannelMenu.h"
#include "devices/shared/PresetPanelCommands.h"
#include "devices/shared/PresetSlots.h"
#include "foundation/Messages.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBaseControlPanel;
class IFamilyHost;
class CFilterObj;
class CQ5MPresetHeader;
class CQ5MSettings;
class CR7BPresetHeader;
class CR7BSettings;

// An R7A processor or amplifier DSP (four inputs, eight outputs), also reachable over the USB-to-SPI bridge. It
// holds the device's information record, its current settings and header and one hundred preset slots, stores
// itself in the system file, gives and applies settings images, and decides what a session exchanges first.
//
// Threads: the records belong to the user-interface thread, where the receive handlers run too. The device mutex
// guards the send queue: every QueueMessage is made under it.
class CR7ADevice : public CDSPDevice,
                   public IRoutingWizardTarget,
                   public panel_commands::ITarget,
                   public preset_files::CFamilyPresetFiles<CR7ADevice, CR7APresetHeader, CR7ASettings> {
public:
    static constexpr FamilyId FAMILY_ID{2};
    static constexpr int kInputs = CR7ASettings::kInputs;
    static constexpr int kOutputs = CR7ASettings::kOutputs;
    static constexpr int kChannels = CR7ASettings::kChannels;
    static constexpr int kPresetSlots = 100;
    static constexpr int kStatusRecordSize = 60;
    // The top of the level ranges, 0.01 dB.
    static constexpr std::int32_t kMaxLevel = 2200;
    // Sent after the document's settings at the start of a session; what the device answers is not used.
    static constexpr std::int32_t kSettingsSentCommand = 124;
    // Newest firmware that cannot take settings with output locks.
    static constexpr std::int32_t kLastFirmwareWithoutLocks = 100120;
    // Device-level parameter the panel's load progress is bound to.
    static constexpr std::int32_t kLoadProgressParam = 38;

    CR7ADevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);
    ~CR7ADevice() override;

    // ---- control panel ----
    // The device's panel, made by the maker the family's panel library registered (CFamilyViews); null without
    // one (the model alone, in tools).
    IDevicePanel* GetPanel() const { return m_panel.get(); }

    // True for the model codes of the family.
    static bool IsR7AModel(std::int32_t modelCode);
    // The PNG resource of the model's picture on the system-view tile.
    static std::uint32_t TilePictureId(std::int32_t modelCode);

    // ---- model features ----
    // The model offers the mode selectors of the input pairs ("Inputs A&B", "Inputs C&D").
    bool HasInputModeSelection() const;
    // The model offers the mode selectors of the output pairs ("Outputs 1&2" to "Outputs 7&8").
    bool HasOutputModeSelection() const;

    // ---- preset slots 0-99; false or nothing outside them ----
    bool IsPresetStored(int slot) const;
    void SetPresetStored(int slot, bool stored);

    // ---- channel links, defaults, gain report ----
    // Whether channels a and b belong to one link group of the current header (a channel with its own bit set is
    // linked with itself); false across inputs and outputs and outside 0-11.
    bool AreChannelsLinked(std::int32_t a, std::int32_t b) const;
    // Fills the records given (not necessarily the device's own) with the family's factory defaults; the
    // header's int32 at 212, its recall flags and its byte at 224 keep their values.
    void SetDefaultSettings(CR7ASettings& settings, CR7APresetHeader& header, const std::string& name) const;
    // Sends the channel and matrix gains to every wall controller of the system; nothing without one. UI thread.
    void SendGainReport();

    // ---- device messages and texts ----
    // Queues DEVCMD_SET_NAME with the name cut to 49 bytes. Takes the device mutex.
    void SendName() override;
    // Queues DEVCMD_SET_ROUTING (channel names, routing mode) and DEVCMD_SET_LINKS. Takes the device mutex.
    void SendRouting();
    // Gives the rate to the panel's EQ graphs and lays it out again; nothing while the device has no panel.
    void ApplySampleRateToPanel(std::int32_t rate);
    // The information text of the panel's system page, one line per item.
    std::string GetInfoText() const;
    std::int32_t GetMaxLevel() const { return kMaxLevel; }
    // The level used for compressor and dynamic-EQ thresholds: 1000 for model 216, else 2200.
    std::int32_t GetModelMaxLevel() const;
    // The serial number of the last status report; 0 or -1 when none.
    std::int32_t GetSerialNumber() const;

    // CDevice
    void Serialize(CXPArchive& archive) override;
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override;
    bool ApplySettingsImage(const CSnapshotEntry& image) override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    bool IsChannelOverload(int channel) override;
    void OnBulkReply() override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    void EndRoutingEdit() override;
    void Disconnect() override;
    FamilyId GetFamilyId() const override;
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    void ShowControlPanel() override;
    int GetLinkBehaviour(const CParamAddress& address) override;
    int GetCurrentPreset() override;
    std::string GetPresetLabel(int preset) override;
    void ListPresets(std::vector<CPresetTarget>& list) override;
    std::string GetGainLabel(int channel, int secondIndex, int kindWord) override;
    int ListGains(std::vector<CItemTarget>& list, int group) override;
    std::string GetMuteLabel(int channel, int secondIndex, int kindWord) override;
    void ListMutes(std::vector<CItemTarget>& list) override;
    void PasteDevice(const CDevice* source, int classMask) override;
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask) override;
    void OnContextCommand(int command, int channel) override;
    void OnSessionStart(int connectMode) override;
    // Loudspeaker modules: the confirmation lists every output a load changes (link groups included) and a load
    // onto linked outputs is refused with a message. The load writes the assigned outputs and their link-group
    // members under the device mutex and queues the header and the output blocks; a module with more channels
    // than the assignment table is not loaded. UI thread.
    bool CanLoadModule(int channelCount, const ModuleChannels& channels) override;
    void LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool unlocked) override;
    bool AreChannelsUnlinked(const ModuleChannels& channels) override;
    // A module-library entry (the module file's bytes) through the channel-assignment dialog. A password-protected
    // module asks for its password only with Shift held and then loads unlocked; without Shift it loads with its
    // locks. Closes the panel's module library afterwards. UI thread.
    void LoadLibraryModule(const std::string& moduleFile, bool shiftHeld);

    // ---- routing wizard (UI thread) ----
    // Sets the routing-edit flag, runs the wizard through the user interface and clears the flag.
    void OpenRoutingWizard();
    // Copies one channel's blocks onto another of the same side in the current settings, without messages;
    // matrix gains, FIR coefficients and names stay. Nothing for channels of different sides or outside 0-11.
    void CopyChannelSettings(int source, int target);

    // IRoutingWizardTarget
    CDevice& GetWizardDevice() override { return *this; }
    std::int32_t GetRoutingMode() const override { return m_header.routingMode; }
    RoutingLinkMasks GetLinkMasks() const override { return m_header.linkMasks; }
    bool IsSixOutputAmplifier() const override { return false; }
    int GetFilterTypeCount() const override { return 12; }
    void SetRoutingEdit(bool editing) override { m_routingEdit = editing; }
    // Mutes every output at once, then rewrites the current settings (reset, crossover, matrix, mode, links,
    // link-group copies) and sends them whole. Outputs stay muted.
    void ApplyRoutingWizard(std::int32_t mode, const RoutingLinkMasks& masks, const CRoutingWizardData& data,
                            bool applyCrossover, bool reset) override;
    void NameChannelsForRoutingMode() override;

    // ---- records: plain values that the family's code reads and writes directly ----
    CDeviceInfoRecord m_info;
    CR7APresetHeader m_header; // of the current settings
    std::array<CR7APresetHeader, kPresetSlots> m_presetHeaders;
    std::array<std::uint8_t, kPresetSlots> m_presetStored{};
    CPresetSlots<CR7ASettings> m_presets{kPresetSlots};
    CR7ASettings m_settings; // what the device runs now
    bool m_applyingPreset = false;
    bool m_routingEdit = false;
    bool m_showGlobalEQ = false; // every channel's EQ graph shows the other channels' curves too
    std::array<std::uint8_t, kChannels> m_eqBypassAll{};
    std::array<std::uint32_t, kChannels> m_eqBypassRestore{};
    std::array<std::uint8_t, kStatusRecordSize> m_status{}; // last status report; serial number at byte 56
    std::int32_t m_messageErrorCount = 0;
    std::int32_t m_selectedPreset = 0;

    // ---- parameter access ----
    // A new message carrying preset `preset`'s header (selector 125) or parameter block 0-4 (selector 0-4);
    // preset 0 is the current settings, 1-100 a stored preset. Null for any other selector or preset. The caller
    // queues it; it waits for the reply and is never merged with a waiting one.
    std::unique_ptr<CDeviceMessage> NewPresetBlockMessage(int preset, int selector);
    // The input (0-7 PEQ, 8 high-pass) or output (0-15 PEQ, 16 high-pass, 17 low-pass) filter of a channel of the
    // current settings, for the panel's graphs; null for anything else.
    CFilterObj* GetFilterObj(int channel, int index);
    // Firmware that keeps locked presets (an unknown firmware, 0, counts as one) / takes a FIR configuration.
    bool IsLockedSettingsSupported() const;
    bool IsFIRConfigSupported() const;
    // The program-side recall of a stored slot with its recall flags (mute on recall included); sends nothing.
    // UI thread.
    void ApplyStoredPreset(int slot);
    // Sets the graphic EQ of an input and of the inputs linked with it flat; only the addressed input's message
    // is queued, the device carries its links along itself. UI thread.
    void FlattenGEQ(int channel);
    // Resets the PEQ bands without locks of a channel and of those linked with it and queues their blocks of the
    // current settings. Takes the device mutex. UI thread.
    void ResetChannelEQ(int channel);

    // ---- files (UI thread) ----
    // Each reader reads the whole file into temporaries and checks it (complete, of a known version, every record
    // valid, the password right) before anything of the device changes; a refused file changes nothing and says
    // why in a warning box. Loaded settings are queued as preset 0 (or their slots) whether or not online.
    // The preset, locked-preset and library files come from CFamilyPresetFiles: WritePresetFile,
    // WriteLockedPresetFile, WriteLibraryFile, ReadPresetFile, ReadLockedPresetFile, UnlockLockedPresetFile and
    // ReadLibraryFile. A library is written in version 2 with all one hundred slots; version 1 (thirty slots) is
    // still read, and a load takes all one hundred stored flags of the file.
    static constexpr preset_files::LibraryForm kLibraryForm{2, kPresetSlots, 1, 30, kPresetSlots};
    static constexpr preset_files::FileNames kFileNames{"R7A", "r7a"};
    // The output-channel file of output channel 4-11; false for another channel, and false with the warning of a
    // failed save when the file cannot be written (an old file is then left as it was).
    bool WriteOutputChannelFile(int channel, const std::filesystem::path& path);
    // Loads an output-channel file into output channel 4-11 and the outputs linked with it, and queues their
    // output blocks. True when loaded.
    bool ReadOutputChannelFile(int channel, const std::filesystem::path& path);
    // The same for the sibling's output-channel file (its eight PEQ bands; bands 8-15 take the band's defaults)
    // and for the eight-input family's (its offset gain is not taken).
    bool ImportQ5MOutputChannelFile(int channel, const std::filesystem::path& path);
    bool ImportZKM61OutputChannelFile(int channel, const std::filesystem::path& path);
    // The output-channel file kinds, by the extension the user chose.
    enum class OutputFileKind { R7A, Q5M, ZKM61 };

    // ---- the panel's file commands (UI thread); `shiftHeld`: Shift was down at the click ----
    // Open: the reader by the chosen file's extension (exactly, case included): an R7A preset, a locked preset
    // (with Shift through the password), a sibling's or an eight-input family's preset.
    void OpenPresetFileCommand(bool shiftHeld);
    // Save (SavePresetFileCommand, SaveLibraryFileCommand): CFamilyPresetFiles.
    // Leaves no preset current, reads an R7A or a sibling's library and, online, runs the transfer progress.
    void OpenLibraryFileCommand();
    // The readers chosen by extension; false for any other extension (nothing read) or a refused file.
    bool OpenPresetFileOfKind(const std::string& path, bool shiftHeld);
    bool OpenLibraryFileOfKind(const std::string& path);
    bool LoadOutputChannelFileOfKind(int channel, const std::string& path);

    // Imports of the sibling family's preset and library files, converted block by block; checked like the
    // family's own files before anything changes. The library goes into slots 0-29 (true: show the progress).
    bool ImportQ5MPresetFile(const std::filesystem::path& path);
    bool ImportQ5MLibraryFile(const std::filesystem::path& path);
    // Sets `header` and `settings` to the defaults named "Name" and takes over what the sibling records hold.
    void ConvertQ5M(const CQ5MPresetHeader& sourceHeader, const CQ5MSettings& source, CR7APresetHeader& header,
                    CR7ASettings& settings) const;
    // A preset file of the eight-input family (ZKM61 products): its inputs 0-3 and its eight outputs, converted
    // into the current settings; checked like the family's own files before anything changes.
    bool ImportZKM61PresetFile(const std::filesystem::path& path);
    // Sets `header` and `settings` to the defaults named "Name" and takes over the eight-input record's inputs
    // 0-3, outputs, local matrix of those inputs, names and links.
    void ConvertZKM61(const CR7BPresetHeader& sourceHeader, const CR7BSettings& source, CR7APresetHeader& header,
                      CR7ASettings& settings) const;

    // ---- copy, paste and the channel menu (UI thread) ----
    // Channel-menu command numbers (menu ids less 35000): the shared ones and the family's own.
    static constexpr int kCmdLoadOutput = ChannelMenu::kLoadOutput;
    static constexpr int kCmdSaveOutput = ChannelMenu::kSaveOutput;
    static constexpr int kCmdCopyInput = ChannelMenu::kCopyInput;
    static constexpr int kCmdCopyOutput = ChannelMenu::kCopyOutput;
    static constexpr int kCmdCopyDevice = ChannelMenu::kCopyDevice;
    static constexpr int kCmdPasteInput = ChannelMenu::kPasteInput;
    static constexpr int kCmdPasteOutput = ChannelMenu::kPasteOutput;
    static constexpr int kCmdPasteDevice = ChannelMenu::kPasteDevice;
    static constexpr int kCmdPasteInputEQ = ChannelMenu::kPasteInputEQ;
    static constexpr int kCmdPasteInputDEQ = ChannelMenu::kPasteInputDEQ;
    static constexpr int kCmdPasteOutputEQ = ChannelMenu::kPasteOutputEQ;
    static constexpr int kCmdPasteInputGEQ = 12;
    // Clipboard kinds.
    static constexpr int kClipDevice = CFamilyClipboard::kDevice;
    static constexpr int kClipOutput = CFamilyClipboard::kOutputChannel;
    static constexpr int kClipInput = CFamilyClipboard::kInputChannel;
    // Link class bits: a class is left out of a device or channel paste when the mask holds 0x2 and its bit.
    static constexpr int kClassInputGains = CLink::kInputGains;
    static constexpr int kClassInputCompressors = CLink::kInputCompressors;
    static constexpr int kClassInputEQ = CLink::kInputEQ;
    static constexpr int kClassInputDelays = CLink::kInputDelays;
    static constexpr int kClassInputDEQ = CLink::kInputDEQ;
    static constexpr int kClassMatrix = CLink::kMatrix;
    static constexpr int kClassOutputGains = CLink::kOutputGains;
    static constexpr int kClassOutputLimiters = CLink::kOutputLimiters;
    static constexpr int kClassOutputEQ = CLink::kOutputEQ;
    static constexpr int kClassOutputDelays = CLink::kOutputDelays;
    static constexpr int kClassInputGEQ = CLink::kInputGEQ;
    // Panel graphs a paste changes.
    static constexpr unsigned kGraphEQ = 0x1;
    static constexpr unsigned kGraphDEQ = 0x2;
    static constexpr unsigned kGraphGEQ = 0x4;
    static constexpr unsigned kGraphCompressor = 0x8;
    // The channel menu's commands for `channel` in order, 0 for a separator: what the permissions allow and the
    // family's clipboard can serve. Shows nothing.
    std::vector<int> ChannelMenuCommands(int channel);
    // Shows the channel menu at the cursor and runs the chosen command; nothing when the menu would be empty.
    void ShowChannelMenu(int channel, int x, int y);
    // ---- presets (slots 0-99; callers keep to them). UI thread.
    // Recalls a stored slot on the device and applies it here at once; the device's confirmation of this recall
    // is not applied a second time. Nothing for an empty slot.
    void RecallPreset(int slot) override;
    // Stores the current settings and header into the slot (its name and, when occupied, its recall options
    // stay) and tells the device.
    void StorePreset(int slot) override;
    void StoreSelectedPreset() override { StorePreset(m_selectedPreset); }
    // Empties the selected slot (its settings stay in memory) and tells the device.
    void DeleteSelectedPreset() override;
    // Factory defaults, every output muted, all of it sent; no preset is current afterwards. Takes the mutex.
    void ResetCurrentSettings() override;
    // Renames a slot (at most 63 bytes) and sends the new name for that slot.
    void RenamePreset(int slot, const std::string& name) override;
    // Sets recall option 0-4 of a stored slot (0-3: on = the recall-flag bit clear; 4: on = bit 4 set) and sends
    // the slot's recall-flag word, changed or not.
    void SetRecallOption(int slot, int option, bool on);
    void BeginRoutingEdit() override { m_routingEdit = true; }

    // ---- FIR configuration
    // Queues the FIR configuration of preset number `preset` (0 = current settings): the coefficient chunks of the
    // enabled outputs, the file names, then the configuration. For preset 0 the configuration also becomes the
    // current one; offline it is only kept (the session start sends it). Nothing with firmware known too old.
    void SendFIRConfig(std::uint8_t mode, std::uint8_t channelMask, const r7a::FirRows& coefficients,
                       std::int32_t flags, const r7a::FirDelays& delays, const r7a::FirNames& names, int preset);
    // Queues "FIR not used" for a preset number when the firmware takes it; stores nothing.
    void SendFIRConfigOff(int preset);
    // The current FIR rows and names, as the configuration dialog starts from them.
    r7a::FirRows CurrentFirRows() const;
    r7a::FirNames CurrentFirNames() const;

    // ---- lock, panel access, firmware
    // Locks with the lock word (PIN in bits 0-15) and permission word: both sent, undo history cleared.
    void SetLock(std::uint32_t lockWord, std::uint32_t permissions);
    // The lock command: unlocks with the PIN (under the wrong-PIN lock-out) when locked, else asks for a new PIN
    // twice with the lock options and locks. Dialogs through the installed user interface.
    void RunLockCommand() override;
    // Whether the panel may open: true unless locked without restricted access and the right PIN is not given.
    bool CheckPanelAccess();
    // Name check for the family, then the shared firmware upload. False when refused or the file is unusable.
    bool UploadFile(std::filesystem::path path) override;
    // The name of channel 0-11 in the current header; empty for any other channel.
    std::string GetChannelName(int channel) override;

    // CDevice (parameter access and receive handling; UI thread)
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    void SetPresetModified(bool modified) override;
    // Frames shorter than what their handler reads are logged and ignored.
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    bool OnObjectMessage(CDeviceMessage* message) override;

    // panel_commands::ITarget
    bool IsSelectedPresetStored() const override;
    void RenameChannel(int channel, const std::string& name) override;
    void RecallSelectedPreset() override { RecallPreset(m_selectedPreset); }

protected:
    // CDSPDevice
    std::uint32_t LockWord() const override;
    std::uint32_t PermissionWord() const override;
    void TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength) override;
    void TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                            std::int32_t nameLength) override;
    void ReadCurrentSettingsAgain() override;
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
    void TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength) override;
    void ForgetDeletedSlot(int slot) override;
    void ApplyRecalledSlot(int slot) override;
    // The current page shown again over itself, only what changed repainted.
    void ShowCurrentPageAgain() override;
    void TakeLockWord(std::uint32_t lockWord) override;

private:
    // The reply wait of the name and routing messages: longer over the bridge.
    std::int32_t ConfigurationReplyWait() const;
    // A device-level address of this device.
    CParamAddress DeviceAddress(std::int32_t paramId) const;
    // Queues the header and blocks 0, 1, 3, 4, 2 of preset number `preset` (0 = the current settings). Mutex held.
    void QueuePresetSettings(int preset);
    // Queues the FIR configuration (or "not used") of preset number `preset` (0 = the current settings) when the
    // firmware takes one. Returns how many of the queued messages answer with a reply that advances the load
    // progress (coefficient chunks and names). Mutex held.
    int QueueFirConfigOf(int preset);
    // Queues the coefficient chunks of the enabled channels, the names and the configuration; returns the number
    // of chunk and name messages (their replies advance the load progress).
    int QueueFirMessages(std::uint8_t mode, std::uint8_t channelMask, const r7a::FirRows& coefficients,
                         std::int32_t flags, const r7a::FirDelays& delays, const r7a::FirNames& names, int preset);
    // Device-level commands (channel -1).
    void SetDeviceCommand(const CParamValue& value);
    // The page, view and channel buttons: true for one of their ids, which does nothing without a panel.
    bool SetPanelCommand(const CParamAddress& address);
    // The firmware dialog for the newest family file found; the version changes only when the upload completed.
    void UpgradeFirmware();
    CParamValue GetDeviceCommand(const CParamAddress& address);
    bool IsDeviceCommandEditable(const CParamAddress& address);
    // The shared PIN check against the lock word's PIN, under the wrong-PIN lock-out.
    bool CheckPin(const std::string& prompt);

    // ---- parameter access ----
    enum class Section;
    static Section SectionOf(const CParamAddress& address, int channel);
    bool IsSectionEditDisabled(Section section);
    bool IsSectionViewDisabled(Section section);
    // The change to `value` on `channel` is refused: the block cannot hold the value, or, for a user's change
    // (sent to the device), its section's edit or view is disabled or the parameter is locked in its block (a
    // locked preset).
    bool IsChangeRefused(const CParamValue& value, int channel, bool sendToDevice);
    // The addressed channel and the linked channels the change reaches (link_group::ChannelsReached).
    std::vector<int> ChannelsReached(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetLinkedBlocks(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetLinkedFilters(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetLinkedLimiters(const CParamValue& value, bool sendToDevice);
    std::unique_ptr<CDeviceMessage> SetMatrixGain(const CParamValue& value, bool sendToDevice);
    // Sets one block of `channel` to `value` moved onto that channel: with a message for the addressed channel,
    // without one (the device follows its own links) and with the views told for a linked one.
    std::unique_ptr<CDeviceMessage> SetOnChannel(const CParamValue& value, int channel, bool addressed,
                                                 ValueSource source);
    void CoupleLimiterToHighPass(const CParamValue& value, int channel, bool sendToDevice);
    void ToggleBypassAllEQ(int channel);
    void QueueLocked(std::unique_ptr<CDeviceMessage> message);

    // ---- files ----
    friend class preset_files::CFamilyPresetFiles<CR7ADevice, CR7APresetHeader, CR7ASettings>;
    // The size of the "Create Locked Settings" image of the settings, and each output block's lock byte copied
    // into it or back out of it.
    static const std::size_t kLockImageSize;
    static void ExchangeLockImage(CR7ASettings& settings, std::vector<std::uint8_t>& image, bool toImage);
    // Takes back what the dialog changed in its image of the header.
    static void TakeLockedHeaderImage(CR7APresetHeader& header, const std::vector<std::uint8_t>& image);
    preset_files::FamilyRecords<CR7APresetHeader, CR7ASettings> PresetFileRecords()
    {
        return {m_header, m_settings, m_presetStored, m_presetHeaders.data(), m_presets};
    }
    // Reads an output-channel file of `kind` whole, checks it and copies it onto the channel's link group.
    bool LoadOutputChannelFile(int channel, const std::filesystem::path& path, OutputFileKind kind);
    // Replaces the current settings and header with a checked preset, optionally without locks, and queues them.
    void ApplyLoadedPreset(const CR7APresetHeader& header, const CR7ASettings& settings, bool clearLocks);
    // The same without touching the current preset number or the panel: the records replaced and queued with
    // their FIR configuration. Takes the device mutex.
    void TakeCurrentSettings(const CR7APresetHeader& header, const CR7ASettings& settings, bool clearLocks);

    void CopyToClipboard(int command, int channel);
    // Which families' clipboards hold something of `kind` this family can paste: bit 0 this family's (with the
    // model code copied from in `modelCode`), bit 1 the Q5M one, bit 2 the R7B one (output channels only).
    unsigned HeldClipboards(int kind, std::int32_t& modelCode);
    void PasteDeviceFromClipboard();
    void PasteChannelFromClipboard(int command, int channel);
    // After a paste: marks the panel graphs named (kGraph bits) for recomputation, shows the current page again
    // when asked and has the panel window refreshed. Nothing but the refresh message without a panel.
    void RefreshPanelAfterPaste(unsigned graphs, bool showPage);
    // The header and blocks of the current settings as they stand now, to send those a paste then changes.
    CChangedSettingsMessages WatchCurrentSettings();
    // Queues the slots 0 to count - 1 the stored flags mark (the others are deleted on the device) and expects
    // their replies; false when none is stored. Refreshes the panel.
    bool QueueLoadedLibrary(int count);

    // ---- receive handling ----
    // True when the frame holds `needed` bytes; otherwise the frame is logged as damaged and ignored.
    bool HasBytes(std::int32_t command, std::int32_t length, std::int32_t needed);
    void OnInfoReply(const std::uint8_t* payload);
    void OnLevelReport(std::int32_t length, const std::uint8_t* payload);
    void OnPresetDirectory(std::int32_t length, const std::uint8_t* payload);
    void OnPresetHeader(const std::uint8_t* payload);
    void OnPresetData(std::int32_t length, const std::uint8_t* payload);
    void OnFirChunk(const std::uint8_t* payload);
    void OnFirNames(const std::uint8_t* payload);
    void OnRemoteAction(std::int32_t length, const std::uint8_t* payload);
    // Queues the FIR coefficient and name requests of preset number `preset`; returns how many were queued.
    int QueueFirRequests(int preset, const CR7APresetHeader& header, std::int32_t timeout);
    void ApplyInputInfo(int channel, const std::uint8_t* p);
    void ApplyOutputInfo(int channel, const std::uint8_t* p);
    void ApplySingleObject(int channel, int objectType, std::int32_t length, const std::uint8_t* p);
    // Posts a repaint (or another panel-window message) for this device's panel, when it has one.
    void RepaintPanel(std::uint32_t message = WM_REPAINT_PANEL_WINDOW);
    // The PEQ reset itself, without the panel's refresh. Takes the device mutex.
    void ResetChannelBands(int channel);
    // After the current settings were replaced in bulk: every graph of the panel computes its curves again and
    // the whole panel window is repainted. Nothing without a panel.
    void RefreshPanelGraphs();
    // Tells the views of the current-preset label (its name and modified mark) what it reads now.
    void NotifyCurrentPresetLabel();
    // This device's panel is shown on page `page`.
    bool IsPanelOnPage(int page) const override;

    IFamilyHost* m_core = nullptr;

    // ---- control panel ----
    // Makes the panel through the maker, when one is set and none is made yet, on the user-interface thread only;
    // the constructor's last step.
    void CreatePanel();
    // Declared last: the panel goes before the records its graphs draw from.
    std::unique_ptr<IDevicePanel> m_panel;
};
