#include "comm/CDevice.h"

#include "comm/CDeviceConnection.h"
#include "comm/ModelGroups.h"
#include "foundation/CParamAddress.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/Messages.h"
#include "foundation/ObjectType.h"
#include "foundation/archive/CXPArchive.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

CDevice::CDevice(IDeviceHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                 const CMACAddress& mac)
    : m_owner(owner), m_name(name), m_mac(mac), m_type(type), m_key(key)
{}

CDevice::~CDevice()
{
    *m_alive = false;
    if (m_connection)
        m_connection->Detach();
}

void CDevice::SetAddresses(const std::string& ip, const std::string& localIp)
{
    // A reconnect on the network thread reads the address under the mutex.
    std::lock_guard lock(m_mutex);
    m_ipAddress = ip;
    m_localAddress = localIp;
}

void CDevice::BeginBulkRead(std::int32_t repliesExpected)
{
    // A read begun again before its end was seen has ended.
    WriteReadMended();
    m_repliesExpected = repliesExpected;
    m_repliesReceived = 0;
    m_bulkReadBusy = true;
}

void CDevice::EndBulkRead()
{
    WriteReadMended();
    m_repliesExpected = 0;
    m_repliesReceived = 0;
    m_bulkReadBusy = false;
}

int CDevice::GetBulkReadPercent() const
{
    if (m_repliesExpected <= 0)
        return 0;
    return int(unsigned(double(m_repliesReceived) * 100.0 / double(m_repliesExpected)));
}

void CDevice::SendSystemFlag(std::uint8_t value)
{
    std::lock_guard lock(m_mutex);
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_SYSTEM_FLAG,
                                                  static_cast<std::int32_t>(value), true));
}

void CDevice::ClearQueue()
{
    m_queue.Clear();
    m_pending.clear();
    m_applied.clear();
    ReleaseRecordsIfNone();
    m_changesWaiting = 0;
    m_opaqueWaiting = 0;
    m_recallsWaiting = 0;
    m_storesWaiting = 0;
    m_readBackWaiting = 0;
    m_readAgainDue = false;
    m_noticeReadDue = false;
    m_slotReadsDue.clear();
    m_directoryReadDue = false;
    m_slotsReadBack.clear();
}

std::vector<CDevice::PendingRecord> CDevice::RemoveReplacedMessages(const CDeviceMessage& message)
{
    // A user's set replaces no waiting set whose frame alters a field it puts back, nor one whose frame alters a
    // field that governs the block (a band's type) when the user's value is another field: the device's link gives a
    // linked channel that field alone from a frame that alters it, so the other field, merged into that frame, would
    // not reach the linked channels as the user's own set of it does.
    const QueueingScope* const scope = ScopeOfThisThread();
    const SentValue* const sent = scope != nullptr ? std::get_if<SentValue>(&scope->m_purpose) : nullptr;
    const std::vector<SentField> newer = sent != nullptr ? SentAlongWith(*sent->value) : std::vector<SentField>{};
    const auto altersGoverningOther = [&](const std::vector<SentField>& older) {
        return std::any_of(older.begin(), older.end(), [&](const SentField& field) {
            return field.governs && field.from.GetType() != PVT_NONE && !(field.value == field.from) &&
                   field.value.GetAddress() != sent->value->GetAddress();
        });
    };
    const auto mayReplace = [&](const CDeviceMessage& waiting) {
        const auto record = newer.empty() ? m_pending.end() : FindPending(waiting.GetSerial());
        return record == m_pending.end() || !record->change ||
               (!PutsBack(record->change->block, newer) && !altersGoverningOther(record->change->block));
    };
    // The replaced message's record goes to the one that replaces it: the newer frame carries what the older one
    // set too (a whole block), so the older values stay applied under the newer ones.
    std::vector<PendingRecord> handedOver;
    for (const std::unique_ptr<CDeviceMessage>& waiting : m_queue.TakeReplacedBy(message, mayReplace)) {
        const auto record = FindPending(waiting->GetSerial());
        if (record != m_pending.end()) {
            UnindexPending(*record);
            handedOver.push_back(std::move(*record));
            ErasePending(record);
        }
    }
    return handedOver;
}

bool CDevice::PutsBack(const std::vector<SentField>& older, const std::vector<SentField>& newer)
{
    return std::any_of(older.begin(), older.end(), [&newer](const SentField& field) {
        if (field.from.GetType() == PVT_NONE || field.value == field.from)
            return false;
        return std::any_of(newer.begin(), newer.end(),
                           [&field](const SentField& put) { return put.value == field.from; });
    });
}

void CDevice::InsertMessage(std::size_t position, std::unique_ptr<CDeviceMessage> message,
                            std::vector<PendingRecord> handedOver)
{
    message->SetSerial(++m_nextSerial);
    position = std::min(position, m_queue.size());
    AddPendingRecord(position, *message, std::move(handedOver));
    m_queue.Insert(position, std::move(message));
}

CDevice::QueueingScope::QueueingScope(CDevice& device, Purpose purpose)
    : m_device(device), m_purpose(std::move(purpose)), m_thread(std::this_thread::get_id())
{
    if (const auto* sent = std::get_if<SentValue>(&m_purpose); sent != nullptr && sent->value != nullptr)
        m_before = device.SentAlongWith(device.GetValue(sent->value->GetAddress()));
    // A slot's messages are queued in one run: nothing another thread queues comes between them.
    assert((std::holds_alternative<SentValue>(m_purpose) || device.m_mutex.IsHeldByThisThread()) &&
           "a slot's messages are queued under the device mutex");
    assert((!std::holds_alternative<SentValue>(m_purpose) || std::get<SentValue>(m_purpose).value != nullptr) &&
           "a user's value names the value");
    std::lock_guard lock(device.m_mutex);
    m_outer = device.m_queueing;
    device.m_queueing = this;
}

CDevice::QueueingScope::~QueueingScope()
{
    assert(m_thread == std::this_thread::get_id() && "a queueing scope ends on the thread that opened it");
    std::lock_guard lock(m_device.m_mutex);
    // Scopes of different threads may end in any order: each unlinks itself wherever it stands.
    QueueingScope** link = &m_device.m_queueing;
    while (*link != nullptr && *link != this)
        link = &(*link)->m_outer;
    assert(*link == this && "a queueing scope is linked until it ends");
    if (*link == this)
        *link = m_outer;
}

CDevice::QueueingScope* CDevice::ScopeOfThisThread() const
{
    const std::thread::id thread = std::this_thread::get_id();
    QueueingScope* scope = m_queueing;
    while (scope != nullptr && scope->m_thread != thread)
        scope = scope->m_outer;
    return scope;
}

void CDevice::AddPendingRecord(std::size_t queuePosition, const CDeviceMessage& message,
                               std::vector<PendingRecord> handedOver)
{
    PendingRecord record;
    record.serial = message.GetSerial();
    record.read = message.IsRead();
    record.index = message.GetIndex();
    record.command = message.GetCommand();
    record.firstWord = message.GetPayloadInt();
    QueueingScope* const scope = ScopeOfThisThread();
    if (scope != nullptr && std::holds_alternative<SlotWrite>(scope->m_purpose))
        PassSlotWrite(*scope, handedOver);
    for (PendingRecord& older : handedOver) {
        record.opaque = record.opaque || older.opaque;
        if (!older.change)
            continue;
        PendingChange& change = record.Change();
        for (SentField& field : older.change->block)
            change.block.push_back(std::move(field));
        change.marksPreset = change.marksPreset || older.change->marksPreset;
        if (older.change->deviceName)
            change.deviceName = std::move(older.change->deviceName);
        for (PendingAction& action : older.change->actions)
            change.actions.push_back(std::move(action));
    }
    record.readSlotBack = record.IsPresetStore() && IsReadBackOwed();
    if (record.IsRecall() && !record.read)
        DecideReadBack({.cause = ReadBackCause::Recall, .slot = record.firstWord});
    // A device-level message the value's change queues beside the value's own frame (the routing a crosspoint's edit
    // switches) does what it does itself: the value's block is its own frame's.
    const SentValue* const sent = scope != nullptr && message.GetIndex() != DEVICE_OBJECT_INDEX
                                      ? std::get_if<SentValue>(&scope->m_purpose)
                                      : nullptr;
    if (sent != nullptr && !record.read) {
        RecordSentValue(record, *sent->value, scope->m_before);
    } else if (!record.read) {
        bool opaque = false;
        for (PendingAction& action : PendingActionsOf(message, opaque))
            record.Change().actions.push_back(std::move(action));
        record.opaque = record.opaque || opaque;
        if (MarksPreset(message))
            record.Change().marksPreset = true;
        if (std::optional<std::string> name = DeviceNameWrittenBy(message))
            record.Change().deviceName = std::move(name);
        SlotChange slotChange = SlotChangeOf(message);
        if (slotChange.apply || slotChange.undo)
            record.Change().slotChange = std::move(slotChange);
        if (record.WritesSlot())
            record.writtenSlot = record.firstWord;
    }
    if (scope != nullptr) {
        if (auto* write = std::get_if<SlotWrite>(&scope->m_purpose)) {
            // The slot's messages write its parts and nothing else: the newest carries the whole slot.
            record.opaque = false;
            record.Change().slotChange.apply = std::move(write->write);
            record.writtenSlot = write->slot;
            scope->m_carrier = record.serial;
        } else if (auto* undo = std::get_if<SlotUndo>(&scope->m_purpose); undo != nullptr && undo->undo) {
            record.Change().slotChange.undo = std::move(undo->undo);
        }
    }
    // Placed where the message goes in the queue: before the record of the first message queued behind it.
    auto before = m_pending.end();
    if (queuePosition < m_queue.size())
        before = FindPending(m_queue[queuePosition]->GetSerial());
    const auto placed = m_pending.insert(before, std::move(record));
    IndexPending(placed);
}

void CDevice::RecordSentValue(PendingRecord& record, const CParamValue& value, const std::vector<SentField>& before)
{
    PendingChange& change = record.Change();
    // The field at `address` as the model held it before the value was set; empty where the block does not send it.
    const auto heldBefore = [&before](const CParamAddress& address) {
        const auto found = std::find_if(before.begin(), before.end(),
                                        [&](const SentField& held) { return held.value.GetAddress() == address; });
        return found != before.end() ? found->value : CParamValue();
    };
    // A value the block's ranges held where the field stood (more than its top asked at the top) changes nothing
    // the device holds: the device's link, which carries what a set alters, carries none of it, also to a channel
    // linked only once the set was made.
    const CParamValue held = heldBefore(value.GetAddress());
    const bool leftAsHeld = held.GetType() != PVT_NONE && GetValue(value.GetAddress()) == held;
    // The message sends the block whole: the device takes every field of it as the model holds it now. The newest
    // frame's field stands; a field a replaced frame named, which the model's link copied when the user made it,
    // stays carried by the link, and a field it altered stays altered, from where the oldest of them found it.
    for (const SentField& field : SentAlongWith(value)) {
        SentField newest = field;
        newest.altered = newest.altered && !leftAsHeld;
        const CParamAddress& address = field.value.GetAddress();
        newest.from = heldBefore(address);
        bool oldest = true;
        std::erase_if(change.block, [&](const SentField& older) {
            if (older.value.GetAddress() != address)
                return false;
            newest.linked = newest.linked || older.linked;
            newest.altered = newest.altered || older.altered;
            if (std::exchange(oldest, false))
                newest.from = older.from;
            return true;
        });
        // A field the value moved along with its own (the Q a band's new type starts from) the frame alters too,
        // where the device holds it as the model held it before: its link carries it, to a channel it links only
        // once the set was made as well.
        if (newest.from.GetType() != PVT_NONE && !(newest.value == newest.from))
            newest.altered = true;
        if (newest.linked)
            newest.linkedChannels = LinkedChannelsOf(newest.value);
        change.block.push_back(std::move(newest));
    }
    // The device marks its current preset changed for every set it takes but a mute, whatever mark the preset had
    // when the user made the set, and whether or not it named a preset then (a recall may come first).
    const CParamAddress& address = value.GetAddress();
    change.marksPreset = !IsMute(address.GetObjectType(), address.GetParamId());
}

void CDevice::PassSlotWrite(QueueingScope& scope, std::vector<PendingRecord>& handedOver)
{
    // The write is the scope's until its first message takes it; then each newer message takes it from the one
    // that carried it, wherever that record stands: waiting, or handed over to this one.
    SlotWrite& write = std::get<SlotWrite>(scope.m_purpose);
    if (scope.m_carrier == 0)
        return;
    for (PendingRecord& older : handedOver) {
        if (older.serial == scope.m_carrier && older.change) {
            write.write = std::move(older.change->slotChange.apply);
            return;
        }
    }
    const auto carrier = FindPending(scope.m_carrier);
    if (carrier == m_pending.end() || !carrier->change)
        return;
    UnindexPending(*carrier);
    write.write = std::move(carrier->change->slotChange.apply);
    carrier->writtenSlot = -1;
    IndexPending(carrier);
}

void CDevice::IndexPending(PendingRecords::iterator record)
{
    m_changesWaiting += record->ChangesModel() ? 1 : 0;
    m_opaqueWaiting += record->opaque ? 1 : 0;
    m_recallsWaiting += record->IsRecall() ? 1 : 0;
    m_storesWaiting += record->IsPresetStore() ? 1 : 0;
    if (record->read && record->serial > m_readBackAfter && record->serial <= m_readBackUpTo)
        ++m_readBackWaiting;
    if (!record->IsApplied())
        return;
    // Before the first applied record behind it, which is behind the last one ahead of it: looked for on both sides
    // at once, so that the walk stops at the nearer. A message is mostly appended (nothing behind it) or queued
    // ahead of a bulk read's requests, behind the head and what overtook them before (little ahead of it), so this
    // costs the same however many requests of the read wait.
    auto next = std::next(record);
    auto previous = record;
    std::pmr::list<PendingRecords::iterator>::iterator at;
    for (;;) {
        if (next == m_pending.end()) {
            at = m_applied.end();
            break;
        }
        if (next->inApplied) {
            at = next->appliedAt;
            break;
        }
        if (previous == m_pending.begin()) {
            at = m_applied.begin();
            break;
        }
        --previous;
        if (previous->inApplied) {
            at = std::next(previous->appliedAt);
            break;
        }
        ++next;
    }
    record->appliedAt = m_applied.insert(at, record);
    record->inApplied = true;
}

void CDevice::UnindexPending(PendingRecord& record)
{
    m_changesWaiting -= record.ChangesModel() ? 1 : 0;
    m_opaqueWaiting -= record.opaque ? 1 : 0;
    m_recallsWaiting -= record.IsRecall() ? 1 : 0;
    m_storesWaiting -= record.IsPresetStore() ? 1 : 0;
    if (record.read && record.serial > m_readBackAfter && record.serial <= m_readBackUpTo)
        --m_readBackWaiting;
    if (record.inApplied)
        m_applied.erase(record.appliedAt);
    record.inApplied = false;
}

CDevice::PendingRecords::iterator CDevice::ErasePending(PendingRecords::iterator record)
{
    return m_pending.erase(record);
}

void CDevice::ReleaseRecordsIfNone()
{
    if (m_pending.empty() && m_applied.empty())
        m_recordPool.release();
}

void CDevice::ForgetPendingRecord(std::uint64_t serial)
{
    const auto record = FindPending(serial);
    if (record == m_pending.end())
        return;
    UnindexPending(*record);
    ErasePending(record);
    ReleaseRecordsIfNone();
}

CDevice::PendingRecords::iterator CDevice::FindPending(std::uint64_t serial)
{
    // From both ends at once: what is answered waits at the front, what was just queued or is replaced mostly near
    // the back.
    if (m_pending.empty())
        return m_pending.end();
    auto front = m_pending.begin();
    auto back = std::prev(m_pending.end());
    for (;;) {
        if (front->serial == serial)
            return front;
        if (back->serial == serial)
            return back;
        if (front == back || std::next(front) == back)
            return m_pending.end();
        ++front;
        --back;
    }
}

std::uint64_t CDevice::NewestSerial()
{
    std::lock_guard lock(m_mutex);
    return m_nextSerial;
}

bool CDevice::IsSlotChangeWaiting(int slot)
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_applied.begin(), m_applied.end(), [slot](const PendingRecords::iterator& r) {
        return (r->IsSlotCommand() && r->firstWord == slot) || (r->WritesSlot() && r->writtenSlot == slot);
    });
}

CDevice::SlotReadBack CDevice::RetirePendingUpTo(std::uint64_t serial, bool givenUp)
{
    SlotReadBack readBack;
    std::vector<int>& slotsToRead = readBack.slots;
    std::lock_guard lock(m_mutex);
    const auto answered = FindPending(serial);
    if (answered == m_pending.end())
        return readBack;
    // A rename changes its slot's name only, which the read of its slot covers: not the current settings.
    const bool changedModel = (answered->opaque || answered->ChangesModel()) && !answered->IsRename();
    // Written again and again without an answer while the device went on talking: whether the device took it is
    // not known, so what it may have changed is read: the current settings, and the slot it wrote. A store or
    // delete may have left that slot stored or empty, which only the directory tells; the directory reads the slot
    // too when it is stored. A rename changes the slot's header only.
    if (givenUp && answered->IsSlotCommand()) {
        if (answered->IsRename())
            slotsToRead.push_back(answered->firstWord);
        else
            readBack.directoryFor = answered->firstWord;
    }
    // From the front: what is answered waits there, so this costs what it retires.
    for (auto retired = m_pending.begin(); retired != answered;) {
        if (retired->readSlotBack)
            slotsToRead.push_back(retired->firstWord);
        UnindexPending(*retired);
        retired = ErasePending(retired);
    }
    if (answered->readSlotBack && !readBack.directoryFor)
        slotsToRead.push_back(answered->firstWord);
    // What its handler asks of it (IsAnswerAsAsked, UndoAnsweredSlotChange) is kept.
    UnindexPending(*answered);
    PendingChange done = answered->change ? std::move(*answered->change) : PendingChange{};
    m_answeredBefore = std::move(m_lastAnswered);
    m_lastAnswered = {
        answered->serial,      answered->read,      answered->index,
        answered->command,     answered->firstWord, std::move(done.slotChange.undo),
        std::move(done.block), done.marksPreset,
    };
    ErasePending(answered);
    ReleaseRecordsIfNone();
    // A given-up change of the current settings leaves them unknown: they are read, and so is every slot a store
    // behind it fills with what the device holds then. (A recall waiting of a slot read back reads them too, as
    // ReadSlotBack says.)
    if (givenUp && changedModel)
        DecideReadBack({.cause = ReadBackCause::GivenUpChange});
    return readBack;
}

bool CDevice::IsReadBackOwed() const
{
    // Until the read comes back the model may part from the device. A message the program cannot apply again
    // that merely waits asks for no read: the model holds what it sets until a report covers it, which makes the
    // read due.
    if (m_readAgainDue || m_noticeReadDue || (m_readBackWaiting > 0 && m_readBackOfSettings))
        return true;
    // A recall of a slot that a store waiting before it reads back was applied from what the program stored, not
    // what the device stores: the current settings are read once that store is answered (RetirePendingUpTo).
    if (m_storesWaiting == 0 || m_recallsWaiting == 0)
        return false;
    std::vector<std::int32_t> slotsReadBack;
    for (const PendingRecords::iterator& waiting : m_applied) {
        if (waiting->IsPresetStore() && waiting->readSlotBack)
            slotsReadBack.push_back(waiting->firstWord);
        else if (waiting->IsRecall() &&
                 std::find(slotsReadBack.begin(), slotsReadBack.end(), waiting->firstWord) != slotsReadBack.end())
            return true;
    }
    return false;
}

void CDevice::DecideReadBack(const ReadBackEvent& event)
{
    bool due = false;
    // The device's settings changed otherwise than the program applied them.
    bool settingsChangedOtherwise = false;
    switch (event.cause) {
    case ReadBackCause::GivenUpChange:
        due = true;
        settingsChangedOtherwise = true;
        break;
    case ReadBackCause::Report: {
        if (!IsSettingsReport(*event.frame))
            return;
        // A change the device made by itself before it takes a store goes into the slot too.
        settingsChangedOtherwise = !event.frame->AnswersOwnRequest();
        // A change the device made while it had the program's message: whether the report holds what that message
        // does, or the message will be taken over the report, only the device can tell. While a message the
        // program cannot apply again waits, the report may hold what it did.
        const std::uint64_t crossedSerial = event.frame->GetCrossedSerial();
        const auto crossed = crossedSerial != 0 ? FindPending(crossedSerial) : m_pending.end();
        due = m_opaqueWaiting > 0 || (crossed != m_pending.end() && crossed->ChangesSettings());
        break;
    }
    case ReadBackCause::Covered:
        // Changes a message that cannot be applied again covers are not applied again: the device is read back
        // when they may have been covered, after a report of the device's settings, or when they hold a recall,
        // which any answer may cover. A slot write stays applied, and what it gives the current header with it
        // (a store's recall flags) stands over what the covering message wrote there, which the device holds.
        due = (event.afterReport && event.coveredBlock) || event.coveredRecall || event.coveredCurrentHeader;
        break;
    case ReadBackCause::Recall:
        // The device recalls the slot as it holds it; the model's copy is not known to hold that while a read of
        // the slot back is owed, and, for a recall the device made unasked, while a message writing the slot
        // waits, which the model shows and the device has not taken. A recall answering the program's own of
        // another slot leaves the model holding the asked slot where the device holds the recalled one.
        // So does a recall the device made while a set its link carries waits before a recall of the program's:
        // the model applies the set again under the links it showed when the set was queued, but the device takes
        // it under the links its own recall left, which the model knows only where the recalled slot gives them.
        settingsChangedOtherwise = event.answeredOtherwise;
        due = IsSlotReadBackOwed(event.slot) ||
              (event.madeAtDevice && (IsSlotChangeWaiting(event.slot) || IsLinkedSetWaitingBeforeRecall()));
        due = due || event.answeredOtherwise;
        break;
    case ReadBackCause::AnswerUnderOpaque:
        // The answer to a set moved a field of its block while a message that cannot be applied again waits behind
        // the set: the answer tells the device from before that message, which the model then no longer shows.
        due = true;
        break;
    case ReadBackCause::AnswerLikeReport:
        // Whether the device took the set and made that of it, or lost it and reported a change made at its panel,
        // only the device can tell: its link carried what the one or the other altered. Taken as a report, the
        // frame shows the user's edit as the device holds it; the read shows the linked channels so too. Either
        // way the device holds what the answer tells, not what the set's frame carried, and a store waiting behind
        // the set fills its slot with that. A set the device took only after a recall it made marks the recalled
        // preset changed, which no frame of the set's block tells where the set changes no value the recall left.
        due = event.linkedField || event.afterRecall;
        settingsChangedOtherwise = true;
        break;
    case ReadBackCause::RepeatLikeAnswer:
        // Taken as the earlier message done again, the frame may have been the answer to the one in flight, which
        // the program then writes again. The two readings part the model where the earlier message done again moves
        // it: a store or delete the current-preset byte, a set or recall the current settings, which a store waiting
        // saves.
        due = true;
        settingsChangedOtherwise = event.settingsAgain;
        break;
    case ReadBackCause::Unlinked:
        // The device took a channel out of the link a waiting set's copy reached: whether it took the set before,
        // and what it holds there otherwise, only the device can tell, and a store waiting fills its slot with that.
        due = true;
        settingsChangedOtherwise = true;
        break;
    case ReadBackCause::SettingsNotice:
        // What changed the device alone can tell. (A store waiting takes it into its slot: the notice, a report of the
        // device's own, marked the stores when it was taken.)
        if (!event.whole) {
            m_noticeReadDue = true;
            return;
        }
        due = true;
        break;
    case ReadBackCause::SlotReadBack:
        // A recall of the slot waiting was applied from the model's copy of it, which is read back for not being
        // known to hold what the device does: the device recalls what it holds, so the current settings are read
        // too, behind that recall.
        due = m_recallsWaiting > 0 && std::any_of(m_applied.begin(), m_applied.end(), [&](const auto& waiting) {
                  return waiting->IsRecall() && waiting->firstWord == event.slot;
              });
        break;
    }
    // Every store still waiting fills its slot with settings the program does not know, and a recall of such a
    // slot waiting behind its store makes the current settings unknown too.
    if (settingsChangedOtherwise && MarkWaitingStoresToReadBack())
        due = true;
    if (due)
        m_readAgainDue = true;
}

bool CDevice::IsSlotReadBackOwed(int slot)
{
    if (m_storesWaiting > 0 &&
        std::any_of(m_applied.begin(), m_applied.end(), [slot](const PendingRecords::iterator& r) {
            return r->IsPresetStore() && r->readSlotBack && r->firstWord == slot;
        }))
        return true;
    if (m_directoryReadDue || std::find(m_slotReadsDue.begin(), m_slotReadsDue.end(), slot) != m_slotReadsDue.end())
        return true;
    const auto asked =
        std::find_if(m_slotsReadBack.begin(), m_slotsReadBack.end(),
                     [slot](const std::pair<int, std::uint64_t>& readBack) { return readBack.first == slot; });
    if (asked == m_slotsReadBack.end())
        return false;
    // Looked at only for a recall of a slot read back, so the walk over every record is rare.
    const bool reading =
        std::any_of(m_pending.begin(), m_pending.end(),
                    [after = asked->second](const PendingRecord& r) { return r.read && r.serial > after; });
    if (!reading)
        m_slotsReadBack.erase(asked);
    return reading;
}

void CDevice::ReadSlotBack(int slot, bool wholeDirectory)
{
    {
        std::lock_guard lock(m_mutex);
        OweSlotRead(slot, wholeDirectory);
    }
    // A handler called without a frame's context ends no round: the read is queued now, as the round would.
    if (m_handledFrame == nullptr)
        FinishPendingRound(true);
}

void CDevice::OweSlotRead(int slot, bool wholeDirectory)
{
    // Owed once, however many causes ask for it before it is queued: stores of one slot answered one after another
    // read it back once.
    m_directoryReadDue = m_directoryReadDue || wholeDirectory;
    if (std::find(m_slotReadsDue.begin(), m_slotReadsDue.end(), slot) == m_slotReadsDue.end())
        m_slotReadsDue.push_back(slot);
    DecideReadBack({.cause = ReadBackCause::SlotReadBack, .slot = slot});
}

bool CDevice::MarkWaitingStoresToReadBack()
{
    if (m_storesWaiting == 0)
        return false;
    const bool recallsWaiting = m_recallsWaiting > 0;
    bool recallOfMarked = false;
    std::vector<int> marked;
    for (const PendingRecords::iterator& waiting : m_applied) {
        if (waiting->IsPresetStore()) {
            waiting->readSlotBack = true;
            if (recallsWaiting)
                marked.push_back(waiting->firstWord);
        } else if (recallsWaiting && waiting->IsRecall() &&
                   std::find(marked.begin(), marked.end(), waiting->firstWord) != marked.end()) {
            recallOfMarked = true;
        }
    }
    return recallOfMarked;
}

bool CDevice::IsSettingsReport(const CDeviceMessage& frame) const
{
    if (frame.GetIndex() >= 0)
        return true;
    // The device's information record, levels, acknowledgements and notices tell of no setting a message changes.
    return frame.GetIndex() == DEVICE_OBJECT_INDEX &&
           (frame.GetCommand() == DEVCMD_RECALL_PRESET || frame.GetCommand() == DEVCMD_GET_PRESET_HEADER ||
            frame.GetCommand() == DEVCMD_SETTINGS_CHANGED);
}

bool CDevice::HasPendingChanges()
{
    std::lock_guard lock(m_mutex);
    return m_changesWaiting > 0;
}

bool CDevice::IsLinkedSetWaiting()
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_applied.begin(), m_applied.end(), [](const PendingRecords::iterator& waiting) {
        return waiting->change && std::any_of(waiting->change->block.begin(), waiting->change->block.end(),
                                              [](const SentField& field) { return field.linked; });
    });
}

bool CDevice::IsLinkedSetWaitingBeforeRecall()
{
    std::lock_guard lock(m_mutex);
    bool linkedSet = false;
    for (const PendingRecords::iterator& waiting : m_applied) {
        if (!waiting->change)
            continue;
        if (linkedSet && !waiting->change->actions.empty())
            return true;
        linkedSet = linkedSet || std::any_of(waiting->change->block.begin(), waiting->change->block.end(),
                                             [](const SentField& field) { return field.linked; });
    }
    return false;
}

std::vector<std::uint64_t> CDevice::PendingSerials()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::uint64_t> serials;
    serials.reserve(m_pending.size());
    for (const PendingRecord& record : m_pending)
        serials.push_back(record.serial);
    return serials;
}

std::vector<CDevice::RecordAgain> CDevice::RecordsToApplyAgain(bool afterReport)
{
    std::vector<RecordAgain> records;
    for (const PendingRecords::iterator& record : m_applied) {
        if (record->opaque) {
            // A change that cannot be applied again: what waits before it, applied again, would cover it. What
            // changed the current settings is not applied again, and may call for a read-back; the mark a set of it
            // gives the preset stands. What only wrote a slot stays applied: the change does not write the slot.
            for (RecordAgain& before : records) {
                if (before.markOnly)
                    continue;
                // A part of the current header a message writes moves, like a block, only with a report; a recall
                // may move with any answer.
                const PendingChange& change = *before.record->change;
                if (!before.record->ChangesSettings() && !change.slotChange.apply)
                    continue;
                const bool recall = before.record->IsRecall() && !change.actions.empty();
                DecideReadBack({.cause = ReadBackCause::Covered,
                                .afterReport = afterReport,
                                .coveredBlock = !change.block.empty() || (!change.actions.empty() && !recall),
                                .coveredRecall = recall,
                                .coveredCurrentHeader = change.slotChange.movesCurrentHeader});
                before.markOnly = before.record->ChangesSettings();
            }
            std::erase_if(records, [](const RecordAgain& before) {
                return before.markOnly ? !before.record->change->marksPreset
                                       : !before.record->WritesSlot() && !before.record->change->deviceName;
            });
            if (record->change && record->change->marksPreset)
                records.push_back({&*record, true});
            continue;
        }
        if (record->ChangesModel())
            records.push_back({&*record});
    }
    return records;
}

void CDevice::ReapplyPendingChanges(bool afterReport)
{
    ApplyRecordsAgain(afterReport, {});
}

void CDevice::ApplyRecordsAgain(bool afterReport, std::vector<PendingChange> doneAgain, bool recalled,
                                const std::vector<CParamAddress>& told)
{
    // Copies: the steps may reach code that looks at the records, and the network thread may retire a record
    // meanwhile. Only the records that change the model are copied; a slot's image is shared.
    std::vector<PendingChange> records = std::move(doneAgain);
    {
        std::lock_guard lock(m_mutex);
        // A write the program cannot apply again still marks the preset where the device marks it.
        if (m_changesWaiting > 0 || m_opaqueWaiting > 0)
            for (const auto& [record, markOnly] : RecordsToApplyAgain(afterReport)) {
                PendingChange& copy = records.emplace_back();
                copy.serial = record->serial;
                copy.marksPreset = record->change->marksPreset;
                if (markOnly)
                    continue;
                copy.block = record->change->block;
                copy.actions = record->change->actions;
                copy.slotChange.apply = record->change->slotChange.apply;
                copy.deviceName = record->change->deviceName;
            }
    }
    if (records.empty())
        return;
    // The records before the last recall applied again: the links the model shows once that recall is applied are
    // not those the device takes them under, which were the model's when each was queued.
    std::size_t beforeLinksChange = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i].actions.empty())
            beforeLinksChange = i;
    // Nothing here queues: a value goes through the door of what the device holds, which sends nothing, and a
    // recall or a slot's image changes the model only.
    const std::shared_ptr<bool> alive = m_alive;
    std::vector<RelinkedField> relinked;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PendingChange& record = records[i];
        if (record.slotChange.apply)
            record.slotChange.apply();
        if (record.deviceName)
            SetName(*record.deviceName);
        for (const PendingAction& action : record.actions) {
            action();
            if (!*alive)
                return;
        }
        // The block as the device will take it: through the one door of what the device holds, field by field in
        // the frame's order, on the set's channel and then, where the frame alters the field there, on each channel
        // the device's link gives it. A field the door changed on the set's channel was seen otherwise on the device
        // (a report came meanwhile): the frame alters it, whatever the channel shows once it was applied again;
        // until the device recalls a slot, whose settings the frame then alters, or leaves as they are.
        std::vector<CParamAddress> altered;
        // A field the frame just taken told at the value the set gives it: the device holds it so before it takes
        // the set (what waits before the set on it was applied again over the report just now), so the set changes
        // nothing there and the device's link carries none of it, also to a channel linked only since. Not so for
        // what the device did again, which the frame tells as the device left it.
        std::vector<CParamAddress> unaltered;
        // The device marks its preset for the set it takes, not for each field of the set's frame: a field the door
        // changes (a mute's frame carrying a gain a recall meanwhile put back) leaves the mark as the set leaves it.
        const bool markedBefore = IsPresetMarkedModified();
        // The device's link gives the linked channels the set's value through their own blocks: a frame that alters
        // the field whose change moves the others (a band's type) gives that field alone.
        bool governed = false;
        for (const SentField& field : record.block) {
            const CParamAddress& a = field.value.GetAddress();
            const CParamValue before = GetValue(a);
            TakeAsHeld(field.value);
            if (!*alive)
                return;
            const bool seenAsSet = field.altered && !recalled && record.serial != 0 && before == field.value &&
                                   std::find(told.begin(), told.end(), a) != told.end();
            const bool alters = (field.altered && !recalled && !seenAsSet) || !(GetValue(a) == before);
            if (alters && (recalled || !field.altered))
                altered.push_back(a);
            else if (!alters && seenAsSet)
                unaltered.push_back(a);
            if (!field.linked)
                continue;
            const std::vector<int> channels =
                i < beforeLinksChange ? field.linkedChannels : LinkedChannelsOf(field.value);
            // The model gave the user's value the channels the device's link gave it when the set was made, or when
            // it was applied again since; where the device has since taken one out of the link (at its panel), the
            // set will not reach it, and what the device holds there the model no longer knows.
            if (channels != field.linkedChannels)
                relinked.push_back({.serial = record.serial,
                                    .address = a,
                                    .channels = channels,
                                    .unlinked = field.altered && !recalled &&
                                                std::any_of(field.linkedChannels.begin(), field.linkedChannels.end(),
                                                            [&channels](int channel) {
                                                                return std::find(channels.begin(), channels.end(),
                                                                                 channel) == channels.end();
                                                            })});
            if (!alters || governed)
                continue;
            governed = field.governs;
            for (int channel : channels) {
                TakeAsLinkedCopy(field.value.WithAddress(CParamAddress(a.GetDeviceKey(), channel, a.GetObjectType(),
                                                                       a.GetParamId(), a.GetSubIndex(), a.GetExtra())));
                if (!*alive)
                    return;
            }
        }
        if (!altered.empty() || !unaltered.empty() || recalled)
            NoteAltered(record.serial, altered, unaltered, recalled);
        if (record.marksPreset)
            SetPresetModified(true);
        else if (!markedBefore && IsPresetMarkedModified())
            SetPresetModified(false);
    }
    if (!relinked.empty())
        NoteRelinked(relinked);
}

void CDevice::NoteRelinked(const std::vector<RelinkedField>& relinked)
{
    std::lock_guard lock(m_mutex);
    bool unlinked = false;
    for (const RelinkedField& field : relinked) {
        unlinked = unlinked || field.unlinked;
        const auto record = FindPending(field.serial);
        if (record == m_pending.end() || !record->change)
            continue;
        for (SentField& sent : record->change->block)
            if (sent.value.GetAddress() == field.address)
                sent.linkedChannels = field.channels;
    }
    if (unlinked)
        DecideReadBack({.cause = ReadBackCause::Unlinked});
}

void CDevice::NoteAltered(std::uint64_t serial, const std::vector<CParamAddress>& altered,
                          const std::vector<CParamAddress>& unaltered, bool only)
{
    std::lock_guard lock(m_mutex);
    const auto record = serial != 0 ? FindPending(serial) : m_pending.end();
    if (record == m_pending.end() || !record->change)
        return;
    for (SentField& field : record->change->block) {
        const CParamAddress& a = field.value.GetAddress();
        const bool alters = std::find(altered.begin(), altered.end(), a) != altered.end();
        if (alters || only || std::find(unaltered.begin(), unaltered.end(), a) != unaltered.end())
            field.altered = alters;
    }
}

void CDevice::TakeAsHeld(const CParamValue& value)
{
    if (m_owner != nullptr)
        m_owner->TakeDeviceValue(value);
}

void CDevice::TakeAsLinkedCopy(const CParamValue& value)
{
    HandledFrame own;
    std::optional<HandledFrameScope> scope;
    if (m_handledFrame == nullptr)
        scope.emplace(*this, own);
    HandledFrame& frame = *m_handledFrame;
    const bool outerCopy = std::exchange(frame.linkCopy, true);
    const bool outerMadeAtDevice = std::exchange(frame.madeAtDevice, false);
    const std::shared_ptr<bool> alive = m_alive;
    TakeAsHeld(value);
    if (!*alive)
        return;
    frame.linkCopy = outerCopy;
    frame.madeAtDevice = outerMadeAtDevice;
}

std::vector<CDevice::PendingAction> CDevice::PendingActionsOf(const CDeviceMessage&, bool& opaque)
{
    opaque = false;
    return {};
}

CDevice::SlotChange CDevice::SlotChangeOf(const CDeviceMessage&)
{
    return {};
}

std::optional<std::string> CDevice::DeviceNameWrittenBy(const CDeviceMessage&) const
{
    return std::nullopt;
}

std::vector<SentField> CDevice::SentAlongWith(const CParamValue& value)
{
    return {{.value = value, .linked = true, .altered = true}};
}

std::vector<int> CDevice::LinkedChannelsOf(const CParamValue&)
{
    return {};
}

bool CDevice::IsOwnRecallWaiting()
{
    std::lock_guard lock(m_mutex);
    return m_recallsWaiting > 0;
}

void CDevice::ReadCurrentSettingsAgain() {}

void CDevice::ReadAfterSettingsNotice()
{
    ReadCurrentSettingsAgain();
}

void CDevice::ReadStoredSlotAgain(int) {}

void CDevice::ReadSlotDirectoryAgain() {}

void CDevice::LogIgnoredFrame(const char* family, std::int32_t command, const std::string& why) const
{
    WriteFrameLine(1, m_name, [&] {
        return std::string(family) + " " + m_name + ": frame " + std::to_string(command) + " ignored, " + why;
    });
}

void CDevice::WriteFrameLine(std::uint64_t frames, const std::string& who,
                             const std::function<std::string()>& text) const
{
    if (m_owner == nullptr)
        return;
    CFrameLogBudget::LeftOut ended;
    const bool write = m_frameLog.Take(CFrameLogBudget::Clock::now(), frames, ended);
    if (ended.lines > 0)
        m_owner->WriteLogLine(LeftOutText(who, ended));
    if (write)
        m_owner->WriteLogLine(text());
}

void CDevice::WriteFrameLinesLeftOut() const
{
    const CFrameLogBudget::LeftOut leftOut = m_frameLog.Close();
    if (m_owner != nullptr && leftOut.lines > 0)
        m_owner->WriteLogLine(LeftOutText(m_name, leftOut));
}

std::string CDevice::LeftOutText(const std::string& who, const CFrameLogBudget::LeftOut& leftOut)
{
    return std::to_string(leftOut.lines) + " more line(s) about frames from " + who +
           " were left out; they stood for " + std::to_string(leftOut.frames) + " frame(s)";
}

void CDevice::LogMendedBlock(const char* family, CMendTally& mended, const std::function<std::string()>& what)
{
    if (mended.IsEmpty())
        return;
    if (m_bulkReadBusy) {
        m_readMended.Add(mended);
        ++m_readMendedBlocks;
        m_readMendedFamily = family;
        mended.Clear();
        return;
    }
    WriteFrameLine(1, m_name, [&] { return mended.TakeLine(std::string(family) + " " + m_name + ": " + what()); });
    mended.Clear();
}

void CDevice::WriteReadMended()
{
    const int blocks = std::exchange(m_readMendedBlocks, 0);
    const std::string line = m_readMended.TakeLine(m_readMendedFamily + " " + m_name + ": " + std::to_string(blocks) +
                                                   " block(s) read from the device needed mending");
    if (!line.empty() && m_owner != nullptr)
        m_owner->WriteLogLine(line);
}

bool CDevice::HasFrameBytes(const char* family, std::int32_t command, std::int64_t length, std::int64_t needed) const
{
    if (length >= needed)
        return true;
    LogIgnoredFrame(family, command, std::to_string(length) + " of " + std::to_string(needed) + " bytes");
    return false;
}

void CDevice::PostToMainWindow(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_owner != nullptr)
        m_owner->PostMessageToMainWnd(message, wParam, lParam);
}

bool CDevice::IsModelGroupA() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::A);
}

bool CDevice::IsModelGroupB() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::B);
}

bool CDevice::IsModelGroupC() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::C);
}

bool CDevice::IsModelGroupD() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::D);
}

bool CDevice::IsModelGroupE() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::E);
}

bool CDevice::IsModelGroupF() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::F);
}

bool CDevice::IsModelGroupG() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::G);
}

bool CDevice::IsModelGroupH() const
{
    return CModelGroups::Instance().Contains(m_type, ModelGroup::H);
}

// ---- virtual operations: the defaults every family starts from ----

void CDevice::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
            archive.WriteString(m_name);
            archive.WriteInt(m_type);
        } else {
            std::int32_t version = 0;
            archive.ReadInt(&version);
            if (version != 1)
                return;
            archive.ReadString(m_name);
            archive.ReadInt(&m_type);
        }
    } catch (...) {
        archive.LogFailedRecord("Device");
        // A damaged record keeps what was read; the caller goes on.
    }
}

bool CDevice::ReadIdentity(CXPArchive& archive)
{
    // The identity's version word, then the MAC address's record: its own version word and six bytes.
    constexpr std::uint32_t kMacRecordBytes = 4 + 6;
    try {
        std::int32_t version = 0;
        archive.ReadInt(&version);
        if (!archive.IsGood() || version != 1)
            return false;
        CMACAddress mac;
        const std::uint32_t macRecord = archive.GetPosition();
        mac.Serialize(archive);
        // A MAC record of another version is read as its version word alone.
        if (!archive.IsGood() || archive.GetPosition() - macRecord != kMacRecordBytes)
            return false;
        // A family whose own record holds the MAC keeps what that record said.
        if (m_mac.IsZero())
            m_mac = mac;
        return true;
    } catch (...) {
        archive.LogFailedRecord("Device identity");
        return false;
    }
}

std::unique_ptr<CSnapshotEntry> CDevice::CreateSettingsImage()
{
    return nullptr;
}

bool CDevice::ApplySettingsImage(const CSnapshotEntry&)
{
    return true;
}
void CDevice::OnDeviceMessage(std::int32_t, std::int32_t, const std::uint8_t*) {}
int CDevice::GetNetworkInputCount() const
{
    return 0;
}
int CDevice::GetNetworkOutputCount() const
{
    return 0;
}
int CDevice::GetChannelCount() const
{
    return 0;
}
int CDevice::GetObjectIndexLimit() const
{
    return 0;
}
int CDevice::GetInputCount() const
{
    return 0;
}
int CDevice::GetOutputCount() const
{
    return 0;
}
CBaseControlPanel* CDevice::GetControlPanel()
{
    return nullptr;
}
CBaseControlPanel* CDevice::FindControlPanel()
{
    // A family that makes its panel with the device has nothing to make here.
    return GetControlPanel();
}
void CDevice::ShowControlPanel() {}
bool CDevice::IsChannelOverload(int)
{
    return false;
}
SetResult CDevice::SetValue(const CParamValue&, bool, bool)
{
    return SetResult::Refused;
}
CParamValue CDevice::GetValue(const CParamAddress&)
{
    return CParamValue();
}
bool CDevice::IsParamEditable(const CParamAddress&)
{
    return false;
}
bool CDevice::IsParamHidden(const CParamAddress&)
{
    return false;
}
bool CDevice::IsParamLocked(const CParamAddress&)
{
    return false;
}

void CDevice::OnBulkReply()
{
    ++m_repliesReceived;
    if (m_repliesReceived == m_repliesExpected) {
        m_bulkReadBusy = false;
        WriteReadMended();
        PostToMainWindow(WM_REFRESH_REMOTE_EDITORS, 0, 0);
    }
}

bool CDevice::CanLoadModule(int, const ModuleChannels&)
{
    return false;
}
void CDevice::LoadModule(std::vector<std::uint8_t>, const ModuleChannels&, bool) {}
void CDevice::LoadModuleToSlots(const std::string&, const ModuleChannels&, bool) {}
bool CDevice::AreChannelsUnlinked(const ModuleChannels&)
{
    return false;
}
bool CDevice::IsLocked()
{
    return false;
}
bool CDevice::UploadFile(std::filesystem::path)
{
    return false;
}
int CDevice::GetFirmwareVersion()
{
    return 0;
}
bool CDevice::IsFirmwareUpdateAvailable()
{
    return false;
}

std::string CDevice::GetFirmwareStatusText()
{
    return IsFirmwareUpdateAvailable() ? "Firmware update available" : std::string();
}

void CDevice::EndRoutingEdit() {}
FamilyId CDevice::GetFamilyId() const
{
    return FamilyId::None;
}
std::string CDevice::GetChannelName(int)
{
    return {};
}
int CDevice::GetLinkBehaviour(const CParamAddress&)
{
    return 1;
}
void CDevice::RecallPreset(int) {}
int CDevice::GetCurrentPreset()
{
    return -1;
}
void CDevice::PasteDevice(const CDevice*, int) {}
void CDevice::PasteChannel(const CDevice*, int, int, int) {}
std::string CDevice::GetPresetLabel(int)
{
    return {};
}
void CDevice::ListPresets(std::vector<CPresetTarget>&) {}
std::string CDevice::GetGainLabel(int, int, int)
{
    return {};
}
int CDevice::ListGains(std::vector<CItemTarget>&, int)
{
    return 0;
}
std::string CDevice::GetMuteLabel(int, int, int)
{
    return {};
}
void CDevice::ListMutes(std::vector<CItemTarget>&) {}
bool CDevice::AreRemoteTargetsValid()
{
    return true;
}
void CDevice::AssignTargetMAC(std::int32_t, const CMACAddress&, std::int32_t) {}
bool CDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}
void CDevice::UpdatePanelFromDevice() {}
void CDevice::BeginRemoteFileStore(const CRemoteFile&, CRemoteFileLoadSaveInfo&) {}
void CDevice::SendRemoteFile() {}
bool CDevice::HasRemoteFile()
{
    return false;
}
CRemoteFile* CDevice::GetRemoteFile()
{
    return nullptr;
}
void CDevice::StorePreset(int) {}
void CDevice::StoreSelectedPreset() {}
void CDevice::DeleteSelectedPreset() {}
void CDevice::ToggleSampleRate() {}
void CDevice::ResetCurrentSettings() {}
void CDevice::BeginRoutingEdit() {}

void CDevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    std::vector<PendingRecord> handedOver = RemoveReplacedMessages(*message);
    InsertMessage(m_queue.empty() ? 0 : 1, std::move(message), std::move(handedOver));
}

void CDevice::QueueBehindBulkRead(std::unique_ptr<CDeviceMessage> message)
{
    std::vector<PendingRecord> handedOver = RemoveReplacedMessages(*message);
    const bool keepsItsPlace =
        message->GetIndex() == DEVICE_OBJECT_INDEX && message->GetCommand() == DEVCMD_GET_PRESET_DATA;
    if (!m_bulkReadBusy || keepsItsPlace || m_queue.empty()) {
        InsertMessage(m_queue.size(), std::move(message), std::move(handedOver));
        return;
    }
    // Ahead of the read's waiting requests but behind what overtook them before, so that the program's own
    // messages still reach the device in the order they were made.
    std::size_t position = 1;
    while (position < m_queue.size() && !(m_queue[position]->GetIndex() == DEVICE_OBJECT_INDEX &&
                                          m_queue[position]->GetCommand() == DEVCMD_GET_PRESET_DATA))
        ++position;
    InsertMessage(position, std::move(message), std::move(handedOver));
}

void CDevice::QueueAppended(std::unique_ptr<CDeviceMessage> message)
{
    std::vector<PendingRecord> handedOver = RemoveReplacedMessages(*message);
    InsertMessage(m_queue.size(), std::move(message), std::move(handedOver));
}

void CDevice::OnContextCommand(int, int) {}
bool CDevice::OnObjectMessage(CDeviceMessage*)
{
    return false;
}
CDevice::HandledFrameScope::HandledFrameScope(CDevice& device, HandledFrame& frame)
    : m_device(device), m_alive(device.m_alive), m_outer(std::exchange(device.m_handledFrame, &frame))
{}

CDevice::HandledFrameScope::~HandledFrameScope()
{
    if (*m_alive)
        m_device.m_handledFrame = m_outer;
}

const CDevice::AnsweredRequest* CDevice::RepeatedRequest(std::uint64_t repeated) const
{
    if (repeated == 0)
        return nullptr;
    if (repeated == m_lastAnswered.serial)
        return &m_lastAnswered;
    return repeated == m_answeredBefore.serial ? &m_answeredBefore : nullptr;
}

std::optional<CDevice::PendingChange> CDevice::SetDoneAgain(const CDeviceMessage& frame)
{
    PendingChange set;
    {
        std::lock_guard lock(m_mutex);
        const AnsweredRequest* repeated = RepeatedRequest(frame.GetRepeatedSerial());
        if (repeated == nullptr || repeated->block.empty())
            return std::nullopt;
        set.block = repeated->block;
        set.marksPreset = repeated->marksPreset;
    }
    // The device takes the frame again over what it holds since its first answer, which the model shows before
    // taking this one: the frame alters, and the device's link carries, only what it holds otherwise, not what the
    // frame altered the first time (a channel linked since at its panel keeps its value).
    for (SentField& field : set.block)
        field.altered = !(GetValue(field.value.GetAddress()) == field.value);
    return set;
}

std::optional<CDevice::SlotCommandAgain> CDevice::SlotCommandDoneAgain(const CDeviceMessage& frame)
{
    std::lock_guard lock(m_mutex);
    const AnsweredRequest* repeated = RepeatedRequest(frame.GetRepeatedSerial());
    if (repeated == nullptr || repeated->index != DEVICE_OBJECT_INDEX ||
        (repeated->command != DEVCMD_STORE_PRESET && repeated->command != DEVCMD_DELETE_PRESET))
        return std::nullopt;
    // The slot asked: not every family's answer names the slot it stored or deleted.
    return SlotCommandAgain{repeated->firstWord, repeated->command == DEVCMD_STORE_PRESET};
}

bool CDevice::TakeFrame(CDeviceMessage& frame)
{
    if (frame.IsGivenUpNote()) {
        const SlotReadBack readBack = RetirePendingUpTo(frame.GetAnsweredSerial(), true);
        {
            std::lock_guard lock(m_mutex);
            for (int slot : readBack.slots)
                OweSlotRead(slot, false);
            if (readBack.directoryFor)
                OweSlotRead(*readBack.directoryFor, true);
        }
        FinishPendingRound();
        return false;
    }
    // What the frame answers is done; what it tells is taken (an answer may report what the device made of the
    // message), and what is still waiting is applied over it.
    bool report = !frame.AnswersOwnRequest();
    std::vector<int> slotsToRead;
    // The answered set's fields as the model showed them, while a change the program cannot apply again (a file, a
    // paste, a link) waits behind it: the answer tells what the device holds before it takes that change, and where
    // taking the answer moves a field, the model no longer shows that change, so the device is read once it is done.
    std::vector<CParamValue> shownUnderOpaque;
    bool underOpaque = false;
    if (frame.AnswersOwnRequest()) {
        slotsToRead = RetirePendingUpTo(frame.GetAnsweredSerial(), false).slots;
        std::lock_guard lock(m_mutex);
        if (m_lastAnswered.serial == frame.GetAnsweredSerial())
            m_lastAnswered.answerSubIndex = frame.GetSubIndex();
        report = m_lastAnswered.serial == frame.GetAnsweredSerial() && m_lastAnswered.read;
        underOpaque = !report && m_opaqueWaiting > 0;
        if (underOpaque) {
            for (const SentField& field : m_lastAnswered.block)
                shownUnderOpaque.push_back(field.value);
            AddCoveredFieldsOnAnswered(shownUnderOpaque);
        }
    }
    for (CParamValue& shown : shownUnderOpaque)
        shown = GetValue(shown.GetAddress());
    if (report) {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::Report, .frame = &frame});
    }
    // A further answer to a set tells that the device took the set again, whatever it did meanwhile: the frame
    // says what the set left on its channel, as its first answer did, and the set is applied again in the device's
    // order, reaching the linked channels as the device's link carries a set, not as it carries a change made at
    // its panel, which is all a frame of the device's own could otherwise be taken for.
    std::optional<PendingChange> doneAgain = SetDoneAgain(frame);
    // So does a further answer to a store: the device stored again, after whatever it did meanwhile, so the model's
    // copy of the slot is no longer known and the slot is read back; and a store or delete done again leaves the
    // current preset as it leaves it then, over a recall the device made meanwhile, whatever its answer tells.
    const std::optional<SlotCommandAgain> slotCommandAgain = SlotCommandDoneAgain(frame);
    if (slotCommandAgain && slotCommandAgain->stored)
        slotsToRead.push_back(slotCommandAgain->slot);
    const std::uint64_t answered = doneAgain ? frame.GetRepeatedSerial() : frame.GetAnsweredSerial();
    const std::shared_ptr<bool> alive = m_alive;
    const bool markedBefore = IsPresetMarkedModified();
    bool counts = false;
    HandledFrame handled{
        .answersOwnRequest = answered != 0, .answered = answered, .repeated = frame.GetRepeatedSerial()};
    {
        const HandledFrameScope scope(*this, handled);
        if (frame.GetIndex() == DEVICE_OBJECT_INDEX)
            OnDeviceMessage(frame.GetCommand(), frame.GetLength(), frame.GetPayload());
        else
            counts = OnObjectMessage(&frame);
    }
    if (!*alive)
        return counts;
    // Before what still waits is applied again: a store or recall waiting moves the current preset after it.
    if (slotCommandAgain)
        TakeSlotCommandAgain(slotCommandAgain->slot, slotCommandAgain->stored);
    // The set done again marks the preset as the device marked it for the set, not for each field its answer tells
    // (a mute's answer telling a gain that a recall meanwhile put back marks nothing).
    if (doneAgain && !doneAgain->marksPreset && !markedBefore && IsPresetMarkedModified())
        SetPresetModified(false);
    // An answer that tells more than its set's block (the whole of a channel) may move any field the change waiting
    // behind it made, a copy onto the channel that a link makes included.
    if ((underOpaque && handled.movedModel) ||
        std::any_of(shownUnderOpaque.begin(), shownUnderOpaque.end(),
                    [this](const CParamValue& shown) { return !(GetValue(shown.GetAddress()) == shown); })) {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::AnswerUnderOpaque});
    }
    if (const AnswerParting parting = !doneAgain ? AnswerPartsFromSet(frame) : AnswerParting{}; parting.parts) {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::AnswerLikeReport,
                        .linkedField = parting.linkedField,
                        .afterRecall = parting.afterRecall});
    }
    if (frame.MayAnswerCrossed()) {
        std::lock_guard lock(m_mutex);
        if (const AnsweredRequest* repeated = RepeatedRequest(frame.GetRepeatedSerial());
            repeated != nullptr && !repeated->read)
            DecideReadBack({.cause = ReadBackCause::RepeatLikeAnswer,
                            .settingsAgain = !repeated->block.empty() || (repeated->index == DEVICE_OBJECT_INDEX &&
                                                                          repeated->command == DEVCMD_RECALL_PRESET)});
    }
    if (!(frame.GetIndex() == DEVICE_OBJECT_INDEX && frame.GetCommand() == DEVCMD_POLL)) {
        std::vector<PendingChange> again;
        if (doneAgain)
            again.push_back(std::move(*doneAgain));
        ApplyRecordsAgain(report, std::move(again), handled.recalled, handled.told);
    }
    if (!*alive)
        return counts;
    // After the store's own answer was taken, so that what is read lands over it.
    {
        std::lock_guard lock(m_mutex);
        for (int slot : slotsToRead)
            OweSlotRead(slot, false);
    }
    FinishPendingRound();
    return counts;
}

CDevice::AnswerParting CDevice::AnswerPartsFromSet(const CDeviceMessage& frame)
{
    std::vector<SentField> sent;
    {
        std::lock_guard lock(m_mutex);
        if (m_lastAnswered.block.empty())
            return {};
        // A frame the device sent by itself with the header of the set's answer, once it told of a recall it made
        // after that answer: where the answer was a report of a change made at its panel, this one is the set's,
        // the set taken after the recall. The frame tells the block as the device holds it either way; what the
        // device's link carried and the mark of its preset it does not.
        if (!frame.AnswersOwnRequest()) {
            if (!m_lastAnswered.recalledSince || frame.GetIndex() != m_lastAnswered.index ||
                frame.GetSubIndex() != m_lastAnswered.answerSubIndex || frame.GetCommand() != m_lastAnswered.command)
                return {};
            // The set's answer comes once.
            m_lastAnswered.recalledSince = false;
            return {.parts = true, .afterRecall = true};
        }
        if (m_lastAnswered.serial != frame.GetAnsweredSerial())
            return {};
        sent = m_lastAnswered.block;
    }
    // Looked at before what still waits is applied again: the model holds what the answer told, over what the device
    // reported before. A field the answer does not tell holds what the set left there (or a newer set of the block
    // waiting, which then reads back for nothing).
    AnswerParting parting;
    for (const SentField& field : sent) {
        if (GetValue(field.value.GetAddress()) == field.value)
            continue;
        parting.parts = true;
        if (!LinkedChannelsOf(field.value).empty()) {
            parting.linkedField = true;
            break;
        }
    }
    return parting;
}

void CDevice::AddCoveredFieldsOnAnswered(std::vector<CParamValue>& shown) const
{
    // An answer may tell the whole of its set's channel, not only the set: a field a waiting set reaches on that
    // channel through the device's link, or sets there itself, moves with it. Those sets wait before a change that
    // cannot be applied again, which covers them, so where the answer moves such a field the model no longer shows
    // the set, and the device is read once that change is done.
    std::vector<int> channels;
    for (const SentField& field : m_lastAnswered.block)
        if (std::find(channels.begin(), channels.end(), field.value.GetAddress().GetChannel()) == channels.end())
            channels.push_back(field.value.GetAddress().GetChannel());
    for (const PendingRecords::iterator& waiting : m_applied) {
        if (waiting->opaque)
            break;
        if (!waiting->ChangesSettings())
            continue;
        for (const SentField& field : waiting->change->block) {
            const CParamAddress& a = field.value.GetAddress();
            for (int channel : channels)
                if (field.linked || channel == a.GetChannel())
                    shown.push_back(field.value.WithAddress(CParamAddress(
                        a.GetDeviceKey(), channel, a.GetObjectType(), a.GetParamId(), a.GetSubIndex(), a.GetExtra())));
        }
    }
}

void CDevice::FinishPendingRound(bool evenOffline)
{
    bool whole = false;
    bool notice = false;
    std::vector<int> slots;
    bool directory = false;
    {
        std::lock_guard lock(m_mutex);
        // A read under way is not queued again: its answers may well tell what the cause asks, and a second read
        // behind it, whose answers could call for a third, would keep a slow device busy for ever.
        if ((!m_online && !evenOffline) || m_readBackWaiting > 0)
            return;
        directory = std::exchange(m_directoryReadDue, false);
        slots = std::exchange(m_slotReadsDue, {});
        // The current settings only once nothing the program cannot apply again waits: what it changes is read
        // with them.
        if (m_opaqueWaiting == 0) {
            whole = std::exchange(m_readAgainDue, false);
            notice = std::exchange(m_noticeReadDue, false) && !whole;
        }
        // What is read from now on tells each slot asked for: a recall of it waiting is known again once that is
        // answered (IsSlotReadBackOwed).
        for (int slot : slots) {
            std::erase_if(m_slotsReadBack,
                          [slot](const std::pair<int, std::uint64_t>& readBack) { return readBack.first == slot; });
            m_slotsReadBack.emplace_back(slot, m_nextSerial);
        }
    }
    if (!whole && !notice && slots.empty() && !directory)
        return;
    // One read-back: what is owed now, the slots first, so that a cause coming while its reads wait folds into the
    // next one.
    QueueReadBack(whole || notice, [&] {
        // The directory reads every stored slot again.
        if (directory)
            ReadSlotDirectoryAgain();
        else
            for (int slot : slots)
                ReadStoredSlotAgain(slot);
        if (whole)
            ReadCurrentSettingsAgain();
        else if (notice)
            ReadAfterSettingsNotice();
    });
}

void CDevice::NoteSettingsChanged(bool whole)
{
    {
        std::lock_guard lock(m_mutex);
        DecideReadBack({.cause = ReadBackCause::SettingsNotice, .whole = whole});
    }
    // A handler called without a frame's context (by a caller that hands it a payload itself) ends no round: the read
    // is queued now, as the round after the frame would queue it.
    if (m_handledFrame == nullptr)
        FinishPendingRound(true);
}

void CDevice::QueueReadBack(bool settings, const std::function<void()>& read)
{
    std::uint64_t before = 0;
    {
        std::lock_guard lock(m_mutex);
        before = m_nextSerial;
    }
    read();
    std::lock_guard lock(m_mutex);
    m_readBackAfter = before;
    m_readBackUpTo = m_nextSerial;
    m_readBackOfSettings = settings;
    // The reads just queued: those the window counts from now on.
    m_readBackWaiting = 0;
    for (std::uint64_t serial = before + 1; serial <= m_readBackUpTo; ++serial) {
        const auto record = FindPending(serial);
        m_readBackWaiting += record != m_pending.end() && record->read ? 1 : 0;
    }
}

bool CDevice::IsAnswerToOwnRequest() const
{
    return m_handledFrame != nullptr && m_handledFrame->answersOwnRequest;
}

bool CDevice::IsAnswerAsAsked(std::int32_t command, std::int32_t firstWord) const
{
    const std::optional<std::int32_t> asked = AskedFirstWord(command);
    return asked && *asked == firstWord;
}

std::optional<std::int32_t> CDevice::AskedFirstWord(std::int32_t command) const
{
    if (!IsAnswerToOwnRequest() || m_handledFrame->answered != m_lastAnswered.serial ||
        m_lastAnswered.index != DEVICE_OBJECT_INDEX || m_lastAnswered.command != command)
        return std::nullopt;
    return m_lastAnswered.firstWord;
}

std::optional<std::int32_t> CDevice::AskedAgainFirstWord(std::int32_t command) const
{
    const AnsweredRequest* repeated = m_handledFrame == nullptr ? nullptr : RepeatedRequest(m_handledFrame->repeated);
    if (repeated == nullptr || repeated->index != DEVICE_OBJECT_INDEX || repeated->command != command)
        return std::nullopt;
    return repeated->firstWord;
}

void CDevice::UndoAnsweredSlotChange()
{
    PendingAction undo;
    {
        std::lock_guard lock(m_mutex);
        if (IsAnswerToOwnRequest() && m_handledFrame->answered == m_lastAnswered.serial)
            undo = m_lastAnswered.undo;
    }
    if (undo)
        undo();
}

void CDevice::ReadBackIfRecallUnknown(int slot)
{
    if (m_handledFrame != nullptr)
        m_handledFrame->recalled = true;
    const bool answeredOtherwise = IsAnswerToOwnRequest();
    std::lock_guard lock(m_mutex);
    m_lastAnswered.recalledSince = true;
    DecideReadBack(
        {.cause = ReadBackCause::Recall, .slot = slot, .madeAtDevice = true, .answeredOtherwise = answeredOtherwise});
}

void CDevice::TakeSlotCommandAgain(int, bool) {}
void CDevice::OnConnectionLost() {}
void CDevice::OnSessionStart(int) {}
void CDevice::SetPresetModified(bool) {}

bool CDevice::MarksPreset(const CDeviceMessage&) const
{
    return false;
}

bool CDevice::IsPresetMarkedModified()
{
    return false;
}
