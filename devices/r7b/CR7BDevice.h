#pragma once

#include "comm/CDSPDevice.h"

class CCore;

// An R7B processor or a ZKM61 product; models 501 and 508 can store a remote file.
class CR7BDevice : public CDSPDevice
{
public:
    static constexpr int FAMILY_ID = 5;

    CR7BDevice(CCore* owner, std::int32_t type, std::int32_t key, const std::string& name, const CMACAddress& mac);

    // CDevice
    int GetFamilyId() const override;
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override;
};
