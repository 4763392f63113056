#pragma once

#include "comm/CDSPDevice.h"

class IFamilyHost;

// The H8Q touch-panel wall controller (models 405 to 407).
class CH8QDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{7};

    CH8QDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name,
               const CMACAddress& mac);

    // CDevice
    FamilyId GetFamilyId() const override;
    // Removes from the gain, routing, preset and source items of the panel;
    // nothing to remove while the controller holds no items.
    bool RemoveDeviceFromPages(const CDevice* device) override;
    void UpdatePanelFromDevice() override;
};
