/*
 * Feeds hand-built answer frames to a CQ5MDevice, through OnDeviceMessage for device-level answers
 * and OnObjectMessage for channel answers. It then checks what the device takes from them: its
 * info record, its current and stored presets, the requests it queues and the reports it posts to
 * the recording window. Frames are built with Put and PutMac, which write little-endian words and
 * six-byte MACs at fixed offsets and grow the buffer with zeros, so any gap a test leaves reads as
 * zero. ReadSlotFrom plays one device's encoded preset blocks back to another as a bulk read, so
 * decoded stored settings can be compared with known values. Several tests start from the
 * emulator's well-formed channel answers and then alter single words or cut them one byte short.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "tests/core/GoldenBytes.h"
#include "tests/devices/q5m/Q5MFixture.h"
#include "tests/devices/q5m/Q5MMirror.h"
#include "tests/emulator/q5m/CEmuQ5M.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

using Q5MReceiveTest = Q5MTest;

// Writes value as four little-endian bytes at offset at, first enlarging bytes with zeros when it
// ends before at + 4. For example, 1 << 23 becomes 00 00 80 00. Bytes already present past the
// word are left as they are.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

// Copies the six bytes of mac to offset at, growing the buffer with zeros the same way Put does.
void PutMac(std::vector<std::uint8_t>& bytes, std::size_t at, const CMACAddress& mac)
{
    if (bytes.size() < at + 6)
        bytes.resize(at + 6);
    for (int i = 0; i < 6; ++i)
        bytes[at + std::size_t(i)] = mac[i];
}

// The length passed is the vector's size, so a test makes a frame short simply by making the
// vector short. Nothing past the vector's end is part of the frame.
void Receive(CQ5MDevice& device, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    device.OnDeviceMessage(command, std::int32_t(payload.size()), payload.data());
}

// Reads `source`'s current settings into `device` as the answers of a bulk read of stored slot `slot`, block by block.
void ReadSlotFrom(CQ5MDevice& source, CQ5MDevice& device, std::int32_t slot)
{
    // Announces four blocks, so the fourth answer is the one that ends the bulk read. The
    // block-answer test checks this through IsBulkReadBusy.
    device.BeginBulkRead(4);
    for (int b = 0; b < 4; ++b) {
        // The source's outgoing message for block b already has the layout an answer needs, so its
        // payload is reused as the answer bytes.
        auto message = source.NewPresetMessage(0, b);
        std::vector<std::uint8_t> answer(message->GetPayload(), message->GetPayload() + message->GetLength());
        // Word 0 names the stored slot the answer belongs to, so the decoded block lands in slot
        // `slot` of the receiving device.
        Put(answer, 0, slot);
        Receive(device, DEVCMD_GET_PRESET_DATA, answer);
    }
}

// Collects the command of each queued message, in queue order.
std::vector<std::int32_t> QueuedCommands(const CQ5MDevice& device)
{
    std::vector<std::int32_t> commands;
    for (const auto& message : device.GetQueue())
        commands.push_back(message->GetCommand());
    return commands;
}

// Returns the values of the first WM_DEVICE_REPORT among the posted messages, or an empty list
// when none was posted.
std::vector<CParamValue> PostedValues(const std::vector<RecordingWindow::Posted>& posted)
{
    for (const auto& p : posted)
        if (p.id == WM_DEVICE_REPORT)
            return p.values;
    return {};
}

// Each kind of answer one byte short of what it must hold (the buffer ends exactly there, so any read past it is
// caught): nothing changes, nothing is queued or posted.
TEST_F(Q5MReceiveTest, ShortFramesOfEachKindAreIgnored)
{
    WithPanel();
    CQ5MDevice* device = Add(201);
    struct Case {
        std::int32_t command;
        std::vector<std::uint8_t> payload;
    };
    // Each plain case is one byte shorter than its command's smallest frame. Commands 130 and 139
    // have no named constant here; 139 with 59 bytes is one byte less than the 60-byte mute report
    // the report test sends.
    std::vector<Case> cases = {
        {DEVCMD_GET_INFO, std::vector<std::uint8_t>(91, 0xEE)},
        {DEVCMD_POLL, std::vector<std::uint8_t>(223, 0x11)},
        {DEVCMD_RECALL_PRESET, {0, 0, 0}},
        {DEVCMD_GET_PRESET_LIST, {1, 0, 0}},
        {DEVCMD_GET_PRESET_HEADER, std::vector<std::uint8_t>(263, 1)},
        {DEVCMD_GET_PRESET_DATA, std::vector<std::uint8_t>(11, 0)},
        {DEVCMD_STATUS_REPORT, std::vector<std::uint8_t>(59, 7)},
        {DEVCMD_NOTIFY, {1, 2, 3}},
        {130, {}},
        {DEVCMD_SET_LOCK, {1, 0, 0}},
        {DEVCMD_REMOTE_ACTION, {0, 0, 0, 0, 1, 0, 0}},
        {DEVCMD_REMOTE_STATE, std::vector<std::uint8_t>(191, 0)},
        {139, std::vector<std::uint8_t>(59, 0)},
    };
    // A directory whose count runs past its bytes or past the slots; a slot list that claims more entries than
    // the frame holds; a block answer for a slot outside the arrays.
    std::vector<std::uint8_t> directory;
    // Count 31 with only 30 flag bytes after it, so the count runs past the end of the frame.
    Put(directory, 0, 31);
    directory.resize(4 + 30, 1);
    cases.push_back({DEVCMD_GET_PRESET_LIST, directory});
    // Count 101 with 101 flag bytes: the frame does hold them all, but there are only 100 slots,
    // as the IsPresetValid loop below checks.
    Put(directory, 0, 101);
    directory.resize(4 + 101, 1);
    cases.push_back({DEVCMD_GET_PRESET_LIST, directory});
    // An action frame whose word at 68 claims three list entries from byte 72. The source-select
    // test lays entries out 22 bytes apart, so three would need 66 bytes, but only 25 follow.
    std::vector<std::uint8_t> recall(72, 0);
    Put(recall, 4, 1);
    Put(recall, 68, 3);
    PutMac(recall, 72, Mac(1));
    recall.resize(72 + 25, 0);
    cases.push_back({DEVCMD_REMOTE_ACTION, recall});
    // A header answer for slot 101. Header slots count from 1 (slot word 3 fills preset 2 in the
    // directory test), so 101 is one past the last of 100.
    std::vector<std::uint8_t> header(8 + 256, 0x41);
    Put(header, 0, 101);
    cases.push_back({DEVCMD_GET_PRESET_HEADER, header});
    // A block answer for slot 100. Block slots count from 0, as ReadSlotFrom's slot 5 filling
    // GetPresetSettings(5) shows, so 99 is the highest valid slot.
    std::vector<std::uint8_t> block(12 + 976, 0);
    Put(block, 0, 100);
    cases.push_back({DEVCMD_GET_PRESET_DATA, block});

    // Snapshots taken before any frame arrives; every case must leave all of them unchanged. Take
    // drains the window, so only posts caused by a case are seen.
    const CDeviceInfoRecord info = device->GetInfo();
    const CQ5MPresetHeader current = device->GetCurrentHeader();
    const std::vector<char> settings = StoredBytes(device->GetCurrentSettings());
    m_window.Take();
    for (const Case& c : cases) {
        Receive(*device, c.command, c.payload);
        EXPECT_TRUE(device->GetInfo() == info) << c.command;
        EXPECT_TRUE(device->GetCurrentHeader() == current) << c.command;
        EXPECT_EQ(StoredBytes(device->GetCurrentSettings()), settings) << c.command;
        EXPECT_TRUE(device->GetQueue().empty()) << c.command;
        EXPECT_EQ(device->GetStatusReport()[0], 0) << c.command;
        EXPECT_TRUE(m_window.Take().empty()) << c.command;
        EXPECT_FALSE(device->IsBulkReadBusy()) << c.command;
        // ASSERT stops at the first slot a bad frame marked valid, rather than reporting up to 100
        // failures per case.
        for (int slot = 0; slot < 100; ++slot)
            ASSERT_FALSE(device->IsPresetValid(slot)) << c.command;
    }
    EXPECT_TRUE(LastPanel()->pagesShown.empty());
}

TEST_F(Q5MReceiveTest, LevelReportScalesInputsAndOutputsAndSkipsTheHiddenMeters)
{
    WithPanel();
    CQ5MDevice* device = Add(201);
    CQ5MStandInPanel* panel = LastPanel();
    m_core->SetRightPanel(nullptr); // the system monitor is not shown
    // A zero-filled poll frame; each meter is one 32-bit word, so word n sits at byte 4n.
    std::vector<std::uint8_t> report(224, 0);
    Put(report, 0, 1 << 23);      // input 0: 0.76 dB
    Put(report, 4 * 4, -1);       // input 1: silence
    Put(report, 4 * 8, 0);        // input 2: silence
    Put(report, 4 * 32, 1 << 23); // output 0: -0.76 dB
    Put(report, 4 * 25, 1 << 23); // output 1 limiter: -6.02 dB
    Put(report, 4 * 42, 1 << 24); // output 1 dynamic band 0
    Put(report, 4 * 43, 1 << 23); // output 1 dynamic band 1
    m_window.Take();
    // Meters come back addressed by channel, object type and band. Type 7 is the channel meter,
    // type 8 is output 1's limiter read from word 25, and type 10 is the meter checked on channel
    // 3.
    Receive(*device, DEVCMD_POLL, report);
    auto values = PostedValues(m_window.Take());
    auto find = [&values](int channel, int type, int band) -> const CParamValue* {
        for (const CParamValue& v : values)
            if (v.GetAddress().GetChannel() == channel && v.GetAddress().GetObjectType() == type &&
                v.GetAddress().GetSubIndex() == band)
                return &v;
        return nullptr;
    };
    ASSERT_NE(find(0, 7, 0), nullptr);
    EXPECT_EQ(find(0, 7, 0)->GetHundredths(), 76);
    // A word of -1 or 0 is silence. Such a meter comes out as INT_MIN plus the same 76 hundredths
    // that word 1 << 23 gave input 0. Channel 3's type 10 meter, whose word stays 0, gives INT_MIN
    // exactly.
    EXPECT_EQ(find(1, 7, 0)->GetHundredths(), INT_MIN + 76);
    EXPECT_EQ(find(2, 7, 0)->GetHundredths(), INT_MIN + 76);
    EXPECT_EQ(find(4, 7, 0)->GetHundredths(), -76);
    EXPECT_EQ(find(5, 8, 0)->GetHundredths(), -602);
    EXPECT_EQ(find(3, 10, 0)->GetHundredths(), INT_MIN);
    EXPECT_EQ(find(5, 9, 0), nullptr) << "dynamic meters only on their page";
    EXPECT_EQ(device->GetMessageErrorCount(), 0);

    // The dynamic-EQ page with output 1 selected: only that channel's two bands, from words 42 and 43.
    panel->page = 2;
    panel->selected = 5;
    // Word 56 carries the count GetMessageErrorCount returns afterwards. Put grows the frame to
    // 228 bytes for it; the first report had no such word, and the count stayed 0.
    Put(report, 4 * 56, 9);
    Receive(*device, DEVCMD_POLL, report);
    values = PostedValues(m_window.Take());
    // Words 42 and 43 hold 1 << 24 and 1 << 23, and the bands read 0 and -602 hundredths: halving
    // the word lowers the meter by 6.02 dB.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].GetAddress(), CParamAddress(device->GetKey(), 5, 9, 0, 0, 0));
    EXPECT_EQ(values[0].GetHundredths(), 0);
    EXPECT_EQ(values[1].GetAddress(), CParamAddress(device->GetKey(), 5, 9, 0, 1, 0));
    EXPECT_EQ(values[1].GetHundredths(), -602);
    EXPECT_EQ(device->GetMessageErrorCount(), 9);

    // Nothing visible: nothing posted.
    panel->shown = false;
    Receive(*device, DEVCMD_POLL, report);
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_DEVICE_REPORT), 0);
}

TEST_F(Q5MReceiveTest, DirectoryAsksForEachValidSlotAndEachHeaderForItsFourBlocks)
{
    CQ5MDevice* device = Add(201);
    std::vector<std::uint8_t> directory;
    // Count 30, then one flag byte per slot; the flags are set for slots 0, 4 and 29.
    Put(directory, 0, 30);
    directory.resize(34, 0);
    directory[4 + 0] = directory[4 + 4] = directory[4 + 29] = 1;
    Receive(*device, DEVCMD_GET_PRESET_LIST, directory);
    ASSERT_EQ(device->GetQueue().size(), 3u);
    std::vector<std::int32_t> presets;
    for (const auto& m : device->GetQueue()) {
        EXPECT_EQ(m->GetCommand(), DEVCMD_GET_PRESET_HEADER);
        EXPECT_TRUE(m->IsKeepUnmerged());
        // Header requests name the slot counted from 1, so slots 0, 4 and 29 give 1, 5 and 30.
        // IsPresetValid below takes the slot counted from 0.
        presets.push_back(m->GetPayloadInt());
    }
    EXPECT_EQ(presets, (std::vector<std::int32_t>{1, 5, 30}));
    EXPECT_TRUE(device->IsBulkReadBusy());
    EXPECT_TRUE(device->IsPresetValid(4));
    // Empties the queue so the requests caused by the header answer can be counted on their own.
    device->ClearQueue();

    std::vector<std::uint8_t> header(8 + 256, 0);
    // Slot word 3 stores into preset 2, with the name starting at byte 8 of the 256 bytes that
    // follow.
    Put(header, 0, 3);
    const std::string name = "Third";
    std::copy(name.begin(), name.end(), header.begin() + 8);
    Receive(*device, DEVCMD_GET_PRESET_HEADER, header);
    EXPECT_EQ(device->GetPresetHeader(2)->GetName(), "Third");
    ASSERT_EQ(device->GetQueue().size(), 4u);
    for (int b = 0; b < 4; ++b) {
        const auto& m = device->GetQueue()[std::size_t(b)];
        EXPECT_EQ(m->GetCommand(), DEVCMD_GET_PRESET_DATA);
        ASSERT_EQ(m->GetLength(), 8);
        // Each block request is two words: the slot counted from 0 at byte 0, and the block number
        // at byte 4.
        EXPECT_EQ(m->GetPayload()[0], 2);
        EXPECT_EQ(m->GetPayload()[4], b);
    }
}

TEST_F(Q5MReceiveTest, BlockAnswersFillTheStoredPresetAndEndTheRead)
{
    CQ5MDevice* source = Add(201);
    // These values differ from the defaults, so the read shows they went through the encoded
    // blocks.
    source->GetCurrentSettings().OutputBand(3, 3).gain = 450;
    source->GetCurrentSettings().limiters[6].clipThreshold = 900;
    CQ5MDevice* device = Add(201);
    ReadSlotFrom(*source, *device, 5);
    EXPECT_FALSE(device->IsBulkReadBusy());
    EXPECT_EQ(device->GetPresetSettings(5)->OutputBand(3, 3).gain, 450);
    EXPECT_EQ(device->GetPresetSettings(5)->limiters[6].clipThreshold, 900);
}

// A stored preset's compressor holding the attack the attack rule makes of a long attack at the longest release:
// only the attack is limited, the compressor's other values and the rest of the block are taken as stored.
TEST_F(Q5MReceiveTest, AStoredBlockWithOneValueOutOfRangeKeepsEveryOtherValue)
{
    CQ5MDevice* source = Add(201);
    CCompressorObj& stored = source->GetCurrentSettings().compressors[2];
    stored.threshold = stored.maxLevel - 1800;
    stored.ratio = 6;
    stored.attack = 360000;
    stored.release = 720000;
    stored.knee = 900;
    source->GetCurrentSettings().InputBand(2, 1).gain = -650;
    CQ5MDevice* device = Add(201);
    ReadSlotFrom(*source, *device, 5);
    const CCompressorObj& read = device->GetPresetSettings(5)->compressors[2];
    // Only the attack changes: 360000 comes back as 100000, and the other four values come back as
    // written.
    EXPECT_EQ((std::array{read.threshold, read.ratio, read.attack, read.release, read.knee}),
              (std::array<std::int32_t, 5>{stored.maxLevel - 1800, 6, 100000, 720000, 900}));
    EXPECT_EQ(device->GetPresetSettings(5)->InputBand(2, 1).gain, -650);
    // After the attack is limited, the stored preset passes IsValid.
    EXPECT_TRUE(device->GetPresetSettings(5)->IsValid());
}

TEST_F(Q5MReceiveTest, ReportsOfThisDeviceSetGainsAndMutesOthersAreIgnored)
{
    CQ5MDevice* device = Add(201, 0x21);
    // Builds a report with the model word at 0, the MAC at 4 and, from byte 16, either 44 gain
    // words (-10, -20 ... -440) or 44 mute bytes alternating 0 and 1. The sizes 192 = 16 + 44 * 4
    // and 60 = 16 + 44 are exactly what each kind holds.
    auto report = [&](std::int32_t model, const CMACAddress& mac, bool gains) {
        std::vector<std::uint8_t> bytes;
        Put(bytes, 0, model);
        PutMac(bytes, 4, mac);
        bytes.resize(gains ? 192 : 60, 0);
        for (int n = 0; n < 44; ++n) {
            if (gains)
                Put(bytes, 16 + 4 * std::size_t(n), -10 * (n + 1));
            else
                bytes[16 + std::size_t(n)] = std::uint8_t(n % 2);
        }
        return bytes;
    };
    // A report naming another MAC and one naming another model are both ignored, so gains[3] is
    // still 0 afterwards.
    Receive(*device, DEVCMD_REMOTE_STATE, report(201, Mac(0x22), true));
    Receive(*device, DEVCMD_REMOTE_STATE, report(202, Mac(0x21), true));
    EXPECT_EQ(device->GetCurrentSettings().gains[3].gain, 0);
    Receive(*device, DEVCMD_REMOTE_STATE, report(201, Mac(0x21), true));
    // Value n = 3 is -10 * (3 + 1).
    EXPECT_EQ(device->GetCurrentSettings().gains[3].gain, -40);
    // Matrix gains: outputs in turn, each for inputs 0-3; output 5 from input 2 is the 12 + 22nd value.
    EXPECT_EQ(device->GetCurrentSettings().MatrixGain(2, 5).gain, -350);
    Receive(*device, 139, report(201, Mac(0x21), false));
    // Mute byte n is n % 2. So gains[3] (n = 3) is muted and gains[2] is not. MatrixGain(3, 0) is
    // value 12 + 0 * 4 + 3 = 15, so it is muted.
    EXPECT_EQ(device->GetCurrentSettings().gains[3].flags & 1, 1);
    EXPECT_EQ(device->GetCurrentSettings().gains[2].flags & 1, 0);
    EXPECT_EQ(device->GetCurrentSettings().MatrixGain(3, 0).flags & 1, 1);
    EXPECT_TRUE(device->GetQueue().empty()) << "the device made these changes itself";
}

TEST_F(Q5MReceiveTest, SourceSelectWithAnEmptySecondListMutesEveryInputOfTheOutput)
{
    CQ5MDevice* device = Add(201, 0x31);
    // Clears the flags of output 2's four inputs, so the mute below can be seen.
    for (int i = 0; i < 4; ++i)
        device->GetCurrentSettings().MatrixGain(i, 2).flags = 0;
    // The frame as built here: word 4, then at 68 a count of two 22-byte entries starting at byte
    // 72. Each entry is a MAC with a channel word 14 bytes in. At 116 comes the count of a second
    // list.
    std::vector<std::uint8_t> action(72, 0);
    Put(action, 4, 4);
    Put(action, 68, 2);
    PutMac(action, 72, Mac(0x31));
    Put(action, 72 + 14, 6);
    PutMac(action, 94, Mac(0x44)); // another device's output
    Put(action, 94 + 14, 7);
    action.resize(116, 0);
    // An empty second list routes nothing, so every input of output 2 (channel 6) ends up muted.
    Put(action, 116, 0);
    Receive(*device, DEVCMD_REMOTE_ACTION, action);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device->GetCurrentSettings().MatrixGain(i, 2).flags & 1, 1) << i;
        // Output 3 (channel 7) is named with another device's MAC, and its odd inputs are left
        // unmuted.
        EXPECT_EQ(device->GetCurrentSettings().MatrixGain(i, 3).flags & 1, i % 2 == 1 ? 0 : 1) << i;
    }
    // Routed: the second list names input 1 of output channel 6.
    std::vector<std::uint8_t> routed(action.begin(), action.begin() + 116);
    // The second list's one entry, 22 bytes from 120, names this device's MAC, channel 6 and, 18
    // bytes in, input 1.
    Put(routed, 116, 1);
    PutMac(routed, 120, Mac(0x31));
    Put(routed, 120 + 14, 6);
    Put(routed, 120 + 18, 1);
    routed.resize(142, 0);
    Receive(*device, DEVCMD_REMOTE_ACTION, routed);
    EXPECT_EQ(device->GetCurrentSettings().MatrixGain(1, 2).flags & 1, 0);
    // Only the routed input is unmuted; input 0 keeps the mute from the first frame.
    EXPECT_EQ(device->GetCurrentSettings().MatrixGain(0, 2).flags & 1, 1);
}

TEST_F(Q5MReceiveTest, InformationAnswerTakesTheRecordAndTellsThePanel)
{
    WithPanel();
    CQ5MDevice* device = Add(201);
    CEmuQ5M emu(202, {0x02, 0x51, 0x35, 0x4D, 0x00, 0x09}, "Stage Left");
    // The emulator's info record is a complete, well-formed answer; only the one flag byte is
    // changed.
    std::vector<std::uint8_t> answer = emu.Config("127.0.0.2").infoRecord;
    answer[8 + 68] = 1; // the device's system flag differs from the program's global mute
    m_window.Take();
    Receive(*device, DEVCMD_GET_INFO, answer);
    EXPECT_EQ(device->GetName(), "Stage Left");
    EXPECT_EQ(device->GetSampleRate(), 48000);
    EXPECT_EQ(device->GetFirmwareVersion(), 600400);
    EXPECT_EQ(LastPanel()->sampleRate, 48000);
    // The differing flag makes the device queue exactly one SET_SYSTEM_FLAG and nothing else.
    EXPECT_EQ(QueuedCommands(*device), (std::vector<std::int32_t>{DEVCMD_SET_SYSTEM_FLAG}));
    const auto posted = m_window.Take();
    EXPECT_EQ(RecordingWindow::Count(posted, WM_REFRESH_LEFT_PANE), 1);
    EXPECT_EQ(RecordingWindow::Count(posted, WM_REFRESH_RIGHT_PANE), 1);
}

TEST_F(Q5MReceiveTest, ChannelAnswersSetEveryValueOfTheChannel)
{
    struct Case {
        std::int32_t model;
        std::int32_t limiterMax;
    };
    // The two models differ in the limiter maximum the mirror check allows: 2200 for model 201 and
    // 1400 for model 206.
    for (const Case c : {Case{201, 2200}, Case{206, 1400}}) {
        CQ5MDevice* device = Add(c.model);
        CEmuQ5M emu(c.model, {2, 0, 0, 0, 0, 1}, "Emu");
        for (int channel = 0; channel < device->GetChannelCount(); ++channel) {
            const auto info = emu.ChannelInfo(channel);
            // A channel answer goes through OnObjectMessage with object -1. The full frame is
            // taken (true); the same bytes one short are refused (false).
            CDeviceMessage message(channel, -1, DEVCMD_GET_INFO, std::int32_t(info.size()), info.data());
            EXPECT_TRUE(device->OnObjectMessage(&message)) << channel;
            CDeviceMessage shortMessage(channel, -1, DEVCMD_GET_INFO, std::int32_t(info.size() - 1), info.data());
            EXPECT_FALSE(device->OnObjectMessage(&shortMessage)) << channel;
        }
        q5m_test::MirrorOptions options;
        options.outputs = device->GetOutputCount();
        options.limiterMax = c.limiterMax;
        // Compares every decoded value with the emulator's settings for slot 0, over the model's
        // own output count.
        q5m_test::ExpectMirrors(device->GetCurrentSettings(), emu.Settings(0), options);
        EXPECT_TRUE(device->GetQueue().empty());
        EXPECT_EQ(device->GetCurrentPreset(), -1) << "values from the device do not mark the preset modified";
    }
}

TEST_F(Q5MReceiveTest, ThresholdWordsAtEitherEndOfAWordAreLimitedToTheNearestThreshold)
{
    // Thresholds arrive relative to the maximum level: 22 dB for the compressors and dynamic bands, 14 dB for this
    // amplifier model's first limiters. A word near either end of what a word holds is taken as the nearest
    // threshold the block holds, not as a sum wrapped round into range.
    struct Case {
        std::int32_t word;
        std::int32_t dynamics; // compressor and dynamic band
        std::int32_t limiter;
    };
    // INT_MAX - 1399 plus the limiter's 1400 is one past INT_MAX, so a plain sum would wrap to
    // INT_MIN; the test expects 1400 instead. INT_MIN comes out as -3000 for every threshold.
    const Case cases[] = {{INT_MAX, 2200, 1400}, {INT_MAX - 1399, 2200, 1400}, {INT_MIN, -3000, -3000}};
    CQ5MDevice* device = Add(206);
    CEmuQ5M emu(206, {2, 0, 0, 0, 0, 1}, "Emu");
    // Output channels follow the inputs, so the first output's channel index is the input count.
    const int output = CQ5MDevice::kMaxInputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto input = emu.ChannelInfo(0);
        // In the emulator's input answer, byte 122 holds the compressor threshold and byte 162 +
        // 18 holds the first input dynamic band's threshold.
        Put(input, 122, c.word);
        Put(input, 162 + 18, c.word);
        CDeviceMessage inputInfo(0, -1, DEVCMD_GET_INFO, std::int32_t(input.size()), input.data());
        device->OnObjectMessage(&inputInfo);
        EXPECT_EQ(device->GetCurrentSettings().compressors[0].threshold, c.dynamics);
        EXPECT_EQ(device->GetCurrentSettings().inputDynamicBands[0].threshold, c.dynamics);

        auto outputBytes = emu.ChannelInfo(output);
        // In the output answer, byte 320 holds the first limiter's threshold and byte 220 + 18
        // holds the first output dynamic band's threshold.
        Put(outputBytes, 320, c.word);
        Put(outputBytes, 220 + 18, c.word);
        CDeviceMessage outputInfo(output, -1, DEVCMD_GET_INFO, std::int32_t(outputBytes.size()), outputBytes.data());
        device->OnObjectMessage(&outputInfo);
        EXPECT_EQ(device->GetCurrentSettings().limiters[0].threshold, c.limiter);
        EXPECT_EQ(device->GetCurrentSettings().outputDynamicBands[0].threshold, c.dynamics);

        // Reset so that the single limiter frame below, not the earlier channel answer, is what
        // sets the checked value.
        device->GetCurrentSettings().limiters[1].threshold = 0;
        std::vector<std::uint8_t> limiter;
        for (const std::int32_t word : {c.word, 3000, 8, 500, 8, 0})
            Put(limiter, limiter.size(), word);
        // A single limiter frame: object 4 on the second output, six words with the threshold
        // first.
        CDeviceMessage frame(output + 1, 4, 0, std::int32_t(limiter.size()), limiter.data());
        device->OnObjectMessage(&frame);
        EXPECT_EQ(device->GetCurrentSettings().limiters[1].threshold, c.limiter);
    }
}

TEST_F(Q5MReceiveTest, SingleFilterFramesReachOnlyTheBandsTheChannelHas)
{
    CQ5MDevice* device = Add(201);
    // Builds an object-3 frame of band, type and frequency words, padded to 21 bytes.
    auto filterFrame = [](int channel, std::int32_t band, std::int32_t type, std::int32_t frequency) {
        std::vector<std::uint8_t> bytes;
        Put(bytes, 0, band);
        Put(bytes, 4, type);
        Put(bytes, 8, frequency);
        bytes.resize(21, 0);
        return CDeviceMessage(channel, 3, 0, std::int32_t(bytes.size()), bytes.data());
    };
    // Band 6 of an input is its high-pass. OnObjectMessage returns false even though the value is
    // applied, so these checks look at the settings, not at the return value.
    auto highPass = filterFrame(1, 6, 104, 12000);
    EXPECT_FALSE(device->OnObjectMessage(&highPass));
    EXPECT_EQ(device->GetCurrentSettings().inputHighPass[1].frequency, 12000);
    EXPECT_EQ(device->GetCurrentSettings().inputHighPass[1].type, 104);
    const auto before = StoredBytes(device->GetCurrentSettings());
    // Input band 7 and output band 10 are past the bands those channels have, so the stored bytes
    // must not change.
    auto beyond = filterFrame(1, 7, 104, 13000);
    EXPECT_FALSE(device->OnObjectMessage(&beyond));
    auto outputBeyond = filterFrame(6, 10, 204, 13000);
    EXPECT_FALSE(device->OnObjectMessage(&outputBeyond));
    EXPECT_EQ(StoredBytes(device->GetCurrentSettings()), before);
    // Band 9 of channel 6 lands in output 2's low-pass.
    auto lowPass = filterFrame(6, 9, 204, 900000);
    device->OnObjectMessage(&lowPass);
    EXPECT_EQ(device->GetCurrentSettings().outputLowPass[2].frequency, 900000);

    // A limiter frame of an amplifier model: threshold -100 relative to 14 dB.
    CQ5MDevice* amplifier = Add(206);
    std::vector<std::uint8_t> limiter;
    Put(limiter, 0, -100);
    Put(limiter, 4, 3000);
    Put(limiter, 8, 8);
    Put(limiter, 12, 500);
    Put(limiter, 16, 8);
    Put(limiter, 20, 0);
    // Channel 5 is output 1; -100 added to the 1400 maximum gives 1300.
    CDeviceMessage frame(5, 4, 0, std::int32_t(limiter.size()), limiter.data());
    amplifier->OnObjectMessage(&frame);
    EXPECT_EQ(amplifier->GetCurrentSettings().limiters[1].threshold, 1300);
}

} // namespace
