/*
 * Compares the settings messages made at construction with those made again in QueueChanged,
 * position by position, and queues only the ones whose bytes changed. Both lists come from the
 * same callback, so equal positions hold the same message kind.
 */
#include "devices/shared/ChangedSettingsMessages.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

bool SameBytes(const CDeviceMessage* a, const CDeviceMessage* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // Two nulls are equal and one null is not; otherwise sizes are compared first, so std::equal
    // never reads past b's data.
    return a->GetSize() == b->GetSize() && std::equal(a->GetData(), a->GetData() + a->GetSize(), b->GetData());
}

} // namespace

CChangedSettingsMessages::CChangedSettingsMessages(std::function<Messages()> current)
    : m_current(std::move(current)), m_before(m_current())
{}

int CChangedSettingsMessages::QueueChanged(CDevice& device) const
{
    // The lock is held while the new messages are made and queued.
    std::lock_guard lock(device.GetMutex());
    Messages now = m_current();
    int queued = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Null entries are skipped; a position past the end of the old list counts as changed.
        if (now[i] == nullptr || (i < m_before.size() && SameBytes(m_before[i].get(), now[i].get())))
            continue;
        device.QueueMessage(std::move(now[i]));
        ++queued;
    }
    return queued;
}
