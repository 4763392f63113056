#include "devices/q5m/CQ5MDevice.h"

#include "core/CCore.h"

CQ5MDevice::CQ5MDevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac)
{
    m_usbHandle = bridge;
}

int CQ5MDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

void CQ5MDevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    QueueBehindBulkRead(std::move(message));
}
