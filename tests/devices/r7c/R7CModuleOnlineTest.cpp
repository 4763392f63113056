// A module loaded into an online R7C reaches the emulated device: the frames it receives, in their order, and the
// new module's output blocks as the device then holds them.

#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/LoudspeakerModules.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/ModuleData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Brings an R7C online against an emulated device of the same model, MAC and name, then loads a
// one-way module onto output 3. It checks the frames the emulated device receives after that
// point. Frames received while connecting are skipped, and keepalives and the index -1 poll frames
// are dropped. The remaining commands must follow the unload-then-place order that the model tests
// expect. The four placing payloads must equal what the model itself builds for preset info, slot
// 3 and channel 11 (output 3).
constexpr std::int32_t kModuleOnlineKey = 32;
// The command of the index -1 poll frames that the filter drops, so only the load's own traffic is
// compared.
constexpr std::int32_t kModulePollCommand = 111;
constexpr std::array<std::uint8_t, 6> kModuleOnlineMac = {0x02, 0x52, 0x37, 0x43, 0x00, 0x32};

// A received frame cut down to its command and payload, so frames compare whole with ==.
struct ModuleWireFrame {
    std::int32_t command;
    std::vector<std::uint8_t> payload;
    bool operator==(const ModuleWireFrame&) const = default;
};

TEST(R7CModuleOnlineTest, AModuleLoadReachesTheDeviceInItsOrder)
{
    FamilyOnline online;
    CEmulatedDevice& emulated = online.Emulate(EmuInfoRecord(CR7CDevice::kModel, kModuleOnlineMac, "Stage"));
    auto core = std::make_unique<CCore>();
    CR7CDevice* device =
        CCoreTestAccess::AddDevice(*core, std::make_unique<CR7CDevice>(core.get(), CR7CDevice::kModel, kModuleOnlineKey,
                                                                       "Stage", CMACAddress(kModuleOnlineMac.data())));
    online.Use(*device, emulated);
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());
    // The scan below starts at this index, so events logged while connecting and settling are left
    // out.
    const std::size_t seen = emulated.Events().size();

    // One module way, numbered 2, assigned to output 3 and loaded with the unlocked flag set.
    device->LoadModule(module_data::ModuleData({module_data::Channel(2, "Horn")}), module_data::Assign({3}), true);
    ASSERT_TRUE(online.Settle());
    std::vector<ModuleWireFrame> received;
    const auto events = emulated.Events();
    for (std::size_t n = seen; n < events.size(); ++n) {
        const CEmuFrame& f = events[n].frame;
        // Keeps only frames the emulated device received (not sent), minus keepalives and the
        // index -1 poll frames.
        if (!events[n].sent && f.command != DEVCMD_KEEPALIVE && !(f.index == -1 && f.command == kModulePollCommand))
            received.push_back({f.command, f.payload});
    }

    std::vector<std::int32_t> commands;
    for (const ModuleWireFrame& f : received)
        commands.push_back(f.command);
    using D = CR7CDevice;
    // First output 3's default module is unloaded (blocks and locks for channel 11, then its slot
    // and preset info). Then the new module is placed: preset info, slot 3, then blocks and locks
    // for channel 11.
    EXPECT_EQ(commands, (std::vector<std::int32_t>{D::kCmdChannelBlocks, D::kCmdOutputLocks, D::kCmdModuleSlot,
                                                   D::kCmdPresetInfo, D::kCmdPresetInfo, D::kCmdModuleSlot,
                                                   D::kCmdChannelBlocks, D::kCmdOutputLocks}));
    // The placing frames, byte for byte as the model now builds them.
    ASSERT_EQ(received.size(), 8u);
    auto payloadOf = [](std::unique_ptr<CDeviceMessage> m) {
        return std::vector<std::uint8_t>(m->GetPayload(), m->GetPayload() + m->GetLength());
    };
    // Indices 4 to 7 are the placing half; the unload frames are checked only by command.
    EXPECT_EQ(received[4].payload, payloadOf(device->NewPresetInfoMessage(0)));
    EXPECT_EQ(received[5].payload, payloadOf(device->NewModuleSlotMessage(3, 0)));
    EXPECT_EQ(received[6].payload, payloadOf(device->NewChannelBlockMessage(11, 0)));
    EXPECT_EQ(received[7].payload, payloadOf(device->NewOutputLocksMessage(11, 0)));
    // Channel(2) carries a gain of -200, the same -100 per way number that the module tests show
    // for ways 1 and 3.
    EXPECT_EQ(device->GetCurrentSettings().outputs[3].gain.gain, -200);
    // The emulated link is released before the core is destroyed.
    online.Release();
    core.reset();
}

} // namespace
