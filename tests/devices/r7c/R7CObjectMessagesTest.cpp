// Frames an R7C sends about one of its channels: single-block reports and the channel dumps that answer
// {channel, -1, 104}. What each applies, to which band or filter, what it answers, and that nothing goes back.

#include "core/CLink.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/r7c/R7CReplyBytes.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// With kind -1 this command marks a whole-channel dump; OnlyAnAppliedDumpAnswersTrue shows that
// the same frame shape under command 105 applies nothing.
constexpr std::int32_t kDumpCommand = 104;

// The helpers build frames and reach into the device's current settings directly. Expectations
// therefore read the model and do not depend on what the device sends.
class R7CObjectMessagesTest : public DeviceModelFixture<CR7CDevice> {
public:
    // Draining the queue here means each test's TakeQueue() sees only the frames that its own
    // steps produced.
    R7CObjectMessagesTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    // The frame's payload in a buffer of exactly its size.
    bool Receive(CR7CDevice& to, int channel, int kind, std::int32_t command, const std::vector<std::uint8_t>& payload)
    {
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[payload.size()]);
        std::copy(payload.begin(), payload.end(), exact.get());
        // The frame borrows exact, which is freed when Receive returns, so OnObjectMessage must be
        // finished with the bytes by then. An empty payload passes nullptr with length 0 rather
        // than a zero-sized allocation.
        CDeviceMessage frame(channel, kind, command, std::int32_t(payload.size()),
                             payload.empty() ? nullptr : exact.get());
        return to.OnObjectMessage(&frame);
    }
    // Command 0 is the default for single-block reports; dumps pass kDumpCommand explicitly.
    bool Receive(int channel, int kind, const std::vector<std::uint8_t>& payload, std::int32_t command = 0)
    {
        return Receive(*device, channel, kind, command, payload);
    }

    // Channels below 8 index inputs, and 8 and above index outputs at channel - 8, so channel 12
    // is outputs[4]. Nothing is range-checked, so callers keep the channel and slot valid.
    CFilterDynObj& Band(int channel, int slot)
    {
        CR7CSettings& s = device->GetCurrentSettings();
        return channel < 8 ? s.inputs[std::size_t(channel)].bands[std::size_t(slot)]
                           : s.outputs[std::size_t(channel - 8)].bands[std::size_t(slot)];
    }
    // Slots 0..count-1 of the channel in use, numbered in reverse slot order.
    void UseBands(int channel, int count)
    {
        // With count 3, slots 0, 1 and 2 get band numbers 2, 1 and 0, and bandState 0 marks each
        // one in use.
        for (int k = 0; k < count; ++k) {
            Band(channel, k).bandState = 0;
            Band(channel, k).bandNumber = std::int8_t(count - 1 - k);
        }
    }
    // Output n is channel 8 + n, so Output(2) is what frames on channel 10 reach.
    CR7COutputChannel& Output(int n) { return device->GetCurrentSettings().outputs[std::size_t(n)]; }
    // Comparing two of these byte snapshots checks that a frame left every field of the settings
    // untouched.
    std::vector<char> Settings() { return StoredBytes(device->GetCurrentSettings()); }
};

// A band report: band b, then type, frequency, gain, Q and the bypass byte.
std::vector<std::uint8_t> BandReport(std::int32_t band, std::int32_t frequency, std::int32_t gain)
{
    // The report is 21 bytes: five ints at 0, 4, 8, 12 and 16, with the bypass byte at 20 left
    // zero. Q is always 200, which is what the tests expect in the band's q.
    return ReplyBytes(21).Int(0, band).Int(4, FT_PARAMETRIC).Int(8, frequency).Int(12, gain).Int(16, 200).data;
}

// A crossover filter report: filter number, type, frequency, the bypass byte.
std::vector<std::uint8_t> FilterReport(std::int32_t filter, std::int32_t type, std::int32_t frequency)
{
    // The report is 13 bytes: three ints and the bypass byte at 12 set to 1.
    return ReplyBytes(13).Int(0, filter).Int(4, type).Int(8, frequency).Byte(12, 1).data;
}

TEST_F(R7CObjectMessagesTest, AGainReportSetsGainMuteAndPolarityAndAnswersFalse)
{
    // Channel 10, kind 0 is the gain block of outputs[2]: the gain int is followed by a flags byte
    // whose two low bits are checked. A single-block report answers false; only an applied dump
    // answers true.
    EXPECT_FALSE(Receive(10, 0, ReplyBytes(5).Int(0, -600).Byte(4, 0x03).data));
    EXPECT_EQ(Output(2).gain.gain, -600);
    EXPECT_EQ(Output(2).gain.flags & 0x3, 0x3);
    // Kind 2 with four bytes is the delay block, here of input 3.
    EXPECT_FALSE(Receive(3, 2, ReplyBytes(4).Int(0, 2500).data));
    EXPECT_EQ(device->GetCurrentSettings().inputs[3].delay.delay, 2500);
    EXPECT_TRUE(TakeQueue().empty()) << "what the device reports is not sent back";
}

TEST_F(R7CObjectMessagesTest, AGainReportBeforeTheAnswerToAMuteIsTakenUnderTheWholeBlockTheMuteSends)
{
    // The mute's frame carries the output's whole gain block as the user saw it, which the device takes after the
    // change its panel made meanwhile: the report is taken under the block, gain included.
    Output(2).gain.gain = -1700;
    // The mute goes through the model's own setter, so it leaves a change pending that carries the
    // whole gain block at -1700.
    Set(CParamValue(CParamAddress(device->GetKey(), 10, 0, 1, 0, 0), 1, PVT_BOOL));
    ASSERT_TRUE(device->HasPendingChanges());
    const std::vector<std::uint8_t> report = ReplyBytes(5).Int(0, -5450).Byte(4, 0x00).data;
    CDeviceMessage frame(10, 0, 0, std::int32_t(report.size()), report.data());
    // The report arrives through TakeFrame while the mute is still pending. Its gain of -5450 and
    // its cleared flags lose to the block's -1700 and mute bit.
    device->TakeFrame(frame);
    EXPECT_EQ(Output(2).gain.gain, -1700);
    EXPECT_EQ(Output(2).gain.flags & 0x1, 0x1);
}

TEST_F(R7CObjectMessagesTest, ABandReportReachesTheBandItNamesWhateverThePanelSelected)
{
    struct Case {
        const char* what;
        int channel;
        int slots;
        std::int32_t band;
    };
    // The cases cover a slot inside the used range, slot 0, and slot 15, which lies outside the
    // slots in use. In every case the report's number is taken as the slot index, not as the
    // bandNumber.
    const Case cases[] = {
        {"input slot 2 of 4 in use", 1, 4, 2},
        {"output slot 0 of 3 in use", 12, 3, 0},
        {"output slot 15, not in use", 12, 3, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseBands(c.channel, c.slots);
        device->GetPanelState().selectedChannel = c.channel;
        device->GetPanelState().selectedEQBand = 1; // the band in slot slots - 2
        // With 4 slots in use, slot 2 carries bandNumber 1; with 3 slots, slot 1 does. The first
        // case reports slot 2 itself, so the check on the untouched selected band is skipped
        // there.
        const int selectedSlot = c.slots - 2;
        const std::int32_t selectedGain = Band(c.channel, selectedSlot).gain;
        // The report must write frequency, gain and Q into slot c.band even when that slot is not
        // in use (15) or differs from the panel's selection.
        EXPECT_FALSE(Receive(c.channel, 3, BandReport(c.band, 250000, -720)));
        EXPECT_EQ(Band(c.channel, c.band).frequency, 250000);
        EXPECT_EQ(Band(c.channel, c.band).gain, -720);
        EXPECT_EQ(Band(c.channel, c.band).q, 200);
        if (c.band != selectedSlot) {
            EXPECT_EQ(Band(c.channel, selectedSlot).gain, selectedGain);
        }
        EXPECT_EQ(device->GetPanelState().selectedEQBand, 1) << "the selection stays";
    }
}

TEST_F(R7CObjectMessagesTest, FilterReportsReachTheirFilterAndOtherBandNumbersNothing)
{
    UseBands(1, 3);
    UseBands(9, 5);
    // On an input, filter number 8 is the high-pass. On an output, 16 is the high-pass and 17 the
    // low-pass, as the next two reports show.
    EXPECT_FALSE(Receive(1, 3, FilterReport(8, FT_CROSSOVER_HIGH_PASS, 6000)));
    EXPECT_EQ(device->GetCurrentSettings().inputs[1].highPass.frequency, 6000);
    Receive(9, 3, FilterReport(16, FT_CROSSOVER_HIGH_PASS, 7000));
    Receive(9, 3, FilterReport(17, FT_CROSSOVER_LOW_PASS, 1500000));
    EXPECT_EQ(Output(1).highPass.frequency, 7000);
    EXPECT_EQ(Output(1).lowPass.frequency, 1500000);

    // The snapshot is taken after the applied filter reports, so each row below is checked against
    // that state.
    const std::vector<char> before = Settings();
    struct Row {
        const char* what;
        int channel;
        int kind;
        std::vector<std::uint8_t> payload;
    };
    // Band numbers with no mapping on their channel side (input 9 and 16, output 18 and -1) are
    // rejected. So is each report one byte shorter than its full size: band 21, filter 13, gain 5,
    // delay 4.
    const Row rows[] = {
        {"input band 9", 1, 3, BandReport(9, 250000, -720)},
        {"input band 16", 1, 3, FilterReport(16, FT_CROSSOVER_HIGH_PASS, 9000)},
        {"output band 18", 9, 3, BandReport(18, 250000, -720)},
        {"output band -1", 9, 3, BandReport(-1, 250000, -720)},
        {"band report one byte short", 9, 3, Cut(BandReport(2, 250000, -720), 1)},
        {"filter report one byte short", 9, 3, Cut(FilterReport(16, FT_CROSSOVER_HIGH_PASS, 9000), 1)},
        {"gain report one byte short", 9, 0, ReplyBytes(4).Int(0, -100).data},
        {"delay report one byte short", 9, 2, ReplyBytes(3).data},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(Receive(row.channel, row.kind, row.payload)) << row.what;
        EXPECT_EQ(Settings(), before) << row.what;
    }
}

// The limiter's first section in the one-section form (threshold, attack, release factor, clip threshold, clip
// release factor, mode), as reports and output dumps carry it, the second section set apart from the defaults a
// switch to automatic mode would give it.
ReplyBytes& FirstSection(ReplyBytes& bytes, std::size_t at, std::int32_t mode)
{
    // Six ints take 24 bytes from at, with the mode last at at + 20.
    return bytes.Int(at, -300).Int(at + 4, 3000).Int(at + 8, 5).Int(at + 12, 700).Int(at + 16, 9).Int(at + 20, mode);
}

// FirstSection writes a threshold of -300 but 1900 is expected, so the threshold is converted on
// the way in while the other first-section fields are taken as sent.
void ExpectFirstSection(const CDBLimiterObj& limiter, const CDBLimiterObj& before, std::uint8_t mode)
{
    EXPECT_EQ(limiter.threshold1, 1900);
    EXPECT_EQ(limiter.attack1, 3000);
    EXPECT_EQ(limiter.releaseFactor1, 5);
    EXPECT_EQ(limiter.clipThreshold1, 700);
    EXPECT_EQ(limiter.clipReleaseFactor1, 9);
    EXPECT_EQ(limiter.autoMode, mode);
    EXPECT_EQ(limiter.threshold2, before.threshold2);
    EXPECT_EQ(limiter.attack2, before.attack2);
    EXPECT_EQ(limiter.releaseFactor2, before.releaseFactor2) << "a reported mode resets nothing";
    EXPECT_EQ(limiter.clipThreshold2, before.clipThreshold2) << "a reported mode resets nothing";
    EXPECT_EQ(limiter.clipReleaseFactor2, before.clipReleaseFactor2) << "a reported mode resets nothing";
    EXPECT_EQ(limiter.splitFrequency, before.splitFrequency);
    EXPECT_EQ(limiter.bandMode, before.bandMode);
}

TEST_F(R7CObjectMessagesTest, ALimiterReportSetsTheFirstSectionAndMarksThePreset)
{
    for (const std::uint8_t mode : {0, 1}) {
        SCOPED_TRACE(mode == 1 ? "automatic mode" : "manual mode");
        // A report ORs 0x80 into the current preset, so 4 becomes 0x84 (132).
        device->m_info.currentPreset = 4;
        CDBLimiterObj& limiter = Output(3).limiter;
        // autoMode starts opposite to the reported mode, so taking the mode is visible in both
        // passes.
        limiter.autoMode = std::uint8_t(1 - mode);
        limiter.bandMode = 1;
        limiter.releaseFactor2 = 7;
        limiter.clipThreshold2 = 900;
        limiter.clipReleaseFactor2 = 30;
        const CDBLimiterObj before = limiter;
        ReplyBytes report(24);
        // Channel 11, kind 4 is the limiter of outputs[3].
        EXPECT_FALSE(Receive(11, 4, FirstSection(report, 0, mode).data));
        ExpectFirstSection(limiter, before, mode);
        EXPECT_EQ(device->m_info.currentPreset, 4 | 0x80);
        EXPECT_TRUE(TakeQueue().empty()) << "what the device reports is not sent back";
    }
    const std::vector<char> before = Settings();
    ReplyBytes report(24);
    // Twenty-three bytes is one short of the section, so nothing is applied. The buffer is reused;
    // FirstSection rewrites the same values.
    EXPECT_FALSE(Receive(11, 4, Cut(FirstSection(report, 0, 0).data, 1)));
    EXPECT_FALSE(Receive(3, 4, FirstSection(report, 0, 0).data)) << "an input has no limiter";
    EXPECT_EQ(Settings(), before);
}

TEST_F(R7CObjectMessagesTest, AnInputDumpAppliesEveryFieldAndMarksNothing)
{
    device->m_info.currentPreset = 2;
    UseBands(2, 8);
    // An input dump is exactly 340 bytes: the gain block at 0 (flags byte 4), blocks at 8 and 24,
    // 44-byte records from 32, eight 20-byte bands from 164, the high-pass at 324 and the delay at
    // 336.
    ReplyBytes dump(340);
    dump.Int(0, -450).Byte(4, 0x1);
    dump.Int(8, -1200).Int(24, 3);
    // 32 + 44 * 2 + 40 = 160, field 40 of record 2.
    dump.Int(32 + 44 * 2 + 40, std::int32_t(0x30000002u));
    for (int k = 0; k < 8; ++k)
        dump.Int(164 + 20 * std::size_t(k), FT_PARAMETRIC).Int(168 + 20 * std::size_t(k), 10000 * (k + 1));
    dump.Int(324, FT_CROSSOVER_HIGH_PASS).Int(328, 3500).Int(336, 900);
    EXPECT_TRUE(Receive(2, -1, dump.data, kDumpCommand));

    const CR7CInputChannel& in = device->GetCurrentSettings().inputs[2];
    EXPECT_EQ(in.gain.gain, -450);
    EXPECT_EQ(in.gain.flags & 0x3, 0x1);
    EXPECT_EQ(in.compressor.GetValue(CParamAddress(kKey, 2, 5, 0, 0, 0)).GetHundredths(), 1000);
    EXPECT_EQ(in.dynamicBands[2].GetValue(CParamAddress(kKey, 2, 6, 12, 2, 0)).GetInt(), 3);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(in.bands[std::size_t(k)].frequency, 10000 * (k + 1)) << "slot " << k;
    EXPECT_EQ(in.highPass.frequency, 3500);
    EXPECT_EQ(in.delay.delay, 900);
    // Unlike a report, a dump leaves the preset unmarked, clears no suppression flag and queues
    // nothing.
    EXPECT_EQ(device->m_info.currentPreset, 2);
    EXPECT_FALSE(device->m_suppressModified);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CObjectMessagesTest, AnOutputDumpKeepsTheRoutingAndTakesTheLimitersFirstSection)
{
    device->m_info.currentPreset = 6;
    device->GetCurrentHeader().routingMode = 3;
    device->m_routingEdit = true;
    UseBands(14, 2);
    CDBLimiterObj& limiter = Output(6).limiter;
    limiter.autoMode = 0;
    limiter.clipThreshold2 = 900;
    const CDBLimiterObj before = limiter;
    // An output dump is 453 bytes: 20-byte bands from 0, the high-pass at 320, the low-pass at
    // 332, gain at 344 (flags 348), the limiter section at 352, 8-byte source gains from 380, and
    // the delay at 444.
    ReplyBytes dump(453);
    // Band slot 1 starts at 20: type, frequency at 24, gain at 28.
    dump.Int(20, FT_PARAMETRIC).Int(24, 50000).Int(28, 250);
    dump.Int(320, FT_CROSSOVER_HIGH_PASS).Int(324, 5000).Int(332, FT_CROSSOVER_LOW_PASS).Int(336, 1600000);
    dump.Int(344, -150).Byte(348, 0x2);
    FirstSection(dump, 352, 1);
    // Source gain 5 is at 380 + 40 = 420, with its flags byte at 424.
    dump.Int(380 + 8 * 5, -900).Byte(384 + 8 * 5, 1);
    dump.Int(444, 1500);
    EXPECT_TRUE(Receive(14, -1, dump.data, kDumpCommand));

    const CR7COutputChannel& out = Output(6);
    EXPECT_EQ(out.bands[1].frequency, 50000);
    EXPECT_EQ(out.bands[1].gain, 250);
    EXPECT_EQ(out.highPass.frequency, 5000);
    EXPECT_EQ(out.lowPass.frequency, 1600000);
    EXPECT_EQ(out.gain.gain, -150);
    EXPECT_EQ(out.gain.flags & 0x3, 0x2);
    EXPECT_EQ(out.sourceGains[5].gain, -900);
    EXPECT_EQ(out.sourceGains[5].flags & 0x1, 1);
    EXPECT_EQ(out.delay.delay, 1500);
    ExpectFirstSection(out.limiter, before, 1);
    // The dump carries no routing, so the header's mode and an edit in progress survive it.
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    EXPECT_TRUE(device->m_routingEdit) << "a routing edit under way stays";
    EXPECT_EQ(device->m_info.currentPreset, 6);
}

TEST_F(R7CObjectMessagesTest, OnlyAnAppliedDumpAnswersTrue)
{
    const std::vector<char> before = Settings();
    struct Row {
        const char* what;
        int channel;
        int kind;
        std::int32_t command;
        std::size_t length;
    };
    // The rows are a device-level index, a channel past the last output, a wrong command, lengths
    // one short or empty, and an unknown kind. Each must answer false and change nothing.
    const Row rows[] = {
        {"device-level index", -1, -1, kDumpCommand, 453},
        {"channel 16", 16, -1, kDumpCommand, 453},
        {"whole channel with another command", 3, -1, 105, 340},
        {"input dump one byte short", 3, -1, kDumpCommand, 339},
        {"output dump one byte short", 12, -1, kDumpCommand, 452},
        {"empty dump", 12, -1, kDumpCommand, 0},
        {"unknown kind", 12, 9, 0, 453},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(Receive(row.channel, row.kind, std::vector<std::uint8_t>(row.length, 0x01), row.command))
            << row.what;
        EXPECT_EQ(Settings(), before) << row.what;
    }
    // Exactly 340 bytes on input channel 3 under the dump command is the accepted shape, so this
    // answers true.
    EXPECT_TRUE(Receive(3, -1, std::vector<std::uint8_t>(340, 0), kDumpCommand));
    // A dump names its channel; the same bytes as a device-level frame are no channel's.
    const std::vector<char> applied = Settings();
    const std::vector<std::uint8_t> bytes(340, 0x01);
    // The same command and length through OnDeviceMessage carry no channel index, so no channel
    // takes them.
    device->OnDeviceMessage(kDumpCommand, std::int32_t(bytes.size()), bytes.data());
    EXPECT_EQ(Settings(), applied);
}

// A report is what one device holds: the other members of a link keep what their own devices hold.
TEST_F(R7CObjectMessagesTest, AReportOnALinkedChannelSetsItsOwnChannelAloneAndNothingIsSent)
{
    // A second device whose output 4 (channel 12) is linked to this device's output 2 (channel 10)
    // across every parameter class.
    constexpr std::int32_t kOtherKey = 8;
    CR7CDevice* other = AddDevice(CR7CDevice::kModel, kOtherKey);
    CLink* link = core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
    link->AddMember(CParamAddress(kKey, 10, 0, 0, 0, 0));
    link->AddMember(CParamAddress(kOtherKey, 12, 0, 0, 0, 0));
    link->SetClassMask(CLink::kLinkAll);
    // Draining the second device's queue isolates frames caused by the report from those its setup
    // made.
    TakeQueue(*other);

    // The report changes only the device it came from. Its linked member keeps 0, and neither
    // device queues a frame to propagate it.
    Receive(10, 0, ReplyBytes(5).Int(0, -900).data);
    EXPECT_EQ(device->GetCurrentSettings().outputs[2].gain.gain, -900);
    EXPECT_EQ(other->GetCurrentSettings().outputs[4].gain.gain, 0);
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_TRUE(TakeQueue(*other).empty());
}

} // namespace
