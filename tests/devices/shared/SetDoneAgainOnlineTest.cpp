// The user's set of an output that the device links to another is written again for want of its answer, and the
// device, which took the first write, changes the same output's gain at its own panel before it takes the second
// (its link carries the gain to the partner). The second write carries the output's gain as the model held it when
// the user made the set, and the device's link carries to the partner only what the set names. The answer to the
// second write, alike the first, tells that the device took the set again: the partner keeps the panel's gain.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace set_done_again {

using namespace held_settings;

class SetDoneAgainOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    SetDoneAgainOnlineTest() : family(GetParam())
    {
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(m_timings));
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        played = online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~SetDoneAgainOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        CConnectionTimings::Set(m_timings);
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

TEST_P(SetDoneAgainOnlineTest, TheLinkedOutputKeepsWhatTheDeviceChangedBetweenTheTwoWritesOfASet)
{
    family.linkDiffering(online.emulator, *emulated);
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(online.Settle());
    ASSERT_NE(played, nullptr);
    const int firstOutput = preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
    const int set = firstOutput + family.linkedOutputs[0];
    const int partner = firstOutput + family.linkedOutputs[1];
    const std::int32_t key = device->GetKey();
    const CParamAddress mute(key, set, 0, 1, 0, 0);
    const CParamAddress partnerGain(key, partner, 0, 0, 0, 0);
    constexpr std::int32_t kPanelGain = -1250;
    ASSERT_NE(ParamRouting::GetParamValue(partnerGain).GetHundredths(), kPanelGain);

    const auto writesOfSet = [&] {
        return emulated->CountReceived([&](const CEmuFrame& f) { return f.index == set && f.subIndex == 0; });
    };
    const std::size_t writes = writesOfSet();
    const auto answersAboutSet = [&] {
        std::vector<CEmuFrame> frames;
        for (const CEmuEvent& event : emulated->Events())
            if (event.sent && event.frame.index == set && event.frame.subIndex == 0)
                frames.push_back(event.frame);
        return frames;
    };
    const std::size_t answers = answersAboutSet().size();
    // Set on the emulator's thread, between the two writes.
    std::atomic<bool> changedAtPanel = false;
    emulated->AnswerNextOnlyWhenRepeated([&](const CEmuFrame& f) { return f.index == set && f.subIndex == 0; },
                                         [&] { changedAtPanel = played->ChangeAtPanel(set, 0, 0, kPanelGain); });
    ParamRouting::SetParamValue(CParamValue(mute, 1 - ParamRouting::GetParamValue(mute).GetInt(), PVT_BOOL),
                                CParamChange{.sendToDevice = true});
    // A request behind it, which the device answers after both writes: once it is answered, the model took all.
    device->SendSystemFlag(0);
    // The device answers both writes alike: the first answer, then the panel's report, then the second.
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        const std::vector<CEmuFrame> sent = answersAboutSet();
        return sent.size() > answers &&
               std::count(sent.begin() + std::ptrdiff_t(answers), sent.end(), sent[answers]) > 1;
    })) << "the device did not answer the two writes alike";
    ASSERT_TRUE(online.Settle());
    ASSERT_EQ(writesOfSet(), writes + 2) << "the set was not written again";
    ASSERT_TRUE(changedAtPanel) << "the device's panel changed nothing";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, SetDoneAgainOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace set_done_again
