// Where the R7A panel puts its controls: rectangles of a sample of every page's controls for a 1400 x 900 client
// at 96 and at 144 dpi, worked out by hand from the layout rules (each 96-dpi length scaled on its own).
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGEQControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Left, top, right, bottom.
const GoldenRect kGolden[] = {
    {"ID", {1344, 4, 1394, 24}, {1316, 6, 1391, 36}},
    {"DEQ", {278, 31, 328, 51}, {415, 46, 490, 76}},
    {"Monitor", {498, 31, 548, 51}, {743, 46, 818, 76}},
    {"RoutingWizard", {1292, 31, 1392, 46}, {1238, 46, 1388, 68}},
    {"LibraryView", {1150, 70, 1398, 598}, {1025, 103, 1397, 447}},
    {"ModelPicture", {6, 0, 106, 20}, {9, 0, 159, 30}},
    {"Select3", {1119, 71, 1144, 91}, {979, 106, 1016, 136}},
    {"Select4", {1159, 71, 1184, 91}, {1039, 106, 1077, 136}},
    {"Heading", {16, 68, 1009, 94}, {24, 102, 814, 140}},
    {"Fader1", {164, 490, 192, 835}, {159, 671, 201, 804}},
    {"Knob7_1", {859, 156, 893, 190}, {851, 233, 902, 284}},
    {"Comp0", {16, 100, 111, 195}, {24, 150, 108, 234}},
    {"Meter5", {592, 578, 604, 828}, {595, 713, 613, 794}},
    {"GR8", {937, 454, 949, 530}, {937, 674, 955, 690}},
    {"Eq2", {268, 405, 318, 435}, {257, 546, 332, 591}},
    {"Mute11", {1310, 860, 1362, 875}, {1293, 840, 1371, 862}},
    {"Name4", {478, 880, 585, 895}, {483, 869, 585, 891}},
    {"Knee0", {37, 363, 89, 378}, {27, 484, 105, 506}},
    {"XpText7_3", {850, 332, 902, 347}, {837, 495, 915, 517}},
    {"Delay7", {846, 427, 906, 442}, {831, 635, 921, 657}},
    {"InGain2", {483, 791, 607, 806}, {490, 737, 599, 759}},
    {"InHpType", {53, 774, 113, 834}, {40, 711, 130, 801}},
    {"OutFreq15", {1243, 847, 1310, 862}, {1232, 821, 1294, 843}},
    {"OutLpType", {1334, 780, 1372, 820}, {1311, 720, 1367, 780}},
    {"Peq", {6, 110, 1394, 694}, {9, 165, 1391, 591}},
    {"DeqThreshold1", {486, 785, 639, 800}, {495, 728, 607, 750}},
    {"DeqMode1", {498, 755, 612, 770}, {513, 683, 684, 705}},
    {"DeqGraph1", {816, 785, 906, 875}, {756, 728, 891, 863}},
    {"GeqGraph", {6, 110, 1394, 594}, {9, 165, 1391, 441}},
    {"GeqBypass", {16, 624, 31, 639}, {24, 486, 46, 508}},
    {"Lock", {16, 215, 136, 230}, {24, 322, 204, 344}},
    {"Mode3", {106, 450, 206, 465}, {159, 672, 309, 694}},
    {"Delete", {252, 100, 312, 120}, {378, 150, 468, 180}},
    {"PresetList", {12, 200, 312, 880}, {18, 300, 468, 870}},
    {"OpenLibrary", {468, 186, 498, 216}, {702, 279, 747, 324}},
};

// Maps each golden name to the getter of its control; the map is built once.
const CBaseControl* Find(const CR7AControlPanel& p, const std::string& name)
{
    using C = CR7AControlPanel;
    static const std::map<std::string, std::function<const CBaseControl*(const C&)>> kControls = {
        {"ID", [](const C& p) { return p.GetHeaderButton(12); }},
        {"DEQ", [](const C& p) { return p.GetHeaderButton(2); }},
        {"Monitor", [](const C& p) { return p.GetHeaderButton(6); }},
        {"RoutingWizard", [](const C& p) { return p.GetHeaderButton(22); }},
        {"LibraryView", [](const C& p) { return p.GetLibraryView(); }},
        {"ModelPicture", [](const C& p) { return p.GetModelPicture(); }},
        {"Select3", [](const C& p) { return p.GetChannel(3).select; }},
        {"Select4", [](const C& p) { return p.GetChannel(4).select; }},
        {"Heading", [](const C& p) { return p.GetChannel(9).heading; }},
        {"Fader1", [](const C& p) { return p.GetChannel(1).fader; }},
        {"Knob7_1", [](const C& p) { return p.GetChannel(7).xpKnob[1]; }},
        {"Comp0", [](const C& p) { return p.GetChannel(0).compGraph; }},
        {"Meter5", [](const C& p) { return p.GetChannel(5).meter; }},
        {"GR8", [](const C& p) { return p.GetChannel(8).grMeter; }},
        {"Eq2", [](const C& p) { return p.GetChannel(2).eqSummary; }},
        {"Mute11", [](const C& p) { return p.GetChannel(11).mute; }},
        {"Name4", [](const C& p) { return p.GetChannel(4).name; }},
        {"Knee0", [](const C& p) { return p.GetChannel(0).comp[4]; }},
        {"XpText7_3", [](const C& p) { return p.GetChannel(7).xpText[3]; }},
        {"Delay7", [](const C& p) { return p.GetChannel(7).delay; }},
        {"InGain2", [](const C& p) { return p.GetChannel(1).bandGain[2]; }},
        {"InHpType", [](const C& p) { return p.GetChannel(3).hpType; }},
        {"OutFreq15", [](const C& p) { return p.GetChannel(6).bandFreq[15]; }},
        {"OutLpType", [](const C& p) { return p.GetChannel(11).lpType; }},
        {"Peq", [](const C& p) { return p.GetChannel(5).peq; }},
        {"DeqThreshold1", [](const C& p) { return p.GetDeqBand(1).threshold; }},
        {"DeqMode1", [](const C& p) { return p.GetDeqBand(1).mode; }},
        {"DeqGraph1", [](const C& p) { return p.GetDeqBand(1).graph; }},
        {"GeqGraph", [](const C& p) { return p.GetGEQGraph(); }},
        {"GeqBypass", [](const C& p) { return p.GetGEQBypass(); }},
        {"Lock", [](const C& p) { return p.GetLockButton(); }},
        {"Mode3", [](const C& p) { return p.GetModeSelector(3); }},
        {"Delete", [](const C& p) { return p.GetPresetsButton(15); }},
        {"PresetList", [](const C& p) { return p.GetPresetList(); }},
        {"OpenLibrary", [](const C& p) { return p.GetPresetsButton(29); }},
    };
    // at() throws std::out_of_range for a name with no getter, so a new golden row needs its entry
    // in the map too.
    return kControls.at(name)(p);
}

// at144 picks which of the two rectangles of each golden row is expected; Find runs on the panel
// passed in, not on the fixture's main one.
void ExpectGolden(const CR7AControlPanel& panel, bool at144)
{
    for (const GoldenRect& g : kGolden)
        ExpectPlaced(Find(panel, g.control), g, at144);
}

TEST_F(R7APanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt96Dpi)
{
    // The dpi is set before Show, since Show lays the panel out; AddModel(301) gives a panel of
    // its own for the check.
    ScopedScreenDpi dpi(96);
    CR7ADevice* d = AddModel(301);
    Show(1400, 900, d);
    ExpectGolden(Panel(d), false);
}

TEST_F(R7APanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt144Dpi)
{
    ScopedScreenDpi dpi(144);
    CR7ADevice* d = AddModel(301);
    Show(1400, 900, d);
    ExpectGolden(Panel(d), true);
}

TEST_F(R7APanelTest, LockAndUnlockLayTheTabRowOutAgain)
{
    ScopedScreenDpi dpi(96);
    Show(1400, 900);
    ShowPage(CR7AControlPanel::kPageSystem);
    // A lambda so the row is gathered again after each lock change: header buttons 9 and 10, then
    // the page buttons 1 to 6, in that order.
    const auto row = [this] {
        std::vector<const CBaseControl*> buttons{Panel().GetHeaderButton(9), Panel().GetHeaderButton(10)};
        for (int page = 1; page <= 6; ++page)
            buttons.push_back(Panel().GetHeaderButton(page));
        return buttons;
    };
    // Restricted access without the limiters, EQ and dynamic-EQ views: three buttons of the row go.
    device->SetLock(0x20000 | 4321, 0x200000 | 0x8 | 0x8000 | 0x20);
    // Page button 1 hidden shows the lock took effect before the row's packing is checked.
    ASSERT_FALSE(Visible(Panel().GetHeaderButton(1)));
    ExpectPackedRow(row(), 5);
    device->SetLock(0x20000, 0x200000 | 0x8 | 0x8000 | 0x20); // the PIN cleared: unlocked
    // On unlock the row is laid out again with page button 1 back, and it must still pack.
    ASSERT_TRUE(Visible(Panel().GetHeaderButton(1)));
    ExpectPackedRow(row(), 5);
}

TEST_F(R7APanelTest, ForceFlatEndsAboveTheFilterColumnsHeadings)
{
    Show(1000, 760);
    // Channel 0 is an input and channel 4 an output, whose filter columns differ: 8 bands and a
    // high-pass against 16 bands and both crossovers.
    for (int channel : {0, 4}) {
        ShowPage(CR7AControlPanel::kPageEQ);
        // The page is shown through the host, then again on the panel after the selection, so the
        // layout follows the selected channel's controls.
        Panel().SelectChannel(channel);
        Panel().ShowPage(CR7AControlPanel::kPageEQ);
        const CDSPControlPanel::ChannelControls& c = Panel().GetChannel(channel);
        // The columns' boxes begin S(26) under the graph, with their headings at their top.
        EXPECT_LE(c.forceFlat->GetControlRect().bottom, c.peq->GetControlRect().bottom + 26) << channel;
        EXPECT_TRUE(Visible(c.forceFlat));
    }
}

TEST_F(R7APanelTest, AViewNarrowerThanItsMarginsLeavesTheStripsWithoutWidth)
{
    // 10 px leave less than the margins and the gap between inputs and outputs: the strips get no width, and the
    // last strip's column stays near the view rather than at a wrapped-around distance.
    ScopedScreenDpi dpi(96);
    Show(1000, 760);
    const CIntRect narrow(0, 0, 10, 760);
    // Layout is called directly with the narrow rectangle after Show, replacing the 1000-px
    // layout.
    Panel().Layout(&narrow);
    // The test asks only that the width is not positive; zero or below both pass.
    EXPECT_LE(Panel().ColumnWidth(), 0);
    // Measured from the view's left, the last strip's column must stay within 1000 px either way.
    EXPECT_LT(std::abs(Panel().ColumnLeft(Panel().ChannelCount() - 1)), 1000);
}

TEST_F(R7APanelTest, AViewShorterThanTheModuleListGivesTheListNoNegativeHeight)
{
    // The list runs to 302 px above the view's bottom: a view of 200 px would end it far above its own top.
    ScopedScreenDpi dpi(96);
    Show(1000, 760);
    const CIntRect shortView(0, 0, 1000, 200);
    Panel().Layout(&shortView);
    const CIntRect list = Panel().GetLibraryView()->GetControlRect();
    // The list begins 7 px below the library button's bottom; with a 200-px view its bottom would
    // fall above that, so it is held at the top, giving zero height.
    EXPECT_EQ(list.top, Panel().GetModuleLibraryButton()->GetControlRect().bottom + 7);
    EXPECT_EQ(list.bottom, list.top);
}

} // namespace
