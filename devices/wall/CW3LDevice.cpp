#include "devices/wall/CW3LDevice.h"

#include "core/IFamilyHost.h"

#include <algorithm>

CW3LDevice::CW3LDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{
    // A wall controller reads no presets in bulk: every message waits its turn.
    SetQueueRule(QueueRule::Appended);
}

FamilyId CW3LDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

bool CW3LDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}

void CW3LDevice::UpdatePanelFromDevice() {}

void CW3LDevice::SetPage(int slot, std::unique_ptr<CRemoteControlItemData> page)
{
    if (slot >= 0 && slot < kPageSlots)
        m_pages[std::size_t(slot)] = std::move(page);
}

const CRemoteControlItemData* CW3LDevice::GetPage(int slot) const
{
    return slot >= 0 && slot < kPageSlots ? m_pages[std::size_t(slot)].get() : nullptr;
}

std::int32_t CW3LDevice::GetItemCount() const
{
    return std::int32_t(
        std::count_if(m_pages.begin(), m_pages.end(), [](const auto& page) { return page != nullptr; }));
}
