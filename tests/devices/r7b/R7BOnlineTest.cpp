// An R7B device against an emulated one on loopback: a session that reads the device mirrors it, one that sends the
// document leaves the device holding it.

#include "core/CCore.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class R7BOnlineTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kKey = 31;
    static constexpr std::int32_t kModel = 501;
    static constexpr std::int32_t kFirmware = 200150; // asks for everything a session can ask for
    static constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x42, 0x00, 0x31};

    R7BOnlineTest() : r7b(Info()), emulated(online.Emulate(Info()))
    {
        emulated.SetRequestHandler(r7b.Handler());
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(
            *core, std::make_unique<CR7BDevice>(core.get(), kModel, kKey, "Stage", CMACAddress(kMac.data())));
        online.Use(*device, emulated);
    }
    ~R7BOnlineTest() override
    {
        online.Release();
        core.reset();
    }

    static std::vector<std::uint8_t> Info()
    {
        std::vector<std::uint8_t> info = EmuInfoRecord(kModel, kMac, "Stage");
        std::vector<std::uint8_t> word;
        EmuPutInt32(word, kFirmware);
        std::copy(word.begin(), word.end(), info.begin() + 8 + 60);
        return info;
    }

    // Settings off the defaults in every block.
    static std::unique_ptr<CR7BSettings> Marked(int seed)
    {
        auto s = std::make_unique<CR7BSettings>();
        CR7BPresetHeader header;
        r7b::SetDefaultSettings(*s, header, "Name", false);
        s->gains[3].gain = -700 - seed;
        s->gains[6].flags = 3;
        s->InputPeq(5, 2).frequency = 123400 + seed;
        s->InputDeq(1, 1).ratio = 4;
        s->compressors[6].attack = 3000 + seed;
        s->delays[12].delay = 4000 + seed;
        s->Matrix(2, 6).gain = -300 - seed;
        s->NetworkMatrix(7, 1).flags = 0;
        s->OutputPeq(1, 15).q = 250 + seed;
        s->outputLowPass[5].frequency = 1500000;
        s->offsetGains[2].gain = -150;
        s->limiters[6].threshold = 1000 + seed;
        return s;
    }

    static std::vector<std::uint8_t> Block(const CR7BSettings& settings, int block)
    {
        std::vector<std::uint8_t> bytes(r7b::kBlockPayloadCapacity);
        bytes.resize(std::size_t(r7b::WriteParameterBlock(settings, block, bytes.data())));
        return bytes;
    }
    static std::vector<std::uint8_t> HeaderBytes(const CR7BPresetHeader& header)
    {
        std::vector<std::uint8_t> bytes(CR7BPresetHeader::kSize);
        header.WriteTo(bytes.data());
        return bytes;
    }

    FamilyOnline online;
    CEmuR7BDevice r7b;
    CEmulatedDevice& emulated;
    std::unique_ptr<CCore> core;
    CR7BDevice* device = nullptr;
};

} // namespace

TEST_F(R7BOnlineTest, ReadingTheDeviceMirrorsItFieldByField)
{
    const auto current = Marked(0);
    const auto stored = Marked(5);
    CR7BPresetHeader header;
    r7b::SetDefaultSettings(*std::make_unique<CR7BSettings>(), header, "On Air", false);
    header.SetChannelName(9, "Sub");
    header.SetRoutingMode(2); // a crossover routing the matrix section must not end
    CR7BPresetHeader slotHeader = header;
    slotHeader.SetName("Four");
    for (int block = 0; block < r7b::kParameterBlocks; ++block) {
        r7b.SetBlock(0, block, Block(*current, block));
        r7b.SetBlock(5, block, Block(*stored, block));
    }
    r7b.SetHeader(0, HeaderBytes(header));
    r7b.SetHeader(5, HeaderBytes(slotHeader));
    r7b.SetStored(4, true);
    r7b.SetGpio({0x09, 0x00, 0x12, 0x03});
    r7b.SetNetworkName(true, 11, "Lectern");
    device->m_info.firmwareVersion = kFirmware; // known from discovery

    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());

    for (int block = 0; block < r7b::kParameterBlocks; ++block) {
        EXPECT_EQ(Block(device->m_settings, block), r7b.Block(0, block)) << "current, block " << block;
        EXPECT_EQ(Block(device->m_presets[4], block), r7b.Block(5, block)) << "slot 4, block " << block;
    }
    EXPECT_EQ(HeaderBytes(device->m_header), r7b.Header(0));
    EXPECT_EQ(device->m_header.GetRoutingMode(), 2);
    EXPECT_EQ(device->m_presetHeaders[4].GetName(), "Four");
    EXPECT_TRUE(device->IsPresetStored(4));
    EXPECT_FALSE(device->IsPresetStored(3));
    EXPECT_EQ(device->m_info.gpio, (std::array<std::uint8_t, 4>{0x09, 0x00, 0x12, 0x03}));
    EXPECT_EQ(device->m_networkNames.inputs[11], "Lectern");
    EXPECT_EQ(device->m_networkNames.outputs[15], "Emu Out 16");
    EXPECT_FALSE(device->IsBulkReadBusy());
}

TEST_F(R7BOnlineTest, SendingTheDocumentLeavesTheDeviceHoldingItsSettingsAndSlots)
{
    device->m_settings = *Marked(1);
    device->m_header.SetChannelName(2, "Choir");
    for (int slot : {3, 7}) {
        device->m_presets[std::size_t(slot)] = *Marked(10 + slot);
        device->m_presetHeaders[std::size_t(slot)].SetName("Slot " + std::to_string(slot));
        device->SetPresetStored(slot, true);
    }

    online.Connect(*core, 1);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());

    for (int block = 0; block < r7b::kParameterBlocks; ++block) {
        EXPECT_EQ(r7b.Block(0, block), Block(device->m_settings, block)) << block;
        EXPECT_EQ(r7b.Block(4, block), Block(device->m_presets[3], block)) << block;
        EXPECT_EQ(r7b.Block(8, block), Block(device->m_presets[7], block)) << block;
    }
    EXPECT_EQ(r7b.Header(0), HeaderBytes(device->m_header));
    EXPECT_EQ(r7b.Header(8), HeaderBytes(device->m_presetHeaders[7]));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r7b.InfoAnswer().data()) + 8), "Stage");
}
