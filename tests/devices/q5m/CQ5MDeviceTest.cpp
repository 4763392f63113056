/*
 * Checks a Q5M device offline, without a connection: each test adds devices of a given model
 * number through the fixture's Add, changes their settings, headers, preset slots or information
 * in memory, and inspects what the device reports or queues. The models' tables drive channel
 * counts, sample rates, level limits, channel names and the byte sizes of the four parameter
 * blocks. Wire messages built by NewPresetMessage are fed back through ReadPresetBlock,
 * system-file records are written and re-read through CXPArchive, and settings images go through
 * CreateSettingsImage and ApplySettingsImage. Refused input must leave the device unchanged and
 * its queue empty.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "foundation/CSnapshotEntry.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CMendTally.h"
#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/devices/q5m/Q5MSettingsBytes.h"
#include "tests/support/ScopedModalScript.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <gtest/gtest.h>

namespace {

using Q5MDeviceTest = Q5MTest;

TEST_F(Q5MDeviceTest, ModelTablesGiveChannelsRatesAndLevelLimits)
{
    // One row per model: the channel split, the rates, the two level ceilings and the name of
    // channel 4, the first channel after the inputs on a four-input model.
    struct Case {
        std::int32_t model;
        int inputs, outputs;
        std::int32_t rate, maxLevel, limiterMax;
        const char* firstOutput;
    };
    const Case cases[] = {
        {201, 4, 8, 96000, 2200, 2200, "Output 1"}, {202, 4, 8, 48000, 2200, 2200, "Output 1"},
        {206, 4, 6, 48000, 2200, 1400, "Output A"}, {212, 0, 0, 96000, 2200, 2200, "Output 1"},
        {216, 4, 8, 48000, 1000, 1000, "Output 1"}, {217, 4, 8, 96000, 2200, 2200, "Output 1"},
        {243, 4, 6, 48000, 2200, 1400, "Output A"}, {299, 0, 0, 96000, 2200, 2200, "Output 1"},
    };
    for (const Case& c : cases) {
        CQ5MDevice* device = Add(c.model);
        EXPECT_EQ(device->GetInputCount(), c.inputs) << c.model;
        EXPECT_EQ(device->GetOutputCount(), c.outputs) << c.model;
        EXPECT_EQ(device->GetChannelCount(), c.inputs + c.outputs) << c.model;
        EXPECT_EQ(device->GetSampleRate(), c.rate) << c.model;
        EXPECT_EQ(device->GetCurrentHeader().sampleRate, c.rate) << c.model;
        EXPECT_EQ(device->GetModelMaxLevel(), c.maxLevel) << c.model;
        EXPECT_EQ(device->GetLimiterMaxLevel(), c.limiterMax) << c.model;
        // Channel 4 is the first output on the four-input models; the zero-channel models 212 and
        // 299 still name it "Output 1".
        EXPECT_EQ(device->GetChannelName(4), c.firstOutput) << c.model;
        EXPECT_EQ(device->GetFamilyId(), CQ5MDevice::FAMILY_ID);
    }
}

TEST_F(Q5MDeviceTest, FactoryDefaultsFollowTheModel)
{
    CQ5MDevice* q216 = Add(216);
    CQ5MSettings& s = q216->GetCurrentSettings();
    // Model 216's ceiling of 1000 reaches both input and output dynamic bands, and levelMeters has
    // an entry at index 11, the last of its 4 + 8 channels.
    EXPECT_EQ(s.InputDynamicBand(2, 1).maxLevel, 1000);
    EXPECT_EQ(s.OutputDynamicBand(7, 0).maxLevel, 1000);
    EXPECT_EQ(s.InputBand(3, 4).frequency, 100000);
    EXPECT_EQ(s.OutputBand(7, 7).frequency, 800000);
    EXPECT_EQ(s.outputLowPass[7].frequency, 2000000);
    EXPECT_EQ(s.outputLowPass[7].type, 208);
    EXPECT_EQ(s.outputLowPass[7].flags, 1);
    EXPECT_EQ(s.inputHighPass[0].type, 108);
    EXPECT_EQ(s.inputHighPass[0].flags, 0);
    EXPECT_EQ(s.levelMeters[11].level, -6000);
    // Output 2 is fed by inputs 2 and 4: the gains from inputs 1 and 3 are muted.
    EXPECT_EQ(s.MatrixGain(0, 1).flags & 1, 1);
    EXPECT_EQ(s.MatrixGain(2, 1).flags & 1, 1);
    EXPECT_EQ(s.MatrixGain(1, 1).flags & 1, 0);
    EXPECT_EQ(s.MatrixGain(3, 1).flags & 1, 0);

    CQ5MDevice* amplifier = Add(206);
    EXPECT_EQ(amplifier->GetCurrentSettings().limiters[0].maxLevel, 1400);
    EXPECT_EQ(amplifier->GetCurrentSettings().compressors[0].maxLevel, 2200);
    EXPECT_EQ(amplifier->GetCurrentHeader().GetChannelName(0), "Input A");
    EXPECT_EQ(amplifier->GetCurrentHeader().GetChannelName(11), "Output H");

    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(q216->GetCurrentHeader().linkMasks[std::size_t(c)], 1 << (c < 4 ? c : c - 4)) << c;
    EXPECT_EQ(q216->GetCurrentHeader().GetName(), "Current Settings");
    EXPECT_EQ(q216->GetPresetHeader(0)->GetName(), "Preset 1");
    EXPECT_EQ(q216->GetPresetHeader(29)->GetName(), "Preset 30");
    // Only slots 0 to 29 are named; slot 30 yields an empty name.
    EXPECT_EQ(q216->GetPresetHeader(30)->GetName(), "");
    EXPECT_EQ(q216->GetInfo().status82, 64);
    EXPECT_EQ(q216->GetCurrentPreset(), -1);
}

TEST_F(Q5MDeviceTest, LinkBehaviourByCommand)
{
    CQ5MDevice* device = Add(201);
    struct Case {
        std::int32_t channel, id;
        int expected;
    };
    // Channel 3 with id 0 gives 1, while channel -1 with id 0 gives 2, so the channel and not only
    // the id decides the behaviour.
    const Case cases[] = {{3, 0, 1},    {-1, 33, 1},  {-1, 34, 1},  {-1, 11, 2},  {-1, 31, 10}, {-1, 12, 10},
                          {-1, 14, 10}, {-1, 19, 10}, {-1, 28, 10}, {-1, 30, 10}, {-1, 29, 2},  {-1, 0, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(device->GetLinkBehaviour(CParamAddress(device->GetKey(), c.channel, -1, c.id, 0, 0)), c.expected)
            << c.channel << "/" << c.id;
}

// The sizes of the parameter blocks follow the model's input count; a model without inputs still sends the
// outputs of blocks 1 to 3.
TEST_F(Q5MDeviceTest, PresetMessagesCarryTheBlocksInWireOrder)
{
    struct Case {
        std::int32_t model;
        std::int32_t sizes[4];
    };
    // Per input 16 + 6 x 16 + 24 + 12 + 8 + 2 x 44; per output of blocks 1-2 inputs x 16 + 8 x 16 + 8 + 8 + 88;
    // block 3 eight outputs of 16 + 28 + 12.
    const Case cases[] = {{201, {976, 1184, 1184, 448}}, {212, {0, 928, 928, 448}}};
    for (const Case& c : cases) {
        CQ5MDevice* device = Add(c.model);
        for (int block = 0; block < 4; ++block) {
            auto message = device->NewPresetMessage(0, block);
            ASSERT_TRUE(message);
            EXPECT_EQ(message->GetCommand(), DEVCMD_SET_BLOCK);
            EXPECT_EQ(message->GetIndex(), -1);
            // Twelve bytes precede the block data: the preset word at offset 0, the block word at
            // 4, and the little-endian data size at 8.
            EXPECT_EQ(message->GetLength(), 12 + c.sizes[block]) << c.model << " block " << block;
            EXPECT_TRUE(message->IsKeepUnmerged());
            EXPECT_TRUE(message->AwaitsReply());
            EXPECT_EQ(message->GetTimeout(), 50);
            const std::uint8_t* p = message->GetPayload();
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[4], block);
            EXPECT_EQ(p[8] | p[9] << 8, c.sizes[block]);
        }
        // Block 4 is past the four blocks and 31 is past the last preset index, so both give no
        // message.
        EXPECT_EQ(device->NewPresetMessage(0, 4), nullptr);
        EXPECT_EQ(device->NewPresetMessage(31, 0), nullptr);
    }
    CQ5MDevice* device = Add(201);
    // Index 30 carries "Preset 30", the name of slot 29, so message indices run one above slot
    // numbers, index 0 being the current settings, as the online tests' Settings(slot + 1) also
    // shows.
    auto header = device->NewPresetMessage(30, CQ5MDevice::kHeaderBlock);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->GetCommand(), DEVCMD_SET_PRESET_HEADER);
    ASSERT_EQ(header->GetLength(), 264);
    EXPECT_EQ(header->GetPayload()[0], 30);
    // The header message is 8 bytes of index and size followed by a 256-byte header: 264 in all.
    EXPECT_EQ(header->GetPayload()[4] | header->GetPayload()[5] << 8, 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->GetPayload() + 8)), "Preset 30");
}

TEST_F(Q5MDeviceTest, ABlockReadBackEqualsTheBlockWritten)
{
    CQ5MDevice* device = Add(201);
    CQ5MSettings& s = device->GetCurrentSettings();
    // Changes land in every block: gains, input bands, compressors, high-pass, dynamic bands, the
    // matrix, limiters and delays.
    s.gains[2].gain = -700;
    s.InputBand(1, 5).q = 250;
    s.compressors[3].attack = 2000;
    s.inputHighPass[2].frequency = 5000;
    s.OutputDynamicBand(5, 1).ratio = 6;
    s.MatrixGain(2, 6).gain = -300;
    s.limiters[7].releaseFactor = 5;
    s.delays[11].delay = 777;
    CQ5MDevice* other = Add(201);
    // A copy, not an assignment: the dynamics keep their own level maximum on assignment.
    CQ5MSettings read(other->GetCurrentSettings());
    CMendTally mended;
    for (int block = 0; block < 4; ++block) {
        auto message = device->NewPresetMessage(0, block);
        // Skipping the 12-byte prefix leaves exactly the block data; one byte short must be
        // refused, so each block size is checked exactly and not as a minimum.
        EXPECT_TRUE(other->ReadPresetBlock(read, block, message->GetPayload() + 12, message->GetLength() - 12, mended));
        EXPECT_FALSE(
            other->ReadPresetBlock(read, block, message->GetPayload() + 12, message->GetLength() - 13, mended));
    }
    // The comparison is over the stored bytes, so a field that any block fails to carry back shows
    // up as the first differing offset.
    const auto a = StoredBytes(read);
    const auto b = StoredBytes(s);
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_EQ(diff.first, a.end()) << "first difference at byte " << (diff.first - a.begin());
}

// The head of every device record, the family's version and the information record, then the settings, the
// header and the valid slots in order.
TEST_F(Q5MDeviceTest, SystemFileRecordHoldsTheValidSlotsInOrder)
{
    CQ5MDevice* device = Add(201, 0x2A);
    device->GetInfo().SetMACAddress(Mac(0x2A));
    device->GetInfo().firmwareVersion = 600400;
    device->GetCurrentSettings().gains[1].gain = -1500;
    device->SetPresetValid(17, true);
    device->SetPresetValid(3, true);
    device->GetPresetHeader(17)->SetName("Evening");
    device->GetPresetSettings(3)->delays[5].delay = 4321;

    CXPArchive out;
    device->Serialize(out);
    const std::vector<char> bytes = out.ReadAll();

    GoldenBytes head;
    // Only the start of the record is pinned: the archive header, versions, the family text, the
    // model, then the information record and the current settings.
    head.Header().Int(1).Int(3).Text("Q5M").Int(201).Int(1);
    head.Int(1);
    std::string name(50, '\0');
    for (int i = 0; i < 50; ++i)
        head.Byte(0);
    head.Raw({0x02, 0x51, 0x35, 0x4D}).Raw({0x00, 0x2A, 0, 0}).Int(600400).Int(96000).Int(0).Int(0).Int(0);
    head.Raw({0, 0, 64, 0});
    q5m_test::Settings(head, device->GetCurrentSettings());
    const auto& expected = head.Get();
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));

    // Reading back into a fresh device of the same model rebuilds validity, names, preset
    // settings, settings and information from the record alone.
    CQ5MDevice* loaded = Add(201);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    loaded->Serialize(in);
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_EQ(loaded->IsPresetValid(slot), slot == 3 || slot == 17) << slot;
    // Only the valid slots keep records of their own; the others cost nothing.
    for (int slot = 0; slot < CQ5MDevice::kSlots; ++slot)
        EXPECT_EQ(loaded->GetPresetSlots().IsHeld(std::size_t(slot)), slot == 3 || slot == 17) << slot;
    EXPECT_EQ(loaded->GetPresetHeader(17)->GetName(), "Evening");
    EXPECT_EQ(loaded->GetPresetSettings(3)->delays[5].delay, 4321);
    EXPECT_EQ(loaded->GetCurrentSettings().gains[1].gain, -1500);
    EXPECT_EQ(loaded->GetMACAddress(), Mac(0x2A));
    EXPECT_EQ(loaded->GetFirmwareVersion(), 600400);

    // The count of valid slots comes right after the current header: n = 2, then slot 3 first.
    CXPArchive again;
    loaded->Serialize(again);
    // Writing the loaded device again gives the same bytes, so reading and writing agree on every
    // field they carry, the slot order included.
    EXPECT_EQ(again.ReadAll(), bytes);
}

TEST_F(Q5MDeviceTest, ASystemFileRecordWithASlotOutsideTheArraysEndsThere)
{
    // The refused count is logged; keep the line out of the log file that later tests of this program read.
    m_core->GetLog().SetSizeLimit(0);
    CQ5MDevice* device = Add(201);
    device->SetPresetValid(2, true);
    CXPArchive out;
    device->Serialize(out);
    std::vector<char> bytes = out.ReadAll();
    // Find the slot word 2 that follows the count 1: it sits right before the slot's header version 3.
    const GoldenBytes marker = GoldenBytes().Int(1).Int(2).Int(3);
    auto at = std::search(bytes.begin(), bytes.end(), marker.Get().begin(), marker.Get().end());
    ASSERT_NE(at, bytes.end());
    // Each bad slot word, written little-endian over the slot, lies outside 0 to 29, and the
    // loaded device then has no valid slot at all, slot 2 included.
    for (std::int32_t bad : {100, -1, 0x7FFFFFFF}) {
        for (int i = 0; i < 4; ++i)
            *(at + 4 + i) = char(std::uint32_t(bad) >> (8 * i));
        CQ5MDevice* loaded = Add(201);
        CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
        loaded->Serialize(in);
        for (int slot = 0; slot < 100; ++slot)
            EXPECT_FALSE(loaded->IsPresetValid(slot)) << bad;
    }
    // A count larger than the stream can hold is refused before the loop.
    *(at + 0) = char(0xFF);
    *(at + 3) = char(0x7F);
    CQ5MDevice* loaded = Add(201);
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    loaded->Serialize(in);
    EXPECT_FALSE(loaded->IsPresetValid(2));
}

TEST_F(Q5MDeviceTest, SettingsImageRestoresAndSendsTheCurrentSettings)
{
    CQ5MDevice* source = Add(201);
    source->GetCurrentSettings().gains[6].gain = -900;
    source->GetCurrentHeader().SetName("Snap");
    // The image carries the device's key so that it is applied back to the same device.
    const auto image = source->CreateSettingsImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDeviceKey(), source->GetKey());
    // Archive header, version 1, the header (version 3 first), ..., and the one extra byte of every image.
    GoldenBytes start;
    start.Header().Int(1).Int(3).Text("Snap");
    ASSERT_GT(image->GetImage().size(), start.Get().size());
    EXPECT_TRUE(std::equal(start.Get().begin(), start.Get().end(), image->GetImage().begin(),
                           [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
    // Every image ends in one zero byte after the archived header and settings.
    EXPECT_EQ(image->GetImage().back(), 0);

    CQ5MDevice* target = Add(201);
    target->GetInfo().currentPreset = 3;
    target->ApplySettingsImage(*image);
    EXPECT_EQ(target->GetCurrentSettings().gains[6].gain, -900);
    EXPECT_EQ(target->GetCurrentHeader().GetName(), "Snap");
    // Applying the image resets the current preset from 3 to 0.
    EXPECT_EQ(target->GetInfo().currentPreset, 0);
    std::vector<std::int32_t> commands;
    for (const auto& message : target->GetQueue())
        commands.push_back(message->GetCommand());
    // Applying queues one command followed by four of another, one per parameter block.
    EXPECT_EQ(commands, (std::vector<std::int32_t>{125, 126, 126, 126, 126}));

    // An image of another version changes nothing and sends nothing.
    std::vector<std::uint8_t> other = image->GetImage();
    // Byte 4 holds the image's version 1 right after the archive header; changing it to 2 makes
    // the image unreadable as a whole.
    other[4] = 2;
    CQ5MDevice* untouched = Add(201);
    EXPECT_FALSE(untouched->ApplySettingsImage(CSnapshotEntry(untouched->GetKey(), 1, other)));
    EXPECT_EQ(untouched->GetCurrentSettings().gains[6].gain, 0);
    EXPECT_EQ(untouched->GetQueue().size(), 0u);
}

TEST_F(Q5MDeviceTest, ADamagedImageIsRefusedWholeAndNothingIsSent)
{
    CQ5MDevice* source = Add(201);
    const std::vector<std::uint8_t> good = source->CreateSettingsImage()->GetImage();
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"cut inside its header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQ5MDevice* target = Add(201);
        target->GetCurrentSettings().gains[6].gain = -300;
        target->GetCurrentHeader().SetName("Kept");
        target->GetInfo().currentPreset = 3;
        // A cut image, even one cut inside its header, and an empty image are refused before
        // anything is written, so the gain, the name, the current preset and the queue keep their
        // values.
        EXPECT_FALSE(target->ApplySettingsImage(CSnapshotEntry(target->GetKey(), 1, c.bytes)));
        EXPECT_EQ(target->GetCurrentSettings().gains[6].gain, -300);
        EXPECT_EQ(target->GetCurrentHeader().GetName(), "Kept");
        EXPECT_EQ(target->GetInfo().currentPreset, 3);
        EXPECT_EQ(target->GetQueue().size(), 0u);
    }
}

TEST_F(Q5MDeviceTest, RecallCopiesTheSectionsTheFlagsAllow)
{
    struct Case {
        std::int32_t flags;
        bool inputs, matrix, outputs, muted;
    };
    // Each flag bit keeps one section from being copied or changed: 1 skips muting the outputs, 2
    // keeps the inputs, 4 the matrix, 8 the outputs; 15 keeps all, 0 copies all and mutes.
    const Case cases[] = {{0, true, true, true, true},  {15, false, false, false, false}, {1, true, true, true, false},
                          {2, false, true, true, true}, {4, true, false, true, true},     {8, true, true, false, true}};
    for (const Case& c : cases) {
        CQ5MDevice* device = Add(201);
        CQ5MSettings& slot = *device->GetPresetSettings(4);
        slot.gains[1].gain = -111;
        slot.MatrixGain(2, 3).gain = -222;
        slot.OutputBand(5, 2).frequency = 33333;
        slot.gains[9].gain = -333;
        CQ5MPresetHeader& header = *device->GetPresetHeader(4);
        header.recallFlags = c.flags;
        header.SetChannelName(0, "Mic");
        header.SetChannelName(8, "Sub");
        // Recalling a slot not marked valid neither sends nor sets the current preset.
        device->RecallPreset(4);
        EXPECT_EQ(device->GetQueue().size(), 0u) << "an empty slot sends nothing";
        EXPECT_EQ(device->GetCurrentPreset(), -1);
        device->SetPresetValid(4, true);
        device->RecallPreset(4);
        ASSERT_EQ(device->GetQueue().size(), 1u);
        EXPECT_EQ(device->GetQueue()[0]->GetCommand(), DEVCMD_RECALL_PRESET);
        EXPECT_EQ(device->GetQueue()[0]->GetPayloadInt(), 4);
        // A recall waits 200 for its answer, four times the 50 of a block write.
        EXPECT_EQ(device->GetQueue()[0]->GetTimeout(), 200);
        CQ5MSettings& now = device->GetCurrentSettings();
        EXPECT_EQ(now.gains[1].gain == -111, c.inputs) << c.flags;
        EXPECT_EQ(now.MatrixGain(2, 3).gain == -222, c.matrix) << c.flags;
        EXPECT_EQ(now.OutputBand(5, 2).frequency == 33333, c.outputs) << c.flags;
        EXPECT_EQ(now.gains[9].gain == -333, c.outputs) << c.flags;
        // Channel names follow the same flags as the settings: name 0 with the inputs, name 8 with
        // the outputs.
        EXPECT_EQ(device->GetChannelName(0) == "Mic", c.inputs) << c.flags;
        EXPECT_EQ(device->GetChannelName(8) == "Sub", c.outputs) << c.flags;
        // Outputs are channels 4 to 11 on model 201; flag bit 0 of their gains marks the mute.
        for (int o = 4; o < 12; ++o)
            EXPECT_EQ((now.gains[std::size_t(o)].flags & 1) == 1, c.muted) << c.flags << " output " << o;
        // The current header takes the recalled slot's name, "Preset 5" for slot 4, even when
        // every section is kept.
        EXPECT_EQ(device->GetCurrentHeader().GetName(), "Preset 5");
        EXPECT_EQ(device->GetCurrentPreset(), 4);
    }
}

TEST_F(Q5MDeviceTest, InformationTextShowsTheErrorCountOnlyAfterItsFirmware)
{
    CQ5MDevice* device = Add(201);
    device->SetAddresses("127.0.0.9", "127.0.0.1");
    device->GetInfo().SetMACAddress(CMACAddress(0, 0x1C, 0x44, 1, 2, 0xAB));
    device->GetInfo().firmwareVersion = 600302;
    // The MAC is shown both in decimal bytes and in hexadecimal, 0x1C giving 28 and 0xAB 171, and
    // firmware 600302 is shown as 0.6.0.302.
    EXPECT_EQ(device->GetInformationText(), "IP : 127.0.0.9\n"
                                            "MAC : 0:28:68:1:2:171 / 00:1C:44:01:02:AB\n"
                                            "Sample Rate : 96000\n"
                                            "Firmware Version : 0.6.0.302\n");
    device->GetInfo().firmwareVersion = 600303;
    // The error count line appears only from firmware 600303.
    EXPECT_NE(device->GetInformationText().find("Message Error Count : 0\n"), std::string::npos);
}

} // namespace

namespace {

TEST_F(Q5MDeviceTest, FirmwareOfAnotherFamilyIsRefused)
{
    ScopedModalScript script;
    script->ExpectMessageBox(IDOK);
    CQ5MDevice* device = Add(201);
    // The upload is refused from the file alone: one message box is answered with OK and nothing
    // is queued.
    EXPECT_FALSE(device->UploadFile("/tmp/R7A_v6.bin"));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, "Error : Incompatible firmware file, aborting");
    EXPECT_TRUE(device->GetQueue().empty());
}

} // namespace

namespace {

TEST_F(Q5MDeviceTest, WallControllerLabelsAndTargetsFollowTheModel)
{
    // Model 206 has four inputs and six outputs lettered A to F, so channel 5 is "Output B" and
    // the channels run 0 to 9.
    CQ5MDevice* device = Add(206, 0x33); // six outputs
    device->SetName("Amp");
    device->SetPresetValid(1, true);
    device->SetPresetValid(7, true);
    // Labels number slots from one, so slot 1 reads "Preset 2"; a slot not marked valid gets the
    // invalid label.
    EXPECT_EQ(device->GetPresetLabel(1), "Amp - Preset 2");
    EXPECT_EQ(device->GetPresetLabel(2), "Amp - Invalid Preset");
    std::vector<CPresetTarget> presets;
    // Only valid slots are listed, in slot order, each with the device's MAC.
    device->ListPresets(presets);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[1].preset, 7);
    EXPECT_EQ(presets[1].mac, Mac(0x33));
    EXPECT_EQ(device->GetGainLabel(5, 0, 0), "Amp - Output B");
    EXPECT_EQ(device->GetGainLabel(5, 2, 1), "Amp - Output B - Matrix Gain from Input C");
    EXPECT_EQ(device->GetMuteLabel(5, 2, 1), "Amp - Output B - Matrix Mute from Input C");
    // Matrix index 4 is past the four inputs, so the mute label is the invalid one.
    EXPECT_EQ(device->GetMuteLabel(5, 2, 4), "Amp - Invalid Mute");

    struct Case {
        int group;
        std::size_t channels, matrix;
    };
    // Group 0 lists all 10 channels and the 24 matrix points (4 inputs x 6 outputs), group 1 the
    // six outputs, group 2 the matrix only, group 3 the four inputs.
    for (const Case c : {Case{0, 10, 24}, Case{1, 6, 0}, Case{2, 0, 24}, Case{3, 4, 0}}) {
        std::vector<CItemTarget> targets;
        EXPECT_EQ(device->ListGains(targets, c.group), 6);
        std::size_t channels = 0;
        std::size_t matrix = 0;
        for (const CItemTarget& t : targets) {
            (t.pointKind == 0 ? channels : matrix) += 1;
            EXPECT_LT(t.channel, 10) << "no output past the model's six";
        }
        EXPECT_EQ(channels, c.channels) << c.group;
        EXPECT_EQ(matrix, c.matrix) << c.group;
    }
    // Overload only while online.
    device->GetCurrentSettings().levelMeters[4].level = 50;
    // The device is not connected, so a raised meter level does not count as overload.
    EXPECT_FALSE(device->IsChannelOverload(4));
}

} // namespace
