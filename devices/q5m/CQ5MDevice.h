#pragma once

#include "comm/CDSPDevice.h"

class CCore;

// A Q5M processor; also reachable over the USB-to-SPI bridge.
class CQ5MDevice : public CDSPDevice
{
public:
    static constexpr int FAMILY_ID = 1;

    CQ5MDevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac,
               UsbBridgeHandle bridge);

    // CDevice
    int GetFamilyId() const override;
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override;
};
