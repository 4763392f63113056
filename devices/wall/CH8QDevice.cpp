#include "devices/wall/CH8QDevice.h"

#include "core/IFamilyHost.h"

#include <algorithm>

CH8QDevice::CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{
    // A wall controller reads no presets in bulk: every message waits its turn.
    SetQueueRule(QueueRule::Appended);
}

FamilyId CH8QDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

bool CH8QDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}

void CH8QDevice::UpdatePanelFromDevice() {}

void CH8QDevice::SetItemSlot(int slot, std::uint32_t word, std::unique_ptr<CRemoteControlItemData> item)
{
    if (slot < 0 || slot >= kItemSlots)
        return;
    m_itemSlots[std::size_t(slot)] = word;
    m_items[std::size_t(slot)] = std::move(item);
}

std::uint32_t CH8QDevice::GetItemSlotWord(int slot) const
{
    return slot >= 0 && slot < kItemSlots ? m_itemSlots[std::size_t(slot)] : 0;
}

const CRemoteControlItemData* CH8QDevice::GetItem(int slot) const
{
    return slot >= 0 && slot < kItemSlots ? m_items[std::size_t(slot)].get() : nullptr;
}

std::int32_t CH8QDevice::GetItemCount() const
{
    return std::int32_t(
        std::count_if(m_itemSlots.begin(), m_itemSlots.end(), [](std::uint32_t word) { return word != 0; }));
}
