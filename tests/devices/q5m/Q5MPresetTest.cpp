// Presets and the sample-rate switch of a Q5M device: online against an emulated Q5M on loopback (store, recall,
// delete and the rate reach the device), and offline for what stays in the model (recall options of a slot,
// "Bypass All EQ" in a stored copy, the PEQ reset of a link group, the messages a reset queues).

#include "tests/devices/q5m/Q5MMirror.h"
#include "tests/devices/q5m/Q5MOnlineFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <mutex>

#include <functional>
#include <iterator>

namespace {

using q5m_test::QueuedBlocks;

// Connects, then waits until the emulated device has answered twelve preset-data requests and
// nothing is in flight. After that it stores slot 7, recalls slots 0 and 7, and deletes slot 7,
// checking after each step that the program and the emulator agree.
TEST_F(Q5MOnlineTest, StoreRecallAndDeleteReachTheDevice)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    // Twelve preset-data requests counted by the emulator mark the end of the connect-time read.
    // Settled() adds that no exchange is still pending.
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_TRUE(m_online.Settle()); // the answers still in the inbox are handled too

    // The channel name is changed before the store, so it can be found in the stored header at
    // offset 64 + 12 × channel.
    device->GetCurrentHeader().SetChannelName(5, "Sub L");
    // Setting (-1, 0, 17, 30, 0) as an index selects slot 7, which is the slot StoreSelectedPreset
    // then writes.
    device->SetValue(CParamValue(CParamAddress(device->GetKey(), -1, 0, 17, 30, 0), 7, PVT_INDEX), true, false);
    device->StoreSelectedPreset();
    ASSERT_TRUE(RunUntil([&] { return m_emu.IsStored(7) && Settled(); }));
    ASSERT_TRUE(m_online.Settle());

    EXPECT_EQ(device->GetCurrentPreset(), 7);
    EXPECT_TRUE(device->IsPresetValid(7));
    EXPECT_EQ(device->GetPresetHeader(7)->GetName(), "Preset 8"); // storing never renames a slot
    EXPECT_EQ(device->GetPresetHeader(7)->GetChannelName(5), "Sub L");
    // The emulator numbers stored settings one higher than the program's slots: program slot 7 is
    // Settings(8). Settings(0) holds the live settings, which the recall checks below compare
    // against.
    q5m_test::ExpectMirrors(*device->GetPresetSettings(7), m_emu.Settings(8));
    const auto& header = m_emu.Settings(8).header;
    // Channel names sit in 12-byte fields from header offset 64, so channel 5 starts at 64 + 60 =
    // 124. The slot name is the NUL-terminated string at offset 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 64 + 12 * 5)), "Sub L");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data())), "Preset 8");

    // Recall of another slot, then of the stored one, both on the device.
    device->RecallPreset(0);
    // Byte 83 of the info record reads the recalled slot plus one, so the recall of slot 0 waits
    // for 1 and the recall of slot 7 waits for 8.
    ASSERT_TRUE(RunUntil([&] { return m_emu.InfoRecord()[83] == 1 && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0));
    device->RecallPreset(7);
    ASSERT_TRUE(RunUntil([&] { return m_emu.InfoRecord()[83] == 8 && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
    // After either recall, the emulator's live settings must match the program's current settings.
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0));
    // The recalled header brings back the channel name that was stored with slot 7.
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(5), "Sub L");

    // Slot 7 is still the selected slot, so this deletes it on the emulator.
    device->DeleteSelectedPreset();
    ASSERT_TRUE(RunUntil([&] { return !m_emu.IsStored(7) && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
    EXPECT_FALSE(device->IsPresetValid(7));
    // Deletion leaves no current preset, shown as -1, while the slot's header keeps its name.
    EXPECT_EQ(device->GetCurrentPreset(), -1);
    EXPECT_EQ(device->GetPresetHeader(7)->GetName(), "Preset 8");
    device->RecallPreset(7); // an empty slot: nothing is sent
    EXPECT_TRUE(device->GetQueue().empty());
}

// Sets slot 1's recall options and then recalls it. The device must keep input 2's gain, because
// inputs are not recalled, and must take the recalled output mutes, leaving it equal to the
// program.
TEST_F(Q5MOnlineTest, ARecallWithItsOptionsLeavesTheDeviceAsTheProgram)
{
    CQ5MDevice* device = Connectable(201);
    m_online.Connect(*m_core, 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
    const std::int32_t k = device->GetKey();
    std::vector<CIntRect> dirty;
    // Every change goes through the core with sendToDevice set, the way a panel edit would, so
    // each one also reaches the emulator.
    auto set = [&](const CParamValue& value) {
        m_core->SetParamValue(value, CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    };
    // Slot 1 leaves the inputs as they are ("Recall Inputs" unticked) and mutes the outputs.
    set(CParamValue(CParamAddress(k, -1, 0, 18, 1, 1), 0, PVT_BOOL));
    set(CParamValue(CParamAddress(k, 1, 0, 0, 0, 0), -777)); // input 2's gain, which the recall keeps
    set(CParamValue(CParamAddress(k, -1, 0, 17, 30, 0), 1, PVT_INDEX));
    set(CParamValue(CParamAddress(k, -1, 0, 13, 0, 0), 1, PVT_BOOL));
    // Info-record byte 83 reading 2 means the emulator has recalled slot 1.
    ASSERT_TRUE(RunUntil([&] { return m_emu.InfoRecord()[83] == 2 && Settled(); }));
    ASSERT_TRUE(m_online.Settle());

    // gains[1] is input 2 and keeps -777 through the recall. gains[6] is an output channel, and
    // bit 0 of its flags is the mute the recall set.
    EXPECT_EQ(device->GetCurrentSettings().gains[1].gain, -777);
    EXPECT_EQ(device->GetCurrentSettings().gains[6].flags & 1, 1);
    // The emulator's live settings must agree with the program's, kept input gain included.
    q5m_test::ExpectMirrors(device->GetCurrentSettings(), m_emu.Settings(0));
    // The name at offset 0 of the emulator's live header equals the program's current header name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_emu.Settings(0).header.data())),
              device->GetCurrentHeader().GetName());
}

// Toggles twice from whichever rate the emulator reports, and checks that the device reaches the
// other rate and then returns.
TEST_F(Q5MOnlineTest, TheSampleRateSwitchReachesTheDevice)
{
    CQ5MDevice* device = Connectable(201);
    device->Connect(m_core->GetIoService(), 0);
    ASSERT_TRUE(RunUntil([&] { return m_emulated->CountCommand(DEVCMD_GET_PRESET_DATA) == 12 && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
    const std::int32_t before = device->GetSampleRate();
    // Only 48000 and 96000 are expected after connecting; any other starting rate stops the test
    // here.
    ASSERT_TRUE(before == 48000 || before == 96000);
    const std::int32_t other = before == 48000 ? 96000 : 48000;

    device->ToggleSampleRate();
    // The emulator's own rate changing is the proof that the switch message arrived.
    ASSERT_TRUE(RunUntil([&] { return m_emu.SampleRate() == other && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
    EXPECT_EQ(device->GetSampleRate(), other);
    device->ToggleSampleRate();
    ASSERT_TRUE(RunUntil([&] { return m_emu.SampleRate() == before && Settled(); }));
    ASSERT_TRUE(m_online.Settle());
}

// Offline, the toggle swaps 48000 and 96000, and any other starting rate goes to 48000 first. For
// example, from 44100 the two toggles give 48000 and then 96000, and from 0 they give the same.
TEST_F(Q5MTest, TheSampleRateSwitchesBetweenTheTwoRatesOnly)
{
    struct Case {
        std::int32_t from, first, second;
    };
    // WithPanel provides LastPanel, so the panel's copy of the rate can be checked after the first
    // toggle.
    WithPanel();
    for (const Case& c :
         {Case{48000, 96000, 48000}, Case{96000, 48000, 96000}, Case{44100, 48000, 96000}, Case{0, 48000, 96000}}) {
        SCOPED_TRACE(c.from);
        // A fresh device for each case, so no switch from an earlier case is left in its queue.
        CQ5MDevice* device = Add(201);
        // Writing the info record directly sets the starting rate without any message.
        device->GetInfo().sampleRate = c.from;
        device->ToggleSampleRate();
        EXPECT_EQ(device->GetSampleRate(), c.first);
        EXPECT_EQ(LastPanel()->sampleRate, c.first);
        device->ToggleSampleRate();
        EXPECT_EQ(device->GetSampleRate(), c.second);
        // A waiting switch is replaced by the newer one.
        ASSERT_EQ(device->GetQueue().size(), 1u);
        EXPECT_EQ(device->GetQueue()[0]->GetCommand(), DEVCMD_SET_SAMPLE_RATE);
        // The one queued message carries the second toggle's rate as its integer payload.
        EXPECT_EQ(device->GetQueue()[0]->GetPayloadInt(), c.second);
    }
}

// A store into a never-used slot gives it recall flags of 0 instead of copying the current
// header's 0x6. A store into an occupied slot keeps that slot's own flags and name. The current
// header's flags never change.
TEST_F(Q5MTest, AStoreKeepsTheSlotsOwnRecallOptions)
{
    CQ5MDevice* device = Add(201);
    device->GetCurrentHeader().recallFlags = 0x6;
    device->StorePreset(2); // never used
    EXPECT_EQ(device->GetPresetHeader(2)->recallFlags, 0);
    EXPECT_EQ(device->GetCurrentHeader().recallFlags, 0x6);

    device->GetPresetHeader(2)->recallFlags = 0x9;
    device->GetPresetHeader(2)->SetName("Speech");
    device->StorePreset(2); // occupied
    EXPECT_EQ(device->GetPresetHeader(2)->recallFlags, 0x9);
    EXPECT_EQ(device->GetPresetHeader(2)->GetName(), "Speech");
    EXPECT_EQ(device->GetCurrentHeader().recallFlags, 0x6);
    // Storing also makes the target slot the current preset.
    EXPECT_EQ(device->GetCurrentPreset(), 2);

    // The store message carries the slot's own name and the current routing.
    device->GetCurrentHeader().routingMode = 3;
    // Channel 6's link mask gets a value that can be spotted in the payload at 216 + 6.
    device->GetCurrentHeader().linkMasks[6] = 0x6;
    device->StorePreset(2);
    const CDeviceMessage& store = *device->GetQueue().back();
    ASSERT_EQ(store.GetCommand(), DEVCMD_STORE_PRESET);
    // The store message is 229 bytes long in total.
    ASSERT_EQ(store.GetLength(), 229);
    const std::uint8_t* p = store.GetPayload();
    // As checked here, byte 0 is the slot, byte 4 reads 221, the slot name starts at byte 8, the
    // link masks start at 216 and the routing mode is the last byte, 228.
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[4], 221);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 8)), "Speech");
    EXPECT_EQ(p[216 + 6], 0x6);
    EXPECT_EQ(p[228], 3);
}

// Bypass All EQ on output 2 (channel 6) bypasses every band of the live settings. The copy stored
// afterwards holds each band as it was before the switch: band 1, which the user bypassed, stays
// 1, and every other band goes back to 0.
TEST_F(Q5MTest, AStoredCopyHoldsTheBandsOfBeforeBypassAllEq)
{
    CQ5MDevice* device = Add(201);
    const int channel = 6; // output 2
    // Bands 0 and 2 were bypassed by the switch; the others stay as the user left them.
    device->GetCurrentSettings().OutputBand(2, 1).flags = 1;
    // Sub-index -1 with kBypassAllEq addresses the whole output rather than a single band.
    m_core->SetParamValue(
        CParamValue(CParamAddress(device->GetKey(), channel, -1, CQ5MDevice::kBypassAllEq, 0, 0), 1, PVT_BOOL),
        CParamChange{});
    device->StorePreset(4);
    for (int b = 0; b < CQ5MSettings::kOutputBands; ++b) {
        SCOPED_TRACE(b);
        // One address is read both from the live device and from the stored band, so the two
        // values are compared the same way.
        const CParamAddress bypass(device->GetKey(), channel, 3, 5, b, 0);
        // In the live settings every band reads as bypassed while the switch is on.
        EXPECT_EQ(device->GetValue(bypass).GetInt(), 1);
        const bool restored = b != 1;
        EXPECT_EQ(device->GetPresetSettings(4)->OutputBand(2, b).GetValue(bypass).GetInt(), restored ? 0 : 1);
    }
}

// After a recall, whether made from the panel or reported by the device, Bypass All EQ is off. A
// store made right after therefore saves the recalled bands: only band 1 bypassed.
TEST_F(Q5MTest, ARecallForgetsBypassAllEqSoALaterStoreKeepsTheRecalledBands)
{
    CQ5MDevice* device = Add(201);
    const int channel = 6; // output 2
    const std::int32_t k = device->GetKey();
    CQ5MSettings& s = device->GetCurrentSettings();
    // Slot 3 holds output 2 with band 1 bypassed by the user, every other band active.
    for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
        s.OutputBand(2, b).flags = b == 1 ? 1 : 0;
    // Slot 3 is stored with only band 1 bypassed. The live bands are then cleared, so the recall
    // has something to restore.
    device->StorePreset(3);
    for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
        s.OutputBand(2, b).flags = 0;

    // A recall from the panel, or one made on the device itself (its report names the slot).
    const std::function<void()> recalls[] = {
        [&] { device->SetValue(CParamValue(CParamAddress(k, -1, 0, 13, 0, 0), 1, PVT_BOOL), true, false); },
        [&] {
            // The device's recall report is a 4-byte payload whose first byte names slot 3.
            const std::uint8_t slot[4] = {3, 0, 0, 0};
            device->OnDeviceMessage(DEVCMD_RECALL_PRESET, 4, slot);
        },
    };
    const CParamAddress bypassAll(k, channel, -1, CQ5MDevice::kBypassAllEq, 0, 0);
    // Both recall paths run against the same setup. The queue is cleared at the start and at the
    // end of each pass, so nothing queued in one pass reaches the next.
    for (std::size_t path = 0; path < std::size(recalls); ++path) {
        SCOPED_TRACE(path == 0 ? "recalled from the panel" : "recalled on the device");
        {
            // The device never answered the panel's recall.
            std::lock_guard lock(device->GetMutex());
            device->ClearQueue();
        }
        // Selecting slot 3 makes the panel's recall command (13) target it.
        device->SetValue(CParamValue(CParamAddress(k, -1, 0, 17, 30, 0), 3, PVT_INDEX), true, false);
        // The switch is turned on before the recall so the recall has it to clear.
        m_core->SetParamValue(CParamValue(bypassAll, 1, PVT_BOOL), CParamChange{});
        ASSERT_EQ(device->GetValue(bypassAll).GetInt(), 1);

        recalls[path]();
        EXPECT_EQ(device->GetValue(bypassAll).GetInt(), 0) << "the recalled settings are not bypassed";
        // Slot 5 is used so that the stored result is not read back from slot 3 itself.
        device->StorePreset(5);
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            EXPECT_EQ(device->GetPresetSettings(5)->OutputBand(2, b).flags, b == 1 ? 1 : 0) << b;
        device->ClearQueue();
    }
}

// The reset is sent to channel 9 and resets its whole link group. Channels 9 and 10 both have mask
// 0x3 << 5 (bits 5 and 6), so outputs 5 and 6 go back to the defaults, except for a locked band.
// Output 4 is left as set.
TEST_F(Q5MTest, ResetEqOfAnOutputResetsItsLinkGroupAndSendsTheOutputEqBlocks)
{
    CQ5MDevice* device = Add(201);
    device->GetCurrentHeader().linkMasks[9] = 0x3 << 5; // outputs 5 and 6
    device->GetCurrentHeader().linkMasks[10] = 0x3 << 5;
    CQ5MSettings& s = device->GetCurrentSettings();
    for (int o : {4, 5, 6}) {
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b) {
            s.OutputBand(o, b).gain = 600;
            s.OutputBand(o, b).frequency = 123;
        }
    }
    // With lockBits set, band 3 of output 6 keeps its frequency of 123 through the reset.
    s.OutputBand(6, 3).lockBits = 1;
    m_core->SetParamValue(CParamValue(CParamAddress(device->GetKey(), 9, -1, CQ5MDevice::kResetEq, 0, 0), 1, PVT_BOOL),
                          CParamChange{});

    // The default frequency expected for each output band, in the stored units.
    const std::array<std::int32_t, 8> defaults = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
    for (int b = 0; b < CQ5MSettings::kOutputBands; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(s.OutputBand(5, b).frequency, defaults[std::size_t(b)]);
        // The reset gain equals the gain of a default-constructed CFilterObj.
        EXPECT_EQ(s.OutputBand(5, b).gain, CFilterObj().gain);
        EXPECT_EQ(s.OutputBand(6, b).frequency, b == 3 ? 123 : defaults[std::size_t(b)]);
        EXPECT_EQ(s.OutputBand(4, b).frequency, 123); // not linked
    }
    // QueuedBlocks lists the queue as command/block pairs. An output EQ reset queues blocks 1 and
    // 2 only.
    EXPECT_EQ(QueuedBlocks(*device),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{DEVCMD_SET_BLOCK, 1}, {DEVCMD_SET_BLOCK, 2}}));

    // On an input, the reset acts on that channel alone. Input 2's band 5 goes to 200000, and
    // block 0 is the last message queued.
    device->ResetChannelEQ(1);
    EXPECT_EQ(s.InputBand(1, 5).frequency, 200000);
    EXPECT_EQ(QueuedBlocks(*device).back(), std::make_pair(std::int32_t(DEVCMD_SET_BLOCK), 0));
}

// The reset clears the current preset to -1, names the header "Current Settings", replaces the
// gains and sets the mute bit on every output (gains[4 + o]). Its messages are block 3, the header
// with -1, then blocks 0, 1 and 2.
TEST_F(Q5MTest, ResetToDefaultsMutesTheOutputsAndSendsEveryBlock)
{
    CQ5MDevice* device = Add(201);
    // The store happens first so there is a current preset for the reset to clear. Its message is
    // the first queued, and it is erased before the comparison.
    device->StorePreset(1);
    device->GetCurrentSettings().gains[2].gain = -555;
    device->ResetCurrentSettings();
    EXPECT_EQ(device->GetCurrentPreset(), -1);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Current Settings");
    EXPECT_NE(device->GetCurrentSettings().gains[2].gain, -555);
    for (int o = 0; o < CQ5MDevice::kMaxOutputs; ++o)
        EXPECT_EQ(device->GetCurrentSettings().gains[std::size_t(4 + o)].flags & 1, 1);
    auto queued = QueuedBlocks(*device);
    queued.erase(queued.begin()); // the store
    EXPECT_EQ(queued, (std::vector<std::pair<std::int32_t, std::int32_t>>{{DEVCMD_SET_BLOCK, 3},
                                                                          {DEVCMD_SET_PRESET_HEADER, -1},
                                                                          {DEVCMD_SET_BLOCK, 0},
                                                                          {DEVCMD_SET_BLOCK, 1},
                                                                          {DEVCMD_SET_BLOCK, 2}}));
}

// Each case gives a command id, whether slot 2 is stored, the question expected (or none), the
// scripted answer, and whether anything gets queued. Going by the checks, 12 stores, 14 deletes,
// 19 switches the rate, 25 resets and 34 resets PEQ. For example, a store into an empty slot acts
// without asking, while a delete of an empty slot asks nothing and does nothing.
TEST_F(Q5MTest, PanelCommandsAskFirstAndCancelChangesNothing)
{
    struct Case {
        std::int32_t id;
        bool slotStored;
        const char* question; // null: nothing is asked
        int answer;
        bool acts;
    };
    const char* overwrite = "This will overwrite the currently stored preset. Continue?";
    const char* remove = "This will permanently delete the currently selected preset. Continue?";
    const char* rate =
        "This will halt the device and it will need rebooting for the sample rate change to take effect. Continue?";
    const char* reset = "This will reset the current settings and mute the device. Continue?";
    const char* resetPeq = "This will reset all PEQ to default settings. Are you sure you want to continue?";
    const Case cases[] = {
        {12, false, nullptr, 0, true},       {12, true, overwrite, IDOK, true},  {12, true, overwrite, IDCANCEL, false},
        {14, false, nullptr, 0, false},      {14, true, remove, IDOK, true},     {14, true, remove, IDCANCEL, false},
        {19, false, rate, IDOK, true},       {19, false, rate, IDCANCEL, false}, {25, false, reset, IDOK, true},
        {25, false, reset, IDCANCEL, false}, {34, false, resetPeq, IDOK, true},  {34, false, resetPeq, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " stored " << c.slotStored << " answer " << c.answer);
        CQ5MDevice* device = Add(201);
        // SetPresetValid marks slot 2 as stored or empty without any store message.
        device->SetPresetValid(2, c.slotStored);
        // Slot 2 is selected, so the store and delete commands act on it.
        device->SetValue(CParamValue(CParamAddress(device->GetKey(), -1, 0, 17, 30, 0), 2, PVT_INDEX), true, false);
        const std::int32_t rateBefore = device->GetSampleRate();
        // The PEQ reset names its channel in the sub-index: input 1 (channel 0) here.
        device->GetCurrentSettings().InputBand(0, 2).frequency = 777;
        ScopedModalScript modals;
        // An answer is scripted only for the cases that expect a question.
        if (c.question)
            modals->ExpectMessageBox(c.answer);
        // Each command is sent with sub-index 0, which for the PEQ reset (34) names input 1.
        device->SetValue(CParamValue(CParamAddress(device->GetKey(), -1, 0, c.id, 0, 0), 1, PVT_BOOL), true, false);
        if (c.question) {
            ASSERT_EQ(modals->Asked().size(), 1u);
            EXPECT_EQ(modals->Asked()[0].text, c.question);
        }
        // Acting shows up as a non-empty queue; a cancel leaves the queue empty.
        EXPECT_EQ(!device->GetQueue().empty(), c.acts);
        if (c.id == 12) {
            EXPECT_EQ(device->IsPresetValid(2), c.slotStored || c.acts);
        } else if (c.id == 14) {
            EXPECT_EQ(device->IsPresetValid(2), c.slotStored && !c.acts);
        } else if (c.id == 19) {
            EXPECT_EQ(device->GetSampleRate() != rateBefore, c.acts);
        } else if (c.id == 34) {
            // After the PEQ reset, input 1's band 2 has the default 25000; after a cancel it keeps
            // 777.
            EXPECT_EQ(device->GetCurrentSettings().InputBand(0, 2).frequency, c.acts ? 25000 : 777);
        }
    }
}

} // namespace
