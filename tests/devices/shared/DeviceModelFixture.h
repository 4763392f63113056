#pragma once
// A system model holding one device of a DSP family, online, with a main window that keeps what the device posts:
// the base of a family's tests of parameter access, records and receive handling.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "foundation/types/CMACAddress.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The head of a queued frame and its payload.
struct QueuedDeviceFrame {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;
    bool keepUnmerged;
};

// Public throughout, so that the rows of table tests can arrange and inspect it. `Device` is made as
// MakeFamilyDevice makes it.
template <class Device>
class DeviceModelFixture : public ::testing::Test {
public:
    static constexpr std::int32_t kKey = 7;

    explicit DeviceModelFixture(std::int32_t model)
    {
        core.SetMainWindow(&window);
        device = AddDevice(model, kKey);
        CCoreTestAccess::SetOnline(core, true);
    }
    ~DeviceModelFixture() override { core.SetMainWindow(nullptr); }

    // Another device of the family in the same system.
    Device* AddDevice(std::int32_t model, std::int32_t key)
    {
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x42, 0x00, std::uint8_t(key)};
        return CCoreTestAccess::AddDevice(core, MakeFamilyDevice<Device>(core, model, key, "Stage", CMACAddress(mac)));
    }

    void Set(const CParamValue& value, bool sendToDevice = true)
    {
        std::vector<CIntRect> dirty;
        core.SetParamValue(value, CParamChange{.dirtyRects = &dirty, .sendToDevice = sendToDevice});
    }
    CParamValue Get(const CParamAddress& address) { return core.GetParamValue(address); }
    CParamAddress Address(int channel, int type, int param, int sub = 0, int extra = 0) const
    {
        return CParamAddress(kKey, channel, type, param, sub, extra);
    }

    // Empties the device's queue and returns what it held, head first.
    static std::vector<QueuedDeviceFrame> TakeQueue(Device& from)
    {
        std::lock_guard lock(from.GetMutex());
        std::vector<QueuedDeviceFrame> frames;
        for (const auto& m : from.GetQueue())
            frames.push_back({m->GetIndex(), m->GetSubIndex(), m->GetCommand(),
                              std::vector<std::uint8_t>(m->GetPayload(), m->GetPayload() + m->GetLength()),
                              m->IsKeepUnmerged()});
        from.ClearQueue();
        return frames;
    }
    std::vector<QueuedDeviceFrame> TakeQueue() { return TakeQueue(*device); }

    CCore core;
    RecordingWindow window;
    Device* device = nullptr;
};
