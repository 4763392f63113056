#include "devices/zkn52/CZKN52Device.h"

#include "core/IFamilyHost.h"

CZKN52Device::CZKN52Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                           const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{}

FamilyId CZKN52Device::GetFamilyId() const
{
    return FAMILY_ID;
}
