// A device whose current settings link channels that hold different blocks on the device (as after recalling a
// preset whose linked channels differ, lock bytes included) is read by going online as the user does. The device
// applies its own links and reports every channel, so the model ends holding each channel as reported: the last
// channel reported gives nothing to the channels linked with it.

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace linked_channels_read {

using namespace held_settings;

struct LinkedRead {
    const char* family; // a family of HeldFamilies()
    // Links two channels of the emulated device's current settings, channels its held settings tell apart.
    void (*link)(const CEmulator& emulator, const CEmulatedDevice& emulated);
};

void PrintTo(const LinkedRead& read, std::ostream* out)
{
    *out << read.family;
}

// Outputs 0 and 1 (channels 8 and 9): the first of the header's three link-mask arrays, one byte a channel.
void LinkR7B(const CEmulator& emulator, const CEmulatedDevice& emulated)
{
    CEmuR7BDevice* r7b = emulator.PlayedAs<CEmuR7BDevice>(emulated);
    std::vector<std::uint8_t> header = r7b->Header(0);
    header[276 + 8] = 0x3;
    header[276 + 9] = 0x3;
    r7b->SetHeader(0, header);
}

// Outputs 1 and 2: the first set of sixteen int32 link masks at 276.
void LinkZKN52(const CEmulator& emulator, const CEmulatedDevice& emulated)
{
    CEmuZKN52* zkn52 = emulator.PlayedAs<CEmuZKN52>(emulated);
    std::array<std::uint8_t, 512> header = zkn52->Preset(0).header;
    const std::uint8_t mask[4] = {0x6, 0, 0, 0};
    std::memcpy(header.data() + 276 + 4 * 1, mask, 4);
    std::memcpy(header.data() + 276 + 4 * 2, mask, 4);
    zkn52->SetHeader(0, header);
}

// Outputs 0 and 1: the output masks follow the four input masks at 148.
void LinkX9(const CEmulator& emulator, const CEmulatedDevice& emulated)
{
    CEmuX9* x9 = emulator.PlayedAs<CEmuX9>(emulated);
    CEmuX9Settings settings = x9->Settings(0);
    settings.header[148 + 4] = 0x3;
    settings.header[148 + 5] = 0x3;
    x9->SetSettings(0, settings);
}

const LinkedRead kReads[] = {{"R7B", LinkR7B}, {"ZKN52", LinkZKN52}, {"X9", LinkX9}};

const HeldFamily& FamilyNamed(const char* name)
{
    for (const HeldFamily& family : HeldFamilies())
        if (std::string(family.name) == name)
            return family;
    throw std::logic_error("no held family of that name");
}

class LinkedChannelsReadOnlineTest : public ::testing::TestWithParam<LinkedRead> {
protected:
    LinkedChannelsReadOnlineTest() : family(FamilyNamed(GetParam().family))
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        GetParam().link(online.emulator, *emulated);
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

    const HeldFamily& family;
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

INSTANTIATE_TEST_SUITE_P(Families, LinkedChannelsReadOnlineTest, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<LinkedRead>& info) { return info.param.family; });

} // namespace linked_channels_read
