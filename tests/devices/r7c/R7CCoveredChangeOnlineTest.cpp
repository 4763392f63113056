// Settings the program sends whole (a snapshot recall, an output pasted) cannot be applied again over a report of
// the device: when the device recalls a slot by itself while they wait, the program reads the current settings back
// once they are answered. That read must bring every part they may have set, the outputs' limiters and the
// channels' source slots too, which the channel dumps of a change made at the device do not carry.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace r7c_covered_change {

using namespace held_settings;

// What the program sends before the device changes something by itself: settings sent whole, before the device
// recalls a slot, or channel names, before a change made at the device.
enum class Sent {
    SnapshotRecall, // the current settings as first read, every channel of them
    OutputPaste,    // one output's whole channel copied onto another
    NameWaiting,    // channel names, whose answer the device has not sent yet
    NameAnswered,   // channel names, whose answer was handled
};

struct Row {
    const char* name;
    Sent sent;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const Row kRows[] = {
    {"SnapshotRecall", Sent::SnapshotRecall},
    {"OutputPaste", Sent::OutputPaste},
};

const HeldFamily& R7C()
{
    for (const HeldFamily& family : HeldFamilies())
        if (std::string(family.name) == "R7C")
            return family;
    throw std::logic_error("no held settings for the R7C");
}

class R7CCoveredChangeOnlineTest : public ::testing::TestWithParam<Row> {
protected:
    R7CCoveredChangeOnlineTest() : family(R7C())
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~R7CCoveredChangeOnlineTest() override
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

TEST_P(R7CCoveredChangeOnlineTest, TheDevicesOwnRecallMeanwhileLeavesTheModelHoldingWhatTheDeviceHolds)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());
    const std::unique_ptr<CSnapshotEntry> snapshot = device->CreateSettingsImage();
    ASSERT_NE(snapshot, nullptr);
    // The current settings become a stored slot's, whose limiters and source slots differ from the snapshot's on
    // every channel and whose output 1 differs from output 0.
    const int slot = family.stored[0] - 1;
    preset_list_steps::Recall(core, preset_list_steps::PresetListOf(family.name), *device, slot);
    ASSERT_TRUE(online.Settle());

    if (GetParam().sent == Sent::SnapshotRecall) {
        ASSERT_TRUE(device->ApplySettingsImage(*snapshot));
    } else {
        const preset_list_steps::MenuCommands menu = preset_list_steps::CommandsOf(family.name);
        device->OnContextCommand(menu.copyOutput, device->GetInputCount() + 0);
        device->OnContextCommand(menu.pasteOutput, device->GetInputCount() + 1);
    }
    // The device recalls another slot before it takes what was sent, which then stands over the recall.
    const std::size_t told = emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, family.stored[1] - 1));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountSentCommand(DEVCMD_RECALL_PRESET) > told; }));
    ASSERT_TRUE(online.Settle());

    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Sends, R7CCoveredChangeOnlineTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// A channel's name the user gives it is kept by the device, so that reading the device back, as after a change made
// at the device, leaves the name in the model: whether the device tells of its change while the name waits for its
// answer or once that was handled.
class R7CChannelNameReadBackTest : public R7CCoveredChangeOnlineTest {};

TEST_P(R7CChannelNameReadBackTest, AChangeMadeAtTheDeviceAfterANameWasSentLeavesTheName)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    // The event that names the channel of its second word: an input, the first output, the last the routing block
    // carries a name of (only its first bytes), and a later output.
    constexpr std::int32_t kChannelNameEvent = 22;
    const auto name = [&](int channel, const char* text) {
        core.SetParamValue(
            CParamValue(CParamAddress(device->GetKey(), CParamAddress::kDeviceLevel, channel, kChannelNameEvent, 0, 0),
                        std::string(text)),
            CParamChange{});
    };
    name(2, "Kick");
    name(8, "Subwoofer L");
    name(12, "Fill R");
    if (GetParam().sent == Sent::NameAnswered)
        ASSERT_TRUE(online.Settle());
    const std::size_t told = emulated->CountSentCommand(DEVCMD_SETTINGS_CHANGED);
    emulated->ChangeByItself({});
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountSentCommand(DEVCMD_SETTINGS_CHANGED) > told; }));
    ASSERT_TRUE(online.Settle());

    EXPECT_EQ(device->GetChannelName(2), "Kick");
    EXPECT_EQ(device->GetChannelName(8), "Subwoofer L");
    EXPECT_EQ(device->GetChannelName(12), "Fill R");
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

const Row kNameRows[] = {
    {"WhileTheNameWaits", Sent::NameWaiting},
    {"AfterItsAnswer", Sent::NameAnswered},
};

INSTANTIATE_TEST_SUITE_P(Names, R7CChannelNameReadBackTest, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace r7c_covered_change
