// Files loaded into an R7B device that is online with the emulated device: what reaches the device, and the
// library's progress, which ends at 100 % once the last block is acknowledged.

#include "tests/devices/r7b/R7BOnlineFixture.h"
#include "tests/devices/shared/LibraryLoadProgress.h"
#include "tests/support/CScratchFolder.h"

#include <algorithm>

// Named: the test program is built as one unit with the family's other tests.
namespace r7b_online_files {

class R7BOnlineFilesTest : public R7BOnlineFixture {
protected:
    CScratchFolder folder;
};

TEST_F(R7BOnlineFilesTest, APresetFileSendsTheHeaderAndTheSevenBlocks)
{
    HoldFactorySettings();
    GoOnline();
    device->m_settings.gains[9].gain = -654;
    ASSERT_TRUE(device->WritePresetFile(folder / "p.zkm61pre"));
    device->m_settings.gains[9].gain = 0;
    const std::size_t headers = emulated.CountCommand(DEVCMD_SET_PRESET_HEADER);
    const std::size_t blocks = emulated.CountCommand(DEVCMD_SET_BLOCK);
    ASSERT_TRUE(device->ReadPresetFile(folder / "p.zkm61pre"));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return online.Settle(); }));
    EXPECT_EQ(emulated.CountCommand(DEVCMD_SET_PRESET_HEADER) - headers, 1u);
    EXPECT_EQ(emulated.CountCommand(DEVCMD_SET_BLOCK) - blocks, 7u);
    EXPECT_EQ(r7b.Settings(0).gains[9].gain, -654);
}

TEST_F(R7BOnlineFilesTest, ALibraryOfSlotsZeroFiveAndNinetyNineReachesTheDeviceAndItsProgressEndsAt100)
{
    r7b.SetStored(7, true);
    GoOnline();
    for (int slot = 0; slot < CR7BDevice::kPresetSlots; ++slot)
        device->m_presetStored[std::size_t(slot)] = slot == 0 || slot == 5 || slot == 99 ? 1 : 0;
    device->m_presets.Edit(5).gains[3].gain = -321;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.zkm61lib"));
    device->m_presets.Edit(5).gains[3].gain = 0;
    const std::size_t deletes = emulated.CountCommand(DEVCMD_DELETE_PRESET);

    const ShownLibraryLoad shown = LoadLibraryWatched(
        *device, [&] { return device->ReadLibraryFile(folder / "lib.zkm61lib"); }, [&] { return online.Settle(); });
    ASSERT_NO_FATAL_FAILURE(ExpectShownToTheEnd(shown, 21));

    EXPECT_EQ(r7b.Settings(6).gains[3].gain, -321);
    EXPECT_FALSE(r7b.IsStored(7)) << "a slot empty in the library is deleted on the device";
    EXPECT_EQ(emulated.CountCommand(DEVCMD_DELETE_PRESET) - deletes, 97u);
}

} // namespace r7b_online_files
