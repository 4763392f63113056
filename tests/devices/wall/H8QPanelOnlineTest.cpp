// Edits made from the H8Q panel against an emulated H8Q on loopback: each reaches the controller as a pane
// message, and the controller, read again after going offline and online, holds the model's panes.

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CTextControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/wall/H8QPanelFixture.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/wall/CEmuH8Q.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

class H8QPanelOnlineTest : public WallPanelOnlineTest<H8QPanelTest, CEmuH8Q> {
protected:
    H8QPanelOnlineTest()
        : WallPanelOnlineTest([](const auto& mac) { return std::make_unique<CEmuH8Q>(405, mac, "Foyer"); })
    {}

    std::vector<std::uint8_t> PaneRecord(int page) const
    {
        const int slot = int(device->GetItemSlotWord(page) >> 24);
        return h8q::EncodePane(slot, *device->GetItem(slot));
    }
    std::vector<std::uint8_t> HeldByController(int page) const
    {
        return m_emu->State().panes[std::size_t(device->GetItemSlotWord(page) >> 24)];
    }
};

} // namespace

TEST_F(H8QPanelOnlineTest, EditsFromThePanelReachTheControllerAndReadBackAlike)
{
    matched->SetPresetStored(3, true);
    MakePanes({H8Q_ADD_GAIN_CHANGE, H8Q_ADD_PRESET_RECALL});
    device->SetConnected(false);
    m_online.Connect(core, 1);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_emulated->CountCommand(166) == 1 && m_online.Settle(); }));
    Show();
    const std::size_t written = m_emulated->CountCommand(114);

    // The gain pane: a point of the first device from the tree, and the percentage box.
    ClickRow(Panel().PageList(), 0);
    auto& tree = *Panel().GainsTree();
    ClickRow(&tree, 0);
    ClickRow(&tree, 1);
    ClickRow(&tree, 2);
    Click(Panel().AddGainButton());
    const CIntRect box = Panel().PercentBox()->GetBoxRect();
    ClickAt(CIntPoint(box.left + box.Width() / 2, box.top + box.Height() / 2));
    // The preset pane: the matched device's preset.
    ClickRow(Panel().PageList(), 1);
    ClickRow(Panel().PresetsAvailable(), 0);
    Click(Panel().AddPresetButton());

    auto& gain = PaneAt<CH8QGainChangeItemData>(0);
    auto& preset = PaneAt<CH8QPresetRecallItemData>(1);
    ASSERT_EQ(gain.targets.size(), 1u);
    EXPECT_NE(gain.flags & 1, 0);
    ASSERT_EQ(preset.presets.size(), 1u);
    const std::vector<std::uint8_t> expected[] = {PaneRecord(0), PaneRecord(1)};
    ASSERT_TRUE(FamilyOnline::RunUntil(
        [&] { return HeldByController(0) == expected[0] && HeldByController(1) == expected[1] && m_online.Settle(); }));
    EXPECT_GE(m_emulated->CountCommand(114), written + 3) << "each edit went as a pane message of its own";
    // What the controller read, field by field from its own layout.
    const auto heldGain = m_emu->Pane(int(device->GetItemSlotWord(0) >> 24));
    ASSERT_TRUE(heldGain);
    EXPECT_EQ(std::make_tuple(heldGain->kind, heldGain->minimum, heldGain->maximum, heldGain->step, heldGain->flags),
              std::make_tuple(std::int32_t(h8q::kGainChange), gain.minimum, gain.maximum, gain.step, gain.flags));
    ASSERT_EQ(heldGain->targets.size(), 1u);
    EXPECT_EQ(CMACAddress(heldGain->targets[0].mac.data()), gain.targets[0].mac);
    EXPECT_EQ(heldGain->targets[0].channel, gain.targets[0].channel);
    const auto heldPreset = m_emu->Pane(int(device->GetItemSlotWord(1) >> 24));
    ASSERT_TRUE(heldPreset);
    ASSERT_EQ(heldPreset->presets.size(), 1u);
    EXPECT_EQ(heldPreset->presets[0].preset, preset.presets[0].preset);

    // Offline, the model forgets its panes; online again, reading the controller brings them back.
    device->Disconnect();
    for (int slot = 0; slot < CH8QDevice::kItemSlots; ++slot)
        device->SetItemSlot(slot, 0, nullptr);
    m_online.Connect(core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return device->GetItemCount() == 2 && m_online.Settle(); }, 10000));
    EXPECT_EQ(PaneRecord(0), expected[0]);
    EXPECT_EQ(PaneRecord(1), expected[1]);
    // The panel shows what was read.
    Select(0);
    Panel().UpdateFromDevice();
    EXPECT_EQ(Panel().GainsChanged()->GetItems(), PaneAt<CH8QGainChangeItemData>(0).targets);
}

TEST_F(H8QPanelOnlineTest, ATimedPresetEnabledAndScheduledFromThePanelIsKeptByTheController)
{
    device->SetConnected(false);
    m_online.Connect(core, 1);
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return m_emulated->CountCommand(166) == 1 && m_online.Settle(); }));
    Show();
    Command(H8Q_PARAM_TAB_TIMED_PRESETS);

    // The box of the third preset enables it; its schedule then shows and takes an hour, a minute and a day.
    const CIntRect box = Panel().TimedPresetList()->GetEnableBoxRect(2);
    ClickAt(CIntPoint(box.left + box.Width() / 2, box.top + box.Height() / 2));
    ASSERT_TRUE(Panel().HourField()->IsVisible());
    Command(H8Q_PARAM_TIMED_PRESET_HOUR, 7);
    Command(H8Q_PARAM_TIMED_PRESET_MINUTE, 45);
    Click(Panel().DayBox(2));
    const CH8QTimedPresetRecallItemData set = device->GetTimedPreset(2);
    ASSERT_EQ(set.flags, CH8QTimedPresetRecallItemData::kEnabled | CH8QTimedPresetRecallItemData::DayBit(2));
    auto held = [&] { return m_emu->State().timedPresets[2].schedule; };
    const std::array<std::uint8_t, 4> expected{set.flags, 7, 45, 0};
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return held() == expected && m_online.Settle(); }));

    // Offline, the model forgets the schedule; online again, reading the controller brings it back.
    device->Disconnect();
    device->GetTimedPreset(2) = CH8QTimedPresetRecallItemData();
    m_online.Connect(core, 0);
    ASSERT_TRUE(FamilyOnline::RunUntil(
        [&] { return device->GetTimedPreset(2).flags == set.flags && m_online.Settle(); }, 10000));
    EXPECT_EQ(device->GetTimedPreset(2).hour, 7);
    EXPECT_EQ(device->GetTimedPreset(2).minute, 45);
    Panel().UpdateFromDevice();
    EXPECT_EQ(Panel().TimedPresetList()->IsEnabled(2), true);
}
