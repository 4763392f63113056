#include "devices/r7c/CR7CDevice.h"

#include "core/IFamilyHost.h"

CR7CDevice::CR7CDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, UsbBridgeHandle bridge)
    : CDSPDevice(owner, type, key, name, mac)
{
    m_usbHandle = bridge;
}

FamilyId CR7CDevice::GetFamilyId() const
{
    return FAMILY_ID;
}
