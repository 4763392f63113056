#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCore;
class CDevice;
class CXPArchive;

// A named, ordered group of devices; every device of the system sits in one
// rack. The rack does not own its devices (CCore does). The panels draw it
// (CRackView). UI thread only.
class CRack {
public:
    // Named "Rack", empty, expanded. The owner is asked for devices by key
    // when a rack is loaded.
    explicit CRack(CCore* owner);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsCollapsed() const { return m_collapsed != 0; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed ? 1 : 0; }
    // Kept only to be written back unchanged.
    std::uint8_t GetReserved() const { return m_reserved; }

    // Rows in sidebar order.
    const std::vector<CDevice*>& GetDevices() const { return m_devices; }
    void AddDevice(CDevice* device);
    // Inserts at `index`, or appends when the index is past the end.
    void InsertDevice(std::size_t index, CDevice* device);
    // Removes the first entry equal to the pointer; false when it is not here.
    bool RemoveDevice(const CDevice* device);
    // Index of the device's row, -1 when it is not in this rack.
    std::int32_t IndexOfDevice(const CDevice* device) const;

    // Version 1: name, collapsed and reserved bytes, then the device keys in
    // row order. Loading looks each key up in the owner and skips keys that
    // name no device, so devices must be loaded first. A record of another
    // version leaves the rack as it was; archive failures end the record
    // quietly. Never throws.
    void Serialize(CXPArchive& ar);

private:
    CCore* m_owner = nullptr;
    std::vector<CDevice*> m_devices;
    std::string m_name = "Rack";
    std::uint8_t m_collapsed = 0;
    std::uint8_t m_reserved = 0;
};
