#include "core/CRack.h"

#include <algorithm>

CRack::CRack(CCore* owner)
    : m_owner(owner)
{
}

void CRack::AddDevice(CDevice* device)
{
    m_devices.push_back(device);
}

void CRack::InsertDevice(std::size_t index, CDevice* device)
{
    index = std::min(index, m_devices.size());
    m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(index), device);
}

bool CRack::RemoveDevice(const CDevice* device)
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}

std::int32_t CRack::IndexOfDevice(const CDevice* device) const
{
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    return it == m_devices.end() ? -1 : static_cast<std::int32_t>(it - m_devices.begin());
}
