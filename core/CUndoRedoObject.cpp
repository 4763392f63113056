#include "core/CUndoRedoObject.h"

#include "comm/CDevice.h"

CUndoRedoObject::CUndoRedoObject(std::int32_t kind, CDevice* device)
    : m_device(device)
    , m_kind(kind)
{
}

CUndoRedoObject::CUndoRedoObject(std::unique_ptr<CParamValue> value)
{
    m_values.push_back(std::move(value));
}

CUndoRedoObject::CUndoRedoObject() = default;

CUndoRedoObject::~CUndoRedoObject() = default;

void CUndoRedoObject::AddValue(std::unique_ptr<CParamValue> value)
{
    m_values.push_back(std::move(value));
}

CDevice* CUndoRedoObject::TakeDevice()
{
    CDevice* device = m_device;
    m_device = nullptr;
    return device;
}

void CUndoRedoObject::Release()
{
    if (m_kind == DeviceRemoved && m_device != nullptr) {
        // A device removed while online kept its connection so that undo could
        // bring it back connected; it must not be deleted with it still open.
        if (m_device->IsOnline())
            m_device->Disconnect();
        delete m_device;
        m_device = nullptr;
    }
    m_values.clear();
}
