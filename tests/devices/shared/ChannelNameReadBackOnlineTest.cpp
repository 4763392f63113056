// A channel's name the user gives it is kept by the device, so that reading the device back, as after a change made
// at the device, leaves the name in the model: whether the device tells of its change while the name waits for its
// answer or once that was handled. For each family whose device keeps channel names: an input and outputs, on the
// R7C the first output, the last one the routing block carries a name of (only its first bytes) and a later one.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace channel_name_read_back {

using namespace held_settings;

struct NamingFamily {
    const char* name;
    std::int32_t nameEvent; // the device-level event that names the channel its word names
    std::vector<std::pair<int, const char*>> names;
};

void PrintTo(const NamingFamily& family, std::ostream* out)
{
    *out << family.name;
}

const NamingFamily kFamilies[] = {
    {"R7B", 21, {{2, "Kick"}, {12, "Subwoofer L"}}},
    {"R7C", 22, {{2, "Kick"}, {8, "Subwoofer L"}, {12, "Fill R"}}},
};

class ChannelNameReadBackOnlineTest : public ::testing::TestWithParam<std::tuple<NamingFamily, bool>>,
                                      protected HeldOnline {
protected:
    ChannelNameReadBackOnlineTest() : HeldOnline(std::get<0>(GetParam()).name) {}
};

TEST_P(ChannelNameReadBackOnlineTest, AChangeMadeAtTheDeviceAfterANameWasSentLeavesTheName)
{
    const NamingFamily& naming = std::get<0>(GetParam());
    const bool answered = std::get<1>(GetParam());
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);

    for (const auto& [channel, text] : naming.names)
        core.SetParamValue(
            CParamValue(CParamAddress(device->GetKey(), CParamAddress::kDeviceLevel, channel, naming.nameEvent, 0, 0),
                        std::string(text)),
            CParamChange{});
    if (answered) {
        ASSERT_TRUE(online.Settle());
    }
    const std::size_t told = emulated->CountSentCommand(DEVCMD_SETTINGS_CHANGED);
    emulated->ChangeByItself({});
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountSentCommand(DEVCMD_SETTINGS_CHANGED) > told; }));
    ASSERT_TRUE(online.Settle());

    for (const auto& [channel, text] : naming.names)
        EXPECT_EQ(device->GetChannelName(channel), text) << "channel " << channel;
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, ChannelNameReadBackOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<NamingFamily, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_AfterItsAnswer" : "_WhileTheNameWaits");
                         });

} // namespace channel_name_read_back
