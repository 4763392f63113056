#pragma once

#include "core/CParamAddress.h"
#include "core/CParamValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDevice;
class CRack;

// Where a removed device stood, so that undoing the removal puts it back
// there. The rack is only compared with the racks still in the system.
struct CDevicePlace
{
    static constexpr std::size_t END = static_cast<std::size_t>(-1);

    CRack* rack = nullptr;
    std::size_t rackIndex = END;
    std::size_t listIndex = END;
};

// One member entry a removed device had in a link, and where in the member
// list it stood. The link is named by its serial, so a link deleted since is
// recognised as gone.
struct CLinkMembership
{
    std::uint64_t linkSerial = 0;
    int index = 0;
    CParamAddress member;
};

// One undo or redo step. Kind 0: a device was removed; the record owns the
// device, which lives only here while it is out of the system. Kind 1: a
// device was added; the device is in the system and not owned. Kind 2: the
// parameter values to restore, owned by the record.
class CUndoRedoObject
{
public:
    enum Kind : std::int32_t
    {
        DeviceRemoved = 0,
        DeviceAdded = 1,
        ParamValues = 2,
    };

    // A device record, without values.
    CUndoRedoObject(std::int32_t kind, CDevice* device);
    // A value record holding one value.
    explicit CUndoRedoObject(std::unique_ptr<CParamValue> value);
    // An empty value record; the creator appends values (a multi-band change
    // saves several).
    CUndoRedoObject();
    // Deletes the values, never the device: a kind 0 record's device is
    // deleted only by Release.
    virtual ~CUndoRedoObject();

    CUndoRedoObject(const CUndoRedoObject&) = delete;
    CUndoRedoObject& operator=(const CUndoRedoObject&) = delete;

    std::int32_t GetKind() const { return m_kind; }
    CDevice* GetDevice() const { return m_device; }
    // Hands the device over and forgets it (a kind 0 record gives its device
    // back to the system).
    CDevice* TakeDevice();
    const std::vector<std::unique_ptr<CParamValue>>& GetValues() const { return m_values; }
    void AddValue(std::unique_ptr<CParamValue> value);

    const CDevicePlace& GetPlace() const { return m_place; }
    void SetPlace(const CDevicePlace& place) { m_place = place; }
    // A kind 0 record's link entries, in link order and, within a link, in
    // rising index order, so inserting them in turn rebuilds each list.
    const std::vector<CLinkMembership>& GetLinkMemberships() const { return m_linkMemberships; }
    void SetLinkMemberships(std::vector<CLinkMembership> memberships) { m_linkMemberships = std::move(memberships); }

    // Disconnects and deletes a kind 0 record's device and clears the
    // pointer; deletes every value and empties the list.
    void Release();

private:
    CDevice* m_device = nullptr;
    std::vector<std::unique_ptr<CParamValue>> m_values;
    std::int32_t m_kind = ParamValues;
    CDevicePlace m_place;
    std::vector<CLinkMembership> m_linkMemberships;
};
