#pragma once

#include "comm/CDevice.h"
#include "comm/CFileUpload.h"
#include "comm/PresetSlotAnswers.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// Between CDevice and every family class. It answers the control-panel permission tests the families' panels
// ask before they show or enable a page or a control, and drives a firmware upload for the families.
//
// A device locked with a PIN and with restricted access allowed lets its permission word decide which parts of
// the panel are disabled. The two words live in each family's device-information record, so the family hands
// them over through LockWord and PermissionWord.
class CDSPDevice : public CDevice {
public:
    // Lock word bits.
    static constexpr std::uint32_t kPinMask = 0xFFFF;
    static constexpr std::uint32_t kRestrictedAccess = 0x20000;
    // The model whose AES configuration and output DEQ are never offered, whatever its lock state.
    static constexpr std::int32_t kModelWithoutAesAndOutputDeq = 508;

    using CDevice::CDevice;

    // ---- permission tests: true when locked, restricted access allowed and every named bit set. UI thread.
    bool IsInputGainsViewDisabled() { return Restricts(0x2); }
    bool IsInputEQViewDisabled() { return Restricts(0x8); }
    bool IsInputDEQViewDisabled() { return Restricts(0x20); }
    bool IsInputDelayViewDisabled() { return Restricts(0x80); }
    bool IsInputCompressorViewDisabled() { return Restricts(0x200); }
    bool IsMatrixViewDisabled() { return Restricts(0x800); }
    bool IsOutputGainsViewDisabled() { return Restricts(0x2000); }
    bool IsOutputEQViewDisabled() { return Restricts(0x8000); }
    bool IsOutputDEQViewDisabled() { return IsModelWithoutAes() || Restricts(0x20000); }
    bool IsOutputDelayViewDisabled() { return Restricts(0x80000); }
    bool IsOutputLimitersViewDisabled() { return Restricts(0x200000); }
    bool IsInputPhaseViewDisabled() { return Restricts(0x400000); }
    bool IsOutputPhaseViewDisabled() { return Restricts(0x800000); }
    bool IsOutputMutesViewDisabled() { return Restricts(0x2000000); }
    bool IsAESConfigEditDisabled() { return IsModelWithoutAes() || Restricts(0x40000000); }
    bool IsFileOpsDisabled() { return Restricts(0x80000000); }
    bool IsAllEQViewDisabled() { return Restricts(0x8 | 0x8000); }
    // The device is locked with restricted panel access and every one of the permission bits is set: what the
    // view and edit tests above ask, for the permissions they do not name.
    bool Restricts(std::uint32_t bits);
    bool IsInputDEQAndGEQViewDisabled() { return Restricts(0x20 | 0x20000); }
    bool IsPermission0x1000Set() { return Restricts(0x1000); }
    bool IsPermission0x400Set() { return Restricts(0x400); }

    // ---- edit tests, the same rule with each section's Disable Edit bit (the bit below its view bit). UI thread.
    bool IsInputGainsEditDisabled() { return Restricts(0x1); }
    bool IsInputEQEditDisabled() { return Restricts(0x4); }
    bool IsInputDEQEditDisabled() { return Restricts(0x10); }
    bool IsInputDelayEditDisabled() { return Restricts(0x40); }
    bool IsInputCompressorEditDisabled() { return Restricts(0x100); }
    bool IsMatrixEditDisabled() { return Restricts(0x400); }
    bool IsOutputGainsEditDisabled() { return Restricts(0x1000); }
    bool IsOutputEQEditDisabled() { return Restricts(0x4000); }
    bool IsOutputDEQEditDisabled() { return Restricts(0x10000); }
    bool IsOutputDelayEditDisabled() { return Restricts(0x40000); }
    bool IsOutputLimitersEditDisabled() { return Restricts(0x100000); }
    bool IsOutputMutesEditDisabled() { return Restricts(0x1000000); }

    // ---- what the channel menu may offer: a section is allowed unless restricted access disables its edit or its
    // view, and a copy or paste needs every section it carries. The permission bits 0x10000/0x20000 belong to the
    // input graphic EQ of a family that has one (`sixteenIsInputGeq`), else to the output dynamic EQ; in a family
    // with network audio to its network matrix, which no channel copy carries and the family judges itself.
    struct ChannelMenuRights {
        bool inputEQ = true;
        bool inputDEQ = true;
        bool inputGEQ = true;
        bool inputCopy = true;
        bool inputPaste = true;
        bool outputEQ = true;
        bool outputDEQ = true;
        bool outputCopy = true;
        bool outputPaste = true;
        bool deviceCopy = true;
        bool devicePaste = true;
    };
    enum class SectionOfBits16And17 { InputGeq, OutputDeq, NetworkMatrix };
    ChannelMenuRights GetChannelMenuRights(SectionOfBits16And17 section);
    ChannelMenuRights GetChannelMenuRights(bool sixteenIsInputGeq)
    {
        return GetChannelMenuRights(sixteenIsInputGeq ? SectionOfBits16And17::InputGeq
                                                      : SectionOfBits16And17::OutputDeq);
    }

    // ---- answers about numbered preset slots ----
    // What a family whose device keeps numbered preset slots and reads each one back in parameter blocks tells
    // the shared handling of the device's answers about them.
    struct PresetSlotTable {
        const char* logName = "";
        int slots = 0;  // slots 0 .. slots - 1; preset numbers 1 .. slots name them, 0 the current settings
        int blocks = 0; // parameter blocks a slot's settings are read in
        std::int32_t headerSize = 0;
        // The bytes a confirmed name may hold, and what becomes of a longer one or a count beyond the slots.
        std::int32_t nameSize = 0;
        preset_answers::Overlong overlong = preset_answers::Overlong::Refuse;
        // The slots a directory asks the headers of: 0 .. askedSlots - 1, every slot when 0.
        int askedSlots = 0;
        // Channels whose whole report a change made at the device asks for.
        int reportedChannels = 0;
        // Whether those reports leave out a field the device's link carries (an offset gain). The notice of a change
        // made at the device may tell of a link made or broken at its panel, and a set of such a field waiting then
        // is taken under those links, which the model learns only from the header read behind the set: the set's
        // copy on the linked channels would stand where the device put it otherwise, so the whole of the current
        // settings is read instead (ReadCurrentSettingsAgain).
        bool reportsLeaveOutLinkedFields = false;
        // Panel pages shown again when what they show changed: the preset list and the lock state.
        int presetsPage = -1;
        int systemPage = -1;
        // How long each block request of a slot waits for its answer; 0 keeps the message's own wait.
        std::int32_t blockRequestTimeout = 0;
    };

    // ---- firmware upload ----

    // Why an upload ended; Running while chunks are still going out.
    enum class UploadState { Idle, Running, Complete, Failed };
    // Posted to the firmware window, in place of a progress value, when an upload ends without completing.
    static constexpr int kFirmwareProgressFailed = -1;
    UploadState GetUploadState() const { return m_uploadState; }
    const CFileUpload& GetUpload() const { return m_upload; }
    // The file of the last upload that started (empty before the first): the version a completed upload gave
    // the device is read from it.
    const std::filesystem::path& GetLastFirmwarePath() const { return m_firmwarePath; }

    // Where a new message lands in the send queue, the one rule of the family: the DSP families' (the default)
    // keeps a running bulk read's requests in order and lets anything else overtake them; the wall controllers'
    // appends every message.
    enum class QueueRule {
        BehindBulkRead,
        Appended,
    };

    // CDevice
    // The PIN part of the lock word is set.
    bool IsLocked() override;
    void OnConnectionLost() override;
    void Connect(boost::asio::io_context& ioService, int connectMode) override;
    void Disconnect() override;
    // By the family's queue rule. Mutex held.
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override;

protected:
    // A recall is applied again as the device recalls the slot (ApplyRecalledSlot), the channel names and routing
    // mode or the link masks of the current header as the message writes them (CurrentHeaderStep); a block or header
    // set that no user's value made is a change the program cannot apply again. Reads, stores, renames and deletes
    // change nothing the current settings hold (the slots a store or delete changes are SlotChangeOf's).
    std::vector<PendingAction> PendingActionsOf(const CDeviceMessage& message, bool& opaque) override;
    // What a message of `command` queued now writes into the current header, as a step that puts it there again:
    // DEVCMD_SET_ROUTING the channel names (and the routing mode where the message carries one), DEVCMD_SET_LINKS
    // the link masks. The family builds the message from its current header just before it queues it, so the step
    // puts back those parts as the model holds them now. Nothing for another command or a family that sends no such
    // message, which stays one the program cannot apply again. Mutex held, UI thread.
    virtual PendingAction CurrentHeaderStep(std::int32_t command);
    // A step that puts `parts` of the model back as they are now.
    template <class... Parts>
    static PendingAction PartsAsNow(Parts&... parts)
    {
        return [&parts..., asNow = std::tuple(parts...)] { std::tie(parts...) = asNow; };
    }
    // A store or delete of a family that gives slot images (SlotImage): the slot as the message left it (with the
    // current-preset byte a store sets or a delete clears), and a rename the slot's name (SlotNameImage), applied
    // again until the device answers, and for a store or delete the slot as it stood before (QueueSlotChange) for an
    // answer naming another slot. Nothing for any other message or family.
    SlotChange SlotChangeOf(const CDeviceMessage& message) override;
    // The name message (DEVCMD_SET_NAME) gives the device the model's name.
    std::optional<std::string> DeviceNameWrittenBy(const CDeviceMessage& message) const override;
    // The slot's header is asked for, as a read of the preset directory does; its answer asks for the blocks.
    void ReadStoredSlotAgain(int slot) override;
    // The directory is asked for, as the first read of the slots does; its answer writes every slot's stored flag
    // and asks for each stored slot's header, which asks for its blocks.
    void ReadSlotDirectoryAgain() override;
    // The current-preset byte as the store or delete moves it (CurrentPresetStep).
    void TakeSlotCommandAgain(int slot, bool stored) override;
    // What the program's recall of `slot`, queued now, does to the model until the device answers it: the device's
    // recall of the slot as the slot stood when the recall was sent (ApplyRecalledSlot over the slot's image), since
    // a store, delete or rename queued behind the recall changes the slot's records at once. Without slot images, the
    // recall of the slot as it stands when applied. Mutex held.
    PendingAction RecallAction(int slot);
    // A step that puts into slot `into` the header and stored flag slot `from` holds now, and its settings too
    // (`withSettings`); nothing for a family that keeps no slots or for a slot outside them. The step shows nothing.
    // UI thread.
    virtual PendingAction SlotImage(int from, int into, bool withSettings);
    // A step that puts into stored `slot` the name it holds now, the rest of its header left alone (what a rename
    // writes); nothing for a family that keeps no slots or for a slot outside them. The step shows nothing. UI
    // thread.
    virtual PendingAction SlotNameImage(int slot);
    // The family's current-preset byte (bits 0-6 the preset number, NoCurrentPreset none; bit 7 changed since), which
    // a store sets and a delete of the current preset clears; null for a family that keeps none.
    virtual std::uint8_t* CurrentPresetByte();
    // How the byte names stored `slot`, and no preset: slot + 1 and 0 unless the family numbers its presets
    // otherwise.
    virtual std::uint8_t CurrentPresetNumber(int slot) const;
    virtual std::uint8_t NoCurrentPreset() const;
    // The current settings' recall-flag word, which a store gives the flags of the slot it writes (none when the slot
    // was empty); null for a family whose store leaves the current settings' flags alone.
    virtual std::int32_t* CurrentRecallFlags();
    // Stored `slot`'s recall-flag word, which the recall options message sets; null for a family that keeps none or
    // a slot outside its slots.
    virtual std::int32_t* SlotRecallFlags(int slot);
    bool IsPresetMarkedModified() override;
    // A channel's block set, a mute alone excepted, as for a user's set. A write of whole blocks of the current
    // settings (a file, a reset, a paste, a link's copy, the settings sent at the session's start) marks nothing:
    // the device takes it as new settings, not as an edit of its current preset.
    bool MarksPreset(const CDeviceMessage& message) const override;
    // Queues the program's own store or delete of a slot the family has just changed in its records, with the step
    // that puts the slot back as it stood before the change (taken before it: SlotImage without the settings, which
    // a delete leaves alone, or SlotBeforeStore). Takes the device mutex; UI thread.
    void QueueSlotChange(std::unique_ptr<CDeviceMessage> message, PendingAction before);
    // What puts `slot` back, should the device answer the program's store into it for another slot: its stored flag
    // and header as they stand now, and, when it is stored (`stored`), its settings read back from the device. A
    // copy of them would be kept for the whole time the store waits, for an answer that hardly ever comes. Call it
    // before the store changes the slot's records. UI thread.
    PendingAction SlotBeforeStore(int slot, bool stored);

protected:
    // Takes a device's answer about its preset slots the same way for every family that keeps them; false for any
    // other command. Frames too short, or naming a slot, preset or block outside the table, are logged and
    // ignored. A family that answers some of these commands its own way calls the handlers below one by one.
    // UI thread, from the receive handler.
    bool HandlePresetSlotAnswer(const PresetSlotTable& table, std::int32_t command, std::int32_t length,
                                const std::uint8_t* payload);
    // A store or rename the device confirmed, the name read by the table's rule, handed to the family.
    void OnSlotStored(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    void OnSlotRenamed(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // The directory of stored flags: written over the family's flags, then the header of each stored slot asked
    // for, each header counting a bulk read of the table's blocks.
    void OnPresetDirectoryAnswer(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // Every answer about a slot is taken as what the device did, the program's own and the device's alike; what the
    // program sent after it and the device has not answered yet is applied again over it (CDevice).
    // The device recalled a slot: applied, the page shown again.
    void OnSlotRecalled(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // The device recalled stored `slot` otherwise than the model shows: by itself, again for a recall of the
    // program's it took twice, or another slot than the program's recall asked. The slot is applied
    // (ApplyRecalledSlot), the device read back where the model's copy of the slot is not known
    // (ReadBackIfRecallUnknown), and the page shown again; what waits is then applied over it (CDevice). UI thread,
    // inside the frame's handler.
    void TakeRecallMadeAtDevice(int slot);
    void OnSlotDeleted(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // The device's lock word; the system page shown again when it is shown.
    void OnLockReported(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // A header: the current one, or a slot's, which asks for the slot's blocks in order.
    void OnPresetHeaderAnswer(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // A block of a slot's settings, counted as a bulk-read reply, also one too short to read, so that the read ends.
    void OnPresetBlockAnswer(const PresetSlotTable& table, std::int32_t length, const std::uint8_t* payload);
    // The device's notice of a change made at the device (NoteSettingsChanged): the read it asks for is the family's
    // ReadAfterSettingsNotice; the whole current settings instead where the channels' reports leave out a field the
    // device's link carries and a set waits that the link carries (table.reportsLeaveOutLinkedFields).
    void OnSettingsChangedAtDevice(const PresetSlotTable& table);
    // Queues the information record (the current-preset byte), the current header and every reported channel's
    // report: what the notice of a change made at the device asks for. UI thread, without the mutex.
    void QueueReportsRead(const PresetSlotTable& table);
    // Queues the information record first, where the current-preset byte lies, then what `readSettings` queues
    // under the device mutex: a read-back's requests, which only FinishPendingRound asks for. UI thread, without the
    // mutex.
    void QueueSettingsRead(const std::function<void()>& readSettings);
    // True for slot 0 .. table.slots - 1; otherwise the frame is logged as ignored.
    bool IsSlotInTable(const PresetSlotTable& table, std::int32_t command, std::int32_t slot) const;

    // ---- what the shared answer handling asks of the family; the defaults do nothing. UI thread ----
    // The device's panel is shown on `page`; false without a panel.
    virtual bool IsPanelOnPage(int page) const;
    // The panel shows its current page again (what the device changed) and is repainted; nothing without one.
    virtual void ShowCurrentPageAgain();
    // The device stored the current settings and header into `slot` with the recall flags and the name's bytes (no
    // terminator); the family takes them and tells its views.
    virtual void TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength);
    // The device answered the program's own store into `slot` with the recall flags and name it stored. The slot
    // already holds the settings the program stored when it sent the store (what it sent since is not the slot's);
    // the family takes the flags and the name as stored, marks the slot stored and tells its views. The default
    // takes the whole store, as one the device made by itself.
    virtual void TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                                    std::int32_t nameLength);
    virtual void TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength);
    // The family's stored flags, one byte a slot, that a directory writes; null when it keeps none.
    virtual std::uint8_t* StoredSlotFlags();
    // The device recalled stored slot `slot` by itself: copy it into the current settings; sends nothing.
    virtual void ApplyRecalledSlot(int slot);
    // The device deleted slot `slot`: mark it empty and tell the views.
    virtual void ForgetDeletedSlot(int slot);
    // The lock word the device holds now.
    virtual void TakeLockWord(std::uint32_t lockWord);
    // The current settings' header in its wire image; true when the panel must show its page again.
    virtual bool TakeCurrentHeader(const std::uint8_t* image);
    virtual void TakeSlotHeader(int slot, const std::uint8_t* image);
    // Block `block` of slot `slot`'s settings; false, with nothing changed, for bytes shorter than its layout. What
    // its values needed mended is noted in `mended`, which the caller logs.
    virtual bool TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length, CMendTally& mended);

    // Sends slots 0 .. count - 1 of a library just loaded into the records: each stored one (its flag non-zero)
    // through `queueSlot`, which queues it under the held mutex and returns the replies it adds to
    // `repliesPerSlot`; each empty one is deleted at the device, its answer awaited `deleteWait`. When any slot is
    // stored the transfer progress starts over, counting the replies those slots bring, set under the lock the
    // queue is sent under so that no reply is counted against a total it is not part of. Returns how many slots
    // were stored. Takes the device mutex; UI thread.
    int QueueLibrarySlots(const std::uint8_t* storedFlags, int count, int repliesPerSlot, std::int32_t deleteWait,
                          const std::function<int(int slot)>& queueSlot);

    // Families whose rule is not the default set theirs in their constructor.
    void SetQueueRule(QueueRule rule) { m_queueRule = rule; }
    // The family's lock word and permission word, as its device-information record holds them; 0 until known.
    virtual std::uint32_t LockWord() const;
    virtual std::uint32_t PermissionWord() const;

    // Starts sending a firmware file: `tag` must appear in the path (an empty tag tests no name) and the file must
    // carry the firmware header (the version read with each byte's bits reversed unless `versionAsStored`).
    // Anything else is refused with a warning before a byte is sent. Queues the transfer start {length, fileKind};
    // the chunks follow from HandleTransferAnswer. False when refused, also while another upload to the device runs
    // (told to the user). UI thread.
    bool StartFirmwareUpload(const std::filesystem::path& path, const std::string& tag, std::int32_t fileKind,
                             bool versionAsStored);
    // Takes the device's answers to the transfer commands (100, 101, 102) while an upload runs; false for any
    // other frame. Progress goes to the firmware window; completion only once the device answered the end, with
    // whatever status. A refused start or chunk ends the upload with a warning. UI thread, from the receive handler.
    bool HandleTransferAnswer(std::int32_t command, std::int32_t length, const std::uint8_t* payload);
    // Queues under the device mutex, for callers that do not hold it (the receive handlers, the UI).
    void QueueLocked(std::unique_ptr<CDeviceMessage> message);
    // One acknowledged frame of a counted transfer (a library sent to the device): the done count rises and the
    // progress window hears the new percentage (0 while no total is set). UI thread, from the receive handler.
    void StepTransferProgress();

private:
    bool IsModelWithoutAes() const { return m_type == kModelWithoutAesAndOutputDeq; }
    void SendNextChunk();
    void PostFirmwareProgress(int progress);
    void FailUpload(const std::string& text);
    void Warn(const std::string& text);

    // `first`, then `second`; either may be empty.
    static PendingAction Then(PendingAction first, PendingAction second);
    // What a store (`stored`) or delete of `slot` does to the current-preset byte, and a store to the current
    // settings' recall-flag word, which it leaves as the family's store just set it; nothing without either.
    PendingAction CurrentPresetStep(int slot, bool stored);

    static constexpr std::uint8_t kPresetNumberBits = 0x7F;
    QueueRule m_queueRule = QueueRule::BehindBulkRead;
    CFileUpload m_upload;
    std::filesystem::path m_firmwarePath;
    UploadState m_uploadState = UploadState::Idle;
    int m_lastProgress = 0;
};
