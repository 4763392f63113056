/*
 * Checks how the X9 device model takes frames from the device: preset lists, headers and blocks,
 * device information, meters, channel answers, status and notify words. Payloads are built from
 * 32-bit words with Words and Poke, then handed in through OnDeviceMessage (Feed) or as
 * channel-object frames (FeedObject, TakeFrame). Channel answers come from the emulator, so the
 * byte offsets the tests poke follow its layout. Each test reads back the model's settings, the
 * outgoing requests (Queue) and the messages posted to the recording window; bad or short frames
 * must leave all three untouched.
 */
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/x9/X9Fixture.h"
#include "tests/emulator/x9/CEmuX9.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <tuple>

using namespace x9_test;

namespace {

// Packs each word low byte first, four bytes a word: Words({168}) gives A8 00 00 00, and
// Words({-1}) gives four FF bytes.
std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(std::uint32_t(w) >> (8 * i)));
    return bytes;
}

// Overwrites the four bytes at the offset, low byte first, as Words lays them out; the offset plus
// four must lie within the vector.
void Poke(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

void Feed(CX9Device& d, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    // An empty payload goes in as a null pointer with length 0 rather than a pointer into an empty
    // vector.
    d.OnDeviceMessage(command, std::int32_t(payload.size()), payload.empty() ? nullptr : payload.data());
}

bool FeedObject(CX9Device& d, int channel, const std::vector<std::uint8_t>& payload)
{
    // The sub-index of -1 and command 104 make this the plain channel answer, not the answer to a
    // single-object set.
    CDeviceMessage frame(channel, -1, 104, std::int32_t(payload.size()), payload.data());
    return d.OnObjectMessage(&frame);
}

class X9ReceiveTest : public X9Test {
protected:
    // A channel answer of an emulated device of the model, from the emulator's own layout.
    static std::vector<std::uint8_t> Answer(std::int32_t model, int channel)
    {
        // The answer is built from an emulated device of the same model, so its length and field
        // offsets match what the model expects for that channel.
        const CEmuX9 emu(model, {2, 0, 0, 0, 0, 1}, "Emu");
        return emu.ChannelAnswer(channel);
    }
};

TEST_F(X9ReceiveTest, PresetListAsksTheHeadersOfTheProtocolsSlotsOnly)
{
    CX9Device* d = Add(203);
    // The count word of 30 is followed by 30 one-byte validity flags, each 1.
    std::vector<std::uint8_t> list = Words({30});
    list.insert(list.end(), 30, 1);
    Feed(*d, 118, list);
    const std::vector<Sent> q = Queue(*d);
    // Only 25 header requests go out, for preset numbers 1 to 25, although the list named 30
    // slots.
    ASSERT_EQ(q.size(), 25u);
    for (int n = 0; n < 25; ++n) {
        EXPECT_EQ(q[std::size_t(n)].command, 119);
        EXPECT_EQ(q[std::size_t(n)].Word(0), n + 1);
    }
    // The flag of slot 29 is still stored, though its header is not asked for.
    EXPECT_TRUE(d->IsPresetValid(29));
}

TEST_F(X9ReceiveTest, BadCountsSlotsAndPresetNumbersAreIgnored)
{
    struct Case {
        const char* name;
        std::int32_t command;
        std::vector<std::uint8_t> payload;
    };
    // A count of 51 with all 51 flags present is refused on the count alone.
    std::vector<std::uint8_t> tooMany = Words({51});
    tooMany.insert(tooMany.end(), 51, 1);
    // Here the count of 10 is acceptable but only 9 flags follow, so the list would read past the
    // frame.
    std::vector<std::uint8_t> pastTheFrame = Words({10});
    pastTheFrame.insert(pastTheFrame.end(), 9, 1);
    // A header frame is the preset number, the length 168 and then the 168 header bytes; 51 and -1
    // are numbers the model must not store.
    std::vector<std::uint8_t> header = Words({51, 168});
    header.resize(8 + 168, 0x41);
    std::vector<std::uint8_t> negativeHeader = Words({-1, 168});
    negativeHeader.resize(8 + 168, 0x41);
    // A block frame is slot, block id and length, then the data; slot 50 and block id 2 lie
    // outside what the model takes, since only blocks 0 and 1 are asked for.
    std::vector<std::uint8_t> block = Words({50, 0, 488});
    block.resize(12 + 488, 0);
    std::vector<std::uint8_t> blockId = Words({3, 2, 488});
    blockId.resize(12 + 488, 0);
    const Case cases[] = {
        {"list of 51", 118, tooMany},       {"list past the frame", 118, pastTheFrame}, {"header 51", 119, header},
        {"header -1", 119, negativeHeader}, {"block of slot 50", 120, block},           {"block id 2", 120, blockId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new device, so one ignored frame cannot hide a change left by another.
        CX9Device* d = Add(223);
        std::vector<char> before;
        {
            CXPArchive ar;
            d->Serialize(ar);
            // The snapshot is read in its own scope, so the archive below serializes into a fresh
            // one.
            before = ar.ReadAll();
        }
        Feed(*d, c.command, c.payload);
        EXPECT_TRUE(Queue(*d).empty());
        for (int slot = 0; slot < CX9Device::kSlots; ++slot)
            EXPECT_FALSE(d->IsPresetValid(slot));
        CXPArchive ar;
        d->Serialize(ar);
        // Comparing whole serialized states catches any field a bad frame might have written, not
        // only the slots checked above.
        EXPECT_EQ(ar.ReadAll(), before);
    }
}

TEST_F(X9ReceiveTest, ShortFramesOfEveryKindChangeNothing)
{
    // One byte short of what each handler reads.
    const std::tuple<std::int32_t, std::size_t> frames[] = {
        {104, 8 + 84 - 1}, {111, 4 * 28 - 1}, {118, 3}, {119, 8 + 168 - 1}, {120, 11}, {128, 43}, {129, 3},
    };
    CX9Device* d = Add(223);
    d->GetInfo().SetName("Kept");
    d->SetName("Kept");
    for (const auto& [command, length] : frames) {
        SCOPED_TRACE(command);
        // The filler 0x55 is not zero, so any field written from it would show as changed.
        Feed(*d, command, std::vector<std::uint8_t>(length, 0x55));
        EXPECT_TRUE(Queue(*d).empty());
        EXPECT_EQ(d->GetName(), "Kept");
        EXPECT_EQ(d->GetCurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(d->GetStatusBlock()[0], 0);
    }
    // Clears what the loop above posted, so the check at the end sees only what the object frames
    // post.
    m_window.Take();
    std::vector<std::uint8_t> input = Answer(223, 0);
    input.pop_back();
    EXPECT_FALSE(FeedObject(*d, 0, input));
    std::vector<std::uint8_t> output = Answer(223, 3);
    output.pop_back();
    EXPECT_FALSE(FeedObject(*d, 3, output));
    // A new device of the same model gives the gain a model holds before any answer arrives.
    EXPECT_EQ(d->GetCurrentSettings().gains[0].gain, Add(223)->GetCurrentSettings().gains[0].gain);
    EXPECT_TRUE(m_window.Take().empty());
}

TEST_F(X9ReceiveTest, PresetHeaderAnswerFillsItsSlotAndAsksBothBlocks)
{
    WithPanel();
    CX9Device* d = Add(203);
    CX9PresetHeader sent;
    sent.SetName("From Device");
    sent.linkMasks = {3, 3, 4, 8, 1, 2, 4, 8};
    std::vector<std::uint8_t> payload = Words({4, 168});
    payload.resize(8 + 168);
    // The header is written after the two words, as the device lays out its header answer.
    sent.WriteTo(payload.data() + 8);
    Feed(*d, 119, payload);
    // Preset numbers in these frames count from one: number 4 fills slot 3.
    EXPECT_EQ(*d->GetPresetHeader(3), sent);
    const std::vector<Sent> q = Queue(*d);
    ASSERT_EQ(q.size(), 2u);
    for (int block = 0; block < 2; ++block) {
        EXPECT_EQ(q[std::size_t(block)].command, 120);
        // The block requests name the slot from zero, unlike the header frame that led to them.
        EXPECT_EQ(q[std::size_t(block)].Word(0), 3);
        EXPECT_EQ(q[std::size_t(block)].Word(4), block);
    }
    EXPECT_EQ(m_lastPanel->pagesShown.back(), 0);

    ClearQueue(*d);
    // Preset number 0 stands for the current settings, so the same header now lands in the current
    // header.
    Poke(payload, 0, 0);
    Feed(*d, 119, payload);
    EXPECT_EQ(d->GetCurrentHeader(), sent);
    EXPECT_TRUE(Queue(*d).empty()) << "the current header asks for nothing";
}

TEST_F(X9ReceiveTest, BlockAnswerUnpacksIntoItsSlot)
{
    CX9Device* d = Add(223);
    CEmuX9Settings emu;
    emu.outputs[3].limiter.attack = 3210;
    emu.outputs[1].bands[2].gain = 450;
    // Block 1 is encoded by the emulator, so the field positions are the emulator's own.
    const std::vector<std::uint8_t> data = CEmuX9::EncodeBlock(emu, 1);
    std::vector<std::uint8_t> payload = Words({9, 1, std::int32_t(data.size())});
    payload.insert(payload.end(), data.begin(), data.end());
    Feed(*d, 120, payload);
    EXPECT_EQ(d->GetPresetSettings(9)->limiters[3].attack, 3210);
    EXPECT_EQ(d->GetPresetSettings(9)->OutputBand(1, 2).gain, 450);
    // The block fills only the preset slot it names; the current settings keep their own limiter.
    EXPECT_NE(d->GetCurrentSettings().limiters[3].attack, 3210);
}

TEST_F(X9ReceiveTest, InformationAnswerNamesTheDeviceAndTellsThePanelItsRate)
{
    WithPanel();
    CX9Device* d = Add(223);
    CDeviceInfoRecord info;
    info.SetName("Front Fill");
    info.sampleRate = 48000;
    info.firmwareVersion = 1020304;
    std::vector<std::uint8_t> payload(8 + 84);
    // The information record starts after an 8-byte head, the same 8 + 84 bytes the short-frame
    // test counts.
    info.WriteTo(payload.data() + 8);
    // Global mute is switched on before the frame, so that taking the information sends it to the
    // device as command 123.
    CCoreTestAccess::SetGlobalMute(*m_core, true);
    Feed(*d, 104, payload);
    EXPECT_EQ(d->GetName(), "Front Fill");
    EXPECT_EQ(d->GetFirmwareVersion(), 1020304);
    EXPECT_EQ(m_lastPanel->sampleRate, 48000);
    EXPECT_EQ(Commands(*d), std::vector<std::int32_t>{123}) << "the system's global mute goes to the device";
    const auto posted = m_window.Take();
    EXPECT_EQ(RecordingWindow::Count(posted, WM_REFRESH_LEFT_PANE), 1);
    EXPECT_EQ(RecordingWindow::Count(posted, WM_REFRESH_RIGHT_PANE), 1);
}

TEST_F(X9ReceiveTest, MeterWordsBecomeLevelsInTheFamilysOrder)
{
    CX9Device* d = Add(223);
    // Inputs: level, compressor, two dynamic bands each; eight output dynamic words; four skipped; four limiter
    // words; four output levels.
    Feed(*d, 111, Words({1 << 23, 1 << 24, 0,       -5,                   // input 0
                         -1,      1 << 23, 1 << 24, 1 << 24,              // input 1
                         1 << 24, 0,       0,       0,       0, 0, 0, -1, // output dynamic bands
                         7,       7,       7,       7,                    // skipped
                         1 << 24, 0,       1 << 23, -1,                   // limiters (unsigned)
                         1 << 23, 0,       -1,      1 << 22}));           // output levels
    const auto posted = m_window.Take();
    std::map<std::tuple<int, int, int>, std::int32_t> got;
    // The key is channel, object type and sub-index; a later value for the same key would replace
    // an earlier one.
    for (const auto& p : posted)
        for (const CParamValue& v : p.values)
            got[{v.GetAddress().GetChannel(), v.GetAddress().GetObjectType(), v.GetAddress().GetSubIndex()}] =
                v.GetHundredths();
    struct Case {
        int channel, type, sub;
        std::int32_t value;
    };
    // Limiter words are read unsigned: 1 << 24 gives 0 dB, 1 << 23, half of it, gives -6.02 dB,
    // and -1 read as 2^32 - 1 is about 256 times 1 << 24, so 48.16 dB. Each limiter lands on
    // channels 2 to 5, one per output.
    const Case cases[] = {
        {0, 7, 0, 76},      {0, 10, 0, 0},      {0, 9, 0, INT_MIN}, {0, 9, 1, INT_MIN}, {1, 7, 0, INT_MIN},
        {1, 10, 0, -602},   {1, 9, 0, 0},       {2, 9, 0, 0},       {2, 9, 1, INT_MIN}, {5, 9, 1, INT_MIN},
        {2, 8, 0, 0},       {3, 8, 0, INT_MIN}, {4, 8, 0, -602},    {5, 8, 0, 4816},    {2, 7, 0, -76},
        {3, 7, 0, INT_MIN}, {4, 7, 0, INT_MIN}, {5, 7, 0, -678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + "/" + std::to_string(c.type) + "/" + std::to_string(c.sub));
        ASSERT_TRUE(got.count({c.channel, c.type, c.sub}));
        // The key is wrapped in parentheses so its braces and commas do not split the macro's
        // arguments.
        EXPECT_EQ((got[{c.channel, c.type, c.sub}]), c.value);
    }
}

TEST_F(X9ReceiveTest, OutputAnswerAppliesEveryFieldWithTheModelsLimiterMaximumAndLeavesTheDynamicBands)
{
    CX9Device* d = Add(223);
    d->SetCurrentPresetByte(3);
    std::vector<std::uint8_t> answer = Answer(223, 2);
    // The threshold word comes relative to this model's 12 dB limiter maximum: -600 + 1200 gives
    // the stored 600.
    Poke(answer, 320, -600);
    answer[45] = 0x81; // the crosspoint from input 1
    answer[13] = 0x01; // the output gain's own lock byte
    // As a recall or an edit left them; the answer does not carry them.
    d->GetCurrentSettings().OutputDynamicBand(0, 1).frequency = 77700;
    d->GetCurrentSettings().OutputDynamicBand(0, 0).gain = -450;
    EXPECT_TRUE(FeedObject(*d, 2, answer));
    const CX9Settings& s = d->GetCurrentSettings();
    EXPECT_EQ(s.limiters[0].threshold, 600);
    EXPECT_EQ(s.MatrixGain(1, 0).lockBits, 0x81);
    EXPECT_EQ(s.gains[2].lockBits, 0x01);
    // Settings(0) of a default emulator is the source of the answer's untouched fields, so each
    // field should equal it.
    const CEmuX9Settings emu = CEmuX9(223, {}, "Emu").Settings(0);
    EXPECT_EQ(s.gains[2].gain, emu.outputs[0].gain.gain);
    EXPECT_EQ(s.OutputBand(0, 7).frequency, emu.outputs[0].bands[7].frequency);
    EXPECT_EQ(s.outputLowPass[0].frequency, emu.outputs[0].lowPass.frequency);
    EXPECT_EQ(s.delays[2].delay, emu.outputs[0].delay.delay);
    EXPECT_EQ(s.OutputDynamicBand(0, 1).frequency, 77700) << "the dynamic bands the answer does not carry stay";
    EXPECT_EQ(s.OutputDynamicBand(0, 0).gain, -450);
    EXPECT_EQ(d->GetCurrentPresetByte(), 3) << "the device's own values never mark the preset changed";
}

TEST_F(X9ReceiveTest, InputAnswerTakesBitsAndLeavesTheDynamicBandsItDoesNotCarry)
{
    CX9Device* d = Add(203);
    std::vector<std::uint8_t> answer = Answer(203, 1);
    // Byte 12 carries the channel's bits; 0x02 clears the bit at object type 1 and sets the one at
    // object type 2, replacing the flags of 1 set below.
    answer[12] = 0x02;
    d->GetCurrentSettings().gains[1].flags = 1;
    d->GetCurrentSettings().InputDynamicBand(1, 0).gain = 300;
    EXPECT_TRUE(FeedObject(*d, 1, answer));
    EXPECT_EQ(d->GetValue(CParamAddress(d->GetKey(), 1, 0, 1, 0, 0)).GetInt(), 0);
    EXPECT_EQ(d->GetValue(CParamAddress(d->GetKey(), 1, 0, 2, 0, 0)).GetInt(), 1);
    EXPECT_EQ(d->GetCurrentSettings().InputDynamicBand(1, 0).gain, 300) << "as recalled, as the device holds it";
    const CEmuX9Settings emu = CEmuX9(203, {}, "Emu").Settings(0);
    // The compressor threshold arrives relative to 22 dB, so the stored value is the emulator's
    // plus 2200.
    EXPECT_EQ(d->GetCurrentSettings().compressors[1].threshold, emu.inputs[1].compressor.threshold + 2200);
    EXPECT_EQ(d->GetCurrentSettings().delays[1].delay, emu.inputs[1].delay.delay);
}

TEST_F(X9ReceiveTest, ThresholdWordsAtEitherEndOfAWordAreLimitedToTheNearestThreshold)
{
    // Thresholds arrive relative to the maximum level (22 dB for the compressor; this model's limiter 12 dB): a word
    // near either end of what a word holds is the nearest threshold the block takes, not a sum wrapped round.
    struct Case {
        std::int32_t word;
        std::int32_t compressor;
        std::int32_t limiter;
    };
    // INT_MAX - 1199 plus the limiter's 1200 would be INT_MAX + 1 and wrap to INT_MIN; the model
    // must give 1200 instead, and INT_MIN must give the lower end, -3000.
    const Case cases[] = {{INT_MAX, 2200, 1200}, {INT_MAX - 1199, 2200, 1200}, {INT_MIN, -3000, -3000}};
    CX9Device* amplifier = Add(223);
    CX9Device* processor = Add(203);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<std::uint8_t> output = Answer(223, 2);
        Poke(output, 320, c.word);
        FeedObject(*amplifier, 2, output);
        EXPECT_EQ(amplifier->GetCurrentSettings().limiters[0].threshold, c.limiter);
        std::vector<std::uint8_t> input = Answer(203, 1);
        // Offset 148 holds the compressor threshold of an input answer, as 320 holds the limiter
        // threshold of an output answer.
        Poke(input, 148, c.word);
        FeedObject(*processor, 1, input);
        EXPECT_EQ(processor->GetCurrentSettings().compressors[1].threshold, c.compressor);
    }
}

// The answer sets a band's type, then its frequency, gain and Q: a band the model held as a high-pass at Q 0.25,
// reported as parametric at Q 1.00, ends parametric at Q 1.00 as the device has it.
TEST_F(X9ReceiveTest, AChannelAnswerLeavesEachBandAsReported)
{
    CX9Device* d = Add(203);
    CFilterObj& held = d->GetCurrentSettings().InputBand(1, 2);
    held.type = FT_HIGH_PASS;
    held.frequency = 8000;
    held.q = 25;
    std::vector<std::uint8_t> answer = Answer(203, 1);
    // Bands are 20 bytes each from offset 16, so band 2 starts at 56, with type, frequency, gain
    // and Q at 0, 4, 8 and 12 bytes in.
    const std::size_t band = 16 + 20 * 2;
    Poke(answer, band, FT_PARAMETRIC);
    Poke(answer, band + 4, 12000);
    Poke(answer, band + 8, -250);
    Poke(answer, band + 12, 100);
    EXPECT_TRUE(FeedObject(*d, 1, answer));
    const CFilterObj& now = d->GetCurrentSettings().InputBand(1, 2);
    EXPECT_EQ((std::array{now.type, now.frequency, now.gain, now.q}),
              (std::array<std::int32_t, 4>{FT_PARAMETRIC, 12000, -250, 100}));
}

TEST_F(X9ReceiveTest, ObjectFramesOutsideTheChannelsAreRefused)
{
    CX9Device* d = Add(223);
    const std::vector<std::uint8_t> answer = Answer(223, 2);
    // Model 223 has channels 0 to 5, so 6 and -1 name no channel.
    EXPECT_FALSE(FeedObject(*d, 6, answer));
    EXPECT_FALSE(FeedObject(*d, -1, answer));
}

TEST_F(X9ReceiveTest, EveryFrameAboutAChannelIsItsBlockAndOneTooShortIsLoggedAndIgnored)
{
    // The device answers the program's single-object set under the set's header (the object type in the
    // sub-index, the parameter in the command word) with the whole channel, as it answers a channel request and
    // as it reports a change made at its panel. A frame too short for the channel's block is logged and changes
    // nothing, whatever answers what.
    struct Case {
        const char* what;
        int channel;
        std::int32_t subIndex;
        std::int32_t command;
        // Length 0 takes the emulator's whole channel answer with its gain poked to -2345; every
        // other length is that many 0x11 bytes.
        std::size_t length; // 0x11 bytes; 0 for the channel as the device answers it, its gain -23.45 dB
        bool answersOwnRequest;
        bool applied;
    } cases[] = {
        {"output mute set's answer of four bytes", 3, 0, 1, 4, true, false},
        {"input EQ band set's answer of four bytes", 0, 3, 0, 4, true, false},
        {"input answer one byte short", 0, -1, 104, 263, true, false},
        {"output answer of four bytes", 3, -1, 104, 4, true, false},
        {"output report of the device under a set's header, four bytes", 3, 0, 1, 4, false, false},
        {"input gain set's answer, the whole channel", 1, 0, 0, 0, true, true},
    };
    CX9Device* d = Add(223);
    d->SetName("Stage");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t gain = d->GetCurrentSettings().gains[std::size_t(c.channel)].gain;
        // The marker line fixes where the log stood, so only what this case appends is compared
        // below.
        m_core->GetLog().WriteLine(std::string("Before ") + c.what);
        const std::string before = m_core->GetLog().GetContent();
        std::vector<std::uint8_t> payload(c.length, 0x11);
        if (c.length == 0) {
            payload = Answer(223, c.channel);
            Poke(payload, 0, -2345);
        }
        CDeviceMessage frame(c.channel, c.subIndex, c.command, std::int32_t(payload.size()), payload.data());
        // All bits set marks the frame as answering the program's own request; 0 marks a report
        // the device sent unasked.
        frame.SetAnswers(c.answersOwnRequest ? ~std::uint64_t{0} : 0);
        EXPECT_EQ(d->TakeFrame(frame), c.applied);
        const std::string added = m_core->GetLog().GetContent().substr(before.size());
        if (!c.applied)
            EXPECT_NE(added.find("X9 Stage: frame " + std::to_string(c.command) + " ignored, channel " +
                                 std::to_string(c.channel) + " answer too short"),
                      std::string::npos)
                << added;
        else
            EXPECT_EQ(added, "");
        EXPECT_EQ(d->GetCurrentSettings().gains[std::size_t(c.channel)].gain, c.applied ? -2345 : gain);
    }
    // No ignored or applied frame here may post anything to the main window.
    EXPECT_TRUE(m_window.Take().empty());
}

// A change made at the device's own panel comes as the whole channel under a header that names the object
// changed, answering nothing the program sent: the model takes it.
TEST_F(X9ReceiveTest, TheDevicesReportOfAChangeAtItsPanelIsApplied)
{
    CX9Device* d = Add(203);
    std::vector<std::uint8_t> block = Answer(203, 2);
    Poke(block, 0, -2500);
    // No SetAnswers call here: the frame answers nothing the program sent, yet carrying the whole
    // channel it is applied.
    CDeviceMessage frame(2, 0, 104, std::int32_t(block.size()), block.data());
    EXPECT_TRUE(d->TakeFrame(frame));
    EXPECT_EQ(d->GetCurrentSettings().gains[2].gain, -2500);
}

TEST_F(X9ReceiveTest, StatusAndNotifyAreHandedOn)
{
    CX9Device* d = Add(203);
    // Status is the 44 bytes the short-frame test counts; bytes 0 and 43 are set so the last one
    // can be read back.
    std::vector<std::uint8_t> status(44);
    status[0] = 9;
    status[43] = 7;
    Feed(*d, 128, status);
    EXPECT_EQ(d->GetStatusBlock()[43], 7);
    // Notify is a single word; both frames are only handed on, each as one posted message.
    Feed(*d, 129, Words({5}));
    const auto posted = m_window.Take();
    EXPECT_EQ(RecordingWindow::Count(posted, WM_DEVICE_STATUS_REPORTED), 1);
    EXPECT_EQ(RecordingWindow::Count(posted, WM_DEVICE_WORD_REPORTED), 1);
}

} // namespace
