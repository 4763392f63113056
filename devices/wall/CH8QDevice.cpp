#include "devices/wall/CH8QDevice.h"

#include "core/IFamilyHost.h"

CH8QDevice::CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{
    // A wall controller reads no presets in bulk: every message waits its turn.
    SetQueueRule(QueueRule::Appended);
}

FamilyId CH8QDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

bool CH8QDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}

void CH8QDevice::UpdatePanelFromDevice() {}
