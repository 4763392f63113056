#include "devices/r7a/CR7ADevice.h"

#include "core/CCore.h"

CR7ADevice::CR7ADevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac)
{
    m_usbHandle = bridge;
}

int CR7ADevice::GetFamilyId() const
{
    return FAMILY_ID;
}

void CR7ADevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    QueueBehindBulkRead(std::move(message));
}
