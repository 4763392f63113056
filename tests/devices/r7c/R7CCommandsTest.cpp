// Device-level commands of an R7C device as the panel sends them through the model, the preset slots and resets,
// and the read-side services: the information text and the wall controllers' targets and labels.

#include "core/CLink.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"
#include "tests/devices/shared/DeviceModelFixture.h"
#include "tests/devices/shared/PinDialogScript.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// Reads the little-endian 32-bit word starting at byte `at` of the payload. Each byte is widened
// to uint32 before shifting, so the top byte's shift by 24 stays unsigned; bytes 3, 0, 0, 0 give
// 3.
std::int32_t CommandWord(const QueuedDeviceFrame& frame, std::size_t at)
{
    const auto& p = frame.payload;
    return std::int32_t(std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 | std::uint32_t(p[at + 2]) << 16 |
                        std::uint32_t(p[at + 3]) << 24);
}

// Returns the command ids of the frames in queue order, so a whole sequence can be compared at
// once.
std::vector<std::int32_t> CommandsOf(const std::vector<QueuedDeviceFrame>& frames)
{
    std::vector<std::int32_t> out;
    for (const QueuedDeviceFrame& f : frames)
        out.push_back(f.command);
    return out;
}

// Reads a fixed-size text field: at most `size` bytes from `at`, cut at the first zero byte. A
// field filled to its end without a terminator still reads correctly.
std::string TextAt(const QueuedDeviceFrame& frame, std::size_t at, std::size_t size)
{
    const char* begin = reinterpret_cast<const char*>(frame.payload.data() + at);
    return std::string(begin, strnlen(begin, size));
}

// Fixture driving one R7C device through the model. The constructor drains the frames queued at
// creation, so each test's TakeQueue sees only its own.
class R7CCommandsTest : public DeviceModelFixture<CR7CDevice> {
public:
    R7CCommandsTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel) { TakeQueue(); }

    // Builds an index value at address (kKey, -1, word2, id, word4, word5). word2 comes last among
    // the arguments although it is the third address word, so Command(id, value, word4, 0, word2)
    // and Press(id, word4, word2) put a channel there.
    CParamValue Command(int id, int value, int word4 = 0, int word5 = 0, int word2 = 0) const
    {
        return CParamValue(CParamAddress(kKey, -1, word2, id, word4, word5), value, PVT_INDEX);
    }
    CParamValue Text(int id, const std::string& text, int word4 = 0, int word2 = 0) const
    {
        return CParamValue(CParamAddress(kKey, -1, word2, id, word4, 0), text);
    }
    // A button press: the model passes only changes, and a command button reads 0.
    void Press(int id, int word4 = 0, int word2 = 0, int value = 1) { Set(Command(id, value, word4, 0, word2)); }
    // Channels 8-15 are outputs[channel - 8]. Marks the first `count` band slots in use and
    // numbers them in reverse: count 3 gives slots 0, 1, 2 the numbers 2, 1, 0.
    void UseBands(int channel, int count)
    {
        auto& bands = device->GetCurrentSettings().outputs[std::size_t(channel - 8)].bands;
        for (int k = 0; k < count; ++k) {
            bands[std::size_t(k)].bandState = 0;
            bands[std::size_t(k)].bandNumber = std::int8_t(count - 1 - k);
        }
    }
    // Gives one entry per band slot: the band number for a slot in use (bandState 0), and -1 for a
    // free one.
    std::vector<int> BandNumbers(int channel)
    {
        std::vector<int> numbers;
        for (const CFilterDynObj& b : device->GetCurrentSettings().outputs[std::size_t(channel - 8)].bands)
            numbers.push_back(b.bandState == 0 ? b.bandNumber : -1);
        return numbers;
    }
};

// ---- preset slots, resets and the modified mark ----

TEST_F(R7CCommandsTest, StoringIntoAnEmptySlotKeepsItsNameAndSendsTheNamesOfTheCurrentChannels)
{
    // Slot 3 is empty, so the store gives it the default name "Preset 4" and recall flags 0 rather
    // than the current header's 0x5. It still takes the current channel names, and the current
    // preset number becomes the slot plus one.
    device->m_selectedPreset = 3;
    device->GetCurrentHeader().recallFlags = 0x5;
    device->GetCurrentHeader().SetChannelName(0, "Kick");
    device->StoreSelectedPreset();
    EXPECT_TRUE(device->IsPresetUsed(3));
    EXPECT_EQ(device->GetPresetHeader(3)->GetName(), "Preset 4");
    EXPECT_EQ(device->GetPresetHeader(3)->recallFlags, 0);
    EXPECT_EQ(device->GetPresetHeader(3)->GetChannelName(0), "Kick");
    EXPECT_EQ(device->m_info.currentPreset, 4);
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    // In the single store frame, word 0 is the slot, a 64-byte name starts at byte 8 and 12-byte
    // channel names start at byte 72. Channel 9 starts at 72 + 108 = 180 and channel 10 at 192, so
    // the 193-byte payload ends on name 10's first byte.
    const QueuedDeviceFrame& store = frames[0];
    EXPECT_EQ(store.command, 114);
    ASSERT_EQ(store.payload.size(), 193u);
    EXPECT_EQ(CommandWord(store, 0), 3);
    EXPECT_EQ(CommandWord(store, 4), 185);
    EXPECT_EQ(TextAt(store, 8, 64), "Preset 4");
    EXPECT_EQ(TextAt(store, 72, 12), "Kick");
    EXPECT_EQ(TextAt(store, 72 + 12 * 9, 12), "Output 2");
    EXPECT_EQ(store.payload[192], 'O') << "the first byte of channel name 10";
    EXPECT_TRUE(store.keepUnmerged) << "a store of another slot waiting in the queue is not replaced";
}

TEST_F(R7CCommandsTest, StoringIntoAUsedSlotKeepsItsRecallFlagsAndName)
{
    // A used slot keeps its own name and recall flags 0x6, and the current header takes those
    // flags. The current number becomes 7, slot 6 plus one.
    device->SetPresetUsed(6, true);
    device->GetPresetHeader(6)->SetName("Show");
    device->GetPresetHeader(6)->recallFlags = 0x6;
    device->StorePreset(6);
    EXPECT_EQ(device->GetCurrentHeader().recallFlags, 0x6);
    EXPECT_EQ(device->GetPresetHeader(6)->recallFlags, 0x6);
    EXPECT_EQ(device->GetPresetHeader(6)->GetName(), "Show");
    EXPECT_EQ(device->m_info.currentPreset, 7);
}

TEST_F(R7CCommandsTest, AStoredPresetTakesTheParametersWithoutTheBlocksOwnLocks)
{
    // The device's answer to a store clears these bytes too, so the preset must not depend on whether it came.
    CR7CSettings& current = device->GetCurrentSettings();
    // Lock bits are set on input and output blocks of the current settings. The stored preset has
    // every one cleared while the gains -600 and 250 travel, and the current settings keep their
    // bits.
    current.inputs[2].gain.lockBits = 1;
    current.inputs[2].gain.gain = -600;
    current.inputs[2].bands[1].lockBits = 2;
    current.outputs[5].bands[3].lockBits = 1;
    current.outputs[5].bands[3].gain = 250;
    current.outputs[5].lowPass.lockBits = 1;
    current.outputs[5].sourceGains[0].lockBits = 1;
    ASSERT_TRUE(current.HasOutputLocks());
    device->StorePreset(8);
    const CR7CSettings& stored = *device->GetPresetSettings(8);
    EXPECT_FALSE(stored.HasOutputLocks());
    EXPECT_EQ(stored.inputs[2].gain.lockBits, 0);
    EXPECT_EQ(stored.inputs[2].bands[1].lockBits, 0);
    EXPECT_EQ(stored.outputs[5].sourceGains[0].lockBits, 0);
    EXPECT_EQ(stored.inputs[2].gain.gain, -600);
    EXPECT_EQ(stored.outputs[5].bands[3].gain, 250);
    EXPECT_TRUE(current.HasOutputLocks()) << "the current settings keep theirs";
    EXPECT_EQ(current.inputs[2].gain.lockBits, 1);
}

TEST_F(R7CCommandsTest, OnlyThePanelsStoreOfTheSelectedPresetWaitsLongerForTheAnswer)
{
    // Each case stores once and reads the wait of the single queued frame. The wait is 500 only
    // for StoreSelectedPreset, and 200 for StorePreset even into the selected slot 4.
    struct Case {
        const char* what;
        bool selectedStore;
        int slot;
        std::int32_t wait;
    };
    device->m_selectedPreset = 4;
    const Case cases[] = {{"the panel's store", true, 4, 500},
                          {"a store into the selected slot", false, 4, 200},
                          {"a store into another slot", false, 9, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.selectedStore)
            device->StoreSelectedPreset();
        else
            device->StorePreset(c.slot);
        // The queue is read under the device's mutex. ClearQueue empties it, so the next case
        // again finds exactly one frame.
        std::lock_guard lock(device->GetMutex());
        ASSERT_EQ(device->GetQueue().size(), 1u);
        EXPECT_EQ(device->GetQueue().front()->GetTimeout(), c.wait);
        device->ClearQueue();
    }
}

TEST_F(R7CCommandsTest, AStoreUnderBypassAllKeepsTheBypassedBandsActiveInThePreset)
{
    // Output channel 9 is outputs[1], and every one of its bands is given flags 1 in the current
    // settings.
    auto& bands = device->GetCurrentSettings().outputs[1].bands;
    for (CFilterDynObj& b : bands)
        b.flags = 1;
    device->m_channelFlags[9] = 1;
    device->m_channelWords[9] = 0x5; // bands 0 and 2 switched off by bypass-all
    device->StorePreset(0);
    const auto& stored = device->GetPresetSettings(0)->outputs[1].bands;
    // With channel word 0x5 (binary 101), stored slots 0 and 2 get flags 0 and the other fourteen
    // keep 1. The current bands keep flags 1 in all sixteen slots.
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(stored[std::size_t(slot)].flags, slot == 0 || slot == 2 ? 0 : 1) << slot;
        EXPECT_EQ(bands[std::size_t(slot)].flags, 1) << slot;
    }
}

TEST_F(R7CCommandsTest, DeletingTheCurrentPresetClearsTheCurrentNumber)
{
    // currentPreset 0x84 is slot 3 plus one with the 0x80 modified mark, and the check masks the
    // mark off. Deleting slot 3 clears the number to 0, while deleting slot 5 leaves 4.
    struct Case {
        const char* what;
        int deleted;
        std::uint8_t after;
    };
    const Case cases[] = {{"the current one", 3, 0}, {"another one", 5, 4}};
    for (const Case& c : cases) {
        device->SetPresetUsed(c.deleted, true);
        device->GetPresetHeader(c.deleted)->SetName("Old");
        device->GetPresetHeader(c.deleted)->recallFlags = 3;
        device->m_info.currentPreset = 0x84;
        device->m_selectedPreset = c.deleted;
        device->DeleteSelectedPreset();
        EXPECT_FALSE(device->IsPresetUsed(c.deleted)) << c.what;
        // The deleted slot gets the default name "Preset N", with N being the slot plus one, and
        // recall flags 0. One 4-byte frame carries the slot as its only word.
        EXPECT_EQ(device->GetPresetHeader(c.deleted)->GetName(), "Preset " + std::to_string(c.deleted + 1));
        EXPECT_EQ(device->GetPresetHeader(c.deleted)->recallFlags, 0);
        EXPECT_EQ(device->m_info.currentPreset & 0x7F, c.after) << c.what;
        const auto frames = TakeQueue();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, 116);
        EXPECT_EQ(frames[0].payload.size(), 4u);
        EXPECT_EQ(CommandWord(frames[0], 0), c.deleted);
    }
}

TEST_F(R7CCommandsTest, TheModifiedMarkIsSetOnceAndOnlyOnACurrentPreset)
{
    // The parameter with id 31 is read to see the name shown for the current preset.
    const CParamAddress name(kKey, -1, 0, 31, 0, 0);
    device->SetPresetUsed(1, true);
    device->GetPresetHeader(1)->SetName("Show");
    device->m_info.currentPreset = 2;
    // Preset 2 (slot 1 plus one) is current, so marking it modified adds 0x80, giving 0x82 and the
    // name "*Show". A second mark changes nothing, and clearing the mark restores 2.
    device->SetPresetModified(true);
    EXPECT_EQ(device->m_info.currentPreset, 0x82);
    EXPECT_EQ(Get(name).GetText(), "*Show");
    device->SetPresetModified(true);
    EXPECT_EQ(device->m_info.currentPreset, 0x82);
    device->SetPresetModified(false);
    EXPECT_EQ(device->m_info.currentPreset, 2);
    // While m_suppressModified is set the mark is not applied. With no current preset (0) nothing
    // is marked.
    device->m_suppressModified = true;
    device->SetPresetModified(true);
    EXPECT_EQ(device->m_info.currentPreset, 2);
    device->m_suppressModified = false;
    device->m_info.currentPreset = 0;
    device->SetPresetModified(true);
    EXPECT_EQ(device->m_info.currentPreset, 0);
}

TEST_F(R7CCommandsTest, ResettingTheCurrentSettingsMutesEveryOutputAndSendsThePresetInOrder)
{
    // Preset 5, a module slot name, an output gain of -600 and a channel flag are set so the reset
    // can be seen to clear each one.
    device->m_info.firmwareVersion = 100170;
    device->m_info.currentPreset = 5;
    device->GetModuleSlot(2).displayName = "Loaded";
    device->GetCurrentSettings().outputs[3].gain.gain = -600;
    device->m_channelFlags[4] = 1;
    device->ResetCurrentSettings();
    // After the reset every output is muted (flags bit 0) with gain 0, and module slot 2 gets its
    // default name.
    for (const CR7COutputChannel& out : device->GetCurrentSettings().outputs)
        EXPECT_EQ(out.gain.flags & 0x1, 1);
    EXPECT_EQ(device->GetCurrentSettings().outputs[3].gain.gain, 0);
    EXPECT_EQ(device->GetModuleSlot(2).displayName, "Default 1-Way Module");
    EXPECT_EQ(device->m_info.currentPreset, 0) << "no preset is current after a reset";
    EXPECT_EQ(device->m_channelFlags[4], 0);
    const auto frames = TakeQueue();
    // The reset queues 34 frames in a fixed order: 125, sixteen 180s, eight 182s, eight 178s, then
    // 146.
    std::vector<std::int32_t> expected{125};
    expected.insert(expected.end(), 16, 180);
    expected.insert(expected.end(), 8, 182);
    expected.insert(expected.end(), 8, 178);
    expected.push_back(146);
    EXPECT_EQ(CommandsOf(frames), expected);
}

TEST_F(R7CCommandsTest, AnEQResetKeepsLockedBandsAndNumbersThemAgain)
{
    UseBands(10, 3);                                  // slots 0, 1, 2 carry numbers 2, 1, 0
    device->LocksOfPreset(0)[2].bands[1].flags = 0x8; // band 1's gain is locked
    device->ResetChannelEQ(10);
    // Only slot 1, whose gain is locked, stays in use and is renumbered from 1 to 0; slots 0 and 2
    // become free. One 180 frame goes out, carrying channel 10 as word 0.
    EXPECT_EQ(BandNumbers(10), (std::vector<int>{-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(device->GetEQBandFilter(10, 0), &device->GetCurrentSettings().outputs[2].bands[1])
        << "the kept band is reachable by its new number";
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 180);
    EXPECT_EQ(CommandWord(frames[0], 0), 10);
}

TEST_F(R7CCommandsTest, RecallTakesWhatItsFlagsNameAndMutesTheOutputs)
{
    // Slot 2 holds input values, a lock bit and output 0 gain -900. Its recall flags 0x8 keep
    // outputs out of the recall, so output 0 stays at gain 0 and is muted.
    device->SetPresetUsed(2, true);
    CR7CSettings& preset = *device->GetPresetSettings(2);
    preset.inputs[0].gain.gain = -300;
    preset.outputs[0].gain.gain = -900;
    preset.inputs[0].sourceGains[5].gain = -100;
    preset.inputs[0].highPass.lockBits = 0x80;
    device->GetPresetHeader(2)->recallFlags = 0x8; // outputs kept
    device->m_channelFlags[9] = 1;
    device->m_selectedPreset = 2;
    // Press 15 recalls the selected slot 2. currentPreset becomes 3 without the 0x80 mark, channel
    // flag 9 is cleared, and one 115 frame carries slot 2.
    Press(15);
    EXPECT_EQ(device->GetCurrentSettings().inputs[0].gain.gain, -300);
    EXPECT_EQ(device->GetCurrentSettings().inputs[0].sourceGains[5].gain, -100) << "every source, as the device";
    EXPECT_EQ(device->GetCurrentSettings().inputs[0].highPass.lockBits, 0) << "a recalled block comes unlocked";
    EXPECT_EQ(device->GetCurrentSettings().outputs[0].gain.gain, 0);
    EXPECT_EQ(device->GetCurrentSettings().outputs[0].gain.flags & 0x1, 1);
    EXPECT_EQ(device->m_info.currentPreset, 3) << "muting on recall does not count as a change";
    EXPECT_EQ(device->m_channelFlags[9], 0);
    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 115);
    EXPECT_EQ(CommandWord(frames[0], 0), 2);
}

// ---- restricted user commands ----

TEST_F(R7CCommandsTest, ARestrictedUsersStoreRecallAndResetAreRefused)
{
    // Slot 1 is used and selected so the store, delete and recall have a target. Each case
    // restores it at the end because the delete frees it.
    device->SetPresetUsed(1, true);
    device->m_selectedPreset = 1;
    struct Case {
        const char* what;
        std::uint32_t permission;
        int id;
        bool asks;
        std::int32_t command;
    };
    const Case cases[] = {
        {"store", 0x4000000, 14, true, 114},
        {"delete", 0x4000000, 16, true, 116},
        {"recall", 0x8000000, 15, false, 115},
        {"reset", 0x80000000, 27, true, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // lockWord is set to the value the locking test produces for PIN 4321, together with the
        // case's permission bit. The command must then be refused with no question, no frame and
        // slot 1 untouched.
        device->m_info.lockWord = 0x20000 | 4321;
        device->m_info.permissionWord = c.permission;
        {
            ScopedModalScript modals; // any question would fail the test
            Press(c.id);
        }
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_TRUE(device->IsPresetUsed(1));

        // With the permission word cleared, the same press goes through. Store, delete and reset
        // each ask one question answered OK, recall asks none, and the first frame is the case's
        // command.
        device->m_info.permissionWord = 0;
        {
            ScopedModalScript modals;
            if (c.asks)
                modals->ExpectMessageBox(IDOK);
            Press(c.id);
        }
        const auto frames = TakeQueue();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0].command, c.command);
        device->SetPresetUsed(1, true);
    }
}

// ---- identity and device ----

TEST_F(R7CCommandsTest, IdentityCommandsQueueTheirFrames)
{
    // 48 ASCII bytes and a two-byte character across the 49-byte limit.
    const std::string split = std::string(48, 'a') + "\xC3\xA9" + "z";
    // The device name holds 49 bytes. The 48 'a' fit, but the two-byte character would need bytes
    // 49 and 50, so it is dropped together with the 'z' after it.
    Set(Text(11, split));
    EXPECT_EQ(device->GetName(), std::string(48, 'a'));
    auto named = TakeQueue();
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(TextAt(named[0], 4, 50), std::string(48, 'a'));
    // A 50-byte name is kept whole on the device, but its frame carries only 49 'n' followed by a
    // zero byte at payload offset 53 (4 + 49).
    Set(Text(11, std::string(50, 'n')));
    EXPECT_EQ(device->GetName(), std::string(50, 'n')) << "a name of 50 bytes is kept whole";
    // A channel name holds 11 bytes: the two-byte character and nine 'b' fill it, and the tenth
    // 'b' is cut.
    Set(Text(22, "\xC3\xA9" + std::string(10, 'b'), 0, 2)); // 12 bytes into an 11-byte name
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(2), "\xC3\xA9" + std::string(9, 'b'));
    // Press 13 and Press 28 with word4 3 add frames 112 and 130 after the name frame 113 and the
    // channel-name frame 122. Frame 130 carries 0x08, which also becomes m_info.inputMode.
    Press(13);
    Press(28, 3);
    auto frames = TakeQueue();
    ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{113, 122, 112, 130}));
    EXPECT_EQ(TextAt(frames[0], 4, 50), std::string(49, 'n'));
    EXPECT_EQ(frames[0].payload[53], 0);
    EXPECT_EQ(TextAt(frames[1], 4 + 12 * 2, 12), "\xC3\xA9" + std::string(9, 'b'));
    EXPECT_EQ(CommandWord(frames[3], 0), 0x08);
    EXPECT_EQ(device->m_info.inputMode, 0x08);
}

TEST_F(R7CCommandsTest, ResendsBuildTheirBlockAndSendItOnlyWhenSent)
{
    // Commands 43, 44 and 40, each with a channel in word4, queue one frame apiece (180, 184,
    // 178). The first word of each frame is that channel: 12, 3 and 5.
    Set(Command(43, 1, 12));
    Set(Command(44, 1, 3));
    Set(Command(40, 1, 5));
    auto frames = TakeQueue();
    EXPECT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{180, 184, 178}));
    EXPECT_EQ(CommandWord(frames[0], 0), 12);
    EXPECT_EQ(CommandWord(frames[1], 0), 3);
    EXPECT_EQ(CommandWord(frames[2], 0), 5);
    // Applied with false, the change queues nothing.
    Set(Command(43, 2, 12), false);
    EXPECT_TRUE(TakeQueue().empty());
}

// ---- page and selection, without a panel ----

TEST_F(R7CCommandsTest, PageAndSelectionCommandsChangeTheDevicesPanelState)
{
    // Module slot 3 holds two channel bytes, 5 and 6, with the rest 0xFF. Output 13 gets two bands
    // so band selection on it has something to select.
    CR7CPanelState& view = device->GetPanelState();
    CLibraryModule& slot3 = device->GetModuleSlot(3);
    slot3.channelBytes = {5, 6, 0xFF, 0xFF, 0xFF, 0xFF};
    slot3.channelCount = 2;
    UseBands(13, 2);
    Press(4);
    EXPECT_EQ(view.page, 4);
    // Press 2 with word4 3 shows page 2 and selects module slot 3 and channel 13.
    Press(2, 3);
    EXPECT_EQ(view.page, 2);
    EXPECT_EQ(view.selectedModuleSlot, 3);
    EXPECT_EQ(view.selectedChannel, 13);
    // Press 7 goes to page 1 with input sub-page 7. Command 9 then selects channel 5 directly.
    Press(7);
    EXPECT_EQ(view.page, 1);
    EXPECT_EQ(view.inputSubPage, 7);
    Set(Command(9, 5));
    EXPECT_EQ(view.selectedChannel, 5);
    // Command 46 with value 5 shows page 45 and selects channel 13 again with EQ band 0. Command
    // 1000 with word4 13 then selects band 1.
    Set(Command(46, 5));
    EXPECT_EQ(view.page, 45);
    EXPECT_EQ(view.selectedChannel, 13);
    EXPECT_EQ(view.selectedEQBand, 0);
    Set(Command(1000, 1, 13));
    EXPECT_EQ(view.selectedEQBand, 1);
    // Press 54 sets module view mode 1 and page 5, and the parameter with id 5 reads 1 back
    // through the model.
    Press(54);
    EXPECT_EQ(view.moduleViewMode, 1);
    EXPECT_EQ(view.page, 5);
    EXPECT_EQ(Get(CParamAddress(kKey, -1, 0, 5, 0, 0)).GetInt(), 1);
}

// ---- EQ bands ----

TEST_F(R7CCommandsTest, BandsAreAddedDeletedAndSteppedThrough)
{
    // Output 9 starts with slots 0-2 numbered 2, 1, 0 and is the selected channel.
    UseBands(9, 3);
    device->GetPanelState().selectedChannel = 9;
    // Add: the first free slot gets the next number and is selected.
    Set(Command(38, 4, 0, 0, 9));
    // The add's value 4 becomes the new band's type. Slot 3 gets number 3 and is selected, and one
    // frame goes out.
    EXPECT_EQ(BandNumbers(9)[3], 3);
    EXPECT_EQ(device->GetCurrentSettings().outputs[1].bands[3].type, 4);
    EXPECT_EQ(device->GetPanelState().selectedEQBand, 3);
    EXPECT_EQ(TakeQueue().size(), 1u);
    // Delete band 1 of 0-3: the later ones move down.
    device->GetPanelState().selectedEQBand = 1;
    Press(39, 0, 9);
    // Slot 1 held number 1 and goes free. Slot 3's number 3 becomes 2 and slot 0's 2 becomes 1,
    // slot 2's 0 stays, and no band is left selected.
    EXPECT_EQ(BandNumbers(9), (std::vector<int>{1, -1, 0, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(device->GetPanelState().selectedEQBand, -1);
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    // The delete frame's word at byte 16 names the freed slot.
    EXPECT_EQ(CommandWord(frames[0], 16), 1) << "the deleted band's slot";

    struct Step {
        int id;
        int from;
        int to;
    };
    // With numbers 0-2 left, 61 steps from no selection to 0, from 0 to 1, and wraps from 2 to 0.
    // 62 steps from no selection to 2, wraps from 0 to 2, and goes from 2 to 1.
    const Step steps[] = {{61, -1, 0}, {61, 0, 1}, {61, 2, 0}, {62, -1, 2}, {62, 0, 2}, {62, 2, 1}};
    for (const Step& s : steps) {
        device->GetPanelState().selectedEQBand = s.from;
        Press(s.id, 0, 9);
        EXPECT_EQ(device->GetPanelState().selectedEQBand, s.to) << s.id << " from " << s.from;
    }
}

TEST_F(R7CCommandsTest, LockPageButtonsActOnTheSelectedOutputsBandsInUse)
{
    // Output 11 with two bands is selected. Press 48 sets lock flags on m_editedLocks[3] (11 - 8)
    // for its gain and bands 0 and 1, leaving slot 2 and the other outputs' rows at 0.
    UseBands(11, 2);
    device->GetPanelState().selectedChannel = 11;
    Press(48);
    const CR7COutputLocks& locks = device->m_editedLocks[3];
    EXPECT_NE(locks.gain.flags, 0u);
    EXPECT_NE(locks.bands[0].flags, 0u);
    EXPECT_NE(locks.bands[1].flags, 0u);
    EXPECT_EQ(locks.bands[2].flags, 0u) << "a slot without a band has no lock row";
    EXPECT_EQ(device->m_editedLocks[2].gain.flags, 0u);
    // Press 50 clears the gain lock again, and neither press queues a frame.
    Press(50);
    EXPECT_EQ(locks.gain.flags, 0u);
    EXPECT_TRUE(TakeQueue().empty());
}

// ---- source selection ----

TEST_F(R7CCommandsTest, SourceSetsAndTripletsSendTheirWholeBlock)
{
    CR7CSourceSelectSets& sets = device->m_sourceSets;
    // setB entry 2 holds source 9. Command 57 sets its kind to 2, and the source is brought down
    // to 7 to fit that kind's eight sources.
    sets.setB[2].source = 9;
    Set(Command(57, 2, 2)); // an analogue kind has 8 sources
    EXPECT_EQ(sets.setB[2].enable, 2);
    EXPECT_EQ(sets.setB[2].source, 7);
    // Command 60 writes source 11 into setC entry 14. Each set change queues a whole 186 frame;
    // the first is kept unmerged, and the payload is an 8-byte head plus 32 entries of 8 bytes,
    // 264 bytes.
    Set(Command(60, 11, 14));
    EXPECT_EQ(sets.setC[14].source, 11);
    auto frames = TakeQueue();
    ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{186, 186}));
    EXPECT_TRUE(frames[0].keepUnmerged);
    EXPECT_EQ(frames[1].payload.size(), 8u + 32u * 8u);

    // Triplet 4 is addressed by word2. Kind 1 on id 65 gives member 0 enable 1 with source 0 and
    // takes members 1 and 2 out of use. Id 66 then sets member 0's source to 6.
    auto& members = device->GetCurrentSettings().triplets[4].entries;
    members[1].enable = 2;
    members[2].enable = 3;
    members[0].source = 12;
    Set(CParamValue(CParamAddress(kKey, -1, 4, 65, 0, 0), 1, PVT_INDEX)); // a kind that cannot fail over
    EXPECT_EQ(members[0].enable, 1);
    EXPECT_EQ(members[0].source, 0);
    EXPECT_EQ(members[1].enable, 0);
    EXPECT_EQ(members[2].enable, 0);
    Set(CParamValue(CParamAddress(kKey, -1, 4, 66, 0, 0), 6, PVT_INDEX));
    EXPECT_EQ(members[0].source, 6);
    frames = TakeQueue();
    // Two 184 frames go out, one per change, each naming triplet 4 in word 0.
    ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{184, 184}));
    EXPECT_EQ(CommandWord(frames[1], 0), 4);

    // Values applied without sending change the records only.
    Set(Command(56, 3, 1), false);
    EXPECT_EQ(sets.setA[1].source, 3);
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CCommandsTest, AnEntryTakenOutOfUseForgetsItsSourceInTheRecordAndTheSentBlock)
{
    // The sets' frame holds set A, B and C in a row after an 8-byte head; an entry is {int32 source, kind, 3 zero}.
    struct Case {
        int id;
        std::span<CSourceSelectObj> set;
        int entry;
        std::size_t offset;
    };
    CR7CSourceSelectSets& sets = device->m_sourceSets;
    // Set A starts at byte 8, set B after A's eight entries, and set C after sixteen entries. So
    // set B entry 5 is at 8 + 13 * 8 = 112 and set C entry 12 at 8 + 28 * 8 = 232.
    const Case cases[] = {
        {55, sets.setA, 3, 8 + 3 * 8}, {57, sets.setB, 5, 8 + (8 + 5) * 8}, {59, sets.setC, 12, 8 + (16 + 12) * 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CSourceSelectObj& entry = c.set[std::size_t(c.entry)];
        entry.enable = 3;
        entry.source = 5;
        // Value 0 takes the entry out of use: enable and source both go to 0. The frame's source
        // word and the kind byte 4 bytes after it then read 0.
        Set(Command(c.id, 0, c.entry));
        EXPECT_EQ(entry.enable, 0);
        EXPECT_EQ(entry.source, 0);
        const auto frames = TakeQueue();
        ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{186}));
        EXPECT_EQ(CommandWord(frames[0], c.offset), 0) << "the device is told no source";
        EXPECT_EQ(frames[0].payload[c.offset + 4], 0);
    }

    // A triplet member set to kind 0 takes the members behind it out of use too; none keeps its source. The
    // triplet's frame has a 12-byte head, then the three members.
    auto& members = device->GetCurrentSettings().triplets[2].entries;
    // Members get enables 3, 2, 1 and sources 4, 5, 6, so every one is in use before the kind is
    // set to 0.
    for (std::size_t m = 0; m < members.size(); ++m) {
        members[m].enable = std::uint8_t(3 - m);
        members[m].source = 4 + int(m);
    }
    Set(CParamValue(CParamAddress(kKey, -1, 2, 65, 0, 0), 0, PVT_INDEX));
    const auto frames = TakeQueue();
    ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{184}));
    for (std::size_t m = 0; m < members.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(members[m].enable, 0);
        EXPECT_EQ(members[m].source, 0);
        // Member m's source word is at byte 12 + 8m of the single 184 frame.
        EXPECT_EQ(CommandWord(frames[0], 12 + m * 8), 0);
    }
}

// ---- PIN lock ----

TEST_F(R7CCommandsTest, LockingSendsThePinInTheLockWordWithItsOptions)
{
    // Permission options 0x0C00 are set so the lock can be seen to resend them unchanged.
    device->m_info.permissionWord = 0x0C00;
    {
        ScopedModalScript modals;
        // The PIN 4321 is given and then confirmed. The lock word becomes the PIN with 0x20000
        // set, and frames 131 (lock word) and 133 (permission word) follow in that order.
        AnswerPinToLock(modals, "4321", true);
        AnswerPin(modals, "4321");
        Press(32);
    }
    EXPECT_EQ(device->m_info.lockWord, 4321u | 0x20000u);
    EXPECT_EQ(device->m_info.permissionWord, 0x0C00u);
    auto frames = TakeQueue();
    ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{131, 133}));
    EXPECT_EQ(CommandWord(frames[0], 0), 4321 | 0x20000);
    EXPECT_EQ(CommandWord(frames[1], 0), 0x0C00);

    // Unlocking clears the PIN and keeps the options.
    device->m_info.lockWord |= 0x10000;
    {
        ScopedModalScript modals;
        AnswerPin(modals, "4321");
        Press(32);
    }
    // With 0x10000 also set before the press, the same PIN clears the PIN bits, leaving 0x30000.
    // Only the 131 frame is sent.
    EXPECT_EQ(device->m_info.lockWord, 0x30000u);
    frames = TakeQueue();
    ASSERT_EQ(CommandsOf(frames), (std::vector<std::int32_t>{131}));
    EXPECT_EQ(CommandWord(frames[0], 0), 0x30000);
}

TEST_F(R7CCommandsTest, LockingIsRefusedForPinZeroAMismatchAndALinkedDevice)
{
    struct Case {
        const char* first;
        const char* confirm;
        const char* warning;
    };
    // Only the mismatch case is listed: two different PINs end with the warning as the last
    // question.
    const Case cases[] = {
        {"1234", "1243", "Confirmation PIN does not match"},
    };
    for (const Case& c : cases) {
        ScopedModalScript modals;
        AnswerPin(modals, c.first);
        if (c.confirm)
            AnswerPin(modals, c.confirm);
        modals->ExpectMessageBox(IDOK);
        Press(32);
        ASSERT_FALSE(modals->Asked().empty());
        EXPECT_EQ(modals->Asked().back().text, c.warning);
    }
    {
        // A PIN of 0 never leaves the dialog: it is refused there, and a cancel locks nothing.
        ScopedModalScript modals;
        modals->ExpectDialog({CDialogAction::SetText(CControlPanelPINDlg::IDC_PIN, "0000"), CDialogAction::Click(IDOK)},
                             IDCANCEL);
        modals->ExpectMessageBox(IDOK);
        Press(32);
        ASSERT_EQ(modals->Asked().size(), 2u);
        EXPECT_EQ(modals->Asked()[1].text, "You must enter a PIN number");
    }
    // None of the refused attempts locks the device.
    EXPECT_FALSE(device->IsLocked());
    // A device link holding this device makes locking refused. A first message box and the model's
    // note follow as a second, and nothing is locked or queued.
    CLink* link = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    link->AddMember(CParamAddress(kKey, 0, 0, 0, 0, 0));
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK); // the model's note that linked devices do not follow
        Press(32);
        ASSERT_FALSE(modals->Asked().empty());
        EXPECT_EQ(modals->Asked()[0].text, "Cannot lock devices in link groups");
    }
    EXPECT_FALSE(device->IsLocked());
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(R7CCommandsTest, ThreeWrongPinsLockPinEntryOut)
{
    // The device is given lock word 1234, and the helper supplies three wrong PINs.
    // HasFatalFailure stops the test if the helper's own assertions failed; otherwise the lock
    // word is unchanged and no frame goes out.
    device->m_info.lockWord = 1234;
    ExpectThreeWrongPinsLockOut([&](int) { Press(32); }, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(device->m_info.lockWord, 1234u);
    EXPECT_TRUE(TakeQueue().empty());
}

// ---- network settings ----

TEST_F(R7CCommandsTest, AnIPEditStartsFromTheConnectionAndATakenAddressIsRefused)
{
    device->SetAddresses("192.168.7.9", "192.168.7.1");
    Press(67);
    EXPECT_TRUE(device->IsEditingIPSettings());
    EXPECT_EQ(device->m_ipEdit[1], 192);
    EXPECT_EQ(device->m_ipEdit[4], 9);
    EXPECT_EQ(device->m_ipEdit[5], 16);
    EXPECT_EQ(device->GetPanelState().page, 4);

    // A second device holds 10.1.2.3. Entering static 0x0A010203, the same address, with prefix 24
    // makes Press 71 refuse it with one message; nothing is queued and m_network[0] stays 0.
    CR7CDevice* other = AddDevice(CR7CDevice::kModel, 9);
    other->SetAddresses("10.1.2.3", "10.1.2.1");
    Set(Command(68, 0)); // static
    Set(Command(69, std::int32_t(0x0A010203)));
    Set(Command(70, 24));
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Press(71);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text,
                  "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
    }
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(device->m_network[0], 0);

    Set(Command(69, std::int32_t(0x0A010204)));
    Set(Command(71, 2));
    auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 188);
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{1, 10, 1, 2, 4, 24}));

    // DHCP sends no address.
    Set(Command(68, 1));
    // With DHCP (command 68 set to 1), all six bytes of the frame are 0.
    Set(Command(71, 3));
    frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
}

// ---- information and remote targets ----

TEST_F(R7CCommandsTest, TheInformationTextHasItsLines)
{
    device->m_info.mac = {0, 26, 149, 3, 4, 5};
    device->m_info.firmwareVersion = 100170;
    device->m_errorCount = 2;
    const std::string head = "MAC : 0:26:149:3:4:5 / 00:1A:95:03:04:05\nSample Rate : 96000\n"
                             "Firmware Version : 0.1.0.170\n";
    struct Case {
        std::int32_t serial;
        std::string text;
    };
    const Case cases[] = {
        {0, head + "Message Error Count : 2\n"},
        {12345, head + "Serial Number : 12345\nMessage Error Count : 2\n"},
        {-1, head + "Message Error Count : 2\n"},
    };
    for (const Case& c : cases) {
        // The serial is written little-endian into status report bytes 72-75. 12345 adds a Serial
        // Number line, while 0 and -1 add none.
        for (int i = 0; i < 4; ++i)
            device->m_statusReport[std::size_t(72 + i)] = std::uint8_t(std::uint32_t(c.serial) >> (8 * i));
        EXPECT_EQ(device->GetInfoText(), c.text) << c.serial;
    }
    // A firmware version of 0 still prints 0.0.0.0.
    device->m_info.firmwareVersion = 0;
    EXPECT_NE(device->GetInfoText().find("Firmware Version : 0.0.0.0\n"), std::string::npos);
}

TEST_F(R7CCommandsTest, RemoteTargetsAndLabels)
{
    struct Filter {
        int group;
        std::size_t count;
        int firstKind;
        int firstChannel;
    };
    // ListGains returns 8 for every group. Group 0 lists 80 targets, which is the other three
    // counts together; group 1 lists 8 from channel 8, group 2 lists 64 of kind 1 from channel 8,
    // and group 3 lists 8 from channel 0.
    const Filter filters[] = {{0, 80, 0, 0}, {1, 8, 0, 8}, {2, 64, 1, 8}, {3, 8, 0, 0}};
    for (const Filter& f : filters) {
        std::vector<CItemTarget> list;
        EXPECT_EQ(device->ListGains(list, f.group), 8);
        ASSERT_EQ(list.size(), f.count) << f.group;
        // Every group's first target carries model code 319, the device key and its MAC.
        EXPECT_EQ(list[0].modelCode, 319);
        EXPECT_EQ(list[0].pointKind, f.firstKind);
        EXPECT_EQ(list[0].channel, f.firstChannel);
        EXPECT_EQ(list[0].deviceKey, kKey);
        EXPECT_EQ(list[0].mac, device->GetMACAddress());
    }
    std::vector<CItemTarget> mutes;
    device->ListMutes(mutes);
    // There are 80 mute targets; the last is channel 15 with second index 7.
    ASSERT_EQ(mutes.size(), 80u);
    EXPECT_EQ(mutes[79].channel, 15);
    EXPECT_EQ(mutes[79].secondIndex, 7);

    // Only the used slot 4 appears in the preset list.
    device->SetPresetUsed(4, true);
    device->GetPresetHeader(4)->SetName("Show");
    std::vector<CPresetTarget> presets;
    device->ListPresets(presets);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].preset, 4);

    struct Label {
        std::string text;
        std::string expected;
    };
    // Every label starts with "Stage - ". Slot 5 is unused and 100 and -1 lie outside the slots,
    // so all three read Invalid Preset. Channel 9 is Output 2, and second index 2 with third
    // argument 1 names Input C; third argument 2, channel 16, second index 16 or channel -1 give
    // the invalid texts.
    const Label labels[] = {
        {device->GetPresetLabel(4), "Stage - Show"},
        {device->GetPresetLabel(5), "Stage - Invalid Preset"},
        {device->GetPresetLabel(100), "Stage - Invalid Preset"},
        {device->GetPresetLabel(-1), "Stage - Invalid Preset"},
        {device->GetGainLabel(8, 0, 0), "Stage - Output 1"},
        {device->GetGainLabel(9, 2, 1), "Stage - Output 2 - Matrix Gain from Input C"},
        {device->GetMuteLabel(9, 2, 1), "Stage - Output 2 - Matrix Mute from Input C"},
        {device->GetGainLabel(9, 2, 2), "Stage - Invalid Gain"},
        {device->GetMuteLabel(16, 0, 0), "Stage - Invalid Mute"},
        {device->GetGainLabel(9, 16, 1), "Stage - Invalid Gain"},
        {device->GetGainLabel(-1, 0, 0), "Stage - Invalid Gain"},
    };
    for (const Label& l : labels)
        EXPECT_EQ(l.text, l.expected);
}

} // namespace
