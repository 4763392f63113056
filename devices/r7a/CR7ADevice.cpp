#include "devices/r7a/CR7ADevice.h"

#include "core/CCore.h"

CR7ADevice::CR7ADevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac)
{
    m_usbHandle = bridge;
    m_header.SetDefaultLinkMasks();
    m_info.sampleRate = 96000;
    CreatePanel();
}

int CR7ADevice::GetFamilyId() const
{
    return FAMILY_ID;
}

void CR7ADevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    QueueBehindBulkRead(std::move(message));
}

// TEMPORARY until the device object lands.
bool CR7ADevice::AreChannelsLinked(int a, int b) const
{
    if (a >= 0 && a < 4)
        return b >= 0 && b < 4 && ((m_header.linkMasks[std::size_t(a)] >> b) & 1) != 0;
    if (a >= 4 && a < 12)
        return b >= 4 && b < 12 && ((m_header.linkMasks[std::size_t(a)] >> (b - 4)) & 1) != 0;
    return false;
}
