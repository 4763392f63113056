// A device whose current settings link channels that hold different blocks on the device (as after recalling a
// preset whose linked channels differ, lock bytes included) is read by going online as the user does. The device
// applies its own links and reports every channel, so the model ends holding each channel as reported: the last
// channel reported gives nothing to the channels linked with it. A change the user then makes on one of them reaches
// the others on the device as in the model: the same fields, mute and polarity staying per channel.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linked_channels_read {

using namespace held_settings;

class LinkedChannelsReadOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    LinkedChannelsReadOnlineTest() : family(GetParam())
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        family.linkDiffering(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~LinkedChannelsReadOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    const HeldFamily family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
};

TEST_P(LinkedChannelsReadOnlineTest, EachLinkedChannelHoldsWhatTheDeviceReportsOfIt)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(online.Settle());
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// Changes of the first linked output, each sent to the device as a panel or the lock page sends it.
struct LinkedChange {
    const char* what;
    int objectType;
    int param;
    ParamValueType valueType;
    std::int32_t value;
};

const LinkedChange kLinkedChanges[] = {
    {"gain", 0, 0, PVT_HUNDREDTHS, -600},
    {"mute", 0, 1, PVT_BOOL, 1},
    {"gain lock byte", 0, 6, PVT_INDEX, 1},
    {"delay", 2, 0, PVT_DELAY, 1500},
};

TEST_P(LinkedChannelsReadOnlineTest, AChangeOfALinkedChannelReachesTheDeviceAsTheModel)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(online.Settle());
    const int firstOutput = preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
    const int channel = firstOutput + family.linkedOutputs[0];
    for (const LinkedChange& change : kLinkedChanges) {
        SCOPED_TRACE(change.what);
        const CParamAddress address(device->GetKey(), channel, change.objectType, change.param, 0, 0);
        const CParamValue value = change.valueType == PVT_HUNDREDTHS
                                      ? CParamValue(address, change.value)
                                      : CParamValue(address, change.value, change.valueType);
        ParamRouting::SetParamValue(value, CParamChange{.sendToDevice = true});
        ASSERT_TRUE(online.Settle());
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, LinkedChannelsReadOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace linked_channels_read
