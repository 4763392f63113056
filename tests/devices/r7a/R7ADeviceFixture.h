#pragma once
// A system model holding one online R7A device, with a main window that keeps what the device posts, for the
// tests of the device's parameter access and receive handling.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "foundation/types/CMACAddress.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CWindow.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The head of a queued frame and its payload.
struct QueuedFrame {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;
    bool keepUnmerged;
};

// The header command, or the block number of a block message, of each frame in queue order.
inline std::vector<std::int32_t> BlocksQueued(const std::vector<QueuedFrame>& frames)
{
    std::vector<std::int32_t> blocks;
    for (const QueuedFrame& f : frames)
        blocks.push_back(f.command != DEVCMD_SET_BLOCK ? f.command
                         : f.payload.size() < 8
                             ? -1
                             : std::int32_t(std::uint32_t(f.payload[4]) | std::uint32_t(f.payload[5]) << 8 |
                                            std::uint32_t(f.payload[6]) << 16 | std::uint32_t(f.payload[7]) << 24));
    return blocks;
}

// Public throughout, so that the rows of table tests can arrange and inspect it.
class R7ADeviceTest : public ::testing::Test {
public:
    static constexpr std::int32_t kKey = 7;
    static constexpr std::int32_t kModel = 301;

    R7ADeviceTest()
    {
        core.SetMainWindow(&window);
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x41, 0x00, 0x01};
        device = CCoreTestAccess::AddDevice(
            core, std::make_unique<CR7ADevice>(&core, kModel, kKey, "Stage", CMACAddress(mac), nullptr));
        CCoreTestAccess::SetOnline(core, true);
    }
    ~R7ADeviceTest() override { core.SetMainWindow(nullptr); }

    // The device's records, as the tests arrange and inspect them.
    CR7ASettings& Settings() { return device->m_settings; }
    CR7APresetHeader& Header() { return device->m_header; }
    CDeviceInfoRecord& Info() { return device->m_info; }
    CR7ASettings& Preset(int slot) { return device->m_presets.Edit(std::size_t(slot)); }
    CR7APresetHeader& PresetHeader(int slot) { return device->m_presetHeaders[std::size_t(slot)]; }
    std::uint8_t& PresetStored(int slot) { return device->m_presetStored[std::size_t(slot)]; }
    void SetRoutingEdit(bool on) { device->m_routingEdit = on; }

    // Locks the device with a PIN, restricted access allowed, and the given permission bits.
    void LockWithPermissions(std::uint32_t permissions)
    {
        Info().lockWord = 0x20000 | 4321;
        Info().permissionWord = permissions;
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
    std::vector<QueuedFrame> TakeQueue()
    {
        std::lock_guard lock(device->GetMutex());
        std::vector<QueuedFrame> frames;
        for (const auto& m : device->GetQueue())
            frames.push_back({m->GetIndex(), m->GetSubIndex(), m->GetCommand(),
                              std::vector<std::uint8_t>(m->GetPayload(), m->GetPayload() + m->GetLength()),
                              m->IsKeepUnmerged()});
        device->ClearQueue();
        return frames;
    }

    CCore core;
    RecordingWindow window;
    CR7ADevice* device = nullptr;
};
