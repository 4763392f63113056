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
#include "tests/devices/shared/LinkedBandTypeCases.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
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

// A user's shelf type set on an EQ band of a linked output whose frequency lies outside the shelf's range reaches the
// band of the other linked output, within the range, as the device's link gives it the type: through the linked
// band's own rule, which starts it from the shelf's Q and keeps its own frequency, not the frequency the type moved
// on the addressed band.
TEST_P(LinkedChannelsReadOnlineTest, ABandTypeReachesTheLinkedBandThroughItsOwnRule)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(online.Settle());
    const int firstOutput = preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
    using linked_band_type::kShelfQ;
    using linked_band_type::kShelves;
    using linked_band_type::Shelf;
    const auto number = [](const CParamAddress& address) { return ParamRouting::GetParamValue(address).GetInt(); };
    for (const Shelf& shelf : kShelves) {
        const auto within = [&](std::int32_t frequency) {
            return shelf.above ? frequency > shelf.end : frequency < shelf.end;
        };
        for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}}) {
            const int channel = firstOutput + family.linkedOutputs[from];
            const int partner = firstOutput + family.linkedOutputs[to];
            for (int b = 0; b < 8; ++b) {
                const auto band = [&](int on, int param) {
                    return CParamAddress(device->GetKey(), on, 3, param, b, 0);
                };
                if (ParamRouting::GetParamValue(band(channel, 4)).GetType() == PVT_NONE ||
                    number(band(channel, 4)) == shelf.type || number(band(partner, 4)) == shelf.type ||
                    within(number(band(channel, 2))) || !within(number(band(partner, 2))) ||
                    ParamRouting::IsParamLocked(band(channel, 4)) || ParamRouting::IsParamLocked(band(partner, 4)))
                    continue;
                const std::int32_t partnerFrequency = number(band(partner, 2));
                ParamRouting::SetParamValue(CParamValue(band(channel, 4), shelf.type, PVT_INDEX),
                                            CParamChange{.sendToDevice = true});
                ASSERT_TRUE(online.Settle());
                EXPECT_EQ(number(band(channel, 2)), shelf.end) << "the type's range moved the frequency";
                EXPECT_EQ(number(band(partner, 4)), shelf.type) << "the device's link gives the linked band the type";
                EXPECT_EQ(number(band(partner, 2)), partnerFrequency) << "which keeps its own frequency";
                EXPECT_EQ(number(band(partner, 3)), kShelfQ) << "and starts from the shelf's Q";
                ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
                return;
            }
        }
    }
    GTEST_SKIP() << family.name << "'s held settings give the linked outputs no band outside a shelf's range "
                 << "whose partner is within it";
}

INSTANTIATE_TEST_SUITE_P(Families, LinkedChannelsReadOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace linked_channels_read
