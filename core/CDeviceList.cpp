#include "core/CDeviceList.h"

#include "comm/CDevice.h"

#include <algorithm>
#include <utility>

CDeviceList::CDeviceList() = default;

CDeviceList::~CDeviceList()
{
    Clear();
}

CDeviceList::CDeviceList(CDeviceList&& other) noexcept
{
    swap(other);
}

CDeviceList& CDeviceList::operator=(CDeviceList&& other) noexcept
{
    CDeviceList old(std::move(*this));
    swap(other);
    return *this;
}

CDevice* CDeviceList::Find(std::int32_t key) const
{
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : it->second;
}

CDevice* CDeviceList::Insert(std::size_t index, std::unique_ptr<CDevice> owned)
{
    CDevice* device = owned.get();
    index = std::min(index, m_devices.size());
    m_devices.insert(m_devices.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    // A second device with a listed key may now stand before the first.
    if (!m_byKey.try_emplace(device->GetKey(), device).second)
        Reindex(device->GetKey());
    return device;
}

CDevice* CDeviceList::Append(std::unique_ptr<CDevice> device)
{
    return Insert(m_devices.size(), std::move(device));
}

std::unique_ptr<CDevice> CDeviceList::Take(const CDevice* device)
{
    const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                                 [device](const std::unique_ptr<CDevice>& d) { return d.get() == device; });
    if (it == m_devices.end())
        return nullptr;
    std::unique_ptr<CDevice> taken = std::move(*it);
    m_devices.erase(it);
    if (Find(taken->GetKey()) == taken.get())
        Reindex(taken->GetKey());
    return taken;
}

void CDeviceList::Clear()
{
    // The device's destructor only cuts its connection off; Disconnect also
    // lets the family and the main window know.
    for (const std::unique_ptr<CDevice>& device : m_devices) {
        if (device->IsOnline())
            device->Disconnect();
    }
    // Deleted outside the list, so that nothing a destructor reaches finds
    // a half-deleted device in it.
    std::vector<std::unique_ptr<CDevice>> doomed;
    doomed.swap(m_devices);
    m_byKey.clear();
}

void CDeviceList::swap(CDeviceList& other) noexcept
{
    m_devices.swap(other.m_devices);
    m_byKey.swap(other.m_byKey);
}

void CDeviceList::Reindex(std::int32_t key)
{
    const auto first = std::find_if(m_devices.begin(), m_devices.end(),
                                    [key](const std::unique_ptr<CDevice>& d) { return d->GetKey() == key; });
    if (first == m_devices.end())
        m_byKey.erase(key);
    else
        m_byKey[key] = first->get();
}
