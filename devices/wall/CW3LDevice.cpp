#include "devices/wall/CW3LDevice.h"

#include "core/IFamilyHost.h"

CW3LDevice::CW3LDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                       const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{
    // A wall controller reads no presets in bulk: every message waits its turn.
    SetQueueRule(QueueRule::Appended);
}

FamilyId CW3LDevice::GetFamilyId() const
{
    return FAMILY_ID;
}

bool CW3LDevice::RemoveDeviceFromPages(const CDevice*)
{
    return false;
}

void CW3LDevice::UpdatePanelFromDevice() {}
