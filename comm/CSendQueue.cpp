/*
 * Keeps three structures in step: the deque of messages, a parallel deque of optional filings, and
 * a multimap from filing to message for the replaceable ones. Insert, TakeAt and Clear change them
 * together, so m_filings stays as long as m_messages and m_fencesWaiting counts the stores and
 * recalls queued. TakeReplacedBy finds candidates by the newer message's filing, locates each, and
 * keeps those in front of the last fence. When the multimap empties, its pool memory is handed
 * back.
 */
#include "comm/CSendQueue.h"

#include <boost/container_hash/hash.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

CSendQueue::Filing CSendQueue::FilingOf(const CDeviceMessage& message)
{
    Filing filing{.index = message.GetIndex(),
                  .subIndex = message.GetSubIndex(),
                  .command = message.GetCommand(),
                  .length = message.GetLength(),
                  .mergeKey = message.GetMergeKey()};
    // Only a read's payload joins the filing, as a hash, so reads of different things are filed
    // apart. Writes of different values stay filed together and can replace each other.
    if (message.IsRead()) {
        const std::uint8_t* payload = message.GetPayload();
        filing.readPayload = boost::hash_range(payload, payload + message.GetLength());
    }
    return filing;
}

std::size_t CSendQueue::FilingHash::operator()(const Filing& filing) const
{
    std::size_t seed = 0;
    boost::hash_combine(seed, filing.index);
    boost::hash_combine(seed, filing.subIndex);
    boost::hash_combine(seed, filing.command);
    boost::hash_combine(seed, filing.length);
    boost::hash_combine(seed, filing.mergeKey);
    boost::hash_combine(seed, filing.readPayload);
    return seed;
}

void CSendQueue::Insert(std::size_t position, std::unique_ptr<CDeviceMessage> message)
{
    std::optional<Filing> filing;
    if (message->IsReplaceable()) {
        filing = FilingOf(*message);
        // Keyed by the filing as it is now; a later change to the message does not move its entry.
        m_replaceable.emplace(*filing, message.get());
    }
    if (IsFence(*message))
        ++m_fencesWaiting;
    // A position past the end appends, and both deques take the same position, so each filing
    // stays beside its message.
    const auto at = static_cast<std::ptrdiff_t>(std::min(position, m_messages.size()));
    m_filings.insert(m_filings.begin() + at, filing);
    m_messages.insert(m_messages.begin() + at, std::move(message));
}

std::unique_ptr<CDeviceMessage> CSendQueue::TakeHead()
{
    if (m_messages.empty())
        return nullptr;
    return TakeAt(0);
}

std::vector<std::unique_ptr<CDeviceMessage>>
CSendQueue::TakeReplacedBy(const CDeviceMessage& newer,
                           const std::function<bool(const CDeviceMessage& waiting)>& mayReplace)
{
    std::vector<std::size_t> positions;
    // Only messages with an equal filing are candidates; IsReplacedBy and mayReplace then decide.
    const auto [first, last] = m_replaceable.equal_range(FilingOf(newer));
    // Where the last store or recall waits, looked for once and only when something may be replaced.
    std::optional<std::size_t> lastFence;
    for (auto filed = first; filed != last; ++filed) {
        const CDeviceMessage* waiting = filed->second;
        if (!waiting->IsReplacedBy(newer) || (mayReplace && !mayReplace(*waiting)))
            continue;
        const std::size_t at =
            FindFromBothEnds(m_messages, 0, m_messages.size(), [waiting](const auto& m) { return m.get() == waiting; });
        // Scanned back from the end once. Because m_fencesWaiting is above zero, the loop stops at
        // a fence before passing the front. With fences at 2 and 7 of 10 messages, lastFence is 7.
        if (m_fencesWaiting > 0 && !lastFence) {
            lastFence = m_messages.size();
            while (!IsFence(*m_messages[--*lastFence])) {
            }
        }
        // A candidate at the fence itself or behind it may go: with lastFence 7, one at 5 stays
        // and one at 8 is taken.
        if (lastFence && *lastFence > at)
            continue;
        positions.push_back(at);
    }
    // From the back, so that the positions still ahead stay where they were.
    std::sort(positions.begin(), positions.end());
    std::vector<std::unique_ptr<CDeviceMessage>> taken(positions.size());
    // Positions are sorted ascending, so filling taken[n] from the highest down returns the
    // messages in queue order.
    for (std::size_t n = positions.size(); n-- > 0;)
        taken[n] = TakeAt(positions[n]);
    return taken;
}

void CSendQueue::Clear()
{
    m_fencesWaiting = 0;
    m_replaceable.clear();
    // m_replaceable is emptied first, so the swap in ReleaseFiling leaves no entry in the pool it
    // releases.
    ReleaseFiling();
    m_filings.clear();
    m_messages.clear();
}

void CSendQueue::ReleaseFiling()
{
    // Swapped for an empty filing, which holds no buckets, so that no memory of the pool is left in use.
    Replaceable(&m_filingPool).swap(m_replaceable);
    // The swapped-out map and its buckets were destroyed at the end of the previous statement, so
    // nothing uses the pool when it is released.
    m_filingPool.release();
}

bool CSendQueue::IsFence(const CDeviceMessage& message)
{
    return message.GetIndex() == DEVICE_OBJECT_INDEX &&
           (message.GetCommand() == DEVCMD_STORE_PRESET || message.GetCommand() == DEVCMD_RECALL_PRESET);
}

std::unique_ptr<CDeviceMessage> CSendQueue::TakeAt(std::size_t position)
{
    const auto at = static_cast<std::ptrdiff_t>(position);
    // Moved out before the erase, so the message stays usable for the fence count and the multimap
    // lookup below.
    std::unique_ptr<CDeviceMessage> message = std::move(m_messages[position]);
    m_messages.erase(m_messages.begin() + at);
    if (IsFence(*message))
        --m_fencesWaiting;
    // Only the entry pointing at this message is erased, since others with an equal filing may
    // still wait. Taking the last filed one gives the pool back.
    if (const std::optional<Filing>& filing = m_filings[position]) {
        const auto [first, last] = m_replaceable.equal_range(*filing);
        const auto filed = std::find_if(first, last, [&](const auto& entry) { return entry.second == message.get(); });
        if (filed != last)
            m_replaceable.erase(filed);
        if (m_replaceable.empty())
            ReleaseFiling();
    }
    m_filings.erase(m_filings.begin() + at);
    return message;
}
