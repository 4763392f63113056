// A ZKN52 device goes online against an emulated ZKN52 on loopback: reading mirrors the emulator's settings,
// headers and slots field by field; sending leaves the emulator holding the document's settings byte for byte.

#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/LibraryLoadProgress.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using namespace zkn52_test;

namespace {

// The same MAC and the name "Hall" go both to the emulator and to the info record the loopback
// announces, so the device the program finds and the emulator agree on who they are.
constexpr std::array<std::uint8_t, 6> kEmuMac{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x52};

// Serializes one parameter block. The buffer starts at the block capacity and is cut to the byte
// count WriteBlock returns, so a comparison with the emulator's block covers exactly the bytes
// written, length included.
std::vector<std::uint8_t> BlockBytes(const CZKN52Settings& settings, int block)
{
    std::vector<std::uint8_t> bytes(zkn52::kBlockCapacity);
    bytes.resize(std::size_t(zkn52::WriteBlock(settings, block, bytes.data())));
    return bytes;
}

// The first offset at which two images differ, for a readable failure; -1 when they are equal.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // The four-iterator form stops at the end of the shorter range, so a length difference counts
    // as a difference. For a 5-byte a that equals the first 5 bytes of a 7-byte b, ia is a.end()
    // but ib is not b.end(), and the result is 5.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : long(ia - a.begin());
}

// A header's wire image at its fixed kSize, compared against the header bytes the emulator holds.
std::vector<std::uint8_t> Wire(const CZKN52PresetHeader& header)
{
    std::vector<std::uint8_t> bytes(CZKN52PresetHeader::kSize);
    header.WriteTo(bytes.data());
    return bytes;
}

// Pairs a program device with an emulated ZKN52. The destructor body ends the online session, and
// it runs before any member is destroyed, so m_emu and m_emulated still exist while the session
// ends.
class ZKN52OnlineTest : public ZKN52Test {
protected:
    ~ZKN52OnlineTest() override { m_online.Release(); }

    // The emulator is built first, then registered with the loopback together with its info
    // record, then attached. Only after that is the program's device added and paired with it.
    // storedSlots are the slots the emulator starts out holding, and connecting is left to each
    // test.
    CZKN52Device* Connectable(std::int32_t model, std::vector<int> storedSlots)
    {
        m_emu = std::make_unique<CEmuZKN52>(model, kEmuMac, "Hall", std::move(storedSlots));
        m_emulated = &m_online.Emulate(EmuInfoRecord(model, kEmuMac, "Hall"));
        m_emu->Attach(*m_emulated);
        m_device = Add(model, 0x52);
        m_online.Use(*m_device, *m_emulated);
        return m_device;
    }
    // Every wait is asserted, so an exchange that never finishes within the limit of 15000 fails
    // the test instead of hanging it.
    bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 15000); }
    // The program's current settings and header are the emulated device's, byte for byte.
    void ExpectCurrentMirrored(const char* step)
    {
        SCOPED_TRACE(step);
        // In the emulator, index 0 holds the current settings and slot n sits at index n + 1, as
        // ExpectSlotMirrored uses.
        const CEmuZKN52Preset held = m_emu->Preset(0);
        EXPECT_EQ(Wire(m_device->GetCurrentHeader()),
                  std::vector<std::uint8_t>(held.header.begin(), held.header.end()));
        // A -1 from every block means each serialized block matches the emulator's in content and
        // in length.
        for (int block = 0; block < CZKN52Device::kBlocks; ++block)
            EXPECT_EQ(
                FirstDifference(BlockBytes(m_device->GetCurrentSettings(), block), held.blocks[std::size_t(block)]), -1)
                << "block " << block;
    }
    void ExpectSlotMirrored(int slot)
    {
        SCOPED_TRACE(slot);
        // The assertion ends the helper as soon as the program and the emulator disagree on
        // whether the slot is stored, before any contents are compared.
        ASSERT_EQ(m_device->IsPresetValid(slot), m_emu->IsStored(slot));
        const CEmuZKN52Preset held = m_emu->Preset(slot + 1);
        EXPECT_EQ(Wire(*m_device->GetPresetHeader(slot)),
                  std::vector<std::uint8_t>(held.header.begin(), held.header.end()));
        for (int block = 0; block < CZKN52Device::kBlocks; ++block)
            EXPECT_EQ(
                FirstDifference(BlockBytes(*m_device->GetPresetSettings(slot), block), held.blocks[std::size_t(block)]),
                -1)
                << "block " << block;
    }
    // An address keyed to the device with -1 and 0 in the next two fields. The tests put command
    // ids here: 37 with sub 2 recalls slot 2, 16 with sub 30 selects a slot, and 11, 12 and 13
    // then act on the selected slot.
    CParamAddress DeviceId(int id, int sub = 0, int extra = 0) const
    {
        return CParamAddress(m_device->GetKey(), -1, 0, id, sub, extra);
    }

    std::unique_ptr<CEmuZKN52> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CZKN52Device* m_device = nullptr;
};

// Runs once per model number given at the instantiation below.
class ZKN52ReadingTest : public ZKN52OnlineTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ZKN52ReadingTest, ReadingMirrorsTheDeviceFieldByField)
{
    const std::int32_t model = GetParam();
    // The emulator starts holding slots 0, 3 and 40, which the stored check further down expects
    // back.
    CZKN52Device* device = Connectable(model, {0, 3, 40});
    // Found before with a firmware that names its network inputs.
    device->GetInfo().firmwareVersion = CEmuZKN52::kFirmware;
    m_online.Connect(*m_core, 0);
    // Three stored slots, ten blocks each.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 30 && m_online.Settle(); }));

    EXPECT_EQ(device->GetName(), "Hall");
    EXPECT_EQ(device->GetFirmwareVersion(), CEmuZKN52::kFirmware);
    const auto info = m_emu->InfoRecord();
    // The whole info record is compared as bytes, so a field the program drops or misplaces shows
    // up as the offset of the first wrong byte.
    std::array<std::uint8_t, CZKN52DeviceInfoRecord::kSize> mirrored{};
    device->GetInfo().WriteTo(mirrored.data());
    EXPECT_EQ(FirstDifference(std::vector<std::uint8_t>(mirrored.begin(), mirrored.end()),
                              std::vector<std::uint8_t>(info.begin(), info.end())),
              -1);
    EXPECT_EQ(device->GetInfo().gpioConfig, m_emu->Gpio());
    // Index 9 reads "Net 10". The name is only there because the firmware version set before
    // connecting is one that names its network inputs.
    EXPECT_EQ(device->GetNetworkInputName(9), "Net 10");
    // The network settings to edit start from the address the device is reached at and its own prefix.
    EXPECT_EQ(device->GetValue(CParamAddress(device->GetKey(), -1, 0, 42, 0, 0)).GetString(),
              CEmulator::DeviceAddress(0));
    EXPECT_EQ(device->GetPendingNetwork().ipAddress, (std::array<std::uint8_t, 4>{127, 0, 0, 2}));
    EXPECT_EQ(device->GetPendingNetwork().prefixLength, 24);

    // The same comparison as ExpectCurrentMirrored, written out here for the current settings at
    // index 0.
    const CEmuZKN52Preset current = m_emu->Preset(0);
    EXPECT_EQ(Wire(device->GetCurrentHeader()),
              std::vector<std::uint8_t>(current.header.begin(), current.header.end()));
    for (int block = 0; block < CZKN52Device::kBlocks; ++block)
        EXPECT_EQ(FirstDifference(BlockBytes(device->GetCurrentSettings(), block), current.blocks[std::size_t(block)]),
                  -1)
            << "block " << block;
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot) {
        // Must match the slot list given to Connectable. Every other slot must read as not valid,
        // and only the stored ones are compared in content.
        const bool stored = slot == 0 || slot == 3 || slot == 40;
        ASSERT_EQ(device->IsPresetValid(slot), stored) << slot;
        if (!stored)
            continue;
        // Slot n lives at index n + 1 in the emulator; for example, slot 3 is at 4.
        const CEmuZKN52Preset preset = m_emu->Preset(slot + 1);
        EXPECT_EQ(Wire(*device->GetPresetHeader(slot)),
                  std::vector<std::uint8_t>(preset.header.begin(), preset.header.end()));
        for (int block = 0; block < CZKN52Device::kBlocks; ++block)
            EXPECT_EQ(
                FirstDifference(BlockBytes(*device->GetPresetSettings(slot), block), preset.blocks[std::size_t(block)]),
                -1)
                << "slot " << slot << " block " << block;
    }
}

// Each of the three models goes through the whole reading test.
INSTANTIATE_TEST_SUITE_P(EveryModel, ZKN52ReadingTest, ::testing::Values(502, 505, 507));

TEST_F(ZKN52OnlineTest, AChangeMadeAtTheDeviceIsReadBackOutputByOutput)
{
    // An empty slot list, so the only data read is the current settings.
    CZKN52Device* device = Connectable(502, {});
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(118) == 1 && m_online.Settle(); }));

    // Output 9 (block 8, second output) at the device: a new gain, muted, a new delay and EQ band 4 gain.
    std::vector<std::uint8_t> outputs = m_emu->Preset(0).blocks[8];
    // Output 9's data begins 332 bytes into block 8. Its gain sits at +288 and its mute byte 12
    // bytes past that. Band 4's gain sits at 16 * 4 + 4 = 68, that is, byte 400 of the block.
    const std::size_t o9 = 332;
    Put(outputs, o9 + 288, -1500);
    outputs[o9 + 288 + 12] = 1;
    Put(outputs, o9 + 16 * 4 + 4, 600);
    m_emu->SetBlock(0, 8, outputs);
    std::vector<std::uint8_t> delays = m_emu->Preset(0).blocks[0];
    // Delays take 12 bytes per output, so output 9's delay sits at byte 108 of block 0.
    Put(delays, 12 * 9, 7777);
    m_emu->SetBlock(0, 0, delays);
    // The count is taken before the notification, so the wait below counts only the reports that
    // the notification causes.
    const std::size_t asked = m_emulated->CountCommand(DEVCMD_GET_INFO);
    m_emulated->SendSettingsChanged();
    // The header once more and one report per output.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_INFO) == asked + 16 && m_online.Settle(); }));
    // Each edit made at the emulator must come back in the program's settings, in both the field
    // and the bit it went to.
    const CZKN52Settings& s = device->GetCurrentSettings();
    EXPECT_EQ(s.outputGains[9].gain, -1500);
    EXPECT_EQ(s.outputGains[9].flags & 1, 1);
    EXPECT_EQ(s.Band(9, 4).gain, 600);
    EXPECT_EQ(s.delays[9].delay, 7777);
    EXPECT_EQ(FirstDifference(BlockBytes(s, 8), outputs), -1) << "the report carries everything but the offset gain";
}

TEST_F(ZKN52OnlineTest, SingleChangesReachTheDeviceAndItsAnswersLeaveThemAsSent)
{
    CZKN52Device* device = Connectable(505, {});
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(118) == 1 && m_online.Settle(); }));

    const int key = device->GetKey();
    // The second address field chooses the channel: output 5 for the gain and the mute, and 11 for
    // the delay below.
    Set(CParamValue(CParamAddress(key, 5, CZKN52Device::kOutputGain, 0, 0, 0), -1234));
    Set(CParamValue(CParamAddress(key, 5, CZKN52Device::kOutputGain, 1, 0, 0), 1, PVT_BOOL));
    Set(CParamValue(CParamAddress(key, 11, CZKN52Device::kDelay, 0, 0, 0), 4321, PVT_DELAY));
    Set(CParamValue(CParamAddress(key, 14, CZKN52Device::kCrosspoint, 0, key, 3), -600));
    // No command count is waited for here. The check is only that the exchange settles after the
    // four changes.
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));

    const CEmuZKN52Preset held = m_emu->Preset(0);
    // Blocks 0, 5 and 7 must be equal after the emulator's answers, so an answer must not
    // overwrite a value the program sent.
    for (int block : {0, 5, 7})
        EXPECT_EQ(FirstDifference(held.blocks[std::size_t(block)], BlockBytes(device->GetCurrentSettings(), block)), -1)
            << block;
    EXPECT_EQ(device->GetCurrentSettings().outputGains[5].gain, -1234);
    // Id 1 of kOutputGain, set as a bool, appears as bit 0 of the output's flags.
    EXPECT_EQ(device->GetCurrentSettings().outputGains[5].flags & 1, 1);
    EXPECT_EQ(device->GetCurrentSettings().delays[11].delay, 4321);
}

TEST_F(ZKN52OnlineTest, SendingLeavesTheDeviceHoldingTheSettingsByteForByte)
{
    CZKN52Device* device = Connectable(505, {});
    // A reference, so the edits below change the document's own current settings, and the
    // comparisons at the end read those same edited values.
    CZKN52Settings& current = device->GetCurrentSettings();
    current.outputGains[6].gain = -321;
    current.Band(2, 4).frequency = 44444;
    current.Crosspoint(5, 9).flags = 0;
    device->GetCurrentHeader().SetName("Document");
    // Slots 0 and 29 become valid with their own names and delays, 3000 and 3029, so a block sent
    // to the wrong slot would show.
    for (int slot : {0, 29}) {
        device->SetPresetValid(slot, true);
        device->GetPresetHeader(slot)->SetName("Sent " + std::to_string(slot));
        device->EditPresetSettings(slot)->delays[3].delay = 3000 + slot;
    }

    // Connects with 1, where the reading tests pass 0. The wait below ends once the emulator holds
    // slot 29, the last slot sent.
    m_online.Connect(*m_core, 1);
    ASSERT_TRUE(RunUntil([&] { return m_emu->IsStored(29) && m_online.Settle(); }));

    // Three runs of one 125 followed by ten 126s, one run per preset sent, which makes 37
    // commands. The first two runs are opened by 104, with 113 before the first and 124 before the
    // second.
    std::vector<std::int32_t> expected{104, 113, 125};
    expected.insert(expected.end(), 10, 126);
    expected.insert(expected.end(), {104, 124, 125});
    expected.insert(expected.end(), 10, 126);
    expected.push_back(125);
    expected.insert(expected.end(), 10, 126);
    // The connection's identity check comes first; a document device of unknown firmware asks for no names.
    EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated), expected);
    EXPECT_EQ(m_emu->InfoRecord()[0], std::uint8_t('Z')) << "the document's name reached the device";
    // Emulator indices 0, 1 and 30 are the current settings, slot 0 and slot 29, hence the preset
    // - 1 below.
    for (int preset : {0, 1, 30}) {
        SCOPED_TRACE(preset);
        const CEmuZKN52Preset held = m_emu->Preset(preset);
        const CZKN52Settings& settings = preset == 0 ? current : *device->GetPresetSettings(preset - 1);
        const CZKN52PresetHeader& header =
            preset == 0 ? device->GetCurrentHeader() : *device->GetPresetHeader(preset - 1);
        EXPECT_EQ(std::vector<std::uint8_t>(held.header.begin(), held.header.end()), Wire(header));
        for (int block = 0; block < CZKN52Device::kBlocks; ++block)
            EXPECT_EQ(held.blocks[std::size_t(block)], BlockBytes(settings, block)) << block;
    }
}

TEST_F(ZKN52OnlineTest, SlotCommandsLeaveTheProgramAndTheDeviceAgreeing)
{
    // Slot 2 recalls keeping the matrix (flags 4), slot 5 keeping the outputs, unmuted (flags 9).
    CZKN52Device* device = Connectable(505, {2, 5});
    m_online.Connect(*m_core, 0);
    // Two stored slots of ten blocks each give 20 data reads.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 20 && m_online.Settle(); }));
    ASSERT_EQ(device->GetPresetHeader(2)->recallFlags, 4);
    ASSERT_EQ(device->GetPresetHeader(5)->recallFlags, 9);
    ExpectCurrentMirrored("read");

    // Recalls slot 2. The checks that follow expect the current settings to equal the emulator's
    // afterwards and the current preset to read 2.
    Set(CParamValue(DeviceId(37, 2), 1, PVT_INDEX));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1 && m_online.Settle(); }));
    ExpectCurrentMirrored("recall keeping the matrix");
    EXPECT_EQ(device->GetCurrentSettings().outputGains[8].flags & 1, 1) << "muted by the recall";
    EXPECT_EQ(device->GetCurrentPreset(), 2);

    // Selects slot 5 through sub 30 first, then id 12 recalls the selected slot, which is the
    // second recall the wait counts.
    Set(CParamValue(DeviceId(16, 30), 5, PVT_INDEX));
    Set(CParamValue(DeviceId(12), 1, PVT_INDEX));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 2 && m_online.Settle(); }));
    ExpectCurrentMirrored("recall keeping the outputs");

    // Store into the empty slot 7, then rename it, change a recall flag and delete slot 5.
    Set(CParamValue(DeviceId(16, 30), 7, PVT_INDEX));
    Set(CParamValue(DeviceId(11), 1, PVT_INDEX));
    ASSERT_TRUE(RunUntil([&] { return m_emu->IsStored(7) && m_online.Settle(); }));
    ExpectSlotMirrored(7);
    // A slot stored without a name reads as its number counted from 1, so slot 7 reads "Preset 8".
    EXPECT_EQ(device->GetPresetName(7), "Preset 8");
    Set(CParamValue(DeviceId(15, 7), std::string("Evening")));
    Set(CParamValue(DeviceId(17, 7, 3), 0, PVT_INDEX));
    {
        // The delete asks for confirmation. The script answers the message box with OK, and it
        // only does so for the two calls inside this scope.
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Set(CParamValue(DeviceId(16, 30), 5, PVT_INDEX));
        Set(CParamValue(DeviceId(13), 1, PVT_INDEX));
    }
    ASSERT_TRUE(RunUntil([&] { return !m_emu->IsStored(5) && m_online.Settle(); }));
    EXPECT_EQ(device->GetPresetName(7), "Evening");
    EXPECT_EQ(device->GetPresetHeader(7)->recallFlags, 8);
    ExpectSlotMirrored(7);
    EXPECT_FALSE(device->IsPresetValid(5));
    // Slot 5 is index 6 in the emulator. Even after the delete, the program's header for the slot
    // must equal the one the emulator keeps.
    const CEmuZKN52Preset deleted = m_emu->Preset(6);
    EXPECT_EQ(Wire(*device->GetPresetHeader(5)),
              std::vector<std::uint8_t>(deleted.header.begin(), deleted.header.end()));

    // Reset, then an EQ reset of output 0 linked with output 1, whose band 3 is locked.
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        // The reset also asks for confirmation. Afterwards the current header takes the name
        // "Current Settings".
        Set(CParamValue(DeviceId(24), 1, PVT_INDEX));
    }
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    ExpectCurrentMirrored("reset");
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Current Settings");
    CZKN52Settings& s = device->GetCurrentSettings();
    // Masks of 0x3 link outputs 0 and 1 with each other in both directions.
    device->GetCurrentHeader().linkMasks[0] = 0x3;
    device->GetCurrentHeader().linkMasks[1] = 0x3;
    s.Band(0, 3).gain = 500;
    s.Band(1, 3).gain = 600;
    s.Band(1, 3).lockBits = 0x80;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        // EQ reset of output 0. Because the outputs are linked, it also reaches output 1, but that
        // output's band 3 carries lock bit 0x80, so its gain of 600 survives while output 0's
        // drops to 0.
        Set(CParamValue(DeviceId(33, 0), 1, PVT_INDEX));
    }
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    EXPECT_EQ(s.Band(0, 3).gain, 0);
    EXPECT_EQ(s.Band(1, 3).gain, 600);
    // Blocks 6 onward must match the emulator, so the reset reached the device and not only the
    // program.
    for (int block = 6; block < CZKN52Device::kBlocks; ++block)
        EXPECT_EQ(FirstDifference(BlockBytes(s, block), m_emu->Preset(0).blocks[std::size_t(block)]), -1) << block;
}

TEST_F(ZKN52OnlineTest, ALibraryOfSlotsZeroAndThreeReachesTheDeviceAndItsProgressEndsAt100)
{
    // The emulator holds slots 1 and 40, neither of which the library names.
    CZKN52Device* device = Connectable(502, {1, 40});
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 20 && m_online.Settle(); }));

    CScratchFolder folder;
    // The library written to the file holds only slots 0 and 3.
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 0 || slot == 3);
    // The delay is written to the file and then cleared in memory, so the 6543 read back at the
    // end can only have come from loading the file.
    device->EditPresetSettings(3)->delays[6].delay = 6543;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.zkn52lib"));
    device->EditPresetSettings(3)->delays[6].delay = 0;
    const std::size_t headersBefore = m_emulated->CountCommand(DEVCMD_SET_PRESET_HEADER);
    const std::size_t blocksBefore = m_emulated->CountCommand(DEVCMD_SET_BLOCK);

    const ShownLibraryLoad shown = LoadLibraryWatched(
        *device, [&] { return device->ReadLibraryFile(folder / "lib.zkn52lib"); }, [&] { return m_online.Settle(); });
    ASSERT_NO_FATAL_FAILURE(ExpectShownToTheEnd(shown, 20));

    // Two headers and twenty blocks are sent, one header and ten blocks for each of slots 0 and 3.
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_SET_PRESET_HEADER) - headersBefore, 2u);
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_SET_BLOCK) - blocksBefore, 20u);
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_DELETE_PRESET), 28u);
    // Slot 1 is gone after the load, while slot 40 is still stored.
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot)
        EXPECT_EQ(m_emu->IsStored(slot), slot == 0 || slot == 3 || slot == 40) << slot << " (slot 40 lies past the 30)";
    // Slot 3 sits at emulator index 4.
    EXPECT_EQ(FirstDifference(m_emu->Preset(4).blocks[0], BlockBytes(*device->GetPresetSettings(3), 0)), -1);
    EXPECT_EQ(device->GetPresetSettings(3)->delays[6].delay, 6543);
}

} // namespace
