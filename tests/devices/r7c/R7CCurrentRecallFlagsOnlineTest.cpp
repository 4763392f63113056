// The current settings carry the recall-flag word of the preset recalled last, and a store gives them the word of
// the slot it writes: the slot's own when it was stored, none when it was empty. The user recalls a slot whose word
// is not 0, renames the device, recalls the slot again, deletes it and stores into it, all before the device has
// answered: whatever the device answers meanwhile, the model ends with the word the device ends with. A store the
// device makes by itself gives the current settings the word too.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/CR7CPresetHeader.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"

#include <gtest/gtest.h>

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace r7c_current_recall_flags {

using namespace held_settings;
using namespace preset_list_steps;

// The recall-flag word's place in the 300-byte preset information.
constexpr std::size_t kRecallFlagsAt = 264;
// Keeps the outputs, and a bit no recall reads.
constexpr std::int32_t kSlotFlags = 0x18;
// The device's name command.
constexpr std::int32_t kDeviceName = 11;

class R7CCurrentRecallFlagsOnlineTest : public ::testing::Test, protected HeldOnline {
protected:
    R7CCurrentRecallFlagsOnlineTest() : HeldOnline("R7C") {}

    CEmuR7CDevice& Played() const { return *online.emulator.PlayedAs<CEmuR7CDevice>(*emulated); }
    // Preset number `preset`'s recall-flag word (0 the current settings) as the emulated device holds it.
    std::int32_t FlagsInDevice(int preset) const
    {
        return boost::endian::load_little_s32(Played().Header(preset).data() + kRecallFlagsAt);
    }
    void SetFlagsInDevice(int preset, std::int32_t flags)
    {
        std::vector<std::uint8_t> header = Played().Header(preset);
        boost::endian::store_little_s32(header.data() + kRecallFlagsAt, flags);
        Played().SetHeader(preset, header);
    }
    // Gives the first stored slot kSlotFlags at the device, goes online and reads everything.
    CR7CDevice* OnlineWithSlotFlags()
    {
        SetFlagsInDevice(Slot() + 1, kSlotFlags);
        return dynamic_cast<CR7CDevice*>(GoOnlineAndRead());
    }
    int Slot() const { return family.stored[0] - 1; }
};

TEST_F(R7CCurrentRecallFlagsOnlineTest, AStoreIntoTheSlotDeletedBehindTwoRecallsOfItLeavesTheDevicesWord)
{
    const int slot = Slot();
    CR7CDevice* device = OnlineWithSlotFlags();
    ASSERT_NE(device, nullptr);
    CR7CDevice& r7c = *device;
    ASSERT_EQ(r7c.GetPresetHeader(slot)->recallFlags, kSlotFlags);
    const PresetList& list = PresetListOf(family.name);

    Recall(core, list, *device, slot);
    core.SetParamValue(CParamValue(CParamAddress(device->GetKey(), -1, 0, kDeviceName, 0, 0), "Tower Rack"),
                       CParamChange::FromPanel(nullptr, nullptr));
    Recall(core, list, *device, slot);
    Delete(core, list, *device, slot);
    Store(core, list, *device, slot);
    ASSERT_TRUE(online.Settle());

    // The slot was empty when the store wrote it.
    ASSERT_EQ(FlagsInDevice(0), 0);
    EXPECT_EQ(r7c.GetCurrentHeader().recallFlags, FlagsInDevice(0));
    EXPECT_EQ(r7c.GetPresetHeader(slot)->recallFlags, FlagsInDevice(slot + 1));
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Stored, {slot + 1});
}

TEST_F(R7CCurrentRecallFlagsOnlineTest, AStoreMadeAtTheDeviceGivesTheCurrentSettingsTheSlotsWord)
{
    const int slot = Slot();
    CR7CDevice* device = OnlineWithSlotFlags();
    ASSERT_NE(device, nullptr);
    CR7CDevice& r7c = *device;
    ASSERT_NE(r7c.GetCurrentHeader().recallFlags, kSlotFlags);

    // The store as the device's panel asks it: the slot, 185, the slot's name and the current channel names.
    std::vector<std::uint8_t> store(8 + CR7CPresetHeader::kNameSize + 121, 0);
    boost::endian::store_little_s32(store.data(), slot);
    boost::endian::store_little_s32(store.data() + 4, 185);
    const std::vector<std::uint8_t> name = Played().Header(slot + 1);
    std::copy_n(name.begin(), CR7CPresetHeader::kNameSize, store.begin() + 8);
    const std::size_t told = emulated->ActsTold();
    emulated->ActByItself({DEVICE_OBJECT_INDEX, 0, DEVCMD_STORE_PRESET, store});
    // The store's answer travels on its own after the device counted it told: a settled program may not have it
    // yet. Bounded; the comparisons below say what differs when the model never holds the device's word.
    FamilyOnline::RunUntil(
        [&] {
            return emulated->ActsTold() > told && online.Settle() &&
                   r7c.GetCurrentHeader().recallFlags == FlagsInDevice(0);
        },
        5000);

    ASSERT_EQ(FlagsInDevice(0), kSlotFlags);
    EXPECT_EQ(r7c.GetCurrentHeader().recallFlags, FlagsInDevice(0));
    EXPECT_EQ(r7c.GetPresetHeader(slot)->recallFlags, FlagsInDevice(slot + 1));
}

} // namespace r7c_current_recall_flags
