// A channel's name the user gives it is kept by the device, so that reading the device back, as after a change made
// at the device, leaves the name in the model: whether the device tells of its change while the name waits for its
// answer or once that was handled.

#include "comm/CDeviceMessage.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace r7b_channel_name_read_back {

using namespace held_settings;

const HeldFamily& R7B()
{
    for (const HeldFamily& family : HeldFamilies())
        if (std::string(family.name) == "R7B")
            return family;
    throw std::logic_error("no held settings for the R7B");
}

// Whether the device tells of its change once the names' answers were handled.
class R7BChannelNameReadBackTest : public ::testing::TestWithParam<bool> {
protected:
    R7BChannelNameReadBackTest() : family(R7B())
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~R7BChannelNameReadBackTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    const HeldFamily& family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
};

TEST_P(R7BChannelNameReadBackTest, AChangeMadeAtTheDeviceAfterANameWasSentLeavesTheName)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    // The event that names the channel of its object-type word: an input and an output.
    constexpr std::int32_t kChannelNameEvent = 21;
    const auto name = [&](int channel, const char* text) {
        core.SetParamValue(
            CParamValue(CParamAddress(device->GetKey(), CParamAddress::kDeviceLevel, channel, kChannelNameEvent, 0, 0),
                        std::string(text)),
            CParamChange{});
    };
    name(2, "Kick");
    name(12, "Subwoofer L");
    if (GetParam())
        ASSERT_TRUE(online.Settle());
    const std::size_t told = emulated->CountSentCommand(DEVCMD_SETTINGS_CHANGED);
    emulated->ChangeByItself({});
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountSentCommand(DEVCMD_SETTINGS_CHANGED) > told; }));
    ASSERT_TRUE(online.Settle());

    EXPECT_EQ(device->GetChannelName(2), "Kick");
    EXPECT_EQ(device->GetChannelName(12), "Subwoofer L");
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Moments, R7BChannelNameReadBackTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterItsAnswer" : "WhileTheNameWaits";
                         });

} // namespace r7b_channel_name_read_back
