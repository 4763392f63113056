// Value changes of an R7C device through the model: the modified mark, the restrictions of a locked device, the
// band the band controls edit, the changes that pull others along, the lock kinds and the module slots.

#include "devices/r7c/CR7CDevice.h"
#include "devices/shared/R7CModuleSlots.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads four payload bytes as a little-endian 32-bit word: bytes 02 00 00 00 give 2. The caller
// must keep at + 3 inside the payload, because operator[] does not check the index.
std::int32_t ValueWord(const std::vector<std::uint8_t>& p, std::size_t at)
{
    return std::int32_t(std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 | std::uint32_t(p[at + 2]) << 16 |
                        std::uint32_t(p[at + 3]) << 24);
}

class R7CValueChangesTest : public DeviceModelFixture<CR7CDevice> {
public:
    // The queue is emptied at construction, so each test counts only the frames its own changes
    // queue.
    R7CValueChangesTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    // Bands 0..count-1 of a channel in use, numbered in reverse slot order.
    void UseBands(int channel, int count)
    {
        for (int k = 0; k < count; ++k) {
            CFilterDynObj& band = Band(channel, k);
            // bandState 0 marks a band as in use. Numbers run in reverse: with a count of 3, slots
            // 0, 1 and 2 carry numbers 2, 1 and 0.
            band.bandState = 0;
            band.bandNumber = std::int8_t(count - 1 - k);
        }
    }
    CFilterDynObj& Band(int channel, int slot)
    {
        CR7CSettings& s = device->GetCurrentSettings();
        return channel < 8 ? s.inputs[std::size_t(channel)].bands[std::size_t(slot)]
                           : s.outputs[std::size_t(channel - 8)].bands[std::size_t(slot)];
    }
    CR7COutputChannel& Output(int n) { return device->GetCurrentSettings().outputs[std::size_t(n)]; }
    void Restrict(std::uint32_t permissions)
    {
        // Any set bit in permissions refuses the matching user change. Restrict(0) keeps the same
        // lock word yet lets every change through, as the restriction test shows.
        device->m_info.lockWord = 0x20000 | 1234;
        device->m_info.permissionWord = permissions;
    }
};

TEST_F(R7CValueChangesTest, ChangesMarkTheCurrentPresetModifiedButMutesAndMetersDoNot)
{
    struct Case {
        const char* what;
        CParamValue value;
        bool suppressed;
        bool modified;
    };
    const Case cases[] = {
        {"input gain", CParamValue(Address(0, 0, 0), 300), false, true},
        {"output delay", CParamValue(Address(9, 2, 0), 500, PVT_DELAY), false, true},
        {"output mute", CParamValue(Address(8, 0, 1), 1, PVT_BOOL), false, false},
        {"level meter", CParamValue(Address(8, 7, 0), -2000), false, false},
        {"compressor meter", CParamValue(Address(1, 10, 0), -1000), false, false},
        {"gain while a channel reply is applied", CParamValue(Address(0, 0, 0), 300), true, false},
        {"an unknown kind names nothing and marks nothing", CParamValue(Address(3, 42, 0), 1, PVT_INTEGER), false,
         false},
    };
    for (const Case& c : cases) {
        // The preset is reset to 3 before every case so that a mark left by an earlier case cannot
        // pass for this one.
        device->m_info.currentPreset = 3;
        device->m_suppressModified = c.suppressed;
        Set(c.value);
        // Bit 0x80 of currentPreset is the modified mark, and the low seven bits must still hold
        // the preset number.
        EXPECT_EQ((device->m_info.currentPreset & 0x80) != 0, c.modified) << c.what;
        EXPECT_EQ(device->m_info.currentPreset & 0x7F, 3) << c.what;
        device->m_suppressModified = false;
        // Passing false applies the value as if the device had reported it, which restores 0
        // without counting as a user change.
        Set(CParamValue(c.value.GetAddress(), 0, c.value.GetType()), false);
    }
}

TEST_F(R7CValueChangesTest, ARestrictedChangeFromTheUserIsDroppedAndTheDevicesOwnValueIsTaken)
{
    struct Case {
        const char* what;
        std::uint32_t permission;
        CParamValue value;
    };
    const Case cases[] = {
        {"input gain by its edit bit", 0x1, CParamValue(Address(0, 0, 0), 300)},
        {"input gain by its view bit", 0x2, CParamValue(Address(1, 0, 0), 300)},
        {"output mute", 0x1000000, CParamValue(Address(8, 0, 1), 1, PVT_BOOL)},
        {"output polarity", 0x800000, CParamValue(Address(8, 0, 2), 1, PVT_BOOL)},
        {"output delay by its view bit", 0x80000, CParamValue(Address(9, 2, 0), 800, PVT_DELAY)},
        {"output high-pass", 0x4000, CParamValue(Address(9, 3, 2, 0), 5000, PVT_FREQUENCY)},
        {"input compressor", 0x200, CParamValue(Address(2, 5, 1), 4, PVT_INTEGER)},
        {"input source gain", 0x800, CParamValue(Address(1, 1, 0, 0, 2), -600)},
        {"output limiter", 0x200000, CParamValue(Address(10, 16, 2), 5000, PVT_TIME)},
    };
    Output(1).limiter.autoMode = 0; // the high-pass filter's change alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CParamAddress& a = c.value.GetAddress();
        // Each case checks three paths: a restricted user change is dropped with no frame, a value
        // the device reports is still taken, and the same change without a restriction is applied
        // and queues exactly one frame.
        const CParamValue before = Get(a);
        Restrict(c.permission);
        Set(c.value);
        EXPECT_EQ(Get(a), before);
        EXPECT_TRUE(TakeQueue().empty());
        Set(c.value, false);
        EXPECT_NE(Get(a), before) << "a value the device reported is never refused";
        Set(before, false);
        Restrict(0);
        Set(c.value);
        EXPECT_NE(Get(a), before);
        EXPECT_EQ(TakeQueue().size(), 1u);
        Set(before, false);
    }
}

TEST_F(R7CValueChangesTest, ABandChangeLandsOnTheSelectedBandAndTheFiltersFollowTheCount)
{
    UseBands(9, 3);                 // slots 0, 1, 2 carry numbers 2, 1, 0
    Output(1).limiter.autoMode = 0; // the high-pass filter alone
    device->GetPanelState().selectedChannel = 9;
    device->GetPanelState().selectedEQBand = 0;
    Set(CParamValue(Address(9, 3, 1, 2), 450)); // names band 2, edits the selected band 0
    // Selected band 0 carries number 0, which UseBands placed in slot 2, so slot 2 takes the gain
    // while slot 0, named by the address's band 2, keeps 0.
    EXPECT_EQ(Band(9, 2).gain, 450);
    EXPECT_EQ(Band(9, 0).gain, 0);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].index, 9);
    EXPECT_EQ(frames[0].subIndex, 3);
    EXPECT_EQ(ValueWord(frames[0].payload, 16), 2) << "the frame names the band's slot";

    // The last address element selects the filter: 3 is the high-pass and 4 the low-pass, each
    // queuing one frame of its own.
    Set(CParamValue(Address(9, 3, 2, 3), 8000, PVT_FREQUENCY));
    Set(CParamValue(Address(9, 3, 2, 4), 900000, PVT_FREQUENCY));
    EXPECT_EQ(Output(1).highPass.frequency, 8000);
    EXPECT_EQ(Output(1).lowPass.frequency, 900000);
    EXPECT_EQ(TakeQueue().size(), 2u);

    // No band selected: the change has nowhere to go, and the preset keeps its mark.
    device->GetPanelState().selectedEQBand = -1;
    device->m_info.currentPreset = 2;
    Set(CParamValue(Address(9, 3, 1, 1), -300));
    EXPECT_EQ(Band(9, 1).gain, 0);
    EXPECT_TRUE(TakeQueue().empty());
    // The preset still reads 0x02 with no 0x80 bit, because the dropped change marks nothing.
    EXPECT_EQ(device->m_info.currentPreset, 0x02);
}

TEST_F(R7CValueChangesTest, TheLimiterOnAutoFollowsTheHighPassFilter)
{
    CDBLimiterObj& limiter = Output(0).limiter;
    limiter.autoMode = 0;
    Output(0).highPass.frequency = 12000;
    // Works out the attack a given frequency would produce by applying it to a copy, so the real
    // limiter stays untouched.
    auto attackFor = [&](std::int32_t frequency) {
        CDBLimiterObj copy = limiter;
        copy.SetValue(CParamValue(Address(8, 16, 13), frequency, PVT_FREQUENCY), false, nullptr);
        return copy.attack1;
    };
    // The attacks for 0 and 12000 must differ, otherwise the checks below could not tell which
    // frequency the limiter followed.
    ASSERT_NE(attackFor(0), attackFor(12000));

    // Switching "Auto" on takes the filter's frequency at once.
    Set(CParamValue(Address(8, 16, 11), 1, PVT_INDEX));
    EXPECT_EQ(limiter.autoMode, 1);
    EXPECT_EQ(limiter.attack1, attackFor(12000));
    TakeQueue();

    // Bypassing the filter makes the limiter follow frequency 0. The limiter's block frame (16) is
    // queued before the filter's own frame (3).
    Set(CParamValue(Address(8, 3, 5, 0), 1, PVT_BOOL)); // the filter off
    EXPECT_EQ(limiter.attack1, attackFor(0));
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].subIndex, 16);
    EXPECT_EQ(frames[1].subIndex, 3);

    Set(CParamValue(Address(8, 3, 5, 0), 0, PVT_BOOL));
    EXPECT_EQ(limiter.attack1, attackFor(12000));
    Set(CParamValue(Address(8, 3, 2, 0), 15000, PVT_FREQUENCY));
    EXPECT_EQ(limiter.attack1, attackFor(15000));

    // Without "Auto" the limiter keeps its own attack.
    Set(CParamValue(Address(8, 16, 11), 0, PVT_INDEX));
    // Records the attack as it stands with Auto off, to show the next filter change leaves it
    // alone.
    const std::int32_t own = limiter.attack1;
    Set(CParamValue(Address(8, 3, 2, 0), 3000, PVT_FREQUENCY));
    EXPECT_EQ(limiter.attack1, own);
}

// On "Auto" the second section's attack follows the split frequency. The split's frame carries the whole block, so
// the device's second section must take the attack the new split gives it, as the model does, from the last frame
// the program sends of the block, not an attack from before the split.
TEST_F(R7CValueChangesTest, ASplitFrequencyOnAutoSendsTheSecondSectionsNewAttack)
{
    CDBLimiterObj& limiter = Output(0).limiter;
    limiter.autoMode = 1;
    limiter.bandMode = 1;
    limiter.splitFrequency = 150000;
    limiter.attack2 = 500;
    Set(CParamValue(Address(8, 16, 0), 905000, PVT_FREQUENCY));
    ASSERT_NE(limiter.attack2, 500) << "the second section follows the split";
    const auto frames = TakeQueue();
    // Searches from the back, so the frame checked is the last block frame queued, the one the
    // device applies last.
    const auto last = std::find_if(frames.rbegin(), frames.rend(), [](const auto& f) { return f.subIndex == 16; });
    ASSERT_NE(last, frames.rend()) << "the split sends the block";
    EXPECT_EQ(ValueWord(last->payload, 24), limiter.attack2);
    EXPECT_EQ(ValueWord(last->payload, 40), 905000);
}

TEST_F(R7CValueChangesTest, ASourceGainSwitchesACrossoverRoutingToFreeRouting)
{
    struct Case {
        const char* what;
        std::uint8_t mode;
        bool routingEdit;
        std::uint8_t after;
        std::vector<std::int32_t> commands;
    };
    const Case cases[] = {
        {"crossover", 3, false, 1, {122, 0}},
        {"mix matrix stays", 0, false, 0, {0}},
        {"a routing edit keeps its mode", 5, true, 5, {0}},
    };
    // The gain drops by 100 on every case (-400, -500, -600), so each Set is a real change.
    std::int32_t gain = -300;
    for (const Case& c : cases) {
        device->GetCurrentHeader().routingMode = c.mode;
        device->m_routingEdit = c.routingEdit;
        Set(CParamValue(Address(2, 1, 0, 0, 5), gain -= 100));
        EXPECT_EQ(device->GetCurrentHeader().routingMode, c.after) << c.what;
        EXPECT_EQ(device->GetCurrentSettings().inputs[2].sourceGains[5].gain, gain) << c.what;
        const auto frames = TakeQueue();
        std::vector<std::int32_t> commands;
        for (const auto& f : frames)
            commands.push_back(f.command);
        EXPECT_EQ(commands, c.commands) << c.what;
        if (commands.size() == 2) {
            // Byte 108 of the routing block's payload carries the new mode.
            EXPECT_EQ(frames[0].payload[108], 1) << "the routing block carries the new mode";
        }
    }
}

TEST_F(R7CValueChangesTest, AnOutputsSourceGainSpreadsOverItsModuleWithOneFrame)
{
    CLibraryModule& module = device->GetModuleSlot(1);
    module.channelCount = 3;
    // Slot 1 lists outputs 1, 2 and 3, so a change to output 2 (channel 10) spreads to all three.
    // The single frame is addressed to output 3, channel 11, the last in the list.
    module.channelBytes = {1, 2, 3, 0xFF, 0xFF, 0xFF};
    Set(CParamValue(Address(10, 1, 0, 0, 4), -1200));
    for (int o : {1, 2, 3})
        EXPECT_EQ(Output(o).sourceGains[4].gain, -1200) << o;
    EXPECT_EQ(Output(0).sourceGains[4].gain, 0);
    EXPECT_EQ(Output(4).sourceGains[4].gain, 0);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].index, 11) << "the last output of the module";
    EXPECT_TRUE(frames[0].keepUnmerged);

    // An output no module lists takes the change alone.
    for (int s = 0; s < 8; ++s)
        ClearModule(device->GetModuleSlot(s));
    // Channel 13 is output 5, which no module lists once the slots are cleared, so only output 5
    // changes.
    Set(CParamValue(Address(13, 1, 0, 0, 4), -900));
    EXPECT_EQ(Output(5).sourceGains[4].gain, -900);
    EXPECT_EQ(Output(0).sourceGains[4].gain, 0);
    EXPECT_EQ(TakeQueue().size(), 1u);
}

TEST_F(R7CValueChangesTest, SourceSelectsDropChannelsPastTheEighthAndSpreadOverAModule)
{
    CSourceSelectObj& input = device->GetCurrentSettings().inputs[3].sourceSelects[2];
    input.enable = 3;
    input.source = 9;
    // Lowering enable from 3 to 2 also resets source 9, which lies past the eighth channel, to 0.
    Set(CParamValue(Address(3, 17, 1, 2), 2, PVT_INDEX));
    EXPECT_EQ(input.enable, 2);
    EXPECT_EQ(input.source, 0);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(ValueWord(frames[0].payload, 4), 0) << "the frame carries the source it was left with";

    CLibraryModule& module = device->GetModuleSlot(1);
    module.channelCount = 2;
    module.channelBytes = {1, 2, 0xFF, 0xFF, 0xFF, 0xFF};
    // Channel 9 is output 1 and slot 1 lists outputs 1 and 2, so output 3 keeps source 0. The one
    // frame goes to channel 10, the module's last output.
    Set(CParamValue(Address(9, 17, 0, 5), 4, PVT_INDEX));
    EXPECT_EQ(Output(1).sourceSelects[5].source, 4);
    EXPECT_EQ(Output(2).sourceSelects[5].source, 4);
    EXPECT_EQ(Output(3).sourceSelects[5].source, 0);
    frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].index, 10);
}

TEST_F(R7CValueChangesTest, BypassAllTwiceRestoresExactlyTheBandsItBypassed)
{
    UseBands(9, 4);
    Band(9, 1).flags = 1; // bypassed by the user before
    // Every one of the 16 slots ends bypassed, but only 15 frames are queued because slot 1 was
    // bypassed already.
    Set(CParamValue(Address(9, -1, 34), 1, PVT_BOOL));
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ(Band(9, slot).flags, 1) << slot;
    auto frames = TakeQueue();
    EXPECT_EQ(frames.size(), 15u);
    for (const auto& f : frames)
        EXPECT_TRUE(f.keepUnmerged);
    EXPECT_EQ(Get(Address(9, -1, 34)).GetInt(), 1);

    Set(CParamValue(Address(9, -1, 34), 0, PVT_BOOL));
    // Switching bypass-all off releases only the 15 bands it bypassed, so slot 1 keeps the user's
    // bypass and the channel's word returns to 0.
    EXPECT_EQ(Band(9, 1).flags, 1);
    for (int slot : {0, 2, 3, 4, 15})
        EXPECT_EQ(Band(9, slot).flags, 0) << slot;
    EXPECT_EQ(TakeQueue().size(), 15u);
    EXPECT_EQ(device->m_channelWords[9], 0);
}

TEST_F(R7CValueChangesTest, LockKindsEditTheSelectedOutputsLockRecordsAndSendNothing)
{
    // Channel 10 is output 2, so its lock records are m_editedLocks[2]. With 2 bands, band 0 sits
    // in slot 1, so the band-0 limit lands on bands[1].
    UseBands(10, 2); // band 0 in slot 1
    device->GetPanelState().selectedChannel = 10;
    Set(CParamValue(Address(0, 100, 1), 600));
    Set(CParamValue(Address(0, 102, 1, 0), 400));
    EXPECT_EQ(device->m_editedLocks[2].gain.maximum, 600);
    EXPECT_EQ(device->m_editedLocks[2].bands[1].gainMaximum, 400);
    EXPECT_NE(device->m_editedLocks[2].bands[0].gainMaximum, 400);
    EXPECT_NE(device->m_editedLocks[1].gain.maximum, 600);
    // Lock edits only change the program's own records and queue no frame.
    EXPECT_TRUE(TakeQueue().empty());

    device->GetPanelState().selectedChannel = 2; // an input has no lock records
    const CR7COutputLocks before = device->m_editedLocks[2];
    Set(CParamValue(Address(0, 100, 1), 700));
    EXPECT_EQ(device->m_editedLocks[2].gain.maximum, before.gain.maximum);
}

TEST_F(R7CValueChangesTest, AModuleSlotTakesGainAndDelayOnlyWhileLoaded)
{
    // Channel -2 addresses the module slots. The frame for slot 3 is 21 bytes long, and its byte
    // at 15 holds 4.
    Set(CParamValue(CParamAddress(kKey, -2, 0, 0, 3, 0), -500));
    EXPECT_EQ(device->GetModuleSlot(3).gain.gain, -500);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].index, -2);
    EXPECT_EQ(frames[0].payload.size(), 21u);
    EXPECT_EQ(frames[0].payload[15], 4) << "the module id leads the frame";

    ClearModule(device->GetModuleSlot(4));
    // Slot 4 is cleared, so its delay change is ignored and nothing is sent.
    Set(CParamValue(CParamAddress(kKey, -2, 2, 0, 4, 0), 700, PVT_DELAY));
    EXPECT_EQ(device->GetModuleSlot(4).delay.delay, 0);
    EXPECT_TRUE(TakeQueue().empty());

    // The name a module shows is the slot copy's on the Export Module page.
    device->GetPanelState().page = 45;
    Set(CParamValue(CParamAddress(kKey, -2, 100, 101, 2, 0), std::string("Edited")));
    EXPECT_EQ(device->GetSlotCopy(2).displayName, "Edited");
    EXPECT_NE(device->GetModuleSlot(2).displayName, "Edited");
    // Together the two name edits queue one frame, command 178, while the Export Module page (page
    // 45) sends the display name to the slot copy only.
    Set(CParamValue(CParamAddress(kKey, -2, 100, 102, 2, 0), std::string("Left Stack")));
    EXPECT_EQ(device->GetModuleSlot(2).firstText, "Left Stack");
    frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 178);
}

} // namespace
