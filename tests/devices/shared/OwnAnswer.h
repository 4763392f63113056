#pragma once
// A device-level frame handed over as the connection hands over the answer to the message in flight: the device's
// handlers see it as the answer to a request this program sent, not as something the device did by itself.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"

#include <cstdint>
#include <mutex>
#include <vector>

inline void DeliverOwnAnswer(CDevice& device, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    CDeviceMessage frame(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    // The first waiting message it answers, as the connection names it; one no record waits for when none does.
    std::uint64_t serial = ~std::uint64_t{0};
    {
        std::lock_guard lock(device.GetMutex());
        if (const CDeviceMessage* inFlight = device.GetInFlight(); inFlight && inFlight->IsAcknowledgedBy(frame))
            serial = inFlight->GetSerial();
        for (const auto& m : device.GetQueue())
            if (serial == ~std::uint64_t{0} && m->IsAcknowledgedBy(frame))
                serial = m->GetSerial();
    }
    frame.SetAnswers(serial);
    device.TakeFrame(frame);
}
