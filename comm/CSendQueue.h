#pragma once

#include "comm/CDeviceMessage.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <vector>

// The first element of `items` between `first` and `last` (positions) for which `match` holds, looked for from both
// ends at once, so that what waits near either end is found in a few steps however long the sequence is; `last`
// when there is none.
template <class Items, class Match>
std::size_t FindFromBothEnds(const Items& items, std::size_t first, std::size_t last, const Match& match)
{
    const std::size_t none = last;
    while (first < last) {
        if (match(items[first]))
            return first;
        --last;
        if (match(items[last]))
            return last;
        ++first;
    }
    return none;
}

// The messages waiting to be written to one device, head first. It files every message a newer one may replace
// by what the two must share (CDeviceMessage::IsReplacedBy), so that finding what a new message replaces costs the
// same however many messages wait; taking the head or appending costs the same too, and inserting or taking out a
// message costs its distance to the nearer end. A message is filed as it was when inserted: a message changed
// while it waits is replaced as it was then, though never unless IsReplacedBy holds now. Not thread-safe: the
// device mutex guards it.
class CSendQueue {
public:
    using Messages = std::deque<std::unique_ptr<CDeviceMessage>>;
    using const_iterator = Messages::const_iterator;

    CSendQueue() = default;
    CSendQueue(const CSendQueue&) = delete;
    CSendQueue& operator=(const CSendQueue&) = delete;

    std::size_t size() const { return m_messages.size(); }
    bool empty() const { return m_messages.empty(); }
    const std::unique_ptr<CDeviceMessage>& operator[](std::size_t position) const { return m_messages[position]; }
    const std::unique_ptr<CDeviceMessage>& front() const { return m_messages.front(); }
    const std::unique_ptr<CDeviceMessage>& back() const { return m_messages.back(); }
    const_iterator begin() const { return m_messages.begin(); }
    const_iterator end() const { return m_messages.end(); }

    // Inserts a message (not null) at `position`, clamped to the end.
    void Insert(std::size_t position, std::unique_ptr<CDeviceMessage> message);
    // Takes the head off; null when nothing waits.
    std::unique_ptr<CDeviceMessage> TakeHead();
    // Takes off every waiting message that `newer` replaces, in queue order. A message with a store or a recall
    // waiting behind it is never replaced: the device must take it before it stores, or the slot would keep what it
    // held before the change; and before it recalls, or the newer frame, written after the recall, would alter on
    // the device (and its link carry to the linked channels) what the recall put there rather than what the older
    // frame set.
    // A waiting message `mayReplace` refuses (where given) stays too.
    std::vector<std::unique_ptr<CDeviceMessage>>
    TakeReplacedBy(const CDeviceMessage& newer,
                   const std::function<bool(const CDeviceMessage& waiting)>& mayReplace = {});
    void Clear();

private:
    // What a message and the one replacing it share: equal for every pair IsReplacedBy accepts.
    struct Filing {
        std::int32_t index = 0;
        std::int32_t subIndex = 0;
        std::int32_t command = 0;
        std::int32_t length = 0;
        std::int64_t mergeKey = 0;
        // A read's payload names what it reads; other payloads carry values and are left out.
        std::size_t readPayload = 0;
        bool operator==(const Filing&) const = default;
    };
    struct FilingHash {
        std::size_t operator()(const Filing& filing) const;
    };
    static Filing FilingOf(const CDeviceMessage& message);
    // A store or a recall: what no waiting message is replaced across (TakeReplacedBy).
    static bool IsFence(const CDeviceMessage& message);
    // Takes the message at `position` off the queue and out of the filing.
    std::unique_ptr<CDeviceMessage> TakeAt(std::size_t position);
    // Gives the filing's memory back, the buckets included; nothing may be filed.
    void ReleaseFiling();

    Messages m_messages;
    // Beside each message, where it is filed; none for one that was not replaceable when inserted.
    std::deque<std::optional<Filing>> m_filings;
    // Where the filing's entries live: those of messages queued one after another lie side by side, so that taking
    // the messages off the head, one answer after another, reads and unlinks entries next to each other rather than
    // all over the heap, however many wait behind. Given back whole when nothing filed waits.
    std::pmr::unsynchronized_pool_resource m_filingPool;
    // The waiting messages that were replaceable when inserted.
    using Replaceable = std::pmr::unordered_multimap<Filing, const CDeviceMessage*, FilingHash>;
    Replaceable m_replaceable{&m_filingPool};
    // The stores and recalls waiting.
    std::size_t m_fencesWaiting = 0;
};
