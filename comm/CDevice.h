#pragma once

#include "comm/CDeviceMessage.h"
#include "comm/CDeviceMutex.h"
#include "comm/CFrameLogBudget.h"
#include "comm/CReadBackState.h"
#include "comm/CSendQueue.h"
#include "comm/IDeviceHost.h"
#include "foundation/FamilyId.h"
#include "foundation/CObjectProperties.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/ObjectType.h"
#include "foundation/types/CIntRect.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/CMendTally.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

class CBaseControlPanel;
class CDeviceConnection;
class CItemTarget;
class CPresetTarget;
class CRemoteFile;
class CRemoteFileLoadSaveInfo;
class CSnapshotEntry;
class CWindow;
class CXPArchive;

namespace boost::asio {
class io_context;
}

// Handle of the USB-to-SPI bridge a device was found on (the bridge
// library's CP213x_HANDLE); null for network devices.
using UsbBridgeHandle = struct CP213xOpenDevice*;

// Output assignment of a module's six channels (output number, -1 unused).
using ModuleChannels = std::array<std::int32_t, 6>;

// What a device made of a value the model gave it (CDevice::SetValue). The model's side effects of a change (the
// document's modified mark, the undo step recorded for it, the links) follow this answer.
enum class SetResult : std::uint8_t {
    // The device holds the value, or what its limits made of it: read it back to know which.
    Taken,
    // Nothing changed and nothing was queued: a permission or a lock stopped it, the address names nothing the
    // device keeps, or the block cannot hold the value.
    Refused,
};

// One field of the block a set's frame carries, as the device takes the frame: `linked` when the device's own link
// carries it to the channels it links with the addressed one (CDevice::LinkedChannelsOf), which it does once the
// frame alters the field on the addressed channel (`altered`: the field the user set, any the user's value moved from
// `from`, and any the device was seen to hold otherwise while the frame waited, but none it was last seen to hold as
// the frame carries it; once the device recalled a slot meanwhile, those the slot holds otherwise).
// `linkedChannels`: where `linked`, the channels the device's link gives the field as the model held the links when
// the set was queued, behind what waited before it, or, once the device linked or unlinked channels itself, when the
// set was last applied again: a message queued behind the set that changes the links (a recall) is applied to the
// model at once, while the device takes the set under the links it holds before that message.
// `from`: the field as the model held it before the user's value that made the frame was set (before the oldest
// such value, where the frame replaced others in the queue); empty where the frame was made otherwise.
// `governs`: the field whose change moves the block's others (a band's type): where the frame alters it, the device's
// link gives the linked channels that field alone, through each channel's own block, and none of the fields it moved.
struct SentField {
    CParamValue value;
    bool linked = false;
    bool altered = false;
    std::vector<int> linkedChannels{};
    CParamValue from{};
    bool governs = false;
};

// Base of every device object of the system. It owns what all devices share:
// identity, online state, the send queue and the connection, the transfer and
// bulk-read counters, and the fixed set of virtual operations through which
// the model, the views, discovery and the connection reach the family code.
// Each operation has a harmless default; families override what they support.
//
// Threads: the send queue, inFlight and the counters belong to the device
// mutex. QueueMessage takes no lock itself: every caller outside the
// connection handlers holds the mutex (Lock/Unlock) around it. The mutex is
// recursive so that family code holding it may call helpers that lock again.
class CDevice : public CObjectProperties {
public:
    // Created offline: nothing connected, empty queue.
    CDevice(IDeviceHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac);
    // Deletes inFlight and the queued messages. Does not disconnect: the owner
    // calls Disconnect before deleting a connected device; a connection still
    // open is only cut off from the device, so the network thread never
    // reaches a deleted one.
    ~CDevice() override;

    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // ---- identity and state ----
    IDeviceHost* GetOwner() const { return m_owner; }
    bool IsOnline() const { return m_online; }
    std::int32_t GetType() const { return m_type; }
    std::int32_t GetKey() const { return m_key; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::string GetIPAddress() const { return m_ipAddress; }
    std::string GetLocalAddress() const { return m_localAddress; }
    CMACAddress GetMACAddress() const { return m_mac; }
    // True once the device was matched to hardware (MAC not all zero).
    bool HasMACAddress() const { return !m_mac.IsZero(); }
    void SetMACAddress(const CMACAddress& mac) { m_mac = mac; }
    // Used by the factory, by discovery and by the device-address dialog.
    void SetAddresses(const std::string& ip, const std::string& localIp);
    UsbBridgeHandle GetUsbHandle() const { return m_usbHandle; }

    // ---- the log's lines about the device's frames ----
    // Writes the line `text()` about frames of the device (ignored as bad, or dropped), standing for `frames`
    // frames, unless the device has had its share of the log for now (CFrameLogBudget): then it is only counted.
    // The text is made only when it is written. `who` names the device in the line that counts what was left out.
    // Any thread; nothing without an owner.
    void WriteFrameLine(std::uint64_t frames, const std::string& who, const std::function<std::string()>& text) const;
    // Writes, as one line, what the device's share of the log left out so far. At the end of a session; UI thread.
    void WriteFrameLinesLeftOut() const;
    // The text of that line.
    static std::string LeftOutText(const std::string& who, const CFrameLogBudget::LeftOut& leftOut);
    // Says what a reader mended in a block the device answered, and empties `mended`; nothing when it is empty.
    // While a bulk read runs it is added up and said in one line, naming how many blocks were mended, when the read
    // ends, so that a read of many stored presets says it once; otherwise it is a line about the device's frames
    // (WriteFrameLine), `what()` naming the block. `family` names the family in the line. UI thread only.
    void LogMendedBlock(const char* family, CMendTally& mended, const std::function<std::string()>& what);
    void SetUsbHandle(UsbBridgeHandle handle) { m_usbHandle = handle; }
    std::int32_t GetConnectMode() const { return m_connectMode; }

    // Transfer and bulk-read progress, read by the panels and the shell.
    bool IsTransferBusy() const { return m_transferBusy; }
    bool IsBulkReadBusy() const { return m_bulkReadBusy; }
    std::int32_t GetProgressTotal() const { return m_progressTotal; }
    std::int32_t GetProgressDone() const { return m_progressDone; }
    // Starts counting the replies of a bulk read; OnBulkReply ends it.
    void BeginBulkRead(std::int32_t repliesExpected);
    // Replies received so far in percent, truncated; 0 while no reply is expected.
    int GetBulkReadPercent() const;
    // Forgets a bulk read that can no longer finish: its connection was closed or dropped. UI thread only.
    void EndBulkRead();

    // Windows that receive transfer progress while they are open; they set and
    // clear themselves.
    CWindow* GetFirmwareWindow() const { return m_firmwareWindow; }
    void SetFirmwareWindow(CWindow* window) { m_firmwareWindow = window; }
    CWindow* GetProgressWindow() const { return m_progressWindow; }
    void SetProgressWindow(CWindow* window) { m_progressWindow = window; }

    // ---- device mutex ----
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    CDeviceMutex& GetMutex() { return m_mutex; }

    // Queues {-1, 0, DEVCMD_SET_SYSTEM_FLAG, value as int32, reply awaited}.
    // Takes the device mutex itself.
    void SendSystemFlag(std::uint8_t value);
    // Deletes every queued message (not the one in flight) and forgets every change of the model still waiting for
    // the device's answer: none of them will be answered. Mutex held.
    void ClearQueue();
    // The messages waiting to be written, head first. Mutex held.
    const CSendQueue& GetQueue() const { return m_queue; }
    const CDeviceMessage* GetInFlight() const { return m_inFlight.get(); }

    // Model groups (comm/ModelGroups.h), as the families registered them: the families' panels, tiles and level
    // limits test them. False for a model of no registered family.
    bool IsModelGroupA() const;
    bool IsModelGroupB() const;
    // Models whose output levels are limited to 14 dB by the families that apply it.
    bool IsModelGroupC() const;
    bool IsModelGroupD() const;
    bool IsModelGroupE() const;
    bool IsModelGroupF() const;
    bool IsModelGroupG() const;
    bool IsModelGroupH() const;
    bool IsModel235() const { return m_type == 235; }
    bool IsModel320() const { return m_type == 320; }
    bool IsModel321() const { return m_type == 321; }
    bool IsModel322() const { return m_type == 322; }

    // ---- the program's own changes the device has not answered yet ----
    // The model is what the device last reported with the program's own messages that the device has not answered
    // yet applied on top, in the order the device takes them. Every message queued is recorded with what it does to
    // the model; a message replaced in the queue hands its record to the one that replaces it; the answer to a
    // message retires its record and those of the messages before it. After each frame the device sends, the
    // records still waiting are applied again over what the frame told (ReapplyPendingChanges), so that a report
    // of the device, whenever it comes, is taken under the program's own changes and never held back or dropped.
    //
    // What a message does is its record's, written once, whole, when it is queued (AddPendingRecord): the block a
    // user's value writes (a SentValue scope), the recall it makes, the slot it writes, or that it changes settings
    // in a way the program cannot apply again, which makes the program read the device's current settings once it
    // has been answered, when the device reported anything meanwhile (ReadCurrentSettingsAgain).

    // The serial of the newest message queued, 0 before the first. Takes the device mutex.
    std::uint64_t NewestSerial();
    // One step of what a message does to the model when it is applied again.
    using PendingAction = std::function<void()>;
    // What the messages a caller queues are for, when a message does not tell it by itself:
    // - SentValue: they are the user's `value`'s. Each carries the block the value's frame sends whole, as the model
    //   holds it when the message is queued (SentAlongWith), taken over a report as the device will take it, and
    //   nothing of what the message alone would do. Commands are never recorded so: channel values only.
    // - SlotWrite: they write stored `slot` of a library or file the family has just put into its records, and
    //   nothing else: none is a change the program cannot apply again, and the newest of them carries `write`, the
    //   slot as they leave it, applied again in queue order over what waits before it.
    // - SlotUndo: the program's own store or delete, with `undo`, the slot as it stood before (SlotChange::undo).
    struct SentValue {
        const CParamValue* value = nullptr;
    };
    struct SlotWrite {
        int slot = -1;
        PendingAction write;
    };
    struct SlotUndo {
        PendingAction undo;
    };
    // Gives what the messages the calling thread queues while it lives are for (above) to their records, which
    // AddPendingRecord writes whole as each is queued. Scopes nest: the calling thread's innermost stands (a linked
    // change made while the user's value is set records its own value); another thread's messages are not its.
    // Takes the device mutex.
    class QueueingScope {
    public:
        using Purpose = std::variant<SentValue, SlotWrite, SlotUndo>;
        QueueingScope(CDevice& device, Purpose purpose);
        ~QueueingScope();
        QueueingScope(const QueueingScope&) = delete;
        QueueingScope& operator=(const QueueingScope&) = delete;

    private:
        friend class CDevice;
        CDevice& m_device;
        Purpose m_purpose;
        std::thread::id m_thread;
        QueueingScope* m_outer = nullptr;
        // SlotWrite: the message whose record carries the write, 0 before the first.
        std::uint64_t m_carrier = 0;
        // SentValue: the block its frame carries, as the model held it before the value was set.
        std::vector<SentField> m_before;
        // SentValue: those fields and the same on each channel the device's link gives them, as the model held
        // them before the value was set, and the serial of the set's record once it is queued.
        std::vector<CParamValue> m_reachedBefore;
        std::uint64_t m_sentSerial = 0;
    };
    // What a store or delete of a stored slot does to the slots: `apply` puts the slot as the message left it, and is
    // applied again in queue order over every report, whatever waits behind it (no change of the current settings
    // covers a slot); `undo` puts the slot back as it stood before, for an answer telling that the device did the
    // message to another slot. Either may be empty.
    // `movesCurrentHeader`: `apply` also gives the current settings' header what the store gives it (recall flags),
    // which a write of that header waiting behind it replaces on the device.
    struct SlotChange {
        PendingAction apply;
        PendingAction undo;
        bool movesCurrentHeader = false;
    };
    // Whether the program's own recall waits for the device to take it: the model holds its slot, the device not
    // yet. UI thread.
    bool IsOwnRecallWaiting();
    // Applies the records still waiting for the device's answer, in queue order, over the model; those before a
    // change that cannot be applied again are left, and after a report of the device's settings (`afterReport`)
    // the device is then read back once that change is answered. Nothing it applies queues a message. UI thread,
    // without the device mutex.
    void ReapplyPendingChanges(bool afterReport = true);
    // Whether messages of the program's own that change the model wait for the device's answer. UI thread.
    bool HasPendingChanges();
    // Whether a set waits whose block the device's own link carries to the channels it links with the set's
    // (SentField::linked): the device gives it the channels of the links it holds when it takes it, which the model
    // may not know yet. UI thread.
    bool IsLinkedSetWaiting();
    // The serials of the records of the program's own messages still waiting for the device, in the order the device takes them. Tests. UI thread.
    std::vector<std::uint64_t> PendingSerials();

    // ---- the virtual operations ----

    // The head of the device record: version 1, name, model code. Families
    // call it first and then write their own part. Archive errors inside are
    // swallowed, keeping what was read.
    virtual void Serialize(CXPArchive& archive);
    // Reads the identity that an earlier release wrote after each device's own record in its system files: version
    // 1 and the MAC address's record (version 1 and six bytes). Gives the stored MAC to a device that its own record
    // left without one; a device whose family's record holds its MAC keeps that. False, changing nothing, when what
    // follows is not such an identity: the file was not written in that layout. Nothing writes it any more. Not
    // virtual: no family changes it.
    bool ReadIdentity(CXPArchive& archive);
    // A new snapshot entry holding all settings; null when the family keeps
    // no images.
    virtual std::unique_ptr<CSnapshotEntry> CreateSettingsImage();
    // Families read the whole image and check it before anything changes, then take it and queue every block
    // under the device mutex. False, with nothing changed and nothing queued, for an image that is not whole, not
    // of this family's form or holds settings the family refuses; the caller tells the user.
    virtual bool ApplySettingsImage(const CSnapshotEntry& image);
    // Every received device-level frame (object index -1). Runs on the
    // user-interface thread without the device mutex (see CDeviceConnection).
    virtual void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload);
    virtual int GetNetworkInputCount() const;
    virtual int GetNetworkOutputCount() const;
    // Inputs plus outputs.
    virtual int GetChannelCount() const;
    // A received object frame's index must be below this value.
    virtual int GetObjectIndexLimit() const;
    virtual int GetInputCount() const;
    virtual int GetOutputCount() const;
    // The device's drawn panel, made on the first call by a family that makes its panels when they are first
    // shown; null for a device without one. UI thread only.
    virtual CBaseControlPanel* GetControlPanel();
    // The panel when it was made already, else null; never makes one. For callers that only tell a panel or
    // close it: a device whose panel was never made has nothing shown.
    virtual CBaseControlPanel* FindControlPanel();
    // Opens the panel, asking for the PIN first when the device is locked.
    virtual void ShowControlPanel();
    virtual bool IsChannelOverload(int channel);
    // Applies a value routed by the model. With sendToDevice the family
    // checks its permissions and, while online, queues the message built for
    // the value with the given keep-unmerged flag. Refused only when nothing
    // changed; the base keeps nothing and refuses every value.
    virtual SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged);
    virtual CParamValue GetValue(const CParamAddress& address);
    virtual bool IsParamEditable(const CParamAddress& address);
    virtual bool IsParamHidden(const CParamAddress& address);
    virtual bool IsParamLocked(const CParamAddress& address);
    // Opens the connection (connectMode 0 reads the device's settings, 1 sends
    // the document's) and runs OnSessionStart, without the device mutex,
    // before the connection starts. Does nothing while online or while an
    // attempt to connect is under way. UI thread only, without the device
    // mutex.
    virtual void Connect(boost::asio::io_context& ioService, int connectMode);
    // Closes the connection; posts WM_DEVICE_DISCONNECTED whether or not the
    // device was online. Families that override it call the base first.
    // Never with the device mutex held: it waits for the network thread to
    // let go of the device.
    virtual void Disconnect();
    // Counts one bulk-read reply; the last one clears bulkReadBusy and asks
    // the main window to refresh the remote editors.
    virtual void OnBulkReply();
    virtual bool CanLoadModule(int channelCount, const ModuleChannels& channels);
    // Takes over the module bytes.
    virtual void LoadModule(std::vector<std::uint8_t> moduleData, const ModuleChannels& channels, bool unlocked);
    virtual void LoadModuleToSlots(const std::string& modulePath, const ModuleChannels& channels, bool unlocked);
    virtual bool AreChannelsUnlinked(const ModuleChannels& channels);
    // The device is locked with a PIN.
    virtual bool IsLocked();
    // Starts a firmware upload; false when the file is not for this family.
    virtual bool UploadFile(std::filesystem::path path);
    virtual int GetFirmwareVersion();
    virtual bool IsFirmwareUpdateAvailable();
    // "Firmware update available" when IsFirmwareUpdateAvailable, else empty.
    virtual std::string GetFirmwareStatusText();
    virtual void EndRoutingEdit();
    // The id its family registered (CFamilyRegistry); FamilyId::None for a device of no family.
    virtual FamilyId GetFamilyId() const;
    virtual std::string GetChannelName(int channel);
    // Bit 0x1 repeat on linked members, bit 0x8 warn on a device link.
    virtual int GetLinkBehaviour(const CParamAddress& address);
    virtual void RecallPreset(int preset);
    // -1 when no preset is current.
    virtual int GetCurrentPreset();
    // Copies the source device's settings into this device; the linking
    // panel passes the option word of its link.
    virtual void PasteDevice(const CDevice* source, int option);
    virtual void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int option);
    virtual std::string GetPresetLabel(int preset);
    // Appends one target per stored preset.
    virtual void ListPresets(std::vector<CPresetTarget>& list);
    // Label of a gain point, "Invalid Gain" in the families that know none.
    virtual std::string GetGainLabel(int channel, int secondIndex, int kindWord);
    // Appends the gain targets of a group (0 all, 1 outputs, 2 matrix,
    // 3 inputs); returns the output count.
    virtual int ListGains(std::vector<CItemTarget>& list, int group);
    virtual std::string GetMuteLabel(int channel, int secondIndex, int kindWord);
    virtual void ListMutes(std::vector<CItemTarget>& list);
    virtual bool AreRemoteTargetsValid();
    // Tells this device the MAC and model of another device of the system;
    // wall controllers resolve their page targets with it.
    virtual void AssignTargetMAC(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t modelCode);
    // Wall controllers drop from their pages the entries without MAC address
    // that refer to the device's key; true when anything was removed.
    virtual bool RemoveDeviceFromPages(const CDevice* device);
    // Refreshes the open panel from the device; nothing while none is open.
    virtual void UpdatePanelFromDevice();
    virtual void BeginRemoteFileStore(const CRemoteFile& file, CRemoteFileLoadSaveInfo& progress);
    virtual void SendRemoteFile();
    virtual bool HasRemoteFile();
    virtual CRemoteFile* GetRemoteFile();
    virtual void StorePreset(int preset);
    virtual void StoreSelectedPreset();
    virtual void DeleteSelectedPreset();
    virtual void ToggleSampleRate();
    virtual void ResetCurrentSettings();
    virtual void BeginRoutingEdit();
    // First drops every waiting message the new one replaces; the base
    // places it behind the head of a non-empty queue. Mutex held.
    virtual void QueueMessage(std::unique_ptr<CDeviceMessage> message);
    virtual void OnContextCommand(int command, int argument);
    // Every received object frame (index 0 and above); the message is
    // borrowed. True when the frame counts as reception. Runs on the
    // user-interface thread without the device mutex.
    virtual bool OnObjectMessage(CDeviceMessage* message);
    // Hands a received frame to OnDeviceMessage (index -1) or OnObjectMessage; true when an object frame counts
    // as reception. While the handler runs, the frame's context (HandledFrame) tells what the frame is. The handler
    // may delete the device. UI thread, without the device mutex.
    virtual bool TakeFrame(CDeviceMessage& frame);
    // What the frame a handler runs for is: whether it answers a request this program sent and which one (a
    // further answer to a set names the set it repeats), and, while a family's handler applies its values, whether
    // they tell of a change made at the device (link_group::DeviceReport). TakeFrame owns it for the handler's time.
    struct HandledFrame {
        bool answersOwnRequest = false;
        std::uint64_t answered = 0;
        bool madeAtDevice = false;
        // A value the frame tells moved the model (NoteReportedValueMoved).
        bool movedModel = false;
        // Where the frame told a value, moved or not (NoteReportedValue): what the device holds there before it
        // takes the sets still waiting.
        std::vector<CParamAddress> told{};
        // The frame told of a recall the program did not ask for (ReadBackIfRecallUnknown): the current settings are
        // the recalled slot's, under every message still waiting.
        bool recalled = false;
        // A further answer: the serial of the program's message the device did again (GetRepeatedSerial), else 0.
        std::uint64_t repeated = 0;
        // The values taken meanwhile are what the device's link gives a linked channel of a waiting set applied
        // again (TakeAsLinkedCopy): each channel takes its value through its own block, as an edit of it.
        bool linkCopy = false;
    };
    // The context of the frame whose handler runs now; null outside a handler. UI thread.
    HandledFrame* GetHandledFrame() const { return m_handledFrame; }
    // A value the device reported, not sent, changed the model: while a frame's handler runs, the frame moved it.
    // Called by the model's door of values (IDeviceHost). UI thread.
    void NoteReportedValueMoved()
    {
        if (m_handledFrame != nullptr)
            m_handledFrame->movedModel = true;
    }
    // The device reported, not sent, a value at `address`, whether or not it moved the model: while a frame's
    // handler runs, the frame told it. Called by the model's door of values (IDeviceHost). UI thread.
    void NoteReportedValue(const CParamAddress& address)
    {
        if (m_handledFrame != nullptr)
            m_handledFrame->told.push_back(address);
    }
    // Gives the device `frame` as the context of the handler that runs for the scope's time, and puts back the one
    // before, unless the handler deleted the device. UI thread.
    class HandledFrameScope {
    public:
        HandledFrameScope(CDevice& device, HandledFrame& frame);
        ~HandledFrameScope();
        HandledFrameScope(const HandledFrameScope&) = delete;
        HandledFrameScope& operator=(const HandledFrameScope&) = delete;

    private:
        CDevice& m_device;
        std::shared_ptr<bool> m_alive;
        HandledFrame* m_outer;
    };
    // While a handler runs for a frame TakeFrame handed over: the frame answers a request this program sent,
    // rather than telling of something the device did by itself (HandledFrame). False outside such a handler.
    bool IsAnswerToOwnRequest() const;
    // While such a handler runs: the frame answers the program's own device-level request of `command` whose first
    // payload word was `firstWord` (the slot of a recall or delete), so the device did what the program asked and
    // already applied. False outside such a handler.
    bool IsAnswerAsAsked(std::int32_t command, std::int32_t firstWord) const;
    // The device recalled stored `slot` unasked: by itself, or, while a handler runs for the answer to the
    // program's own recall, another slot than asked. The read-back this may call for is DecideReadBack's. UI
    // thread.
    void ReadBackIfRecallUnknown(int slot);
    // While such a handler runs: the first payload word (the slot) of the program's own device-level request of
    // `command` the frame answers; none for any other frame.
    std::optional<std::int32_t> AskedFirstWord(std::int32_t command) const;
    // While a handler runs for a further answer to the program's own device-level request of `command`, which the
    // device did again after its first answer: the request's first payload word (the slot), which not every family's
    // answer names; none for any other frame.
    std::optional<std::int32_t> AskedAgainFirstWord(std::int32_t command) const;
    // While such a handler runs for the answer to the program's own store or delete: puts the slot it asked for back
    // as it stood before the message (SlotChange::undo), the device having done the message to the slot the answer
    // names instead. UI thread.
    void UndoAnsweredSlotChange();
    // The connection was dropped (a failed write, unanswered resends or
    // keep-alives, an unreadable frame). Runs on the
    // user-interface thread after every frame received before the drop.
    virtual void OnConnectionLost();
    // Called once by Connect, on the user-interface thread and without the
    // device mutex: families queue their first requests or the document's
    // settings, taking the mutex around QueueMessage. Nothing is written
    // before it returns.
    virtual void OnSessionStart(int connectMode);
    virtual void SetPresetModified(bool modified);
    // Whether the current preset is marked changed since it was recalled or stored; false for a device that keeps
    // no such mark.
    virtual bool IsPresetMarkedModified();
    // Whether the device marks its current preset changed when it takes `message`, one no user's value sent: it
    // does for a channel's block set, as for the user's, and not for whole blocks of its current settings. The
    // program marks its own copy alike whenever it applies the message's record again. The base: never. Any
    // thread; reads nothing but the message.
    virtual bool MarksPreset(const CDeviceMessage& message) const;

protected:
    // A channel's mute (its gain block's parameter 1): the one set the device never marks its current preset for.
    static bool IsMute(std::int32_t objectType, std::int32_t paramId)
    {
        return objectType == ObjectType::kGain && paramId == 1;
    }
    // Queues, through `read`, the one read-back under way until its reads are answered. With `settings` it reads
    // the device's current settings, owed until then: a store queued meanwhile saves what the model may not hold, so
    // its slot is read back too (IsReadBackOwed). UI thread, without the device mutex.
    void QueueReadBack(bool settings, const std::function<void()>& read);
    // The transport reads and writes the queue state below under the mutex.
    friend class CDeviceConnection;

private:
    struct PendingRecord;

protected:
    // Inserts at `position`, clamped to the queue's end, numbers the message and records what it does to the
    // model, with the records of the messages it replaced (`handedOver`).
    void InsertMessage(std::size_t position, std::unique_ptr<CDeviceMessage> message,
                       std::vector<PendingRecord> handedOver = {});
    // The queue rule of the DSP families: appended, except that while a bulk
    // read runs, any message but a device-level preset-data request goes
    // ahead of the read's waiting requests (behind the head and behind what
    // overtook them before), so that the user's changes overtake the long
    // read in the order they were made. Mutex held.
    void QueueBehindBulkRead(std::unique_ptr<CDeviceMessage> message);
    // The wall controllers' queue rule: always appended. Mutex held.
    void QueueAppended(std::unique_ptr<CDeviceMessage> message);
    // What `message`, about to be queued, does to the model when it is applied again: the steps to run (none for a
    // message that changes nothing the model holds), or `opaque` for one that changes settings in a way the program
    // cannot apply again. Called with the mutex held, by AddPendingRecord, for a message no user's value sent
    // (SentValue). The base records nothing.
    virtual std::vector<PendingAction> PendingActionsOf(const CDeviceMessage& message, bool& opaque);
    // What `message`, about to be queued, does to the stored slots (a store, delete or rename); nothing in the base.
    // Called with the mutex held, by AddPendingRecord, for a message no user's value sent (SentValue).
    virtual SlotChange SlotChangeOf(const CDeviceMessage& message);
    // The device name `message`, about to be queued, gives the device: the model's, which the family set just before
    // it built the message from it. Nothing for any other message, and in the base. Mutex held.
    virtual std::optional<std::string> DeviceNameWrittenBy(const CDeviceMessage& message) const;
    // Whether a message waits that writes stored `slot` (a store, delete, rename or a library's slot write). UI
    // thread.
    bool IsSlotChangeWaiting(int slot);
    // Whether a set the device's own link carries (SentField::linked) waits before a recall of the program's: the
    // model gave it the channels of the links it showed when the set was queued, which a recall the device made
    // before taking either may have changed. UI thread.
    bool IsLinkedSetWaitingBeforeRecall();
    // The block the message queued for a user's `value` (SentValue) carries, as the model holds it now, `value`
    // included, in the order that sets a block back to it field by field: the device takes the whole block from the
    // frame, and it is taken again over any report that comes first. The base: the value alone, carried by the
    // device's link.
    // UI thread, mutex held.
    virtual std::vector<SentField> SentAlongWith(const CParamValue& value);
    // The channels other than its own that the device's own link gives `value` when it takes it from a set's frame
    // (a SentField marked `linked`), as the model holds the links now: its linked channels that do not lock the
    // parameter. The base: none. UI thread; the device mutex may be held (a set's record is written under it).
    virtual std::vector<int> LinkedChannelsOf(const CParamValue& value);
    // The same under the links the device holds until it takes the first of the program's recalls waiting, which the
    // model already applied with its slot's links; the device tells of links it makes at its panel meanwhile. None
    // where the family keeps no such links apart from the model's: the model's, when the set was queued, stand. The
    // base: none. UI thread.
    virtual std::optional<std::vector<int>> LinkedChannelsBeforeRecallOf(const CParamValue& value);
    // Reads the device's current settings again, whole: what the device holds is not known (a message the program
    // could not apply again was answered after the device had reported something, a change was given up). Queued
    // only by the one place that decides read-backs (FinishPendingRound). The base reads nothing. UI thread, without
    // the device mutex.
    virtual void ReadCurrentSettingsAgain();
    // Reads what the device's notice that its settings changed asks for (NoteSettingsChanged); the base: the whole
    // current settings. Queued only by FinishPendingRound. UI thread, without the device mutex.
    virtual void ReadAfterSettingsNotice();
    // The device told that its settings changed (at its panel, a wall controller, a recall of its own): they are read
    // back as its notice asks, or whole with `whole`, once nothing the program cannot apply again waits and no
    // read-back is under way. UI thread, without the device mutex.
    void NoteSettingsChanged(bool whole);
    // Reads stored preset `slot` back from the device, behind what is queued: a store into it was answered, and the
    // device took it after a message that changed the model and that it never answered, or after a change of its
    // settings the program did not make, so the slot took settings the program does not know. The base reads
    // nothing. UI thread, without the device mutex.
    virtual void ReadStoredSlotAgain(int slot);
    // Reads the device's stored flags back, and each stored slot as ReadStoredSlotAgain does, behind what is queued:
    // a store or delete was given up unanswered, so whether the slot it wrote is stored is not known. The base reads
    // nothing. UI thread, without the device mutex.
    virtual void ReadSlotDirectoryAgain();
    // The device stored into `slot` (`stored`) or deleted it again, after whatever it did since its first answer
    // (a recall of its own): the current preset is left as its store or delete leaves it. The base keeps no current
    // preset. UI thread, without the device mutex.
    virtual void TakeSlotCommandAgain(int slot, bool stored);
    // Owes a read of stored `slot` back (ReadStoredSlotAgain), or with `wholeDirectory` of the stored flags and every
    // stored slot (ReadSlotDirectoryAgain), queued at the round's end (FinishPendingRound), at once outside a frame's
    // handler; the model's copy of the slot is not known until every read queued from then on is answered
    // (IsSlotReadBackOwed), and a recall of the slot waiting, applied from that copy, makes the current settings read
    // too. UI thread, without the device mutex.
    void ReadSlotBack(int slot, bool wholeDirectory = false);
    // Whether a frame from the device may tell of settings the program's messages change (a channel's report, the
    // current header, a recall): what makes a change the program cannot apply again read back once answered. The
    // base takes every object frame and the device-level recall, header and settings-changed frames.
    virtual bool IsSettingsReport(const CDeviceMessage& frame) const;
    // Logs "<family> <name>: frame <command> ignored, <why>" through the owner; nothing without an owner. Every
    // family's receive handling reports a frame it drops this way, so one log reads alike for all of them.
    void LogIgnoredFrame(const char* family, std::int32_t command, const std::string& why) const;
    // True when a frame of `length` bytes holds the `needed` bytes its handler reads; otherwise the frame is logged
    // as ignored ("<length> of <needed> bytes") and false is answered.
    bool HasFrameBytes(const char* family, std::int32_t command, std::int64_t length, std::int64_t needed) const;
    // Posts to the main window through the owner; nothing without an owner.
    void PostToMainWindow(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    IDeviceHost* m_owner = nullptr;
    std::string m_name;
    std::string m_ipAddress;
    std::string m_localAddress;
    CMACAddress m_mac;
    std::atomic<bool> m_online{false}; // written by the network thread, read by the UI
    std::int32_t m_type = 0;
    std::int32_t m_key = 0;
    bool m_transferBusy = false;
    std::int32_t m_progressTotal = 0;
    std::int32_t m_progressDone = 0;
    bool m_bulkReadBusy = false;
    std::int32_t m_repliesExpected = 0;
    std::int32_t m_repliesReceived = 0;
    boost::asio::io_context* m_ioService = nullptr;
    // The transport (TCP socket or bridge transfers, timers, receive buffers);
    // null while not connected. Shared so that pending network handlers can
    // hold it past a disconnect.
    std::shared_ptr<CDeviceConnection> m_connection;
    CDeviceMutex m_mutex;
    std::int32_t m_connectMode = 0;
    std::unique_ptr<CDeviceMessage> m_inFlight;
    CSendQueue m_queue;
    UsbBridgeHandle m_usbHandle = nullptr;
    CWindow* m_firmwareWindow = nullptr;
    CWindow* m_progressWindow = nullptr;
    mutable CFrameLogBudget m_frameLog;

private:
    // The record of one message queued, in flight or written and not yet answered: what the device will do with it,
    // made when the message is queued. Each record is one or (after messages it replaced handed theirs over) more of:
    // the block it writes (`block`, every field its frame carries as sent: taken through the model's one door for
    // what the device holds, as the device takes it, its own links included); the recall it makes (`actions`: the device's recall of the
    // slot as the slot stood when the recall was sent, link masks and current-preset byte included); the slot it
    // writes (`slotChange`: flags, header, name and settings as the message left them, the current-preset byte a
    // store sets or a delete clears, and a library's slot writes); or a change the program cannot apply again
    // (`opaque`). A record that does none of these changes nothing the model holds: a read, or a write whose effect
    // the model already holds and no report covers.
    // What a record does to the model when it is applied again, kept apart from it and made only for a message that
    // does something: most of a session's messages and every read do nothing, and their records stay small.
    struct PendingChange {
        // The record's serial, on a copy applied again; 0 on the record itself and on what the device did again.
        std::uint64_t serial = 0;
        std::vector<SentField> block;
        std::vector<PendingAction> actions;
        SlotChange slotChange;
        // The set, or the channel's block set the program cannot apply again (MarksPreset), left the
        // current preset marked changed, as the device marks it when it takes the message: a store or recall answered
        // meanwhile clears the mark, which the record applied again puts back.
        bool marksPreset = false;
        // The device name the message writes (DeviceNameWrittenBy): an information answer the device gives before
        // it takes the message tells the old one. Nothing else the device holds depends on it, so no message that
        // cannot be applied again covers it.
        std::optional<std::string> deviceName;

        bool ChangesModel() const
        {
            return !block.empty() || !actions.empty() || static_cast<bool>(slotChange.apply) || deviceName.has_value();
        }
    };
    // What every answer, report and read-back looks at lies in the record itself, with its list links one cache
    // line: an answer retires records from the front of a queue that may hold thousands, and a record spread over
    // several lines would cost more the longer the queue, once it no longer fits the cache.
    struct PendingRecord {
        std::uint64_t serial = 0;
        // What it asked: its object index, command and first payload word (a slot).
        std::int32_t index = 0;
        std::int32_t command = 0;
        std::int32_t firstWord = 0;
        // The stored slot it writes (slotChange), -1 for none.
        std::int32_t writtenSlot = -1;
        // Where it stands in m_applied, when it is there (IsApplied).
        std::pmr::list<std::pmr::list<PendingRecord>::iterator>::iterator appliedAt;
        // Made only for a message that does something (PendingChange).
        std::unique_ptr<PendingChange> change;
        bool opaque = false;
        // It only asks: its answer reports what the device holds.
        bool read = false;
        // A store the device takes after a change of its settings the program did not make, or one queued while a
        // read of the current settings is owed (IsReadBackOwed): the slot is read back once the store is answered.
        bool readSlotBack = false;
        bool inApplied = false;

        // The change, made on first use.
        PendingChange& Change()
        {
            if (!change)
                change = std::make_unique<PendingChange>();
            return *change;
        }
        bool IsPresetStore() const { return index == DEVICE_OBJECT_INDEX && command == DEVCMD_STORE_PRESET; }
        bool IsRecall() const { return index == DEVICE_OBJECT_INDEX && command == DEVCMD_RECALL_PRESET; }
        bool IsRename() const { return index == DEVICE_OBJECT_INDEX && command == DEVCMD_RENAME_PRESET; }
        bool IsSlotCommand() const
        {
            return index == DEVICE_OBJECT_INDEX && (command == DEVCMD_STORE_PRESET || command == DEVCMD_DELETE_PRESET ||
                                                    command == DEVCMD_RENAME_PRESET);
        }
        // It is applied again over a report.
        bool ChangesModel() const { return change && change->ChangesModel(); }
        // It sets values or recalls: what a change that cannot be applied again covers.
        bool ChangesSettings() const { return change && (!change->block.empty() || !change->actions.empty()); }
        // It writes a stored slot (writtenSlot).
        bool WritesSlot() const { return change && static_cast<bool>(change->slotChange.apply); }
        // What a frame's answer, a report or a read-back looks at: kept in m_applied.
        bool IsApplied() const { return opaque || ChangesModel() || IsRecall() || IsSlotCommand(); }
    };
    // A record and its two list links fill one cache line.
    static_assert(sizeof(PendingRecord) + 2 * sizeof(void*) <= 64);
    using PendingRecords = std::pmr::list<PendingRecord>;
    // The records applied again, in queue order (ReapplyPendingChanges): a record that cannot be applied again
    // covers what waits before it, which is not applied again (ReadBackCause::Covered); a slot it does not write
    // stays as the records before it left it. A covered set still marks the preset: the device marks it for the
    // set it takes; and so does the record that covers it where it is a channel's block set (marksPreset), in
    // its place in the queue, behind a store or recall that waits before it. Mutex held.
    struct RecordAgain {
        const PendingRecord* record = nullptr;
        bool markOnly = false; // covered: only its mark of the preset stands
    };
    std::vector<RecordAgain> RecordsToApplyAgain(bool afterReport);
    // What may leave the model's copy of the device's current settings other than the device's.
    enum class ReadBackCause : std::uint8_t {
        // A message that changed the model was given up unanswered.
        GivenUpChange,
        // A frame that may tell of settings came while records wait (`frame`).
        Report,
        // Records that changed the current settings (`coveredBlock`: a block or a part of the current header;
        // `coveredRecall`) are covered by a message that cannot be applied again, over a report (`afterReport`) or
        // not.
        Covered,
        // A recall of `slot`: the program's own when it is queued, or one the device made unasked (`madeAtDevice`),
        // which may answer the program's own recall of another slot (`answeredOtherwise`).
        Recall,
        // The answer to a set moved a field of its block while a message that cannot be applied again waits.
        AnswerUnderOpaque,
        // The answer to a set left a field of its block otherwise than the set's frame carried it: it may be the
        // device's report of a change made at its panel, with the same header, the set lost on its way, so what the
        // device's link carried is not known where the device links the field to other channels (`linkedField`),
        // and a store waiting fills its slot with what the device holds, not what the set's frame carried. Or a
        // frame of the device's own came with the header of the last set's answer after the device told of a recall
        // it made (`afterRecall`): that answer may have been such a report, and this one the set's own, the set
        // taken over the recalled slot.
        AnswerLikeReport,
        // A further answer to a message that changed the model may as well be the answer to the message in flight,
        // which the device answers alike (CDeviceMessage::MayAnswerCrossed): whether the device did the earlier
        // message again or dropped one of its writes unread and took the next, only the device can tell. With
        // `settingsAgain` the earlier message wrote the current settings (a set, a recall).
        RepeatLikeAnswer,
        // A channel the model copied a waiting set's value onto is no longer one the device's link gives it.
        Unlinked,
        // Stored `slot` is read back.
        SlotReadBack,
        // The device told that its settings changed; `whole`: read them whole, not as the notice asks.
        SettingsNotice,
    };
    struct ReadBackEvent {
        ReadBackCause cause = ReadBackCause::Report;
        const CDeviceMessage* frame = nullptr;
        int slot = -1;
        bool madeAtDevice = false;
        bool answeredOtherwise = false;
        bool afterReport = false;
        bool coveredBlock = false;
        bool coveredRecall = false;
        bool coveredCurrentHeader = false;
        bool linkedField = false;
        bool afterRecall = false;
        bool settingsAgain = false;
        bool whole = false;
    };
    // The one function that decides, for each cause, whether the device's current settings are read back
    // (owed in m_readBack) and whether the stores still waiting read their slot back
    // (MarkWaitingStoresToReadBack); FinishPendingRound queues the read. Mutex held.
    void DecideReadBack(const ReadBackEvent& event);
    // What an answer or a given-up message asks to be read back once it is taken: stored slots, and the directory
    // (every slot's stored flag, and each stored slot).
    struct SlotReadBack {
        std::vector<int> slots;
        std::optional<int> directoryFor; // the slot of a given-up store or delete
    };
    // The records of the answered message and of every message before it are retired, from the front; a given-up
    // message asks for what it may have changed to be read: the current settings, and the slot it wrote (a rename
    // its slot; a store or delete, which may have left the slot stored or empty, the directory); and marks the
    // stores waiting behind it to be read back. Answers what to read back. UI thread.
    SlotReadBack RetirePendingUpTo(std::uint64_t serial, bool givenUp);
    // The device's settings changed otherwise than the program applied: every store still waiting fills its slot
    // with settings the program does not know. True when a recall of such a slot waits behind its store. Mutex held.
    bool MarkWaitingStoresToReadBack();
    // A store waiting fills stored `slot` with settings the program does not know (`readSlotBack`), or a read of
    // the slot back was asked (ReadSlotBack) and a read queued since waits: what its answers ask for in turn (a
    // slot's blocks) is queued behind them, so until then some of the slot may not have been read. Mutex held.
    bool IsSlotReadBackOwed(int slot);
    // Owes a read of stored `slot` back, or with `wholeDirectory` of the directory, queued by the round's end
    // (FinishPendingRound) with what else is owed then. Mutex held.
    void OweSlotRead(int slot, bool wholeDirectory);
    // A read of the current settings is due, or queued and not all answered: what the model holds of them may not
    // be what the device holds, so a store queued now saves settings the program must read back. Mutex held.
    bool IsReadBackOwed() const;
    // Drops every queued message that `message` replaces (same header and length, not keep-unmerged), and answers
    // their records, which the message's own record takes over. The queue rules of all families start here. A user's
    // set (SentValue) that puts back a field a waiting set's frame alters replaces nothing: see PutsBack.
    [[nodiscard]] std::vector<PendingRecord> RemoveReplacedMessages(const CDeviceMessage& message);
    // Writes the record of `message`, about to be queued at `queuePosition`, whole: what the records it replaced
    // did (`handedOver`), and what the message does, told by itself or by the calling thread's innermost
    // QueueingScope. The one writer of what a record does. Mutex held.
    void AddPendingRecord(std::size_t queuePosition, const CDeviceMessage& message,
                          std::vector<PendingRecord> handedOver);
    // Whether the frame of `newer`'s fields puts back a field that a waiting frame's `older` alters (its value is not
    // the one it came `from`) to where it came from. The device's link carries to the linked channels what a frame
    // alters on the channel it names: taken one after the other, the two frames carry the field away and back, and
    // the channels linked end with the newer value, as the model's link gave it them; the newer frame standing for
    // both would alter nothing there and carry nothing, leaving them as they were.
    static bool PutsBack(const std::vector<SentField>& older, const std::vector<SentField>& newer);
    // The calling thread's innermost scope, null for none. Mutex held.
    QueueingScope* ScopeOfThisThread() const;
    // What a user's `value` sent whole does, into `record` (SentValue). Mutex held.
    void RecordSentValue(PendingRecord& record, const CParamValue& value, const std::vector<SentField>& before);
    // Takes the slot's write back into `scope` from the message that carried it, waiting or among `handedOver`,
    // for the message queued now (SlotWrite). Mutex held.
    void PassSlotWrite(QueueingScope& scope, std::vector<PendingRecord>& handedOver);
    // The message was written and awaits no answer: the device has it. Mutex held; the connection calls it.
    void ForgetPendingRecord(std::uint64_t serial);
    // Takes a record out of the records and the counts, and puts it back in after a change of what it does. Mutex
    // held.
    PendingRecords::iterator ErasePending(PendingRecords::iterator record);
    void UnindexPending(PendingRecord& record);
    void IndexPending(PendingRecords::iterator record);
    // With no record left, the pool's memory goes back to the heap: a device that waits for nothing holds none,
    // however long its last session was. Mutex held.
    void ReleaseRecordsIfNone();
    // After a frame: queues, as one read-back, the stored slots or the directory owed (OweSlotRead) and the read of
    // the current settings DecideReadBack made due, the latter once no message the program cannot apply again
    // waits, when the read-back queued before is answered whole. One read-back is under way at a time: the causes
    // that come meanwhile make one more read owed, each slot once whatever their number, so that once the device
    // stops changing and has answered, the program gets quiet. The one place a read-back is queued; `evenOffline`
    // for a cause handled outside a frame's round (NoteSettingsChanged, ReadSlotBack). UI thread.
    void FinishPendingRound(bool evenOffline = false);
    // The innermost QueueingScope of any thread, each linked to the one it opened within. Mutex held.
    QueueingScope* m_queueing = nullptr;
    // Applies `doneAgain` first, what the device did again, then the records still waiting, as
    // ReapplyPendingChanges does. After a recall the device made (`recalled`), what each set's frame alters is told
    // anew by the recalled settings; a waiting set's field the frame just taken told (`told`) at the value the set
    // gives it, the device holds as the set leaves it, so the set's frame does not alter it. UI thread, without the
    // device mutex.
    void ApplyRecordsAgain(bool afterReport, std::vector<PendingChange> doneAgain, bool recalled = false,
                           const std::vector<CParamAddress>& told = {});
    // What the model's last application of a waiting set did: the fields of its block on its channel and on each
    // channel the device's link gave it, as they stood before and after, in the order applied.
    struct AppliedBlock {
        std::uint64_t serial = 0;
        std::vector<std::pair<CParamValue, CParamValue>> fields; // before, after
    };
    // The sets' blocks as the model applied them last, when the user made them or over the last frame, in that
    // order. Mutex held.
    std::vector<AppliedBlock> m_appliedBlocks;
    // The sets whose blocks the last TakeBackAppliedBlocks took back, until ApplyRecordsAgain applies them again.
    // Mutex held.
    std::vector<std::uint64_t> m_takenBack;
    // Takes back what the sets still waiting changed when they were last applied, newest first, where the model still
    // shows what each left: the model is then what the device last told (its own channel and the channels its link
    // gives the sets alike), over which a frame is taken as the device sent it and the sets are applied again. A
    // field something else moved since stays. Nothing while a message the program cannot apply again waits: the sets
    // before it are not applied again. UI thread, without the device mutex.
    void TakeBackAppliedBlocks();
    // Whether `frame`, just taken, may be the device's report where the program took it for the answer to a set, or
    // the set's answer where it takes it for a report (AnswerLikeReport): an answer to a set that leaves a field of
    // the set's block otherwise than its frame carried it, with whether the device's link gives such a field other
    // channels; or a frame of the device's own with the header of the last set's answer, after the device told of a
    // recall it made since. UI thread, without the device mutex.
    struct AnswerParting {
        bool parts = false;
        bool linkedField = false;
        bool afterRecall = false;
    };
    AnswerParting AnswerPartsFromSet(const CDeviceMessage& frame);
    // To the fields an answered set showed while a change that cannot be applied again waits: those of the sets
    // waiting before that change, on the answered set's channel, which the answer may tell too. Mutex held.
    void AddCoveredFieldsOnAnswered(std::vector<CParamValue>& shown) const;
    // A field of the set numbered `serial` that the device's link gives other `channels` than its record holds
    // (SentField::linkedChannels): the device linked or unlinked channels since, `unlinked` where the model gave the
    // user's value a channel the link no longer gives it.
    struct RelinkedField {
        std::uint64_t serial = 0;
        CParamAddress address;
        std::vector<int> channels;
        bool unlinked = false;
    };
    // The records of those sets, when they wait, keep the channels the device's link gives each field now, which the
    // model gave it; where one was unlinked, the device is read back (ReadBackCause::Unlinked). UI thread.
    void NoteRelinked(const std::vector<RelinkedField>& relinked);
    // The record of the message numbered `serial`, when it waits, notes that its frame alters the fields at
    // `altered` (SentField::altered), not those at `unaltered`, and, where `only`, no other field. UI thread.
    void NoteAltered(std::uint64_t serial, const std::vector<CParamAddress>& altered,
                     const std::vector<CParamAddress>& unaltered, bool only);
    // Takes `value` as the device holds it, through the model's one door (IDeviceHost::TakeDeviceValue); nothing
    // without an owner. False where the block refuses it, or without an owner. UI thread, without the device mutex.
    bool TakeAsHeld(const CParamValue& value);
    // Takes `value`, which the device's link gives a channel linked with the one a waiting set names, through that
    // channel's own block as an edit of it (HandledFrame::linkCopy), through the same door; it reaches no further
    // channel. UI thread, without the device mutex.
    void TakeAsLinkedCopy(const CParamValue& value);
    // The set the last answer retired, when `frame` repeats its answer: the device took the set again. UI thread.
    std::optional<PendingChange> SetDoneAgain(const CDeviceMessage& frame);
    // The slot the store or delete the last answer retired asked for, and whether it stored, when `frame` repeats
    // that answer: the device stored or deleted again. UI thread.
    struct SlotCommandAgain {
        int slot = 0;
        bool stored = false;
    };
    std::optional<SlotCommandAgain> SlotCommandDoneAgain(const CDeviceMessage& frame);

    // The request the last answer retired: while its handler runs, what the frame answers (IsAnswerAsAsked) and
    // how to put its slot back (UndoAnsweredSlotChange).
    struct AnsweredRequest {
        std::uint64_t serial = 0;
        bool read = false;
        std::int32_t index = 0;
        std::int32_t command = 0;
        std::int32_t firstWord = 0;
        PendingAction undo;
        // The block a set's frame carried: the device may take it again (SetDoneAgain).
        std::vector<SentField> block;
        bool marksPreset = false;
        // The sub-index of the frame that answered it (its index and command are the request's), and whether the
        // device told of a recall it made since that frame (ReadBackIfRecallUnknown).
        std::int32_t answerSubIndex = 0;
        bool recalledSince = false;
    };
    AnsweredRequest m_lastAnswered;
    // The one answered before it: a further answer to it may still come (CDeviceConnection::AwaitRepeatsOf).
    AnsweredRequest m_answeredBefore;
    // The answered request a further answer repeats, of the two kept; null where it is neither.
    const AnsweredRequest* RepeatedRequest(std::uint64_t repeated) const;
    std::uint64_t m_nextSerial = 0;
    // Where the records and m_applied's entries live: records queued one after another lie side by side, so that
    // retiring them from the front reads memory in order, and a retired record's room is kept for the next one
    // instead of going back to the heap. Given back whole when no record is left (ReleaseRecordsIfNone). Mutex held.
    std::pmr::unsynchronized_pool_resource m_recordPool;
    // Every record, in the order the device takes the messages: the one in flight (or written and unanswered)
    // first. Mutex held.
    PendingRecords m_pending{&m_recordPool};
    // The records IsApplied holds, in the same order: what an answer, a report and a read-back look at, so that
    // their cost does not grow with the messages that change nothing (a session's or a read's). Mutex held.
    std::pmr::list<PendingRecords::iterator> m_applied{&m_recordPool};
    // How many records waiting change the model, cannot be applied again, recall a slot, store one, and are reads
    // of the last read of the current settings. Mutex held.
    std::size_t m_changesWaiting = 0;
    std::size_t m_opaqueWaiting = 0;
    std::size_t m_recallsWaiting = 0;
    std::size_t m_storesWaiting = 0;
    // The record of the message numbered `serial`, looked for from both ends; end when there is none. Mutex held.
    PendingRecords::iterator FindPending(std::uint64_t serial);
    // The reads owed (the whole current settings, ReadCurrentSettingsAgain; the read the device's notice that its
    // settings changed asks for, ReadAfterSettingsNotice; stored slots, ReadSlotBack; the directory) and the one
    // read-back under way, which FinishPendingRound queues. Mutex held.
    CReadBackState m_readBack;
    // The context of the frame whose handler runs now (HandledFrameScope); null outside a handler.
    HandledFrame* m_handledFrame = nullptr;
    // Cleared when the device is deleted, so that code that outlives a handler can tell.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // Writes the line of what the bulk read's blocks needed mended, if any, and starts the count again.
    void WriteReadMended();

    CMendTally m_readMended;
    std::int32_t m_readMendedBlocks = 0;
    std::string m_readMendedFamily;
};
