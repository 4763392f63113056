// A change made at the device while the program's own set of the same channel's gain waits in the queue: the set
// carries the channel's whole gain block as the program held it when the user made the set, and the device takes
// every field of it after its own change. So the model takes the device's report under the waiting set, whole: it
// shows the block as the set sends it until the device answers, and then ends holding what the device holds.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/LinkedBandTypeCases.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulatedDevice.h"
#include "tests/emulator/IEmuFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace waiting_set_over_report {

using namespace held_settings;

// The families whose sets of a gain block carry the whole block: those whose device links its channels.
std::vector<HeldFamily> WholeBlockFamilies()
{
    return LinkingHeldFamilies();
}

class WaitingSetOverReportOnlineTest : public ::testing::TestWithParam<HeldFamily> {
protected:
    WaitingSetOverReportOnlineTest() : family(GetParam())
    {
        // A request the device does not answer is written again late enough for its reports to come meanwhile.
        CConnectionTimings timings = m_timings;
        timings.replyChecks = 30;
        CConnectionTimings::Set(timings);
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        played = online.emulator.PlayedAs<IEmuPlayedDevice>(*emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
    }
    ~WaitingSetOverReportOnlineTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        CConnectionTimings::Set(m_timings);
    }

    static void Send(const CParamValue& value)
    {
        ParamRouting::SetParamValue(value, CParamChange{.sendToDevice = true});
    }

    const HeldFamily family;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    IEmuPlayedDevice* played = nullptr;
    CCore core;
    RecordingWindow window;

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

TEST_P(WaitingSetOverReportOnlineTest, TheReportIsTakenUnderTheWholeBlockTheSetSends)
{
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(online.Settle());
    ASSERT_NE(played, nullptr);
    const std::int32_t key = device->GetKey();
    const CParamAddress gain(key, 0, 0, 0, 0, 0);
    const CParamAddress mute(key, 0, 0, 1, 0, 0);
    const CParamAddress otherDelay(key, 1, 2, 0, 0, 0);
    Send(CParamValue(gain, -1700));
    Send(CParamValue(mute, 0, PVT_BOOL));
    ASSERT_TRUE(online.Settle());

    // The device answers a request in flight only when the program writes it again, and the mute set waits behind
    // it meanwhile.
    const auto gainSetsOf = [&](int channel) {
        return emulated->CountReceived([channel](const CEmuFrame& f) { return f.index == channel && f.subIndex == 0; });
    };
    const std::size_t sets = gainSetsOf(0);
    const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
    emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
    device->SendSystemFlag(0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
    Send(CParamValue(mute, 1, PVT_BOOL));
    // Meanwhile the device's panel changes the gain, and then another channel's delay, each told at once.
    ASSERT_TRUE(played->ChangeAtPanel(0, 0, 0, -5450));
    ASSERT_TRUE(played->ChangeAtPanel(1, 2, 0, 4321));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return ParamRouting::GetParamValue(otherDelay).GetInt() == 4321; }))
        << "the device's reports were never taken";
    ASSERT_EQ(gainSetsOf(0), sets) << "the mute set was written before the reports came";
    EXPECT_EQ(ParamRouting::GetParamValue(gain).GetHundredths(), -1700) << "the set sends the gain the user saw";
    EXPECT_EQ(ParamRouting::GetParamValue(mute).GetInt(), 1);

    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(ParamRouting::GetParamValue(gain).GetHundredths(), -1700);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// One field of a filter band the program sets on the first of two outputs the device links, and another field of
// the same band the device's panel changes on the second meanwhile.
struct LinkedCrossing {
    const char* what;
    int setParam;
    std::int32_t setValue; // a switch (PVT_BOOL) is turned over instead
    ParamValueType setType;
    int panelParam;
    std::int32_t panelValue;
};

const LinkedCrossing kLinkedCrossings[] = {
    {"GainSetFrequencyChangedAtThePanel", 1, -650, PVT_HUNDREDTHS, 2, 123400},
    {"BypassSetGainChangedAtThePanel", 5, 1, PVT_BOOL, 1, -450},
};

// The device starts with two of its outputs linked, holding different blocks: `set`, which the program sets, and
// `partner`.
class LinkedOutputsOnlineTest : public WaitingSetOverReportOnlineTest {
protected:
    // The device as read once online, or null with the failure recorded.
    CDevice* GoOnlineLinked()
    {
        family.linkDiffering(online.emulator, *emulated);
        CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
        if (device == nullptr || !online.Settle() || played == nullptr) {
            ADD_FAILURE() << "the device was never found and read";
            return nullptr;
        }
        const int firstOutput =
            preset_list_steps::CommandsOf(family.name).outputsFromZero ? 0 : device->GetInputCount();
        set = firstOutput + family.linkedOutputs[0];
        partner = firstOutput + family.linkedOutputs[1];
        return device;
    }

    // The first band of the outputs not yet given a shelf that they hold on either side of the end of a shelf's
    // frequency range, the first output outside it; -1 where there is none.
    static int ShelfBandApart(std::int32_t key, int set, int partner, linked_band_type::Shelf& found)
    {
        const auto number = [](const CParamAddress& address) { return ParamRouting::GetParamValue(address).GetInt(); };
        for (const linked_band_type::Shelf& shelf : linked_band_type::kShelves) {
            const auto within = [&](std::int32_t frequency) {
                return shelf.above ? frequency > shelf.end : frequency < shelf.end;
            };
            for (int b = 0; b < 8; ++b) {
                const auto band = [&](int channel, int param) { return CParamAddress(key, channel, 3, param, b, 0); };
                if (ParamRouting::GetParamValue(band(set, 4)).GetType() != PVT_NONE &&
                    number(band(set, 4)) != shelf.type && number(band(partner, 4)) != shelf.type &&
                    !within(number(band(set, 2))) && within(number(band(partner, 2))) &&
                    !ParamRouting::IsParamLocked(band(set, 4)) && !ParamRouting::IsParamLocked(band(partner, 4)) &&
                    !ParamRouting::IsParamLocked(band(partner, 1))) {
                    found = shelf;
                    return b;
                }
            }
        }
        return -1;
    }
    int ShelfBandApart(std::int32_t key, linked_band_type::Shelf& found) const
    {
        return ShelfBandApart(key, set, partner, found);
    }

    int set = 0;
    int partner = 0;
};

class WaitingLinkedSetOnlineTest : public LinkedOutputsOnlineTest {};

// The panel's change reaches the first output over the device's link, and the model shows it there. The set's frame
// carries the first output's whole band as the model held it before: the device takes it there, and its link carries
// to the second output every field that put back. So the model shows the whole band the set sends under the report,
// on the linked output too, and takes the device's answer to the set on both.
TEST_P(WaitingLinkedSetOnlineTest, TheWholeBandTheSetSendsReachesTheLinkedOutput)
{
    CDevice* device = GoOnlineLinked();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const CParamAddress unlinkedDelay(key, 0, 2, 0, 0, 0);
    std::int32_t delay = 4321;
    const auto bandSets = [&] {
        return emulated->CountReceived([&](const CEmuFrame& f) { return f.index == set && f.subIndex == 3; });
    };
    for (const LinkedCrossing& row : kLinkedCrossings) {
        SCOPED_TRACE(row.what);
        const auto band = [&](int channel, int param) { return CParamAddress(key, channel, 3, param, 0, 0); };
        const auto panelField = [&](int channel) {
            const CParamValue v = ParamRouting::GetParamValue(band(channel, row.panelParam));
            return v.GetType() == PVT_HUNDREDTHS ? v.GetHundredths() : v.GetInt();
        };
        const std::int32_t held = panelField(set);
        ASSERT_NE(held, row.panelValue);
        const std::size_t sets = bandSets();
        const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
        emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
        device->SendSystemFlag(0);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
        const std::int32_t setValue =
            row.setType == PVT_BOOL ? 1 - ParamRouting::GetParamValue(band(set, row.setParam)).GetInt() : row.setValue;
        Send(row.setType == PVT_HUNDREDTHS ? CParamValue(band(set, row.setParam), setValue)
                                           : CParamValue(band(set, row.setParam), setValue, row.setType));
        // The panel's change, then one of a channel without links, each told at once: once the model shows the
        // second, it took the first.
        ASSERT_TRUE(played->ChangeAtPanel(partner, 3, row.panelParam, row.panelValue));
        ++delay;
        ASSERT_TRUE(played->ChangeAtPanel(0, 2, 0, delay));
        ASSERT_TRUE(FamilyOnline::RunUntil([&] {
            return ParamRouting::GetParamValue(unlinkedDelay).GetInt() == delay;
        })) << "the device's reports were never taken";
        ASSERT_EQ(bandSets(), sets) << "the set was written before the reports came";
        EXPECT_EQ(panelField(set), held) << "the set sends the band the user saw";
        EXPECT_EQ(panelField(partner), held) << "the device's link carries the band the set sends";

        ASSERT_TRUE(online.Settle());
        ASSERT_GT(bandSets(), sets) << "the set was never sent";
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

// A shelf type the program sets on a band of the first output, outside the shelf's frequency range where the partner's
// band is within it, waiting while the device reports a change made at its panel: of a channel without links, or of
// the partner's band itself, whose report puts back the partner's type and Q the model gave it. The model takes the
// waiting set again over the report as the device will take it: the device's link gives the partner the type through
// the partner's own band, which starts from the shelf's Q and keeps its own frequency, not the one the type moved
// on the first output.
TEST_P(WaitingLinkedSetOnlineTest, AWaitingBandTypeReachesTheLinkedBandThroughItsOwnRule)
{
    CDevice* device = GoOnlineLinked();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    using linked_band_type::kShelfQ;
    using linked_band_type::Shelf;
    enum class Reported { Unlinked, PartnersBand };
    const auto number = [](const CParamAddress& address) { return ParamRouting::GetParamValue(address).GetInt(); };
    for (const Reported reported : {Reported::Unlinked, Reported::PartnersBand}) {
        SCOPED_TRACE(reported == Reported::Unlinked ? "a channel without links" : "the partner's band");
        Shelf shelf{};
        const int b = ShelfBandApart(key, shelf);
        if (b < 0)
            GTEST_SKIP() << family.name << "'s held settings give the linked outputs no band outside a shelf's range "
                         << "whose partner is within it";
        const auto band = [&](int channel, int param) { return CParamAddress(key, channel, 3, param, b, 0); };
        const std::int32_t partnerFrequency = number(band(partner, 2));
        const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
        emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
        device->SendSystemFlag(0);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
        Send(CParamValue(band(set, 4), shelf.type, PVT_INDEX));
        if (reported == Reported::Unlinked) {
            const CParamAddress delay(key, 0, 2, 0, 0, 0);
            const std::int32_t changed = number(delay) + 1;
            ASSERT_TRUE(played->ChangeAtPanel(0, 2, 0, changed));
            ASSERT_TRUE(FamilyOnline::RunUntil([&] { return number(delay) == changed; }))
                << "the device's report was never taken";
        } else {
            const std::int32_t gain = ParamRouting::GetParamValue(band(partner, 1)).GetHundredths() == 250 ? 350 : 250;
            ASSERT_TRUE(played->ChangeAtPanel(partner, 3, 1, gain, b));
            ASSERT_TRUE(FamilyOnline::RunUntil([&] {
                return ParamRouting::GetParamValue(band(partner, 1)).GetHundredths() == gain;
            })) << "the device's report was never taken";
        }
        EXPECT_EQ(number(band(partner, 4)), shelf.type) << "the partner shows the type the waiting set gives it";
        EXPECT_EQ(number(band(partner, 2)), partnerFrequency) << "and keeps its own frequency";
        EXPECT_EQ(number(band(partner, 3)), kShelfQ) << "starting from the shelf's Q";
        ASSERT_TRUE(online.Settle());
        EXPECT_EQ(number(band(partner, 2)), partnerFrequency);
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

// Fields of one band of the first output set one after the other at a user's pace, each waiting while the answers
// to those before it come: its gain (and its Q), then a shelf type outside whose frequency range the band lies and
// within which the partner's band lies. The device takes each frame in turn: its link gives the partner the field
// each alters, and the type through the partner's own band, which starts from the shelf's Q and keeps its frequency.
// An answer tells the band as the device held it before the frames behind it: the model takes it under them, and
// the partner gets from it only what the answered frame altered.
class SetsOfALinkedBandOnlineTest : public LinkedOutputsOnlineTest {};

TEST_P(SetsOfALinkedBandOnlineTest, ThePartnerEndsAsTheDeviceTookEachFrame)
{
    CDevice* device = GoOnlineLinked();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const struct {
        const char* what;
        bool q; // the band's Q is set between its gain and its type
    } rows[] = {{"gain, then type", false}, {"gain, Q, then type", true}};
    // A band apart as above, where the partner keeps its frequency, else any band neither output holds as a shelf.
    bool apart = false;
    const auto findBand = [&](linked_band_type::Shelf& shelf) {
        const int b = ShelfBandApart(key, shelf);
        apart = b >= 0;
        if (apart)
            return b;
        shelf = linked_band_type::kShelves[0];
        for (int b = 0; b < 8; ++b) {
            const auto band = [&](int channel, int param) { return CParamAddress(key, channel, 3, param, b, 0); };
            if (ParamRouting::GetParamValue(band(set, 4)).GetType() != PVT_NONE &&
                ParamRouting::GetParamValue(band(set, 4)).GetInt() != shelf.type &&
                ParamRouting::GetParamValue(band(partner, 4)).GetInt() != shelf.type &&
                !ParamRouting::IsParamLocked(band(set, 4)) && !ParamRouting::IsParamLocked(band(partner, 4)) &&
                !ParamRouting::IsParamLocked(band(partner, 1)))
                return b;
        }
        return -1;
    };
    int played = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        linked_band_type::Shelf shelf{};
        const int b = findBand(shelf);
        if (b < 0)
            continue;
        ++played;
        const auto band = [&](int channel, int param) { return CParamAddress(key, channel, 3, param, b, 0); };
        const std::int32_t partnerFrequency = ParamRouting::GetParamValue(band(partner, 2)).GetInt();
        const std::int32_t gain = ParamRouting::GetParamValue(band(set, 1)).GetHundredths() == -650 ? -550 : -650;
        Send(CParamValue(band(set, 1), gain));
        if (row.q)
            Send(CParamValue(band(set, 3), ParamRouting::GetParamValue(band(set, 3)).GetInt() == 200 ? 300 : 200,
                             PVT_Q));
        Send(CParamValue(band(set, 4), shelf.type, PVT_INDEX));
        ASSERT_TRUE(online.Settle());
        EXPECT_EQ(ParamRouting::GetParamValue(band(partner, 1)).GetHundredths(), gain);
        if (apart) {
            EXPECT_EQ(ParamRouting::GetParamValue(band(partner, 2)).GetInt(), partnerFrequency);
        }
        if (!ParamRouting::IsParamLocked(band(partner, 3))) {
            EXPECT_EQ(ParamRouting::GetParamValue(band(partner, 3)).GetInt(), linked_band_type::kShelfQ);
        }
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
    if (played == 0)
        GTEST_SKIP() << family.name << "'s held settings give the linked outputs no band to make a shelf";
}

// The user switches the first output's limiter to automatic while the device's panel has just switched the partner's,
// whose report comes before the device takes the set. The panel's switch reached the first output over the device's
// link, so the set's frame alters nothing there, and the link carries nothing of it back: the partner keeps the
// release factors and clip threshold it held, which a switch to automatic made by the program would reset.
TEST_P(WaitingLinkedSetOnlineTest, ALimiterSwitchedToAutomaticAtBothEndsOfTheLinkLeavesThePartnerAsThePanelDid)
{
    CDevice* device = GoOnlineLinked();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const auto limiter = [&](int channel, int param) { return CParamAddress(key, channel, 4, param, 0, 0); };
    const auto number = [](const CParamAddress& address) { return ParamRouting::GetParamValue(address).GetInt(); };
    if (ParamRouting::GetParamValue(limiter(set, 5)).GetType() == PVT_NONE || number(limiter(set, 5)) != 0 ||
        number(limiter(partner, 5)) != 0 || ParamRouting::IsParamLocked(limiter(set, 5)) ||
        ParamRouting::IsParamLocked(limiter(partner, 5)))
        GTEST_SKIP() << family.name << "'s held settings give the linked outputs no manual limiters to switch";

    const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
    emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
    device->SendSystemFlag(0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
    Send(CParamValue(limiter(set, 5), 1, PVT_BOOL));
    // The panel's switch, then a change of a channel without links, each told at once: once the model shows the
    // second, it took the first.
    ASSERT_TRUE(played->ChangeAtPanel(partner, 4, 5, 1));
    const CParamAddress delay(key, 0, 2, 0, 0, 0);
    const std::int32_t changed = number(delay) + 1;
    ASSERT_TRUE(played->ChangeAtPanel(0, 2, 0, changed));
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return number(delay) == changed; }))
        << "the device's reports were never taken";

    ASSERT_TRUE(online.Settle());
    EXPECT_EQ(number(limiter(partner, 5)), 1);
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// A set of an output that the device links to another, written again for want of its answer: the device takes the
// first write, its panel changes the same output's gain before it takes the second (its link carrying the gain to
// the partner), and it answers both writes alike. The second write carries the gain as the model held it when the
// user made the set, and the device's link carries to the partner only what the set names: the second answer tells
// that the device took the set again, not of a change at its panel, and the partner keeps the panel's gain.
class SetWrittenAgainOnlineTest : public LinkedOutputsOnlineTest {
protected:
    SetWrittenAgainOnlineTest() { CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(CConnectionTimings::Get())); }
};

TEST_P(SetWrittenAgainOnlineTest, TheLinkedOutputKeepsWhatTheDeviceChangedBetweenTheTwoWritesOfASet)
{
    CDevice* device = GoOnlineLinked();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    const CParamAddress mute(key, set, 0, 1, 0, 0);
    const CParamAddress partnerGain(key, partner, 0, 0, 0, 0);
    constexpr std::int32_t kPanelGain = -1250;
    ASSERT_NE(ParamRouting::GetParamValue(partnerGain).GetHundredths(), kPanelGain);

    const auto writesOfSet = [&] {
        return emulated->CountReceived([&](const CEmuFrame& f) { return f.index == set && f.subIndex == 0; });
    };
    const std::size_t writes = writesOfSet();
    const auto answersAboutSet = [&] {
        std::vector<CEmuFrame> frames;
        for (const CEmuEvent& event : emulated->Events())
            if (event.sent && event.frame.index == set && event.frame.subIndex == 0)
                frames.push_back(event.frame);
        return frames;
    };
    const std::size_t answers = answersAboutSet().size();
    // Set on the emulator's thread, between the two writes.
    std::atomic<bool> changedAtPanel = false;
    emulated->AnswerNextOnlyWhenRepeated([&](const CEmuFrame& f) { return f.index == set && f.subIndex == 0; },
                                         [&] { changedAtPanel = played->ChangeAtPanel(set, 0, 0, kPanelGain); });
    Send(CParamValue(mute, 1 - ParamRouting::GetParamValue(mute).GetInt(), PVT_BOOL));
    // A request behind it, which the device answers after both writes: once it is answered, the model took all.
    device->SendSystemFlag(0);
    // The device answers both writes alike: the first answer, then the panel's report, then the second.
    ASSERT_TRUE(FamilyOnline::RunUntil([&] {
        const std::vector<CEmuFrame> sent = answersAboutSet();
        return sent.size() > answers &&
               std::count(sent.begin() + std::ptrdiff_t(answers), sent.end(), sent[answers]) > 1;
    })) << "the device did not answer the two writes alike";
    ASSERT_TRUE(online.Settle());
    // A loaded machine may answer the second write late enough for a third: it carries what the second did.
    ASSERT_GE(writesOfSet(), writes + 2) << "the set was not written again";
    ASSERT_TRUE(changedAtPanel) << "the device's panel changed nothing";
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

// A field of an output the device links to another, set away and then back to what it held while both sets wait in
// the queue. The device's link carries to the partner what a frame alters on the output it names: taken one after
// the other, the two frames carry the field away and back, and the partner ends with the value it was given last,
// as the model gave it; one frame standing for both would alter nothing there, and carry nothing.
struct PutBack {
    const char* what;
    int objectType;
    int param;
    std::int32_t away;
    bool banded = false;
};

const PutBack kPutBacks[] = {
    {"gain", 0, 0, -2750},
    {"filter gain", 3, 1, -1250, true},
    {"limiter threshold", 4, 0, -2000},
};

class SetPutBackOnlineTest : public LinkedOutputsOnlineTest {};

TEST_P(SetPutBackOnlineTest, TheLinkedOutputEndsWithTheValueTheModelGaveItLast)
{
    CDevice* device = GoOnlineLinked();
    ASSERT_NE(device, nullptr);
    const std::int32_t key = device->GetKey();
    for (const PutBack& row : kPutBacks) {
        SCOPED_TRACE(row.what);
        // The first band the two outputs hold apart: where they hold it alike, both ends look the same.
        const auto address = [&](int channel, int band) {
            return CParamAddress(key, channel, row.objectType, row.param, band, 0);
        };
        const auto hundredths = [](const CParamAddress& a) { return ParamRouting::GetParamValue(a).GetHundredths(); };
        int band = 0;
        while (band < (row.banded ? 16 : 1) && hundredths(address(set, band)) == hundredths(address(partner, band)))
            ++band;
        const CParamValue held = ParamRouting::GetParamValue(address(set, band));
        if (held.GetType() == PVT_NONE || (row.banded && band == 16))
            continue;
        ASSERT_NE(hundredths(address(partner, band)), held.GetHundredths()) << "the two outputs hold the field alike";
        ASSERT_NE(held.GetHundredths(), row.away);
        // A request the device answers only when it is written again: both sets wait behind it.
        const std::size_t flags = emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG);
        emulated->AnswerNextOnlyWhenRepeated(DEVCMD_SET_SYSTEM_FLAG);
        device->SendSystemFlag(0);
        ASSERT_TRUE(FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_SET_SYSTEM_FLAG) > flags; }));
        Send(CParamValue(address(set, band), row.away));
        Send(CParamValue(address(set, band), held.GetHundredths()));
        ASSERT_TRUE(online.Settle());
        EXPECT_EQ(hundredths(address(partner, band)), held.GetHundredths());
        ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, SetsOfALinkedBandOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Families, SetPutBackOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Families, SetWrittenAgainOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Families, WaitingLinkedSetOnlineTest, ::testing::ValuesIn(LinkingHeldFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Families, WaitingSetOverReportOnlineTest, ::testing::ValuesIn(WholeBlockFamilies()),
                         [](const ::testing::TestParamInfo<HeldFamily>& info) { return info.param.name; });

} // namespace waiting_set_over_report
