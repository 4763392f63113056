#pragma once
// A device-level frame handed over as the connection hands over the answer to the message in flight: the device's
// handlers see it as the answer to a request this program sent, not as something the device did by itself.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"

#include <cstdint>
#include <vector>

inline void DeliverOwnAnswer(CDevice& device, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    CDeviceMessage frame(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    frame.SetAnswersOwnRequest(true);
    device.TakeFrame(frame);
}
