// R7C files loaded while the device is online with the emulated R7C: what the device holds afterwards, preset by
// preset and channel by channel, and the order the frames reached it in.

#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/R7CQ5MForms.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/PresetFiles.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// The same key and MAC serve both the model device and the emulated record it is paired with.
constexpr std::int32_t kFilesOnlineKey = 41;
constexpr std::array<std::uint8_t, 6> kFilesOnlineMac = {0x02, 0x52, 0x37, 0x43, 0x00, 0x41};

// Builds the emulated device from an info record, attaches the played R7C that holds its presets,
// then adds the model device to a fresh core. It connects them and waits until the device is
// online and the traffic has settled.
class R7CFilesOnlineTest : public ::testing::Test {
protected:
    R7CFilesOnlineTest()
    {
        const std::vector<std::uint8_t> info = EmuInfoRecord(CR7CDevice::kModel, kFilesOnlineMac, "Files");
        emulated = &online.Emulate(info);
        played = std::make_unique<CEmuR7CDevice>(info);
        played->Attach(*emulated);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(*core, std::make_unique<CR7CDevice>(core.get(), CR7CDevice::kModel,
                                                                                kFilesOnlineKey, "Files",
                                                                                CMACAddress(kFilesOnlineMac.data())));
        online.Use(*device, *emulated);
        online.Connect(*core, 0);
        EXPECT_TRUE(FamilyOnline::RunUntil([this] { return device->IsOnline(); }));
        EXPECT_TRUE(online.Settle());
    }
    // The connection is released before the core that owns the device is destroyed.
    ~R7CFilesOnlineTest() override
    {
        online.Release();
        core.reset();
    }

    // The channel blocks of a preset as the device's own message carries them, after its three head words.
    std::vector<std::uint8_t> BlocksOf(int preset, int channel)
    {
        // The argument order is channel then preset, the reverse of BlocksOf's own parameters.
        const std::unique_ptr<CDeviceMessage> m = device->NewChannelBlockMessage(channel, preset);
        // Skips 12 bytes, the three 4-byte head words, so only the blocks are compared.
        return std::vector<std::uint8_t>(m->GetPayload() + 12, m->GetPayload() + m->GetLength());
    }

    // The commands the emulated device read since the last call.
    std::vector<std::int32_t> TakeCommands()
    {
        // ReadCommands returns everything read so far. m_seen marks where the last call stopped.
        // For example, if 40 commands have been read and m_seen is 33, the last 7 are returned;
        // min guards against a shorter list.
        const std::vector<std::int32_t> all = FamilyOnline::ReadCommands(*emulated);
        std::vector<std::int32_t> fresh(all.begin() + std::ptrdiff_t(std::min(m_seen, all.size())), all.end());
        m_seen = all.size();
        return fresh;
    }

    CScratchFolder folder;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    std::unique_ptr<CEmuR7CDevice> played;
    std::unique_ptr<CCore> core;
    CR7CDevice* device = nullptr;

private:
    std::size_t m_seen = 0;
};

// The file is saved, the model is reset to "Before", and the traffic is settled and drained. The
// load's own frames are then the only ones counted.
TEST_F(R7CFilesOnlineTest, APresetFileReachesTheDeviceWholeAndInOrder)
{
    CR7CSettings& s = device->GetCurrentSettings();
    s.inputs[3].gain.gain = -321;
    s.outputs[6].lowPass.frequency = 1400000;
    device->GetCurrentHeader().SetName("Online");
    ASSERT_TRUE(device->SavePresetFile(folder / "p.R7Cpre"));
    device->ResetPreset(s, device->GetCurrentHeader(), "Before");
    ASSERT_TRUE(online.Settle());
    TakeCommands();

    ASSERT_TRUE(device->LoadPresetFile(folder / "p.R7Cpre"));
    ASSERT_TRUE(online.Settle());
    std::vector<std::int32_t> expected{CR7CDevice::kCmdPresetInfo};
    expected.insert(expected.end(), 16, CR7CDevice::kCmdChannelBlocks);
    expected.insert(expected.end(), 8, CR7CDevice::kCmdOutputLocks);
    expected.insert(expected.end(), 8, CR7CDevice::kCmdModuleSlot);
    const std::vector<std::int32_t> read = TakeCommands();
    // The fixed prefix is 33 commands: info, 16 channel blocks, 8 lock frames and 8 module slots.
    // Further frames may follow, hence ASSERT_GE rather than equality.
    ASSERT_GE(read.size(), expected.size());
    EXPECT_EQ(std::vector<std::int32_t>(read.begin(), read.begin() + std::ptrdiff_t(expected.size())), expected);
    std::vector<std::uint8_t> header(CR7CPresetHeader::kSize);
    device->GetCurrentHeader().WriteTo(header.data());
    EXPECT_EQ(played->Header(0), header);
    for (int channel : {3, 14})
        EXPECT_EQ(played->ChannelBlocks(0, channel), BlocksOf(0, channel)) << channel;
}

TEST_F(R7CFilesOnlineTest, ALibraryFillsTheDevicesPresetsAndDeletesTheOnesItDoesNotHold)
{
    // The played device holds slot 8 while the library does not, so the load must delete it there.
    played->SetUsed(8, true);
    device->SetPresetUsed(5, true);
    device->GetPresetSettings(5)->outputs[1].delay.delay = 6500;
    ASSERT_TRUE(device->SaveLibraryFile(folder / "l.R7Clib"));
    // The delay is cleared after saving so that only the load can bring back 6500.
    device->GetPresetSettings(5)->outputs[1].delay.delay = 0;

    ASSERT_TRUE(device->LoadLibraryFile(folder / "l.R7Clib"));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(device->GetPresetSettings(5)->outputs[1].delay.delay, 6500);
    // Model slot 5 is compared as preset number 6, as the import tests number presets.
    EXPECT_EQ(played->ChannelBlocks(6, 9), BlocksOf(6, 9));
    EXPECT_EQ(played->ChannelBlocks(6, 0), BlocksOf(6, 0));
    EXPECT_FALSE(played->IsUsed(8)) << "a preset the library does not hold is deleted on the device";
    // Every preset the library lacks is deleted, giving 99 deletes in all.
    EXPECT_EQ(emulated->CountCommand(DEVCMD_DELETE_PRESET), 99u);
}

TEST_F(R7CFilesOnlineTest, ALibraryLoadedWhileAStoreOfItsSlotWaitsLeavesTheSlotAsTheLibraryWroteIt)
{
    device->SetPresetUsed(5, true);
    device->GetPresetSettings(5)->outputs[1].delay.delay = 6500;
    ASSERT_TRUE(device->SaveLibraryFile(folder / "l.R7Clib"));
    // The current delay of 100 differs from the library's 6500, so the checks show which write the
    // slot ended with.
    device->GetCurrentSettings().outputs[1].delay.delay = 100;

    // The device stores slot 5, then takes the library's slot 5; a report of the device comes before the store's
    // answer, and the waiting messages are applied again over it.
    device->StorePreset(5);
    ASSERT_TRUE(device->LoadLibraryFile(folder / "l.R7Clib"));
    device->ReapplyPendingChanges();
    // Checked once right after reapplying and once after the traffic settles. The slot must hold
    // the library's value at both points.
    EXPECT_EQ(device->GetPresetSettings(5)->outputs[1].delay.delay, 6500);
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(device->GetPresetSettings(5)->outputs[1].delay.delay, 6500);
    EXPECT_EQ(played->ChannelBlocks(6, 9), BlocksOf(6, 9));
}

TEST_F(R7CFilesOnlineTest, ALibraryGivesTheDeviceItsPresetInformationAsTheModelShowsIt)
{
    // Slot 2 is named one way on the device and another in the library file; the load writes the file's over it.
    struct Case {
        const char* what;
        std::function<bool(const std::filesystem::path&)> write;
        std::function<bool(const std::filesystem::path&)> load;
    };
    const std::vector<Case> cases = {
        {"R7C library",
         [&](const std::filesystem::path& p) {
             // The library stores the name "From the library", then the model is renamed. The load
             // must bring the file's name back.
             device->SetPresetUsed(2, true);
             device->GetPresetHeader(2)->SetName("From the library");
             const bool written = device->SaveLibraryFile(p);
             device->GetPresetHeader(2)->SetName("Model before");
             return written;
         },
         [&](const std::filesystem::path& p) { return device->LoadLibraryFile(p); }},
        {"Q5M library import",
         [](const std::filesystem::path& p) {
             // Only flag 2 is set, so the library holds a single preset, named in headers[2]. Each
             // settings record starts from R7CQ5MImportDefaults.
             std::vector<std::uint8_t> stored(100, 0);
             stored[2] = 1;
             std::vector<CQ5MPresetHeader> headers(30);
             headers[2].SetName("From the library");
             std::vector<CQ5MSettings> settings(30);
             for (CQ5MSettings& s : settings)
                 R7CQ5MImportDefaults(s);
             return preset_files::WriteLibrary(p, 1, std::span<const std::uint8_t>(stored), headers, settings, 30);
         },
         [&](const std::filesystem::path& p) { return device->ImportQ5MLibraryFile(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = folder / "library";
        ASSERT_TRUE(c.write(file));
        // The played preset 3 gets a name of its own, zero-padded to a full header and marked
        // used. The load must overwrite it with the model's header.
        std::vector<std::uint8_t> own(CR7CPresetHeader::kSize, 0);
        const std::string ownName = "Device's own";
        std::copy(ownName.begin(), ownName.end(), own.begin());
        played->SetHeader(3, own);
        played->SetUsed(3, true);

        ASSERT_TRUE(c.load(file));
        ASSERT_TRUE(online.Settle());
        EXPECT_EQ(device->GetPresetHeader(2)->GetName(), "From the library");
        std::vector<std::uint8_t> header(CR7CPresetHeader::kSize);
        device->GetPresetHeader(2)->WriteTo(header.data());
        // Model slot 2 is compared with played preset 3, the preset number that slot 2 goes out
        // under.
        EXPECT_EQ(played->Header(3), header) << "the device holds the preset information the model shows";
    }
}

} // namespace
