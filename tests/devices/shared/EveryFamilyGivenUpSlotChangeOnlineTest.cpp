// A store or delete the device never takes: the program writes it again until it gives it up, and whether the
// device did it is then not known. For a device of each DSP family, a delete of a stored slot and a store into one
// that the device leaves undone must end, in the model and in the file saved then, with the slot as the device
// holds it: stored, with its header and settings.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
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
    ~EveryFamilyGivenUpSlotChangeOnlineTest() override { CConnectionTimings::Set(m_before); }

    // Written again soon, so that the program gives the message up within a short wait.
    const CConnectionTimings m_before =
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(CConnectionTimings::Get()));
    HeldOnline held{std::get<0>(GetParam()).name};
};

TEST_P(EveryFamilyGivenUpSlotChangeOnlineTest, TheSlotEndsAsTheDeviceHoldsIt)
{
    const SlotChange& change = std::get<1>(GetParam());
    const HeldFamily& family = held.family;
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);

    // Every write of it, the writes again included, is met with a notice that the device is busy.
    const int maxMissed = CConnectionTimings::Get().maxMissed;
    held.emulated->IgnoreNextRequests(change.command, maxMissed + 2);
    const int slot = family.stored.front() - 1;
    const PresetList& list = PresetListOf(family.name);
    if (change.command == DEVCMD_DELETE_PRESET)
        Delete(held.core, list, *device, slot);
    else
        Store(held.core, list, *device, slot);
    ASSERT_TRUE(FamilyOnline::RunUntil(
        [&] { return held.emulated->CountCommand(change.command) > std::size_t(maxMissed) && held.online.Idle(); }));
    ASSERT_TRUE(held.online.Settle());

    {
        SCOPED_TRACE("online");
        ExpectModelHoldsDevice(family, *device, held.online.emulator, *held.emulated, Compared::Stored);
    }
    CScratchFolder folder;
    CDevice* reopened =
        SaveAndOpenAgain(held.core, held.online, folder / "given-up.vma", HeldDeviceMac(*held.emulated));
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    ExpectModelHoldsDevice(family, *reopened, held.online.emulator, *held.emulated, Compared::Filed);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyGivenUpSlotChangeOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(HeldFamilies()), ::testing::ValuesIn(kSlotChanges)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).what;
                         });

} // namespace every_family_given_up_slot_change
