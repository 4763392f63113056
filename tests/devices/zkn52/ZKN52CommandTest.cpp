// Value changes through the system model reach a ZKN52 device's records and its send queue: linked outputs, the
// shared gain of model 507, couplings, the EQ-bypass toggle, permissions, contacts, network settings and names.

#include "comm/CDeviceMessage.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/FilterType.h"
#include "core/CLink.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/zkn52/ZKN52Commands.h"
#include "tests/core/GoldenBytes.h"
#include "tests/devices/shared/LinkedBandTypeCases.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace zkn52_test;

namespace {

class ZKN52CommandTest : public ZKN52Test {
protected:
    // At builds every address from the device's key. The tests use channel -1 for device-wide
    // values (commands, names, network settings) and a channel number for per-output or per-input
    // values.
    CParamAddress At(const CZKN52Device& d, int channel, int type, int param, int sub = 0, int extra = 0) const
    {
        return CParamAddress(d.GetKey(), channel, type, param, sub, extra);
    }
    // Command addresses a device command as an index value: the id goes in the param word, word2
    // in the type word and sub in the sub word. So Command(d, 37, 1, 0, 3) sets param 37 with sub
    // 3 to 1.
    void Command(const CZKN52Device& d, int id, std::int32_t value, int word2 = 0, int sub = 0)
    {
        Set(CParamValue(At(d, -1, word2, id, sub), value, PVT_INDEX));
    }
    // Each output whose bit is set in group gets the whole group as its link mask, and outputs
    // outside the group keep theirs. For example, 0x38 gives outputs 3, 4 and 5 the mask 0x38,
    // while group 0 touches nothing.
    static void LinkOutputs(CZKN52Device& d, std::uint32_t group)
    {
        for (int o = 0; o < 16; ++o)
            if (group >> o & 1)
                d.GetCurrentHeader().linkMasks[std::size_t(o)] = std::int32_t(group);
    }
    // Sets the lock word together with the permission bits, so that the permission bit a case
    // passes decides which section the user may still change.
    static void Restrict(CZKN52Device& d, std::int32_t permissions)
    {
        d.GetInfo().lockWord = 0x20000 | 4321;
        d.GetInfo().permissions = permissions;
    }
};

TEST_F(ZKN52CommandTest, OutputGainsFollowLinksAndTheSharedGainOfModel507)
{
    // One row per model and link layout. changed holds the outputs whose gain must read -450
    // afterwards, and messages is how many sends the queue must hold.
    struct Case {
        const char* what;
        std::int32_t model;
        int output;
        std::uint32_t linked; // outputs linked with the addressed one
        std::uint32_t changed;
        int messages;
    };
    // The two 507 rows show one gain shared by all 16 outputs (0xFFFF). A change through output 0
    // queues one message, while a change through any other output updates every record but queues
    // nothing.
    const std::vector<Case> cases = {
        {"unlinked output", 502, 5, 0, 1u << 5, 1},
        {"linked outputs 3-5", 505, 3, 0x38, 0x38, 1},
        {"507, output 0 speaks for all", 507, 0, 0, 0xFFFF, 1},
        {"507, another output changes all silently", 507, 5, 0, 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds a new device, so links and gains from an earlier case cannot leak into
        // it.
        CZKN52Device* d = Add(c.model);
        Online();
        LinkOutputs(*d, c.linked);
        // The two-argument CParamValue is the hundredths form, so -450 stands for -4.50 dB in the
        // same way the locked-output test writes -900 as -9.00 dB.
        Set(CParamValue(At(*d, c.output, CZKN52Device::kOutputGain, 0), -450));
        for (int o = 0; o < 16; ++o)
            EXPECT_EQ(d->GetCurrentSettings().outputGains[std::size_t(o)].gain == -450, (c.changed >> o & 1) != 0) << o;
        const std::vector<Sent> sent = Queue(*d);
        ASSERT_EQ(int(sent.size()), c.messages);
        // A linked change still goes out as a single message for the addressed output, with the
        // gain type as its sub index. The linked outputs change only in the model.
        if (c.messages == 1) {
            EXPECT_EQ(sent[0].index, c.output);
            EXPECT_EQ(sent[0].subIndex, CZKN52Device::kOutputGain);
        }
    }
}

TEST_F(ZKN52CommandTest, MuteAndPolarityStayWithTheAddressedOutput)
{
    CZKN52Device* d = Add(505);
    Online();
    LinkOutputs(*d, 0x38);
    // Param 1 is mute and param 2 is polarity, which are bits 0 and 1 of the flags. Outputs 4 and
    // 5 are linked but must keep both bits clear, and each change queues its own message, two in
    // all.
    Set(CParamValue(At(*d, 3, CZKN52Device::kOutputGain, 1), 1, PVT_BOOL));
    Set(CParamValue(At(*d, 3, CZKN52Device::kOutputGain, 2), 1, PVT_BOOL));
    EXPECT_EQ(d->GetCurrentSettings().outputGains[3].flags & 3, 3);
    EXPECT_EQ(d->GetCurrentSettings().outputGains[4].flags & 3, 0);
    EXPECT_EQ(d->GetCurrentSettings().outputGains[5].flags & 3, 0);
    EXPECT_EQ(Queue(*d).size(), 2u);
}

// The linked band takes the type through its own rule, as the device's link gives it.
TEST_F(ZKN52CommandTest, ABandTypeReachesTheLinkedBandThroughItsOwnRule)
{
    // d is filled in by the setup lambda and used by the setter lambda, so it must be captured by
    // reference. The band type is set on band 0 of output 4 (param 4, sub 0), and output 5 is
    // linked to it by 0x30.
    CZKN52Device* d = nullptr;
    linked_band_type::ExpectTheLinkedBandTakesTheTypeThroughItsOwnRule(
        [&] {
            d = Add(505);
            Online();
            LinkOutputs(*d, 0x30);
            return linked_band_type::Bands{d->GetCurrentSettings().Band(4, 0), d->GetCurrentSettings().Band(5, 0)};
        },
        [&](std::int32_t type) { Set(CParamValue(At(*d, 4, CZKN52Device::kFilter, 4), type, PVT_INDEX)); });
}

TEST_F(ZKN52CommandTest, ARestrictedDeviceRefusesTheUsersChangeButTakesTheDevicesOwn)
{
    using Read = std::function<std::int32_t(const CZKN52Settings&)>;
    struct Case {
        const char* what;
        std::int32_t permission; // the section's view bit: it refuses changes as its edit bit does
        int type;
        int param;
        int sub;
        std::int32_t value;
        std::int32_t valueType;
        Read read;
    };
    // Every case works on output 1, with the extra word 1 that the crosspoint case needs to reach
    // Crosspoint(1, 1). Only the matching permission bit is given.
    const std::vector<Case> cases = {
        {"gain", 0x2, CZKN52Device::kOutputGain, 0, 0, -300, PVT_HUNDREDTHS,
         [](const CZKN52Settings& s) { return s.outputGains[1].gain; }},
        {"mute", 0x1000, CZKN52Device::kOutputGain, 1, 0, 1, PVT_BOOL,
         [](const CZKN52Settings& s) { return s.outputGains[1].flags & 1; }},
        {"polarity", 0x400, CZKN52Device::kOutputGain, 2, 0, 1, PVT_BOOL,
         [](const CZKN52Settings& s) { return s.outputGains[1].flags >> 1 & 1; }},
        {"EQ gain", 0x8, CZKN52Device::kFilter, 1, 4, -300, PVT_HUNDREDTHS,
         [](const CZKN52Settings& s) { return s.Band(1, 4).gain; }},
        {"delay", 0x80, CZKN52Device::kDelay, 0, 0, 500, PVT_DELAY,
         [](const CZKN52Settings& s) { return s.delays[1].delay; }},
        {"crosspoint", 0x20, CZKN52Device::kCrosspoint, 0, 0, -300, PVT_HUNDREDTHS,
         [](const CZKN52Settings& s) { return s.Crosspoint(1, 1).gain; }},
        {"limiter", 0x200, CZKN52Device::kLimiter, 3, 0, 300, PVT_HUNDREDTHS,
         [](const CZKN52Settings& s) { return s.limiters[1].clipThreshold; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZKN52Device* d = Add(502);
        Online();
        d->SetPresetValid(2, true);
        // currentPreset must still read 3 after a refused change, so a refusal must not mark the
        // preset as changed.
        d->GetInfo().currentPreset = 3;
        Restrict(*d, c.permission);
        const CParamAddress a = At(*d, 1, c.type, c.param, c.sub, 1);
        const CParamValue value =
            c.valueType == PVT_HUNDREDTHS ? CParamValue(a, c.value) : CParamValue(a, c.value, c.valueType);
        const std::int32_t before = c.read(d->GetCurrentSettings());
        // The value must differ from its current one, or the refusal checks below would pass
        // without anything being refused.
        ASSERT_NE(before, c.value);
        Set(value);
        EXPECT_EQ(c.read(d->GetCurrentSettings()), before);
        EXPECT_TRUE(Queue(*d).empty());
        EXPECT_EQ(d->GetInfo().currentPreset, 3) << "a refused change leaves the preset unchanged";
        // The same value arriving as the device's own report is taken despite the restriction and
        // queues nothing back to the device.
        Mirror(value);
        EXPECT_EQ(c.read(d->GetCurrentSettings()), c.value) << "the device's own value is taken";
        EXPECT_TRUE(Queue(*d).empty());
    }
}

TEST_F(ZKN52CommandTest, ALockedOutputKeepsItsGainAgainstTheUserWhicheverLinkedOutputIsChanged)
{
    CZKN52Device* d = Add(505);
    Online();
    LinkOutputs(*d, 0x38);
    // Output 4 holds -9.00 dB under the lock of a locked preset, as the device reported it.
    Mirror(CParamValue(At(*d, 4, CZKN52Device::kOutputGain, 0), -900));
    // Param 6 set to 1 puts output 4 under the lock. It is mirrored after the gain, so the -900 is
    // already in place when the lock takes hold.
    Mirror(CParamValue(At(*d, 4, CZKN52Device::kOutputGain, 6), 1, PVT_INDEX));
    auto gain = [&](int o) { return d->GetCurrentSettings().outputGains[std::size_t(o)].gain; };

    // The change through output 3 reaches linked output 5 but skips locked output 4, and it still
    // goes out as one message.
    Set(CParamValue(At(*d, 3, CZKN52Device::kOutputGain, 0), -450));
    EXPECT_EQ(gain(3), -450);
    EXPECT_EQ(gain(5), -450);
    EXPECT_EQ(gain(4), -900) << "the locked linked output keeps its gain";
    EXPECT_EQ(Queue(*d).size(), 1u);
    ClearQueue(*d);

    // The change of the locked output itself reaches none of its group, not even the output before it.
    Set(CParamValue(At(*d, 4, CZKN52Device::kOutputGain, 0), -100));
    EXPECT_EQ(gain(3), -450);
    EXPECT_EQ(gain(4), -900);
    EXPECT_EQ(gain(5), -450);
    EXPECT_TRUE(Queue(*d).empty());
}

TEST_F(ZKN52CommandTest, GainChangesReportOutputAndMatrixGainsToTheWallControllers)
{
    CZKN52Device* d = Add(505);
    // The MAC bytes reappear in the report payload, split over two four-byte words.
    d->SetMACAddress(CMACAddress(0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5));
    auto* wall =
        CCoreTestAccess::AddDevice(*m_core, std::make_unique<CW3LDevice>(m_core.get(), 401, 90, "Wall", CMACAddress()));
    // The crosspoint is written straight into the settings, which shows that the report carries
    // the current matrix and not only the value just changed.
    d->GetCurrentSettings().Crosspoint(3, 7).gain = -4000;
    Set(CParamValue(At(*d, 2, CZKN52Device::kOutputGain, 0), -1250));
    Set(CParamValue(At(*d, 2, CZKN52Device::kOutputGain, 1), 1, PVT_BOOL)); // a mute reports nothing

    // The wall device's queue is read under its own mutex.
    std::lock_guard lock(wall->GetMutex());
    ASSERT_EQ(wall->GetQueue().size(), 1u);
    const CDeviceMessage& m = *wall->GetQueue()[0];
    EXPECT_EQ(m.GetCommand(), DEVCMD_REMOTE_STATE);
    GoldenBytes g;
    // Layout: the model, the MAC in two zero-padded words, then the word 528 and 16 output gains.
    // After that come 16 by 16 matrix gains with the second Crosspoint index as the outer loop,
    // which is why Crosspoint(3, 7) lands at o 7, i 3, and then 256 zero words. That gives 16 + 64
    // + 1024 + 1024 = 2128 bytes.
    g.Int(505).Raw({0xA0, 0xA1, 0xA2, 0xA3}).Raw({0xA4, 0xA5, 0, 0}).Int(528);
    for (int o = 0; o < 16; ++o)
        g.Int(o == 2 ? -1250 : 0);
    for (int o = 0; o < 16; ++o)
        for (int i = 0; i < 16; ++i)
            g.Int(o == 7 && i == 3 ? -4000 : 0);
    for (int rest = 0; rest < 256; ++rest)
        g.Int(0);
    ASSERT_EQ(m.GetLength(), 2128);
    EXPECT_EQ(std::vector<char>(m.GetPayload(), m.GetPayload() + m.GetLength()), g.Get());
}

TEST_F(ZKN52CommandTest, TheHighPassOfALimiterThatFollowsItSetsTheLimitersAttack)
{
    CZKN52Device* d = Add(502);
    Online();
    // The attack only follows the high pass while the limiter is in auto mode, so the test first
    // checks that this default holds.
    ASSERT_EQ(d->GetCurrentSettings().limiters[2].autoMode, 1);
    // Sub 16, param 2 of the filter on output 2 addresses that output's high-pass frequency.
    Set(CParamValue(At(*d, 2, CZKN52Device::kFilter, 2, 16), 8000, PVT_FREQUENCY));
    EXPECT_EQ(d->GetCurrentSettings().highPass[2].frequency, 8000);
    EXPECT_EQ(d->GetCurrentSettings().limiters[2].attack, AttackFromFrequency(8000));
}

TEST_F(ZKN52CommandTest, TheEqBypassToggleRestoresOnlyTheBandsItBypassed)
{
    CZKN52Device* d = Add(502);
    Online();
    CZKN52Settings& s = d->GetCurrentSettings();
    // Bands 0 and 5 start bypassed by the user, and band 7 is locked.
    s.Band(6, 0).flags = 1;
    s.Band(6, 5).flags = 1;
    s.Band(6, 7).lockBits = 0x80;
    const CParamAddress toggle = At(*d, 6, CZKN52Device::kOutputFlags, CZKN52Device::kEqBypassParam);
    // Turning the toggle on bypasses every unlocked band. That means 16 bands minus the two
    // already bypassed minus locked band 7, which is the 13 messages expected below.
    Set(CParamValue(toggle, 1, PVT_BOOL));
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(s.Band(6, b).flags & 1, b == 7 ? 0 : 1) << b;
    EXPECT_EQ(Queue(*d).size(), 13u);
    EXPECT_TRUE(d->GetValue(toggle).GetInt());
    ClearQueue(*d);
    // Turning it off clears only the 13 bands it bypassed, so bands 0 and 5 keep the user's bypass
    // and band 7 stays as it was.
    Set(CParamValue(toggle, 0, PVT_BOOL));
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(s.Band(6, b).flags & 1, b == 0 || b == 5 ? 1 : 0) << b;
    EXPECT_EQ(Queue(*d).size(), 13u);
}

TEST_F(ZKN52CommandTest, ARecallTheDeviceMadeForgetsTheBandsTheEqBypassToggleBypassed)
{
    // The toggle bypassed band 2 of output 6; the slot the device then recalls holds that band bypassed by the
    // user. A store afterwards must keep it bypassed, as the device stores it.
    CZKN52Device* d = Add(502);
    Online();
    d->SetPresetValid(1, true);
    // Slot 1 is made valid and holds band 2 of output 6 bypassed, and its recall flags are set to
    // kNoMuteOnRecall.
    d->GetPresetHeader(1)->recallFlags = CZKN52PresetHeader::kNoMuteOnRecall;
    d->EditPresetSettings(1)->Band(6, 2).flags = 1;
    const CParamAddress toggle = At(*d, 6, CZKN52Device::kOutputFlags, CZKN52Device::kEqBypassParam);
    Set(CParamValue(toggle, 1, PVT_BOOL));
    // The recall message names slot 1 in its first word, as a message from the device.
    const std::uint8_t recall[4] = {1, 0, 0, 0};
    d->OnDeviceMessage(DEVCMD_RECALL_PRESET, 4, recall);
    // After the device's recall the toggle reads off, so it no longer counts band 2 as its own to
    // restore.
    EXPECT_FALSE(d->GetValue(toggle).GetInt());
    d->StorePreset(4);
    // Slot 4 stores band 2 bypassed, just as the recalled slot held it.
    EXPECT_EQ(d->GetPresetSettings(4)->Band(6, 2).flags & 1, 1);
}

TEST_F(ZKN52CommandTest, ForceFlatResetsTheOutputsEqOnlyWhenConfirmed)
{
    // The first pass answers the confirmation with Cancel and the second with OK, each on a new
    // device.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        CZKN52Device* d = Add(502);
        // Outputs 0 and 1 are linked, so a reset addressed to output 1 (sub 1) also reaches output
        // 0.
        LinkOutputs(*d, 0x3);
        CZKN52Settings& s = d->GetCurrentSettings();
        s.Band(0, 2).gain = 450;
        s.Band(1, 2).gain = 450;
        s.Band(1, 3).gain = 350;
        // Band 3 of output 1 is locked, so it must keep 350 even when the reset goes ahead.
        s.Band(1, 3).lockBits = 0x80;
        ScopedModalScript modals;
        modals->ExpectMessageBox(answer);
        Command(*d, 33, 1, 0, 1);
        EXPECT_EQ(modals->Asked().at(0).text,
                  "This will reset all PEQ to default settings. Are you sure you want to continue?");
        const bool reset = answer == IDOK;
        EXPECT_EQ(s.Band(0, 2).gain, reset ? 0 : 450) << "the linked output is reset too";
        EXPECT_EQ(s.Band(1, 2).gain, reset ? 0 : 450);
        EXPECT_EQ(s.Band(1, 3).gain, 350) << "a locked band keeps its value";
        // The four output blocks go whole, whichever outputs changed.
        EXPECT_EQ(Commands(*d), reset ? std::vector<std::int32_t>(4, DEVCMD_SET_BLOCK) : std::vector<std::int32_t>{});
    }
}

TEST_F(ZKN52CommandTest, ThePanelsRecallButtonsRecallOnlyAStoredSlot)
{
    CZKN52Device* d = Add(502);
    // The slot's delay is written before the slot is valid, so a recall of the empty slot could
    // not take it by mistake.
    d->EditPresetSettings(3)->delays[0].delay = 333;
    // Id 37 with sub 3 is the panel's recall of slot 3. It queues nothing while the slot is not
    // valid.
    Command(*d, 37, 1, 0, 3);
    EXPECT_TRUE(Commands(*d).empty()) << "slot 3 is empty";
    d->SetPresetValid(3, true);
    Command(*d, 37, 1, 0, 3);
    const std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, DEVCMD_RECALL_PRESET);
    EXPECT_EQ(sent[0].Word(0), 3);
    // The recall copies the slot into the current settings, which is why the delay reads 333 and
    // the current preset reads 3.
    EXPECT_EQ(d->GetCurrentSettings().delays[0].delay, 333);
    EXPECT_EQ(d->GetCurrentPreset(), 3);
}

TEST_F(ZKN52CommandTest, APanelRecallMutesTheDevicesOwnOutputsAndALinkedDeviceKeepsWhatItsOwnDeviceHolds)
{
    // The device mutes its own outputs on a recall; the linked device is told nothing, so its model keeps its mutes.
    Online();
    CZKN52Device* d = Add(502, 1);
    CZKN52Device* other = Add(502, 2);
    // A device link joins d and other, so the test can show that the recall's mutes do not travel
    // over it.
    CLink* link = m_core->AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    link->AddMember(CParamAddress(d->GetKey(), 0, 0, 0, 0, 0));
    link->AddMember(CParamAddress(other->GetKey(), 0, 0, 0, 0, 0));
    d->SetPresetValid(3, true);
    // Every output is left unmuted in slot 3, so any mute seen after the recall comes from the
    // recall itself.
    for (CGainObj& gain : d->EditPresetSettings(3)->outputGains)
        gain.flags &= ~1;
    // other's gains are copied before the recall, to compare against afterwards.
    const auto otherGains = other->GetCurrentSettings().outputGains;
    Command(*d, 37, 1, 0, 3);
    for (int o = 0; o < 16; ++o) {
        SCOPED_TRACE(o);
        EXPECT_NE(d->GetCurrentSettings().outputGains[std::size_t(o)].flags & 1, 0);
        EXPECT_EQ(other->GetCurrentSettings().outputGains[std::size_t(o)].flags, otherGains[std::size_t(o)].flags);
    }
    const std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, DEVCMD_RECALL_PRESET);
    EXPECT_TRUE(Commands(*other).empty());
    // GetInfo().currentPreset holds the slot plus one, as the readings test shows with slot 4 and
    // currentPreset 5. So 4 here is slot 3, still unmarked by the mutes.
    EXPECT_EQ(d->GetInfo().currentPreset, 4) << "the mutes do not mark the preset just recalled changed";
}

TEST_F(ZKN52CommandTest, ContactsKeepOrTakeTheirPresetNumberByFunction)
{
    CZKN52Device* d = Add(502);
    // The starting byte for contact 2. Each step below builds on the byte the previous step left,
    // so the steps must run in this order.
    d->GetInfo().gpioConfig[2] = 0x2B;
    struct Step {
        int id;
        std::int32_t value;
        std::uint8_t byte;
    };
    for (const Step& step : {Step{34, 4, 0x2C}, Step{34, 1, 0x01}, Step{38, 7, 0x39}}) {
        SCOPED_TRACE(step.id);
        ClearQueue(*d);
        Command(*d, step.id, step.value, 0, 2);
        EXPECT_EQ(d->GetInfo().gpioConfig[2], step.byte);
        const std::vector<Sent> sent = Queue(*d);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, 142);
        // Every step sends the whole gpioConfig array as command 142, not only the byte that
        // changed.
        EXPECT_EQ(sent[0].payload,
                  std::vector<std::uint8_t>(d->GetInfo().gpioConfig.begin(), d->GetInfo().gpioConfig.end()));
    }
}

TEST_F(ZKN52CommandTest, NetworkSettingsAreEditedApartAndSentOnlyWhenApplied)
{
    struct Case {
        const char* what;
        bool dhcp;
        std::vector<std::uint8_t> sent;
    };
    // With DHCP all six payload bytes are zero. A static setting sends mode 1, the four address
    // bytes and the prefix length 24.
    for (const Case& c : {Case{"DHCP", true, {0, 0, 0, 0, 0, 0}}, Case{"static", false, {1, 192, 168, 1, 50, 24}}}) {
        SCOPED_TRACE(c.what);
        CZKN52Device* d = Add(502);
        Command(*d, 41, 1);
        Command(*d, 43, c.dhcp ? 1 : 0);
        Command(*d, 42, std::int32_t(0xC0A80132u));
        Command(*d, 44, 24);
        // Ids 41 to 44 only edit a pending copy. The value is readable through param 42 but is not
        // sent until id 45.
        EXPECT_TRUE(Queue(*d).empty()) << "editing sends nothing";
        EXPECT_EQ(d->GetValue(At(*d, -1, 0, 42)).GetInt(), std::int32_t(0xC0A80132u));
        Command(*d, 45, 1);
        const std::vector<Sent> sent = Queue(*d);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, DEVCMD_SET_IP_CONFIG);
        EXPECT_EQ(sent[0].payload, c.sent);
        // ipMode follows the first payload byte, so it is 0 for DHCP and 1 for static.
        EXPECT_EQ(d->GetInfo().ipMode, c.sent[0]);
    }
}

TEST_F(ZKN52CommandTest, AStaticAddressAnotherDeviceHasIsRefusedWithAWarning)
{
    CZKN52Device* other = Add(502);
    // Another device already holds the address that the static setting below will ask for.
    other->SetAddresses("192.168.1.50", "");
    CZKN52Device* d = Add(505);
    auto apply = [&] {
        Command(*d, 41, 1);
        Command(*d, 43, 0);
        Command(*d, 42, std::int32_t(0xC0A80132u));
        Command(*d, 44, 24);
        Command(*d, 45, 1);
    };
    {
        ScopedModalScript modals;
        // The warning is answered OK, yet the apply is still refused: nothing is queued and ipMode
        // stays 0.
        modals->ExpectMessageBox(IDOK);
        apply();
    }
    EXPECT_TRUE(Queue(*d).empty()) << "nothing sent for a taken address";
    EXPECT_EQ(d->GetInfo().ipMode, 0);

    // The device keeping the address it has is no clash with itself.
    other->SetAddresses("192.168.1.60", "");
    // Once other has moved away, d holding that address itself is no clash, so the same apply goes
    // out.
    d->SetAddresses("192.168.1.50", "");
    apply();
    const std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, (std::vector<std::uint8_t>{1, 192, 168, 1, 50, 24}));
}

TEST_F(ZKN52CommandTest, ADeviceNameOf50BytesIsKeptWholeAndSentCutAtACharacterBoundary)
{
    struct Case {
        std::string typed;
        std::string kept;
        std::string sent;
    };
    // Cases: 49 ASCII bytes are kept and sent as typed. 51 ASCII bytes are kept and sent as their
    // first 49. The 50-byte accented name is kept whole but sent as its 48 plain bytes, because
    // the two-byte character would not fit whole in the sent name.
    const std::string fifty(50, 'n');
    const std::string accented = std::string(48, 'a') + "\xC3\xA9"; // 50 bytes, the last character two bytes
    for (const Case& c : {Case{fifty.substr(0, 49), fifty.substr(0, 49), fifty.substr(0, 49)},
                          Case{fifty + "x", fifty.substr(0, 49), fifty.substr(0, 49)},
                          Case{accented, accented, std::string(48, 'a')}}) {
        SCOPED_TRACE(c.typed.size());
        CZKN52Device* d = Add(502);
        Set(CParamValue(At(*d, -1, 0, 8), c.typed));
        EXPECT_EQ(d->GetName(), c.kept);
        const std::vector<Sent> sent = Queue(*d);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, DEVCMD_SET_NAME);
        // The payload is a 4-byte word followed by 50 name bytes. The name is read as a
        // zero-terminated string from offset 4.
        ASSERT_EQ(sent[0].payload.size(), 54u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].payload.data() + 4)), c.sent);
    }
}

TEST_F(ZKN52CommandTest, AnOutputNameIsCutToElevenBytesAndSentWithTheLinks)
{
    CZKN52Device* d = Add(502);
    LinkOutputs(*d, 0x6);
    d->GetCurrentHeader().channelNamesFlag = 1;
    // The output index goes in the type word and param 19 is its name. "Balcony Left" is 12 bytes
    // and is kept and sent as its first 11.
    Set(CParamValue(At(*d, -1, 4, 19), std::string("Balcony Left")));
    EXPECT_EQ(d->GetCurrentHeader().GetChannelName(4), "Balcony Lef");
    EXPECT_EQ(d->GetValue(At(*d, -1, 4, 19)).GetString(), "Balcony Lef");
    const std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, DEVCMD_SET_ROUTING);
    // 197 bytes = a 4-byte word holding 193, then 16 name slots of 12 bytes at offset 4 + 12 *
    // output, then one final byte. Byte 11 of each slot is the zero terminator.
    ASSERT_EQ(sent[0].payload.size(), 197u);
    EXPECT_EQ(sent[0].Word(0), 193);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].payload.data() + 4 + 12 * 4)), "Balcony Lef");
    EXPECT_EQ(sent[0].payload[4 + 12 * 4 + 11], 0);
    // An output with no name of its own is sent with its default, "Output 16" for output 15.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].payload.data() + 4 + 12 * 15)), "Output 16");
    EXPECT_EQ(sent[0].payload[196], 1);
    // The link masks follow the routing as 16 four-byte words.
    EXPECT_EQ(sent[1].command, DEVCMD_SET_LINKS);
    ASSERT_EQ(sent[1].payload.size(), 64u);
    EXPECT_EQ(sent[1].Word(4), 0x6);
    EXPECT_EQ(sent[1].Word(0), 0x1);
}

TEST_F(ZKN52CommandTest, ControlBitsAreSetOneByOneAndSentTogether)
{
    CZKN52Device* d = Add(502);
    // The sub word picks the bit. Bit 3 is set, bit 0 is set and bit 3 is cleared again, which
    // leaves 0x01.
    Command(*d, 25, 1, 0, 3);
    Command(*d, 25, 1, 0, 0);
    Command(*d, 25, 0, 0, 3);
    EXPECT_EQ(d->GetInfo().controlBits, 0x01);
    // Each waiting message is replaced by the next: the last one carries all eight bits.
    const std::vector<Sent> sent = Queue(*d);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, ZKN52_SET_CONTROL_BITS);
    EXPECT_EQ(sent[0].Word(0), 0x01);
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 25, 0)).GetInt(), 1);
}

TEST_F(ZKN52CommandTest, ReadingsNameLinksPresetsAndTheMetersOffline)
{
    CZKN52Device* d = Add(502);
    // 0x25 links outputs 0, 2 and 5. The link reading names them one-based and joined by
    // backslashes, while an unlinked output names only itself.
    LinkOutputs(*d, 0x25);
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 28)).GetString(), "Output 1 \\ Output 3 \\ Output 6");
    EXPECT_EQ(d->GetValue(At(*d, -1, 1, 28)).GetString(), "Output 2");
    d->SetPresetValid(4, true);
    d->GetPresetHeader(4)->SetName("Show");
    // currentPreset 5 points at slot 4, so the preset reading is that slot's name. After
    // SetPresetModified it gains a leading asterisk.
    d->GetInfo().currentPreset = 5;
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 29)).GetString(), "Show");
    d->SetPresetModified(true);
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 29)).GetString(), "*Show");
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 16, 30)).GetType(), PVT_INDEX);
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 16, 31)).GetType(), PVT_BOOL);
    EXPECT_EQ(d->GetValue(At(*d, -1, 0, 16, 7)).GetString(), "--");
    // Offline, type 7 param 0 reads -20000 and type 8 reads 0, while type 7 param 1 reads the
    // limiter threshold less 2200.
    EXPECT_EQ(d->GetValue(At(*d, 9, 7, 0)).GetHundredths(), -20000);
    EXPECT_EQ(d->GetValue(At(*d, 9, 8, 0)).GetHundredths(), 0);
    EXPECT_EQ(d->GetValue(At(*d, 9, 7, 1)).GetHundredths(), d->GetCurrentSettings().limiters[9].threshold - 2200);
    // A crosspoint reads the same whatever its sub-index word holds.
    d->GetCurrentSettings().Crosspoint(4, 9).gain = -123;
    // Channel 9 with extra word 4 reads Crosspoint(4, 9). Changing the sub word from 0 to 77
    // changes nothing.
    EXPECT_EQ(d->GetValue(At(*d, 9, 12, 0, 0, 4)).GetHundredths(), -123);
    EXPECT_EQ(d->GetValue(At(*d, 9, 12, 0, 77, 4)).GetHundredths(), -123);
}

} // namespace
