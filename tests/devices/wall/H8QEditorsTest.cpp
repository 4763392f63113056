// The H8Q pane editors with real R7A processors in the system, driven from the panel: what each editor offers
// beside the pane, an addition and a removal through the panel's lists and buttons, the timed-preset editor, and
// the entries of a device that leaves the system.

#include "controls/CButtonControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "panels/CSourceSelectListControl.h"
#include "tests/devices/wall/H8QPanelFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

namespace {

// Builds a target on device `key` with model code 301 and the given point kind and channel. With
// withMac false the MAC stays default-constructed, so the target names its device by key alone.
// The MAC's last byte is the key cut to eight bits.
CItemTarget H8QEditorTarget(std::int32_t key, bool withMac, std::int32_t channel, std::int32_t kind = 0)
{
    CItemTarget t;
    if (withMac)
        t.mac = CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, std::uint8_t(key));
    t.modelCode = 301;
    t.pointKind = kind;
    t.channel = channel;
    t.deviceKey = key;
    return t;
}

// The first row of the tree that is a point, opening the first device and group when none shows; -1 when none.
std::int32_t H8QFirstPointRow(const CDeviceGainTreeviewControl& tree)
{
    // Scans only the rows now visible and opens nothing, so callers click the device row and then
    // its group row first to bring points into view.
    for (std::int32_t row = 0; row < tree.GetRowCount(); ++row)
        if (tree.GetVisibleNode(row)->kind == CDeviceTreeNode::POINT)
            return row;
    return -1;
}

} // namespace

TEST_F(H8QPanelTest, APresetIsAddedFromThePanelAndItsDeviceOffersNoMore)
{
    matched->SetPresetStored(2, true);
    matched->SetPresetStored(5, true);
    unmatched->SetPresetStored(7, true);
    MakePanes({H8Q_ADD_PRESET_RECALL});
    Show();
    // The matched device stores presets 2 and 5 and the unmatched one stores preset 7, so three
    // rows are offered. The assertions below expect row 1 to be the matched device's preset 5.
    ASSERT_EQ(Panel().PresetsAvailable()->GetItems().size(), 3u);
    ClickRow(Panel().PresetsAvailable(), 1);
    Click(Panel().AddPresetButton());
    auto& pane = PaneAt<CH8QPresetRecallItemData>(0);
    ASSERT_EQ(pane.presets.size(), 1u);
    EXPECT_EQ(pane.presets[0].preset, 5);
    // Both of the matched device's presets leave the list, not only the one added. Once a device
    // has a preset on the pane, its preset 2 is no longer offered, leaving only the unmatched
    // device's preset 7.
    ASSERT_EQ(Panel().PresetsAvailable()->GetItems().size(), 1u);
    EXPECT_EQ(Panel().PresetsAvailable()->GetItems()[0].deviceKey, kUnmatched);
    // The "Presets Recalled" list holds the pane's own entries, in the same order.
    EXPECT_EQ(Panel().PresetsRecalled()->GetItems(), pane.presets);
    // And removed again from the row selected in "Presets Recalled".
    ClickRow(Panel().PresetsRecalled(), 0);
    Click(Panel().RemovePresetButton());
    EXPECT_TRUE(pane.presets.empty());
    // With the pane empty again, the matched device is offered again with both presets, so the
    // list is back to three.
    EXPECT_EQ(Panel().PresetsAvailable()->GetItems().size(), 3u);
}

TEST_F(H8QPanelTest, AGainAndAMuteAreTakenFromTheirTreesAndTheTreeKeepsItsOpenGroups)
{
    MakePanes({H8Q_ADD_GAIN_CHANGE, H8Q_ADD_ROUTING_CHANGE});
    Show();
    auto& tree = *Panel().GainsTree();
    ClickRow(&tree, 0); // opens the first device
    ClickRow(&tree, 1); // opens its first group
    // The row count with one device and one group expanded is the baseline for checking the tree
    // after the add.
    const std::int32_t rowsOpen = tree.GetRowCount();
    const std::int32_t point = H8QFirstPointRow(tree);
    ASSERT_GE(point, 0);
    // The target is copied before the add, because the added point's node leaves the tree.
    const CItemTarget chosen = tree.GetVisibleNode(point)->target;
    ClickRow(&tree, point);
    Click(Panel().AddGainButton());
    auto& gains = PaneAt<CH8QGainChangeItemData>(0);
    ASSERT_EQ(gains.targets.size(), 1u);
    // Compared with NamesSameParameter rather than ==, so the stored target only has to name the
    // same parameter as the tree node did.
    EXPECT_TRUE(gains.targets[0].NamesSameParameter(chosen));
    EXPECT_EQ(Panel().GainsChanged()->GetItems(), gains.targets);
    // Exactly one row fewer: only the added point goes, and the device and group rows stay
    // expanded through the refill.
    EXPECT_EQ(tree.GetRowCount(), rowsOpen - 1) << "the point left the tree, its group stayed open";

    // Page 1 is the routing-change pane, whose editor shows the mute tree, opened the same way as
    // the gain tree.
    Select(1);
    auto& mutes = *Panel().MutesTree();
    ClickRow(&mutes, 0);
    ClickRow(&mutes, 1);
    const std::int32_t mutePoint = H8QFirstPointRow(mutes);
    ASSERT_GE(mutePoint, 0);
    ClickRow(&mutes, mutePoint);
    Click(Panel().AddMuteButton());
    EXPECT_EQ(PaneAt<CH8QRoutingChangeItemData>(1).targets.size(), 1u);
    // A device node selected adds nothing.
    ClickRow(&mutes, 0);
    Click(Panel().AddMuteButton());
    // Row 0 is a device node, so the count stays at the one mute added before.
    EXPECT_EQ(PaneAt<CH8QRoutingChangeItemData>(1).targets.size(), 1u);
}

TEST_F(H8QPanelTest, TheSourceEditorOffersTheOutputsAndTheirSourcesAndKeepsFourStates)
{
    MakePanes({H8Q_ADD_SOURCE_SELECT});
    Show();
    CH8QControlPanel& p = Panel();
    // The test needs at least one output offered before it can add one to the pane.
    ASSERT_GT(p.OutputsAvailable()->GetRowCount(), 0);
    ClickRow(p.OutputsAvailable(), 0);
    Click(p.AddOutputButton());
    auto& pane = PaneAt<CH8QSourceSelectItemData>(0);
    ASSERT_EQ(pane.outputs.size(), 1u);
    EXPECT_TRUE(p.SourcesAvailable()->GetItems().empty()) << "no state yet, no source";
    // Five clicks give four states: the test expects the fifth add to leave the count at four.
    for (int i = 0; i < 5; ++i)
        Click(p.AddStateButton());
    ASSERT_EQ(pane.states.size(), 4u);
    ASSERT_EQ(p.States()->GetRowCount(), 4);
    // The sources offered depend on the selected state, here index 2, and on the pane's outputs.
    ClickRow(p.States(), 2);
    ASSERT_GT(p.SourcesAvailable()->GetRowCount(), 0);
    for (const CItemTarget& s : p.SourcesAvailable()->GetItems())
        EXPECT_EQ(s.channel, pane.outputs[0].channel) << "only sources of the pane's output";
    ClickRow(p.SourcesAvailable(), 0);
    Click(p.AddSourceButton());
    // The source lands in the state selected in the list, state 2, and in no other state.
    EXPECT_EQ(pane.states[2].points.size(), 1u);
    // The output leaves with its sources.
    ClickRow(p.Outputs(), 0);
    Click(p.RemoveOutputButton());
    EXPECT_TRUE(pane.outputs.empty());
    // State 2's only source was on the removed output's channel, so it leaves with the output.
    EXPECT_TRUE(pane.states[2].points.empty());
}

TEST_F(H8QPanelTest, TheTimedPresetEditorOffersNoPresetOfADeviceAlreadyInIt)
{
    matched->SetPresetStored(1, true);
    matched->SetPresetStored(3, true);
    unmatched->SetPresetStored(4, true);
    // No pane is made. The Timed Presets tab and the enabled flag are what make the available list
    // visible.
    Show();
    Command(H8Q_PARAM_TAB_TIMED_PRESETS);
    Command(H8Q_PARAM_TIMED_PRESET_ENABLED, 1);
    CH8QControlPanel& p = Panel();
    ASSERT_TRUE(p.TimedAvailable()->IsVisible());
    ASSERT_EQ(p.TimedAvailable()->GetItems().size(), 3u);
    ClickRow(p.TimedAvailable(), 0);
    Click(p.AddTimedButton());
    // The entry lands in timed preset 0, read straight from the device model rather than from the
    // panel.
    const auto& entries = device->GetTimedPreset(0).presets;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].deviceKey, kMatched);
    EXPECT_EQ(p.TimedRecalled()->GetItems(), entries);
    // The timed editor follows the pane editor's rule: the matched device's preset 3 is not
    // offered once its preset 1 is in the timed preset.
    ASSERT_EQ(p.TimedAvailable()->GetItems().size(), 1u);
    EXPECT_EQ(p.TimedAvailable()->GetItems()[0].deviceKey, kUnmatched);
}

TEST_F(H8QPanelTest, ADeviceWithoutMacLeavesEveryH8QPaneButPartnerAndCommandPanes)
{
    // Two H8Qs, device and other, get the same seven pages. A third, untouched, holds only a
    // target of the matched device, so it loses nothing.
    CH8QDevice* other = AddDevice(406, 9);
    CH8QDevice* untouched = AddDevice(407, 10);
    // keyOnly names the unmatched device by key with no MAC. byMac names the matched device with a
    // MAC and is expected to survive.
    const CItemTarget keyOnly = H8QEditorTarget(kUnmatched, false, 4);
    const CItemTarget byMac = H8QEditorTarget(kMatched, true, 5);
    const std::int32_t commands[] = {H8Q_ADD_GAIN_CHANGE,      H8Q_ADD_ROUTING_CHANGE, H8Q_ADD_PRESET_RECALL,
                                     H8Q_ADD_SOURCE_SELECT,    H8Q_ADD_IP_COMMAND,     H8Q_ADD_OVK_GAIN_CHANGE,
                                     H8Q_ADD_OVK_SOURCE_SELECT};
    // The top byte of a page's slot word is the pane's slot, the same byte that PageWord places
    // with slot << 24.
    auto pane = [](CH8QDevice* d, int page) { return d->GetPane(d->GetItemSlotWord(page) >> 24); };
    for (CH8QDevice* h : {static_cast<CH8QDevice*>(device), other}) {
        for (std::int32_t c : commands)
            h->AddPage(c);
        // keyOnly appears twice, so the removal must drop every matching entry, not only the
        // first.
        dynamic_cast<CH8QGainChangeItemData*>(pane(h, 0))->targets = {keyOnly, byMac, keyOnly};
        dynamic_cast<CH8QRoutingChangeItemData*>(pane(h, 1))->targets = {byMac, keyOnly};
        dynamic_cast<CH8QPresetRecallItemData*>(pane(h, 2))->presets = {{CMACAddress(), 3, kUnmatched},
                                                                        {byMac.mac, 4, kMatched}};
        auto* source = dynamic_cast<CH8QSourceSelectItemData*>(pane(h, 3));
        source->outputs = {keyOnly, byMac};
        source->states = {{"State 1", {keyOnly, byMac}}, {"State 2", {keyOnly}}};
        // Two default partner gain targets, which the check after the removal expects to remain at
        // two.
        dynamic_cast<CH8QOVKGainChangeItemData*>(pane(h, 5))->targets.resize(2);
    }
    untouched->AddPage(H8Q_ADD_GAIN_CHANGE);
    dynamic_cast<CH8QGainChangeItemData*>(pane(untouched, 0))->targets = {byMac};
    {
        ScopedModalScript modals;
        // One OK box is scripted for each H8Q that loses entries. The untouched device must not
        // ask.
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        core.RemoveDevice(kUnmatched, false);
        EXPECT_EQ(modals->Asked().size(), 2u) << "the two H8Qs that lost entries, not the third";
    }
    for (CH8QDevice* h : {static_cast<CH8QDevice*>(device), other}) {
        SCOPED_TRACE(h->GetKey());
        // Both keyOnly copies go and byMac stays. Outputs, presets and state points are checked
        // the same way below.
        EXPECT_EQ(dynamic_cast<CH8QGainChangeItemData*>(pane(h, 0))->targets, std::vector<CItemTarget>{byMac});
        EXPECT_EQ(dynamic_cast<CH8QRoutingChangeItemData*>(pane(h, 1))->targets, std::vector<CItemTarget>{byMac});
        const auto& presets = dynamic_cast<CH8QPresetRecallItemData*>(pane(h, 2))->presets;
        ASSERT_EQ(presets.size(), 1u);
        EXPECT_EQ(presets[0].deviceKey, kMatched);
        auto* source = dynamic_cast<CH8QSourceSelectItemData*>(pane(h, 3));
        EXPECT_EQ(source->outputs, std::vector<CItemTarget>{byMac});
        EXPECT_EQ(source->states[0].points, std::vector<CItemTarget>{byMac});
        // State 2 held only keyOnly, so it is left empty but not removed.
        EXPECT_TRUE(source->states[1].points.empty());
        EXPECT_EQ(dynamic_cast<CH8QOVKGainChangeItemData*>(pane(h, 5))->targets.size(), 2u);
        // The seven pages are still there: emptied lists do not remove a page.
        EXPECT_EQ(h->GetItemCount(), 7);
    }
    // The panel shown follows: its gain editor lists what is left.
    Select(0);
    // The gain editor shows what is left after the removal without the panel being reopened, only
    // reselected.
    EXPECT_EQ(Panel().GainsChanged()->GetItems(), std::vector<CItemTarget>{byMac});
}

TEST_F(H8QPanelTest, ThePartnerEditorsHoldCopiesOfThePanesTargetsAndStates)
{
    MakePanes({H8Q_ADD_OVK_GAIN_CHANGE, H8Q_ADD_OVK_SOURCE_SELECT});
    Show();
    CH8QControlPanel& p = Panel();
    // Partner targets are added with no list selection, one per click.
    Click(p.AddOVKGainTargetButton());
    Click(p.AddOVKGainTargetButton());
    auto& gain = PaneAt<CH8QOVKGainChangeItemData>(0);
    ASSERT_EQ(gain.targets.size(), 2u);
    // The editor's list holds the same targets as the pane after each add.
    EXPECT_EQ(p.OVKGainTargets()->targets, gain.targets);
    ClickRow(p.OVKGainTargets(), 1);
    Click(p.RemoveOVKGainTargetButton());
    EXPECT_EQ(gain.targets.size(), 1u);
    // The removal clears row 1 from both the pane and the list shown.
    EXPECT_EQ(p.OVKGainTargets()->GetRowCount(), 1);

    Select(1);
    auto& source = PaneAt<CH8QOVKSourceSelectItemData>(1);
    // Four adds give four partner states, the count the test expects both the pane and the list to
    // hold.
    for (int i = 0; i < 4; ++i)
        Click(p.AddOVKStateButton());
    ASSERT_EQ(source.states.size(), 4u);
    ASSERT_EQ(p.OVKStates()->GetRowCount(), 4);
    // A target added to the state selected in the list, shown by the target list.
    ClickRow(p.OVKStates(), 3);
    Click(p.AddOVKStateTargetButton());
    EXPECT_EQ(source.states[3].targets.size(), 1u);
    EXPECT_EQ(p.OVKStateTargets()->GetRowCount(), 1);
    // With the selection on row 3 and the pane down to two states, the refill selects the first row.
    source.states.resize(2);
    // The refill reads the pane again. The selected row 3 no longer exists among two states, so
    // the selection falls back to row 0.
    p.UpdateFromDevice();
    EXPECT_EQ(p.OVKStates()->GetSelectedRow(), 0);
    EXPECT_EQ(p.OVKStates()->states.size(), 2u);
    // The target list keeps its own state list, sized like the pane's after the refill.
    EXPECT_EQ(p.OVKStateTargets()->states.size(), 2u);
}
