#pragma once

#include "comm/CDSPDevice.h"

class IFamilyHost;

// The R7C processor (model 319); also reachable over the USB-to-SPI bridge.
class CR7CDevice : public CDSPDevice {
public:
    static constexpr FamilyId FAMILY_ID{8};

    CR7CDevice(IFamilyHost* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);

    // CDevice
    FamilyId GetFamilyId() const override;
};
