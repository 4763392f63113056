// A ZKN52 device goes online against an emulated ZKN52 on loopback: reading mirrors the emulator's settings,
// headers and slots field by field; sending leaves the emulator holding the document's settings byte for byte.

#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using namespace zkn52_test;

namespace {

constexpr std::array<std::uint8_t, 6> kEmuMac{0x02, 0x5A, 0x4B, 0x00, 0x00, 0x52};

std::vector<std::uint8_t> BlockBytes(const CZKN52Settings& settings, int block)
{
    std::vector<std::uint8_t> bytes(zkn52::kBlockCapacity);
    bytes.resize(std::size_t(zkn52::WriteBlock(settings, block, bytes.data())));
    return bytes;
}

// The first offset at which two images differ, for a readable failure; -1 when they are equal.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : long(ia - a.begin());
}

std::vector<std::uint8_t> Wire(const CZKN52PresetHeader& header)
{
    std::vector<std::uint8_t> bytes(CZKN52PresetHeader::kSize);
    header.WriteTo(bytes.data());
    return bytes;
}

class ZKN52OnlineTest : public ZKN52Test {
protected:
    ~ZKN52OnlineTest() override { m_online.Release(); }

    CZKN52Device* Connectable(std::int32_t model, std::vector<int> storedSlots)
    {
        m_emu = std::make_unique<CEmuZKN52>(model, kEmuMac, "Hall", std::move(storedSlots));
        m_emulated = &m_online.Emulate(EmuInfoRecord(model, kEmuMac, "Hall"));
        m_emu->Attach(*m_emulated);
        m_device = Add(model, 0x52);
        m_online.Use(*m_device, *m_emulated);
        return m_device;
    }
    bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 15000); }

    std::unique_ptr<CEmuZKN52> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CZKN52Device* m_device = nullptr;
};

class ZKN52ReadingTest : public ZKN52OnlineTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ZKN52ReadingTest, ReadingMirrorsTheDeviceFieldByField)
{
    const std::int32_t model = GetParam();
    CZKN52Device* device = Connectable(model, {0, 3, 40});
    // Found before with a firmware that names its network inputs.
    device->GetInfo().firmwareVersion = CEmuZKN52::kFirmware;
    m_online.Connect(*m_core, 0);
    // Three stored slots, ten blocks each.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 30 && m_online.Settle(); }));

    EXPECT_EQ(device->GetName(), "Hall");
    EXPECT_EQ(device->GetFirmwareVersion(), CEmuZKN52::kFirmware);
    const auto info = m_emu->InfoRecord();
    std::array<std::uint8_t, CZKN52DeviceInfoRecord::kSize> mirrored{};
    device->GetInfo().WriteTo(mirrored.data());
    EXPECT_EQ(FirstDifference(std::vector<std::uint8_t>(mirrored.begin(), mirrored.end()),
                              std::vector<std::uint8_t>(info.begin(), info.end())),
              -1);
    EXPECT_EQ(device->GetInfo().gpioConfig, m_emu->Gpio());
    EXPECT_EQ(device->GetNetworkInputName(9), "Net 10");

    const CEmuZKN52Preset current = m_emu->Preset(0);
    EXPECT_EQ(Wire(device->GetCurrentHeader()),
              std::vector<std::uint8_t>(current.header.begin(), current.header.end()));
    for (int block = 0; block < CZKN52Device::kBlocks; ++block)
        EXPECT_EQ(FirstDifference(BlockBytes(device->GetCurrentSettings(), block), current.blocks[std::size_t(block)]),
                  -1)
            << "block " << block;
    for (int slot = 0; slot < CZKN52Device::kSlots; ++slot) {
        const bool stored = slot == 0 || slot == 3 || slot == 40;
        ASSERT_EQ(device->IsPresetValid(slot), stored) << slot;
        if (!stored)
            continue;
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

INSTANTIATE_TEST_SUITE_P(EveryModel, ZKN52ReadingTest, ::testing::Values(502, 505, 507));

TEST_F(ZKN52OnlineTest, SendingLeavesTheDeviceHoldingTheSettingsByteForByte)
{
    CZKN52Device* device = Connectable(505, {});
    CZKN52Settings& current = device->GetCurrentSettings();
    current.outputGains[6].gain = -321;
    current.Band(2, 4).frequency = 44444;
    current.Crosspoint(5, 9).flags = 0;
    device->GetCurrentHeader().SetName("Document");
    for (int slot : {0, 29}) {
        device->SetPresetValid(slot, true);
        device->GetPresetHeader(slot)->SetName("Sent " + std::to_string(slot));
        device->EditPresetSettings(slot)->delays[3].delay = 3000 + slot;
    }

    m_online.Connect(*m_core, 1);
    ASSERT_TRUE(RunUntil([&] { return m_emu->IsStored(29) && m_online.Settle(); }));

    std::vector<std::int32_t> expected{104, 113, 125};
    expected.insert(expected.end(), 10, 126);
    expected.insert(expected.end(), {104, 124, 125});
    expected.insert(expected.end(), 10, 126);
    expected.push_back(125);
    expected.insert(expected.end(), 10, 126);
    // The connection's identity check comes first; a document device of unknown firmware asks for no names.
    EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated), expected);
    EXPECT_EQ(m_emu->InfoRecord()[0], std::uint8_t('Z')) << "the document's name reached the device";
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

} // namespace
