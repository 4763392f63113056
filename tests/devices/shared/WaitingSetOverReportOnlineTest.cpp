// A change made at the device while the program's own set of the same channel's gain waits in the queue: the set
// carries the channel's whole gain block as the program held it when the user made the set, and the device takes
// every field of it after its own change. So the model takes the device's report under the waiting set, whole: it
// shows the block as the set sends it until the device answers, and then ends holding what the device holds.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace waiting_set_over_report {

using namespace held_settings;

// The families whose sets of a gain block carry the whole block: those whose device links its channels.
std::vector<HeldFamily> WholeBlockFamilies()
{
    return LinkingHeldFamilies();
}

class WaitingSetOverReportOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    WaitingSetOverReportOnlineTest() : family(GetParam())
    {
        // A request the device does not answer is written again late enough for its reports to come meanwhile.
        CConnectionTimings timings = m_timings;
        timings.replyChecks = 30;
        CConnectionTimings::Set(timings);
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        played = online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~WaitingSetOverReportOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        CConnectionTimings::Set(m_timings);
    }

    static void Send(const CParamValue& value)
    {
        ParamRouting::SetParamValue(value, CParamChange{.sendToDevice = true});
    }

    const HeldFamily family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    IEmuPlayedDevice* played = nullptr;
    CCore core;
    RecordingWindow window;

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

TEST_P(WaitingSetOverReportOnlineTest, TheReportIsTakenUnderTheWholeBlockTheSetSends)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(online.Settle());
    ASSERT_NE(played, nullptr);
    const std::int32_t key = device->GetKey();
    const CParamAddress gain(key, 0, 0, 0, 0, 0);
    const CParamAddress mute(key, 0, 0, 1, 0, 0);
    const CParamAddress otherDelay(key, 1, 2, 0, 0, 0);
    Send(CParamValue(gain, -1700));
    Send(CParamValue(mute, 0, PVT_BOOL));
    ASSERT_TRUE(online.Settle());

    // The device answers a request in flight only when the program writes it again, and the mute set waits behind
    // it meanwhile.
    const auto gainSetsOf = [&](int channel) {
        return emulated->CountReceived([channel](const CEmuFrame& f) { return f.index == channel && f.subIndex == 0; });
    };
    const std::size_t sets = gainSetsOf(0);
    const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
    emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
    device->SendSystemFlag(0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
    Send(CParamValue(mute, 1, PVT_BOOL));
    // Meanwhile the device's panel changes the gain, and then another channel's delay, each told at once.
    ASSERT_TRUE(played->ChangeAtPanel(0, 0, 0, -5450));
    ASSERT_TRUE(played->ChangeAtPanel(1, 2, 0, 4321));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return ParamRouting::GetParamValue(otherDelay).GetInt() == 4321; }))
        << "the device's reports were never taken";
    ASSERT_EQ(gainSetsOf(0), sets) << "the mute set was written before the reports came";
    EXPECT_EQ(ParamRouting::GetParamValue(gain).GetHundredths(), -1700) << "the set sends the gain the user saw";
    EXPECT_EQ(ParamRouting::GetParamValue(mute).GetInt(), 1);

    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(ParamRouting::GetParamValue(gain).GetHundredths(), -1700);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, WaitingSetOverReportOnlineTest, ::testing::ValuesIn(WholeBlockFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace waiting_set_over_report
