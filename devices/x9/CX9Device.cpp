#include "devices/x9/CX9Device.h"

#include "core/IFamilyHost.h"

CX9Device::CX9Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                     const CMACAddress& mac)
    : CDSPDevice(owner, type, key, name, mac)
{}

FamilyId CX9Device::GetFamilyId() const
{
    return FAMILY_ID;
}
