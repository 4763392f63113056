// The R7C's answers to its read requests: meter reports, channel states, output locks, module records, source
// triplets and sets, FIR chunks and names. Each payload is built here from its byte layout; a frame that does not
// hold its layout, or names an index outside the tables, leaves the device as it was.

#include "core/ISystemPanels.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/R7CModuleSlots.h"
#include "devices/shared/CR7COutputChannel.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/r7c/R7CReplyBytes.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Test fixture around one CR7CDevice model. Receive feeds a reply to HandleReadBackReply, Band,
// Output and Input reach into the current settings, Counts tells whether a reply ends a one-reply
// bulk read, and State snapshots as bytes everything a reply may touch, so a test can compare a
// snapshot taken before a reply with one taken after it.
class R7CReadBackTest : public DeviceModelFixture<CR7CDevice> {
public:
    // The queue is drained at construction so that frames queued while the fixture was set up
    // never appear in a test's later TakeQueue or State check.
    R7CReadBackTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    // Hands the reply over in a buffer of exactly its size, so that the sanitizer sees any read past it.
    bool Receive(std::int32_t command, const std::vector<std::uint8_t>& payload)
    {
        // The copy goes to a heap block of exactly payload.size() bytes, so a read one byte past
        // the declared length leaves the block.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[payload.size()]);
        std::copy(payload.begin(), payload.end(), exact.get());
        // An empty payload reaches the handler as a null pointer with length 0, so each handler
        // must check the length before it reads anything.
        return device->HandleReadBackReply(command, std::int32_t(payload.size()),
                                           payload.empty() ? nullptr : exact.get());
    }
    // With the Monitor panel in the right pane, a meter report posts 24 values: 16 levels (inputs
    // and outputs) and 8 limiter words.
    void ShowMonitor() { core.SetRightPanel(core.GetSystemPanels()->Get(SystemPanel::Monitor)); }

    // Channels 0 to 7 index the inputs, and 8 and up index the outputs at channel minus 8, so
    // Band(10, 3) is slot 3 of outputs[2]; neither index is checked here.
    CFilterDynObj& Band(int channel, int slot)
    {
        CR7CSettings& s = device->GetCurrentSettings();
        return channel < 8 ? s.inputs[std::size_t(channel)].bands[std::size_t(slot)]
                           : s.outputs[std::size_t(channel - 8)].bands[std::size_t(slot)];
    }
    CR7COutputChannel& Output(int n) { return device->GetCurrentSettings().outputs[std::size_t(n)]; }
    CR7CInputChannel& Input(int n) { return device->GetCurrentSettings().inputs[std::size_t(n)]; }

    // Whether one more counted reply ends a bulk read that waits for exactly one.
    template <class Action>
    bool Counts(Action action)
    {
        // Arms a bulk read that waits for exactly one reply; a reply the device counts ends it.
        device->BeginBulkRead(1);
        action();
        // Busy afterwards means the action's reply was not counted, for example a meter report or
        // an acknowledgement.
        const bool counted = !device->IsBulkReadBusy();
        // Resetting to zero ensures no pending read carries over into the next case or test.
        device->BeginBulkRead(0);
        return counted;
    }

    // Everything a reply could change, as bytes: the system-file record, module slots and library, every
    // preset's lock records and source sets, the error count and what was queued.
    std::vector<char> State()
    {
        // Starts from the device's stored system-file bytes, then appends archive records for the
        // state that record does not hold.
        std::vector<char> state = StoredBytes(*device);
        CXPArchive records;
        // For each module slot this appends the slot, its copy and its unlocked flag, so a reply
        // that fills only one of them still changes the snapshot.
        for (int slot = 0; slot < CR7CDevice::kModuleSlots; ++slot) {
            device->GetModuleSlot(slot).Serialize(records);
            device->GetSlotCopy(slot).Serialize(records);
            records.WriteInt(device->m_moduleUnlocked[std::size_t(slot)]);
        }
        // Every library entry is serialized, including entries never read back, because a preset's
        // module record writes into the library.
        for (int entry = 0; entry < CR7CDevice::kModuleLibrarySize; ++entry) {
            CLibraryModule copy = *device->GetModuleLibraryEntry(entry);
            copy.Serialize(records);
        }
        // The bound is inclusive, so lock tables 0 through kPresetSlots are all captured; the
        // tests read table 0 for the current settings and numbered tables for presets.
        for (int preset = 0; preset <= CR7CDevice::kPresetSlots; ++preset)
            for (int o = 0; o < CR7CDevice::kOutputs; ++o)
                device->LocksOfPreset(preset)[o].Serialize(records);
        // Each entry is packed into one int with the source above the low eight bits and the
        // enable in them; for example, source 11 with enable 3 gives 0xB03.
        auto addSets = [&](const CR7CSourceSelectSets& sets) {
            for (const CSourceSelectObj& e : sets.setA)
                records.WriteInt(e.source << 8 | e.enable);
            for (const CSourceSelectObj& e : sets.setB)
                records.WriteInt(e.source << 8 | e.enable);
            for (const CSourceSelectObj& e : sets.setC)
                records.WriteInt(e.source << 8 | e.enable);
        };
        addSets(device->m_sourceSets);
        for (const CR7CSourceSelectSets& sets : device->m_presetSourceSets)
            addSets(sets);
        // The error count comes from the meter report's 57th word, and selectedEQBand is reset by
        // a channel state, so both must appear in the snapshot.
        records.WriteInt(device->m_errorCount);
        records.WriteInt(device->GetPanelState().selectedEQBand);
        // TakeQueue empties the queue, so each State call records only the frames queued since the
        // previous one; equal snapshots therefore also mean nothing was sent.
        for (const QueuedDeviceFrame& f : TakeQueue())
            records.WriteInt(f.command);
        const std::vector<char> bytes = records.ReadAll();
        state.insert(state.end(), bytes.begin(), bytes.end());
        return state;
    }
};

// ---- meters ----

TEST_F(R7CReadBackTest, MeterWordsBecomeLevelsInHundredthsOfADecibelWithSilenceAtTheFloor)
{
    // word is the 4-byte word index in the 56-word report; channel and kind give the posted
    // value's address (kind 7 is a level, 8 a limiter word), and expected is in hundredths of a
    // dB.
    struct Case {
        const char* what;
        int word;
        std::int32_t value;
        int channel;
        int kind;
        std::int32_t expected;
    };
    // The word layout the cases use: 0 to 7 are input levels; 40 to 43 are the limiters of outputs
    // 0 to 3; 44 to 47 are their levels; 48 to 51 and 52 to 55 repeat this for outputs 4 to 7, so
    // output 5's limiter is word 49. Half scale is 602 below full scale (-76 - 602 = -678), and
    // zero or all-ones words give INT_MIN.
    const Case cases[] = {
        {"input 0 at full scale", 0, 1 << 23, 0, 7, 76},
        {"input level flags ignored", 0, (1 << 23) | (1 << 30), 0, 7, 76},
        {"input 0 silent", 0, 0, 0, 7, INT_MIN},
        {"input 0 all ones", 0, -1, 0, 7, INT_MIN},
        {"output 0 at full scale", 44, 1 << 23, 8, 7, -76},
        {"output 0 at half scale", 44, 1 << 22, 8, 7, -678},
        {"output 0 silent", 44, 0, 8, 7, INT_MIN},
        {"output 0 all ones", 44, -1, 8, 7, INT_MIN},
        {"output 4 from the second half", 52, 1 << 23, 12, 7, -76},
        {"output 0 limiter at 2^24", 40, 1 << 24, 8, 8, 0},
        {"output 5 limiter at 2^23", 49, 1 << 23, 13, 8, -602},
    };
    // The monitor shows every meter, so each case's word is posted whichever channel it belongs
    // to.
    ShowMonitor();
    // Drains what showing the monitor posted, so that only the report's message is counted.
    window.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A zeroed 224-byte report with only the case's word set; every other meter reads silent.
        ReplyBytes report(4 * 56);
        // The byte offset is four times the word index, for example word 44 is at byte 176.
        report.Int(std::size_t(4 * c.word), c.value);
        EXPECT_TRUE(Receive(111, report.data));
        const auto posted = window.Take();
        ASSERT_EQ(posted.size(), 1u);
        // The monitor shows the eight input levels and both words of each output.
        EXPECT_EQ(posted[0].values.size(), 24u);
        bool found = false;
        for (const CParamValue& v : posted[0].values)
            if (v.GetAddress().GetChannel() == c.channel && v.GetAddress().GetObjectType() == c.kind) {
                EXPECT_EQ(v.GetHundredths(), c.expected);
                found = true;
            }
        EXPECT_TRUE(found);
    }
}

// A report is dropped when no shown panel has meters, and a report one byte short of 224 is
// dropped even when the monitor is shown.
TEST_F(R7CReadBackTest, AMeterReportMovesNothingWhileNoMeterIsShownAndAShortOneIsIgnored)
{
    core.SetRightPanel(core.GetSystemPanels()->Get(SystemPanel::Linking));
    window.Take();
    EXPECT_TRUE(Receive(111, ReplyBytes(4 * 56).data));
    EXPECT_TRUE(window.Take().empty());

    ShowMonitor();
    window.Take();
    EXPECT_TRUE(Receive(111, ReplyBytes(4 * 56 - 1).data));
    EXPECT_TRUE(window.Take().empty());
    // Even a whole report leaves a one-reply bulk read busy, because meter reports are
    // unsolicited.
    EXPECT_FALSE(Counts([&] { Receive(111, ReplyBytes(4 * 56).data); })) << "meters are no reply of a read";
}

TEST_F(R7CReadBackTest, MetersAreTakenForWhatTheRightPaneShows)
{
    // kinds counts the applied values per meter kind, and moduleBoxes says whether the module
    // boxes are asked to redraw.
    struct Case {
        const char* what;
        std::optional<SystemPanel> right;
        std::map<int, int> kinds; // values applied per meter kind
        bool moduleBoxes;
    };
    // The system view takes only outputs (8 levels, 8 limiter words); the monitor adds the 8 input
    // levels, giving 16 levels.
    const Case cases[] = {
        {"system view: every output's level and limiter word for its module boxes",
         SystemPanel::SystemView,
         {{7, 8}, {8, 8}},
         true},
        {"monitor: the input levels and both words of each output", SystemPanel::Monitor, {{7, 16}, {8, 8}}, false},
        {"a panel without meters", SystemPanel::Linking, {}, false},
        {"nothing in the right pane", std::nullopt, {}, false},
    };
    // Returns the first posted message with the given id, or end() when none was posted.
    auto find = [](const std::vector<RecordingWindow::Posted>& posted, UINT id) {
        return std::find_if(posted.begin(), posted.end(),
                            [id](const RecordingWindow::Posted& p) { return p.id == id; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // std::nullopt clears the right pane, which is the case where no panel is shown at all.
        core.SetRightPanel(c.right ? core.GetSystemPanels()->Get(*c.right) : nullptr);
        window.Take();
        ReplyBytes report(4 * 56);
        // Byte 176 is word 44, output 0's level; full scale gives -76 on channel 8.
        report.Int(4 * 44, 1 << 23); // output 0's level
        EXPECT_TRUE(Receive(111, report.data));
        const auto posted = window.Take();
        EXPECT_EQ(RecordingWindow::Count(posted, WM_REDRAW_MODULE_OBJECTS), c.moduleBoxes ? 1 : 0);
        const auto applied = find(posted, WM_DEVICE_REPORT);
        if (c.kinds.empty()) {
            EXPECT_EQ(applied, posted.end()) << "nothing is applied while no meter shows";
            continue;
        }
        ASSERT_NE(applied, posted.end());
        std::map<int, int> kinds;
        for (const CParamValue& v : applied->values) {
            ++kinds[v.GetAddress().GetObjectType()];
            if (v.GetAddress().GetChannel() == 8 && v.GetAddress().GetObjectType() == 7) {
                EXPECT_EQ(v.GetHundredths(), -76);
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        // The module boxes are redrawn after the levels they show were applied.
        if (c.moduleBoxes) {
            // Compares positions in the posted sequence: the report must come before the redraw
            // request.
            EXPECT_LT(applied - posted.begin(), find(posted, WM_REDRAW_MODULE_OBJECTS) - posted.begin());
        }
    }
}

TEST_F(R7CReadBackTest, TheWordAfterTheMetersIsTheMessageErrorCount)
{
    // A 57-word report; the extra word at byte 224 carries the message error count.
    ReplyBytes report(4 * 57);
    report.Int(224, 17);
    Receive(111, report.data);
    EXPECT_EQ(device->m_errorCount, 17);
    // Without the word the count stays.
    Receive(111, ReplyBytes(4 * 56).data);
    EXPECT_EQ(device->m_errorCount, 17);
}

// ---- channel state ----

TEST_F(R7CReadBackTest, AnOutputStateSetsItsBandsFiltersLimiterAndSourcesWithoutMarkingThePreset)
{
    // Preset, routing mode and selected band are set beforehand so the test can see which of them
    // a read-back state leaves alone; the band selection is the only one expected to change, to
    // -1.
    device->m_info.currentPreset = 3;
    device->GetCurrentHeader().routingMode = 2;
    device->GetPanelState().selectedEQBand = 5;
    // Slot 0 shows band 1, slot 3 band 0; the rest are not in use.
    const std::vector<R7CBandRecord> bands = {{0, 1, 120000, -450, 250, 1}, {1, -1}, {2, -1}, {3, 0, 8000, 300, 90, 0}};
    // Channel 10 is output 2, so every check goes to Output(2) and Band(10, …).
    const std::vector<std::uint8_t> state = R7COutputState(10, bands);

    // A channel state is a counted reply of a bulk read.
    EXPECT_TRUE(Counts([&] { EXPECT_TRUE(Receive(179, state)); }));

    EXPECT_EQ(Output(2).gain.gain, -350);
    EXPECT_EQ(Output(2).gain.flags & 0x3, 0x2) << "polarity on, mute off";
    EXPECT_EQ(Output(2).delay.delay, 1250);
    EXPECT_EQ(Band(10, 0).bandState, 0);
    EXPECT_EQ(Band(10, 0).bandNumber, 1);
    EXPECT_EQ(Band(10, 0).frequency, 120000);
    EXPECT_EQ(Band(10, 0).gain, -450);
    EXPECT_EQ(Band(10, 0).q, 250);
    EXPECT_EQ(Band(10, 0).flags, 1);
    EXPECT_EQ(Band(10, 3).bandNumber, 0);
    EXPECT_EQ(Band(10, 3).frequency, 8000);
    EXPECT_EQ(Band(10, 3).gain, 300);
    EXPECT_EQ(Band(10, 1).bandState, -1);
    EXPECT_EQ(Band(10, 1).gain, 0) << "a slot not in use takes the defaults only";
    EXPECT_EQ(Output(2).highPass.frequency, 4000);
    EXPECT_EQ(Output(2).highPass.flags, 1);
    EXPECT_EQ(Output(2).lowPass.frequency, 1800000);
    EXPECT_EQ(Output(2).lowPass.flags, 0);
    // The threshold arrives as -300 relative to the 22 dB maximum, giving 2200 - 300 = 1900.
    EXPECT_EQ(Output(2).limiter.threshold1, 1900) << "sent relative to the maximum level";
    EXPECT_EQ(Output(2).limiter.attack1, 2000);
    EXPECT_EQ(Output(2).sourceGains[1].gain, -1200);
    EXPECT_EQ(Output(2).sourceGains[1].flags & 1, 1);
    EXPECT_EQ(Output(2).sourceSelects[1].source, 5);
    EXPECT_EQ(device->m_info.currentPreset, 3) << "the device's own state marks nothing modified";
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 2) << "the device's routing is kept";
    EXPECT_FALSE(device->m_routingEdit);
    EXPECT_FALSE(device->m_suppressModified);
    // Selecting no band (-1) keeps the panel from holding a band index that the new state may no
    // longer use.
    EXPECT_EQ(device->GetPanelState().selectedEQBand, -1);
    EXPECT_TRUE(TakeQueue().empty()) << "nothing goes back to the device";
}

TEST_F(R7CReadBackTest, WithNoBandInUseTheFiltersAreTheFirstTwoShownBands)
{
    // Slot 4 is put in use first; after the reply it must be -1, so the state replaces every slot
    // rather than only the ones it lists.
    Output(0).bands[4].bandState = 0;
    Output(0).bands[4].bandNumber = 0;
    Receive(179, R7COutputState(8, {}));
    EXPECT_EQ(device->GetOutputEQBandCount(8, 0), 0);
    EXPECT_EQ(Output(0).highPass.frequency, 4000);
    EXPECT_EQ(Output(0).lowPass.frequency, 1800000);
    EXPECT_EQ(Output(0).bands[4].bandState, -1);
}

TEST_F(R7CReadBackTest, AnInputStateSetsTheCompressorDynamicBandsAndHighPass)
{
    // Input channel 2 with slot 0 showing band 0 at gain 600; the compressor threshold arrives as
    // -1000 relative to 2200, giving 1200.
    Receive(179, R7CInputState(2, {{0, 0, 2500, 600, 141, 0}}));
    const CR7CInputChannel& in = Input(2);
    EXPECT_EQ(in.bands[0].gain, 600);
    EXPECT_EQ(in.highPass.frequency, 4000);
    EXPECT_EQ(in.compressor.GetValue(CParamAddress(kKey, 2, 5, 0, 0, 0)).GetHundredths(), 2200 - 1000);
    const CDEQObj& deq = in.dynamicBands[1];
    EXPECT_EQ(deq.GetValue(CParamAddress(kKey, 2, 6, 10, 1, 0)).GetInt(), 0x21);
    EXPECT_EQ(deq.GetValue(CParamAddress(kKey, 2, 6, 12, 1, 0)).GetInt(), 0xA) << "the top four mode bits";
    EXPECT_EQ(in.sourceGains[3].gain, -1200);
}

// Thresholds arrive relative to the maximum level (22 dB): a word near either end of what a word holds is the nearest
// threshold the block takes, not a sum wrapped round into range.
TEST_F(R7CReadBackTest, ThresholdWordsAtEitherEndOfAWordAreLimitedToTheNearestThreshold)
{
    // INT_MAX - 2199 is the smallest word whose sum with 2200 overflows (by one); it must still
    // give 2200, and INT_MIN must give the lowest threshold, -3000.
    for (const auto& [word, threshold] :
         {std::pair{INT_MAX, 2200}, std::pair{INT_MAX - 2199, 2200}, std::pair{INT_MIN, -3000}}) {
        SCOPED_TRACE(word);
        // Byte 236 holds the input's compressor threshold; dynamic-band records are 44 bytes from
        // byte 260, so 260 + 88 + 20 is band 2's threshold.
        Receive(179, Patched(Patched(R7CInputState(2, {}), 236, word), 260 + 44 * 2 + 20, word));
        EXPECT_EQ(Input(2).compressor.threshold, threshold);
        EXPECT_EQ(Input(2).dynamicBands[2].threshold, threshold);
        // Channel 9 is output 1; bytes 440 and 460 hold its two limiter thresholds.
        Receive(179, Patched(Patched(R7COutputState(9, {}), 440, word), 460, word));
        const auto& limiter = device->GetCurrentSettings().outputs[1].limiter;
        EXPECT_EQ(limiter.threshold1, threshold);
        EXPECT_EQ(limiter.threshold2, threshold);
    }
}

// A channel state holding a value out of the program's range is taken: only that value is limited, as its
// block's set rule limits it, and every other value of the block is taken as reported.
TEST_F(R7CReadBackTest, AStateWithAValueOutOfRangeIsTakenWithThatValueLimited)
{
    // Byte 252 (the compressor ratio) is set to 0 and limited to 1; dynamic band 2's ratio at 260
    // + 88 + 36 is set to 1 and limited to 2. The thresholds and frequency that follow show that
    // the rest of each block was still taken.
    Receive(179, Patched(Patched(R7CInputState(2, {}), 252, 0), 260 + 44 * 2 + 36, 1));
    const CR7CInputChannel& in = Input(2);
    EXPECT_EQ(in.compressor.ratio, 1);
    EXPECT_EQ(in.compressor.threshold, 2200 - 1000);
    EXPECT_EQ(in.dynamicBands[2].ratio, 2);
    EXPECT_EQ(in.dynamicBands[2].frequency, 100000);
    EXPECT_EQ(in.dynamicBands[2].threshold, 2200 - 1000);

    // Byte 480 holds output 1's limiter split frequency; 0 is limited to 2000, while the threshold
    // (-300, giving 1900) and attack are taken as sent.
    Receive(179, Patched(R7COutputState(9, {{0, 0, 1000, 100, 100, 0}}), 480, 0));
    const auto& limiter = device->GetCurrentSettings().outputs[1].limiter;
    EXPECT_EQ(limiter.splitFrequency, 2000);
    EXPECT_EQ(limiter.threshold1, 2200 - 300);
    EXPECT_EQ(limiter.attack2, 2000);
    // The settings stay valid even though the frame held values out of range.
    EXPECT_TRUE(device->GetCurrentSettings().IsValid());
}

// ---- output locks ----

TEST_F(R7CReadBackTest, OutputLocksGoToTheRecordsOfTheBandsTheyNumber)
{
    // Output 1 shows band 0 in slot 5 and band 1 in slot 2.
    for (auto [slot, number] : {std::pair{5, 0}, std::pair{2, 1}}) {
        // Lock records are numbered by band, not slot, so slots are put in use first to give
        // records 0 and 1 somewhere to go.
        Output(1).bands[std::size_t(slot)].bandState = 0;
        Output(1).bands[std::size_t(slot)].bandNumber = std::int8_t(number);
    }
    // A locks reply for channel 9 (output 1), preset 0, with two band records, counts as the reply
    // of a bulk read.
    EXPECT_TRUE(Counts([&] { EXPECT_TRUE(Receive(181, R7COutputLocksReply(9, 0, 2))); }));
    const CR7COutputLocks& locks = device->LocksOfPreset(0)[1];
    EXPECT_EQ(locks.gain.minimum, -2000);
    EXPECT_EQ(locks.gain.maximum, 600);
    EXPECT_EQ(locks.gain.flags, 0x11u);
    EXPECT_EQ(locks.delay.maximum, 3000);
    EXPECT_EQ(locks.highPass.flags, 0x33u);
    EXPECT_EQ(locks.limiter.threshold1Maximum, 4);
    EXPECT_EQ(locks.bands[5].qMaximum, 1000) << "record 0";
    EXPECT_EQ(locks.bands[2].qMaximum, 1001) << "record 1";
    EXPECT_EQ(locks.bands[0].qMaximum, 12800) << "a slot not in use keeps its record";

    // A preset's records sit two bytes further on.
    Receive(181, R7COutputLocksReply(9, 7, 0));
    EXPECT_EQ(device->LocksOfPreset(7)[1].limiter.threshold1Maximum, 4);
}

TEST_F(R7CReadBackTest, LocksReadBeforeTheOutputsStateReachTheBandsTheStateNumbers)
{
    // A session reads the locks first: no band of output 2 is in use yet, so no record has a band to go to.
    Receive(181, R7COutputLocksReply(10, 0, 2));
    EXPECT_EQ(device->LocksOfPreset(0)[2].bands[3].qMaximum, 12800);
    // The state puts band 1 in slot 0 and band 0 in slot 3, which decides where records 0 and 1
    // land.
    Receive(179, R7COutputState(10, {{0, 1}, {3, 0}}));
    const CR7COutputLocks& locks = device->LocksOfPreset(0)[2];
    EXPECT_EQ(locks.bands[3].qMaximum, 1000) << "band 0";
    EXPECT_EQ(locks.bands[0].qMaximum, 1001) << "band 1";
    EXPECT_EQ(locks.bands[1].qMaximum, 12800) << "a slot not in use is unlocked";
}

TEST_F(R7CReadBackTest, AnAcknowledgementIsOnlyAnAcknowledgement)
{
    // Taken before any reply, so every row must leave exactly this snapshot behind.
    const std::vector<char> before = State();
    struct Row {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool taken;
    };
    // taken is the handler's return value: a zero first byte is accepted, and a non-zero one,
    // including a locks frame whose first byte is 9, is refused. In every row nothing changes and
    // no bulk read is counted.
    const Row rows[] = {
        {"non-zero first byte", ReplyBytes(4).Int(0, 1).data, false},
        {"locks of an output: first byte 9", R7COutputLocksReply(9, 0, 0), false},
        {"a bare zero names no output", ReplyBytes(4).data, true},
        {"a zero first byte with a whole layout still names no output", ReplyBytes(72).Int(0, 0x100).data, true},
    };
    // Commands 180 and 182 are the acknowledgements; both are checked against every row.
    for (std::int32_t command : {180, 182})
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << command << ": " << row.what);
            EXPECT_FALSE(Counts([&] { EXPECT_EQ(Receive(command, row.payload), row.taken); }));
            EXPECT_EQ(State(), before);
        }
}

// ---- module records ----

TEST_F(R7CReadBackTest, AModuleRecordFillsTheSlotAndItsCopy)
{
    struct Case {
        const char* what;
        std::string password;
        bool unlockedAfter;
    };
    // Each case runs the same module record and differs only in the password, which decides the
    // unlocked flag.
    const Case cases[] = {{"no password keeps the slot unlocked", "", true}, {"a password locks it", "pw", false}};
    device->m_info.currentPreset = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before each case so that the flag after the reply shows what the password did.
        device->m_moduleUnlocked[2] = 1;
        EXPECT_TRUE(Counts([&] { EXPECT_TRUE(Receive(177, R7CModuleReply(2, 0, c.password))); }));
        const CLibraryModule& module = device->GetModuleSlot(2);
        EXPECT_EQ(module.identifier.Value().data[15], 0x5A);
        EXPECT_EQ(module.firstText, "Main left");
        EXPECT_EQ(module.displayName, "Two-way top");
        EXPECT_EQ(module.channelNames[1], "High");
        EXPECT_EQ(module.thirdText, "Notes");
        EXPECT_EQ(module.channelCount, 2);
        EXPECT_EQ(module.valueD, 3);
        EXPECT_EQ(module.password, c.password);
        EXPECT_EQ(module.channelBytes[1], 5);
        EXPECT_EQ(module.gain.gain, -250);
        EXPECT_EQ(module.gain.flags & 0x3, 0x1);
        EXPECT_EQ(module.delay.delay, 700);
        EXPECT_EQ(module.delay.delay2, 20);
        EXPECT_EQ(device->m_moduleUnlocked[2] != 0, c.unlockedAfter);
        // The slot's copy must serialize to the same bytes as the slot itself.
        EXPECT_EQ(StoredBytes(device->GetSlotCopy(2)), StoredBytes(device->GetModuleSlot(2)));
        // Preset 4 stays current, so filling a slot is not counted as an edit.
        EXPECT_EQ(device->m_info.currentPreset, 4) << "the device's own module is no change to the preset";
    }
}

TEST_F(R7CReadBackTest, APresetsModuleRecordFillsItsLibraryEntryInItsOwnArrangement)
{
    const std::vector<char> slot = StoredBytes(device->GetModuleSlot(2));
    // A cleared module is the baseline that untouched library entries must match.
    CLibraryModule cleared;
    ClearModule(cleared);
    const std::vector<char> clearedBytes = StoredBytes(cleared);
    CLibraryModule unread = *device->GetModuleLibraryEntry(3);
    EXPECT_EQ(StoredBytes(unread), clearedBytes) << "an entry never read back is cleared";
    // The record names slot 2 of preset 4 and lands in library entry 3.
    EXPECT_TRUE(Counts([&] { Receive(177, R7CModuleReply(2, 4, "pw")); }));
    for (int other : {0, 2, 4, 99}) {
        CLibraryModule entry = *device->GetModuleLibraryEntry(other);
        EXPECT_EQ(StoredBytes(entry), clearedBytes) << "entry " << other;
    }
    // Index 100 is past the library and gives a null pointer, while 99 is a real entry.
    EXPECT_EQ(device->GetModuleLibraryEntry(100), nullptr);
    // A preset's record must not touch the current settings' slot 2.
    EXPECT_EQ(StoredBytes(device->GetModuleSlot(2)), slot) << "the slots are the current settings'";
    const CLibraryModule& entry = *device->GetModuleLibraryEntry(3);
    EXPECT_EQ(entry.firstText, "Main left");
    EXPECT_EQ(entry.channelNames[0], "Low");
    EXPECT_EQ(entry.channelCount, 2);
    EXPECT_EQ(entry.valueD, 3);
    EXPECT_EQ(entry.password, "pw");
    EXPECT_EQ(entry.channelBytes[0], 4);
    EXPECT_EQ(entry.channelBytes[1], 5);
    EXPECT_EQ(entry.gain.gain, -250);
    EXPECT_EQ(entry.gain.flags & 0x1, 1);
    EXPECT_EQ(entry.delay.delay, 700);
}

// ---- source triplets and sets ----

TEST_F(R7CReadBackTest, TripletsAndSourceSetsOfTheCurrentSettingsGoThroughTheSourceCommands)
{
    ReplyBytes triplet(32);
    // Word 0 is the input (3) and word 4 the preset (0, the current settings); three 8-byte
    // entries follow from byte 8, each an int source and an enable byte at +4.
    triplet.Int(0, 3).Int(4, 0);
    for (int l = 0; l < 3; ++l)
        triplet.Int(8 + 8 * l, 4 + l).Byte(12 + 8 * l, 2);
    EXPECT_TRUE(Counts([&] { Receive(183, triplet.data); }));
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(device->GetCurrentSettings().triplets[3].entries[std::size_t(l)].source, 4 + l);
        EXPECT_EQ(device->GetCurrentSettings().triplets[3].entries[std::size_t(l)].enable, 2);
    }

    // 8 header bytes, then 32 entries of 8 bytes: entries 0 to 7 are setA, 8 to 15 setB, 16 to 31
    // setC, so entry 20 is setC[4] and entry 31 is setC[15].
    ReplyBytes sets(264);
    for (int e = 0; e < 32; ++e)
        sets.Int(8 + 8 * e, e % 8).Byte(12 + 8 * e, 1);
    sets.Int(8 + 8 * 20, 11).Byte(12 + 8 * 20, 3); // a Dante source past the eighth
    // Unlike a triplet, a current-settings set reply does not end a bulk read.
    EXPECT_FALSE(Counts([&] { Receive(185, sets.data); }));
    EXPECT_EQ(device->m_sourceSets.setA[6].source, 6);
    EXPECT_EQ(device->m_sourceSets.setB[2].enable, 1);
    EXPECT_EQ(device->m_sourceSets.setC[4].source, 11);
    EXPECT_EQ(device->m_sourceSets.setC[4].enable, 3);
    EXPECT_EQ(device->m_sourceSets.setC[15].source, 7);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CReadBackTest, APresetsTripletsAndSetsAreReadAsBlocks)
{
    ReplyBytes triplet(32);
    // Input 1 of preset 6; entry 2 has source 7 and enable 1.
    triplet.Int(0, 1).Int(4, 6).Int(8 + 8 * 2, 7).Byte(12 + 8 * 2, 1);
    Receive(183, triplet.data);
    EXPECT_EQ(device->SettingsOfPreset(6)->triplets[1].entries[2].source, 7);
    EXPECT_EQ(device->SettingsOfPreset(6)->triplets[1].entries[2].enable, 1);

    ReplyBytes sets(264);
    // Sets for preset 9 land in m_presetSourceSets[8]; entry 31 is setC[15].
    sets.Int(0, 9).Int(8 + 8 * 31, 5).Byte(12 + 8 * 31, 3);
    Receive(185, sets.data);
    EXPECT_EQ(device->m_presetSourceSets[8].setC[15].source, 5);
    EXPECT_EQ(device->m_presetSourceSets[8].setC[15].enable, 3);
}

// ---- FIR data ----

TEST_F(R7CReadBackTest, AFirChunkIsKeptForAnOutputTheFirConfigurationUses)
{
    device->GetCurrentHeader().firMode = 1;
    // Mask 0x4 enables only output 2, so chunks for other outputs are dropped.
    device->GetCurrentHeader().firChannelMask = 0x4;
    // 16 header bytes (output, preset, chunk index and one more word) followed by 256
    // coefficients; coefficient i of chunk m is stored at m * 256 + i, so chunk 3, i = 17 lands at
    // index 785 with value 3017.
    auto chunk = [](std::int32_t output, std::int32_t preset, std::int32_t m) {
        ReplyBytes bytes(16 + 1024);
        bytes.Int(0, output).Int(4, preset).Int(8, m);
        for (int i = 0; i < 256; ++i)
            bytes.Int(16 + 4 * i, 1000 * m + i);
        return bytes.data;
    };
    EXPECT_FALSE(Counts([&] { Receive(149, chunk(2, 0, 3)); })) << "the current settings' chunks are extra";
    EXPECT_EQ(Output(2).firCoefficients[3 * 256 + 17], 3017);
    Receive(149, chunk(1, 0, 3));
    EXPECT_EQ(Output(1).firCoefficients[3 * 256 + 17], 0) << "output 1 has no FIR filter";
    // A preset's chunk counts toward a bulk read even for output 1, which the mask leaves out.
    EXPECT_TRUE(Counts([&] { Receive(149, chunk(1, 5, 0)); })) << "a preset's chunk counts, kept or not";

    // A 4-byte preset number followed by eight 64-byte names; output 6's name starts at 4 + 384.
    ReplyBytes names(4 + 8 * 64);
    names.Int(0, 5).Text(4 + 64 * 6, "Horn EQ");
    EXPECT_TRUE(Counts([&] { Receive(151, names.data); }));
    EXPECT_EQ(device->SettingsOfPreset(5)->outputs[6].firName, CUTF8String("Horn EQ"));
}

// ---- damaged frames ----

TEST_F(R7CReadBackTest, ShortOrOutOfRangeRepliesLeaveTheDeviceAsItWas)
{
    // With the monitor shown, a wrongly accepted meter report would post something and fail the
    // window check.
    ShowMonitor();
    // Slot 0 of output 1 is put in use so that a wrongly accepted locks reply would have a record
    // to write.
    Output(1).bands[0].bandState = 0;
    Output(1).bands[0].bandNumber = 0;
    struct Row {
        const char* what;
        std::int32_t command;
        std::vector<std::uint8_t> payload;
    };
    const std::vector<std::uint8_t> inputState = R7CInputState(2, {});
    const std::vector<std::uint8_t> outputState = R7COutputState(9, {{0, 0, 1000, 100, 100, 0}});
    const std::vector<std::uint8_t> locks = R7COutputLocksReply(9, 0, 1);
    const std::vector<std::uint8_t> module = R7CModuleReply(1, 0, "x");
    // Each row either cuts a valid frame short by one byte or patches one field out of range: a
    // channel, preset, slot, band state, record count or channel count.
    std::vector<Row> rows = {
        {"meter report one byte short", 111, ReplyBytes(223).data},
        {"channel state without its channel", 179, ReplyBytes(3).data},
        {"channel 16", 179, ReplyBytes(552).Int(0, 16).data},
        {"channel -1", 179, ReplyBytes(552).Int(0, -1).data},
        {"input state one byte short", 179, Cut(inputState, 1)},
        {"output state one byte short", 179, Cut(outputState, 1)},
        {"output state with an unknown band state", 179, Patched(outputState, 32 + 24 * 3 + 20, 7)},
        {"locks of an input", 181, Patched(locks, 0, 7)},
        {"locks of preset 101", 181, Patched(locks, 4, 101)},
        {"locks with 17 band records", 181, Patched(locks, 68, 17)},
        {"locks one byte short of their band record", 181, Cut(locks, 1)},
        {"locks without their count", 181, ReplyBytes(69).Int(0, 9).data},
        {"module one byte short", 177, Cut(module, 1)},
        {"module of slot 8", 177, Patched(module, 0, 8)},
        {"module of preset -1", 177, Patched(module, 4, -1)},
        {"module with seven channels", 177, PatchedByte(module, 484, 7)},
        {"module with a negative channel count", 177, PatchedByte(module, 484, 0xFF)},
        {"triplet one byte short", 183, ReplyBytes(31).data},
        {"triplet of input 8", 183, ReplyBytes(32).Int(0, 8).data},
        {"triplet of preset 101", 183, ReplyBytes(32).Int(4, 101).data},
        {"sets one byte short", 185, ReplyBytes(263).data},
        {"sets of preset 101", 185, ReplyBytes(264).Int(0, 101).data},
        {"FIR chunk of output 8", 149, ReplyBytes(1040).Int(0, 8).data},
        {"FIR chunk 4", 149, ReplyBytes(1040).Int(8, 4).data},
        {"FIR chunk -1", 149, ReplyBytes(1040).Int(8, -1).data},
        {"FIR chunk of preset 101", 149, ReplyBytes(1040).Int(4, 101).data},
        {"FIR chunk one byte short", 149, ReplyBytes(1039).data},
        {"FIR names one byte short", 151, ReplyBytes(515).data},
        {"FIR names of preset -1", 151, ReplyBytes(516).Int(0, -1).data},
    };
    // An empty payload for each command reaches the handler as null with length 0.
    for (std::int32_t command : {111, 149, 151, 177, 179, 180, 181, 182, 183, 185})
        rows.push_back({"empty", command, {}});
    // FIR is enabled on every output so that any wrongly accepted chunk or name would change the
    // snapshot.
    device->GetCurrentHeader().firMode = 1;
    device->GetCurrentHeader().firChannelMask = 0xFF;
    window.Take();
    const std::vector<char> before = State();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each command is still recognized, so the handler returns true even though the frame is
        // dropped.
        EXPECT_TRUE(Receive(row.command, row.payload));
        EXPECT_EQ(State(), before);
        EXPECT_TRUE(window.Take().empty());
    }
}

TEST_F(R7CReadBackTest, OtherCommandsAreNotReadBackReplies)
{
    const std::vector<char> before = State();
    // None of these commands is a read-back reply; the 600-byte payload starts with 9, which would
    // name a valid output for a channel state, yet every one returns false and changes nothing.
    for (std::int32_t command : {100, 104, 110, 114, 118, 119, 120, 128, 132, 135, 178, 184, 186, 187, 1066})
        EXPECT_FALSE(Receive(command, ReplyBytes(600).Int(0, 9).data)) << command;
    EXPECT_EQ(State(), before);
}

} // namespace
