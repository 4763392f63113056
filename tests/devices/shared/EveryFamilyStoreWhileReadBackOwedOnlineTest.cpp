// A store the program queues while its model may part from the device saves what the device holds, which the
// program must read back. For a device of each DSP family that tells of recalls made at it: the program recalls a
// slot, the device recalls another by itself before it answers (so its frame is taken as the answer, naming
// another slot) and the program pastes an output, which it cannot apply again over that recall; the device then
// takes everything late. A store into the first slot made in that window must end, in the model and in the file
// saved then, holding what the device stored.

#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace every_family_store_while_read_back_owed {

using namespace held_settings;
using namespace preset_list_steps;

class EveryFamilyStoreWhileReadBackOwedOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    EveryFamilyStoreWhileReadBackOwedOnlineTest() : list(PresetListOf(GetParam().name))
    {
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(GetParam()));
        GetParam().hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~EveryFamilyStoreWhileReadBackOwedOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
    }

    int Slot(int n) const { return GetParam().stored[std::size_t(n)] - 1; }
    // A stored slot other than the first whose recall replaces the outputs on every family's held device.
    int LastSlot() const { return GetParam().stored.back() - 1; }

    const PresetList& list;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
};

TEST_P(EveryFamilyStoreWhileReadBackOwedOnlineTest, TheStoredSlotIsReadBack)
{
    if (std::string(GetParam().name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return GetParam().presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    // The device recalls the program's slot at once but keeps its answer; the recall it makes by itself then
    // answers the program's recall in flight.
    emulated->AnswerNextOnlyWhenRepeated(DEVCMD_RECALL_PRESET);
    const std::size_t recalls = emulated->CountCommand(DEVCMD_RECALL_PRESET);
    Recall(core, list, *device, Slot(0));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) > recalls; }));
    const MenuCommands menu = CommandsOf(GetParam().name);
    const auto output = [&](int n) { return (menu.outputsFromZero ? 0 : device->GetInputCount()) + n; };
    device->OnContextCommand(menu.copyOutput, output(0));
    device->OnContextCommand(menu.pasteOutput, output(1));
    // From now on the device takes the program's frames late.
    emulated->SetReplyDelay(std::chrono::milliseconds(500));
    const std::size_t told = emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
    const std::size_t received = emulated->Received().size();
    emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, LastSlot()));
    // Taken as the answer, the device's recall leaves no recall of the program's waiting; the paste was written
    // then, and its answer is late.
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        return emulated->CountSentCommand(DEVCMD_RECALL_PRESET) > told && emulated->Received().size() > received &&
               !device->HasPendingChanges();
    }));
    Store(core, list, *device, Slot(0));
    emulated->SetReplyDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(online.Settle());

    {
        SCOPED_TRACE("online");
        ExpectModelHoldsDevice(GetParam(), *device, online.emulator, *emulated, Compared::Stored, {Slot(0) + 1});
    }
    CScratchFolder folder;
    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "stored.vma", HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    ExpectModelHoldsDevice(GetParam(), *reopened, online.emulator, *emulated, Compared::Filed, {Slot(0) + 1});
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyStoreWhileReadBackOwedOnlineTest, ::testing::ValuesIn(HeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace every_family_store_while_read_back_owed
