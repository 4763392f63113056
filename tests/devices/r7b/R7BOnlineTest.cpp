// An R7B device against an emulated one on loopback: a session that reads the device mirrors it, one that sends the
// document leaves the device holding it.

#include "core/CCore.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/r7b/CEmuR7BDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Initialisation follows declaration order, so online is built before r7b and emulated. The
// emulated reference comes from online.Emulate, so online has to stay declared first.
class R7BOnlineTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kKey = 31;
    static constexpr std::int32_t kModel = 501;
    // The firmware number is written into the info record by Info(). GoOnline-style waits
    // elsewhere compare against this value.
    static constexpr std::int32_t kFirmware = 200150; // asks for everything a session can ask for
    static constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x42, 0x00, 0x31};

    R7BOnlineTest() : r7b(Info()), emulated(online.Emulate(Info()))
    {
        r7b.Attach(emulated);
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(
            *core, std::make_unique<CR7BDevice>(core.get(), kModel, kKey, "Stage", CMACAddress(kMac.data())));
        // Hands the device and the emulated device to the loopback link. Connect later starts a
        // session over it.
        online.Use(*device, emulated);
    }
    // The link is released while the device still exists; only then is the core, which owns the
    // device, destroyed.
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
        // Overwrites four bytes at offset 8 + 60 of the info record with the firmware number.
        // EmuPutInt32 fills the word before the copy.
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
        // Clears every flag bit of one network crosspoint, moving it off its default.
        s->NetworkMatrix(7, 1).flags = 0;
        s->OutputPeq(1, 15).q = 250 + seed;
        s->outputLowPass[5].frequency = 1500000;
        s->offsetGains[2].gain = -150;
        s->limiters[6].threshold = 1000 + seed;
        return s;
    }

    static std::vector<std::uint8_t> Block(const CR7BSettings& settings, int block)
    {
        // The buffer is allocated at the full block capacity, then shrunk to the size
        // WriteParameterBlock returns.
        std::vector<std::uint8_t> bytes(r7b::kBlockPayloadCapacity);
        bytes.resize(std::size_t(r7b::WriteParameterBlock(settings, block, bytes.data())));
        return bytes;
    }
    // The emulated device holds the factory settings as its current ones.
    void HoldFactorySettings()
    {
        CR7BSettings factory;
        CR7BPresetHeader header;
        // Emulator slot 0 holds the current settings. Tests that edit or store start from here, so
        // the only differences come from the test.
        r7b::SetDefaultSettings(factory, header, "Current Settings", false);
        for (int block = 0; block < r7b::kParameterBlocks; ++block)
            r7b.SetBlock(0, block, Block(factory, block));
        r7b.SetHeader(0, HeaderBytes(header));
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
    // A temporary default record is filled only so that the header gets its defaults.
    r7b::SetDefaultSettings(*std::make_unique<CR7BSettings>(), header, "On Air", false);
    header.SetChannelName(9, "Sub");
    // Routing mode 2 must come back unchanged after the matrix blocks are read.
    header.SetRoutingMode(2); // a crossover routing the matrix section must not end
    CR7BPresetHeader slotHeader = header;
    slotHeader.SetName("Four");
    for (int block = 0; block < r7b::kParameterBlocks; ++block) {
        r7b.SetBlock(0, block, Block(*current, block));
        // Emulator slot 5 holds what the program calls preset 4: blocks and headers are one slot
        // higher on the device. The stored flags use the same number on both sides.
        r7b.SetBlock(5, block, Block(*stored, block));
    }
    r7b.SetHeader(0, HeaderBytes(header));
    r7b.SetHeader(5, HeaderBytes(slotHeader));
    r7b.SetStored(4, true);
    r7b.SetGpio({0x09, 0x00, 0x12, 0x03});
    r7b.SetNetworkName(true, 11, "Lectern");
    // Setting the firmware before Connect plays the part of having already learnt it from
    // discovery.
    device->m_info.firmwareVersion = kFirmware; // known from discovery

    // Session kind 0 reads the device into the program; kind 1, in the sending test, writes the
    // document to the device.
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
    // The emulator supplies its own default name for every network output that is not set.
    EXPECT_EQ(device->m_networkNames.outputs[15], "Emu Out 16");
    // The bulk read has to be finished once the link has settled.
    EXPECT_FALSE(device->IsBulkReadBusy());
}

TEST_F(R7BOnlineTest, AFreshDeviceHoldsTheFactorySettingsInEverySlot)
{
    CR7BSettings factory;
    CR7BPresetHeader header;
    r7b::SetDefaultSettings(factory, header, "Current Settings", false);
    // Presets 0, 1 and 100 are checked before any connection: the emulator starts with the factory
    // blocks in each, not zeroed records.
    for (int preset : {0, 1, 100})
        for (int block = 0; block < r7b::kParameterBlocks; ++block)
            EXPECT_EQ(r7b.Block(preset, block), Block(factory, block)) << "preset " << preset << ", block " << block;

    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());
    EXPECT_TRUE(device->m_settings.IsValid()) << "the settings read from a fresh device";
}

TEST_F(R7BOnlineTest, SendingTheDocumentLeavesTheDeviceHoldingItsSettingsAndSlots)
{
    device->m_settings = *Marked(1);
    device->m_header.SetChannelName(2, "Choir");
    for (int slot : {3, 7}) {
        // Program slots 3 and 7 land in emulator slots 4 and 8, as checked below.
        device->m_presets.Edit(std::size_t(slot)) = *Marked(10 + slot);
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
    // The info answer carries the device name as text from byte 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r7b.InfoAnswer().data()) + 8), "Stage");
}

TEST_F(R7BOnlineTest, EditsReachTheDeviceAndAreReadBackAfterGoingOfflineAndOnline)
{
    HoldFactorySettings();
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());

    struct Edit {
        CParamValue value;
        std::function<std::int32_t(const CEmuR7BSettings&)> held;
    };
    using namespace r7b;
    const Edit edits[] = {
        {CParamValue(CParamAddress(kKey, 10, kGain, 0, 0, 0), -1250),
         [](const CEmuR7BSettings& s) { return s.gains[10].gain; }},
        {CParamValue(CParamAddress(kKey, 2, kFilter, 2, 3, 0), 250000, PVT_FREQUENCY),
         [](const CEmuR7BSettings& s) { return s.inputEqs[2 * 8 + 3].frequency; }},
        {CParamValue(CParamAddress(kKey, 12, kFilter, 1, 15, 0), -450),
         [](const CEmuR7BSettings& s) { return s.outputEqs[4 * 16 + 15].gain; }},
        {CParamValue(CParamAddress(kKey, 9, kMatrixGain, 0, kKey, 3), -600),
         [](const CEmuR7BSettings& s) { return s.matrix[3 * 8 + 1].gain; }},
        {CParamValue(CParamAddress(kKey, 5, kDelay, 0, 0, 0), 2500, PVT_DELAY),
         [](const CEmuR7BSettings& s) { return s.delays[5].delay; }},
        {CParamValue(CParamAddress(kKey, 14, kOffsetGain, 0, 0, 0), -300),
         [](const CEmuR7BSettings& s) { return s.offsetGains[6].gain; }},
    };
    for (const Edit& e : edits) {
        std::vector<CIntRect> dirty;
        // Each edit goes through the core with sendToDevice set, and the dirty rectangles are
        // collected and discarded.
        core->SetParamValue(e.value, CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }
    ASSERT_TRUE(online.Settle());
    const CEmuR7BSettings held = r7b.Settings(0);
    // Frequency and delay values may be hundredths, so both sides are compared as the same kind of
    // number.
    auto number = [](const CParamValue& v) { return v.GetType() == PVT_HUNDREDTHS ? v.GetHundredths() : v.GetInt(); };
    for (const Edit& e : edits)
        EXPECT_EQ(e.held(held), number(e.value)) << e.value.GetAddress().GetObjectType();
    // Nothing else moved: the device holds exactly the program's blocks.
    for (int block = 0; block < kParameterBlocks; ++block)
        EXPECT_EQ(r7b.Block(0, block), Block(device->m_settings, block)) << "block " << block;

    // Offline, the program forgets; the next session that reads the device finds every edit there.
    online.Release();
    // The program's settings go back to the defaults before the reconnect, so every value read
    // afterwards must have come from the device.
    CR7BPresetHeader header;
    r7b::SetDefaultSettings(device->m_settings, header, "Current Settings", false);
    online.Use(*device, emulated);
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());
    for (const Edit& e : edits)
        EXPECT_EQ(number(device->GetValue(e.value.GetAddress())), number(e.value))
            << e.value.GetAddress().GetObjectType();
}

TEST_F(R7BOnlineTest, StoreRecallDeleteAndResetReachTheDevice)
{
    HoldFactorySettings();
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());
    auto editGain = [&](int channel, std::int32_t gain) {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, channel, r7b::kGain, 0, 0, 0), gain),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    };

    // Store: the slot holds the settings of the moment, on the device as in the program.
    editGain(3, -900);
    // Program slot 6 lives in emulator slot 7 for its blocks, while the stored flag is numbered 6
    // on both sides.
    device->StorePreset(6);
    ASSERT_TRUE(online.Settle());
    EXPECT_TRUE(r7b.IsStored(6));
    EXPECT_TRUE(device->IsPresetStored(6));
    for (int block = 0; block < r7b::kParameterBlocks; ++block)
        EXPECT_EQ(r7b.Block(7, block), Block(device->m_presets[6], block)) << "block " << block;

    // Recall after a change: both sides are back at the stored gain, the outputs muted by the recall.
    editGain(3, -100);
    ASSERT_TRUE(online.Settle());
    device->RecallPreset(6);
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(r7b.Settings(0).gains[3].gain, -900);
    // Bit 1 of output channel 12's gain flags is set by the recall.
    EXPECT_EQ(r7b.Settings(0).gains[12].flags & 1, 1);
    for (int block = 0; block < r7b::kParameterBlocks; ++block)
        EXPECT_EQ(r7b.Block(0, block), Block(device->m_settings, block)) << "block " << block;

    // Delete: the slot is free on both sides.
    device->m_selectedPreset = 6;
    device->DeleteSelectedPreset();
    ASSERT_TRUE(online.Settle());
    EXPECT_FALSE(r7b.IsStored(6));
    EXPECT_FALSE(device->IsPresetStored(6));

    // Reset: the header and the seven blocks, 7612 payload bytes, leave the device at the defaults.
    const auto before = emulated.Received().size();
    device->ResetCurrentSettings();
    ASSERT_TRUE(online.Settle());
    const auto received = emulated.Received();
    std::size_t bytes = 0;
    for (auto r = received.begin() + std::ptrdiff_t(before); r != received.end(); ++r)
        if (r->frame.index == -1 && (r->frame.command == 125 || r->frame.command == 126))
            bytes += r->frame.payload.size();
    EXPECT_EQ(bytes, 7612u);
    EXPECT_EQ(r7b.Settings(0).gains[3].gain, 0);
    for (int block = 0; block < r7b::kParameterBlocks; ++block)
        EXPECT_EQ(r7b.Block(0, block), Block(device->m_settings, block)) << "block " << block;
}

TEST_F(R7BOnlineTest, TheDevicesOwnReportsReachTheModel)
{
    HoldFactorySettings();
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());

    // Settings changed at the device (its own front panel): the program reads every channel again.
    const auto changed = Marked(3);
    for (int block = 0; block < r7b::kParameterBlocks; ++block)
        r7b.SetBlock(0, block, Block(*changed, block));
    r7b.SendSettingsChanged();
    const CR7BSettings& s = device->m_settings;
    // The limiter is the last field Marked sets, so the wait ends on it. The settle after it lets
    // the rest of the read finish before the other fields are compared.
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return s.limiters[6].threshold == changed->limiters[6].threshold; }));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(s.gains[3].gain, changed->gains[3].gain);
    EXPECT_EQ(s.InputPeq(5, 2).frequency, changed->InputPeq(5, 2).frequency);
    EXPECT_EQ(s.InputDeq(1, 1).ratio, changed->InputDeq(1, 1).ratio);
    EXPECT_EQ(s.compressors[6].attack, changed->compressors[6].attack);
    EXPECT_EQ(s.delays[12].delay, changed->delays[12].delay);
    EXPECT_EQ(s.Matrix(2, 6).gain, changed->Matrix(2, 6).gain);
    EXPECT_EQ(s.OutputPeq(1, 15).q, changed->OutputPeq(1, 15).q);
    EXPECT_EQ(s.outputLowPass[5].frequency, changed->outputLowPass[5].frequency);

    // The status report is kept; the level report carries the message error count and the warning word.
    std::vector<std::int32_t> status(CR7BDevice::kStatusWords);
    // The status words are numbered 1 to N, so the last word reaching N shows the whole report has
    // been kept.
    for (std::size_t w = 0; w < status.size(); ++w)
        status[w] = std::int32_t(w) + 1;
    r7b.SendStatusReport(status);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->m_status.back() == std::int32_t(status.size()); }));
    std::vector<std::int32_t> levels(CEmuR7BDevice::kLevelWords, 0);
    // Word 48 of the level report is expected as the message error count and word 49 as the
    // warning word.
    levels[48] = 7;
    levels[49] = 0x10;
    r7b.SetLevelWords(levels);
    r7b.SendLevelReport();
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->m_warningWord == 0x10; }));
    EXPECT_EQ(device->m_messageErrorCount, 7);
}

TEST_F(R7BOnlineTest, ACompressorPairChangedAtTheDeviceIsReadBackAsTheDeviceHoldsIt)
{
    HoldFactorySettings();
    online.Connect(*core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->IsOnline(); }));
    ASSERT_TRUE(online.Settle());

    // The device's panel lengthened input 0's attack, then shortened its release below twice that attack: the device
    // keeps the pair as it was given, which the user's rule for either field would not leave.
    CR7BSettings changed = device->m_settings;
    changed.compressors[0].attack = 90100;
    // 140000 is below twice the attack (2 * 90100 = 180200), yet both values must be read back
    // exactly as the device holds them.
    changed.compressors[0].release = 140000;
    for (int block = 0; block < r7b::kParameterBlocks; ++block)
        r7b.SetBlock(0, block, Block(changed, block));
    r7b.SendSettingsChanged();
    const CCompressorObj& compressor = device->m_settings.compressors[0];
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return compressor.release == 140000; }));
    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(compressor.attack, 90100);
    EXPECT_EQ(compressor.release, 140000);
}
