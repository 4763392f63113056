#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCore;
class CDevice;

// A named, ordered group of devices; every device of the system sits in one
// rack. The rack does not own its devices (CCore does). UI thread only.
class CRack
{
public:
    explicit CRack(CCore* owner);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsCollapsed() const { return m_collapsed != 0; }

    // Rows in sidebar order.
    const std::vector<CDevice*>& GetDevices() const { return m_devices; }
    void AddDevice(CDevice* device);
    // Inserts at `index`, or appends when the index is past the end.
    void InsertDevice(std::size_t index, CDevice* device);
    // Removes the first entry equal to the pointer; false when it is not here.
    bool RemoveDevice(const CDevice* device);
    // Index of the device's row, -1 when it is not in this rack.
    std::int32_t IndexOfDevice(const CDevice* device) const;

private:
    CCore* m_owner = nullptr;
    std::vector<CDevice*> m_devices;
    std::string m_name = "Rack";
    std::uint8_t m_collapsed = 0;
    std::uint8_t m_reserved = 0;
};
