// A ZKN52 device's preset slots through its commands: the store payload against its documented layout and what a
// store keeps, delete, rename, recall flags, the reset of the current settings, the EQ reset and the list's names.

#include "devices/zkn52/ZKN52Commands.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zkn52_test;

namespace {

// The fixture builds a panel and adds a model 505 device with it. Every test starts with that
// device and nothing else set up.
class ZKN52PresetTest : public ZKN52Test {
protected:
    ZKN52PresetTest()
    {
        WithPanel();
        device = AddWithPanel(505);
    }
    // Addresses are built on the device's key with channel -1. The id and sub arguments become the
    // fourth and fifth CParamAddress values, and word2 becomes the third.
    CParamAddress Device(int id, int sub = 0, int extra = 0, int word2 = 0) const
    {
        return CParamAddress(device->GetKey(), -1, word2, id, sub, extra);
    }
    // Writing the slot as an index to Device(16, 30) makes it the selected slot that the store and
    // delete commands act on.
    void Select(int slot) { Set(CParamValue(Device(16, 30), slot, PVT_INDEX)); }
    // The slot is marked valid before storing, and the queue is cleared, so a test sees only the
    // messages it causes afterwards.
    void Store(int slot)
    {
        device->SetPresetValid(slot, true);
        device->StorePreset(slot);
        ClearQueue(*device);
    }

    CZKN52Device* device = nullptr;
};

TEST_F(ZKN52PresetTest, AStoreSendsTheDocumentedPayloadAndTheSlotKeepsItsName)
{
    CZKN52PresetHeader& current = device->GetCurrentHeader();
    current.SetName("Now");
    for (int o = 0; o < 16; ++o)
        current.SetChannelName(o, o == 0 ? "Fill L" : o == 15 ? "Sub R" : "");
    for (int o = 0; o < 16; ++o) {
        current.linkMasks[std::size_t(o)] = 0x10 + o;
        current.linkMasksB[std::size_t(o)] = 0x20 + o;
        current.linkMasksC[std::size_t(o)] = 0x30 + o;
    }
    current.channelNamesFlag = 1;
    current.recallFlags = 0x13;
    // Slot 5 was deleted, so it holds the name a delete gives it.
    Select(5);
    device->SetPresetValid(5, true);
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Set(CParamValue(Device(13), 1, PVT_INDEX));
    }
    // The delete's message is dropped here, leaving the store as the only queued message.
    ClearQueue(*device);
    Set(CParamValue(Device(11), 1, PVT_INDEX));

    // Expected layout, 457 bytes in all: the slot (5) at offset 0; 449 = 457 - 8, the size after
    // the two header words, at offset 4; a 64-byte name from 8 to 72; sixteen 12-byte channel
    // names from 72 to 264; three 16-word link-mask arrays at 264, 328 and 392; and
    // channelNamesFlag in the last byte, 456. The recall flags 0x13 appear nowhere in it.
    std::vector<std::uint8_t> expected(457, 0);
    Put(expected, 0, 5);
    Put(expected, 4, 449);
    std::memcpy(expected.data() + 8, "Preset 6", 8);
    std::memcpy(expected.data() + 72, "Fill L", 6);
    std::memcpy(expected.data() + 72 + 12 * 15, "Sub R", 5);
    for (int o = 0; o < 16; ++o) {
        Put(expected, std::size_t(264 + 4 * o), 0x10 + o);
        Put(expected, std::size_t(328 + 4 * o), 0x20 + o);
        Put(expected, std::size_t(392 + 4 * o), 0x30 + o);
    }
    expected[456] = 1;
    const std::vector<Sent> sent = Queue(*device);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, DEVCMD_STORE_PRESET);
    EXPECT_EQ(sent[0].payload, expected);
    // The queued store message carries a 300 timeout.
    EXPECT_EQ(device->GetQueue().front()->GetTimeout(), 300);
    EXPECT_TRUE(device->IsPresetValid(5));
    EXPECT_EQ(device->GetPresetName(5), "Preset 6");
    // A store into an empty slot gives it recall flags 0 and also resets the current header's 0x13
    // to 0.
    EXPECT_EQ(device->GetPresetHeader(5)->recallFlags, 0) << "an empty slot's recall flags";
    EXPECT_EQ(current.recallFlags, 0);
    EXPECT_EQ(device->GetPresetHeader(5)->channelNames, current.channelNames);
    // currentPreset counts from 1, so storing slot 5 makes it 6.
    EXPECT_EQ(device->GetInfo().currentPreset, 6);
    EXPECT_EQ(m_window.Count(m_window.Take(), WM_REFRESH_REMOTE_EDITORS), 2);
}

TEST_F(ZKN52PresetTest, StoringOverAStoredSlotAsksFirstAndKeepsItsRecallFlags)
{
    // Storing slot 4 here makes currentPreset 5, which the store test on slot 3 relies on to be
    // non-zero as well.
    Store(3);
    device->GetPresetHeader(3)->SetName("Stage");
    device->GetPresetHeader(3)->recallFlags = 0x0C;
    device->GetCurrentHeader().SetName("Other");
    Select(3);
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDCANCEL);
        Set(CParamValue(Device(11), 1, PVT_INDEX));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, "This will overwrite the currently stored preset. Continue?");
    }
    // Answering Cancel leaves the queue empty.
    EXPECT_TRUE(device->GetQueue().empty()) << "cancelled";
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Set(CParamValue(Device(11), 1, PVT_INDEX));
    }
    EXPECT_EQ(Commands(*device), std::vector<std::int32_t>{DEVCMD_STORE_PRESET});
    // After the confirmed overwrite, the current header takes the stored slot's 0x0C flags, and
    // the slot keeps its name "Stage" instead of the current "Other".
    EXPECT_EQ(device->GetCurrentHeader().recallFlags, 0x0C);
    EXPECT_EQ(device->GetPresetHeader(3)->recallFlags, 0x0C);
    EXPECT_EQ(device->GetPresetName(3), "Stage");
}

TEST_F(ZKN52PresetTest, AStoreDuringTheEqBypassToggleKeepsTheBandsAsTheyWereBefore)
{
    Online();
    CZKN52Settings& s = device->GetCurrentSettings();
    for (int b = 0; b < 16; ++b)
        s.Band(2, b).flags = b >= 4 && b < 8 ? 0 : 1;
    // The toggle bypasses bands 4-7 and remembers them.
    Set(CParamValue(CParamAddress(device->GetKey(), 2, -1, 32, 0, 0), 1, PVT_BOOL));
    for (int b = 0; b < 16; ++b)
        ASSERT_EQ(s.Band(2, b).flags & 1, 1) << b;
    // Slot 7 is stored while the toggle is active. The stored copy holds bands 4-7 unbypassed, as
    // they were before the toggle, while the current settings keep every band bypassed.
    Store(7);
    const CZKN52Settings& stored = *device->GetPresetSettings(7);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(stored.Band(2, b).flags & 1, b >= 4 && b < 8 ? 0 : 1) << b;
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(s.Band(2, b).flags & 1, 1) << "the current settings keep the toggle";
    EXPECT_EQ(stored.Band(1, 5).flags, s.Band(1, 5).flags) << "other outputs are stored as they are";
}

TEST_F(ZKN52PresetTest, DeleteAsksEmptiesTheSlotAndForgetsItWhenItWasCurrent)
{
    Store(4);
    device->GetPresetHeader(4)->SetName("Band");
    device->GetPresetHeader(4)->recallFlags = 5;
    device->EditPresetSettings(4)->delays[1].delay = 77;
    // Store(4) made slot 4 current (4 + 1 = 5), so the delete must also forget it.
    ASSERT_EQ(device->GetInfo().currentPreset, 5);
    Select(4);
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Set(CParamValue(Device(13), 1, PVT_INDEX));
        EXPECT_EQ(script->Asked()[0].text, "This will permanently delete the currently selected preset. Continue?");
    }
    const std::vector<Sent> sent = Queue(*device);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, DEVCMD_DELETE_PRESET);
    // The payload is the slot index as a single four-byte word.
    EXPECT_EQ(sent[0].payload, (std::vector<std::uint8_t>{4, 0, 0, 0}));
    EXPECT_FALSE(device->IsPresetValid(4));
    // A deleted slot falls back to the name "Preset <slot + 1>" and recall flags 0. Its settings
    // stay, and currentPreset drops to 0 because the deleted slot was the current one.
    EXPECT_EQ(device->GetPresetName(4), "Preset 5");
    EXPECT_EQ(device->GetPresetHeader(4)->recallFlags, 0);
    EXPECT_EQ(device->GetPresetSettings(4)->delays[1].delay, 77) << "the settings stay";
    EXPECT_EQ(device->GetInfo().currentPreset, 0);

    // An empty slot is neither deleted nor asked about.
    ClearQueue(*device);
    // Slot 4 is now invalid, and no message box is expected: nothing is asked and nothing is
    // queued.
    Set(CParamValue(Device(13), 1, PVT_INDEX));
    EXPECT_TRUE(device->GetQueue().empty());
}

TEST_F(ZKN52PresetTest, RenameStoresAtMost63BytesAndSendsTheSlotItRenamed)
{
    Select(2);
    const std::string longName(70, 'n');
    // Slot 2 is selected, but the rename addresses sub 9, so the slot comes from the address and
    // not from the selection.
    Set(CParamValue(Device(15, 9), longName));
    EXPECT_EQ(device->GetPresetName(9), std::string(63, 'n'));
    const std::vector<Sent> sent = Queue(*device);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, DEVCMD_RENAME_PRESET);
    // The payload is 72 = 8 + 64 bytes: the slot word, the name-field length 64, then 63 name
    // bytes and a terminating zero.
    ASSERT_EQ(sent[0].payload.size(), 72u);
    EXPECT_EQ(sent[0].Word(0), 9) << "the renamed slot, not the selected one";
    EXPECT_EQ(sent[0].Word(4), 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].payload.data() + 8)), std::string(63, 'n'));
    EXPECT_EQ(device->GetPresetName(2), "Preset 3");

    // A second rename waiting beside the first does not take its place.
    Set(CParamValue(Device(15, 4), std::string("Four")));
    // Both renames stay queued in order, 9 then 4. A second rename for another slot is added
    // behind the first instead of replacing it.
    ASSERT_EQ(Queue(*device).size(), 2u);
    EXPECT_EQ(Queue(*device)[0].Word(0), 9);
    EXPECT_EQ(Queue(*device)[1].Word(0), 4);

    ClearQueue(*device);
    // Slot 30 lies past the 30 named slots 0-29, so it queues nothing and its name stays empty.
    Set(CParamValue(Device(15, 30), std::string("Beyond")));
    EXPECT_TRUE(device->GetQueue().empty()) << "only slots 0-29 are named";
    EXPECT_EQ(device->GetPresetName(30), "");
}

TEST_F(ZKN52PresetTest, RecallFlagsFollowTheTickBoxesAndTheWordIsSent)
{
    struct Case {
        const char* what;
        int slot;
        bool stored;
        std::int32_t before;
        int flag;
        std::int32_t value;
        std::int32_t after;
        bool sent;
    };
    // Traced cases: for flags 0-3 a tick clears the bit and an untick sets it (0x0F with flag 3
    // ticked becomes 0x07). Flag 4 uses the direct sense (0x00 ticked becomes 0x10). Flag 5, an
    // empty slot and slot 40 leave the word unchanged but still send it. Slots 100 and -1 send
    // nothing.
    const std::vector<Case> cases = {
        {"flag 3 ticked clears bit 3", 2, true, 0x0F, 3, 1, 0x07, true},
        {"flag 0 unticked sets bit 0", 2, true, 0x00, 0, 0, 0x01, true},
        {"flag 4 ticked sets bit 4", 2, true, 0x00, 4, 1, 0x10, true},
        {"flag 4 unticked clears bit 4", 2, true, 0x1F, 4, 0, 0x0F, true},
        {"unknown flag: only the word", 2, true, 0x03, 5, 1, 0x03, true},
        {"empty slot: only the word", 2, false, 0x04, 2, 1, 0x04, true},
        {"slot 40: only the word", 40, true, 0x02, 1, 1, 0x02, true},
        {"slot 100: nothing at all", 100, false, 0, 1, 1, 0, false},
        {"slot -1: nothing at all", -1, false, 0, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearQueue(*device);
        // Slots 100 and -1 are not set up, so GetPresetHeader is never called with them.
        if (c.slot >= 0 && c.slot < 100) {
            device->SetPresetValid(c.slot, c.stored);
            device->GetPresetHeader(c.slot)->recallFlags = c.before;
        }
        Set(CParamValue(Device(17, c.slot, c.flag), c.value, PVT_INDEX));
        if (c.slot >= 0 && c.slot < 100) {
            EXPECT_EQ(device->GetPresetHeader(c.slot)->recallFlags, c.after);
        }
        const std::vector<Sent> sent = Queue(*device);
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0].command, ZKN52_SET_RECALL_FLAGS);
            EXPECT_EQ(sent[0].payload.size(), 8u);
            EXPECT_EQ(sent[0].Word(0), c.slot);
            EXPECT_EQ(sent[0].Word(4), c.after);
        }
    }
}

TEST_F(ZKN52PresetTest, AResetGivesTheDefaultsMutedAndSendsTheWholeSettings)
{
    Store(1);
    device->GetCurrentSettings().delays[3].delay = 900;
    device->GetCurrentHeader().SetName("Show");
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDCANCEL);
        Set(CParamValue(Device(24), 1, PVT_INDEX));
        EXPECT_EQ(script->Asked()[0].text, "This will reset the current settings and mute the device. Continue?");
    }
    // Cancelling the reset leaves the 900 delay as it was.
    EXPECT_EQ(device->GetCurrentSettings().delays[3].delay, 900);
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Set(CParamValue(Device(24), 1, PVT_INDEX));
    }
    EXPECT_EQ(device->GetCurrentSettings().delays[3].delay, 0);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Current Settings");
    for (const CGainObj& gain : device->GetCurrentSettings().outputGains)
        EXPECT_EQ(gain.flags & 1, 1) << "every output muted";
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    const std::vector<Sent> sent = Queue(*device);
    // The reset sends the preset header first, then ten whole blocks numbered 0-9 in order, with
    // the block number in the word at offset 4.
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent[0].command, DEVCMD_SET_PRESET_HEADER);
    for (int block = 0; block < 10; ++block) {
        EXPECT_EQ(sent[std::size_t(1 + block)].command, DEVCMD_SET_BLOCK);
        EXPECT_EQ(sent[std::size_t(1 + block)].Word(4), block);
    }
}

TEST_F(ZKN52PresetTest, AnEqResetReturnsTheLinkedOutputsBandsToTheirFrequenciesButLockedOnes)
{
    // The device is put online first, so the reset's block messages are queued. The table holds
    // the sixteen band frequencies the reset restores.
    Online();
    const std::int32_t frequencies[16] = {3175,  4375,  6250,   8750,   12500,  17500,  25000,  35000,
                                          50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};
    CZKN52Settings& s = device->GetCurrentSettings();
    // Link masks 0x3 on outputs 0 and 1 link them to each other. Output 2 has no mask, so the
    // reset of output 0 leaves it alone.
    device->GetCurrentHeader().linkMasks[0] = 0x3;
    device->GetCurrentHeader().linkMasks[1] = 0x3;
    for (int o = 0; o < 3; ++o)
        for (int b = 0; b < 16; ++b) {
            s.Band(o, b).gain = 450;
            s.Band(o, b).frequency = 1000000;
        }
    // Lock bits 0x80 on output 1's band 3 keep both its gain (450) and its frequency (1000000)
    // through the reset.
    s.Band(1, 3).lockBits = 0x80;
    {
        ScopedModalScript script;
        script->ExpectMessageBox(IDOK);
        Set(CParamValue(Device(33, 0), 1, PVT_INDEX));
    }
    for (int b = 0; b < 16; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(s.Band(0, b).gain, 0);
        EXPECT_EQ(s.Band(0, b).frequency, frequencies[b]);
        EXPECT_EQ(s.Band(1, b).gain, b == 3 ? 450 : 0);
        EXPECT_EQ(s.Band(1, b).frequency, b == 3 ? 1000000 : frequencies[b]);
        EXPECT_EQ(s.Band(2, b).gain, 450) << "not linked";
    }
    std::vector<std::int32_t> blocks;
    for (const Sent& sent : Queue(*device))
        if (sent.command == DEVCMD_SET_BLOCK)
            blocks.push_back(sent.Word(4));
    // Only blocks 6-9 are sent for the EQ reset, not the full set of ten that the settings reset
    // sends.
    EXPECT_EQ(blocks, (std::vector<std::int32_t>{6, 7, 8, 9}));
}

} // namespace
