#pragma once

#include "foundation/types/CObserverSpan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CDevice;

// The devices of the system in order of addition. The list owns them and
// keeps an index by key in step with itself, so that a lookup by key does not
// walk the list. A device's key never changes while it is listed. Two devices
// may share a key (a file can hold them); Find then answers the first in list
// order, as a walk would. UI thread only.
class CDeviceList {
public:
    using value_type = CDevice*;
    using iterator = CObserverSpan<CDevice>::Iterator;
    using const_iterator = iterator;

    CDeviceList();
    // Disconnects the devices still connected, then deletes every device.
    ~CDeviceList();
    CDeviceList(CDeviceList&& other) noexcept;
    CDeviceList& operator=(CDeviceList&& other) noexcept;
    CDeviceList(const CDeviceList&) = delete;
    CDeviceList& operator=(const CDeviceList&) = delete;

    CObserverSpan<CDevice> Observers() const { return CObserverSpan<CDevice>(m_devices); }
    iterator begin() const { return Observers().begin(); }
    iterator end() const { return Observers().end(); }
    std::size_t size() const { return m_devices.size(); }
    bool empty() const { return m_devices.empty(); }
    CDevice* operator[](std::size_t index) const { return Observers()[index]; }

    // The first device with the key, null when none.
    CDevice* Find(std::int32_t key) const;
    // Takes ownership and inserts at the index, or appends when the index is
    // past the end. Returns the device, which the list keeps.
    CDevice* Insert(std::size_t index, std::unique_ptr<CDevice> device);
    CDevice* Append(std::unique_ptr<CDevice> device);
    // Takes the device out and hands it over, connected or not; null when it
    // is not in the list.
    std::unique_ptr<CDevice> Take(const CDevice* device);
    // Disconnects the devices still connected, then deletes every device.
    void Clear();
    void swap(CDeviceList& other) noexcept;

private:
    // Points the key's entry at the first device with that key, or drops it.
    void Reindex(std::int32_t key);

    std::vector<std::unique_ptr<CDevice>> m_devices;
    std::unordered_map<std::int32_t, CDevice*> m_byKey;
};
