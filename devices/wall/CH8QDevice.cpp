#include "devices/wall/CH8QDevice.h"

#include "core/IFamilyHost.h"

CH8QDevice::CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{}

int CH8QDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

bool CH8QDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}

void CH8QDevice::UpdatePanelFromDevice() {}

void CH8QDevice::QueueMessage(std::unique_ptr<CDeviceMessage> message)
{
    QueueAppended(std::move(message));
}
