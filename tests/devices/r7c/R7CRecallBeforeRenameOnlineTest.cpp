// A recall the program sent is applied again over whatever the device tells before it answers, from the slot as it
// stood when the recall was sent: a rename of the slot queued behind the recall reaches the slot only, since the
// device recalls the slot before it takes the rename. The name the recall makes current stays the old one, online
// and in the file saved then.

#include "comm/CConnectionTimings.h"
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
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace r7c_recall_before_rename {

using namespace held_settings;

class R7CRecallBeforeRenameOnlineTest : public ::testing::Test, protected HeldOnline {
protected:
    R7CRecallBeforeRenameOnlineTest() : HeldOnline("R7C")
    {
        // The held answer comes once the program writes the recall again, which it does soon; a late answer to
        // anything else finds its message written again rather than the link dropped.
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(m_timings));
    }
    ~R7CRecallBeforeRenameOnlineTest() override { CConnectionTimings::Set(m_timings); }

    // The name in preset `preset`'s information (0 the current settings) as the emulated device holds it.
    std::string NameInDevice(int preset) const
    {
        const std::vector<std::uint8_t> header = online.emulator.PlayedAs<CEmuR7CDevice>(*emulated)->Header(preset);
        const auto end = std::find(header.begin(), header.begin() + CR7CPresetHeader::kNameSize, 0);
        return std::string(header.begin(), end);
    }

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

TEST_F(R7CRecallBeforeRenameOnlineTest, TheRecalledNameStaysCurrentWhenTheSlotIsRenamedBehindTheRecall)
{
    CDevice* device = GoOnlineAndRead();
    ASSERT_NE(device, nullptr);
    auto& r7c = dynamic_cast<CR7CDevice&>(*device);
    const preset_list_steps::PresetList& list = preset_list_steps::PresetListOf(family.name);
    const int slot = family.stored[0] - 1;
    const std::string recalledName = NameInDevice(slot + 1);
    ASSERT_NE(recalledName, NameInDevice(0)) << "the slot's name is current already";

    // The device recalls at once but answers only the recall written again; meanwhile it tells something, over
    // which the waiting recall is applied again, the rename queued behind it.
    emulated->AnswerNextOnlyWhenRepeated(DEVCMD_RECALL_PRESET);
    preset_list_steps::Recall(core, list, *device, slot);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1; }));
    preset_list_steps::Rename(core, list, *device, slot, "Tower Hall Rack");
    emulated->SendNotify(DEVCMD_RECALL_PRESET);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) == 2; }));
    ASSERT_TRUE(online.Settle());

    EXPECT_EQ(NameInDevice(0), recalledName);
    EXPECT_EQ(NameInDevice(slot + 1), "Tower Hall Rack");
    EXPECT_EQ(r7c.GetCurrentHeader().GetName(), NameInDevice(0));
    EXPECT_EQ(r7c.GetPresetHeader(slot)->GetName(), NameInDevice(slot + 1));
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);

    CScratchFolder folder;
    CDevice* reopened = SaveAndOpenAgain(core, online, folder / "renamed.vma", HeldDeviceMac(*emulated));
    ASSERT_NE(reopened, nullptr);
    auto& inFile = dynamic_cast<CR7CDevice&>(*reopened);
    EXPECT_EQ(inFile.GetCurrentHeader().GetName(), NameInDevice(0));
    EXPECT_EQ(inFile.GetPresetHeader(slot)->GetName(), NameInDevice(slot + 1));
}

} // namespace r7c_recall_before_rename
