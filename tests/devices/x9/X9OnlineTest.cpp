// An X9 device goes online against an emulated X9 on loopback: reading mirrors the emulator's state field by
// field; sending writes the document's settings and stored slots, which the emulator keeps byte for byte; single
// edits reach the device and come back with the next read; a system read from the device saves and reopens whole;
// the dynamic-EQ bands a recall leaves outlast later edits, the next read and the saved file; a change at the panel
// the device tells before its late answer to a recall it took stays in the model.

#include "comm/CConnectionTimings.h"
#include "comm/CDeviceMessage.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/LibraryLoadProgress.h"
#include "tests/devices/x9/X9Fixture.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/x9/CEmuX9.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace x9_test;

namespace {

void ExpectFilter(const CFilterObj& f, const EmuFilter& e, bool withLock)
{
    EXPECT_EQ(f.frequency, e.frequency);
    EXPECT_EQ(f.type, e.type);
    EXPECT_EQ(f.flags, e.bypass);
    if (withLock) {
        EXPECT_EQ(f.lockBits, e.lock);
    }
}

void ExpectBand(const CFilterObj& f, const EmuFilter& e, bool withLock)
{
    ExpectFilter(f, e, withLock);
    EXPECT_EQ(f.gain, e.gain);
    EXPECT_EQ(f.q, e.q);
}

// The fields a channel answer carries, channel by channel.
void ExpectMirrors(const CX9Settings& s, const CEmuX9Settings& e, int outputs, std::int32_t compressorMax,
                   std::int32_t limiterMax)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        const CEmuX9Input& in = e.inputs[std::size_t(i)];
        EXPECT_EQ(s.gains[std::size_t(i)].gain, in.gain.gain);
        EXPECT_EQ(s.gains[std::size_t(i)].flags & 3, in.gain.flags & 3);
        for (int b = 0; b < 6; ++b)
            ExpectBand(s.InputBand(i, b), in.bands[std::size_t(b)], false);
        ExpectFilter(s.inputFilters[std::size_t(i)], in.filter, false);
        const CCompressorObj& c = s.compressors[std::size_t(i)];
        EXPECT_EQ(c.threshold, in.compressor.threshold + compressorMax);
        EXPECT_EQ(c.attack, in.compressor.attack);
        EXPECT_EQ(c.release, in.compressor.release);
        EXPECT_EQ(c.ratio, in.compressor.ratio);
        EXPECT_EQ(c.knee, in.compressor.knee);
        EXPECT_EQ(s.delays[std::size_t(i)].delay, in.delay.delay);
    }
    for (int k = 0; k < outputs; ++k) {
        SCOPED_TRACE("output " + std::to_string(k));
        const CEmuX9Output& out = e.outputs[std::size_t(k)];
        const auto c = std::size_t(2 + k);
        EXPECT_EQ(s.gains[c].gain, out.gain.gain);
        EXPECT_EQ(s.gains[c].flags & 3, out.gain.flags & 3);
        EXPECT_EQ(s.gains[c].lockBits, out.gain.lock);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(s.MatrixGain(i, k).gain, out.matrix[std::size_t(i)].gain);
            EXPECT_EQ(s.MatrixGain(i, k).flags & 1, out.matrix[std::size_t(i)].flags & 1);
        }
        for (int b = 0; b < 8; ++b)
            ExpectBand(s.OutputBand(k, b), out.bands[std::size_t(b)], true);
        ExpectFilter(s.outputHighPass[std::size_t(k)], out.highPass, true);
        ExpectFilter(s.outputLowPass[std::size_t(k)], out.lowPass, true);
        const CLimiterObj& l = s.limiters[std::size_t(k)];
        EXPECT_EQ(l.threshold, out.limiter.threshold + limiterMax);
        EXPECT_EQ(l.releaseFactor, out.limiter.releaseFactor);
        EXPECT_EQ(l.clipThreshold, out.limiter.clipThreshold);
        EXPECT_EQ(l.clipReleaseFactor, out.limiter.clipReleaseFactor);
        EXPECT_EQ(l.autoMode, out.limiter.autoMode);
        EXPECT_EQ(s.delays[c].delay, out.delay.delay);
    }
}

std::vector<std::uint8_t> BlockData(const CX9Device& device, int preset, int block)
{
    const auto message = device.BuildPresetMessage(preset, block);
    return std::vector<std::uint8_t>(message->GetPayload() + 12, message->GetPayload() + message->GetLength());
}

std::vector<std::uint8_t> Wire(const CX9PresetHeader& header)
{
    std::vector<std::uint8_t> bytes(CX9PresetHeader::kSize);
    header.WriteTo(bytes.data());
    return bytes;
}

class X9OnlineTest : public X9Test {
protected:
    ~X9OnlineTest() override { m_online.Release(); }

    // An emulated device of the model with the slots stored, and the program's device that talks to it.
    CX9Device* Connectable(std::vector<int> storedSlots)
    {
        m_emu = std::make_unique<CEmuX9>(m_model, std::array<std::uint8_t, 6>{0x02, 0x58, 0x39, 0x00, 0x00, 0x77},
                                         "Stage", std::move(storedSlots));
        m_emulated = &m_online.Emulate(m_emu->Config(CEmulator::DeviceAddress(0)));
        m_emu->Attach(*m_emulated);
        m_device = Add(m_model, 0x77);
        m_online.Use(*m_device, *m_emulated);
        return m_device;
    }
    static bool RunUntil(const std::function<bool()>& done) { return FamilyOnline::RunUntil(done, 10000); }
    // Saves the system through the model and opens the file again: the device of the key as the file made it, null
    // when either step failed. The device used before is gone.
    CX9Device* SavedAndReopened(std::int32_t key)
    {
        CScratchFolder folder;
        if (!m_core->SaveSystemFile(folder / "show.vma") || !m_core->OpenSystemFile(folder / "show.vma"))
            return nullptr;
        m_device = nullptr;
        return dynamic_cast<CX9Device*>(m_core->FindDevice(key));
    }

    std::int32_t m_model = 203;
    // Made before the emulator and gone after it, since the emulated device answers through it.
    std::unique_ptr<CEmuX9> m_emu;
    FamilyOnline m_online;
    CEmulatedDevice* m_emulated = nullptr;
    CX9Device* m_device = nullptr;
};

class X9ReadingTest : public X9OnlineTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(X9ReadingTest, ReadingMirrorsTheDeviceFieldByField)
{
    const std::int32_t model = GetParam();
    m_model = model;
    CX9Device* device = Connectable({3, 7});
    const CEmuX9& emu = *m_emu;
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 4 && m_online.Settle(); }));

    EXPECT_EQ(device->GetName(), "Stage");
    EXPECT_EQ(device->GetFirmwareVersion(), 100200);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Emu Current");
    ExpectMirrors(device->GetCurrentSettings(), emu.Settings(0), CEmuX9::OutputCount(model),
                  CEmuX9::CompressorMaxLevel(model), CEmuX9::LimiterMaxLevel(model));
    for (int slot = 0; slot < CX9Device::kSlots; ++slot) {
        ASSERT_EQ(device->IsPresetValid(slot), slot == 3 || slot == 7) << slot;
        if (slot != 3 && slot != 7)
            continue;
        const CEmuX9Settings stored = emu.Settings(slot + 1);
        EXPECT_EQ(Wire(*device->GetPresetHeader(slot)),
                  std::vector<std::uint8_t>(stored.header.begin(), stored.header.end()));
        for (int block = 0; block < 2; ++block)
            EXPECT_EQ(BlockData(*device, slot + 1, block), CEmuX9::EncodeBlock(stored, block)) << block;
    }
    // The current header and the two stored ones.
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_GET_PRESET_HEADER), 3u);
}

INSTANTIATE_TEST_SUITE_P(TwoAndFourOutputs, X9ReadingTest, ::testing::Values(203, 223));

TEST_F(X9OnlineTest, SendingLeavesTheDeviceHoldingTheSettingsByteForByte)
{
    m_model = 223;
    CX9Device* device = Connectable({});
    const CEmuX9& emu = *m_emu;
    CX9Settings& current = device->GetCurrentSettings();
    current.gains[3].gain = -321;
    current.OutputBand(1, 1).frequency = 44444;
    current.InputDynamicBand(1, 1).gain = 600;
    device->GetCurrentHeader().SetName("Document");
    for (int slot : {3, 7}) {
        device->SetPresetValid(slot, true);
        device->GetPresetHeader(slot)->SetName("Sent " + std::to_string(slot));
        device->GetPresetSettings(slot)->limiters[2].attack = 3000 + slot;
    }

    m_online.Connect(*m_core, 1);
    ASSERT_TRUE(RunUntil([&] { return emu.BlockWritten(8, 1).size() == CEmuX9::kOutputBlock && m_online.Settle(); }));

    // The connection's identity check, then the session.
    EXPECT_EQ(FamilyOnline::ReadCommands(*m_emulated),
              (std::vector<std::int32_t>{104, 104, 125, 126, 126, 124, 117, 126, 126, 117, 126, 126}));
    EXPECT_EQ(emu.HeaderWritten(0), Wire(device->GetCurrentHeader()));
    for (int preset : {0, 4, 8}) {
        SCOPED_TRACE(preset);
        for (int block = 0; block < 2; ++block)
            EXPECT_EQ(emu.BlockWritten(preset, block), BlockData(*device, preset, block)) << block;
    }
    EXPECT_TRUE(emu.HeaderWritten(4).empty()) << "the slot headers are not sent";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(emu.Settings(4).header.data())), "Sent 3");
    EXPECT_EQ(emu.Settings(0).outputs[1].gain.gain, -321);
    EXPECT_TRUE(emu.IsStored(7));
}

} // namespace

TEST_F(X9OnlineTest, ALibraryOfSlotsZeroAndTwoReachesTheDeviceAndItsProgressEndsAt100)
{
    m_model = 223;
    CX9Device* device = Connectable({1, 5});
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 4 && m_online.Settle(); }));
    ASSERT_TRUE(m_emu->IsStored(1));

    CScratchFolder folder;
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        device->SetPresetValid(slot, slot == 0 || slot == 2);
    device->GetPresetSettings(2)->gains[3].gain = -654;
    ASSERT_TRUE(device->WriteLibraryFile(folder / "lib.x9lib"));
    device->GetPresetSettings(2)->gains[3].gain = 0;

    const ShownLibraryLoad shown = LoadLibraryWatched(
        *device, [&] { return device->ReadLibraryFile(folder / "lib.x9lib"); }, [&] { return m_online.Settle(); });
    ASSERT_NO_FATAL_FAILURE(ExpectShownToTheEnd(shown, 4));

    EXPECT_EQ(m_emu->Settings(3).outputs[1].gain.gain, -654);
    EXPECT_TRUE(m_emu->IsStored(0));
    EXPECT_TRUE(m_emu->IsStored(2));
    EXPECT_FALSE(m_emu->IsStored(1)) << "slot 1, empty in the library, is deleted on the device";
    EXPECT_FALSE(m_emu->IsStored(5));
    EXPECT_EQ(m_emulated->CountCommand(DEVCMD_DELETE_PRESET), std::size_t(CX9Device::kProtocolSlots - 2));
}

TEST_F(X9OnlineTest, ASystemReadFromTheDeviceAndEditedSavesAndReopensWithItsSettings)
{
    m_model = 223;
    CX9Device* device = Connectable({2, 6});
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 4 && m_online.Settle(); }));
    std::vector<CIntRect> dirty;
    m_core->SetParamValue(CParamValue(CParamAddress(device->GetKey(), 4, 0, 0, 0, 0), -975),
                          CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    m_core->SetParamValue(CParamValue(CParamAddress(device->GetKey(), 1, 3, 2, 4, 0), 315000, PVT_FREQUENCY),
                          CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    ASSERT_EQ(m_emu->Settings(0).outputs[2].gain.gain, -975);
    ASSERT_EQ(m_emu->Settings(0).inputs[1].bands[4].frequency, 315000);
    m_online.Release();

    const std::int32_t key = device->GetKey();
    const std::string name = device->GetName();
    const std::vector<std::uint8_t> header = Wire(device->GetCurrentHeader());
    std::vector<std::vector<std::uint8_t>> blocks;
    for (int preset : {0, 3, 7})
        for (int block = 0; block < 2; ++block)
            blocks.push_back(BlockData(*device, preset, block));
    const std::vector<std::uint8_t> slotHeader = Wire(*device->GetPresetHeader(6));

    CX9Device* reopened = SavedAndReopened(key);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, device) << "the device was made again from the file";
    EXPECT_EQ(reopened->GetName(), name);
    EXPECT_EQ(reopened->GetType(), 223);
    EXPECT_EQ(reopened->GetCurrentSettings().gains[4].gain, -975);
    EXPECT_EQ(reopened->GetCurrentSettings().InputBand(1, 4).frequency, 315000);
    EXPECT_EQ(Wire(reopened->GetCurrentHeader()), header);
    std::size_t next = 0;
    for (int preset : {0, 3, 7})
        for (int block = 0; block < 2; ++block)
            EXPECT_EQ(BlockData(*reopened, preset, block), blocks[next++]) << preset << " " << block;
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        EXPECT_EQ(reopened->IsPresetValid(slot), slot == 2 || slot == 6) << slot;
    EXPECT_EQ(Wire(*reopened->GetPresetHeader(6)), slotHeader);
}

TEST_F(X9OnlineTest, EditsOfEveryObjectReachTheDeviceAndAreReadBackAfterGoingOfflineAndOnline)
{
    m_model = 223;
    CX9Device* device = Connectable({});
    const CEmuX9& emu = *m_emu;
    // Sending first makes the device hold the program's blocks, so that whole blocks can be compared below.
    m_online.Connect(*m_core, 1);
    ASSERT_TRUE(RunUntil([&] { return emu.BlockWritten(0, 1).size() == CEmuX9::kOutputBlock && m_online.Settle(); }));

    struct Edit {
        CParamValue value;
        std::function<std::int32_t(const CEmuX9Settings&)> held;
        bool inChannelAnswer; // the device's channel answers leave the dynamic-EQ bands out
    };
    const std::int32_t key = device->GetKey();
    auto at = [key](int channel, int type, int param, int sub = 0, int extra = 0) {
        return CParamAddress(key, channel, type, param, sub, extra);
    };
    const Edit edits[] = {
        {CParamValue(at(4, 0, 0), -1250), [](const CEmuX9Settings& s) { return s.outputs[2].gain.gain; }, true},
        {CParamValue(at(3, 1, 0, key, 1), -600), [](const CEmuX9Settings& s) { return s.outputs[1].matrix[1].gain; },
         true},
        {CParamValue(at(1, 2, 0), 2500, PVT_DELAY), [](const CEmuX9Settings& s) { return s.inputs[1].delay.delay; },
         true},
        {CParamValue(at(0, 3, 2, 3), 250000, PVT_FREQUENCY),
         [](const CEmuX9Settings& s) { return s.inputs[0].bands[3].frequency; }, true},
        {CParamValue(at(5, 3, 1, 7), -450), [](const CEmuX9Settings& s) { return s.outputs[3].bands[7].gain; }, true},
        {CParamValue(at(2, 3, 2, 8), 8000, PVT_FREQUENCY),
         [](const CEmuX9Settings& s) { return s.outputs[0].highPass.frequency; }, true},
        // Thresholds travel relative to the model's top level (1200 for both on a 223).
        {CParamValue(at(5, 4, 0), 800),
         [](const CEmuX9Settings& s) { return s.outputs[3].limiter.threshold + CEmuX9::LimiterMaxLevel(223); }, true},
        {CParamValue(at(1, 5, 0), 1000),
         [](const CEmuX9Settings& s) { return s.inputs[1].compressor.threshold + CEmuX9::CompressorMaxLevel(223); },
         true},
        {CParamValue(at(0, 6, 1, 1), 900), [](const CEmuX9Settings& s) { return s.inputs[0].dynamics[1].gain; }, false},
        {CParamValue(at(3, 6, 5, 0), -1500), [](const CEmuX9Settings& s) { return s.outputs[1].dynamics[0].threshold; },
         false},
    };
    auto number = [](const CParamValue& v) { return v.GetType() == PVT_HUNDREDTHS ? v.GetHundredths() : v.GetInt(); };
    for (const Edit& e : edits) {
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(e.value, CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
        // One edit at a time, as the user makes them: frames of one object type and channel replace each other
        // while they wait in the queue.
        ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    }
    const CEmuX9Settings held = emu.Settings(0);
    for (const Edit& e : edits)
        EXPECT_EQ(e.held(held), number(e.value)) << e.value.GetAddress().GetObjectType();
    // Nothing else moved: the device holds exactly the program's blocks.
    for (int block = 0; block < 2; ++block)
        EXPECT_EQ(CEmuX9::EncodeBlock(held, block), BlockData(*device, 0, block)) << "block " << block;

    // Offline the program's copy is lost (back to the model's factory blocks); the next session that reads the device
    // finds every edit there.
    m_online.Release();
    device->ResetSettingsRecord(device->GetCurrentSettings());
    m_online.Use(*device, *m_emulated);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return device->GetCurrentSettings().gains[4].gain == -1250 && m_online.Settle(); }));
    for (const Edit& e : edits)
        if (e.inChannelAnswer) {
            EXPECT_EQ(number(device->GetValue(e.value.GetAddress())), number(e.value))
                << e.value.GetAddress().GetObjectType();
        }
}

namespace {

// The fields of a dynamic-EQ band that the device's form and the program's hold in the same units.
std::array<std::int32_t, 5> BandFields(const CDEQObj& b)
{
    return {b.gain, b.frequency, b.q, b.ratio, b.bypass};
}
std::array<std::int32_t, 5> BandFields(const EmuDynamicEq& b)
{
    return {b.gain, b.frequency, b.q, b.ratio, b.bypass};
}

} // namespace

TEST_F(X9OnlineTest, RecalledDynamicBandsOutlastGainEditsTheDevicesChannelAnswersAndTheSavedFile)
{
    m_model = 223;
    CX9Device* device = Connectable({2});
    // Preset 3 (slot 2) on the device holds input bands unlike the program's defaults and unlike each other.
    CEmuX9Settings stored = m_emu->Settings(3);
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 2; ++b) {
            EmuDynamicEq& band = stored.inputs[std::size_t(i)].dynamics[std::size_t(b)];
            const int n = 2 * i + b;
            band.gain = 700 + 100 * n;
            band.frequency = 40000 + 5000 * n;
            band.q = 450 + 10 * n;
            band.ratio = 4;
            band.bypass = 0;
        }
    m_emu->SetSettings(3, stored);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 2 && m_online.Settle(); }));

    const std::int32_t key = device->GetKey();
    std::vector<CIntRect> dirty;
    auto edit = [&](const CParamValue& value) {
        m_core->SetParamValue(value, CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    };
    // The user's own output bands: a recall leaves the output bands as they are.
    edit(CParamValue(CParamAddress(key, 3, 6, 1, 0, 0), 1500));
    edit(CParamValue(CParamAddress(key, 5, 6, 2, 1, 0), 31500, PVT_FREQUENCY));
    ASSERT_TRUE(RunUntil([&] { return m_online.Settle(); }));
    std::array<std::array<std::int32_t, 5>, 8> outputBands{};
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 2; ++b)
            outputBands[std::size_t(2 * k + b)] = BandFields(device->GetCurrentSettings().OutputDynamicBand(k, b));
    ASSERT_EQ(outputBands[2][0], 1500);
    ASSERT_EQ(outputBands[7][1], 31500);

    edit(CParamValue(CParamAddress(key, -1, 0, CX9Device::kCmdPresetList, CX9Device::kSelectedRow, 0), 2, PVT_INDEX));
    edit(CParamValue(CParamAddress(key, -1, 0, CX9Device::kCmdRecall, 0, 0), 1, PVT_BOOL));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1 && m_online.Settle(); }));

    auto expectBands = [&](const CX9Settings& s) {
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 2; ++b)
                EXPECT_EQ(BandFields(s.InputDynamicBand(i, b)),
                          BandFields(stored.inputs[std::size_t(i)].dynamics[std::size_t(b)]))
                    << "input " << i << " band " << b;
        for (int k = 0; k < 4; ++k)
            for (int b = 0; b < 2; ++b)
                EXPECT_EQ(BandFields(s.OutputDynamicBand(k, b)), outputBands[std::size_t(2 * k + b)])
                    << "output " << k << " band " << b;
    };
    {
        SCOPED_TRACE("recalled");
        expectBands(device->GetCurrentSettings());
    }

    edit(CParamValue(CParamAddress(key, 0, 0, 0, 0, 0), -700));
    edit(CParamValue(CParamAddress(key, 4, 0, 0, 0, 0), -850));
    ASSERT_TRUE(RunUntil([&] {
        const CEmuX9Settings held = m_emu->Settings(0);
        return held.inputs[0].gain.gain == -700 && held.outputs[2].gain.gain == -850 && m_online.Settle();
    }));
    {
        SCOPED_TRACE("after the gain edits");
        expectBands(device->GetCurrentSettings());
    }

    // The device's channel answers, read at the next session, carry no dynamic-EQ bands.
    m_online.Release();
    m_online.Use(*device, *m_emulated);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 4 && m_online.Settle(); }));
    ASSERT_EQ(device->GetCurrentSettings().gains[4].gain, -850) << "the channel answers were read";
    {
        SCOPED_TRACE("after the device's channel answers");
        expectBands(device->GetCurrentSettings());
    }
    m_online.Release();

    CX9Device* reopened = SavedAndReopened(key);
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, device) << "the device was made again from the file";
    SCOPED_TRACE("read back from the saved file");
    expectBands(reopened->GetCurrentSettings());
}

// The device takes the program's recall and is late with its answer; meanwhile its panel changes the gain of input
// 0, which it tells at once. The model keeps the change, and the recall's other values, once the answer came.
TEST_F(X9OnlineTest, AChangeAtThePanelToldBeforeTheLateAnswerToARecallItFollowedStaysInTheModel)
{
    m_model = 223;
    CX9Device* device = Connectable({2});
    // The recall is done when read; its answer waits until the test sends it.
    const CEmulatedDevice::RequestHandler answers = m_emu->Handler();
    m_emulated->SetRequestHandler([answers](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        const auto replies = answers(request);
        if (request.index == DEVICE_OBJECT_INDEX && request.command == DEVCMD_RECALL_PRESET)
            return std::vector<CEmuFrame>{};
        return replies;
    });
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 2 && m_online.Settle(); }));

    const std::int32_t key = device->GetKey();
    auto edit = [&](const CParamValue& value) { m_core->SetParamValue(value, CParamChange{.sendToDevice = true}); };
    edit(CParamValue(CParamAddress(key, -1, 0, CX9Device::kCmdPresetList, CX9Device::kSelectedRow, 0), 2, PVT_INDEX));
    edit(CParamValue(CParamAddress(key, -1, 0, CX9Device::kCmdRecall, 0, 0), 1, PVT_BOOL));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1; }));
    const std::size_t told = m_emulated->CountSentCommand(DEVCMD_GET_INFO);
    ASSERT_TRUE(m_emu->ChangeAtPanel(0, 0, 0, -1230));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountSentCommand(DEVCMD_GET_INFO) > told; }));
    m_emulated->SendFrame(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, 0));

    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountSentCommand(DEVCMD_RECALL_PRESET) == 1 && m_online.Settle(); }));
    ASSERT_EQ(m_emu->Settings(0).inputs[0].gain.gain, -1230) << "the device made the change after the recall";
    ASSERT_EQ(m_emulated->CountCommand(DEVCMD_RECALL_PRESET), 1u) << "the recall was written again";
    ExpectMirrors(device->GetCurrentSettings(), m_emu->Settings(0), CEmuX9::OutputCount(m_model),
                  CEmuX9::CompressorMaxLevel(m_model), CEmuX9::LimiterMaxLevel(m_model));
}

namespace {

// The link masks' place in the 168-byte header: inputs 0-3, then outputs 0-3, bit k naming channel k of the side;
// the recall flags' word follows them (bit 3 keeps the outputs).
constexpr std::size_t kLinkMasksAt = 148;
constexpr std::size_t kRecallFlagsAt = 156;

// The program's messages queue behind a request the device is late to answer.
class X9QueueHeldTest : public X9OnlineTest {
protected:
    X9QueueHeldTest()
    {
        CConnectionTimings timings = m_timings;
        timings.replyChecks = 30; // written again late enough for the device's reports to come meanwhile
        CConnectionTimings::Set(timings);
    }
    ~X9QueueHeldTest() override { CConnectionTimings::Set(m_timings); }

    void Edit(const CParamValue& value) { m_core->SetParamValue(value, CParamChange{.sendToDevice = true}); }
    void Command(int id, std::int32_t value, int sub = 0)
    {
        Edit(CParamValue(CParamAddress(m_device->GetKey(), -1, 0, id, sub, 0), value, PVT_INDEX));
    }
    // Holds what is queued from now on behind a request the device answers only when it is written again.
    void HoldQueue()
    {
        const std::size_t before = m_emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
        m_emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
        m_device->SendSystemFlag(0);
        ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > before; }));
    }
    // Links the first two channels of one side in the current settings (its link masks at `masksAt` of the header)
    // and leaves them unlinked in slot 24, whose recall flags are `recallFlags`; `now` may change the current
    // settings further. Then connects, with slots `used` filled, and waits for the `presetReads` reads.
    void LinkedNowUnlinkedBySlot24(std::size_t masksAt, std::uint8_t recallFlags, const std::vector<int>& used,
                                   std::size_t presetReads, const std::function<void(CEmuX9Settings&)>& now = {})
    {
        m_model = 223;
        Connectable(used);
        CEmuX9Settings current = m_emu->Settings(0);
        current.header[masksAt] = current.header[masksAt + 1] = 0x3;
        if (now)
            now(current);
        m_emu->SetSettings(0, current);
        CEmuX9Settings slot = m_emu->Settings(25);
        slot.header[masksAt] = 0x1;
        slot.header[masksAt + 1] = 0x2;
        const std::array<std::uint8_t, 4> flags{recallFlags, 0, 0, 0};
        std::copy(flags.begin(), flags.end(), slot.header.begin() + kRecallFlagsAt);
        m_emu->SetSettings(25, slot);
        m_online.Connect(*m_core, 0);
        ASSERT_TRUE(RunUntil(
            [&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == presetReads && m_online.Settle(); }));
    }
    // The model holds the device's current settings, its link masks and stored slot `slot` as the device does.
    void ExpectModelHoldsDevice(int slot)
    {
        const CEmuX9Settings current = m_emu->Settings(0);
        {
            SCOPED_TRACE("current settings");
            ExpectMirrors(m_device->GetCurrentSettings(), current, CEmuX9::OutputCount(m_model),
                          CEmuX9::CompressorMaxLevel(m_model), CEmuX9::LimiterMaxLevel(m_model));
        }
        const std::vector<std::uint8_t> header = Wire(m_device->GetCurrentHeader());
        for (std::size_t mask = 0; mask < 8; ++mask)
            EXPECT_EQ(header[kLinkMasksAt + mask], current.header[kLinkMasksAt + mask]) << "link mask " << mask;
        if (slot >= 0) {
            SCOPED_TRACE("stored slot");
            ExpectMirrors(*m_device->GetPresetSettings(slot), m_emu->Settings(slot + 1), CEmuX9::OutputCount(m_model),
                          CEmuX9::CompressorMaxLevel(m_model), CEmuX9::LimiterMaxLevel(m_model));
        }
    }

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

} // namespace

// Input 1 is linked with input 0 on the device. The user mutes input 1, which the device takes from a set that
// carries input 1's whole gain block; before the device takes it, its panel changes input 0's gain, which its link
// carries to input 1. The set's old gain then replaces the panel's on input 1, and the link carries it back to
// input 0: the device's answer to the set tells so, and the model, the stored slot and the saved file follow.
TEST_F(X9QueueHeldTest, ASetTheDeviceTakesAfterAPanelChangeOfALinkedInputEndsAsTheDeviceTookIt)
{
    m_model = 223;
    Connectable({1});
    CEmuX9Settings linked = m_emu->Settings(0);
    linked.header[kLinkMasksAt + 0] = 0x3;
    linked.header[kLinkMasksAt + 1] = 0x3;
    linked.inputs[0].gain.gain = -1700;
    linked.inputs[1].gain.gain = -1700;
    m_emu->SetSettings(0, linked);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 2 && m_online.Settle(); }));
    ASSERT_TRUE(m_device->IsChannelLinked(0, 1));

    ASSERT_NO_FATAL_FAILURE(HoldQueue());
    const std::size_t told = m_emulated->CountSentCommand(DEVCMD_GET_INFO);
    Edit(CParamValue(CParamAddress(m_device->GetKey(), 1, 0, 1, 0, 0), 1, PVT_BOOL));
    ASSERT_TRUE(m_emu->ChangeAtPanel(0, 0, 0, -5450));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountSentCommand(DEVCMD_GET_INFO) > told && m_online.Settle(); }));
    Command(CX9Device::kCmdPresetList, 1, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdStore, 1);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_STORE_PRESET) == 1 && m_online.Settle(); }));

    const CEmuX9Settings held = m_emu->Settings(0);
    ASSERT_EQ(held.inputs[0].gain.gain, -1700) << "the device's link carried the set's gain";
    ASSERT_EQ(held.inputs[1].gain.gain, -1700);
    ASSERT_EQ(held.inputs[1].gain.flags & 1, 1);
    ExpectModelHoldsDevice(1);
    const std::int32_t key = m_device->GetKey();
    m_online.Release();
    CX9Device* reopened = SavedAndReopened(key);
    ASSERT_NE(reopened, nullptr);
    for (int input = 0; input < 2; ++input)
        EXPECT_EQ(reopened->GetPresetSettings(1)->gains[std::size_t(input)].gain, -1700) << "input " << input;
}

namespace {

struct LinkRecall {
    const char* name;
    std::uint8_t currentMask; // outputs 2 and 3 (channels 4 and 5), as the device holds them
    std::uint8_t slotMask;    // as the recalled slot holds them
};

const LinkRecall kLinkRecalls[] = {
    {"TheRecallUnlinksThem", 0xC, 0x4},
    {"TheRecallLinksThem", 0x4, 0xC},
};

class X9LinkRecallTest : public X9QueueHeldTest, public ::testing::WithParamInterface<LinkRecall> {};

} // namespace

// The program recalls slot 24, which keeps the outputs and changes whether outputs 2 and 3 are linked; before the
// device takes the recall, its panel changes output 2's gain. The device made that change under the links it held
// then, and the model takes its report there, under the recall that waits.
TEST_P(X9LinkRecallTest, AReportIsTakenUnderTheLinksTheDeviceHeldBeforeTheWaitingRecall)
{
    const LinkRecall& row = GetParam();
    m_model = 223;
    Connectable({24});
    CEmuX9Settings current = m_emu->Settings(0);
    current.header[kLinkMasksAt + 6] = row.currentMask;
    current.header[kLinkMasksAt + 7] = std::uint8_t(row.currentMask == 0x4 ? 0x8 : row.currentMask);
    current.outputs[2].gain.gain = current.outputs[3].gain.gain = -1250;
    m_emu->SetSettings(0, current);
    CEmuX9Settings slot = m_emu->Settings(25);
    slot.header[kLinkMasksAt + 6] = row.slotMask;
    slot.header[kLinkMasksAt + 7] = std::uint8_t(row.slotMask == 0x4 ? 0x8 : row.slotMask);
    const std::array<std::uint8_t, 4> keepOutputs{0x8, 0, 0, 0};
    std::copy(keepOutputs.begin(), keepOutputs.end(), slot.header.begin() + kRecallFlagsAt);
    m_emu->SetSettings(25, slot);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 2 && m_online.Settle(); }));
    ASSERT_EQ(m_device->IsChannelLinked(4, 5), row.currentMask == 0xC);

    ASSERT_NO_FATAL_FAILURE(HoldQueue());
    Command(CX9Device::kCmdPresetList, 24, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdRecall, 1);
    ASSERT_EQ(m_device->IsChannelLinked(4, 5), row.slotMask == 0xC) << "the recall is applied when it is queued";
    const std::size_t told = m_emulated->CountSentCommand(DEVCMD_GET_INFO);
    ASSERT_TRUE(m_emu->ChangeAtPanel(4, 0, 0, -3000));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountSentCommand(DEVCMD_GET_INFO) > told; }));
    ASSERT_EQ(m_emulated->CountCommand(DEVCMD_RECALL_PRESET), 0u) << "the device took the recall before its change";
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1 && m_online.Settle(); }));

    ASSERT_EQ(m_emu->Settings(0).outputs[3].gain.gain, row.currentMask == 0xC ? -3000 : -1250);
    ExpectModelHoldsDevice(-1);
}

INSTANTIATE_TEST_SUITE_P(Links, X9LinkRecallTest, ::testing::ValuesIn(kLinkRecalls),
                         [](const ::testing::TestParamInfo<LinkRecall>& info) { return info.param.name; });

// The program recalls slot 23, which links outputs 2 and 3, and then slot 24, which unlinks them and keeps the
// outputs, both waiting; the device takes the first recall and answers it, and before it takes the second its panel
// changes output 2's gain. The device made that change under the links of slot 23, which its link carried to output 3, and
// the model takes its report there.
TEST_F(X9QueueHeldTest, AReportBetweenTwoWaitingRecallsIsTakenUnderTheLinksOfTheFirstTheDeviceTook)
{
    m_model = 223;
    Connectable({23, 24});
    CEmuX9Settings current = m_emu->Settings(0);
    current.header[kLinkMasksAt + 6] = 0x4;
    current.header[kLinkMasksAt + 7] = 0x8;
    current.outputs[2].gain.gain = current.outputs[3].gain.gain = -1250;
    m_emu->SetSettings(0, current);
    const std::array<std::uint8_t, 4> keepOutputs{0x8, 0, 0, 0};
    for (const auto& [slot, mask] : {std::pair{23, std::uint8_t(0xC)}, std::pair{24, std::uint8_t(0x4)}}) {
        CEmuX9Settings stored = m_emu->Settings(slot + 1);
        stored.header[kLinkMasksAt + 6] = mask;
        stored.header[kLinkMasksAt + 7] = std::uint8_t(mask == 0x4 ? 0x8 : mask);
        std::copy(keepOutputs.begin(), keepOutputs.end(), stored.header.begin() + kRecallFlagsAt);
        m_emu->SetSettings(slot + 1, stored);
    }
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 2 && m_online.Settle(); }));
    ASSERT_FALSE(m_device->IsChannelLinked(4, 5));

    // The first recall is answered late; meanwhile a request the device answers only when it is written again and
    // the second recall queue behind it, so that the second waits while the device tells of its change.
    m_emulated->DelayNextReply(std::chrono::milliseconds(300));
    Command(CX9Device::kCmdPresetList, 23, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdRecall, 1);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1; }));
    const std::size_t flags = m_emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
    m_emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
    m_device->SendSystemFlag(0);
    Command(CX9Device::kCmdPresetList, 24, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdRecall, 1);
    ASSERT_FALSE(m_device->IsChannelLinked(4, 5)) << "the second recall is applied when it is queued";
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
    const std::size_t told = m_emulated->CountSentCommand(DEVCMD_GET_INFO);
    ASSERT_TRUE(m_emu->ChangeAtPanel(4, 0, 0, -3000));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountSentCommand(DEVCMD_GET_INFO) > told; }));
    ASSERT_EQ(m_emulated->CountCommand(DEVCMD_RECALL_PRESET), 1u) << "the device took the second recall before";
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 2 && m_online.Settle(); }));

    ASSERT_EQ(m_emu->Settings(0).outputs[3].gain.gain, -3000) << "the device's link carried the change";
    ExpectModelHoldsDevice(-1);
}

// Outputs 0 and 1 are linked. The user sets a matrix gain of output 1, then its delay, then recalls slot 24, which
// recalls neither the inputs, the matrix nor the outputs and unlinks the outputs, all at once. The device answers
// the matrix set with the whole channel, which tells the delay from before its set while that set and the recall
// wait; it then takes the delay, which its link carries to output 0, and the recall leaves both.
TEST_F(X9QueueHeldTest, ALinkedDelaySetBeforeARecallThatKeepsEveryChannelOutlastsTheAnswerToTheSetBeforeIt)
{
    LinkedNowUnlinkedBySlot24(kLinkMasksAt + 4, 0xE, {24}, 2);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_device->IsChannelLinked(2, 3));
    ASSERT_NE(m_emu->Settings(0).outputs[1].delay.delay, 13088);

    const std::int32_t key = m_device->GetKey();
    Edit(CParamValue(CParamAddress(key, 3, 1, 0, key, 0), -1240));
    Edit(CParamValue(CParamAddress(key, 3, 2, 0, 0, 0), 13088, PVT_DELAY));
    Command(CX9Device::kCmdPresetList, 24, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdRecall, 1);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1 && m_online.Settle(); }));

    for (int output : {0, 1})
        ASSERT_EQ(m_emu->Settings(0).outputs[std::size_t(output)].delay.delay, 13088) << "output " << output;
    ExpectModelHoldsDevice(-1);
}

// Inputs 0 and 1 are linked. The user sets input 1's gain, then input 0's, which the device's link carries to input
// 1, then recalls slot 24, which keeps the inputs and unlinks them; the device answers each late. Input 1's answer
// comes while input 0's set and the recall wait, and the user stores into slot 1 before input 0's answer comes. The
// device takes input 0's set under the links it holds before the recall: input 1, of the current settings and of the
// stored slot, holds input 0's gain.
TEST_F(X9QueueHeldTest, ALinkedSetWaitingBeforeARecallThatUnlinksItsChannelsReachesThemAsTheDeviceTakesIt)
{
    LinkedNowUnlinkedBySlot24(kLinkMasksAt, 0x2, {1, 24}, 4,
                              [](CEmuX9Settings& now) { now.inputs[0].gain.gain = now.inputs[1].gain.gain = -1700; });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_device->IsChannelLinked(0, 1));

    const std::int32_t key = m_device->GetKey();
    m_emulated->SetReplyDelay(std::chrono::milliseconds(400));
    Edit(CParamValue(CParamAddress(key, 1, 0, 0, 0, 0), -8950));
    const std::uint64_t partnerSet = m_device->NewestSerial();
    Edit(CParamValue(CParamAddress(key, 0, 0, 0, 0, 0), 1500));
    const std::uint64_t linkedSet = m_device->NewestSerial();
    Command(CX9Device::kCmdPresetList, 24, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdRecall, 1);
    ASSERT_FALSE(m_device->IsChannelLinked(0, 1)) << "the recall is applied when it is queued";
    const auto waits = [&](std::uint64_t serial) {
        const std::vector<std::uint64_t> waiting = m_device->PendingSerials();
        return std::find(waiting.begin(), waiting.end(), serial) != waiting.end();
    };
    ASSERT_TRUE(RunUntil([&] { return !waits(partnerSet); }));
    // A loaded machine may have taken input 0's answer already: then the store crosses nothing.
    const bool crossed = waits(linkedSet);
    Command(CX9Device::kCmdPresetList, 1, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdStore, 1);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_STORE_PRESET) == 1 && m_online.Settle(); }));
    m_emulated->SetReplyDelay(std::chrono::milliseconds(0));

    EXPECT_TRUE(crossed) << "input 0's answer came before the store was made";
    ASSERT_EQ(m_emu->Settings(0).inputs[1].gain.gain, 1500) << "the device's link carried the set";
    ASSERT_EQ(m_emu->Settings(2).inputs[1].gain.gain, 1500);
    ExpectModelHoldsDevice(1);
}

// Outputs 0 and 1 are linked. The user sets output 0's gain, which the model gives output 1 as the device's link
// would, then recalls slot 24, which keeps the outputs. Before the device takes either, its panel unlinks the
// outputs and it tells its header: the set then reaches output 0 alone, and output 1 keeps its gain.
TEST_F(X9QueueHeldTest, ASetWaitingBeforeARecallReachesNoChannelTheDeviceUnlinkedAtItsPanelMeanwhile)
{
    LinkedNowUnlinkedBySlot24(kLinkMasksAt + 4, 0x8, {24}, 2,
                              [](CEmuX9Settings& now) { now.outputs[0].gain.gain = now.outputs[1].gain.gain = -1250; });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_device->IsChannelLinked(2, 3));

    ASSERT_NO_FATAL_FAILURE(HoldQueue());
    const std::int32_t key = m_device->GetKey();
    Edit(CParamValue(CParamAddress(key, 2, 0, 0, 0, 0), -3000));
    ASSERT_EQ(m_device->GetCurrentSettings().gains[3].gain, -3000) << "the model's link gives output 1 the gain";
    Command(CX9Device::kCmdPresetList, 24, CX9Device::kSelectedRow);
    Command(CX9Device::kCmdRecall, 1);
    const std::array<std::uint8_t, 168> header = m_emu->Settings(0).header;
    std::vector<std::uint8_t> masks(header.begin() + kLinkMasksAt, header.begin() + kLinkMasksAt + 8);
    masks[4] = 0x1;
    masks[5] = 0x2;
    const std::size_t acts = m_emulated->ActsTold();
    m_emulated->ActByItself(CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LINKS, masks});
    m_emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, 0));
    ASSERT_TRUE(RunUntil([&] { return m_emulated->ActsTold() == acts + 2; }));
    ASSERT_EQ(m_emulated->CountCommand(DEVCMD_RECALL_PRESET), 0u) << "the device unlinked before taking the set";
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_RECALL_PRESET) == 1 && m_online.Settle(); }));

    ASSERT_EQ(m_emu->Settings(0).outputs[0].gain.gain, -3000);
    ASSERT_EQ(m_emu->Settings(0).outputs[1].gain.gain, -1250) << "the device's link no longer carried the set";
    ExpectModelHoldsDevice(-1);
}
