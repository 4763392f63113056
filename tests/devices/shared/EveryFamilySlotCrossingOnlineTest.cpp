// The program's own stores, deletes and recalls of a slot that cross at the device: each is applied to the model when
// it is made, and the device answers them one after the other, in the order it took them, each answer naming the
// slot it did. For a device of each family whose slot answers the shared code takes, the model must end as the
// device ends: which slots are stored, what they hold and the current settings, and so must the file saved then.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace every_family_slot_crossing {

using namespace held_settings;
using namespace preset_list_steps;

constexpr int kSlots = 100;

// The slots stored: as the model holds them, and as the emulated device does.
std::vector<int> StoredInModel(CDevice& device, int slots)
{
    std::vector<int> stored;
    for (int slot = 0; slot < slots; ++slot) {
        bool is = false;
        if (auto* r7a = dynamic_cast<CR7ADevice*>(&device))
            is = r7a->IsPresetStored(slot);
        else if (auto* r7b = dynamic_cast<CR7BDevice*>(&device))
            is = r7b->IsPresetStored(slot);
        else if (auto* zkn52 = dynamic_cast<CZKN52Device*>(&device))
            is = zkn52->IsPresetValid(slot);
        else if (auto* r7c = dynamic_cast<CR7CDevice*>(&device))
            is = r7c->IsPresetUsed(slot);
        if (is)
            stored.push_back(slot);
    }
    return stored;
}

std::vector<int> StoredInDevice(const CEmulator& emulator, const CEmulatedDevice& emulated, int slots)
{
    std::vector<int> stored;
    for (int slot = 0; slot < slots; ++slot) {
        bool is = false;
        if (const auto* r7a = emulator.PlayedAs<CEmuR7ADevice>(emulated))
            is = r7a->IsStored(slot);
        else if (const auto* r7b = emulator.PlayedAs<CEmuR7BDevice>(emulated))
            is = r7b->IsStored(slot);
        else if (const auto* zkn52 = emulator.PlayedAs<CEmuZKN52>(emulated))
            is = zkn52->IsStored(slot);
        else if (const auto* r7c = emulator.PlayedAs<CEmuR7CDevice>(emulated))
            is = r7c->IsUsed(slot + 1);
        if (is)
            stored.push_back(slot);
    }
    return stored;
}

// What the user does with the preset list and the panel, and how the device takes it.
struct Crossing {
    const char* what;
    // The steps, on the held stored slots `first` and `second`.
    void (*steps)(CCore& core, const PresetList& list, CDevice& device, int first, int second);
    // A store or delete the device does to another slot than asked and answers for that slot: the command, and the
    // slot it does it to, given the held stored slots; 0 for none.
    std::int32_t takenOtherwise = 0;
    int (*takenSlot)(int first, int second) = nullptr;
    // The slot the device stored the current settings into, given the held stored slots; null for none.
    int (*storedFromCurrent)(int first, int second) = nullptr;
    // The device deleted its current preset last: it has none.
    bool deletesCurrent = false;
};

void EditGain(CDevice& device, int channel, std::int32_t hundredths)
{
    ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                CParamChange::FromPanel(nullptr, nullptr));
}

const Crossing kCrossings[] = {
    {"a delete made while a store of the same slot waits",
     [](CCore& core, const PresetList& list, CDevice& device, int first, int) {
         Recall(core, list, device, first);
         Store(core, list, device, first);
         Delete(core, list, device, first);
     },
     0, nullptr, [](int first, int) { return first; }, true},
    {"a delete made while a recall of the same slot waits behind an edit",
     [](CCore& core, const PresetList& list, CDevice& device, int first, int) {
         Recall(core, list, device, first);
         EditGain(device, 0, -1730);
         Recall(core, list, device, first);
         Delete(core, list, device, first);
     },
     0, nullptr, nullptr, true},
    {"a store the device makes into an empty slot instead",
     [](CCore& core, const PresetList& list, CDevice& device, int, int second) { Store(core, list, device, second); },
     DEVCMD_STORE_PRESET, [](int, int) { return 5; }, [](int, int) { return 5; }},
    {"a delete the device makes of another stored slot instead",
     [](CCore& core, const PresetList& list, CDevice& device, int first, int) { Delete(core, list, device, first); },
     DEVCMD_DELETE_PRESET, [](int, int second) { return second; }},
};

void PrintTo(const Crossing& crossing, std::ostream* out)
{
    *out << crossing.what;
}

std::vector<HeldFamily> SharedSlotFamilies()
{
    std::vector<HeldFamily> families;
    for (const char* name : {"R7A", "R7B", "ZKN52", "R7C"})
        families.push_back(HeldFamilyNamed(name));
    return families;
}

class EveryFamilySlotCrossingOnlineTest : public ::testing::TestWithParam<std::tuple<HeldFamily, Crossing>> {
protected:
    static const HeldFamily& Family() { return std::get<0>(GetParam()); }
    static const Crossing& Case() { return std::get<1>(GetParam()); }
    // The index of the family's held stored slot `n`.
    static int Slot(int n) { return Family().stored[std::size_t(n)] - 1; }

    HeldOnline held{Family().name};
};

TEST_P(EveryFamilySlotCrossingOnlineTest, TheModelAndTheFileEndAsTheDeviceEnds)
{
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    CEmulatedDevice& emulated = *held.emulated;
    if (Case().takenOtherwise != 0)
        emulated.TakeNextAsNaming(Case().takenOtherwise, Case().takenSlot(Slot(0), Slot(1)));
    Case().steps(held.core, PresetListOf(Family().name), *device, Slot(0), Slot(1));
    ASSERT_TRUE(held.online.Settle());

    const CEmulator& emulator = held.online.emulator;
    EXPECT_EQ(StoredInModel(*device, kSlots), StoredInDevice(emulator, emulated, kSlots));
    if (Case().deletesCurrent) {
        EXPECT_EQ(device->GetCurrentPreset(), -1) << "the deleted slot is still the current preset";
    }
    std::vector<int> fromCurrent;
    if (Case().storedFromCurrent != nullptr) {
        const int preset = Case().storedFromCurrent(Slot(0), Slot(1)) + 1;
        ExpectStoredFromCurrentHeld(Family(), *device, emulator, emulated, preset);
        fromCurrent.push_back(preset);
    }
    ExpectModelHoldsDevice(Family(), *device, emulator, emulated, Compared::Stored, fromCurrent);

    CScratchFolder folder;
    CDevice* reopened = SaveAndOpenAgain(held.core, held.online, folder / "crossed.vma", HeldDeviceMac(emulated));
    ASSERT_NE(reopened, nullptr);
    SCOPED_TRACE("saved and opened again");
    EXPECT_EQ(StoredInModel(*reopened, Family().filedPresets),
              StoredInDevice(emulator, emulated, Family().filedPresets));
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilySlotCrossingOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(SharedSlotFamilies()), ::testing::ValuesIn(kCrossings)),
                         [](const ::testing::TestParamInfo<std::tuple<HeldFamily, Crossing>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(info.index % std::size(kCrossings));
                         });

// A store the device makes into another slot than asked leaves the asked slot as it was. A stored slot is read back
// from the device then, rather than put back from a copy of its settings the store kept while it waited; an empty
// one is empty again and read from nowhere.
struct StoreElsewhere {
    const char* what;
    int (*asked)(int second); // given the held stored slot `second`
    bool readBack;
};

const StoreElsewhere kStoresElsewhere[] = {
    {"over a stored slot", [](int second) { return second; }, true},
    {"over an empty slot", [](int) { return 6; }, false},
};

void PrintTo(const StoreElsewhere& store, std::ostream* out)
{
    *out << store.what;
}

class EveryFamilyStoreElsewhereOnlineTest : public ::testing::TestWithParam<std::tuple<HeldFamily, StoreElsewhere>> {
protected:
    static const HeldFamily& Family() { return std::get<0>(GetParam()); }
    static const StoreElsewhere& Case() { return std::get<1>(GetParam()); }

    HeldOnline held{Family().name};
};

TEST_P(EveryFamilyStoreElsewhereOnlineTest, TheAskedSlotIsReadBackWhenItWasStored)
{
    CDevice* device = held.GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    CEmulatedDevice& emulated = *held.emulated;
    const int asked = Case().asked(Family().stored[1] - 1);
    const auto headerReads = [&] {
        return emulated.CountReceived([asked](const CEmuFrame& f) {
            return f.index == DEVICE_OBJECT_INDEX && f.command == DEVCMD_GET_PRESET_HEADER && f.ValueAt() == asked + 1;
        });
    };
    const std::size_t readBefore = headerReads();
    emulated.TakeNextAsNaming(DEVCMD_STORE_PRESET, 5);
    Store(held.core, PresetListOf(Family().name), *device, asked);
    ASSERT_TRUE(held.online.Settle());

    EXPECT_EQ(headerReads() - readBefore, Case().readBack ? 1u : 0u);
    const CEmulator& emulator = held.online.emulator;
    EXPECT_EQ(StoredInModel(*device, kSlots), StoredInDevice(emulator, emulated, kSlots));
    ExpectStoredFromCurrentHeld(Family(), *device, emulator, emulated, 6);
    ExpectModelHoldsDevice(Family(), *device, emulator, emulated, Compared::Stored, {6});
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyStoreElsewhereOnlineTest,
                         ::testing::Combine(::testing::ValuesIn(SharedSlotFamilies()),
                                            ::testing::ValuesIn(kStoresElsewhere)),
                         [](const ::testing::TestParamInfo<std::tuple<HeldFamily, StoreElsewhere>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(info.index % std::size(kStoresElsewhere));
                         });

} // namespace every_family_slot_crossing
