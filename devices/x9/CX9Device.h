#pragma once

#include "comm/CDSPDevice.h"

class IFamilyHost;

// An X9 processor.
class CX9Device : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{3};

    CX9Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac);

    // CDevice
    FamilyId GetFamilyId() const override;
};
