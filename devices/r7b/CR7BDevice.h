#pragma once

#include "comm/CDSPDevice.h"
#include "core/CRemoteFile.h"
#include "core/IDevicePanel.h"
#include "core/IRoutingWizardTarget.h"
#include "devices/r7b/CR7BDeviceInfoRecord.h"
#include "devices/r7b/CR7BNetworkNames.h"
#include "devices/shared/CFamilyPresetFiles.h"
#include "devices/shared/ChangedSettingsMessages.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "devices/shared/PresetPanelCommands.h"
#include "foundation/Messages.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class IFamilyHost;
class CFilterObj;
class CR7BClipboardContent;

// An R7B processor or a ZKM61 product (eight inputs or, on the amplifier models, four; eight outputs; network
// audio channels on most models). It holds the device's information record, its current settings and header,
// one hundred preset slots and the names of its network channels; stores itself in the system file; gives and
// applies settings images; applies every value change and answers every read of its parameters. Models 501 and
// 508 can also store a remote file.
//
// Threads: the records belong to the user-interface thread, where the receive handlers run too. The device mutex
// guards the send queue: every QueueMessage is made under it.
class CR7BDevice : public CDSPDevice,
                   public IRoutingWizardTarget,
                   public panel_commands::ITarget,
                   public preset_files::CFamilyPresetFiles<CR7BDevice, CR7BPresetHeader, CR7BSettings> {
public:
    static constexpr FamilyId FAMILY_ID{5};
    // How the device's log lines name its family.
    static constexpr const char* kLogName = "R7B";
    static constexpr int kInputs = CR7BSettings::kInputs;
    static constexpr int kOutputs = CR7BSettings::kOutputs;
    static constexpr int kChannels = CR7BSettings::kChannels;
    static constexpr int kPresetSlots = 100;
    static constexpr int kStatusWords = 19;
    // The device-level parameter that shows the name of the current preset.
    static constexpr int kCurrentPresetNameParam = 31;
    // The top of the level ranges, 0.01 dB; the amplifier models' outputs 1-4 have the lower one.
    static constexpr std::int32_t kMaxLevel = 2200;
    static constexpr std::int32_t kAmplifierOutputMaxLevel = 1400;
    // The first firmware that can hand its stored remote file back.
    static constexpr std::int32_t kFirstFirmwareWithRemoteFileRead = 200148;
    // The most a device's info image may announce as its stored image. Far
    // above what a file of pages, ten users and a 50 kB logo takes; it only
    // keeps a damaged or hostile info image from making us allocate at will.
    static constexpr std::int32_t kMaxStoredImageBytes = 8 * 1024 * 1024;
    // Parameter blocks of the set-block message: inputs 0-3, inputs 4-7, delays, local matrix, network matrix,
    // outputs 0-3, outputs 4-7; the header travels as its own message.
    static constexpr int kParameterBlocks = 7;
    static constexpr int kHeaderBlock = DEVCMD_SET_PRESET_HEADER;
    // Panel pages the model asks about.
    static constexpr int kPageInputs = 0;
    static constexpr int kPageOutputs = 1;
    static constexpr int kPageDEQ = 3;
    static constexpr int kPagePresets = 6;
    static constexpr int kPageMixer = 37;
    // Channel commands (object type -1).
    static constexpr int kBypassAllEQ = 34;
    static constexpr int kResetEQ = 35;

    CR7BDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);
    ~CR7BDevice() override;

    // ---- model ----
    static bool IsR7BModel(std::int32_t modelCode);
    // The PNG resource of the model's picture.
    static std::uint32_t ModelPictureId(std::int32_t modelCode);
    // The amplifier models (four inputs); their panel opens on the mixer page.
    bool IsAmplifierModel() const { return IsModelGroupC(); }
    // The top of channel `channel`'s level range: lower on outputs 1-4 of the amplifier models.
    std::int32_t GetChannelMaxLevel(int channel) const;
    std::int32_t GetMaxLevel() const { return kMaxLevel; }

    // ---- panel ----
    // The device's panel, made by the maker the family's panel library registered; null without one.
    IDevicePanel* GetPanel() const { return m_panel.get(); }
    bool IsInputMeterPageShown() const;
    bool IsOutputMeterPageShown() const;
    bool IsDEQChannelShown(int channel) const;

    // ---- permission tests: locked, restricted access allowed and the bit set; model 508, which has no network
    // audio, never edits or shows its network matrix and routing. UI thread.
    bool IsNetworkMatrixEditDisabled() { return IsModel508() || Restricts(0x10000); }
    bool IsNetworkMatrixViewDisabled() { return IsModel508() || Restricts(0x20000); }
    bool IsNetworkRoutingEditDisabled() { return IsModel508() || Restricts(0x20000000); }
    bool IsNetworkRoutingViewDisabled() { return IsModel508() || Restricts(0x40000000); }

    // ---- preset slots 0-99; false or nothing outside them ----
    bool IsPresetStored(int slot) const;
    void SetPresetStored(int slot, bool stored);

    // ---- links ----
    // Channels of one side linked in the current header's first link-mask array (a channel's own bit links it
    // with itself); false across inputs and outputs and outside 0-15.
    bool AreChannelsLinked(int channel, int other) const;

    // ---- messages ----
    // A new message carrying parameter block 0-6 (set block) or, for kHeaderBlock, the header (set header) of
    // preset number `preset`: 0 the current settings, 1-100 slot 0-99. It awaits its reply and is never merged
    // with a waiting one. Null for any other preset or block. The caller queues it.
    std::unique_ptr<CDeviceMessage> MakeBlockMessage(int preset, int block);
    // Queues the header and the seven blocks of preset number `preset`. Mutex held.
    void QueuePresetSettings(int preset);
    // The channel and matrix gains for every wall controller of the system (592 bytes). UI thread.
    void SendGainReport();
    // The gain report's bytes.
    std::vector<std::uint8_t> BuildGainReport();
    // Queues the channel names with the routing mode, then the link masks. Takes the device mutex.
    void SendRouting();
    // Queues the device name (at most 49 bytes). Takes the device mutex.
    void SendName() override;
    // Asks the device to flash its identification light. Takes the device mutex.
    void FlashID();

    // ---- presets and channel commands ----
    // Fills the records given with the family's defaults for this model; the header's recall flags stay.
    void SetDefaultSettings(CR7BSettings& settings, CR7BPresetHeader& header, const std::string& name) const;
    // Copies stored slot `slot` into the current settings and header by its recall flags (inputs, matrices,
    // outputs; the header's own fields always), mutes the outputs unless the flags say not to, makes it the
    // current preset and forgets "Bypass All EQ", as the device recalls. Every recall, the program's own, the
    // device's and a wall controller's, goes through it (ApplyRecalledSlot). Sends nothing; nothing for an empty
    // slot. UI thread.
    void ApplyRecalledPreset(int slot);
    // Resets the PEQ bands without locks of the channel and of those linked with it, and queues both blocks of
    // that side of the current settings. Nothing for a channel outside 0-15. UI thread.
    void ResetChannelEQ(int channel);
    // ---- routing wizard (UI thread; CR7BWizardApply.cpp) ----
    // Runs the wizard through the user interface; the routing mode is kept while it is shown.
    void OpenRoutingWizard();
    // Writes the wizard's result into the current settings: resets the channels first when asked (the matrices
    // stay), mutes every output at once, writes the crossover of the band outputs when asked, sets the mode's
    // crosspoints, stores mode and links in the header and sends them, copies each link group's first channel
    // onto the group, and queues the seven blocks. The outputs stay muted. Checks nothing: the wizard's controls
    // bound the values.
    void ApplyRoutingWizard(std::int32_t mode, const RoutingLinkBytes& links, const CRoutingWizardData& data,
                            bool applyCrossover, bool reset);
    // Copies the DSP settings of channel `source` onto channel `target` of the same side: gain, delay and level
    // reading; an input's PEQ bands, high-pass, dynamic-EQ bands and compressor; an output's PEQ bands, high- and
    // low-pass, limiter and offset gain. The target keeps no lock record, and its dynamics keep their level top
    // (the threshold is held within it). Nothing for the same channel, across sides or outside 0-15. Sends
    // nothing: the caller queues the blocks. UI thread.
    void CopyChannelSettings(int source, int target);
    // Option 0-3: on clears bit `which` of a stored slot's recall flags (the part is recalled), off sets it;
    // option 4: on sets bit 4. Nothing for an empty slot or another option; sends nothing.
    void SetPresetRecallFlag(int slot, int which, bool on);
    // The input (0-7 PEQ, 8 high-pass) or output (0-15 PEQ, 16 high-pass, 17 low-pass) filter of a channel of
    // the current settings, for the panel's graphs; null for anything else.
    CFilterObj* GetEQFilter(int channel, int band);

    // ---- information text (CR7BPaste.cpp) ----
    // Serial number (an empty line when 0 or -1), MAC, sample rate, firmware version and message error count, one
    // line each.
    std::string GetInformationText() const;
    bool IsNetworkSettingsOpen() const { return m_networkSettingsOpen; }

    // ---- channel menu (CR7BChannelMenu.cpp). UI thread ----
    // The commands the menu of `channel` offers, in order (0 = separator), by the panel permissions and what the
    // family's and the R7A family's clipboards hold; none for a channel outside 0-15.
    std::vector<int> ChannelMenuCommands(int channel);
    // Shows the menu at the cursor (x and y are not used) and runs the command chosen.
    void ShowChannelMenu(int channel, int x, int y);

    // ---- loudspeaker modules (CR7BModules.cpp). UI thread ----
    // The module picked in the panel's module library (its text as the library holds it): asks its password when
    // `askPassword` and it has one, runs the channel-assignment dialog, then closes the module library.
    void LoadModuleFromLibrary(const std::string& moduleText, bool askPassword);

    // ---- device-level commands (channel -1, ids 0-49; CR7BDeviceCommands.cpp). UI thread ----
    // Stores the lock word and permission mask and sends both; the panel is laid out again for what they allow.
    void Lock(std::uint32_t lockWord, std::uint32_t permissions);
    // Clears the PIN bits of the lock word (the option bits stay) and sends it.
    void Unlock();
    // Writes the slot's name (cut to 63 bytes at a character boundary) and tells the device which slot it was;
    // nothing outside 0-99.
    void RenamePreset(int slot, const std::string& name) override;
    // True when the device opens its panel: not locked, restricted access allowed, or the right PIN typed.
    bool CheckPanelAccess();
    void ShowControlPanel() override;

    // ---- files (UI thread; CR7BFiles.cpp) ----
    // Each reader reads the whole file into scratch records and checks it (complete, of a known version, every
    // settings record valid, the password right) before anything of the device changes; a refused file changes
    // nothing and says why in a warning box. The preset, locked-preset and library files come from
    // CFamilyPresetFiles. A library of version 2 holds the 100 stored flags and 100 slots, one of version 1 the
    // flags and 30 slots.
    static constexpr preset_files::LibraryForm kLibraryForm{2, kPresetSlots, 1, 30, kPresetSlots, kPresetSlots};
    static constexpr preset_files::FileNames kFileNames{"ZKM61", "zkm61"};
    // The panel's open, save and library commands (ids 24, 25, 28 and 29); Shift picks the locked kinds.
    void RunFileCommand(int id, bool shiftHeld);
    // Loads a preset file by the text after its last "." (case counts): "zkm61pre", "zkm61lpre" (with Shift
    // through its password, without its locks) or the R7A family's "r7apre"; false for anything else or a refused
    // file.
    bool OpenPresetFileOfKind(const std::string& path, bool shiftHeld);
    // Loads a library: "zkm61lib" or the R7A family's "r7alib". True when blocks were queued.
    bool OpenLibraryFileOfKind(const std::string& path);
    // An R7A preset file into the current settings: its four inputs become inputs 1-4 (inputs 5-8 keep the
    // defaults and reach no output), its outputs ours; sample rate and routing mode keep the defaults. Checked
    // whole with the R7A validity test first; a refused file changes nothing.
    bool ImportR7APresetFile(const std::filesystem::path& path);
    // An R7A library (version 2: 100 slots, version 1: 30) into the slots, converted as a preset file but with the
    // source's sample rate, recall flags, routing mode and crosspoints of inputs 5-8 at their defaults; the other
    // slots take the defaults. True when blocks were queued.
    bool ImportR7ALibraryFile(const std::filesystem::path& path);
    // The output-channel file of output channel `channel` (8-15): version 2, then the output's gain, delay,
    // limiter, 16 PEQ bands, high-pass, low-pass and offset gain. False for another channel, and false with the
    // failed-save warning when the file cannot be written.
    bool WriteOutputChannelFile(int channel, const std::filesystem::path& path);
    // Loads an output-channel file (version 1 without the offset gain, or 2) into the output and every output
    // linked with it, and queues both output blocks and the delay block. A damaged file or one of another version
    // is refused with a warning and changes nothing.
    bool LoadOutputChannelFile(int channel, const std::filesystem::path& path);
    // The same for an R7A output-channel file (versions 0-3; version 3 carries FIR data, which is skipped with a
    // warning when it names a coefficient set): the group's offset gains go back to their defaults.
    bool ImportR7AOutputChannelFile(int channel, const std::filesystem::path& path);

    const CR7BDeviceInfoRecord& GetInfoRecord() const { return m_info; }
    // True while the device's stored remote file is being read back.
    bool IsReadingRemoteFile() const { return m_read.active; }

    // IRoutingWizardTarget
    CDevice& GetWizardDevice() override { return *this; }
    std::int32_t GetRoutingMode() const override { return m_header.GetRoutingMode(); }
    bool IsSixOutputAmplifier() const override { return false; }
    int GetFilterTypeCount() const override { return 12; }
    void SetRoutingEdit(bool editing) override { m_keepRoutingMode = editing; }
    // Renames the 16 channels after the header's routing mode (a mode above 7 changes no name), queues the
    // header and has the panel repainted.
    void NameChannelsForRoutingMode() override;
    // The linking grid has eight inputs on every model.
    int GetWizardInputCount() const override { return kInputs; }
    RoutingLinkBytes GetWizardLinks() const override { return m_header.arrays[0]; }
    void ApplyWizardResult(std::int32_t mode, const RoutingLinkBytes& links, const CRoutingWizardData& data,
                           bool applyCrossover, bool reset) override
    {
        ApplyRoutingWizard(mode, links, data, applyCrossover, reset);
    }
    // The matrix mixer and the crossover modes 2-5; modes 1, 6 and 7 come only from a stored header.
    bool IsRoutingModeOffered(std::int32_t mode) const override { return mode == 0 || (mode >= 2 && mode <= 5); }
    std::uint32_t GetLinkingPageTemplate() const override { return 336; }
    bool ShowsLowestPointAsOut() const override { return false; }

    // ---- records: plain values that the family's code reads and writes directly ----
    CR7BDeviceInfoRecord m_info;
    CR7BDeviceInfoRecord m_networkSettings; // the System page's copy while network editing is open
    CR7BPresetHeader m_header;              // of the current settings
    std::array<CR7BPresetHeader, kPresetSlots> m_presetHeaders;
    std::array<std::uint8_t, kPresetSlots> m_presetStored{};
    CPresetSlots<CR7BSettings> m_presets{kPresetSlots};
    CR7BSettings m_settings; // what the device runs now
    CR7BNetworkNames m_networkNames;
    std::array<std::int32_t, kStatusWords> m_status{}; // last status report; the serial number last
    std::array<std::uint8_t, kChannels> m_eqBypassAll{};
    std::array<std::uint32_t, kChannels> m_eqBypassMask{}; // bands "Bypass All EQ" bypassed, to restore
    std::int32_t m_selectedPreset = 0;
    std::int32_t m_messageErrorCount = 0;
    std::int32_t m_warningWord = 0; // non-zero: the device warns, its meters read -200 dB
    bool m_applying = false;        // the program applies a run of values itself: no preset-modified mark
    bool m_keepRoutingMode = false; // a matrix edit keeps the routing mode
    bool m_showGlobalEQ = false;
    bool m_networkSettingsOpen = false;
    std::filesystem::path m_firmwarePath;

    // CDevice
    void Serialize(CXPArchive& archive) override;
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override;
    bool ApplySettingsImage(const CSnapshotEntry& image) override;
    int GetNetworkInputCount() const override;
    int GetNetworkOutputCount() const override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    // Makes the panel on first use (user-interface thread only).
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    void BeginRoutingEdit() override;
    // Asks the device to recall a stored slot and applies it here at once; nothing for an empty slot.
    void RecallPreset(int slot) override;
    // Stores the current settings into the slot (its name and, when stored, its recall flags stay; bands that
    // "Bypass All EQ" holds off are stored on) and tells the device.
    void StorePreset(int slot) override;
    void StoreSelectedPreset() override;
    // Empties the selected slot (its settings stay in memory) and tells the device.
    void DeleteSelectedPreset() override;
    // Factory defaults with every output muted, all of it queued; no preset is current afterwards.
    void ResetCurrentSettings() override;
    void EndRoutingEdit() override;
    FamilyId GetFamilyId() const override;
    std::string GetChannelName(int channel) override;
    int GetLinkBehaviour(const CParamAddress& address) override;
    int GetCurrentPreset() override;
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    void SetPresetModified(bool modified) override;
    bool CanLoadModule(int channelCount, const ModuleChannels& channels) override;
    // Refuses, with a warning and nothing changed, a module whose records do not read whole; the module's lock
    // records are applied whether or not it was unlocked.
    void LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool unlocked) override;
    bool AreChannelsUnlinked(const ModuleChannels& channels) override;
    // Copy the settings of another R7B device, restricted by a link's class mask (only "Link All Except" with a
    // class's bit leaves that class out), and queue the blocks. Both leave presets alone and ask nothing.
    void PasteDevice(const CDevice* source, int classMask) override;
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask) override;
    std::string GetPresetLabel(int preset) override;
    void ListPresets(std::vector<CPresetTarget>& list) override;
    // Object type 0 a channel gain, 1 a local matrix point from input `source`, 12 a network matrix point.
    std::string GetGainLabel(int channel, int source, int objectType) override;
    int ListGains(std::vector<CItemTarget>& list, int kind) override;
    std::string GetMuteLabel(int channel, int source, int objectType) override;
    void ListMutes(std::vector<CItemTarget>& list) override;
    // The channel menu's commands 1-11 on `channel`; a paste fills the channel's link group. Any other number does
    // nothing. UI thread.
    void OnContextCommand(int command, int channel) override;
    // Online, and the channel's level above -1 dB.
    bool IsChannelOverload(int channel) override;
    // Frames shorter than what their handler reads, and indexes outside the device's tables, are logged and
    // ignored.
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    // A block of one channel answering a change (not a sign of life) or the whole channel it reports (true).
    bool OnObjectMessage(CDeviceMessage* message) override;
    // Copies the file into the device's own, prepares it for this device and
    // starts sending it; the replies carry it on chunk by chunk, and each
    // acknowledged chunk is reported as the store progress. UI thread.
    void BeginRemoteFileStore(const CRemoteFile& file, CRemoteFileLoadSaveInfo& progress) override;
    // Clears the device's own file and sends the emptied info, which makes
    // the device drop the file it holds. UI thread.
    void SendRemoteFile() override;
    bool HasRemoteFile() override;
    CRemoteFile* GetRemoteFile() override;
    void OnSessionStart(int connectMode) override;
    // Refused with a warning unless the path names the family's files ("ZKM61"); then the shared firmware upload.
    bool UploadFile(std::filesystem::path path) override;
    // The base's, then the warning is forgotten: an offline device warns of nothing.
    void Disconnect() override;

    // panel_commands::ITarget
    bool IsSelectedPresetStored() const override { return IsPresetStored(m_selectedPreset); }
    // Nothing for an empty slot; the outputs muted unless the slot's recall flags say not to.
    void RenameChannel(int channel, const std::string& name) override;
    void RecallSelectedPreset() override;

protected:
    // The four-input form of the wizard's result; this family takes the link bytes.
    using IRoutingWizardTarget::ApplyRoutingWizard;

    // CDSPDevice
    std::uint32_t LockWord() const override;
    std::uint32_t PermissionWord() const override;
    bool IsPanelOnPage(int page) const override;
    void ShowCurrentPageAgain() override;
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
    bool IsSettingsReport(const CDeviceMessage& frame) const override;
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
    // Which answer a store waits for. Each step is taken by the answer to the
    // step before, once: a late second answer to a resent message moves
    // nothing.
    enum class StoreStep { Idle, Begin, Chunk, End };

    // Where a read of the device's stored file stands: the image put together
    // chunk by chunk, and the info it was announced with.
    struct RemoteFileRead {
        bool active = false;
        CRemoteFileInfo info;
        std::vector<char> image;
        std::int32_t nextChunk = 0;
    };

    bool IsModel508() const { return m_type == 508; }
    // The link byte of output 0-7: bit j = linked with output j.
    unsigned OutputLinkByte(int output) const;
    std::string PointLabel(int channel, int source, int objectType, const char* invalid) const;
    // ---- clipboard (CR7BChannelMenu.cpp) ----
    // The kind the family's clipboard holds; empty when it holds nothing of this family.
    int ClipboardKind() const;
    // The family's clipboard when it holds `kind` with a channel of that kind (input 0-7, output 8-15), and that
    // channel; else null.
    const CR7BClipboardContent* Clipboard(int kind, int& channel) const;
    // The family's or the R7A family's clipboard holds an output channel.
    bool OutputSourceHeld() const;
    void CopyToClipboard(int command, int channel);
    void PasteInputFromClipboard(int command, int channel);
    void PasteOutputFromClipboard(int command, int channel);
    void PasteDeviceFromClipboard();
    // `channel` and the channels of its side in its link byte.
    std::vector<int> LinkGroupOf(int channel) const;
    // The header and blocks of the current settings as they stand now, to send those a paste then changes.
    CChangedSettingsMessages WatchCurrentSettings();
    // The panel's curves asked for recomputed and its window refreshed; nothing without a panel.
    void RefreshPanelGraphs(bool eq, bool deq, bool compressors);
    void SetDeviceCommand(const CParamValue& value);
    // Page and channel buttons; false for another id.
    bool SetPageCommand(const CParamAddress& address);
    void RunLockCommand() override;
    void UpgradeFirmware();
    void ApplyNetworkSettings();
    void SetGpio(int contact, std::uint8_t byte);
    void SendNetworkRouting();
    // The panel shows its current page again and its window is refreshed; nothing without a panel.
    void RefreshPanelPage();
    // Empties a slot: not stored, named "Preset n", recall flags 0; no longer the current preset.
    void ForgetSlot(int slot);
    // After the current settings changed whole: the panel's curves recomputed and its window refreshed.
    void RefreshPanelAfterSettings();
    // Sends a panel-window message with this device's panel; nothing without one.
    void SendPanelMessage(std::uint32_t message);
    void CreatePanel();

    // ---- receive handling (CR7BDeviceReceive.cpp, CR7BDeviceSettingsReport.cpp) ----
    void RefreshPresetViews();
    void OnInfoReply(const std::uint8_t* payload);
    void OnLevelReport(std::int32_t length, const std::uint8_t* payload);
    // Keeps the status record and tells the main window that it came.
    void OnStatusReport(const std::uint8_t* payload);
    // Posts a repaint of the shown panel's window; the page is not selected again. Nothing without a shown panel.
    void RepaintPanelWindow();
    void OnNetworkNames(std::int32_t command, std::int32_t length, const std::uint8_t* payload);
    void OnRemoteAction(std::int32_t length, const std::uint8_t* payload);
    void OnSettingsSection(std::int32_t length, const std::uint8_t* payload);
    // Queues the requests for the current header and the seven sections of the current settings. Mutex held.
    void QueueCurrentSettingsRead();
    // ---- channel frames (CR7BDeviceObjectFrames.cpp) ----
    class ChannelValues;
    void ApplySingleBlock(ChannelValues& values, int channel, int kind);
    // False, with nothing changed, for an image shorter than its layout.
    bool ApplyInputImage(ChannelValues& values);
    bool ApplyOutputImage(ChannelValues& values);

    // ---- parameter access (CR7BDeviceParams.cpp) ----
    // True when the change to `value` on `channel` is barred: its block cannot hold the value, or, for a user's
    // change (sent to the device), the edit or view permission of its section or its block's lock bars it.
    bool IsChangeBarred(const CParamValue& value, int channel, bool sendToDevice);
    bool IsEditBarred(const CParamAddress& address, int channel);
    // Sets the block of `channel` to the value moved onto that channel: with a message for the addressed
    // channel; for a linked one without, and with its views told.
    std::unique_ptr<CDeviceMessage> SetOnChannel(const CParamValue& value, int channel, bool addressed,
                                                 ValueSource source);
    // The addressed channel and every channel of `first`..`last` linked with it that the change reaches
    // (link_group::ChannelsReached): for a change sent to the device, those its gates let through.
    std::vector<int> ChannelsReached(const CParamValue& value, bool sendToDevice, int first, int last);
    // The value on the channels ChannelsReached names.
    std::unique_ptr<CDeviceMessage> SetLinked(const CParamValue& value, bool sendToDevice, int first, int last);
    std::unique_ptr<CDeviceMessage> SetMatrixGain(const CParamValue& value, bool sendToDevice);
    void CoupleLimiterToHighPass(const CParamValue& filterValue, int channel, bool sendToDevice);
    void TakeHighPassForLimiters(const CParamValue& value, bool sendToDevice);
    void ToggleBypassAllEQ(int channel);
    CParamValue GetDeviceValue(const CParamAddress& address);
    bool IsDeviceValueEditable(const CParamAddress& address);

    // ---- remote file (CR7BDeviceRemoteFile.cpp) ----
    void OnRemoteFileBeginReply();
    // False when the store image has no such chunk.
    bool SendRemoteFileChunk(std::uint32_t chunk);
    void OnRemoteFileChunkReply(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteFileEndReply();
    void OnRemoteFileInfoReply(std::int32_t length, const std::uint8_t* payload);
    void OnRemoteFileReadReply(std::int32_t length, const std::uint8_t* payload);
    void RequestRemoteFileChunk();
    void RefuseRemoteFileRead(const char* why);
    void ReportStoreProgress(std::int32_t chunksDone);

    // ---- files: what the shared preset-file template asks of the family ----
    friend class preset_files::CFamilyPresetFiles<CR7BDevice, CR7BPresetHeader, CR7BSettings>;
    static const std::size_t kLockImageSize;
    static void ExchangeLockImage(CR7BSettings& settings, std::vector<std::uint8_t>& image, bool toImage);
    static void TakeLockedHeaderImage(CR7BPresetHeader& header, const std::vector<std::uint8_t>& image);
    preset_files::FamilyRecords<CR7BPresetHeader, CR7BSettings> PresetFileRecords()
    {
        return {m_header, m_settings, m_presetStored, m_presetHeaders.data(), m_presets};
    }
    static bool IsLockedSettingsSupported() { return true; }
    void ApplyLoadedPreset(const CR7BPresetHeader& header, const CR7BSettings& settings, bool clearLocks);
    bool QueueLoadedLibrary(int count);
    // The output blocks of `loaded`'s output of `channel` go to that output and the outputs linked with it, its
    // offset gain too when `offsetGain`; the blocks are queued and the panel refreshed.
    void TakeOutputIntoGroup(int channel, const CR7BSettings& loaded, bool offsetGain);
    void OpenPresetFileCommand(bool shiftHeld);
    void OpenLibraryFileCommand();

    IFamilyHost* m_core = nullptr;
    CRemoteFile m_remoteFile;
    // The session asked for the device's stored file and no store or delete has
    // since made the answer out of date.
    bool m_infoAwaited = false;
    StoreStep m_storeStep = StoreStep::Idle;
    std::uint32_t m_storeChunk = 0; // the chunk whose answer the Chunk step waits for
    RemoteFileRead m_read;
    // Declared last: the panel goes before the records its graphs draw from.
    std::unique_ptr<IDevicePanel> m_panel;
};
