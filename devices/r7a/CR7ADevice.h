#pragma once

#include "comm/CDSPDevice.h"

class CCore;

// An R7A processor; also reachable over the USB-to-SPI bridge.
class CR7ADevice : public CDSPDevice
{
public:
    static constexpr int FAMILY_ID = 2;

    CR7ADevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);

    // CDevice
    int GetFamilyId() const override;
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override;
};
