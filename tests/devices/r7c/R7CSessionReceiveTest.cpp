// Device-level frames of an R7C device handed straight to its receive handling: preset changes made on the
// device, the read of the stored presets, the device's reports, the wall-controller actions, and frames that are
// too short or name something outside the device's tables. Also the panel opening behind the PIN and the
// firmware files refused before anything is sent.

#include "devices/r7c/CR7CDevice.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/comm/DspDeviceFixture.h"
#include "tests/devices/shared/DeviceModelFixture.h"
#include "tests/devices/shared/OwnAnswer.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/emulator/r7c/CEmuR7CDevice.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace r7c_session_receive {

using Bytes = std::vector<std::uint8_t>;

// Packs each 32-bit word low byte first, the order WordAt reads back. A negative word goes through
// uint32, so -1 becomes four 0xFF bytes and 0x20000 | 42 becomes 2A 00 02 00.
Bytes Words(std::initializer_list<std::int32_t> words)
{
    Bytes bytes;
    for (const std::int32_t w : words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(std::uint8_t(std::uint32_t(w) >> (8 * b)));
    return bytes;
}

// Takes the left side by value and appends the right, so frames can be written as header words +
// name field + body without changing either operand in the caller.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds a fixed-width name field that is zero-filled and cut to size. Text("Hall", 4) gives four
// bytes with no terminating zero, while Text("Balcony", 50) leaves 43 zeros after the name.
Bytes Text(const std::string& text, std::size_t size)
{
    Bytes field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), size));
    return field;
}

// Reads the little-endian word at byte offset `at` of a queued frame, the inverse of Words. `at` +
// 3 must lie inside the payload, so tests first check the frame count before calling it.
std::int32_t WordAt(const QueuedDeviceFrame& f, std::size_t at)
{
    return std::int32_t(std::uint32_t(f.payload[at]) | std::uint32_t(f.payload[at + 1]) << 8 |
                        std::uint32_t(f.payload[at + 2]) << 16 | std::uint32_t(f.payload[at + 3]) << 24);
}

// Fixture over one CR7CDevice model. It feeds frames as if the device sent them and inspects what
// the device queued in reply.
class R7CSessionReceiveTest : public DeviceModelFixture<CR7CDevice> {
public:
    // Drains the frames queued while the device was being set up, so a test's first TakeQueue sees
    // only the frames that the test itself caused.
    R7CSessionReceiveTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    // Hands the command, the payload length and its data pointer to OnDeviceMessage, the same path
    // a frame from the hardware takes. An empty payload arrives with length 0.
    void Feed(std::int32_t command, const Bytes& payload)
    {
        device->OnDeviceMessage(command, std::int32_t(payload.size()), payload.data());
    }
    // The device's record in the system file.
    std::vector<char> Image()
    {
        // Serializes the whole device into a fresh archive. Comparing two images is how the tests
        // prove that a frame left every stored field untouched.
        CXPArchive archive;
        device->Serialize(archive);
        return archive.ReadAll();
    }
    // This device's MAC address. Wall-controller entries carrying it count as aimed at this
    // device, and entries with any other address are ignored.
    std::array<std::uint8_t, 6> Mac() const { return device->GetMACAddress().Bytes(); }
    // Slot `slot` used, its settings marked by an input gain and an output delay.
    void UseSlot(int slot, std::int32_t flags)
    {
        device->SetPresetUsed(slot, true);
        device->GetPresetHeader(slot)->recallFlags = flags;
        device->GetPresetHeader(slot)->SetName("Slot");
        device->GetPresetHeader(slot)->SetChannelName(0, "In slot");
        device->GetPresetHeader(slot)->SetChannelName(8, "Out slot");
        // The values scale with the slot so each slot can be told apart after a copy: slot 6 gives
        // input gain -700 and output delay 7000, and slot 3 gives gain -400.
        device->GetPresetSettings(slot)->inputs[1].gain.gain = -100 * (slot + 1);
        device->GetPresetSettings(slot)->outputs[2].delay.delay = 1000 * (slot + 1);
        // A lock bit in the stored slot lets the recall tests check that the lock is not carried
        // into the current settings.
        device->GetPresetSettings(slot)->outputs[2].gain.lockBits = 1;
    }
};

TEST_F(R7CSessionReceiveTest, FramesTooShortOrOutsideTheTablesChangeNothing)
{
    // With slot 2 in use and preset 3 current, most of the faulty frames below name a real slot.
    // Only their size or an out-of-range index is wrong.
    UseSlot(2, 0);
    device->m_info.currentPreset = 3;
    const std::vector<char> before = Image();
    // 1024 bytes is one full FIR chunk of 256 words, and 800 bytes is the block body that the
    // preset-data cases append after their three header words.
    const Bytes chunk(1024, 7);
    const Bytes blocks(800, 1);
    const std::array<std::uint8_t, 6> mac = Mac();
    // Dropping the last four bytes cuts the single mute entry short, so the frame's entry count
    // promises more data than the frame holds.
    Bytes cutMute = EmuR7CMuteAction({{mac, 0, 9, 0, 1}});
    cutMute.resize(cutMute.size() - 4);
    // Each row is one command plus a payload that is one step too short or names an index outside
    // the tables. Examples are slot 100 or -1, channel 16, output 8, chunk 4, a 65-byte name, or a
    // list count of 101. Command 140 is not handled at all.
    const struct {
        const char* what;
        std::int32_t command;
        Bytes payload;
    } cases[] = {
        {"short information", 104, Bytes(99, 1)},
        {"store of slot 100", 114, Words({100, 0, 4}) + Text("Name", 4)},
        {"store with a name of 65 bytes", 114, Words({2, 0, 65}) + Bytes(65, 'x')},
        {"store with a name past the frame", 114, Words({2, 0, 10}) + Text("Name", 4)},
        {"short store", 114, Words({2, 0})},
        {"recall of slot -1", 115, Words({-1})},
        {"recall without a slot", 115, Bytes{}},
        {"delete of slot 100", 116, Words({100})},
        {"rename past the frame", 117, Words({2, 70}) + Bytes(20, 'x')},
        {"preset list of 101", 118, Words({101}) + Bytes(101, 1)},
        {"preset list longer than its frame", 118, Words({5}) + Bytes(3, 1)},
        {"short preset information", 119, Bytes(307, 0)},
        {"information of preset 101", 119, Words({101, 0}) + Bytes(300, 1)},
        {"preset data of channel 16", 120, Words({2, 16, 0}) + blocks},
        {"preset data of slot 100", 120, Words({100, 3, 0}) + blocks},
        {"preset data shorter than the channel", 120, Words({2, 3, 0}) + Bytes(10, 1)},
        {"output preset data shorter than the channel", 120, Words({2, 9, 0}) + Bytes(400, 1)},
        {"FIR chunk of output 8", 149, Words({8, 0, 0, 0}) + chunk},
        {"FIR chunk 4", 149, Words({0, 0, 4, 0}) + chunk},
        {"FIR chunk of preset 101", 149, Words({0, 101, 0, 0}) + chunk},
        {"short FIR chunk", 149, Words({0, 0, 0, 0}) + Bytes(100, 1)},
        {"FIR names of preset -1", 151, Words({-1}) + Bytes(512, 'a')},
        {"short FIR names", 151, Words({0}) + Bytes(10, 'a')},
        {"status byte without a byte", 130, Bytes{}},
        {"short lock word", 131, Bytes(2, 1)},
        {"short status report", 128, Bytes(10, 1)},
        {"channel change of channel 16", 187, Words({16})},
        {"plain zero acknowledgement", 180, Words({0})},
        {"zero acknowledgement of an input", 182, Words({3, 0, 0}) + Bytes(60, 0)},
        {"acknowledgement", 182, Words({1})},
        {"gain action on channel 99", 135, EmuR7CGainAction({{mac, 0, 99, 0, 0}}, -600)},
        {"gain action on source slot 8", 135, EmuR7CGainAction({{mac, 1, 2, 8, 0}}, -600)},
        {"gain action of another target type", 135, EmuR7CGainAction({{mac, 5, 2, 0, 0}}, -600)},
        {"mute action on channel -1", 135, EmuR7CMuteAction({{mac, 0, -1, 0, 1}})},
        {"recall action of slot 100", 135, EmuR7CRecallAction({{mac, 0, 0, 0, 100}})},
        {"routing action on channel 16", 135, EmuR7CRoutingAction({{mac, 0, 16, 0, 0}}, {})},
        {"mute action cut inside its entry", 135, cutMute},
        {"unknown command", 140, Words({1, 2, 3})},
    };
    // Every row must leave the serialized image identical, queue no reply and start no bulk read.
    // A half-applied frame would show up in one of these three checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Feed(c.command, c.payload);
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_FALSE(device->IsBulkReadBusy());
    }
}

TEST_F(R7CSessionReceiveTest, SendingLockedSettingsFallsBackToReadingOnlyOnFirmwareThatCannotKeepThem)
{
    // At firmware 100120 or below, locked settings cannot be sent and the session falls back to
    // reading. Firmware 0 and 100121 are not treated that way, and unlocked settings never fall
    // back.
    const struct {
        std::int32_t firmware;
        bool locked;
        bool reads;
    } cases[] = {
        {100120, true, true}, {100000, true, true}, {0, true, false}, {100121, true, false}, {100120, false, false},
    };
    // Marks slot 9 used so that the lock placed in its stored output band is among the settings
    // the session start would send.
    device->SetPresetUsed(9, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firmware) + (c.locked ? " locked" : " unlocked"));
        device->m_info.firmwareVersion = c.firmware;
        // A lock in a stored preset counts as much as one in the current settings.
        device->GetPresetSettings(9)->outputs[4].bands[1].lockBits = c.locked ? 0x80 : 0;
        // The single OK box is scripted only for the fallback rows. In the other rows any dialog
        // fails the case, which the empty Asked() list then confirms.
        ScopedModalScript modals;
        if (c.reads)
            modals->ExpectMessageBox(IDOK);
        device->OnSessionStart(1);
        const auto frames = TakeQueue();
        ASSERT_FALSE(frames.empty());
        if (c.reads) {
            ASSERT_EQ(modals->Asked().size(), 1u);
            EXPECT_EQ(modals->Asked()[0].text,
                      "Cannot load locked settings into this firmware version. Getting settings from device instead");
            // The fallback read queues 44 frames, starting with the information request 104 and
            // ending with the preset-list request 118.
            EXPECT_EQ(frames.size(), 44u);
            EXPECT_EQ(frames.front().command, 104);
            EXPECT_EQ(frames.back().command, 118);
            EXPECT_TRUE(device->IsBulkReadBusy());
        } else {
            EXPECT_TRUE(modals->Asked().empty());
            // Without the fallback, the session opens by sending the settings, starting with
            // command 113.
            EXPECT_EQ(frames.front().command, 113);
        }
        // Ends the bulk read each case may have started, so IsBulkReadBusy in the next case
        // reflects only that case.
        device->EndBulkRead();
    }
}

TEST_F(R7CSessionReceiveTest, PresetsStoredDeletedAndRenamedOnTheDeviceReachTheSlots)
{
    device->GetCurrentSettings().inputs[2].gain.gain = -500;
    device->GetCurrentSettings().outputs[0].gain.lockBits = 1;
    device->GetCurrentHeader().SetName("Current name");
    device->GetCurrentHeader().SetChannelName(3, "Vocal");

    // A store frame carries the slot, the recall flags and the name length, then the name. The
    // device copies the current settings and header into slot 4. It keeps the channel names,
    // replaces the title, and makes the one-based preset 5 current.
    Feed(114, Words({4, 0x8, 64}) + Text("Front", 64));
    ASSERT_TRUE(device->IsPresetUsed(4));
    EXPECT_EQ(device->GetPresetSettings(4)->inputs[2].gain.gain, -500);
    // The current output lock is not copied into the slot. Only the settings values travel.
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[0].gain.lockBits, 0) << "a copy carries no lock of its own";
    EXPECT_EQ(device->GetPresetHeader(4)->GetName(), "Front");
    EXPECT_EQ(device->GetPresetHeader(4)->GetChannelName(3), "Vocal");
    EXPECT_EQ(device->GetPresetHeader(4)->recallFlags, 0x8);
    EXPECT_EQ(device->m_info.currentPreset, 5);

    // A rename frame carries the slot and the name length, then exactly that many name bytes.
    Feed(117, Words({4, 10}) + Text("Stage Left", 10));
    EXPECT_EQ(device->GetPresetHeader(4)->GetName(), "Stage Left");

    // Deleting frees the slot, resets its name to the one-based default "Preset 5" and clears its
    // flags. Because preset 5 was current, the current preset drops to 0.
    Feed(116, Words({4}));
    EXPECT_FALSE(device->IsPresetUsed(4));
    EXPECT_EQ(device->GetPresetHeader(4)->GetName(), "Preset 5");
    EXPECT_EQ(device->GetPresetHeader(4)->recallFlags, 0);
    EXPECT_EQ(device->m_info.currentPreset, 0) << "the deleted preset was the current one";
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CSessionReceiveTest, ARecallByTheDeviceTakesWhatTheSlotsFlagsAllow)
{
    // Recalling a slot that is not in use must leave the whole image unchanged.
    const std::vector<char> before = Image();
    Feed(115, Words({6}));
    EXPECT_EQ(Image(), before) << "a free slot changes nothing";

    // With kKeepInputs set, the inputs and input names stay as they are. The outputs, output names
    // and current preset come from slot 6: delay 7000 = 1000 × (6 + 1), and preset 7.
    UseSlot(6, CR7CPresetHeader::kKeepInputs);
    device->GetCurrentHeader().SetChannelName(0, "In now");
    device->GetCurrentHeader().SetChannelName(8, "Out now");
    Feed(115, Words({6}));
    const CR7CSettings& now = device->GetCurrentSettings();
    EXPECT_EQ(now.inputs[1].gain.gain, 0) << "the inputs are kept";
    EXPECT_EQ(now.outputs[2].delay.delay, 7000);
    EXPECT_EQ(now.outputs[2].gain.lockBits, 0);
    for (const CR7COutputChannel& out : now.outputs)
        EXPECT_EQ(out.gain.flags & 0x1, 0x1) << "muted: the flags do not keep the outputs playing";
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(0), "In now");
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(8), "Out slot");
    EXPECT_EQ(device->m_info.currentPreset, 7);

    // The answer to this program's own recall and a recall made at the device each say what the device recalled:
    // both are applied.
    UseSlot(1, 0);
    // The program's own recall is queued first. Its answer is then delivered after the delay is
    // spoiled to 55, to show that the answer reapplies the slot rather than being ignored as an
    // echo.
    device->RecallPreset(1);
    TakeQueue();
    const std::int32_t recalled = device->GetCurrentSettings().outputs[2].delay.delay;
    device->GetCurrentSettings().outputs[2].delay.delay = 55;
    DeliverOwnAnswer(*device, 115, Words({1}));
    EXPECT_EQ(device->GetCurrentSettings().outputs[2].delay.delay, recalled);
    device->GetCurrentSettings().outputs[2].delay.delay = 55;
    // The same word arriving as a device-made recall restores the slot's delay again.
    Feed(115, Words({1}));
    EXPECT_EQ(device->GetCurrentSettings().outputs[2].delay.delay, recalled);
}

TEST_F(R7CSessionReceiveTest, EveryRecallForgetsBypassAllWhoeverMadeIt)
{
    // "Bypass all" remembers which bands it switched off; after a recall those bands are the preset's, so
    // switching it off again must not touch them, whoever asked for the recall.
    struct Case {
        const char* who;
        std::function<void()> recall;
    };
    const Case cases[] = {
        {"the device", [&] { Feed(115, Words({5})); }},
        {"a wall controller",
         [&] {
             Feed(135, EmuR7CRecallAction({{Mac(), 0, 0, 0, 5}}));
         }},
        {"the panel", [&] { device->RecallPreset(5); }},
    };
    UseSlot(5, 0);
    // The bypass-all parameter for channel 9. Setting it stores nonzero in m_channelWords[9], and
    // every recall path must zero both the parameter and that word.
    const CParamAddress bypassAll = Address(9, -1, 34);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        Set(CParamValue(bypassAll, 1, PVT_BOOL));
        ASSERT_EQ(Get(bypassAll).GetInt(), 1);
        ASSERT_NE(device->m_channelWords[9], 0);
        c.recall();
        EXPECT_EQ(Get(bypassAll).GetInt(), 0);
        EXPECT_EQ(device->m_channelWords[9], 0);
        // Drains the frames from the Set and from the panel recall so the next case starts with an
        // empty queue.
        TakeQueue();
    }
}

TEST_F(R7CSessionReceiveTest, ThePresetListAsksForEachUsedPresetAndClearsLocksOnOldFirmware)
{
    // 100120 is firmware that cannot keep locks, so reading the preset list also strips the lock
    // bits from the current settings.
    device->m_info.firmwareVersion = 100120;
    device->GetCurrentSettings().outputs[3].delay.lockBits = 1;
    Bytes used(100, 0);
    used[0] = 1;
    used[4] = 1;
    // The list frame is a count of 100 followed by one used flag per slot. Here slots 0 and 4 are
    // set, so exactly two information requests follow.
    Feed(118, Words({100}) + used);
    EXPECT_EQ(device->GetCurrentSettings().outputs[3].delay.lockBits, 0);
    EXPECT_TRUE(device->IsPresetUsed(0));
    EXPECT_TRUE(device->IsPresetUsed(4));
    EXPECT_FALSE(device->IsPresetUsed(1));
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(frames[n].command, 119);
        EXPECT_TRUE(frames[n].keepUnmerged);
    }
    // The requests name presets one-based: slot 0 is asked for as 1 and slot 4 as 5. Each is
    // marked keepUnmerged, and the bulk read starts at 0 percent.
    EXPECT_EQ(WordAt(frames[0], 0), 1);
    EXPECT_EQ(WordAt(frames[1], 0), 5);
    EXPECT_TRUE(device->IsBulkReadBusy());
    EXPECT_EQ(device->GetBulkReadPercent(), 0);
}

TEST_F(R7CSessionReceiveTest, APresetsInformationAsksForItsChannelsLocksModulesTripletsAndFir)
{
    device->m_info.firmwareVersion = 100200;
    CR7CPresetHeader header;
    header.SetName("With FIR");
    header.firMode = 1;
    // Mask 0x5 selects outputs 0 and 2 for FIR data, so the chunk requests below cover only those
    // two outputs.
    header.firChannelMask = 0x5;
    Bytes image(CR7CPresetHeader::kSize);
    header.WriteTo(image.data());
    // Information for one-based preset 5 lands in slot 4. It triggers 16 channel-data requests, 8
    // each of 181, 177, 183 and 149, and one FIR-name request 151.
    Feed(119, Words({5, 0}) + image);
    EXPECT_EQ(device->GetPresetHeader(4)->GetName(), "With FIR");

    const auto frames = TakeQueue();
    std::vector<std::int32_t> expected;
    expected.insert(expected.end(), 16, 120);
    expected.insert(expected.end(), 8, 181);
    expected.insert(expected.end(), 8, 177);
    expected.insert(expected.end(), 8, 183);
    expected.insert(expected.end(), 8, 149);
    expected.push_back(151);
    std::vector<std::int32_t> commands;
    for (const auto& f : frames)
        commands.push_back(f.command);
    ASSERT_EQ(commands, expected);
    // Preset-data requests name the zero-based slot, 4, while the 181 request at index 16 carries
    // 8 and then the one-based preset 5.
    EXPECT_EQ(WordAt(frames[3], 0), 4) << "preset data names the slot";
    EXPECT_EQ(WordAt(frames[3], 4), 3);
    EXPECT_EQ(WordAt(frames[16], 0), 8);
    EXPECT_EQ(WordAt(frames[16], 4), 5);
    // Chunk requests carry the output, the preset and the chunk number. Frames 40–43 are output 0,
    // chunks 0–3, so frame 44 opens output 2 at chunk 0.
    EXPECT_EQ(WordAt(frames[44], 0), 2) << "chunks of the second FIR output";
    EXPECT_EQ(WordAt(frames[44], 4), 5);
    EXPECT_EQ(WordAt(frames[44], 8), 0);
    EXPECT_EQ(WordAt(frames[48], 0), 5);

    // The current information asks for the current FIR data only when the firmware takes it.
    device->m_info.firmwareVersion = 100169;
    // Preset 0 is the current information. At firmware 100169 it updates the current header but
    // queues nothing, not even FIR requests.
    Feed(119, Words({0, 0}) + image);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "With FIR");
}

TEST_F(R7CSessionReceiveTest, PresetDataAndFirDataLandInTheirSlot)
{
    CR7COutputChannel& source = device->GetCurrentSettings().outputs[1];
    source.gain.gain = -1234;
    source.bands[3].bandState = 0;
    source.bands[3].bandNumber = 0;
    source.limiter.attack1 = 5000;
    Bytes blocks;
    {
        // Builds the device's own block message for channel 9, which is outputs[1] since outputs
        // follow the eight inputs. The 12 header bytes are dropped so that the test's own slot 4
        // header can replace them.
        const auto message = device->NewChannelBlockMessage(9, 0);
        blocks.assign(message->GetPayload() + 12, message->GetPayload() + message->GetLength());
    }
    Feed(120, Words({4, 9, 0}) + blocks);
    const CR7COutputChannel& read = device->GetPresetSettings(4)->outputs[1];
    EXPECT_EQ(read.gain.gain, -1234);
    EXPECT_EQ(read.bands[3].bandState, 0);
    EXPECT_EQ(read.limiter.attack1, 5000);

    // Chunks are kept only for an output the preset's FIR mask names.
    device->GetPresetHeader(4)->firMode = 1;
    // Mask 0x2 names only output 1, so the same chunk sent for output 0 must be discarded.
    device->GetPresetHeader(4)->firChannelMask = 0x2;
    Bytes chunk;
    for (std::int32_t w = 0; w < 256; ++w)
        chunk = chunk + Words({w * 3});
    // Chunk 2 covers coefficients 512–767. Word 10 of the chunk holds 10 × 3 = 30, so coefficient
    // 512 + 10 becomes 30.
    Feed(149, Words({1, 5, 2, 0}) + chunk);
    Feed(149, Words({0, 5, 2, 0}) + chunk);
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[1].firCoefficients[512 + 10], 30);
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[0].firCoefficients[512 + 10], 0);

    // The FIR-name frame is the preset number followed by eight 64-byte names, one per output.
    Bytes names;
    for (int o = 0; o < 8; ++o)
        names = names + Text("FIR " + std::to_string(o), 64);
    Feed(151, Words({5}) + names);
    EXPECT_EQ(device->GetPresetSettings(4)->outputs[6].firName.Bytes(), "FIR 6");
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CSessionReceiveTest, ReportsOfTheDevice)
{
    // Command 130 takes one byte into inputMode, 131 one word into lockWord, and 128 a 76-byte
    // status copy. None of them answers the device.
    Feed(130, Bytes{0x3});
    EXPECT_EQ(device->m_info.inputMode, 0x3);
    Feed(131, Words({0x20000 | 42}));
    EXPECT_EQ(device->m_info.lockWord, 0x20000u | 42);
    Bytes status(76);
    status[40] = 9;
    Feed(128, status);
    EXPECT_EQ(device->m_statusReport[40], 9);
    EXPECT_TRUE(TakeQueue().empty());

    // Settings changed on the device: the information record (its current preset), the current header and every
    // channel are read again.
    Feed(132, Bytes{});
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 18u);
    EXPECT_EQ(frames[0].index, -1);
    EXPECT_EQ(frames[0].command, 104);
    EXPECT_EQ(frames[1].command, 119);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(frames[std::size_t(c) + 2].index, c);
        EXPECT_EQ(frames[std::size_t(c) + 2].subIndex, -1);
        EXPECT_EQ(frames[std::size_t(c) + 2].command, 104);
    }

    // A channel changed on the device: its blocks are sent back.
    Feed(187, Words({11}));
    frames = TakeQueue();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().command, 180);
    EXPECT_EQ(WordAt(frames.back(), 0), 11);
    EXPECT_EQ(WordAt(frames.back(), 4), 0);
}

TEST_F(R7CSessionReceiveTest, EachDeviceReportTellsTheMainWindowAndAsksWhatItNeeds)
{
    struct Row {
        const char* what;
        std::int32_t command;
        Bytes payload;
        std::vector<UINT> posted;         // in order
        std::vector<std::int32_t> queued; // commands, head first
        std::int32_t word = 0;            // the value a reported word carries
    };
    // The information record is the model and a zero word, a 50-byte name and 42 more bytes, 100
    // bytes in all. One byte fewer is the "short information" case that changes nothing.
    Bytes info = Words({CR7CDevice::kModel, 0}) + Text("Balcony", 50) + Bytes(42, 0);
    // The information record (its current preset), the current header, then every channel.
    std::vector<std::int32_t> rereads = {104, 119};
    rereads.insert(rereads.end(), 16, 104);
    const Row rows[] = {
        {"information", 104, info, {WM_REFRESH_LEFT_PANE, WM_REFRESH_RIGHT_PANE}, {}},
        {"stored preset", 114, Words({3, 0, 4}) + Text("Hall", 4), {WM_REFRESH_REMOTE_EDITORS}, {}},
        {"deleted preset", 116, Words({3}), {WM_REFRESH_REMOTE_EDITORS}, {}},
        {"renamed preset", 117, Words({3, 64}) + Text("Aula", 64), {WM_REFRESH_REMOTE_EDITORS}, {}},
        {"status report", 128, Bytes(76, 2), {WM_DEVICE_STATUS_REPORTED}, {}},
        {"notification", 129, Words({41}), {WM_DEVICE_WORD_REPORTED}, {}, 41},
        {"reply 155", 155, Words({-5}), {WM_DEVICE_WORD_REPORTED}, {}, -5},
        {"reply 156", 156, Words({6}), {WM_DEVICE_WORD_REPORTED}, {}, 6},
        {"reply 157", 157, Words({7}), {WM_DEVICE_WORD_REPORTED}, {}, 7},
        {"status byte", 130, Bytes{0x2}, {}, {}},
        {"lock word", 131, Words({0x20000 | 9}), {}, {}},
        {"settings changed", 132, Bytes{}, {}, rereads},
        {"channel changed", 187, Words({4}), {}, {180}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears messages posted by earlier rows. Only the row's listed ids are then compared, in
        // order, and any other posted message is ignored.
        window.Take();
        Feed(row.command, row.payload);
        const auto posted = window.Take();
        std::vector<UINT> ids;
        for (const auto& p : posted)
            if (std::find(row.posted.begin(), row.posted.end(), p.id) != row.posted.end())
                ids.push_back(p.id);
        EXPECT_EQ(ids, row.posted);
        for (const auto& p : posted)
            if (p.id == WM_DEVICE_WORD_REPORTED) {
                EXPECT_EQ(p.wordCommand, row.command);
                EXPECT_EQ(p.word, row.word);
            }
        std::vector<std::int32_t> queued;
        for (const QueuedDeviceFrame& f : TakeQueue())
            queued.push_back(f.command);
        EXPECT_EQ(queued, row.queued);
    }
    EXPECT_EQ(device->GetName(), "Balcony");
    EXPECT_FALSE(device->IsPresetUsed(3));
    // Slot 3 was stored, deleted and then renamed, so a rename reaches a free slot's header
    // without marking the slot used.
    EXPECT_EQ(device->GetPresetHeader(3)->GetName(), "Aula") << "stored, deleted, then renamed";
    EXPECT_EQ(device->m_statusReport[75], 2);
    EXPECT_EQ(device->m_info.inputMode, 0x2);
    EXPECT_EQ(device->m_info.lockWord, 0x20000u | 9);
}

TEST_F(R7CSessionReceiveTest, WallControllerActionsReachOnlyThisDevicesTargets)
{
    const std::array<std::uint8_t, 6> mine = Mac();
    // A different address, so every entry aimed at it must leave this device alone even when it
    // shares a frame with entries for this device.
    const std::array<std::uint8_t, 6> other = {0x02, 0, 0, 0, 0, 0x99};
    CR7CSettings& now = device->GetCurrentSettings();

    // An entry holds an address, a target type, a channel, a source slot and a value. Type 0
    // channel 10 is outputs[2], and type 1 channel 1 slot 3 is inputs[1].sourceGains[3].
    Feed(135, EmuR7CGainAction({{other, 0, 10, 0, 0}, {mine, 0, 10, 0, 0}, {mine, 1, 1, 3, 0}}, -600));
    EXPECT_EQ(now.outputs[2].gain.gain, -600);
    EXPECT_EQ(now.inputs[1].sourceGains[3].gain, -600);
    EXPECT_EQ(now.inputs[2].sourceGains[3].gain, 0);

    // Only channel 9, outputs[1], is muted. Channel 8 was named under the other address, so
    // outputs[0] stays unmuted.
    Feed(135, EmuR7CMuteAction({{mine, 0, 9, 0, 1}, {other, 0, 8, 0, 1}}));
    EXPECT_EQ(now.outputs[1].gain.flags & 1, 1);
    EXPECT_EQ(now.outputs[0].gain.flags & 1, 0);

    Feed(135, EmuR7CRoutingAction({{mine, 0, 2, 0, 0}}, {{mine, 1, 2, 5, 0}, {other, 1, 2, 6, 0}}));
    // Only source slot 5, named by this device's entry, reads 0. Slot 6 came under the other
    // address and stays at 1, like the rest.
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(Get(Address(2, 1, 1, kKey, s)).GetInt(), s == 5 ? 0 : 1) << "source slot " << s;

    UseSlot(3, 0);
    // The other address's recall of slot 2 is skipped. This device's recall of slot 3 makes preset
    // 4 current and brings input gain -400 = -100 × (3 + 1).
    Feed(135, EmuR7CRecallAction({{other, 0, 0, 0, 2}, {mine, 0, 0, 0, 3}}));
    EXPECT_EQ(device->m_info.currentPreset, 4);
    EXPECT_EQ(now.inputs[1].gain.gain, -400);
    EXPECT_TRUE(TakeQueue().empty()) << "a relayed action sends nothing back to the device";
}

TEST_F(R7CSessionReceiveTest, ALockedDeviceAsksForItsPinUnlessRestrictedAccessIsAllowed)
{
    // A device of its own: the wrong PINs other tests typed are counted per device.
    device = AddDevice(CR7CDevice::kModel, 23);
    // The panel exists only where the family's views are registered in this test program's run; the PIN
    // dialog decides either way.
    CBaseControlPanel* panel = device->GetControlPanel();
    // Counts a missing panel as open, so the test runs the same PIN steps whether or not the
    // family's views exist.
    auto isOpen = [&] {
        const auto& open = core.GetOpenPanels();
        return panel == nullptr || std::find(open.begin(), open.end(), panel) != open.end();
    };
    // With 0x20000 set beside the PIN, restricted access is allowed and the panel opens with no
    // PIN dialog.
    device->m_info.lockWord = 0x20000 | 1234;
    device->ShowControlPanel(); // any dialog would fail the test
    EXPECT_TRUE(isOpen());
    // Closes the panel again so the wrong-PIN step starts from a closed panel.
    core.RemoveOpenPanel(panel);

    // The bare PIN with no access bit requires the dialog. A wrong entry asks twice, once for the
    // PIN and once for the warning box, and leaves the panel closed.
    device->m_info.lockWord = 1234;
    {
        ScopedModalScript modals;
        AnswerPin(modals, "1111");
        modals->ExpectMessageBox(IDOK);
        device->ShowControlPanel();
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].text, "Wrong PIN number");
        EXPECT_TRUE(panel == nullptr || !isOpen());
    }
    {
        ScopedModalScript modals;
        AnswerPin(modals, "1234");
        device->ShowControlPanel();
        EXPECT_TRUE(isOpen());
    }
    EXPECT_TRUE(device->IsLocked()) << "opening the panel leaves the device locked";
}

TEST_F(R7CSessionReceiveTest, FirmwareWithoutTheFamilyTagOrHeaderIsRefusedBeforeAnythingIsSent)
{
    CScratchFolder folder;
    // A well-formed image of 3 × 512 + 10 bytes for firmware 100300. Overwriting its first 16
    // bytes breaks the signature check without changing the file name.
    const Bytes good = FirmwareBytes(3 * 512 + 10, 100300);
    Bytes foreign = good;
    std::fill(foreign.begin(), foreign.begin() + 16, std::uint8_t(0x5A));
    WriteFile(folder.Path() / "r7c_lower.bin", good);
    WriteFile(folder.Path() / "R7C_foreign.bin", foreign);
    const struct {
        const char* file;
        const char* warning;
    } cases[] = {
        {"r7c_lower.bin", "Error : Incompatible firmware file, aborting"},
        {"R7C_foreign.bin", "Firmware file is does not contain correct signature. Aborting."},
        {"R7C_missing.bin", "Error opening firmware file. Aborting."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        // Every refused file returns false after exactly one warning, without starting a transfer
        // or queuing a frame.
        EXPECT_FALSE(device->UploadFile(folder.Path() / c.file));
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, c.warning);
        EXPECT_FALSE(device->IsTransferBusy());
        EXPECT_TRUE(TakeQueue().empty());
    }
    // The tag may stand anywhere in the path, the folder included.
    std::filesystem::create_directories(folder.Path() / "R7C");
    WriteFile(folder.Path() / "R7C" / "release.bin", good);
    // The tag in the folder name is enough. The first frame, 100, carries the file size and then
    // 7.
    EXPECT_TRUE(device->UploadFile(folder.Path() / "R7C" / "release.bin"));
    EXPECT_TRUE(device->IsTransferBusy());
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 100);
    EXPECT_EQ(WordAt(frames[0], 0), std::int32_t(good.size()));
    EXPECT_EQ(WordAt(frames[0], 4), 7);
}

} // namespace r7c_session_receive
