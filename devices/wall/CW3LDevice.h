#pragma once

#include "comm/CDSPDevice.h"

class IFamilyHost;

// The W3L wall controller (model 401).
class CW3LDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{4};

    CW3LDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);

    // CDevice
    FamilyId GetFamilyId() const override;
    // Removes from the gain, routing, preset and source pages of the panel;
    // nothing to remove while the controller holds no pages.
    bool RemoveDeviceFromPages(const CDevice* device) override;
    void UpdatePanelFromDevice() override;
};
