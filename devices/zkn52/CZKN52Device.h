#pragma once

#include "comm/CDSPDevice.h"

class IFamilyHost;

// A ZKN52 output processor.
class CZKN52Device : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{6};

    CZKN52Device(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
                 const CMACAddress& mac);

    // CDevice
    FamilyId GetFamilyId() const override;
};
