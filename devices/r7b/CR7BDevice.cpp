#include "devices/r7b/CR7BDevice.h"

#include "core/CCore.h"

CR7BDevice::CR7BDevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{
}

int CR7BDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

void CR7BDevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    QueueBehindBulkRead(std::move(message));
}
