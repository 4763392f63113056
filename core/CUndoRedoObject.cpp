#include "core/CUndoRedoObject.h"

#include "comm/CDevice.h"

CUndoRedoObject::CUndoRedoObject(std::int32_t kind) : m_kind(kind) {}

std::unique_ptr<CUndoRedoObject> CUndoRedoObject::DeviceRemovedRecord(std::unique_ptr<CDevice> device)
{
    std::unique_ptr<CUndoRedoObject> record(new CUndoRedoObject(DeviceRemoved));
    record->m_ownedDevice = std::move(device);
    return record;
}

std::unique_ptr<CUndoRedoObject> CUndoRedoObject::DeviceAddedRecord(CDevice& device)
{
    std::unique_ptr<CUndoRedoObject> record(new CUndoRedoObject(DeviceAdded));
    record->m_addedDevice = &device;
    return record;
}

CUndoRedoObject::CUndoRedoObject(std::unique_ptr<CParamValue> value)
{
    m_values.push_back(std::move(value));
}

CUndoRedoObject::CUndoRedoObject() = default;

CUndoRedoObject::~CUndoRedoObject()
{
    // A device removed while online kept its connection so that undo could
    // bring it back connected; the device's own destructor only cuts the
    // connection off, Disconnect also tells the family and the main window.
    if (m_ownedDevice && m_ownedDevice->IsOnline())
        m_ownedDevice->Disconnect();
}

void CUndoRedoObject::AddValue(std::unique_ptr<CParamValue> value)
{
    m_values.push_back(std::move(value));
}

std::unique_ptr<CDevice> CUndoRedoObject::TakeDevice()
{
    return std::move(m_ownedDevice);
}
