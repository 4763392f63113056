// The W3L page editors with real R7A processors in the system: what each editor offers beside the page, the
// limits of a page, the tree's open groups across an addition and a removal, and the entries of a device that
// leaves the system. The rules themselves are shared with the H8Q and tested here on plain lists as well.

#include "controls/CButtonControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "devices/wall/W3LParams.h"
#include "devices/wall/WallPageEditing.h"
#include "panels/CSourceSelectListControl.h"
#include "tests/devices/wall/W3LPanelFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <functional>

using namespace w3l_test;

namespace {

constexpr std::int32_t kPresetKind = CW3LItemData::KindPresetRecall;
constexpr std::int32_t kGainKind = CW3LItemData::KindGainChange;
constexpr std::int32_t kSourceKind = CW3LItemData::KindSourceSelect;
// The R7A 301: channels 0-3 are inputs, 4-7 outputs.
constexpr std::int32_t kFirstOutput = 4;

// The first row of the tree whose node passes the test; -1 when none.
std::int32_t EditorTreeRow(const CDeviceGainTreeviewControl& tree,
                           const std::function<bool(const CDeviceTreeNode&)>& test)
{
    for (std::int32_t row = 0; row < tree.GetRowCount(); ++row)
        if (test(*tree.GetVisibleNode(row)))
            return row;
    return -1;
}

// Which nodes of the tree show, told by what they are rather than where they are.
std::vector<std::string> EditorShownNodes(const CDeviceGainTreeviewControl& tree)
{
    std::vector<std::string> shown;
    for (std::int32_t row = 0; row < tree.GetRowCount(); ++row)
        shown.push_back(tree.GetRowText(row));
    return shown;
}

} // namespace

TEST(WallEditingRules, PageLimitsCountTheEntriesBeforeTheAddition)
{
    struct Case {
        std::function<bool(std::size_t)> full;
        std::size_t lastTaken;
    };
    // 50 x 26 + 100 = 1400 takes a 51st gain; 51 x 26 + 80 = 1406 refuses a 52nd mute; (132 + 8) x 10 = 1400.
    for (const Case& c : {Case{wall_editing::GainPageFull, 50}, Case{wall_editing::RoutingPageFull, 50},
                          Case{wall_editing::PresetPageFull, 132}}) {
        EXPECT_FALSE(c.full(c.lastTaken));
        EXPECT_TRUE(c.full(c.lastTaken + 1));
    }
    EXPECT_EQ(wall_editing::NewStateName(0), "State 1");
    EXPECT_EQ(wall_editing::NewStateName(3), "State 4");
}

TEST(WallEditingRules, DevicesWithoutMacAreToldApartByTheirKeys)
{
    const CItemTarget outputOf21 = Target(0, 301, 0, 4, 0, 0, 21);
    const CItemTarget sourceOf21 = Target(0, 301, 1, 4, 2, 0, 21);
    const CItemTarget sourceOf22 = Target(0, 301, 1, 4, 2, 0, 22);
    const CItemTarget sourceWithMac = Target(5, 301, 1, 4, 2, 0, 21);
    std::vector<CSourceSelectState> states{{"State 1", {}}};
    EXPECT_EQ(wall_editing::OfferedSources({outputOf21}, states, 0, {sourceOf21, sourceOf22, sourceWithMac}),
              (std::vector<CItemTarget>{sourceOf21}));
    EXPECT_TRUE(wall_editing::OfferedSources({outputOf21}, {}, 0, {sourceOf21}).empty()) << "no state, no source";

    std::vector<CItemTarget> outputs{outputOf21, Target(0, 301, 0, 4, 0, 0, 22)};
    states[0].points = {sourceOf21, sourceOf22};
    EXPECT_TRUE(wall_editing::RemoveOutputAndSources(outputs, states, 0));
    EXPECT_EQ(states[0].points, (std::vector<CItemTarget>{sourceOf22}));
    EXPECT_FALSE(wall_editing::RemoveOutputAndSources(outputs, states, 1)) << "a row past the outputs";
    EXPECT_FALSE(wall_editing::RemoveOutputAndSources(outputs, states, -1));
    EXPECT_EQ(outputs.size(), 1u);
}

TEST_F(W3LPanelTest, APresetIsOfferedOnlyForDevicesThePageRecallsNoneOf)
{
    matched->SetPresetStored(2, true);
    matched->SetPresetStored(5, true);
    unmatched->SetPresetStored(7, true);
    MakePages({kPresetKind});
    device->SetSelectedPage(0);
    Show();
    ASSERT_EQ(Panel().PresetsAvailable()->GetItems().size(), 3u);

    // The second preset of the matched device is chosen and added from the panel.
    ClickRow(Panel().PresetsAvailable(), 1);
    Click(Panel().AddPresetButton());
    auto* page = dynamic_cast<CW3LPresetRecallItemData*>(device->GetPage(0));
    ASSERT_EQ(page->presets.size(), 1u);
    EXPECT_EQ(page->presets[0].preset, 5);
    EXPECT_EQ(page->presets[0].mac, Mac(0x20));
    // The matched device now offers none; the other one still does.
    ASSERT_EQ(Panel().PresetsAvailable()->GetItems().size(), 1u);
    EXPECT_EQ(Panel().PresetsAvailable()->GetItems()[0].deviceKey, kUnmatched);
    EXPECT_EQ(Panel().PresetsRecalled()->GetItems(), page->presets);
}

TEST_F(W3LPanelTest, AGainPageTakesItsFiftyFirstGainAndRefusesTheNext)
{
    MakePages({kGainKind});
    auto* page = dynamic_cast<CW3LGainChangeItemData*>(device->GetPage(0));
    for (int n = 0; n < 50; ++n)
        page->gains.push_back(Target(0x40, 301, 0, n, 0, 0));
    device->SetSelectedPage(0);
    Show();
    auto& tree = *Panel().GainsTree();
    auto addFirstPoint = [&] {
        const auto isPoint = [](const CDeviceTreeNode& n) { return n.kind == CDeviceTreeNode::POINT; };
        if (EditorTreeRow(tree, isPoint) < 0) {
            ClickRow(&tree, 0); // opens the first device
            ClickRow(&tree, 1); // opens its first group
        }
        const std::int32_t row = EditorTreeRow(tree, isPoint);
        ASSERT_GE(row, 0);
        ClickRow(&tree, row);
        Click(Panel().AddGainButton());
    };
    addFirstPoint();
    EXPECT_EQ(page->gains.size(), 51u);
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        addFirstPoint();
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, "Page contains too many gains, cannot add gain");
    }
    EXPECT_EQ(page->gains.size(), 51u);
}

TEST_F(W3LPanelTest, TheGainTreeKeepsItsOpenGroupsAcrossAnAdditionAndARemoval)
{
    MakePages({kGainKind});
    device->SetSelectedPage(0);
    Show();
    auto& tree = *Panel().GainsTree();
    // Open the matched device and its output group.
    ClickRow(&tree, EditorTreeRow(tree, [](const CDeviceTreeNode& n) { return n.deviceKey == kMatched; }));
    ClickRow(&tree, EditorTreeRow(tree, [](const CDeviceTreeNode& n) {
        return n.deviceKey == kMatched && n.kind == CDeviceTreeNode::OUTPUT_GROUP;
    }));
    const std::vector<std::string> open = EditorShownNodes(tree);
    const std::int32_t point =
        EditorTreeRow(tree, [](const CDeviceTreeNode& n) { return n.kind == CDeviceTreeNode::POINT; });
    ASSERT_GE(point, 0);
    const std::string pointText = tree.GetRowText(point);
    ClickRow(&tree, point);
    Click(Panel().AddGainButton());

    auto* page = dynamic_cast<CW3LGainChangeItemData*>(device->GetPage(0));
    ASSERT_EQ(page->gains.size(), 1u);
    std::vector<std::string> withoutPoint = open;
    withoutPoint.erase(withoutPoint.begin() + point);
    EXPECT_EQ(EditorShownNodes(tree), withoutPoint) << "the same groups stay open, less the point added";

    // Removed again, the point comes back as a visible row of its open group.
    ClickRow(Panel().GainsChanged(), 0);
    Click(Panel().RemoveGainButton());
    EXPECT_TRUE(page->gains.empty());
    EXPECT_EQ(EditorShownNodes(tree), open);
    EXPECT_EQ(tree.GetRowText(point), pointText);
}

TEST_F(W3LPanelTest, SourcesAreOfferedOnlyForThePagesOutputsAndStatesStopAtFour)
{
    MakePages({kSourceKind});
    auto* page = dynamic_cast<CW3LSourceSelectItemData*>(device->GetPage(0));
    // An output of the device not yet matched: the other unmatched device's crosspoints must not be offered.
    AddR7A(22, CMACAddress());
    page->outputs = {Target(0, 301, 0, kFirstOutput, 0, 0, kUnmatched),
                     Target(0x20, 301, 0, kFirstOutput + 1, 0, 0, kMatched)};
    device->SetSelectedPage(0);
    Show();
    EXPECT_TRUE(Panel().SourcesAvailable()->GetItems().empty()) << "no state yet";

    for (int press = 0; press < 5; ++press)
        Click(Panel().AddStateButton());
    ASSERT_EQ(page->states.size(), 4u);
    EXPECT_EQ(page->states[3].name, "State 4");

    const auto& offered = Panel().SourcesAvailable()->GetItems();
    ASSERT_EQ(offered.size(), 8u); // four inputs into each of the two outputs
    for (const CItemTarget& source : offered) {
        EXPECT_EQ(source.pointKind, 1);
        if (source.mac.IsZero()) {
            EXPECT_EQ(source.deviceKey, kUnmatched);
            EXPECT_EQ(source.channel, kFirstOutput);
        } else {
            EXPECT_EQ(source.mac, Mac(0x20));
            EXPECT_EQ(source.channel, kFirstOutput + 1);
        }
    }
    // One is added to the selected state and leaves the offer.
    const CItemTarget chosen = offered[0];
    ClickRow(Panel().SourcesAvailable(), 0);
    Click(Panel().AddSourceButton());
    EXPECT_EQ(page->states[0].points, std::vector<CItemTarget>{chosen});
    EXPECT_EQ(Panel().SourcesAvailable()->GetItems().size(), 7u);
    EXPECT_EQ(Panel().SourcesEnabled()->GetItems(), page->states[0].points);

    // Removing that output takes its sources out of every state.
    page->states[2].points = page->states[0].points;
    ClickRow(Panel().Outputs(), 0);
    Click(Panel().RemoveOutputButton());
    ASSERT_EQ(page->outputs.size(), 1u);
    for (const CSourceSelectState& state : page->states)
        for (const CItemTarget& p : state.points)
            EXPECT_FALSE(p.mac.IsZero());
}

TEST_F(W3LPanelTest, ADeviceWithoutMacLeavesEveryW3LPageWhenItLeavesTheSystem)
{
    CW3LDevice* other = AddDevice(401, 9);
    const CItemTarget keyOnly = Target(0, 301, 0, 4, 0, 0, kUnmatched);
    const CItemTarget byMac = Target(0x20, 301, 0, 5, 0, 0, kMatched);
    for (CW3LDevice* w : {static_cast<CW3LDevice*>(device), other}) {
        auto gain = std::make_unique<CW3LGainChangeItemData>("G");
        gain->gains = {keyOnly, byMac, keyOnly};
        w->SetPage(0, std::move(gain));
        auto preset = std::make_unique<CW3LPresetRecallItemData>("P");
        preset->presets = {{CMACAddress(), 3, kUnmatched}, {Mac(0x20), 4, kMatched}};
        w->SetPage(1, std::move(preset));
        auto source = std::make_unique<CW3LSourceSelectItemData>("S");
        source->outputs = {keyOnly, byMac};
        source->states = {{"State 1", {keyOnly, byMac}}, {"State 2", {keyOnly}}};
        w->SetPage(2, std::move(source));
    }
    {
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        modals->ExpectMessageBox(IDOK);
        core.RemoveDevice(kUnmatched, false);
    }
    for (CW3LDevice* w : {static_cast<CW3LDevice*>(device), other}) {
        EXPECT_EQ(dynamic_cast<CW3LGainChangeItemData*>(w->GetPage(0))->gains, std::vector<CItemTarget>{byMac});
        const auto& presets = dynamic_cast<CW3LPresetRecallItemData*>(w->GetPage(1))->presets;
        ASSERT_EQ(presets.size(), 1u);
        EXPECT_EQ(presets[0].deviceKey, kMatched);
        auto* source = dynamic_cast<CW3LSourceSelectItemData*>(w->GetPage(2));
        EXPECT_EQ(source->outputs, std::vector<CItemTarget>{byMac});
        EXPECT_EQ(source->states[0].points, std::vector<CItemTarget>{byMac});
        EXPECT_TRUE(source->states[1].points.empty());
    }
    // A device known by its MAC stays on the pages.
    core.RemoveDevice(kMatched, false);
    EXPECT_EQ(dynamic_cast<CW3LGainChangeItemData*>(device->GetPage(0))->gains, std::vector<CItemTarget>{byMac});
}
