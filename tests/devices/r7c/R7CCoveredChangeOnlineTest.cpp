// Settings the program sends whole (a snapshot recall, an output pasted) cannot be applied again over a report of
// the device: when the device recalls a slot by itself while they wait, the program reads the current settings back
// once they are answered. That read must bring every part they may have set, the outputs' limiters and the
// channels' source slots too, which the channel dumps of a change made at the device do not carry.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/CSnapshotEntry.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>

namespace r7c_covered_change {

using namespace held_settings;

// What the program sends whole before the device recalls a slot by itself.
enum class Sent {
    SnapshotRecall, // the current settings as first read, every channel of them
    OutputPaste,    // one output's whole channel copied onto another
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

class R7CCoveredChangeOnlineTest : public ::testing::TestWithParam<Row>, protected HeldOnline {
protected:
    R7CCoveredChangeOnlineTest() : HeldOnline("R7C") {}
};

TEST_P(R7CCoveredChangeOnlineTest, TheDevicesOwnRecallMeanwhileLeavesTheModelHoldingWhatTheDeviceHolds)
{
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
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

} // namespace r7c_covered_change
