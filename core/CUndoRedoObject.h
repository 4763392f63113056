#pragma once

#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDevice;
class CRack;

// Where a removed device stood, so that undoing the removal puts it back
// there. The rack is only compared with the racks still in the system.
struct CDevicePlace {
    static constexpr std::size_t END = static_cast<std::size_t>(-1);

    CRack* rack = nullptr;
    std::size_t rackIndex = END;
    std::size_t listIndex = END;
};

// One member entry a removed device had in a link, and where in the member
// list it stood. The link is named by its serial, so a link deleted since is
// recognised as gone.
struct CLinkMembership {
    std::uint64_t linkSerial = 0;
    int index = 0;
    CParamAddress member;
};

// One undo or redo step. Kind 0: a device was removed; the record owns the
// device, which lives only here while it is out of the system, and
// disconnects it when it goes. Kind 1: a device was added; the device is in
// the system and only observed. Kind 2: the parameter values to restore.
class CUndoRedoObject {
public:
    enum Kind : std::int32_t {
        DeviceRemoved = 0,
        DeviceAdded = 1,
        ParamValues = 2,
    };

    // A kind 0 record that keeps the removed device.
    static std::unique_ptr<CUndoRedoObject> DeviceRemovedRecord(std::unique_ptr<CDevice> device);
    // A kind 1 record of a device that the system holds.
    static std::unique_ptr<CUndoRedoObject> DeviceAddedRecord(CDevice& device);
    // A value record holding one value.
    explicit CUndoRedoObject(std::unique_ptr<CParamValue> value);
    // An empty value record; the creator appends values (a multi-band change
    // saves several).
    CUndoRedoObject();
    // A kind 0 record's device still here is disconnected, then deleted.
    virtual ~CUndoRedoObject();

    CUndoRedoObject(const CUndoRedoObject&) = delete;
    CUndoRedoObject& operator=(const CUndoRedoObject&) = delete;

    std::int32_t GetKind() const { return m_kind; }
    // The device of a kind 0 or 1 record; null for values and once taken.
    CDevice* GetDevice() const { return m_ownedDevice ? m_ownedDevice.get() : m_addedDevice; }
    // Hands a kind 0 record's device over (back to the system); null for the
    // other kinds.
    std::unique_ptr<CDevice> TakeDevice();
    const std::vector<std::unique_ptr<CParamValue>>& GetValues() const { return m_values; }
    void AddValue(std::unique_ptr<CParamValue> value);

    const CDevicePlace& GetPlace() const { return m_place; }
    void SetPlace(const CDevicePlace& place) { m_place = place; }
    // A kind 0 record's link entries, in link order and, within a link, in
    // rising index order, so inserting them in turn rebuilds each list.
    const std::vector<CLinkMembership>& GetLinkMemberships() const { return m_linkMemberships; }
    void SetLinkMemberships(std::vector<CLinkMembership> memberships) { m_linkMemberships = std::move(memberships); }

private:
    explicit CUndoRedoObject(std::int32_t kind);

    std::unique_ptr<CDevice> m_ownedDevice; // kind 0
    CDevice* m_addedDevice = nullptr;       // kind 1
    std::vector<std::unique_ptr<CParamValue>> m_values;
    std::int32_t m_kind = ParamValues;
    CDevicePlace m_place;
    std::vector<CLinkMembership> m_linkMemberships;
};
