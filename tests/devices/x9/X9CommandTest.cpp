/*
 * Drives an X9 device model through the core's parameter calls and checks both the model's
 * settings and the frames it queues for the device. The checks cover link groups, automatic
 * limiters tied to high-pass filters, preset store, recall, delete and rename, name truncation,
 * recall options, the sample rate, the changed bit of the current preset byte, device-level reads,
 * offline meters, whole-block read requests and panel commands. The fixture goes online and adds a
 * device of model 223 before each test. Cases that need their own link masks or slots add a
 * further device. Frames are compared byte for byte, either with the frame a copy of the block
 * builds before the change or with a layout spelled out in the test.
 */
#include "tests/devices/x9/X9Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using namespace x9_test;

namespace {

class X9CommandTest : public X9Test {
protected:
    X9CommandTest()
    {
        // The core goes online before the device is added. The offline meter test switches it off
        // again itself.
        Online();
        m_device = Add(223);
    }

    // At names an object on one of m_device's channels. Command uses channel −1, the device-level
    // commands, with the command id in the parameter position.
    CParamAddress At(int channel, int type, int param, int sub = 0, int extra = 0) const
    {
        return CParamAddress(m_device->GetKey(), channel, type, param, sub, extra);
    }
    CParamAddress Command(int id, int type = 0, int sub = 0, int extra = 0) const
    {
        return CParamAddress(m_device->GetKey(), -1, type, id, sub, extra);
    }
    CParamValue Get(const CParamAddress& a) { return m_core->GetParamValue(a); }
    // The frame a block in the state `before` builds for the value: what the device must receive, whichever
    // channel of a link group was addressed.
    template <class Block>
    static std::vector<std::uint8_t> FrameOf(Block before, const CParamValue& value)
    {
        // The block is a copy taken by value, so building the message here leaves the device's own
        // settings untouched. No message gives an empty vector, which the caller rejects.
        const auto message = before.SetValue(value, true, nullptr);
        if (!message)
            return {};
        return std::vector<std::uint8_t>(message->GetData(), message->GetData() + message->GetSize());
    }
    std::vector<std::vector<std::uint8_t>> Frames() const
    {
        std::vector<std::vector<std::uint8_t>> out;
        // Copies each queued message's bytes so whole frames can be compared with expected ones.
        for (const auto& message : m_device->GetQueue())
            out.emplace_back(message->GetData(), message->GetData() + message->GetSize());
        return out;
    }

    CX9Device* m_device = nullptr;
};

TEST_F(X9CommandTest, ObjectChangesReachTheirBlocksLinkedChannelsAndOneFrame)
{
    using Make = std::function<CParamValue(std::int32_t key)>;
    struct Case {
        const char* name;
        std::array<std::uint8_t, 8> masks;
        Make value;
        // The block the one frame comes from, as it was before the change.
        std::function<std::vector<std::uint8_t>(CX9Settings&, const CParamValue&)> expectedFrame;
        std::function<bool(CX9Settings&)> applied;
    };
    // One byte per channel, each a bit set. The bytes that differ from `unlinked` carry 3 in a
    // pair of channels, putting those two channels in one group.
    const std::array<std::uint8_t, 8> unlinked{1, 2, 4, 8, 1, 2, 4, 8};
    const std::array<std::uint8_t, 8> inputsLinked{3, 3, 4, 8, 1, 2, 4, 8};
    const std::array<std::uint8_t, 8> outputs01Linked{1, 2, 4, 8, 3, 3, 4, 8};
    // In every case the frame expected is the one the addressed block builds, even when a linked
    // partner's block changes too.
    const Case cases[] = {
        {"gain on input 1 with the inputs linked", inputsLinked,
         [](std::int32_t k) { return CParamValue(CParamAddress(k, 1, 0, 0, 0, 0), -600); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.gains[1], v); },
         [](CX9Settings& s) { return s.gains[0].gain == -600 && s.gains[1].gain == -600; }},
        {"mute on input 1 stays on input 1", inputsLinked,
         [](std::int32_t k) { return CParamValue(CParamAddress(k, 1, 0, 1, 0, 0), 1, PVT_BOOL); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.gains[1], v); },
         [](CX9Settings& s) { return (s.gains[1].flags & 1) && !(s.gains[0].flags & 1); }},
        {"dynamic EQ on output 0 reaches output 1", outputs01Linked,
         [](std::int32_t k) { return CParamValue(CParamAddress(k, 2, 6, 2, 1, 0), 150000, PVT_FREQUENCY); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.OutputDynamicBand(0, 1), v); },
         [](CX9Settings& s) {
             return s.OutputDynamicBand(0, 1).frequency == 150000 && s.OutputDynamicBand(1, 1).frequency == 150000;
         }},
        {"matrix crosspoint, never linked", outputs01Linked,
         [](std::int32_t k) { return CParamValue(CParamAddress(k, 3, 1, 0, k, 1), -900); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.MatrixGain(1, 1), v); },
         [](CX9Settings& s) { return s.MatrixGain(1, 1).gain == -900 && s.MatrixGain(1, 0).gain != -900; }},
        {"output EQ band", unlinked, [](std::int32_t k) { return CParamValue(CParamAddress(k, 4, 3, 1, 7, 0), 300); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.OutputBand(2, 7), v); },
         [](CX9Settings& s) { return s.OutputBand(2, 7).gain == 300 && s.OutputBand(3, 7).gain != 300; }},
        {"input filter", unlinked,
         [](std::int32_t k) { return CParamValue(CParamAddress(k, 0, 3, 2, 6, 0), 8000, PVT_FREQUENCY); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.inputFilters[0], v); },
         [](CX9Settings& s) { return s.inputFilters[0].frequency == 8000; }},
        {"output delay", unlinked,
         [](std::int32_t k) { return CParamValue(CParamAddress(k, 5, 2, 0, 0, 0), 5000, PVT_DELAY); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.delays[5], v); },
         [](CX9Settings& s) { return s.delays[5].delay == 5000; }},
        {"compressor knee", unlinked, [](std::int32_t k) { return CParamValue(CParamAddress(k, 0, 5, 4, 0, 0), 600); },
         [](CX9Settings& s, const CParamValue& v) { return FrameOf(s.compressors[0], v); },
         [](CX9Settings& s) { return s.compressors[0].knee == 600; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device per case, so its link masks and its queue start from this case alone.
        CX9Device* d = Add(223);
        d->GetCurrentHeader().linkMasks = c.masks;
        const CParamValue value = c.value(d->GetKey());
        // The expected frame must come from the state before the change, so it is built from this
        // copy before SetParamValue runs.
        CX9Settings before = d->GetCurrentSettings();
        const std::vector<std::uint8_t> expected = c.expectedFrame(before, value);
        ASSERT_FALSE(expected.empty());
        m_core->SetParamValue(value, CParamChange{});
        EXPECT_TRUE(c.applied(d->GetCurrentSettings()));
        // One frame even when a link group changes two blocks: only the addressed block's frame is
        // queued.
        ASSERT_EQ(d->GetQueue().size(), 1u);
        const auto& sent = d->GetQueue().front();
        EXPECT_EQ(std::vector<std::uint8_t>(sent->GetData(), sent->GetData() + sent->GetSize()), expected);
    }
}

TEST_F(X9CommandTest, HighPassFrequencyMovesAnAutomaticLimiter)
{
    CX9Settings& s = m_device->GetCurrentSettings();
    s.limiters[1].autoMode = 1;
    s.limiters[2].autoMode = 0;
    // Channel 3 with sub 8 reaches outputHighPass[1] and limiters[1]. Because that limiter is
    // automatic, its attack is recomputed from the new 12000 frequency and sent as a second frame
    // after the filter's.
    m_core->SetParamValue(CParamValue(At(3, 3, 2, 8), 12000, PVT_FREQUENCY), CParamChange{});
    EXPECT_EQ(s.outputHighPass[1].frequency, 12000);
    EXPECT_EQ(s.limiters[1].attack, AttackFromFrequency(12000));
    const std::vector<Sent> q = Queue(*m_device);
    ASSERT_EQ(q.size(), 2u) << "the filter's frame, then the limiter's";
    EXPECT_EQ(q[0].index, 3);
    EXPECT_EQ(q[0].subIndex, 3);
    EXPECT_EQ(q[1].index, 3);
    EXPECT_EQ(q[1].subIndex, 4);

    const std::int32_t attack = s.limiters[2].attack;
    // Channel 4 maps to the third output, whose limiter was left in manual mode.
    m_core->SetParamValue(CParamValue(At(4, 3, 2, 8), 15000, PVT_FREQUENCY), CParamChange{});
    EXPECT_EQ(s.limiters[2].attack, attack) << "a limiter not in automatic mode stays";
}

TEST_F(X9CommandTest, SwitchingLimitersToAutomaticMakesTheLinkedOnesFollowTheirFilter)
{
    // Linked outputs share their filters (a filter change reaches the whole group); bypassed, it counts as 0 Hz.
    for (const auto& [bypass, frequency] : {std::pair{0, 9000}, std::pair{1, 0}}) {
        SCOPED_TRACE(bypass);
        CX9Device* d = Add(223);
        CX9Settings& s = d->GetCurrentSettings();
        d->GetCurrentHeader().linkMasks = {1, 2, 4, 8, 3, 3, 4, 8};
        // The first three outputs start manual with 9000 Hz filters. Bypass 1 makes the filter
        // count as 0 Hz, so the expected attack is AttackFromFrequency(0).
        for (int o = 0; o < 3; ++o) {
            s.limiters[std::size_t(o)].autoMode = 0;
            s.outputHighPass[std::size_t(o)].frequency = 9000;
            s.outputHighPass[std::size_t(o)].flags = std::uint8_t(bypass);
        }
        s.limiters[0].attack = s.limiters[1].attack = s.limiters[2].attack = 1234;
        // Switches automatic mode on for output 0 (channel 2). Output 1 shares its link group, so
        // it turns automatic and takes its attack from the filter as well.
        m_core->SetParamValue(CParamValue(CParamAddress(d->GetKey(), 2, 4, 5, 0, 0), 1, PVT_BOOL), CParamChange{});
        EXPECT_EQ(s.limiters[0].autoMode, 1);
        EXPECT_EQ(s.limiters[1].autoMode, 1);
        EXPECT_EQ(s.limiters[0].attack, AttackFromFrequency(frequency));
        EXPECT_EQ(s.limiters[1].attack, AttackFromFrequency(frequency));
        EXPECT_EQ(s.limiters[2].attack, 1234) << "an output outside the group stays";
        const std::vector<Sent> q = Queue(*d);
        ASSERT_EQ(q.size(), 1u) << "the coupled values are not sent; the device follows its own links";
        EXPECT_EQ(q[0].index, 2);
        EXPECT_EQ(q[0].subIndex, 4);
    }
}

TEST_F(X9CommandTest, StoreCopiesTheCurrentSettingsUnderTheSlotsOwnName)
{
    m_device->GetCurrentHeader().SetChannelName(5, "Fill");
    m_device->GetCurrentHeader().linkMasks = {3, 3, 4, 8, 1, 2, 4, 8};
    m_device->GetCurrentSettings().gains[4].gain = -1500;
    m_device->GetPresetHeader(4)->SetName("Slot Five");
    // Command 13 on the selected-row sub picks slot 4; command 8 then stores into it.
    Set(CParamValue(Command(13, 0, CX9Device::kSelectedRow), 4, PVT_INDEX));
    Set(CParamValue(Command(8), 1, PVT_BOOL));
    EXPECT_TRUE(m_device->IsPresetValid(4));
    EXPECT_EQ(m_device->GetPresetSettings(4)->gains[4].gain, -1500);
    EXPECT_EQ(m_device->GetPresetHeader(4)->GetName(), "Slot Five");
    EXPECT_EQ(m_device->GetPresetHeader(4)->GetChannelName(5), "Fill");
    // The stored slot becomes the current preset, without the changed bit.
    EXPECT_EQ(m_device->GetCurrentPresetByte(), 4);
    const std::vector<Sent> q = Queue(*m_device);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].command, 114);
    ASSERT_EQ(q[0].payload.size(), 156u);
    // The 156-byte payload begins with the slot word and a length word of 148 (156 − 8). The slot
    // name takes 44 bytes from offset 8. The eight channel names take 12 bytes each from 52 (52 +
    // 8 × 12 = 148). The link masks fill the last 8 bytes.
    std::vector<std::uint8_t> expected(156, 0);
    expected[0] = 4;
    expected[4] = 148;
    std::memcpy(expected.data() + 8, "Slot Five", 9);
    for (int n = 0; n < 8; ++n) {
        const std::string name = m_device->GetCurrentHeader().GetChannelName(n);
        std::memcpy(expected.data() + 52 + 12 * n, name.data(), name.size());
    }
    const std::uint8_t masks[8] = {3, 3, 4, 8, 1, 2, 4, 8};
    std::memcpy(expected.data() + 148, masks, 8);
    EXPECT_EQ(q[0].payload, expected);
}

TEST_F(X9CommandTest, RecallFollowsTheSlotsFlags)
{
    struct Case {
        const char* name;
        std::int32_t flags;
        bool inputs, matrix, outputs, muted;
    };
    // Bit 0 asks for a mute on recall; bits 1, 2 and 3 keep the inputs, the matrix and the outputs
    // out of the recall. For example, 0xD = 0x1 | 0x4 | 0x8 mutes the outputs and keeps the matrix
    // and outputs.
    const Case cases[] = {
        {"everything", 0x0, true, true, true, false},
        {"inputs kept", 0x2, false, true, true, false},
        {"matrix and outputs kept, mute", 0xD, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CX9Device* d = Add(223);
        CX9Settings& slot = *d->GetPresetSettings(2);
        slot.gains[0].gain = -111;
        slot.InputDynamicBand(1, 0).gain = 333;
        slot.MatrixGain(0, 3).gain = -222;
        slot.limiters[3].attack = 4444;
        slot.OutputDynamicBand(0, 0).gain = 555;
        CX9PresetHeader& header = *d->GetPresetHeader(2);
        header.recallFlags = c.flags;
        header.linkMasks = {3, 3, 4, 8, 1, 2, 4, 8};
        header.SetChannelName(0, "Slot In");
        header.SetName("Slot Name");
        d->SetPresetValid(2, true);
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 13, CX9Device::kSelectedRow, 0), 2, PVT_INDEX));
        // Command 13 selects slot 2 and command 9 recalls it.
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 9, 0, 0), 1, PVT_BOOL));

        const CX9Settings& s = d->GetCurrentSettings();
        EXPECT_EQ(s.gains[0].gain == -111, c.inputs);
        EXPECT_EQ(s.InputDynamicBand(1, 0).gain == 333, c.inputs);
        EXPECT_EQ(s.MatrixGain(0, 3).gain == -222, c.matrix);
        EXPECT_EQ(s.limiters[3].attack == 4444, c.outputs);
        EXPECT_NE(s.OutputDynamicBand(0, 0).gain, 555) << "output dynamic bands are never recalled";
        // The slot's channel names and link masks arrive whatever the flags say, while the current
        // header keeps its own name.
        EXPECT_EQ(d->GetCurrentHeader().GetChannelName(0), "Slot In");
        EXPECT_EQ(d->GetCurrentHeader().linkMasks[1], 3);
        EXPECT_EQ(d->GetCurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(d->GetCurrentPresetByte(), 2) << "a recall marks nothing changed, the mute included";
        for (int o = 0; o < 4; ++o)
            EXPECT_EQ((s.gains[std::size_t(2 + o)].flags & 1) != 0, c.muted) << o;
        EXPECT_EQ(Commands(*d), std::vector<std::int32_t>{115}) << "the device recalls by itself";
        EXPECT_EQ(Queue(*d)[0].Word(0), 2);
    }
}

TEST_F(X9CommandTest, DeleteClearsTheCurrentPresetWhenItNamesTheSlot)
{
    struct Case {
        std::uint8_t current;
        int deleted;
        std::uint8_t after;
    };
    // A delete clears the current preset to 0xFF only when the byte's slot bits name the deleted
    // slot, with or without the 0x80 changed bit. Deleting slot 4 leaves 0x83 alone, and 0xFF
    // stays 0xFF.
    const Case cases[] = {{0x03, 3, 0xFF}, {0x83, 3, 0xFF}, {0x83, 4, 0x83}, {0xFF, 0x7F, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " delete " + std::to_string(c.deleted));
        m_device->SetCurrentPresetByte(c.current);
        // The modulo keeps the deleted slot number inside the slot range.
        m_device->SetPresetValid(c.deleted % CX9Device::kSlots, true);
        Set(CParamValue(Command(13, 0, CX9Device::kSelectedRow), c.deleted % CX9Device::kSlots, PVT_INDEX));
        Set(CParamValue(Command(10), 1, PVT_BOOL));
        EXPECT_EQ(m_device->GetCurrentPresetByte(), c.after);
        EXPECT_FALSE(m_device->IsPresetValid(c.deleted % CX9Device::kSlots));
        ClearQueue(*m_device);
    }
}

TEST_F(X9CommandTest, NamesAreCutAtACharacterAndTheKeptNameIsSent)
{
    // 48 ASCII bytes and a two-byte character: the character would end at byte 50 and leave no terminator.
    const std::string deviceName = std::string(48, 'd') + "\xC3\xA4" + "rest of a long name";
    // The 49 'd'-free bytes before the two-byte character are kept (48 'd'); the character would
    // need bytes 49 and 50 and leave no room for the terminator, so it is dropped at a character
    // boundary.
    Set(CParamValue(Command(4), deviceName));
    EXPECT_EQ(m_device->GetName(), std::string(48, 'd'));
    std::vector<Sent> q = Queue(*m_device);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].command, 113);
    // The payload of 54 bytes is a length word of 50 followed by the 50-byte name field.
    ASSERT_EQ(q[0].payload.size(), 54u);
    EXPECT_EQ(q[0].Word(0), 50);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[0].payload.data() + 4)), std::string(48, 'd'));
    ClearQueue(*m_device);

    Set(CParamValue(Command(4), std::string(60, 'x')));
    // Plain ASCII is cut at 49 characters, the field's 50 bytes less the terminator.
    EXPECT_EQ(m_device->GetName(), std::string(49, 'x'));
    ClearQueue(*m_device);

    Set(CParamValue(Command(5, 5), "Fifteen chars!!"));
    // Channel names are cut to 11 characters, a 12-byte field with its terminator.
    EXPECT_EQ(m_device->GetChannelName(5), "Fifteen cha");
    q = Queue(*m_device);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].command, 122);
    // The whole table of eight 12-byte names (96 bytes) is sent after its length word, so channel
    // 5's name starts at 4 + 5 × 12 = 64.
    ASSERT_EQ(q[0].payload.size(), 100u);
    EXPECT_EQ(q[0].Word(0), 96);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[0].payload.data() + 4 + 60)), "Fifteen cha");
}

TEST_F(X9CommandTest, RenameSendsTheSlotRenamed)
{
    Set(CParamValue(Command(13, 0, CX9Device::kSelectedRow), 2, PVT_INDEX));
    // The sub of command 12 names slot 5 directly, so the selected row (slot 2) is not the slot
    // renamed.
    Set(CParamValue(Command(12, 0, 5), std::string(50, 'r')));
    EXPECT_EQ(m_device->GetPresetHeader(5)->GetName(), std::string(43, 'r'));
    const std::vector<Sent> q = Queue(*m_device);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].command, 117);
    // The payload is the slot word, a length word of 44 and the name field from byte 8. Fifty
    // characters are cut to 43 plus the terminator.
    ASSERT_EQ(q[0].payload.size(), 52u);
    EXPECT_EQ(q[0].Word(0), 5);
    EXPECT_EQ(q[0].Word(4), 44);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[0].payload.data() + 8)), std::string(43, 'r'));
    // Slot 2 keeps its default name, so the rename touched only slot 5.
    EXPECT_EQ(m_device->GetPresetHeader(2)->GetName(), "Preset 3");
}

TEST_F(X9CommandTest, RecallOptionsOfAStoredSlotSetTheirBitsAndSendTheHeader)
{
    m_device->SetPresetValid(6, true);
    struct Case {
        int option;
        std::int32_t value;
        std::int32_t flags;
    };
    // Option 0 sets bit 0 when it is true. Options 1 to 3 are inverted: a false value sets the bit
    // that keeps that part out of a recall, so option 1 false gives 0x1 | 0x2 = 0x3. Option 7
    // changes nothing.
    const Case cases[] = {{0, 1, 0x1}, {1, 0, 0x3}, {3, 0, 0xB}, {1, 1, 0x9}, {0, 0, 0x8}, {7, 1, 0x8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + "=" + std::to_string(c.value));
        Set(CParamValue(Command(14, 0, 6, c.option), c.value, PVT_BOOL));
        EXPECT_EQ(m_device->GetPresetHeader(6)->recallFlags, c.flags);
        const std::vector<Sent> q = Queue(*m_device);
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q.back().command, 125);
        // The header frame for slot 6 carries 7 as its first word.
        EXPECT_EQ(q.back().Word(0), 7);
        ClearQueue(*m_device);
    }
    // A slot the model holds empty (a delete the device may not have taken) has no options: nothing changes, and no
    // header is written over the slot.
    m_device->SetPresetValid(7, false);
    const std::int32_t flags = m_device->GetPresetHeader(7)->recallFlags;
    Set(CParamValue(Command(14, 0, 7, 1), 0, PVT_BOOL));
    EXPECT_EQ(m_device->GetPresetHeader(7)->recallFlags, flags);
    EXPECT_TRUE(Queue(*m_device).empty());
}

TEST_F(X9CommandTest, SampleRateTogglesAndIsSent)
{
    for (std::int32_t expected : {48000, 96000}) {
        // Each press of command 15 toggles the rate, so two presses give 48000 and then 96000.
        // Each press sends command 121 with the new rate.
        Set(CParamValue(Command(15), 1, PVT_BOOL));
        EXPECT_EQ(m_device->GetSampleRate(), expected);
        const std::vector<Sent> q = Queue(*m_device);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].command, 121);
        EXPECT_EQ(q[0].Word(0), expected);
        ClearQueue(*m_device);
    }
}

TEST_F(X9CommandTest, ChangesMarkTheCurrentPresetExceptMutesAndMeters)
{
    struct Case {
        const char* name;
        CParamValue value;
        std::uint8_t after;
    };
    const Case cases[] = {
        {"gain", CParamValue(At(0, 0, 0), -300), 0x83},
        {"mute", CParamValue(At(0, 0, 1), 1, PVT_BOOL), 0x03},
        {"meter", CParamValue(At(2, 7, 0), -1000), 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->SetCurrentPresetByte(0x03);
        Set(c.value);
        EXPECT_EQ(m_device->GetCurrentPresetByte(), c.after);
    }
}

TEST_F(X9CommandTest, DeviceLevelReadsFollowTheSlotsAndThePanel)
{
    m_device->SetPresetValid(3, true);
    m_device->SetPresetValid(22, true);
    m_device->GetPresetHeader(3)->SetName("Three");
    m_device->GetPresetHeader(3)->recallFlags = 0x5;
    m_device->GetPresetHeader(19)->recallFlags = 0x1; // not valid: reads false
    struct Case {
        const char* name;
        CParamAddress address;
        std::int32_t type;
        std::int32_t value;
        std::string text;
    };
    // Without a panel the page and the channel button read as no value. An empty slot's name reads
    // "--". The recall options of slot 3 (flags 0x5) read 1, 1 and 0 because options 1 and 2 are
    // inverted.
    const Case cases[] = {
        {"page without a panel", Command(0), PVT_NONE, 0, ""},
        {"channel button without a panel", Command(3, 2), PVT_NONE, 0, ""},
        {"name of slot 19 (empty)", Command(13, 0, 19), PVT_STRING, 0, "--"},
        {"name of slot 3", Command(13, 0, 3), PVT_STRING, 0, "Three"},
        {"selected slot", Command(13, 0, 20), PVT_INDEX, 0, ""},
        {"slot 22 as a name", Command(13, 0, 22), PVT_BOOL, 0, ""},
        {"slot 22 valid", Command(13, 0, 22, 1), PVT_BOOL, 1, ""},
        {"mute on recall of slot 3", Command(14, 0, 3, 0), PVT_BOOL, 1, ""},
        {"recall inputs of slot 3", Command(14, 0, 3, 1), PVT_BOOL, 1, ""},
        {"recall matrix of slot 3", Command(14, 0, 3, 2), PVT_BOOL, 0, ""},
        {"mute on recall of an empty slot", Command(14, 0, 19, 0), PVT_BOOL, 0, ""},
        {"firmware button", Command(6), PVT_BOOL, 0, ""},
        {"unknown id", Command(30), PVT_NONE, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CParamValue v = m_device->GetValue(c.address);
        EXPECT_EQ(v.GetType(), c.type);
        EXPECT_EQ(v.GetInt(), c.value);
        EXPECT_EQ(v.GetText(), c.text);
    }
    // The label of the current preset gains a leading "*" when the changed bit is set. The
    // no-preset byte 0xFF gives an empty label.
    for (auto [current, label] : {std::pair{0x83, "*Three"}, std::pair{0x03, "Three"}, std::pair{0xFF, ""}}) {
        m_device->SetCurrentPresetByte(std::uint8_t(current));
        EXPECT_EQ(m_device->GetValue(Command(18)).GetText(), label);
    }
}

TEST_F(X9CommandTest, ACurrentPresetSlotPastTheFiftySlotsNamesNoPreset)
{
    for (int s = 0; s < CX9Device::kSlots; ++s)
        m_device->GetPresetHeader(s)->SetName("Slot " + std::to_string(s));
    struct Case {
        int bits; // bits 0-6 of the byte: the slot
        int slot; // the slot it names, -1 none
    };
    const Case cases[] = {{0, 0}, {19, 19}, {49, 49}, {50, -1}, {100, -1}, {127, -1}};
    for (const Case& c : cases) {
        for (const bool changed : {false, true}) {
            const std::uint8_t byte = std::uint8_t(c.bits | (changed ? CX9Device::kPresetChanged : 0));
            SCOPED_TRACE(int(byte));
            m_device->SetCurrentPresetByte(byte);
            // With bits 127 and the changed bit, the byte equals kNoPreset; otherwise a slot
            // number of 50 or more also names no preset.
            const bool none = c.slot < 0 || byte == CX9Device::kNoPreset;
            const std::string name = none ? "" : (changed ? "*" : "") + ("Slot " + std::to_string(c.slot));
            EXPECT_EQ(m_device->GetValue(Command(18)).GetText(), name);
            EXPECT_EQ(m_device->GetCurrentPreset(), none ? -1 : c.slot);
        }
    }
}

TEST_F(X9CommandTest, MetersReadOfflineAsSilenceAndTheMarkerAsTheLimiterThreshold)
{
    // Offline, the level meters read −20000 hundredths as silence.
    CCoreTestAccess::SetOnline(*m_core, false);
    m_device->GetCurrentSettings().limiters[1].threshold = 0;
    EXPECT_EQ(m_device->GetValue(At(3, 7, 0)).GetHundredths(), -20000);
    EXPECT_EQ(m_device->GetValue(At(3, 8, 0)).GetHundredths(), 0);
    EXPECT_EQ(m_device->GetValue(At(0, 10, 0)).GetHundredths(), -20000);
    EXPECT_EQ(m_device->GetValue(At(3, 7, 1)).GetHundredths(), -1200);
    // The marker on input 0 reads 0, unlike the marker read from output channel 3.
    EXPECT_EQ(m_device->GetValue(At(0, 7, 1)).GetHundredths(), 0);
    // Addresses that name no block.
    for (const CParamAddress& a : {At(0, 4, 0), At(2, 5, 0), At(0, 8, 0), At(2, 10, 0), At(0, 3, 0, 7), At(2, 3, 0, 10),
                                   At(2, 6, 0, 2), At(2, 1, 0, 0, 4), At(6, 0, 0), At(0, 11, 0)}) {
        SCOPED_TRACE(std::to_string(a.GetChannel()) + "/" + std::to_string(a.GetObjectType()));
        EXPECT_EQ(m_device->GetValue(a).GetType(), PVT_NONE);
        EXPECT_FALSE(m_device->IsParamEditable(a));
    }
    EXPECT_EQ(m_device->GetFilterBlock(0, 7), nullptr);
    EXPECT_EQ(m_device->GetFilterBlock(2, 10), nullptr);
    // Channel 5 is the fourth output (outputs start at channel 2), so sub 9 reaches
    // outputLowPass[3].
    EXPECT_EQ(m_device->GetFilterBlock(5, 9), &m_device->GetCurrentSettings().outputLowPass[3]);
    EXPECT_TRUE(m_device->IsChannelLinked(3, 3));
    EXPECT_FALSE(m_device->IsChannelLinked(3, 4));
    EXPECT_FALSE(m_device->IsChannelLinked(0, 2));
}

TEST_F(X9CommandTest, AWholeBlockReadOfEveryObjectTypeSendsItsReadRequest)
{
    // Parameter -1 names the whole block: the device is asked for it with {channel, type, -1, 4-byte 0}.
    struct Case {
        int type;
        // The existing comment already covers the request layout, so only one detail is added
        // here.
        int channel; // one that has the type: compressors and their meters on inputs, limiters and matrix on outputs
        int sub;
        int extra;
        bool sent;
    };
    const std::int32_t key = m_device->GetKey();
    const Case cases[] = {
        {0, 1, 0, 0, true},  {1, 3, key, 1, true}, {2, 4, 0, 0, true},  {3, 5, 9, 0, true},
        {4, 2, 0, 0, true},  {5, 0, 0, 0, true},   {6, 3, 1, 0, true},  {7, 0, 0, 0, true},
        {7, 5, 0, 0, true},  {8, 4, 0, 0, true},   {9, 1, 1, 0, true},  {9, 2, 0, 0, true},
        {10, 1, 0, 0, true}, {11, 1, 0, 0, false}, {8, 0, 0, 0, false}, {10, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + "/" + std::to_string(c.type));
        ClearQueue(*m_device);
        m_device->SetValue(CParamValue(At(c.channel, c.type, CProcObj::kWholeBlock, c.sub, c.extra), 1, PVT_INDEX),
                           true, false);
        std::vector<std::vector<std::uint8_t>> expected;
        if (c.sent) {
            // The 20-byte request is the channel at byte 0, the type at 4, parameter −1 as four
            // 0xFF bytes at 8, a length of 4 at 12, and the zero word at 16–19.
            std::vector<std::uint8_t> frame(20, 0);
            frame[0] = std::uint8_t(c.channel);
            frame[4] = std::uint8_t(c.type);
            std::fill(frame.begin() + 8, frame.begin() + 12, std::uint8_t(0xFF));
            frame[12] = 4;
            expected.push_back(frame);
        }
        EXPECT_EQ(Frames(), expected);
    }

    // A meter's level is the device's to report; taking one sends nothing back.
    ClearQueue(*m_device);
    // Taking a meter level stores it in levelMeters and queues no frame.
    m_device->SetValue(CParamValue(At(0, 7, 0), -1200), true, false);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(m_device->GetCurrentSettings().levelMeters[0].level, -1200);
}

TEST_F(X9CommandTest, PanelCommandsSelectPagesAndChannels)
{
    WithPanel();
    CX9Device* d = Add(203);
    CStandInPanel* panel = m_lastPanel;
    ASSERT_NE(panel, nullptr);
    // Command 1 with extra 3 turns the panel to page 1 and selects channel 3.
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 1, 0, 3), 1, PVT_BOOL));
    EXPECT_EQ(panel->page, 1);
    EXPECT_EQ(panel->selected, 3);
    // Command 3 on channel 2 selects that channel and leaves the page as it was.
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 2, 3, 0, 0), 1, PVT_BOOL));
    EXPECT_EQ(panel->selected, 2);
    EXPECT_EQ(panel->page, 1);
    EXPECT_EQ(d->GetValue(CParamAddress(d->GetKey(), -1, 0, 1, 0, 0)).GetInt(), 1);
    EXPECT_EQ(d->GetValue(CParamAddress(d->GetKey(), -1, 2, 3, 0, 0)).GetInt(), 1);
    d->SetPresetValid(0, true);
    panel->page = 0;
    // Command 11 on the stored slot 0 starts a rename of that slot on the panel.
    Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 11, 0, 0), 1, PVT_BOOL));
    EXPECT_EQ(panel->renamesBegun, std::vector<int>{0});
}

} // namespace
