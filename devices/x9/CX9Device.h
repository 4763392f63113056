#pragma once

#include "comm/CDSPDevice.h"
#include "comm/CDeviceInfoRecord.h"
#include "devices/shared/CFamilyPresetFiles.h"
#include "devices/shared/ChangedSettingsMessages.h"
#include "devices/shared/CX9PresetHeader.h"
#include "devices/shared/CX9Settings.h"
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
class IDevicePanel;

// An X9 processor: 2 inputs and 2 or 4 outputs, 48 or 96 kHz, current settings plus 50 preset slots of which the
// protocol uses 25. It mirrors what the device holds, writes and reads its record in the system file, builds the
// messages that carry a preset's header and parameter blocks, drives the first exchange after a connection,
// handles the device's answers and every value change addressed to it. It has no PIN lock.
//
// Threads: everything runs on the user-interface thread, the receive handlers included (the connection hands
// every frame over). The device mutex is taken only around QueueMessage.
class CX9Device : public CDSPDevice, public preset_files::CFamilyPresetFiles<CX9Device, CX9PresetHeader, CX9Settings> {
public:
    static constexpr FamilyId FAMILY_ID{3};
    static constexpr int kSlots = 50;
    static constexpr int kProtocolSlots = 25;
    static constexpr int kListedSlots = 20;
    static constexpr int kStatusBlockSize = 44;
    static constexpr std::int32_t kHeaderKind = 125;
    // The current-preset byte: bits 0-6 the slot, bit 7 changed since; kNoPreset none.
    static constexpr std::uint8_t kNoPreset = 0xFF;
    static constexpr std::uint8_t kPresetChanged = 0x80;
    // Parameter-block data sizes: inputs (block 0) and outputs (block 1, always four output slots).
    static constexpr int kInputBlockSize = 488;
    static constexpr int kOutputBlockSize = 1280;
    // Channel answers read by OnObjectMessage: the bytes an input's and a two-input output's answer must hold.
    static constexpr int kInputAnswerSize = 264;
    static constexpr int kOutputAnswerSize = 357;

    // Device-level command ids (channel -1) of the panel.
    enum Command : std::int32_t {
        kCmdMixerPage = 0,
        kCmdEqPage = 1,
        kCmdDeqPage = 2,
        kCmdChannel = 3,
        kCmdDeviceName = 4,
        kCmdChannelName = 5,
        kCmdUpgradeFirmware = 6,
        kCmdIdentify = 7,
        kCmdStore = 8,
        kCmdRecall = 9,
        kCmdDelete = 10,
        kCmdRename = 11,
        kCmdPresetName = 12,
        kCmdPresetList = 13,
        kCmdRecallOption = 14,
        kCmdSampleRate = 15,
        kCmdSaveLibrary = 16,
        kCmdOpenLibrary = 17,
        kCmdPresetLabel = 18,
        kCmdLinking = 19,
        kCmdSavePreset = 20,
        kCmdOpenPreset = 21,
    };
    // Sub-index of the preset-list id that names the selected slot.
    static constexpr std::int32_t kSelectedRow = 20;

    CX9Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac);
    ~CX9Device() override;

    // ---- model tables ----
    static int InputCountOf(std::int32_t model);
    static int OutputCountOf(std::int32_t model);
    // Top of the input compressor ranges (0.01 dB): 1200 for 223 and 229, 2200 for the other models, 0 otherwise.
    static std::int32_t CompressorMaxLevelOf(std::int32_t model);
    // Top of the output limiter ranges: 1200 for 223 and 229, 1400 for the other models, 0 otherwise.
    static std::int32_t LimiterMaxLevelOf(std::int32_t model);
    // The firmware line of the model, 1-4 (203/205/208, 219, 223/229, 226/227/234/238); 0 for another code.
    static int FirmwareLineOf(std::int32_t model);
    std::int32_t GetCompressorMaxLevel() const { return CompressorMaxLevelOf(m_type); }
    std::int32_t GetLimiterMaxLevel() const { return LimiterMaxLevelOf(m_type); }
    std::int32_t GetSampleRate() const { return m_info.sampleRate; }

    // ---- records ----
    const CDeviceInfoRecord& GetInfo() const { return m_info; }
    CDeviceInfoRecord& GetInfo() { return m_info; }
    // Byte 81 of the information block: the current preset (kNoPreset, or the slot with kPresetChanged).
    std::uint8_t GetCurrentPresetByte() const { return m_info.inputMode; }
    void SetCurrentPresetByte(std::uint8_t value) { m_info.inputMode = value; }
    // The slot the current-preset byte names, -1 for none. The byte comes from the device or a file: a slot past
    // the 50 the device holds names no preset.
    int GetCurrentPresetSlot() const
    {
        const std::uint8_t current = GetCurrentPresetByte();
        const int slot = current & 0x7F;
        return current != kNoPreset && slot < kSlots ? slot : -1;
    }
    CX9Settings& GetCurrentSettings() { return m_currentSettings; }
    CX9PresetHeader& GetCurrentHeader() { return m_currentHeader; }
    // Slots 0-49; null outside.
    CX9Settings* GetPresetSettings(int slot);
    // Whether slot 0-49 keeps a settings record of its own: one nobody wrote reads as its start and costs nothing.
    bool IsPresetHeld(int slot) const
    {
        return slot >= 0 && slot < kSlots &&
               (slot < kProtocolSlots ? m_presets.IsHeld(std::size_t(slot))
                                      : m_laterPresets.IsHeld(std::size_t(slot - kProtocolSlots)));
    }
    CX9PresetHeader* GetPresetHeader(int slot);
    bool IsPresetValid(int slot) const;
    void SetPresetValid(int slot, bool valid);
    int GetSelectedPreset() const { return m_selectedPreset; }
    const std::array<std::uint8_t, kStatusBlockSize>& GetStatusBlock() const { return m_statusBlock; }
    const std::filesystem::path& GetFirmwarePath() const { return m_firmwarePath; }
    bool IsApplyingSettings() const { return m_applyingSettings != 0; }
    // The device's panel, made by the maker the family's panel library registered; null without one.
    IDevicePanel* GetPanel() const { return m_panel.get(); }

    // Gives a settings record and its header the family's defaults and the preset name; the header's sample rate,
    // recall flags and carried fields stay.
    void ResetSettings(CX9Settings& settings, CX9PresetHeader& header, const std::string& name) const;
    // Its two halves: the settings' defaults (the model's levels), and the information's with the name.
    void ResetSettingsRecord(CX9Settings& settings) const;
    static void ResetHeader(CX9PresetHeader& header, const std::string& name);

    // ---- status ----
    // The "System Info" lines, each ended by a line feed: IP, MAC (decimal, then hexadecimal), sample rate and
    // firmware version.
    std::string GetInfoText() const;
    // The channel's level in dB: -200 offline, 0 for a channel the model lacks.
    float GetChannelLevel(int channel) const;

    // ---- protocol ----
    // Kind 0 or 1: parameter block 0 (inputs) or 1 (outputs) as message 126; kHeaderKind: the header as message
    // 125. Preset 0 is the current settings, 1-25 the slot before it. Null for anything else. Awaits its reply and
    // is never merged in the queue.
    std::unique_ptr<CDeviceMessage> BuildPresetMessage(int preset, int kind) const;
    // Reads one parameter block's data into a settings record in the order BuildPresetMessage writes it; false,
    // reading nothing, when `length` is short of the block or the block id is not 0 or 1. What was mended is noted
    // in `mended`.
    bool ReadPresetBlock(CX9Settings& settings, int blockId, const std::uint8_t* data, std::int32_t length,
                         CMendTally& mended) const;
    // Takes the eight link masks (inputs 0-3, then outputs 0-3), sends them, copies the lowest channel of each new
    // group onto the others and sends the whole current settings again. Takes the device mutex.
    void SetLinkMasks(const std::array<std::uint8_t, 8>& masks);
    // Copies one channel's blocks (gain, delay, level meter and the side's own blocks, locks included) onto
    // another channel of the same side; the matrix stays. Sends nothing; nothing across sides or out of range.
    void CopyChannel(int source, int target);

    // ---- parameter access ----
    // Whether b belongs to a's link group in the current header (a channel is always linked with itself).
    bool IsChannelLinked(int a, int b) const;
    // The same by the masks the device holds: the current header's, unless the program's own recall waits for the
    // device to take it, which the model already applied with its slot's masks. UI thread.
    bool IsChannelLinkedOnDevice(int a, int b);
    // The current settings' filter of the channel: inputs band 0-5 and the input filter at 6; outputs band 0-7,
    // the high-pass at 8 and the low-pass at 9; null otherwise.
    CFilterObj* GetFilterBlock(int channel, int index);

    // ---- files (UI thread) ----
    // Each reader reads the whole file into temporaries and checks it (complete, of a known version, every record
    // valid, the password right) before anything of the device changes; a refused file changes nothing and says
    // why in a warning box. The preset, locked-preset and library files come from CFamilyPresetFiles:
    // WritePresetFile, WriteLockedPresetFile, WriteLibraryFile, ReadPresetFile, ReadLockedPresetFile,
    // UnlockLockedPresetFile and ReadLibraryFile. A library (version 1) holds the 50 stored flags and the 25 slots
    // the protocol reaches, and a load takes all 50 flags.
    static constexpr preset_files::LibraryForm kLibraryForm{1, kProtocolSlots, 0, 0, kSlots, kSlots};
    static constexpr preset_files::FileNames kFileNames{"Y6N", "y6n", "X9", "*.y6nlib", "x9lib"};
    // OpenPresetFileCommand (CFamilyPresetFiles): "y6npre" loads it, "y6nlpre" loads it with its locks or, with
    // Shift held, without them once the password is given; another extension (case counts) loads nothing.
    // Loads a library and, while online, shows the transfer's progress until the last block is acknowledged.
    void OpenLibraryFileCommand();
    // The output-channel file of output channel `channel` (an archive: version word, then the channel's gain,
    // delay, limiter, 8 EQ bands, high-pass and low-pass); false for a channel that is not an output, and false
    // with the failed-save warning when the file cannot be written.
    bool WriteOutputChannelFile(int channel, const std::filesystem::path& path);
    // Loads an output-channel file into the output channel and the outputs linked with it and queues the output
    // block. A damaged file or one of another version is refused with a warning and changes nothing.
    bool LoadOutputChannelFile(int channel, const std::filesystem::path& path);

    // ---- channel menu, copy and paste (UI thread) ----
    // The menu's commands for `channel` in order (ChannelMenu numbers, 0 a separator): the side's items, the
    // pastes the X9 clipboard can serve, then the device items. Empty for a channel the model does not have.
    std::vector<int> ChannelMenuCommands(int channel) const;
    // Shows the channel menu at the cursor and runs the chosen command.
    void ShowChannelMenu(int channel);

    // CDevice
    // Commands 1-10 of the channel menu; a paste writes the channel and those linked with it. Any other command
    // or a channel of the wrong side does nothing.
    void OnContextCommand(int command, int channel) override;
    // The classes of an X9 source that the link's class mask lets through, and its header but the sample rate;
    // nothing from another family.
    void PasteDevice(const CDevice* source, int classMask) override;
    // One channel's classes of an X9 source into a channel of the same side; nothing otherwise.
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask) override;
    void Serialize(CXPArchive& archive) override;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override;
    bool OnObjectMessage(CDeviceMessage* message) override;
    int GetChannelCount() const override;
    int GetObjectIndexLimit() const override;
    int GetInputCount() const override;
    int GetOutputCount() const override;
    CBaseControlPanel* GetControlPanel() override;
    CBaseControlPanel* FindControlPanel() override;
    // No PIN: the panel opens at once.
    void ShowControlPanel() override;
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override;
    CParamValue GetValue(const CParamAddress& address) override;
    bool IsParamEditable(const CParamAddress& address) override;
    bool IsParamHidden(const CParamAddress& address) override;
    bool IsParamLocked(const CParamAddress& address) override;
    // Any file name; the file must carry the firmware header. False, with the transfer not started, otherwise.
    bool UploadFile(std::filesystem::path path) override;
    int GetFirmwareVersion() override;
    bool IsFirmwareUpdateAvailable() override;
    FamilyId GetFamilyId() const override;
    std::string GetChannelName(int slot) override;
    int GetCurrentPreset() override;
    void OnSessionStart(int connectMode) override;
    // Marks the current preset changed once and has its label repainted with the mark; false clears the mark.
    void SetPresetModified(bool modified) override;
    // Above -1 dB; never offline.
    bool IsChannelOverload(int channel) override;

protected:
    // CDSPDevice
    bool IsPanelOnPage(int page) const override;
    void ShowCurrentPageAgain() override;
    void ReadCurrentSettingsAgain() override;
    PendingAction SlotImage(int from, int into, bool withSettings) override;
    PendingAction SlotNameImage(int slot) override;
    PendingAction CurrentHeaderStep(std::int32_t command) override;
    // Byte 81 of the information block, numbering the slot itself (GetCurrentPresetByte).
    std::uint8_t* CurrentPresetByte() override;
    std::uint8_t CurrentPresetNumber(int slot) const override;
    std::uint8_t NoCurrentPreset() const override;
    // CDevice: a set's frame carries its whole block, and the device's link carries every field of it, a gain's or
    // delay's frame too.
    std::vector<SentField> SentAlongWith(const CParamValue& value) override;
    std::vector<int> LinkedChannelsOf(const CParamValue& value) override;
    std::optional<std::vector<int>> LinkedChannelsBeforeRecallOf(const CParamValue& value) override;
    std::uint8_t* StoredSlotFlags() override;
    // A recall of a valid slot applied as the device applies it: inputs, matrix and outputs (not their
    // dynamic-EQ bands) as the slot's recall flags say, its channel names and link masks, the outputs muted when
    // the slot says so; the slot becomes the current preset. The device tells of no recall made at it, so this
    // serves the program's own. Sends nothing.
    void ApplyRecalledSlot(int slot) override;
    bool TakeCurrentHeader(const std::uint8_t* image) override;
    void TakeSlotHeader(int slot, const std::uint8_t* image) override;
    bool TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length,
                       CMendTally& mended) override;

private:
    // The channels the device's link gives `value` under the links `linked` says (LinkedChannelsOf and
    // LinkedChannelsBeforeRecallOf).
    std::vector<int> LinkedChannelsUnder(const CParamValue& value, const std::function<bool(int, int)>& linked);
    // Receive handlers, each checking its payload before reading it.
    void OnInfo(std::int32_t length, const std::uint8_t* payload);
    void OnMeters(std::int32_t length, const std::uint8_t* payload);
    // The answer to the program's recall, the first or a further one.
    void OnRecallAnswer();
    // The slots' table for the shared header and block answers.
    PresetSlotTable PresetSlots() const;
    void OnInputAnswer(int channel, const std::uint8_t* data);
    void OnOutputAnswer(int channel, const std::uint8_t* data);
    // Applies a value the device already holds, through the model, not sent back, passed on to links.
    void ApplyFromDevice(const CParamValue& value);

    // Device-level commands.
    void RunCommand(const CParamValue& value);
    CParamValue GetCommandValue(const CParamAddress& address);
    void SetDeviceName(const std::string& text);
    void SetChannelNameSlot(int slot, const std::string& text);
    void StoreSelected();
    void RecallSelected();
    void DeleteSelected();
    void RenameSlot(int slot, const std::string& text);
    void SetRecallOption(int slot, int option, std::int32_t state);
    void ToggleRate();
    void RunFirmwareUpgrade();
    void RunLinkingDialog();

    // Object path of SetValue.
    CProcObj* FindBlock(const CParamAddress& address);
    SetResult SetObjectValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged);
    // The change to `value` on `channel` is refused: its block cannot hold the value, or, for a user's change
    // (sent to the device), the block locks the parameter (a locked preset).
    bool IsChangeRefused(const CParamValue& value, int channel, bool sendToDevice);
    // The addressed channel and the linked channels the change reaches (link_group::ChannelsReached).
    std::vector<int> ChannelsReached(const CParamValue& value, bool sendToDevice);
    void CoupleLimiter(int channel, bool force, bool sendToDevice);

    // Files: what the shared preset-file template asks of the family.
    friend class preset_files::CFamilyPresetFiles<CX9Device, CX9PresetHeader, CX9Settings>;
    static const std::size_t kLockImageSize;
    static void ExchangeLockImage(CX9Settings& settings, std::vector<std::uint8_t>& image, bool toImage);
    // The dialog changes nothing of the header that the family takes back.
    static void TakeLockedHeaderImage(CX9PresetHeader&, const std::vector<std::uint8_t>&) {}
    preset_files::FamilyRecords<CX9PresetHeader, CX9Settings> PresetFileRecords()
    {
        return {m_currentHeader, m_currentSettings, m_presetValid, m_presetHeaders.data(), m_presets};
    }
    void SetDefaultSettings(CX9Settings& settings, CX9PresetHeader& header, const std::string& name) const
    {
        ResetSettings(settings, header, name);
    }
    static bool IsLockedSettingsSupported() { return true; }
    void ApplyLoadedPreset(const CX9PresetHeader& header, const CX9Settings& settings, bool clearLocks);
    bool QueueLoadedLibrary(int count);
    // The header and blocks of the current settings as they stand now, to send those a paste then changes.
    CChangedSettingsMessages WatchCurrentSettings();
    void RefreshAfterPaste(bool compressors);

    // Copy and paste.
    void CopyToClipboard(int kind, int channel);
    void PasteInputFromClipboard(int channel, bool eqOnly);
    void PasteOutputFromClipboard(int channel, bool eqOnly);
    void PasteDeviceFromClipboard();
    void LoadOutputChannelCommand(int channel);
    void SaveOutputChannelCommand(int channel);

    // Slot 0-49's settings for writing (the slot keeps a record from then on), and for reading.
    CX9Settings& EditSlotSettings(int slot);
    const CX9Settings& SlotSettings(int slot) const;
    // The plain record later slots start as, one for all X9 devices.
    static std::shared_ptr<CX9Settings> PlainSettings();

    void CreatePanel();
    void ShowPanelPage(int page);
    void RefreshPanelWindow();
    void RepaintPanel();
    void InvalidatePanelCurves();
    void ApplySampleRateToPanel();
    void QueueLocked(std::unique_ptr<CDeviceMessage> message);
    std::unique_ptr<CDeviceMessage> Request(std::int32_t command, std::int32_t value) const;
    template <class Visit>
    void VisitBlock(CX9Settings& settings, int blockId, Visit&& visit) const;

    IFamilyHost* m_core = nullptr;
    CDeviceInfoRecord m_info;
    CX9PresetHeader m_currentHeader;
    std::vector<CX9PresetHeader> m_presetHeaders;
    std::array<std::uint8_t, kSlots> m_presetValid{};
    // Slots 0-24, which the device's protocol and the library files carry, start as the model's defaults; slots
    // 25-49 start as plain records. An unwritten slot reads as its start and keeps no record of its own.
    CPresetSlots<CX9Settings> m_presets{kProtocolSlots};
    CPresetSlots<CX9Settings> m_laterPresets{kSlots - kProtocolSlots, PlainSettings()};
    std::array<std::uint8_t, kStatusBlockSize> m_statusBlock{};
    int m_selectedPreset = 0;
    std::unique_ptr<IDevicePanel> m_panel;
    std::filesystem::path m_firmwarePath;
    // Set while the device's own values or a preset are applied: such changes do not mark the preset changed.
    std::uint8_t m_applyingSettings = 0;
    // The link masks the device held when the first of the program's recalls that wait for it was queued, or that
    // the device told since (its current header): the links under which it makes its reports meanwhile.
    std::array<std::uint8_t, 8> m_deviceLinkMasks{};
    CX9Settings m_currentSettings;
};
