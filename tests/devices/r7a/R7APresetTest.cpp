// Presets of an R7A device against the emulated device: store, recall, rename, delete, reset and recall options
// reach the device and leave it (and the model) in the state the panel commands promise.

#include "devices/r7a/R7AParameterBlocks.h"
#include "tests/devices/r7a/R7ADeviceFixture.h"
#include "tests/devices/r7a/R7AOnlineFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <mutex>

#include <functional>
#include <iterator>

namespace {

enum PanelCommand : int {
    kStore = 13,
    kRecall = 14,
    kDelete = 15,
    kRename = 17,
    kPresetList = 18,
    kRecallOption = 19,
    kReset = 26,
};

class R7APresetOnlineTest : public R7AOnlineFixture {
protected:
    // Slot 3 of the emulated device holds a preset of its own.
    void ArrangeStoredSlot3(std::int32_t recallFlags)
    {
        r7a.SetStored(3, true);
        r7a.SetSettings(4, CEmuR7ASettings::Distinct(3));
        auto header = CEmuR7ADevice::FactoryHeader("Matinee");
        header[CEmuR7ADevice::kHeaderRecallFlags] = std::uint8_t(recallFlags);
        r7a.SetHeader(4, header);
    }
    void Select(int slot) { Command(kPresetList, slot, 100); }
    void SetGain(int channel, std::int32_t hundredths)
    {
        std::vector<CIntRect> dirty;
        core->SetParamValue(CParamValue(CParamAddress(kKey, channel, 0, 0, 0, 0), hundredths),
                            CParamChange{.dirtyRects = &dirty, .sendToDevice = true});
    }
};

TEST_F(R7APresetOnlineTest, StoreKeepsTheCurrentSettingsInTheSlotUnderItsOwnName)
{
    GoOnline();
    SetGain(0, -1234);
    Select(5);
    Command(kStore); // an empty slot is stored without asking
    ASSERT_TRUE(Settle());

    EXPECT_TRUE(r7a.IsStored(5));
    EXPECT_EQ(r7a.Settings(6), r7a.Settings(0));
    EXPECT_EQ(r7a.Settings(6).gains[0].gain, -1234);
    EXPECT_EQ(EmuPresetName(6), "Preset 6");
    EXPECT_TRUE(device->IsPresetStored(5));
    EXPECT_EQ(device->m_presets[5].gains[0].gain, -1234);
    EXPECT_EQ(device->m_info.currentPreset, 6);

    // Overwriting asks first; Cancel stores nothing.
    SetGain(0, -500);
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDCANCEL);
        Command(kStore);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "This will overwrite the currently stored preset. Continue?");
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(r7a.Settings(6).gains[0].gain, -1234);
}

TEST_F(R7APresetOnlineTest, RecallIsAppliedOnceSoAChangeMadeBeforeTheDeviceConfirmsStays)
{
    ArrangeStoredSlot3(0);
    GoOnline();
    ASSERT_TRUE(device->IsPresetStored(3));
    Select(3);
    Command(kRecall);
    // Applied at once, muting every output.
    EXPECT_EQ(device->m_settings.gains[2].gain, device->m_presets[3].gains[2].gain);
    for (int c = 4; c < 12; ++c)
        EXPECT_EQ(device->m_settings.gains[std::size_t(c)].flags & 1, 1) << c;
    // The user changes a gain before the device's confirmation arrives.
    SetGain(2, -777);
    ASSERT_TRUE(Settle());

    EXPECT_EQ(r7a.Info()[CEmuR7ADevice::kInfoCurrentPreset], 4 | 0x80) << "the slot recalled, then changed";
    EXPECT_EQ(device->m_settings.gains[2].gain, -777);
    EXPECT_EQ(r7a.Settings(0).gains[2].gain, -777);
    EXPECT_FALSE(device->HasPendingChanges());
    EXPECT_EQ(device->m_info.currentPreset & 0x7F, 4);
}

TEST_F(R7APresetOnlineTest, RenameSendsTheSlotItRenamedWhateverRowIsSelected)
{
    ArrangeStoredSlot3(0);
    GoOnline();
    Select(7);
    CommandText(kRename, "Evening", 3);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(EmuPresetName(4), "Evening");
    EXPECT_EQ(EmuPresetName(8), "Preset 8");
    EXPECT_EQ(device->m_presetHeaders[3].GetName(), "Evening");
}

TEST_F(R7APresetOnlineTest, DeleteAsksThenEmptiesTheSlotAndForgetsTheCurrentPreset)
{
    ArrangeStoredSlot3(0);
    r7a.SetInfoByte(CEmuR7ADevice::kInfoCurrentPreset, 4);
    GoOnline();
    ASSERT_EQ(device->m_info.currentPreset, 4);
    Select(3);
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDCANCEL);
        Command(kDelete);
    }
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(r7a.IsStored(3));
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Command(kDelete);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "This will permanently delete the currently selected preset. Continue?");
    }
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(r7a.IsStored(3));
    EXPECT_EQ(r7a.Info()[CEmuR7ADevice::kInfoCurrentPreset], 0);
    EXPECT_FALSE(device->IsPresetStored(3));
    EXPECT_EQ(device->m_info.currentPreset, 0);
    EXPECT_EQ(device->m_presetHeaders[3].GetName(), "Preset 4");
}

TEST_F(R7APresetOnlineTest, ResetSendsTheFactorySettingsWithEveryOutputMuted)
{
    r7a.SetSettings(0, CEmuR7ASettings::Distinct(1));
    GoOnline();
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Command(kReset);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "This will reset the current settings and mute the device. Continue?");
    }
    ASSERT_TRUE(Settle());
    const CEmuR7ASettings held = r7a.Settings(0);
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(held.gains[std::size_t(c)].gain, device->m_settings.gains[std::size_t(c)].gain);
        EXPECT_EQ(held.gains[std::size_t(c)].flags & 1, c >= 4 ? 1 : 0);
    }
    EXPECT_NE(held, CEmuR7ASettings::Distinct(1));
    EXPECT_EQ(EmuPresetName(0), "Current Settings");
    EXPECT_EQ(device->m_info.currentPreset, 0);
    // The FIR configuration follows the blocks: "not used".
    const auto commands = ReceivedCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), 146);
}

TEST_F(R7APresetOnlineTest, RecallOptionsChangeTheSlotsRecallFlagsOnTheDevice)
{
    ArrangeStoredSlot3(0x0A); // inputs and outputs not recalled
    GoOnline();
    struct Step {
        int option;
        std::int32_t value;
        std::uint8_t flags;
    } steps[] = {
        {1, 1, 0x08}, // "Recall Inputs" ticked
        {4, 1, 0x18}, // the fifth option sets its bit
        {0, 0, 0x19}, // "Mute On Recall" unticked
        {3, 1, 0x11}, // "Recall Outputs" ticked
        {9, 1, 0x11}, // no such option: the word is sent unchanged
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.option);
        Command(kRecallOption, s.value, 3, s.option);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(r7a.Header(4)[CEmuR7ADevice::kHeaderRecallFlags], s.flags);
        EXPECT_EQ(device->m_presetHeaders[3].recallFlags, s.flags);
    }
}

// ---- offline ----

TEST_F(R7ADeviceTest, StoringKeepsTheBandsAsTheyWereBeforeBypassAllEQ)
{
    using r7a::FindFilter;
    const int channel = 6; // output 3
    for (int b = 0; b < 16; ++b)
        Settings().OutputPeq(2, b).flags = 1;
    // Band 3 was locked when "Bypass All EQ" went on, so the switch left it active.
    Settings().OutputPeq(2, 3).flags = 0;
    Settings().OutputPeq(2, 3).lockBits = 0x80;
    device->m_eqBypassAll[std::size_t(channel)] = 1;
    device->m_eqBypassRestore[std::size_t(channel)] = 0x0005;
    PresetStored(2) = 1;
    PresetHeader(2).SetName("Late");
    PresetHeader(2).recallFlags = 0x4;

    device->StorePreset(2);

    for (int b = 0; b < 16; ++b) {
        const int expected = b == 0 || b == 2 || b == 3 ? 0 : 1;
        EXPECT_EQ(Preset(2).OutputPeq(2, b).flags, expected) << b;
        EXPECT_EQ(Settings().OutputPeq(2, b).flags, b == 3 ? 0 : 1) << b;
    }
    // An occupied slot keeps its name and recall options, and the current header takes them.
    EXPECT_EQ(PresetHeader(2).GetName(), "Late");
    EXPECT_EQ(PresetHeader(2).recallFlags, 0x4);
    EXPECT_EQ(Header().recallFlags, 0x4);

    const auto frames = TakeQueue();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, DEVCMD_STORE_PRESET);
    ASSERT_EQ(frames[0].payload.size(), 229u);
    EXPECT_EQ(frames[0].payload[0], 2);
    EXPECT_EQ(frames[0].payload[4], 221);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frames[0].payload[8])), "Late");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frames[0].payload[72 + 12 * 4])), "Output 1");
}

TEST_F(R7ADeviceTest, ARecallForgetsBypassAllEQSoALaterStoreKeepsTheRecalledBands)
{
    const int channel = 6; // output 3
    // Slot 3 holds output 3 with band 1 bypassed by the user, every other band active.
    for (int b = 0; b < 16; ++b)
        Settings().OutputPeq(2, b).flags = b == 1 ? 1 : 0;
    device->StorePreset(3);
    for (int b = 0; b < 16; ++b)
        Settings().OutputPeq(2, b).flags = 0;

    // A recall from the panel, or one made on the device itself (its report names the slot).
    const std::function<void()> recalls[] = {
        [&] { Set(CParamValue(Address(-1, 0, 14), 1, PVT_BOOL)); },
        [&] {
            const std::uint8_t slot[4] = {3, 0, 0, 0};
            device->OnDeviceMessage(DEVCMD_RECALL_PRESET, 4, slot);
        },
    };
    for (std::size_t path = 0; path < std::size(recalls); ++path) {
        SCOPED_TRACE(path == 0 ? "recalled from the panel" : "recalled on the device");
        {
            // The device never answered the panel's recall.
            std::lock_guard lock(device->GetMutex());
            device->ClearQueue();
        }
        Set(CParamValue(Address(-1, 0, 18, 100), 3, PVT_INDEX));
        Set(CParamValue(Address(channel, -1, 34), 1, PVT_BOOL)); // "Bypass All EQ" of output 3
        ASSERT_EQ(Get(Address(channel, -1, 34)).GetInt(), 1);

        recalls[path]();
        EXPECT_EQ(Get(Address(channel, -1, 34)).GetInt(), 0) << "the recalled settings are not bypassed";
        device->StorePreset(5);
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(Preset(5).OutputPeq(2, b).flags, b == 1 ? 1 : 0) << b;
        TakeQueue();
    }
}

} // namespace
