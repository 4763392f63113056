// A device of each DSP family that holds settings no fresh device has, in every block of its current settings and
// of its stored presets (values that differ from the factory's, from channel to channel and from preset to preset,
// some at the ends of their ranges), is read by going online as the user does, getting the settings from the
// device. The model then holds what the device holds, block by block, and so does the system file saved then and
// opened again. The blocks are compared in the emulator's own layouts: the program's block images of a preset are
// the bytes it would send the device to put it back.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace every_family_held_settings {

using namespace held_settings;

class EveryFamilyHeldSettingsOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    EveryFamilyHeldSettingsOnlineTest()
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(GetParam()));
        GetParam().hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~EveryFamilyHeldSettingsOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
    CScratchFolder folder;
};

TEST_P(EveryFamilyHeldSettingsOnlineTest, TheModelAndTheSavedFileHoldEveryBlockOfEveryPresetTheDeviceHolds)
{
    const HeldFamily& family = GetParam();
    const CMACAddress mac = HeldDeviceMac(*emulated);
    CDevice* device = online.GoOnline(core, mac);
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }))
        << "the stored presets were never read";
    ASSERT_TRUE(online.Settle());
    {
        SCOPED_TRACE("read online");
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Stored);
    }

    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "held.vma", mac);
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    ExpectModelHoldsDevice(family, *reopened, online.emulator, *emulated, Compared::Filed);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyHeldSettingsOnlineTest, ::testing::ValuesIn(HeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace every_family_held_settings
