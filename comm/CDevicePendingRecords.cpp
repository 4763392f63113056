// The records of the messages the program queued and the device has not answered: what each does to the model, made
// when it is queued (AddPendingRecord), handed over to a message that replaces it, retired by its answer
// (RetirePendingUpTo), and applied again in queue order over every frame the device sends (ApplyRecordsAgain), so
// that the model is the device's last report with the program's own unanswered messages on top.

#include "comm/CDevice.h"

#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

std::vector<CDevice::PendingRecord> CDevice::RemoveReplacedMessages(const CDeviceMessage& message)
{
    // A user's set replaces no waiting set whose frame alters a field it puts back, nor one whose frame alters
    // another field than the user's value: the device takes a frame as a whole, and where it alters a field that
    // moves others (a band's type, a limiter's automatic mode) the device moves them from the frame, and its link
    // gives a linked band the type alone, so a field merged into that frame would not reach the device, or the
    // linked channels, as the user's own set of it does. Sets of one field, a drag, still make one frame.
    const QueueingScope* const scope = ScopeOfThisThread();
    const SentValue* const sent = scope != nullptr ? std::get_if<SentValue>(&scope->m_purpose) : nullptr;
    const std::vector<SentField> newer = sent != nullptr ? SentAlongWith(*sent->value) : std::vector<SentField>{};
    const auto altersAnother = [&](const std::vector<SentField>& older) {
        return std::any_of(older.begin(), older.end(), [&](const SentField& field) {
            return field.from.GetType() != PVT_NONE && !(field.value == field.from) &&
                   field.value.GetAddress() != sent->value->GetAddress();
        });
    };
    const auto mayReplace = [&](const CDeviceMessage& waiting) {
        const auto record = newer.empty() ? m_pending.end() : FindPending(waiting.GetSerial());
        return record == m_pending.end() || !record->change ||
               (!PutsBack(record->change->block, newer) && !altersAnother(record->change->block));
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
    if (const auto* sent = std::get_if<SentValue>(&m_purpose); sent != nullptr && sent->value != nullptr) {
        m_before = device.SentAlongWith(device.GetValue(sent->value->GetAddress()));
        // The whole block on each channel the device's link gives a field of it: the block's own rule may move
        // other fields there.
        std::vector<int> channels;
        {
            std::lock_guard lock(device.m_mutex);
            for (const SentField& field : m_before)
                if (field.linked)
                    for (int channel : device.LinkedChannelsOf(field.value))
                        if (std::find(channels.begin(), channels.end(), channel) == channels.end())
                            channels.push_back(channel);
        }
        for (const SentField& field : m_before)
            m_reachedBefore.push_back(field.value);
        for (int channel : channels)
            for (const SentField& field : m_before)
                m_reachedBefore.push_back(device.GetValue(field.value.GetAddress().WithChannel(channel)));
    }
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
    AppliedBlock applied{.serial = m_sentSerial, .fields = {}};
    if (m_sentSerial != 0)
        for (const CParamValue& before : m_reachedBefore)
            applied.fields.emplace_back(before, m_device.GetValue(before.GetAddress()));
    std::lock_guard lock(m_device.m_mutex);
    if (!applied.fields.empty())
        m_device.m_appliedBlocks.push_back(std::move(applied));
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
        // What the model applied for the replaced frame is taken back with the frame that carries it now.
        for (AppliedBlock& applied : m_appliedBlocks)
            if (applied.serial == older.serial)
                applied.serial = record.serial;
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
        scope->m_sentSerial = record.serial;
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
    if (record->read)
        m_readBack.CountRead(record->serial, +1);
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
    if (record.read)
        m_readBack.CountRead(record.serial, -1);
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
    TakeBackAppliedBlocks();
    ApplyRecordsAgain(afterReport, {});
}

void CDevice::TakeBackAppliedBlocks()
{
    std::vector<AppliedBlock> applied;
    {
        std::lock_guard lock(m_mutex);
        applied = std::exchange(m_appliedBlocks, {});
        m_takenBack.clear();
        if (m_opaqueWaiting > 0)
            return;
        // An answered set's change is the device's now.
        std::erase_if(applied,
                      [this](const AppliedBlock& block) { return FindPending(block.serial) == m_pending.end(); });
        for (const AppliedBlock& block : applied)
            m_takenBack.push_back(block.serial);
    }
    if (applied.empty())
        return;
    const bool marked = IsPresetMarkedModified();
    const std::shared_ptr<bool> alive = m_alive;
    {
        // Each field is taken on its own channel alone, as the device holds it, and tells nothing of a frame.
        HandledFrame own;
        const HandledFrameScope scope(*this, own);
        for (auto block = applied.rbegin(); block != applied.rend(); ++block)
            for (const auto& [before, after] : block->fields) {
                if (before == after || !(GetValue(after.GetAddress()) == after))
                    continue;
                TakeAsHeld(before);
                if (!*alive)
                    return;
            }
    }
    if (IsPresetMarkedModified() != marked)
        SetPresetModified(marked);
}

void CDevice::ApplyRecordsAgain(bool afterReport, std::vector<PendingChange> doneAgain, bool recalled,
                                const std::vector<CParamAddress>& told)
{
    // Copies: the steps may reach code that looks at the records, and the network thread may retire a record
    // meanwhile. Only the records that change the model are copied; a slot's image is shared.
    std::vector<PendingChange> records = std::move(doneAgain);
    std::vector<std::uint64_t> takenBackSerials;
    {
        std::lock_guard lock(m_mutex);
        takenBackSerials = std::exchange(m_takenBack, {});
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
    // Those before the first such message the device takes under the links it holds now, which it may have changed at
    // its panel since they were queued.
    std::size_t beforeLinksChange = 0;
    std::size_t firstLinksChange = records.size();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i].actions.empty()) {
            beforeLinksChange = i;
            firstLinksChange = std::min(firstLinksChange, i);
        }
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
        // the device's link gives it. Where the block was taken back before the frame, the frame alters what the
        // door moves. Otherwise a field the door changed on the set's channel was seen otherwise on the device (a
        // report came meanwhile): the frame alters it, whatever the channel shows once it was applied again; until
        // the device recalls a slot, whose settings the frame then alters, or leaves as they are.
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
        // A frame the device's block refuses whole (it names a filter a recall has since moved) changes nothing
        // there, and marks nothing.
        bool refused = !record.block.empty();
        // What the record changes, on its channel and on each channel the device's link gives it, to be taken back
        // before the next frame.
        AppliedBlock applied{.serial = record.serial, .fields = {}};
        // Its block was taken back before the frame: the set's channel shows what the device holds before it takes
        // the set, so the frame alters there what the door moves, and nothing else.
        const bool takenBack =
            std::find(takenBackSerials.begin(), takenBackSerials.end(), record.serial) != takenBackSerials.end();
        std::vector<int> reached;
        const auto holdBefore = [&](const std::optional<int> channel) {
            for (const SentField& field : record.block) {
                const CParamAddress& a = field.value.GetAddress();
                applied.fields.emplace_back(GetValue(channel ? a.WithChannel(*channel) : a), CParamValue());
            }
        };
        holdBefore(std::nullopt);
        for (const SentField& field : record.block) {
            const CParamAddress& a = field.value.GetAddress();
            const CParamValue before = GetValue(a);
            const bool taken = TakeAsHeld(field.value);
            refused = refused && !taken;
            if (!*alive)
                return;
            const bool seenAsSet = field.altered && !recalled && record.serial != 0 && before == field.value &&
                                   std::find(told.begin(), told.end(), a) != told.end();
            const bool alters = (field.altered && !recalled && !seenAsSet && !takenBack) || !(GetValue(a) == before);
            if (alters && (recalled || !field.altered))
                altered.push_back(a);
            else if (!alters && seenAsSet)
                unaltered.push_back(a);
            if (!field.linked)
                continue;
            std::vector<int> channels = field.linkedChannels;
            if (i >= beforeLinksChange)
                channels = LinkedChannelsOf(field.value);
            else if (i < firstLinksChange)
                channels = LinkedChannelsBeforeRecallOf(field.value).value_or(std::move(channels));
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
                if (std::find(reached.begin(), reached.end(), channel) == reached.end()) {
                    reached.push_back(channel);
                    holdBefore(channel);
                }
                TakeAsLinkedCopy(field.value.WithAddress(a.WithChannel(channel)));
                if (!*alive)
                    return;
            }
        }
        for (auto& [before, after] : applied.fields)
            after = GetValue(before.GetAddress());
        if (!applied.fields.empty()) {
            std::lock_guard lock(m_mutex);
            m_appliedBlocks.push_back(std::move(applied));
        }
        if (!altered.empty() || !unaltered.empty() || recalled)
            NoteAltered(record.serial, altered, unaltered, recalled);
        if (record.marksPreset && !refused)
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

bool CDevice::TakeAsHeld(const CParamValue& value)
{
    return m_owner != nullptr && m_owner->TakeDeviceValue(value);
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

bool CDevice::IsOwnRecallWaiting()
{
    std::lock_guard lock(m_mutex);
    return m_recallsWaiting > 0;
}
