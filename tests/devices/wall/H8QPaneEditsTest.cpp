// The writes on the selected H8Q pane and timed preset, driven through the system's parameter access: the limits
// and the parsing of typed texts, what each leaves in the model, and that the frame it queues carries exactly
// that model (the pane's store message read back, the schedule and timed-preset messages at their offsets).

#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "tests/devices/wall/H8QCommandFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace h8q_test;

namespace {

// The store message's command number; ExpectPaneSent takes the payload queued under it.
constexpr std::int32_t kH8QEditPaneCommand = 114;

class H8QPaneEditTest : public H8QCommandTest {
public:
    // A single page of the kind, selected, with the queue emptied.
    template <class Pane>
    Pane& OnlyPane(std::int32_t command)
    {
        // Adding the page selects it, and draining the queue drops its frames, so later checks see
        // only what the write under test queued.
        device->AddPage(command);
        TakeQueue();
        auto* pane = dynamic_cast<Pane*>(device->GetSelectedPane());
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    // Writes the number as the model stores it: -600 lands as offset -600.
    void Hundredths(std::int32_t id, std::int32_t value) { Set(CParamValue(Param(id), value)); }
    // sub picks the row, button or state, and extra picks the column or bit, as in the MAC,
    // channel and source writes below.
    void TextAt(std::int32_t id, const std::string& text, std::int32_t sub = 0, std::int32_t extra = 0)
    {
        Set(CParamValue(Param(id, sub, extra), text));
    }
    // The pane's store message, the only one queued, equal to the model's pane as it is now and readable back.
    void ExpectPaneSent()
    {
        const std::vector<std::uint8_t> sent = OnlyPayload(kH8QEditPaneCommand);
        ASSERT_FALSE(sent.empty());
        // The top byte of the page's slot word is the pane slot, and it is the slot EncodePane is
        // given for the comparison.
        const int slot = int(device->GetItemSlotWord(device->GetSelectedPage()) >> 24);
        // Byte equality with a fresh encoding means the frame carries the model as it is after the
        // write, not as it was before.
        EXPECT_EQ(sent, h8q::EncodePane(slot, *device->GetSelectedPane()));
        std::string why;
        // DecodePane fills why when it returns null, so a failure names its reason.
        EXPECT_NE(h8q::DecodePane(sent.data(), sent.size(), why), nullptr) << why;
    }
};

// One fresh device per table row.
class H8QPaneEditRow : public H8QPaneEditTest {
    // An empty TestBody makes the fixture constructible as a plain object, so each table row
    // builds its own device and no row sees another's panes or queue.
    void TestBody() override {}
};

// One gain-limit write: the limits set directly before it, the parameter and value written, and
// the limits expected after it.
struct H8QGainLimitCase {
    const char* what;
    bool crosspoint;
    std::int32_t maxBefore, minBefore;
    std::int32_t id, value;
    std::int32_t maxAfter, minAfter;
};

// A text typed into button 2's command in the given format, with the length and the leading bytes
// it must leave.
struct H8QCommandTextCase {
    const char* what;
    std::int32_t format;
    std::string text;
    std::vector<std::uint8_t> bytes; // the first bytes stored
    std::int32_t length;
};

std::string H8QRepeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

TEST_F(H8QPaneEditTest, GainLimitsAreCappedAndTheMinimumStaysBelowTheMaximum)
{
    // Traced: 1600 is capped to 1500, or to 0 once a target has point kind 12. A maximum not above
    // the minimum (-1000 against -1000, or the capped 0 against 0) is dropped and 1000 stays. A
    // minimum of 1000 is dropped likewise, and -4000 is floored to -3000.
    const H8QGainLimitCase cases[] = {
        {"cap without crosspoints", false, 1000, -1000, WALL_PARAM_GAIN_MAX, 1600, 1500, -1000},
        {"cap with a network crosspoint", true, 1000, -1000, WALL_PARAM_GAIN_MAX, 1600, 0, -1000},
        {"maximum at the minimum", false, 1000, -1000, WALL_PARAM_GAIN_MAX, -1000, 1000, -1000},
        {"maximum capped onto the minimum", true, 1000, 0, WALL_PARAM_GAIN_MAX, 500, 1000, 0},
        {"minimum at the maximum", false, 1000, -1000, WALL_PARAM_GAIN_MIN, 1000, 1000, -1000},
        {"minimum floored", false, 1000, -1000, WALL_PARAM_GAIN_MIN, -4000, 1000, -3000},
        {"plain minimum", false, 1000, -1000, WALL_PARAM_GAIN_MIN, -250, 1000, -250},
    };
    for (const H8QGainLimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        H8QPaneEditRow t;
        auto& gain = t.OnlyPane<CH8QGainChangeItemData>(H8Q_ADD_GAIN_CHANGE);
        // A target of point kind 12 is what lowers the cap from 1500 to 0 in the crosspoint rows.
        if (c.crosspoint) {
            CItemTarget crosspoint;
            crosspoint.pointKind = 12;
            gain.targets.push_back(crosspoint);
        }
        gain.maximum = c.maxBefore;
        gain.minimum = c.minBefore;
        t.Hundredths(c.id, c.value);
        EXPECT_EQ(gain.maximum, c.maxAfter);
        EXPECT_EQ(gain.minimum, c.minAfter);
        // A write that moved a limit queues the pane; a dropped one queues nothing.
        if (c.maxAfter != c.maxBefore || c.minAfter != c.minBefore)
            t.ExpectPaneSent();
        else
            EXPECT_TRUE(t.TakeQueue().empty());
    }
}

TEST_F(H8QPaneEditTest, GainSettingsAndMuteStatesLandOnTheirPaneKindOnly)
{
    auto& gain = OnlyPane<CH8QGainChangeItemData>(H8Q_ADD_GAIN_CHANGE);
    Hundredths(WALL_PARAM_GAIN_DISPLAY_OFFSET, -600);
    Command(WALL_PARAM_GAIN_STEP, 100);
    Command(WALL_PARAM_GAIN_MIN_MUTES, 1);
    // The percent switch is set and then cleared, so the flags word keeps only the 2 left by the
    // min-mutes switch.
    Command(WALL_PARAM_GAIN_AS_PERCENT, 1);
    Command(WALL_PARAM_GAIN_AS_PERCENT, 0);
    EXPECT_EQ(gain.offset, -600);
    EXPECT_EQ(gain.step, 100);
    EXPECT_EQ(gain.flags, 2);
    TakeQueue();

    // A routing write on a gain pane changes nothing and sends nothing.
    Command(WALL_PARAM_MUTE_STATE, 1, 0, 1);
    Command(H8Q_PARAM_IPCMD_PORT, 80);
    EXPECT_TRUE(TakeQueue().empty());

    auto& routing = OnlyPane<CH8QRoutingChangeItemData>(H8Q_ADD_ROUTING_CHANGE);
    // With two rows, sub 1 is the last target a mute state can reach, and sub 2 is dropped.
    routing.targets.resize(2);
    Command(WALL_PARAM_MUTE_STATE, 1, 1, 1);
    EXPECT_EQ(routing.targets[1].state, 1);
    ExpectPaneSent();
    Command(WALL_PARAM_MUTE_STATE, 1, 2, 1); // past the rows
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QPaneEditTest, TypedCommandTextsAreStoredAsBytes)
{
    // Traced: a group that is not hex is skipped, so four groups give three bytes, and a lone
    // digit gives nothing. 400 groups and 350 characters both stop at the 300-byte block. The
    // escapes \r and \n become 13 and 10, while a backslash before b or at the end is kept.
    const H8QCommandTextCase cases[] = {
        {"hex groups, one not hex", CIPCommandButton::FormatHex, "01 AB zz 20", {1, 171, 32}, 3},
        {"lower-case hex, no separator at the end", CIPCommandButton::FormatHex, "0f ff", {15, 255}, 2},
        {"one character", CIPCommandButton::FormatHex, "A", {}, 0},
        {"400 groups", CIPCommandButton::FormatHex, H8QRepeated("7E ", 400), {0x7E, 0x7E}, 300},
        {"escapes", CIPCommandButton::FormatAscii, "\\r\\n", {13, 10}, 2},
        {"a lone backslash stays", CIPCommandButton::FormatAscii, "a\\b\\", {'a', '\\', 'b', '\\'}, 4},
        {"350 characters", CIPCommandButton::FormatAscii, std::string(350, 'x'), {'x'}, 300},
    };
    for (const H8QCommandTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        H8QPaneEditRow t;
        auto& pane = t.OnlyPane<CH8QIPCommandItemData>(H8Q_ADD_IP_COMMAND);
        // The format is set on button 2 before the text so the text is parsed by it, and the queue
        // is drained so only the text's frame is checked.
        t.Command(H8Q_PARAM_IPCMD_FORMAT, c.format, 2);
        t.TakeQueue();
        t.TextAt(H8Q_PARAM_IPCMD_COMMAND, c.text, 2);
        const CIPCommandButton& b = pane.buttons[2];
        EXPECT_EQ(b.commandLength, c.length);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), b.command.begin()));
        // Button 0 keeps length 0, since the write reaches only button 2.
        EXPECT_EQ(pane.buttons[0].commandLength, 0);
        t.ExpectPaneSent();
    }
}

TEST_F(H8QPaneEditTest, ButtonFieldsAreCheckedByButtonAndNamesKeepFifteenBytes)
{
    auto& pane = OnlyPane<CH8QIPCommandItemData>(H8Q_ADD_IP_COMMAND);
    TextAt(H8Q_PARAM_IPCMD_NAME, "ABCDEFGHIJKLMNOPQRST", 1);
    // Of twenty letters, only the first fifteen are kept.
    EXPECT_STREQ(pane.buttons[1].name.data(), "ABCDEFGHIJKLMNO");
    ExpectPaneSent();
    // A two-byte character across the fifteenth byte is left out whole.
    TextAt(H8Q_PARAM_IPCMD_NAME, std::string(14, 'a') + "\xC3\xA9z", 0);
    // Fourteen bytes plus the two of é would make sixteen, so é and the z after it are dropped.
    EXPECT_STREQ(pane.buttons[0].name.data(), std::string(14, 'a').c_str());

    // Sub 1 picks the button; each field lands on button 1 only and reads back through the same
    // parameter.
    Command(H8Q_PARAM_IPCMD_ENABLE, 1, 1);
    Command(H8Q_PARAM_IPCMD_ADDRESS, std::int32_t(0x0A000105), 1);
    Command(H8Q_PARAM_IPCMD_PORT, 5000, 1);
    Command(H8Q_PARAM_IPCMD_PROTOCOL, CIPCommandButton::ProtocolTcp, 1);
    EXPECT_EQ(pane.buttons[1].enabled, 1);
    EXPECT_EQ(pane.buttons[1].address, 0x0A000105u);
    EXPECT_EQ(pane.buttons[1].port, 5000);
    EXPECT_EQ(pane.buttons[1].protocol, CIPCommandButton::ProtocolTcp);
    EXPECT_EQ(Read(H8Q_PARAM_IPCMD_PORT, 1), 5000);
    TakeQueue();

    // Button indexes 3 and -1 fall outside the buttons, so these writes leave every button as it
    // was and queue nothing.
    const auto before = pane.buttons;
    Command(H8Q_PARAM_IPCMD_PORT, 1, 3);
    Command(H8Q_PARAM_IPCMD_ENABLE, 1, -1);
    EXPECT_EQ(pane.buttons, before);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QPaneEditTest, APartnerTargetKeepsEitherItsAddressOrItsMAC)
{
    auto& gain = OnlyPane<CH8QOVKGainChangeItemData>(H8Q_ADD_OVK_GAIN_CHANGE);
    // Adding a target appends one equal to a default COVKGainTarget and sends the pane.
    Command(H8Q_PARAM_ADD_OVK_GAIN_TARGET);
    ASSERT_EQ(gain.targets.size(), 1u);
    EXPECT_EQ(gain.targets[0], COVKGainTarget{});
    ExpectPaneSent();

    // Extra 1 is the MAC column: upper or lower case and the separators colon, dash and dot are
    // all taken.
    TextAt(H8Q_PARAM_OVK_GAIN_ADDRESS, "00:1a-2B.3C:4D:5E", 0, 1);
    EXPECT_EQ(gain.targets[0].mac, CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E));
    Command(H8Q_PARAM_OVK_GAIN_ADDRESS, 0, 0, 0); // address 0 keeps the MAC
    EXPECT_EQ(gain.targets[0].mac, CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E));
    // A nonzero address clears the MAC, and 0xC0A80A07 is stored high byte first as 192, 168, 10,
    // 7.
    Command(H8Q_PARAM_OVK_GAIN_ADDRESS, std::int32_t(0xC0A80A07), 0, 0);
    EXPECT_TRUE(gain.targets[0].mac.IsZero());
    EXPECT_EQ(gain.targets[0].ipAddress, (std::array<std::uint8_t, 4>{192, 168, 10, 7}));
    TakeQueue();

    // Texts that fail the MAC test change nothing: all zero, all F, a short group, a bad separator.
    for (const char* text : {"00:00:00:00:00:00", "FF:ff:FF:FF:FF:FF", "0:1A:2B:3C:4D:5E", "00_1A:2B:3C:4D:5E"}) {
        TextAt(H8Q_PARAM_OVK_GAIN_ADDRESS, text, 0, 1);
        EXPECT_EQ(gain.targets[0].ipAddress, (std::array<std::uint8_t, 4>{192, 168, 10, 7})) << text;
    }
    TextAt(H8Q_PARAM_OVK_GAIN_ADDRESS, "02:00:00:00:00:01", 1, 1); // past the rows
    EXPECT_TRUE(TakeQueue().empty());

    // A good MAC clears the address, so a target holds one or the other.
    TextAt(H8Q_PARAM_OVK_GAIN_ADDRESS, "02:00:00:00:00:01", 0, 1);
    EXPECT_EQ(gain.targets[0].ipAddress, (std::array<std::uint8_t, 4>{}));
    ExpectPaneSent();

    // Channel bits 0 to 31; the extra word names the bit.
    Command(H8Q_PARAM_OVK_GAIN_CHANNEL, 1, 0, 31);
    // Bit 0 is set and then cleared, so only bit 31 remains: 0x80000000.
    Command(H8Q_PARAM_OVK_GAIN_CHANNEL, 1, 0, 0);
    Command(H8Q_PARAM_OVK_GAIN_CHANNEL, 0, 0, 0);
    EXPECT_EQ(gain.targets[0].channelMask, 0x80000000u);
    TakeQueue();
    // Bit 32 is past the mask, so the write changes nothing and queues nothing.
    Command(H8Q_PARAM_OVK_GAIN_CHANNEL, 1, 0, 32);
    EXPECT_EQ(gain.targets[0].channelMask, 0x80000000u);
    EXPECT_TRUE(TakeQueue().empty());

    Hundredths(H8Q_PARAM_OVK_GAIN_DISPLAY_OFFSET, 250);
    // The subzone switch leaves the flags word at 4.
    Command(H8Q_PARAM_OVK_GAIN_SUBZONE, 1);
    EXPECT_EQ(gain.displayOffset, 250);
    EXPECT_EQ(gain.flags, 4);
}

TEST_F(H8QPaneEditTest, PartnerSourceTargetsTakeChannelAndSourceByName)
{
    auto& pane = OnlyPane<CH8QOVKSourceSelectItemData>(H8Q_ADD_OVK_SOURCE_SELECT);
    Command(H8Q_PARAM_ADD_OVK_STATE_TARGET); // no state yet
    EXPECT_TRUE(TakeQueue().empty());
    // There are two states and the second is selected, so the new target goes to states[1] with
    // channel 1 and source 0.
    pane.states.resize(2);
    Command(H8Q_PARAM_SELECTED_OVK_STATE, 1);
    Command(H8Q_PARAM_ADD_OVK_STATE_TARGET);
    ASSERT_EQ(pane.states[1].targets.size(), 1u);
    EXPECT_EQ(pane.states[1].targets[0].channel, 1);
    EXPECT_EQ(pane.states[1].targets[0].source, 0);
    TakeQueue();

    // Extra 3 is the source column, taken by name: "Dante 3 + 4" gives 21, while "Dante 9" gives
    // 0.
    TextAt(H8Q_PARAM_OVK_STATE_TARGET_DATA, "Dante 3 + 4", 0, 3);
    EXPECT_EQ(pane.states[1].targets[0].source, 21);
    ExpectPaneSent();
    TextAt(H8Q_PARAM_OVK_STATE_TARGET_DATA, "Dante 9", 0, 3);
    EXPECT_EQ(pane.states[1].targets[0].source, 0);
    // Extra 2 is the channel column, and extra 1 is the MAC column.
    Command(H8Q_PARAM_OVK_STATE_TARGET_DATA, 4, 0, 2);
    EXPECT_EQ(pane.states[1].targets[0].channel, 4);
    TextAt(H8Q_PARAM_OVK_STATE_TARGET_DATA, "AA:BB:CC:DD:EE:01", 0, 1);
    EXPECT_EQ(pane.states[1].targets[0].mac, CMACAddress(0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01));
    TextAt(H8Q_PARAM_OVK_STATE_NAME, "Stage");
    EXPECT_EQ(pane.states[1].name, "Stage");
    TakeQueue();

    Command(H8Q_PARAM_SELECTED_OVK_STATE, 2); // past the states
    // The selection stays at 1 and nothing is sent.
    EXPECT_EQ(Read(H8Q_PARAM_SELECTED_OVK_STATE), 1);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QPaneEditTest, TimedPresetEditsSendTheScheduleAndThePreset)
{
    Command(H8Q_PARAM_SELECTED_TIMED_PRESET, 3);
    Command(H8Q_PARAM_SELECTED_TIMED_PRESET, 10); // no such timed preset
    EXPECT_EQ(Read(H8Q_PARAM_SELECTED_TIMED_PRESET), 3);
    // Neither selection queues a frame.
    EXPECT_TRUE(TakeQueue().empty());

    Text(H8Q_PARAM_TIMED_PRESET_NAME, "Evening");
    const std::vector<std::uint8_t> named = OnlyPayload(CH8QDevice::DEVCMD_H8Q_SET_TIMED_PRESET);
    // The timed preset's index is word 0, and the name is a zero-ended text from byte 8.
    ASSERT_GE(named.size(), 72u);
    EXPECT_EQ(WordAt(named, 0), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.data() + 8)), "Evening");

    Command(H8Q_PARAM_TIMED_PRESET_ENABLED, 1);
    Command(H8Q_PARAM_TIMED_PRESET_DAY_1, 1);
    Command(H8Q_PARAM_TIMED_PRESET_DAY_7, 1);
    // 0x117 is stored as hour 0x17.
    Command(H8Q_PARAM_TIMED_PRESET_HOUR, 0x117); // the low byte
    // The queue is drained so only the minute's frames are checked.
    TakeQueue();
    Command(H8Q_PARAM_TIMED_PRESET_MINUTE, 45);
    std::vector<std::int32_t> commands;
    std::vector<std::uint8_t> schedules, preset;
    for (const QueuedDeviceFrame& f : TakeQueue()) {
        commands.push_back(f.command);
        (f.command == CH8QDevice::DEVCMD_H8Q_SET_TIMED_PRESET ? preset : schedules) = f.payload;
    }
    // One write sends the whole schedule table and then the preset itself, in that order.
    EXPECT_EQ(commands, (std::vector<std::int32_t>{CH8QDevice::DEVCMD_H8Q_SET_TIMED_PRESET_SCHEDULES,
                                                   CH8QDevice::DEVCMD_H8Q_SET_TIMED_PRESET}));
    // Preset 3's schedule bytes are flags for enabled, day 1 and day 7, then hour 0x17, minute 45
    // and a zero; clearing day 1 later leaves 0x81, so day 1 is 0x02.
    const std::vector<std::uint8_t> slot3 = {0x01 | 0x02 | 0x80, 0x17, 45, 0};
    // The schedules payload has a four-byte head and then four bytes per preset, so preset 3's
    // bytes start at 4 + 4 * 3 = 16.
    EXPECT_TRUE(std::equal(slot3.begin(), slot3.end(), schedules.begin() + 4 + 4 * 3));
    // Preset 2's flags byte carries the model's value, untouched by the writes on preset 3.
    EXPECT_EQ(schedules[4 + 4 * 2], device->GetTimedPreset(2).flags);
    ASSERT_GE(preset.size(), 8u);
    // The preset's own message repeats the same four bytes after its first word.
    EXPECT_TRUE(std::equal(slot3.begin(), slot3.end(), preset.begin() + 4));

    Command(H8Q_PARAM_TIMED_PRESET_DAY_1, 0);
    EXPECT_EQ(device->GetTimedPreset(3).flags, 0x81);
}
