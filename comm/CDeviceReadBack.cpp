// The device's read-backs: what the program reads of the device again because the model may part from it, decided
// for each cause in one place (DecideReadBack), owed until queued (the current settings whole or as a notice asks,
// stored slots, the directory), and queued as one read-back at a time at the end of a frame's round
// (FinishPendingRound), so that once the device has answered everything the program gets quiet.

#include "comm/CDevice.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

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
            m_readBack.OweNoticeRead();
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
        m_readBack.OweSettings();
}

bool CDevice::IsReadBackOwed() const
{
    // Until the read comes back the model may part from the device. A message the program cannot apply again
    // that merely waits asks for no read: the model holds what it sets until a report covers it, which makes the
    // read due.
    if (m_readBack.AreSettingsOwed())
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

bool CDevice::IsSlotReadBackOwed(int slot)
{
    if (m_storesWaiting > 0 &&
        std::any_of(m_applied.begin(), m_applied.end(), [slot](const PendingRecords::iterator& r) {
            return r->IsPresetStore() && r->readSlotBack && r->firstWord == slot;
        }))
        return true;
    if (m_readBack.IsSlotOwed(slot))
        return true;
    const std::optional<std::uint64_t> asked = m_readBack.SlotReadSince(slot);
    if (!asked)
        return false;
    // Looked at only for a recall of a slot read back, so the walk over every record is rare.
    const bool reading = std::any_of(m_pending.begin(), m_pending.end(),
                                     [after = *asked](const PendingRecord& r) { return r.read && r.serial > after; });
    if (!reading)
        m_readBack.ForgetSlotRead(slot);
    return reading;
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
    m_readBack.OweSlot(slot, wholeDirectory);
    DecideReadBack({.cause = ReadBackCause::SlotReadBack, .slot = slot});
}

void CDevice::FinishPendingRound(bool evenOffline)
{
    CReadBackState::Reads reads;
    {
        std::lock_guard lock(m_mutex);
        if (!m_online && !evenOffline)
            return;
        // The current settings only once nothing the program cannot apply again waits: what it changes is read
        // with them. What is read from now on tells each slot taken: a recall of it waiting is known again once
        // that is answered (IsSlotReadBackOwed).
        reads = m_readBack.Take(m_opaqueWaiting == 0, m_nextSerial);
    }
    if (reads.Empty())
        return;
    // One read-back: what is owed now, the slots first, so that a cause coming while its reads wait folds into the
    // next one.
    QueueReadBack(reads.ReadsSettings(), [&] {
        // The directory reads every stored slot again.
        if (reads.directory)
            ReadSlotDirectoryAgain();
        else
            for (int slot : reads.slots)
                ReadStoredSlotAgain(slot);
        if (reads.whole)
            ReadCurrentSettingsAgain();
        else if (reads.notice)
            ReadAfterSettingsNotice();
    });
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
    // The reads just queued: those the read-back counts from now on.
    std::size_t waiting = 0;
    for (std::uint64_t serial = before + 1; serial <= m_nextSerial; ++serial) {
        const auto record = FindPending(serial);
        waiting += record != m_pending.end() && record->read ? 1 : 0;
    }
    m_readBack.Start(before, m_nextSerial, settings, waiting);
}
