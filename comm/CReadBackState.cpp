#include "comm/CReadBackState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

void CReadBackState::OweSlot(int slot, bool wholeDirectory)
{
    m_directoryDue = m_directoryDue || wholeDirectory;
    if (std::find(m_slotsDue.begin(), m_slotsDue.end(), slot) == m_slotsDue.end())
        m_slotsDue.push_back(slot);
}

bool CReadBackState::IsSlotOwed(int slot) const
{
    return m_directoryDue || std::find(m_slotsDue.begin(), m_slotsDue.end(), slot) != m_slotsDue.end();
}

CReadBackState::Reads CReadBackState::Take(bool withSettings, std::uint64_t lastSerial)
{
    // A read under way is not followed by another yet: its answers may well tell what the cause asks, and a second
    // read behind it, whose answers could call for a third, would keep a slow device busy for ever.
    if (IsUnderWay())
        return {};
    Reads reads;
    reads.directory = std::exchange(m_directoryDue, false);
    reads.slots = std::exchange(m_slotsDue, {});
    if (withSettings) {
        reads.whole = std::exchange(m_settingsDue, false);
        reads.notice = std::exchange(m_noticeDue, false) && !reads.whole;
    }
    // What is read from now on tells each slot taken.
    for (int slot : reads.slots) {
        ForgetSlotRead(slot);
        m_slotsRead.emplace_back(slot, lastSerial);
    }
    return reads;
}

void CReadBackState::Start(std::uint64_t after, std::uint64_t upTo, bool settings, std::size_t waiting)
{
    m_after = after;
    m_upTo = upTo;
    m_ofSettings = settings;
    m_waiting = waiting;
}

void CReadBackState::CountRead(std::uint64_t serial, int change)
{
    if (!IsOwnRead(serial))
        return;
    if (change > 0)
        ++m_waiting;
    else if (m_waiting > 0)
        --m_waiting;
}

std::optional<std::uint64_t> CReadBackState::SlotReadSince(int slot) const
{
    const auto read = std::find_if(m_slotsRead.begin(), m_slotsRead.end(),
                                   [slot](const std::pair<int, std::uint64_t>& r) { return r.first == slot; });
    return read != m_slotsRead.end() ? std::optional(read->second) : std::nullopt;
}

void CReadBackState::ForgetSlotRead(int slot)
{
    std::erase_if(m_slotsRead, [slot](const std::pair<int, std::uint64_t>& r) { return r.first == slot; });
}
