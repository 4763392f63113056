// A store or delete the device never takes: the program writes it again until it gives it up, and whether the
// device did it is then not known. For a device of each DSP family, a delete of a stored slot and a store into one
// that the device leaves undone must end, in the model and in the file saved then, with the slot as the device
// holds it: stored, with its header and settings.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

namespace every_family_given_up_slot_change {

using namespace held_settings;
using namespace preset_list_steps;

struct SlotChange {
    const char* what;
    std::int32_t command;
};

const SlotChange kSlotChanges[] = {
    {"Delete", DEVCMD_DELETE_PRESET},
    {"Store", DEVCMD_STORE_PRESET},
};

void PrintTo(const SlotChange& change, std::ostream* out)
{
    *out << change.what;
}

class EveryFamilyGivenUpSlotChangeOnlineTest : public ::testing::TestWithParam<std::tuple<HeldFamily, SlotChange>> {
protected:
    EveryFamilyGivenUpSlotChangeOnlineTest() : family(std::get<0>(GetParam())), list(PresetListOf(family.name))
    {
        // Written again soon, so that the program gives the message up within a short wait.
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(m_timings));
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~EveryFamilyGivenUpSlotChangeOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        CConnectionTimings::Set(m_timings);
    }

    const CConnectionTimings m_timings = CConnectionTimings::Get();
    const HeldFamily& family;
    const PresetList& list;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
};

TEST_P(EveryFamilyGivenUpSlotChangeOnlineTest, TheSlotEndsAsTheDeviceHoldsIt)
{
    const SlotChange& change = std::get<1>(GetParam());
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    // Every write of it, the writes again included, is met with a notice that the device is busy.
    const int maxMissed = CConnectionTimings::Get().maxMissed;
    emulated->IgnoreNextRequests(change.command, maxMissed + 2);
    const int slot = family.stored.front() - 1;
    if (change.command == DEVCMD_DELETE_PRESET)
        Delete(core, list, *device, slot);
    else
        Store(core, list, *device, slot);
    ASSERT_TRUE(FamilyOnline::RunUntil(
        [&] { return emulated->CountCommand(change.command) > std::size_t(maxMissed) && online.Idle(); }));
    ASSERT_TRUE(online.Settle());

    {
        SCOPED_TRACE("online");
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Stored);
    }
    CScratchFolder folder;
    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "given-up.vma", HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    ExpectModelHoldsDevice(family, *reopened, online.emulator, *emulated, Compared::Filed);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyGivenUpSlotChangeOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(HeldFamilies()), ::testing::ValuesIn(kSlotChanges)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).what;
                         });

} // namespace every_family_given_up_slot_change
