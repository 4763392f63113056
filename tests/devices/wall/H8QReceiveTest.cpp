// What the H8Q does with the controller's answers: the page table, panes, users, timed presets, clock and service
// answers, the relay of actions done on the controller, and answers that do not fit their layout.

#include "comm/CDSPDevice.h"
#include "core/CUserInfo.h"
#include "devices/wall/CW3LDevice.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/wall/H8QFixture.h"
#include "tests/devices/wall/H8QPaneBytes.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace h8q_test {
namespace {

// The answer to a pane request: the slot, then the pane's record.
std::vector<std::uint8_t> PaneAnswer(std::int32_t kind, std::int32_t slot)
{
    // The answer's slot word matches the slot inside the record, as SampleWire builds it with the
    // same slot.
    return Bytes().Int(slot).Raw(SampleWire(kind, slot)).data;
}

// Checks the table rule the device keeps. The item count equals the number of slots holding a
// pane, and each page below the count has a word whose top byte names a slot holding a pane of the
// kind in its low byte. Every page from the count on has word 0, so PageWord(2, 5) on page 1 needs
// a kind-2 pane in slot 5.
void ExpectPageRule(const CH8QDevice& device)
{
    int panes = 0;
    for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot)
        panes += device.GetItem(slot) != nullptr;
    EXPECT_EQ(device.GetItemCount(), panes);
    for (int page = 0; page < CH8QDevice::kItemSlots; ++page) {
        const std::uint32_t word = device.GetItemSlotWord(page);
        if (page >= device.GetItemCount()) {
            EXPECT_EQ(word, 0u) << "page " << page;
            continue;
        }
        const CRemoteControlItemData* pane = device.GetItem(int(word >> 24));
        ASSERT_NE(pane, nullptr) << "page " << page;
        EXPECT_EQ(pane->GetKind(), std::int32_t(word & 0xFF));
    }
}

// A wall controller that records the command of each device message it gets, to show that relayed
// actions pass it by.
class RecordingW3L : public CW3LDevice {
public:
    using CW3LDevice::CW3LDevice;
    void OnDeviceMessage(std::int32_t command, std::int32_t, const std::uint8_t*) override
    {
        received.push_back(command);
    }
    std::vector<std::int32_t> received;
};

TEST_F(H8QTest, APageTableAnswerReplacesTheTableKeepingItsRuleAndAsksForEachPane)
{
    const struct {
        const char* name;
        std::int32_t count;
        std::vector<std::uint32_t> words; // as sent, the count first
        int selectedBefore;
        std::vector<std::uint32_t> table; // the used pages after the answer
        std::vector<std::int32_t> requested;
        int selectedAfter;
    } cases[] = {
        {"two used pages of a hundred",
         100,
         {PageWord(1, 3), PageWord(2, 5)},
         4,
         {PageWord(1, 3), PageWord(2, 5)},
         {3, 5},
         1},
        {"a zero word between",
         3,
         {PageWord(1, 3, 0x3), 0, PageWord(4, 9)},
         0,
         {PageWord(1, 3, 0x3), PageWord(4, 9)},
         {3, 9},
         0},
        {"a word past the count", 1, {PageWord(1, 3), PageWord(2, 5)}, 0, {PageWord(1, 3)}, {3}, 0},
        {"a slot named twice", 2, {PageWord(1, 3), PageWord(2, 3)}, 1, {PageWord(1, 3)}, {3}, 0},
        {"a word of no pane kind", 2, {PageWord(9, 3), PageWord(2, 5)}, 0, {PageWord(2, 5)}, {5}, 0},
        {"a slot past the table", 2, {PageWord(1, 100), PageWord(2, 5)}, 0, {PageWord(2, 5)}, {5}, 0},
        {"no used page", 0, {}, 2, {}, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CH8QDevice* device = Add();
        // Panes held before: slot 3 is named again, slot 7 is not and goes.
        device->SetItemSlot(3, PageWord(1, 3), SamplePane(1));
        device->SetItemSlot(7, PageWord(3, 7), SamplePane(3));
        device->SetSelectedPage(c.selectedBefore);
        ClearQueue(*device);

        Bytes answer;
        answer.Int(c.count);
        // The count is written first. Words up to the count are padded with zeros when the case
        // lists fewer, and any listed words beyond the count follow as trailing data the device
        // must ignore.
        for (std::int32_t i = 0; i < c.count; ++i)
            answer.Int(i < std::int32_t(c.words.size()) ? std::int32_t(c.words[std::size_t(i)]) : 0);
        if (c.count < std::int32_t(c.words.size()))
            for (std::size_t i = std::size_t(c.count); i < c.words.size(); ++i)
                answer.Int(std::int32_t(c.words[i]));
        // The page table is compacted. Zero words, a slot named again, a kind that is no pane and
        // a slot past the table are dropped, and the used pages close up from page 0.
        Receive(*device, 118, answer.data);

        for (int page = 0; page < CH8QDevice::kItemSlots; ++page)
            EXPECT_EQ(device->GetItemSlotWord(page), page < int(c.table.size()) ? c.table[std::size_t(page)] : 0u);
        // Slot 7 is not named in any answer, so its pane goes.
        EXPECT_EQ(device->GetItem(7), nullptr);
        // The selection is held within the new pages: page 4 with two pages becomes 1, page 1 with
        // one page becomes 0, and no pages gives -1.
        EXPECT_EQ(device->GetSelectedPage(), c.selectedAfter);
        std::vector<std::int32_t> requested;
        // Each kept page asks for its pane with command 120, kept unmerged, and a four-byte
        // payload whose first byte is the slot. A payload of another size shows up as -1.
        for (const Sent& s : Queue(*device)) {
            EXPECT_EQ(s.command, 120);
            EXPECT_TRUE(s.keepUnmerged);
            requested.push_back(s.payload.size() == 4 ? std::int32_t(s.payload[0]) : -1);
        }
        EXPECT_EQ(requested, c.requested);

        // The panes arrive; the table keeps its rule and the saved file reloads to the same table.
        for (std::uint32_t word : c.table)
            Receive(*device, 120, PaneAnswer(std::int32_t(word & 0xFF), std::int32_t(word >> 24)));
        ExpectPageRule(*device);
        // The device is reloaded from its saved record, and the reloaded copy must rebuild the
        // same table under the same rule.
        CH8QDevice* reloaded = Add(405, 9);
        LoadStream(*reloaded, RecordStream(*device));
        ExpectPageRule(*reloaded);
        for (int page = 0; page < CH8QDevice::kItemSlots; ++page)
            EXPECT_EQ(reloaded->GetItemSlotWord(page), device->GetItemSlotWord(page));
    }
}

TEST_F(H8QTest, SavingWhileThePanesAreOnTheirWayWritesThoseReadAndLeavesTheRestWaiting)
{
    CH8QDevice* device = Add();
    Receive(*device, 118,
            Bytes()
                .Int(3)
                .Int(std::int32_t(PageWord(1, 10)))
                .Int(std::int32_t(PageWord(2, 20)))
                .Int(std::int32_t(PageWord(3, 30)))
                .data);
    // Only the pane for slot 10 arrives before saving; slots 20 and 30 are still awaited.
    Receive(*device, 120, PaneAnswer(1, 10));

    // The file holds the page whose pane has arrived.
    CH8QDevice* saved = Add(405, 9);
    LoadStream(*saved, RecordStream(*device));
    ExpectPageRule(*saved);
    // The saved file holds one page, the one whose pane had arrived, so the rule holds in the
    // copy.
    EXPECT_EQ(saved->GetItemCount(), 1);
    EXPECT_EQ(saved->GetItemSlotWord(0), PageWord(1, 10));

    // The device still waits for the other two, and takes them as they come.
    Receive(*device, 120, PaneAnswer(3, 30));
    Receive(*device, 120, PaneAnswer(2, 20));
    ExpectPageRule(*device);
    // The table keeps the order it was sent in, page n naming kind n + 1 at slot 10(n + 1),
    // whatever the order the panes came.
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(device->GetItemSlotWord(page), PageWord(page + 1, std::uint32_t(10 * (page + 1))));
}

TEST_F(H8QTest, APaneAnswerReplacesThePaneInItsSlot)
{
    CH8QDevice* device = Add();
    // A kind-1 pane sits in slot 12 while the word says kind 2; the answer's gain pane must
    // replace it.
    device->SetItemSlot(0, PageWord(2, 12), SamplePane(1));
    Receive(*device, 120, PaneAnswer(2, 12));
    const CRemoteControlItemData* pane = device->GetItem(12);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKind(), 2);
    EXPECT_EQ(pane->GetName(), "Pane 2");
    const auto& gain = static_cast<const CH8QGainChangeItemData&>(*pane);
    EXPECT_EQ(gain.targets.size(), 2u);
    // These values come from the sample gain record: minimum -4000 and flags 3.
    EXPECT_EQ(gain.minimum, -4000);
    EXPECT_EQ(gain.flags, 3);
}

TEST_F(H8QTest, AUsersAnswerFillsTheFirstSlotsAndEmptiesTheRest)
{
    CH8QDevice* device = Add();
    for (int i = 0; i < 5; ++i)
        device->AddUser(CUserInfo{"Old", i, 3});
    Bytes answer;
    // The answer has a count of 2 and then ten 36-byte entries, each a 32-byte name field and a
    // number. Eight entries are all zeros.
    answer.Int(2).Field("Front desk", 32).Int(1111).Field(std::string(32, 'z'), 32).Int(2222).Zeros(8 * 36);
    Receive(*device, 164, answer.data);
    ASSERT_EQ(device->GetUserCount(), 2);
    // The third field comes out as 0, not the 3 the earlier users had.
    EXPECT_EQ(*device->GetUser(0), (CUserInfo{"Front desk", 1111, 0}));
    // A name field without its NUL ends at the field.
    EXPECT_EQ(*device->GetUser(1), (CUserInfo{std::string(32, 'z'), 2222, 0}));
    // Slots 2 to 9 are emptied, even though five users were held before.
    for (int slot = 2; slot < 10; ++slot)
        EXPECT_EQ(device->GetUser(slot), nullptr);
}

TEST_F(H8QTest, TimedPresetAnswersAskForTheUsedOnesAndClearTheOthers)
{
    CH8QDevice* device = Add();
    device->GetTimedPreset(1).flags = 0x81;
    device->GetTimedPreset(1).presets = {{Mac(kMacB), 2, 4}};
    ClearQueue(*device);
    // The count 3 is followed by one word per preset. Presets 0 and 2, marked 1, are asked for by
    // index, and preset 1, marked 0, is reset.
    Receive(*device, 170, Bytes().Int(3).Int(1).Int(0).Int(1).data);
    const std::vector<Sent> sent = Queue(*device);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, Bytes().Int(0).data);
    EXPECT_EQ(sent[1].payload, Bytes().Int(2).data);
    EXPECT_EQ(device->GetTimedPreset(1).flags, 0);
    EXPECT_EQ(device->GetTimedPreset(1).hour, 0);
    EXPECT_TRUE(device->GetTimedPreset(1).presets.empty());
    // The reset preset takes its default name, numbered from 1, so index 1 is "Timed Preset 2".
    EXPECT_EQ(device->GetTimedPreset(1).name, "Timed Preset 2");

    Receive(*device, 172,
            Bytes().Int(2).Raw({0x7F, 6, 45, 0}).Field("Morning", 60).Int(2).Mac(kMacA).Int(1).Mac(kMacB).Int(7).data);
    const CH8QTimedPresetRecallItemData& t = device->GetTimedPreset(2);
    EXPECT_EQ(t.name, "Morning");
    EXPECT_EQ(std::vector<int>({t.flags, t.hour, t.minute, t.spare}), std::vector<int>({0x7F, 6, 45, 0}));
    // The device key is 0 for each entry taken from the answer.
    EXPECT_EQ(t.presets, (std::vector<CPresetTarget>{{Mac(kMacA), 1, 0}, {Mac(kMacB), 7, 0}}));
}

TEST_F(H8QTest, AClockAnswerGivesTheOffsetAndAnInvalidDateKeepsTheOldOne)
{
    namespace pt = boost::posix_time;
    // Each case is measured against this fixed local time, 00:00:30 on 1 March 2026.
    const pt::ptime now(boost::gregorian::date(2026, 3, 1), pt::time_duration(0, 0, 30));
    auto clock = [](std::int32_t year, int month, int day, int hour, int minute, int second) {
        return Bytes()
            .Int(year)
            .Raw({std::uint8_t(month), std::uint8_t(day), std::uint8_t(hour), std::uint8_t(minute),
                  std::uint8_t(second)})
            .data;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> answer;
        std::int32_t offset; // the old offset is 5
        bool needsSetting;
    } cases[] = {
        {"the same time", clock(2026, 3, 1, 0, 0, 30), 0, false},
        {"61 seconds behind, across midnight and a month", clock(2026, 2, 28, 23, 59, 29), 61, true},
        {"60 seconds behind", clock(2026, 2, 28, 23, 59, 30), 60, false},
        {"two minutes ahead", clock(2026, 3, 1, 0, 2, 30), -120, true},
        {"month 13", clock(2026, 13, 1, 0, 0, 0), 5, false},
        {"30 February", clock(2026, 2, 30, 0, 0, 0), 5, false},
        {"hour 24", clock(2026, 3, 1, 24, 0, 0), 5, false},
        {"year 0", clock(0, 3, 1, 0, 0, 0), 5, false},
        // An offset beyond what the word holds is held at its end, never wrapped round: exactly 2^32 seconds behind
        // or ahead would wrap to a clock that is right.
        {"2^32 seconds behind", clock(1890, 1, 22, 17, 32, 14), std::numeric_limits<std::int32_t>::max(), true},
        {"2^32 seconds ahead", clock(2162, 4, 7, 6, 28, 46), -std::numeric_limits<std::int32_t>::max(), true},
        {"the earliest year", clock(1400, 1, 1, 0, 0, 0), std::numeric_limits<std::int32_t>::max(), true},
        {"the latest year", clock(9999, 12, 31, 23, 59, 59), -std::numeric_limits<std::int32_t>::max(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CH8QDevice* device = Add();
        // The device reads the fixed now through this clock instead of the system clock.
        device->SetClock([now] { return now; });
        // An old offset of 5 shows whether a bad date left it unchanged.
        device->SetClockOffset(5);
        Receive(*device, 166, c.answer);
        EXPECT_EQ(device->GetClockOffset(), c.offset);
        EXPECT_EQ(device->ClockNeedsSetting(), c.needsSetting);
    }
}

TEST_F(H8QTest, AServiceQueryOfZeroShowsTheServiceControls)
{
    for (std::int32_t value : {0, 1}) {
        CH8QDevice* device = Add();
        // A service query answer of 0 shows the controls, and 1 leaves them hidden.
        Receive(*device, 168, Bytes().Int(value).data);
        EXPECT_EQ(device->AreServiceControlsShown(), value == 0);
    }
}

TEST_F(H8QTest, AnActionDoneOnTheControllerReachesEveryDeviceButTheWallControllers)
{
    CH8QDevice* h8q = Add();
    // A second H8Q shows that other wall controllers, as well as the W3L, are passed by.
    CH8QDevice* otherH8Q = Add(407, 2);
    (void)otherH8Q;
    auto* dspA = CCoreTestAccess::AddDevice(
        *m_core, std::make_unique<RecordingDevice>(m_core.get(), 203, 90, "A", CMACAddress(2, 0, 0, 0, 0, 9)));
    auto* w3l = CCoreTestAccess::AddDevice(
        *m_core, std::make_unique<RecordingW3L>(m_core.get(), 401, 91, "W", CMACAddress(2, 0, 0, 0, 0, 10)));
    auto* dspB = CCoreTestAccess::AddDevice(
        *m_core, std::make_unique<RecordingDevice>(m_core.get(), 223, 92, "B", CMACAddress(2, 0, 0, 0, 0, 11)));
    // The first four bytes are the controller's head and are dropped; the five bytes after them
    // are the action handed on.
    Receive(*h8q, 135, {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4, 5});
    for (RecordingDevice* dsp : {dspA, dspB}) {
        ASSERT_EQ(dsp->received.size(), 1u);
        EXPECT_EQ(dsp->received[0].first, 135);
        // The length handed on is the action's own, without the controller's head.
        EXPECT_EQ(dsp->received[0].second, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    }
    EXPECT_TRUE(w3l->received.empty());
}

// Answers that do not fit their layout, or name counts, slots or indexes outside the tables, change nothing and
// ask for nothing.
TEST_F(H8QTest, BadAnswersLeaveTheModelUnchanged)
{
    // Byte 12 (4 + 8) of the answer is the pane's kind, made 9 here.
    std::vector<std::uint8_t> paneKind9 = PaneAnswer(1, 10);
    paneKind9[4 + 8] = 9;
    std::vector<std::uint8_t> paneLongWord = PaneAnswer(1, 10);
    // The record's length byte is set to the whole answer's size, 4 bytes more than the record
    // holds.
    paneLongWord[4] = std::uint8_t(paneLongWord.size());
    std::vector<std::uint8_t> paneCountPast = PaneAnswer(4, 40);
    // Byte 80 (4 + 76) is a count: 200 outputs for the source-select pane, and below, 3 states for
    // the kind-7 pane. Neither fits its record.
    paneCountPast[4 + 76] = 200; // outputs
    std::vector<std::uint8_t> paneStatesPast = PaneAnswer(7, 70);
    paneStatesPast[4 + 76] = 3;
    const struct {
        const char* name;
        std::int32_t command;
        std::vector<std::uint8_t> payload;
    } cases[] = {
        {"information too short", 104, Bytes().Int(405).Int(0).Zeros(115).data},
        {"page count over 100", 118, Bytes().Int(101).Zeros(404).data},
        {"page count negative", 118, Bytes().Int(-1).Zeros(8).data},
        {"page count past the payload", 118, Bytes().Int(3).Int(1).Int(1).data},
        {"page table without a count", 118, {1, 0}},
        {"pane slot 100", 120, PaneAnswer(1, 100)},
        {"pane slot -1", 120, Bytes().Int(-1).Raw(SampleWire(1, 10)).data},
        {"pane without a record", 120, Bytes().Int(10).Zeros(20).data},
        {"pane of kind 9", 120, paneKind9},
        {"pane length word past the answer", 120, paneLongWord},
        {"pane outputs past the record", 120, paneCountPast},
        {"pane states past the record", 120, paneStatesPast},
        {"status report too short", 128, Bytes().Zeros(11).data},
        {"notification too short", 129, {1}},
        {"action too short", 135, {1, 2, 3}},
        {"user count 11", 164, Bytes().Int(11).Zeros(396).data},
        {"users past the payload", 164, Bytes().Int(2).Zeros(36).data},
        {"clock too short", 166, Bytes().Int(2026).Raw({3, 1, 0}).data},
        {"service query too short", 168, {0, 0}},
        {"timed-preset count 11", 170, Bytes().Int(11).Zeros(44).data},
        {"timed-preset list past the payload", 170, Bytes().Int(10).Int(1).data},
        {"timed preset 10", 172, Bytes().Int(10).Zeros(68).data},
        {"timed preset -1", 172, Bytes().Int(-1).Zeros(68).data},
        {"timed-preset entries past the payload", 172, Bytes().Int(1).Zeros(64).Int(2).Zeros(10).data},
        {"timed preset too short", 172, Bytes().Int(1).Zeros(60).data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CH8QDevice* device = Add();
        // The seven sample panes are put at slots 10 to 70, and pages 0 to 6 are given words
        // naming them.
        for (std::int32_t kind = 1; kind <= 7; ++kind)
            device->SetItemSlot(10 * kind, 0, SamplePane(kind));
        for (std::int32_t kind = 1; kind <= 7; ++kind)
            device->SetItemSlot(kind - 1, PageWord(kind, std::uint32_t(10 * kind), 1), nullptr);
        device->AddUser(CUserInfo{"Anna", 1234, 1});
        device->SetClockOffset(17);
        ClearQueue(*device);
        // The saved record and the other checked state are captured before the answer. Each must
        // come out unchanged, with nothing queued.
        const std::vector<std::uint8_t> before = RecordStream(*device);
        const std::string name = device->GetName();

        Receive(*device, c.command, c.payload);

        EXPECT_EQ(RecordStream(*device), before);
        EXPECT_EQ(device->GetName(), name);
        EXPECT_EQ(device->GetClockOffset(), 17);
        EXPECT_FALSE(device->AreServiceControlsShown());
        EXPECT_EQ(device->GetStatusBlock(), (std::array<std::uint8_t, 12>{}));
        // A bad answer also asks for nothing, so no follow-up request is sent.
        EXPECT_TRUE(Commands(*device).empty());
    }
}

} // namespace
} // namespace h8q_test
