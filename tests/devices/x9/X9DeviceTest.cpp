/*
 * Tests for the X9 device family. They cover model tables and defaults, unwritten preset slots,
 * the system-file record with its field order and the cases that end a load, the byte layout of
 * whole-preset messages, the commands queued at session start, link groups and the linking dialog,
 * and firmware lookup and upgrade. Most tests make a device of a chosen model with the fixture's
 * Add, change its settings or header, and check the result or the send queue through Queue and
 * Commands. The firmware tests write small files into a scratch folder, scan it, and ask the core
 * or the device what it offers. The upgrade test installs a user interface whose firmware dialog
 * returns at once and restores the previous one at the end.
 */
#include "app/CProgramUserInterface.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/FilterType.h"
#include "core/IUserInterface.h"
#include "devices/x9/CX9LinkingDlg.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CMendTally.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/LinkedBandTypeCases.h"
#include "tests/devices/x9/X9Fixture.h"
#include "tests/devices/x9/X9RecordBytes.h"
#include "tests/support/CScratchFolder.h"
#include "platform/WindowImage.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

using namespace x9_test;

namespace {

TEST_F(X9Test, ANewDeviceHoldsTheFamilyDefaults)
{
    CX9Device* d = Add(223);
    EXPECT_EQ(d->GetCurrentHeader().GetName(), "Current Settings");
    // The current preset byte 0xFF reads back as preset -1.
    EXPECT_EQ(d->GetCurrentPresetByte(), 0xFF);
    EXPECT_EQ(d->GetCurrentPreset(), -1);
    for (int slot = 0; slot < CX9Device::kSlots; ++slot) {
        EXPECT_EQ(d->GetPresetHeader(slot)->GetName(), "Preset " + std::to_string(slot + 1));
        EXPECT_FALSE(d->IsPresetValid(slot));
    }
    EXPECT_EQ(d->GetCurrentHeader().GetChannelName(1), "Input B");
    EXPECT_EQ(d->GetCurrentHeader().GetChannelName(7), "Output 4");
    // Eight masks, four input slots and then four output slots, each holding only its own bit, so
    // nothing starts out linked.
    EXPECT_EQ(d->GetCurrentHeader().linkMasks, (std::array<std::uint8_t, 8>{1, 2, 4, 8, 1, 2, 4, 8}));
    EXPECT_EQ(d->GetInfo().sampleRate, 96000);
}

TEST_F(X9Test, UnwrittenSlotsKeepNoRecordsAndReadAsTheirStart)
{
    // The protocol's slots start as the model's defaults (its level maximums), the later slots as plain records;
    // writing one slot of one device changes no other slot of any device.
    CX9Device* d = Add(223);
    // A 226 is added as well, to show that writing a slot of the 223 leaves the other device's
    // slots alone.
    CX9Device* other = Add(226, 2);
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        EXPECT_FALSE(d->IsPresetHeld(slot)) << slot;
    CX9Settings modelDefaults;
    CX9PresetHeader header;
    d->ResetSettings(modelDefaults, header, "Name");
    const std::vector<char> plain = SettingsBytes(CX9Settings());

    // Writing through GetPresetSettings makes a slot held; slot 30 lies past the protocol's slots
    // but keeps its value too.
    d->GetPresetSettings(3)->gains[1].gain = -300;
    d->GetPresetSettings(30)->gains[1].gain = -3000;
    EXPECT_TRUE(d->IsPresetHeld(3));
    EXPECT_TRUE(d->IsPresetHeld(30));
    EXPECT_EQ(d->GetPresetSettings(30)->gains[1].gain, -3000);
    // Unwritten slots up to 24 read as the model's reset record, so for the 226 they equal its own
    // slot 0. From slot 25 on, every slot reads as a plain CX9Settings.
    for (int slot : {2, 4, 24}) {
        EXPECT_EQ(SettingsBytes(*d->GetPresetSettings(slot)), SettingsBytes(modelDefaults)) << slot;
        EXPECT_EQ(SettingsBytes(*other->GetPresetSettings(slot)), SettingsBytes(*other->GetPresetSettings(0))) << slot;
    }
    for (int slot : {25, 31, 49}) {
        EXPECT_EQ(SettingsBytes(*d->GetPresetSettings(slot)), plain) << slot;
        EXPECT_EQ(SettingsBytes(*other->GetPresetSettings(slot)), plain) << slot;
    }
    EXPECT_NE(SettingsBytes(*other->GetPresetSettings(0)), SettingsBytes(modelDefaults)) << "the model's own levels";
}

TEST_F(X9Test, ModelsGiveTheirChannelsAndLevelMaximums)
{
    struct Case {
        std::int32_t model;
        int inputs, outputs, compressorMax, limiterMax, line;
    };
    // Model 301 gives zero for every field.
    const Case cases[] = {
        {203, 2, 2, 2200, 1400, 1}, {208, 2, 2, 2200, 1400, 1}, {219, 2, 2, 2200, 1400, 2}, {223, 2, 4, 1200, 1200, 3},
        {229, 2, 4, 1200, 1200, 3}, {238, 2, 4, 2200, 1400, 4}, {301, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(CX9Device::InputCountOf(c.model), c.inputs);
        EXPECT_EQ(CX9Device::OutputCountOf(c.model), c.outputs);
        EXPECT_EQ(CX9Device::CompressorMaxLevelOf(c.model), c.compressorMax);
        EXPECT_EQ(CX9Device::LimiterMaxLevelOf(c.model), c.limiterMax);
        EXPECT_EQ(CX9Device::FirmwareLineOf(c.model), c.line);
    }
    // The channel count is inputs plus outputs: 2 + 4 = 6 for a 223 and 2 + 2 = 4 for a 203.
    EXPECT_EQ(Add(223)->GetChannelCount(), 6);
    EXPECT_EQ(Add(203)->GetChannelCount(), 4);
}

TEST_F(X9Test, ResetRaisesThresholdsByTheModelsMaximums)
{
    // Each threshold is the object's plain default raised by the model's maximum, which also
    // becomes maxLevel; a 208's limiter threshold is CLimiterObj's default plus 1400.
    for (auto [model, compressor, limiter] : {std::tuple{223, 1200, 1200}, std::tuple{208, 2200, 1400}}) {
        SCOPED_TRACE(model);
        CX9Device* d = Add(model);
        const CX9Settings& s = d->GetCurrentSettings();
        EXPECT_EQ(s.compressors[0].threshold, CCompressorObj().threshold + compressor);
        EXPECT_EQ(s.compressors[0].maxLevel, compressor);
        EXPECT_EQ(s.limiters[3].threshold, CLimiterObj().threshold + limiter);
        EXPECT_EQ(s.limiters[3].maxLevel, limiter);
        // These fields are the same for both models.
        EXPECT_EQ(s.outputLowPass[0].frequency, 2000000);
        EXPECT_EQ(s.outputLowPass[0].flags, 1);
        EXPECT_EQ(s.inputFilters[1].type, 108);
        EXPECT_EQ(s.OutputBand(2, 7).frequency, 800000);
    }
}

// ---- system file ----

std::vector<char> Store(CX9Device& device)
{
    // Returns a device's whole record as bytes, so that a record can be compared before and after
    // a load.
    CXPArchive ar;
    device.Serialize(ar);
    return ar.ReadAll();
}

TEST_F(X9Test, SystemFileRecordRoundTripsTheStoredSlotsAndTheMac)
{
    CX9Device* d = Add(223, 0x42);
    d->GetInfo().mac = {0x02, 0x58, 0x39, 0x00, 0x00, 0x42};
    d->GetCurrentSettings().gains[3].gain = -700;
    d->GetCurrentHeader().SetName("Show");
    for (int slot : {3, 7, 30}) {
        d->SetPresetValid(slot, true);
        d->GetPresetSettings(slot)->delays[2].delay = 1000 + slot;
    }
    const std::vector<char> bytes = Store(*d);

    // Added with a different argument, so the MAC check shows that the value came from the file.
    CX9Device* loaded = Add(223, 0x99);
    CXPArchive ar(bytes.data(), std::int32_t(bytes.size()));
    loaded->Serialize(ar);
    EXPECT_EQ(loaded->GetMACAddress(), Mac(0x42));
    EXPECT_EQ(loaded->GetCurrentSettings().gains[3].gain, -700);
    EXPECT_EQ(loaded->GetCurrentHeader().GetName(), "Show");
    EXPECT_TRUE(loaded->IsPresetValid(3));
    EXPECT_TRUE(loaded->IsPresetValid(7));
    // Storing the loaded device gives the same bytes as storing the original, so the original's
    // valid slot 30 left no trace in the record.
    EXPECT_FALSE(loaded->IsPresetValid(30)) << "only slots 0-24 are written";
    EXPECT_EQ(loaded->GetPresetSettings(7)->delays[2].delay, 1007);
    EXPECT_EQ(Store(*loaded), bytes);
}

TEST_F(X9Test, SystemFileRecordOrderIsSettingsBeforeHeaderThenSlotsHeaderFirst)
{
    CX9Device* d = Add(203);
    d->SetPresetValid(2, true);
    std::vector<char> expected;
    {
        CXPArchive ar;
        d->CDevice::Serialize(ar);
        ar.WriteInt(1);
        // An information record without a MAC is stored with the MAC the device is known by.
        CDeviceInfoRecord info = d->GetInfo();
        info.SetMACAddress(d->GetMACAddress());
        info.Serialize(ar);
        d->GetCurrentSettings().Serialize(ar);
        d->GetCurrentHeader().Serialize(ar);
        ar.WriteInt(1);
        ar.WriteInt(2);
        d->GetPresetHeader(2)->Serialize(ar);
        d->GetPresetSettings(2)->Serialize(ar);
        expected = ar.ReadAll();
    }
    EXPECT_EQ(Store(*d), expected);
}

TEST_F(X9Test, SystemFileSlotOutsideTheTableEndsTheRecord)
{
    CX9Device* d = Add(203);
    std::vector<char> bytes;
    {
        CXPArchive ar;
        d->CDevice::Serialize(ar);
        ar.WriteInt(1);
        d->GetInfo().Serialize(ar);
        d->GetCurrentSettings().Serialize(ar);
        d->GetCurrentHeader().Serialize(ar);
        // The count is 2 with slot 60 first. Reading ends at that slot, so slot 4 after it is
        // never marked valid.
        ar.WriteInt(2);
        for (int slot : {60, 4}) {
            ar.WriteInt(slot);
            d->GetPresetHeader(0)->Serialize(ar);
            d->GetPresetSettings(0)->Serialize(ar);
        }
        bytes = ar.ReadAll();
    }
    CX9Device* loaded = Add(203);
    CXPArchive ar(bytes.data(), std::int32_t(bytes.size()));
    loaded->Serialize(ar);
    for (int slot = 0; slot < CX9Device::kSlots; ++slot)
        EXPECT_FALSE(loaded->IsPresetValid(slot)) << slot;
}

TEST_F(X9Test, SystemFileOfAnotherVersionLeavesTheDevice)
{
    CX9Device* d = Add(203);
    std::vector<char> bytes;
    {
        CXPArchive ar;
        d->CDevice::Serialize(ar);
        // Version 2 with a count of 0; after loading it, storing the device must give exactly the
        // bytes it gave before.
        ar.WriteInt(2);
        ar.WriteInt(0);
        bytes = ar.ReadAll();
    }
    const std::vector<char> before = Store(*d);
    CXPArchive ar(bytes.data(), std::int32_t(bytes.size()));
    d->Serialize(ar);
    EXPECT_EQ(Store(*d), before);
}

// ---- messages of whole presets ----

TEST_F(X9Test, PresetMessagesHaveTheDocumentedSizesAndFieldPlaces)
{
    CX9Device* d = Add(203);
    CX9Settings& s = d->GetCurrentSettings();
    s.gains[1].gain = -1111;
    s.delays[1].delay = 2222;
    s.gains[2 + 3].gain = -333;
    s.MatrixGain(1, 3).gain = -444;
    s.outputHighPass[3].frequency = 5555;
    s.delays[2 + 3].delay = 6666;
    d->GetCurrentHeader().SetName("Golden");

    // The header message is 176 bytes: the preset number passed in (0), the size word 168 = 176 -
    // 8, and then the header with the name first.
    const auto header = d->BuildPresetMessage(0, CX9Device::kHeaderKind);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->GetCommand(), 125);
    EXPECT_EQ(header->GetIndex(), -1);
    ASSERT_EQ(header->GetLength(), 176);
    EXPECT_EQ(Int(header->GetPayload()), 0);
    EXPECT_EQ(Int(header->GetPayload() + 4), 168);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->GetPayload() + 8)), "Golden");
    EXPECT_TRUE(header->AwaitsReply());
    EXPECT_TRUE(header->IsKeepUnmerged());
    EXPECT_EQ(header->GetTimeout(), 100);

    // A block message has a 12-byte prefix of preset, block number and data size. A 203's inputs
    // block is 488 = 500 - 12 bytes, or two 244-byte inputs.
    const auto inputs = d->BuildPresetMessage(0, 0);
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->GetLength(), 500);
    const std::uint8_t* p = inputs->GetPayload();
    EXPECT_EQ(Int(p + 4), 0);
    EXPECT_EQ(Int(p + 8), 488);
    // Input 1 starts at 244: gain, 6 bands, filter, compressor, 2 dynamic bands, delay at 232.
    EXPECT_EQ(Int(p + 12 + 244), -1111);
    EXPECT_EQ(Int(p + 12 + 244 + 232), 2222);

    const auto outputs = d->BuildPresetMessage(4, 1);
    ASSERT_TRUE(outputs);
    EXPECT_EQ(Int(outputs->GetPayload()), 4);
    const auto current = d->BuildPresetMessage(0, 1);
    // The outputs block holds four 320-byte slots (1280 bytes) even on a two-output model, so
    // output slot 3 starts at 12 + 960.
    ASSERT_EQ(current->GetLength(), 1292);
    const std::uint8_t* o = current->GetPayload() + 12 + 3 * 320; // output slot 3 of a two-output model
    EXPECT_EQ(Int(current->GetPayload() + 8), 1280);
    EXPECT_EQ(Int(o), -333);
    // In an output slot, the matrix gain for input 1 lies 32 bytes in, the high pass at 176 and
    // the delay at 308.
    EXPECT_EQ(Int(o + 16 + 16), -444);
    EXPECT_EQ(Int(o + 176), 5555);
    EXPECT_EQ(Int(o + 308), 6666);

    // Preset number 26 and block number 2 both give no message.
    EXPECT_FALSE(d->BuildPresetMessage(26, 0));
    EXPECT_FALSE(d->BuildPresetMessage(0, 2));
}

TEST_F(X9Test, ParameterBlocksReadBackWhatTheyWrote)
{
    CX9Device* d = Add(223);
    CX9Settings& s = d->GetCurrentSettings();
    s.InputBand(1, 5).gain = 350;
    s.compressors[0].ratio = 4;
    s.OutputDynamicBand(3, 1).frequency = 123400;
    s.limiters[2].attack = 3000;
    s.MatrixGain(0, 1).flags = 1;
    CX9Settings read;
    CMendTally mended;
    for (int block = 0; block < 2; ++block) {
        const auto message = d->BuildPresetMessage(0, block);
        // Only the data after the 12-byte prefix is read back. A length one byte short must be
        // refused, which shows that the size is checked exactly.
        EXPECT_TRUE(d->ReadPresetBlock(read, block, message->GetPayload() + 12, message->GetLength() - 12, mended));
        EXPECT_FALSE(d->ReadPresetBlock(read, block, message->GetPayload() + 12, message->GetLength() - 13, mended));
    }
    EXPECT_EQ(read.InputBand(1, 5).gain, 350);
    EXPECT_EQ(read.compressors[0].ratio, 4);
    EXPECT_EQ(read.OutputDynamicBand(3, 1).frequency, 123400);
    EXPECT_EQ(read.limiters[2].attack, 3000);
    EXPECT_EQ(read.MatrixGain(0, 1).flags, 1);
}

// ---- session start ----

// The current header is not asked for first: its answer would overwrite the document's header being sent.
TEST_F(X9Test, SendingSessionWritesCurrentSettingsThenEachStoredSlot)
{
    CX9Device* d = Add(203);
    d->SetPresetValid(3, true);
    d->SetPresetValid(7, true);
    d->SetPresetValid(30, true); // outside the protocol
    d->GetPresetHeader(3)->SetName("Three");
    d->OnSessionStart(1);
    const std::vector<Sent> q = Queue(*d);
    // Slot 30 sends nothing. The list is 104, then the current preset as one 125 and two 126, then
    // 124, then for each of slots 3 and 7 one 117 and two 126 blocks.
    EXPECT_EQ(Commands(*d), (std::vector<std::int32_t>{104, 125, 126, 126, 124, 117, 126, 126, 117, 126, 126}));
    ASSERT_EQ(q.size(), 11u);
    // The 117 for slot 3 is 52 bytes: the slot number, the size word 44, and then the name at
    // offset 8.
    EXPECT_EQ(q[5].payload.size(), 52u);
    EXPECT_EQ(q[5].Word(0), 3);
    EXPECT_EQ(q[5].Word(4), 44);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[5].payload.data() + 8)), "Three");
    EXPECT_EQ(q[6].Word(0), 4) << "slot 3 travels as preset 4";
    EXPECT_EQ(q[7].Word(4), 1);
    EXPECT_EQ(q[8].Word(0), 7);
}

TEST_F(X9Test, ReadingSessionAsksEveryChannelThenThePresetList)
{
    CX9Device* d = Add(223);
    d->OnSessionStart(0);
    const std::vector<Sent> q = Queue(*d);
    // A 223 has six channels, so the nine messages are 104, 119, six 104s with channel index 0-5
    // and subIndex -1, and finally 118.
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].command, 104);
    EXPECT_EQ(q[1].command, 119);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(q[std::size_t(2 + c)].index, c);
        EXPECT_EQ(q[std::size_t(2 + c)].subIndex, -1);
        EXPECT_EQ(q[std::size_t(2 + c)].command, 104);
    }
    EXPECT_EQ(q[8].command, 118);
}

// ---- links ----

TEST_F(X9Test, NewLinkGroupsTakeTheirLowestChannelsSettings)
{
    struct Case {
        const char* name;
        std::array<std::uint8_t, 8> masks;
        int source, target;
        bool copied;
    };
    // Output masks sit at indexes 4-7; 10 sets bits 1 and 3, so outputs 1 and 3 (channels 3 and 5)
    // form a group, and the lower one, output 1, gives its gain and delay to output 3.
    const Case cases[] = {
        {"inputs 0 and 1", {3, 3, 4, 8, 1, 2, 4, 8}, 0, 1, true},
        {"outputs 1 and 3", {1, 2, 4, 8, 1, 10, 4, 10}, 3, 5, true},
        {"nothing linked", {1, 2, 4, 8, 1, 2, 4, 8}, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CX9Device* d = Add(223);
        CX9Settings& s = d->GetCurrentSettings();
        s.gains[std::size_t(c.source)].gain = -900;
        s.delays[std::size_t(c.source)].delay = 777;
        s.gains[2].gain = -50; // output 0 stays whatever happens
        d->SetLinkMasks(c.masks);
        EXPECT_EQ(d->GetCurrentHeader().linkMasks, c.masks);
        EXPECT_EQ(s.gains[std::size_t(c.target)].gain == -900, c.copied);
        EXPECT_EQ(s.delays[std::size_t(c.target)].delay == 777, c.copied);
        EXPECT_EQ(s.gains[2].gain, -50);
        const std::vector<Sent> q = Queue(*d);
        // A mask change queues 127 with the eight mask bytes and then two 126 blocks, even when
        // nothing ends up linked.
        ASSERT_EQ(q.size(), 3u);
        EXPECT_EQ(q[0].command, 127);
        EXPECT_EQ(q[0].payload, std::vector<std::uint8_t>(c.masks.begin(), c.masks.end()));
        EXPECT_EQ(q[1].command, 126);
        EXPECT_EQ(q[2].command, 126);
    }
}

// The linked band takes the type through its own rule, as the device's link gives it.
TEST_F(X9Test, ABandTypeReachesTheLinkedBandThroughItsOwnRule)
{
    CX9Device* d = nullptr;
    linked_band_type::ExpectTheLinkedBandTakesTheTypeThroughItsOwnRule(
        [&] {
            d = Add(223);
            d->GetCurrentHeader().linkMasks = {3, 3, 4, 8, 1, 2, 4, 8};
            return linked_band_type::Bands{d->GetCurrentSettings().InputBand(0, 0),
                                           d->GetCurrentSettings().InputBand(1, 0)};
        },
        [&](std::int32_t type) { Set(CParamValue(CParamAddress(d->GetKey(), 0, 3, 4, 0, 0), type, PVT_INDEX)); });
}

TEST_F(X9Test, CopyChannelKeepsTheMatrixAndStaysOnOneSide)
{
    CX9Device* d = Add(223);
    CX9Settings& s = d->GetCurrentSettings();
    s.OutputBand(0, 3).gain = 450;
    s.limiters[0].lockBits = 0x81;
    s.MatrixGain(0, 0).gain = -100;
    s.gains[0].gain = -600;
    // Channel 2 is output 0 and channel 4 is output 2: its bands and limiter come over, but its
    // matrix gains do not.
    d->CopyChannel(2, 4);
    EXPECT_EQ(s.OutputBand(2, 3).gain, 450);
    EXPECT_EQ(s.limiters[2].lockBits, 0x81);
    EXPECT_NE(s.MatrixGain(0, 2).gain, -100);
    d->CopyChannel(0, 3); // an input onto an output: nothing
    EXPECT_NE(s.gains[3].gain, -600);
}

// ---- linking dialog ----

TEST(X9LinkingToggleTest, TicksJoinGroupsAndClearsLeaveThem)
{
    using Masks = std::array<std::uint8_t, 4>;
    struct Case {
        const char* name;
        Masks before;
        int row, column;
        bool ticked;
        Masks after;
    };
    // Each byte holds the members of its row's group. A tick merges both rows' groups, so in {1,
    // 6, 6, 8} row 0 joins rows 1-2 and all three become 7. Clearing 0-2 in group 7 leaves rows 0
    // and 1 as 3 and row 2 alone as 4.
    const Case cases[] = {
        {"tick A-B", {1, 2, 4, 8}, 0, 1, true, {3, 3, 4, 8}},
        {"tick joins a whole group", {1, 6, 6, 8}, 0, 1, true, {7, 7, 7, 8}},
        {"clear 1-3 of a group", {7, 7, 7, 8}, 0, 2, false, {3, 3, 4, 8}},
        {"diagonal", {3, 3, 4, 8}, 1, 1, false, {3, 3, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Masks masks = c.before;
        CX9LinkingDlg::Toggle(masks.data(), c.row, c.column, c.ticked);
        EXPECT_EQ(masks, c.after);
    }
}

TEST_F(X9Test, LinkingDialogShowsTheModelsTriangleAndGreysLaterMembers)
{
    CX9Device* d = Add(203);
    d->GetCurrentHeader().linkMasks = {3, 3, 4, 8, 1, 2, 4, 8};
    CX9LinkingDlg dlg(d, d->GetCurrentHeader().linkMasks);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetTemplate().caption, "Linking");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            // A 203 has two inputs and two outputs, so in each grid only the upper triangle (c >=
            // r) of the first two rows and columns is shown.
            const bool shown = c >= r && r < 2 && c < 2;
            EXPECT_EQ(dlg.IsDlgItemVisible(CX9LinkingDlg::InputBox(r, c)), shown);
            EXPECT_EQ(dlg.IsDlgItemVisible(CX9LinkingDlg::OutputBox(r, c)), shown);
        }
    EXPECT_EQ(dlg.IsDlgButtonChecked(CX9LinkingDlg::InputBox(0, 1)), BST_CHECKED);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(CX9LinkingDlg::InputBox(0, 1)));
    EXPECT_FALSE(dlg.IsDlgItemEnabled(CX9LinkingDlg::InputBox(1, 1))) << "B follows A";
    EXPECT_FALSE(dlg.IsDlgItemVisible(CX9LinkingDlg::IDC_INPUT_ROW_LABEL + 2));
    // The image is saved only when ScreenshotFolder returns a path.
    if (const std::filesystem::path dir = ScreenshotFolder(); !dir.empty()) {
        EXPECT_TRUE(SaveWindowImage(dlg, dir / "x9-linking.png"));
    }

    // A 223 shows the whole upper triangle of its 4 x 4 output grid, while its input grid stays 2
    // x 2.
    CX9Device* wide = Add(223);
    CX9LinkingDlg four(wide, wide->GetCurrentHeader().linkMasks);
    ASSERT_TRUE(four.Create());
    EXPECT_TRUE(four.IsDlgItemVisible(CX9LinkingDlg::OutputBox(0, 3)));
    EXPECT_TRUE(four.IsDlgItemVisible(CX9LinkingDlg::OutputBox(3, 3)));
    EXPECT_FALSE(four.IsDlgItemVisible(CX9LinkingDlg::OutputBox(3, 0)));
    EXPECT_FALSE(four.IsDlgItemVisible(CX9LinkingDlg::InputBox(0, 3)));
}

TEST_F(X9Test, LinkingCommandSendsOnlyChangedMasks)
{
    struct Case {
        const char* name;
        std::vector<CDialogAction> actions;
        int button;
        std::vector<std::int32_t> sent;
        std::array<std::uint8_t, 8> masks;
        bool inputOneCopied; // input B is in input A's group when the masks go out
    };
    // Any change sends 127 and two blocks, and cancelling sends nothing. When outputs 0 and 1 are
    // linked, the new masks still hold inputs 0 and 1 together, so input A's -300 reaches input B.
    // Resetting the inputs leaves them unlinked, so no copy happens.
    const Case cases[] = {
        {"OK without a change", {}, IDOK, {}, {3, 3, 4, 8, 1, 2, 4, 8}, false},
        {"reset inputs",
         {CDialogAction::Click(CX9LinkingDlg::IDC_RESET_INPUTS)},
         IDOK,
         {127, 126, 126},
         {1, 2, 4, 8, 1, 2, 4, 8},
         false},
        {"link outputs 1 and 2, cancelled",
         {CDialogAction::Check(CX9LinkingDlg::OutputBox(0, 1), BST_CHECKED)},
         IDCANCEL,
         {},
         {3, 3, 4, 8, 1, 2, 4, 8},
         false},
        {"link outputs 1 and 2",
         {CDialogAction::Check(CX9LinkingDlg::OutputBox(0, 1), BST_CHECKED)},
         IDOK,
         {127, 126, 126},
         {3, 3, 4, 8, 3, 3, 4, 8},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CX9Device* d = Add(223);
        d->GetCurrentHeader().linkMasks = {3, 3, 4, 8, 1, 2, 4, 8};
        d->GetCurrentSettings().gains[0].gain = -300;
        ScopedModalScript script;
        script->ExpectDialog(c.actions, c.button);
        // Setting the kCmdLinking parameter opens the dialog, which the script drives.
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, CX9Device::kCmdLinking, 0, 0), 1, PVT_BOOL));
        EXPECT_EQ(Commands(*d), c.sent);
        EXPECT_EQ(d->GetCurrentHeader().linkMasks, c.masks);
        EXPECT_EQ(d->GetCurrentSettings().gains[1].gain == -300, c.inputOneCopied);
    }
}

// ---- firmware ----

TEST_F(X9Test, UnreadableFirmwareIsRefusedAndLeavesNoTransferRunning)
{
    CScratchFolder folder;
    CX9Device* d = Add(203);
    std::ofstream(folder / "not-firmware.bin") << "plain text, no firmware header at all";
    // A missing file and a text file each get a message box answered with OK, and neither may
    // leave a transfer running or a message queued.
    for (const std::filesystem::path& path : {folder / "missing.bin", folder / "not-firmware.bin"}) {
        SCOPED_TRACE(path.string());
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        EXPECT_FALSE(d->UploadFile(path));
        EXPECT_FALSE(d->IsTransferBusy());
        EXPECT_TRUE(Queue(*d).empty());
    }
}

} // namespace

namespace {

// Mirrors the bit order, moving bit i to bit 7 - i; 0x0B (00001011) becomes 0xD0 (11010000).
std::uint8_t Reversed(std::uint8_t b)
{
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r = std::uint8_t(r | (((b >> i) & 1) << (7 - i)));
    return r;
}

// A firmware file of the shared header: magic, then the version with each byte's bits reversed at 20.
void WriteFirmware(const std::filesystem::path& path, std::uint32_t version)
{
    std::vector<char> bytes(64, 0);
    const unsigned char magic[4] = {0x7B, 0x8A, 0xFF, 0x00};
    std::memcpy(bytes.data(), magic, 4);
    // Byte 20 + i takes byte i of the version counted from the low end, so 1010000 (0x000F6950)
    // puts the reversal of 0x50, which is 0x0A, at byte 20.
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(20 + i)] = char(Reversed(std::uint8_t(version >> (8 * i))));
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST_F(X9Test, EachModelLooksForUpdatesOnItsOwnFirmwareLine)
{
    CScratchFolder folder;
    // The lines' tags, in their order: "X9", "Y6A", "Y6N", "Y6B".
    WriteFirmware(folder / "X9_1.bin", 1010000);
    WriteFirmware(folder / "X9_2.bin", 1020000);
    WriteFirmware(folder / "Y6N_1.bin", 3010000);
    WriteFirmware(folder / "Y6B_1.bin", 4010000);
    m_core->ScanFirmwareFolder(folder.Path());
    EXPECT_EQ(m_core->GetNewestFirmwareVersion(CX9Device::FAMILY_ID, 1), 1020000);
    EXPECT_EQ(m_core->GetNewestFirmwarePath(CX9Device::FAMILY_ID, 1), folder / "X9_2.bin");
    EXPECT_EQ(m_core->GetNewestFirmwareVersion(CX9Device::FAMILY_ID, 2), 0);
    EXPECT_EQ(m_core->GetNewestFirmwareVersion(CX9Device::FAMILY_ID, 3), 3010000);
    EXPECT_EQ(m_core->GetNewestFirmwareVersion(CX9Device::FAMILY_ID, 4), 4010000);

    struct Case {
        std::int32_t model;
        std::int32_t version;
        bool available;
    };
    const Case cases[] = {
        {203, 1010000, true}, {208, 1020000, false}, {203, 0, false},       {219, 1000, false},
        {229, 3000000, true}, {238, 1000, true},     {234, 4010000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CX9Device* d = Add(c.model);
        d->GetInfo().firmwareVersion = c.version;
        EXPECT_EQ(d->IsFirmwareUpdateAvailable(), c.available);
    }
}

} // namespace

namespace {

// The program's user interface, except that the firmware dialog ends at once with the answer the test chose.
class CAnsweringFirmwareUi : public CProgramUserInterface {
public:
    // The value RunFirmwareUpgrade reports, standing for whether the upload completed.
    bool completes = false;
    // The last file the dialog was offered.
    std::filesystem::path offered;

    bool RunFirmwareUpgrade(IFamilyHost&, std::int32_t, const std::filesystem::path& file) override
    {
        offered = file;
        return completes;
    }
};

TEST_F(X9Test, UpgradeCommandTakesTheNewVersionOnlyAfterACompleteUpload)
{
    CScratchFolder folder;
    WriteFirmware(folder / "Y6A_newest.bin", 2020000);
    m_core->ScanFirmwareFolder(folder.Path());
    CAnsweringFirmwareUi ui;
    IUserInterface* previous = IUserInterface::Get();
    // EXPECT checks do not end the test, so the previous interface is put back at the end even
    // when a check fails.
    IUserInterface::Install(&ui);
    CX9Device* d = Add(219);
    d->GetInfo().firmwareVersion = 2010000;
    // The failed upload runs first, so the version can only reach 2020000 through the completed
    // one.
    for (bool completes : {false, true}) {
        SCOPED_TRACE(completes);
        ui.completes = completes;
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, CX9Device::kCmdUpgradeFirmware, 0, 0), 1, PVT_BOOL));
        EXPECT_EQ(ui.offered, folder / "Y6A_newest.bin");
        EXPECT_EQ(d->GetFirmwareVersion(), completes ? 2020000 : 2010000);
    }
    IUserInterface::Install(previous);
}

} // namespace
