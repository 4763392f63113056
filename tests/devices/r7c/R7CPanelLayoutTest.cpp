// Where the R7C panel puts its controls: rectangles of the header, the graphs, the strips and the source rows
// for an 840 x 700 client at 96 dpi and a 1260 x 1050 client at 144 dpi (each 96-dpi length scaled on its own,
// worked out from the rules), the tab row under view restrictions, and the places that depend on the pass
// before.
#include "tests/devices/r7c/R7CPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <functional>

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;
using Pick = std::function<const CBaseControl*(const C&)>;

// One row of the golden table: the control's name with its expected rectangles at 96 and at 144
// dpi, and the function that picks that control out of a panel.
struct Placed {
    GoldenRect golden;
    Pick control;
};

// 144 dpi: S(n) = n * 3 / 2 truncated, W 1260, H 1050.
const std::vector<Placed>& Goldens()
{
    // Built once on first call. The right-anchored ID button shows the per-length scaling: at 96
    // dpi it ends 6 from the 840 edge and is 75 wide; at 144 dpi it ends S(6) = 9 from 1260, so at
    // 1251, and is S(75) = 112 wide, so it starts at 1139 rather than at S(759) = 1138.
    static const std::vector<Placed> rows = {
        {{"ID button", {759, 4, 834, 24}, {1139, 6, 1251, 36}}, [](const C& p) { return p.GetIdButton(); }},
        {{"device name", {111, 4, 754, 29}, {166, 6, 1132, 43}}, [](const C& p) { return p.GetDeviceNameText(); }},
        {{"logo", {6, 0, 106, 56}, {9, 0, 159, 84}}, [](const C& p) { return p.GetBrandLogo(); }},
        {{"Input Proc tab", {113, 31, 188, 51}, {169, 46, 281, 76}},
         [](const C& p) { return p.GetPageButton(Page::kInputProc); }},
        {{"System tab", {593, 31, 668, 51}, {883, 46, 995, 76}},
         [](const C& p) { return p.GetPageButton(Page::kSystem); }},
        {{"input 0 EQ graph", {6, 110, 610, 494}, {9, 165, 915, 741}}, [](const C& p) { return p.GetChannel(0).peq; }},
        {{"output 3 EQ graph", {6, 110, 610, 494}, {9, 165, 915, 741}},
         [](const C& p) { return p.GetChannel(11).peq; }},
        {{"DEQ graph", {6, 110, 585, 494}, {9, 165, 878, 741}}, [](const C& p) { return p.GetDEQGraph(); }},
        {{"output fader", {785, 114, 809, 457}, {1178, 171, 1214, 686}},
         [](const C& p) { return p.GetChannel(8).fader; }},
        {{"input fader", {785, 114, 809, 457}, {1178, 171, 1214, 686}},
         [](const C& p) { return p.GetChannel(0).fader; }},
        {{"level meter", {768, 234, 780, 439}, {1153, 357, 1171, 659}},
         [](const C& p) { return p.GetChannel(9).meter; }},
        {{"gain-reduction meter", {768, 132, 780, 201}, {1153, 198, 1171, 287}},
         [](const C& p) { return p.GetChannel(9).grMeter; }},
        {{"source kind row 0", {15, 505, 115, 520}, {22, 758, 172, 780}},
         [](const C& p) { return p.GetR7CChannel(0).sources[0].kind; }},
        // Row pitch: the knob's height and twice the margin, 46 (69 at 144 dpi).
        {{"source kind row 3", {15, 643, 115, 658}, {22, 965, 172, 987}},
         [](const C& p) { return p.GetR7CChannel(12).sources[3].kind; }},
        {{"mute (picture size)", {772, 658, 822, 672}, {1171, 991, 1221, 1005}},
         [](const C& p) { return p.GetChannel(0).mute; }},
        {{"channel name", {16, 71, 266, 110}, {24, 106, 399, 165}}, [](const C& p) { return p.GetChannelNameText(5); }},
        {{"compressor graph", {268, 560, 368, 660}, {402, 840, 552, 990}},
         [](const C& p) { return p.GetChannel(0).compGraph; }},
        {{"band frequency", {635, 204, 735, 224}, {953, 294, 1103, 324}},
         [](const C& p) { return p.GetChannel(0).bandFreq[0]; }},
        {{"limiter auto", {275, 550, 325, 570}, {413, 825, 487, 855}},
         [](const C& p) { return p.GetChannel(8).limiterAuto; }},
        {{"limiter clip release (high)", {477, 670, 529, 685}, {714, 1001, 792, 1023}},
         [](const C& p) { return p.GetR7CChannel(8).limiter[10]; }},
        {{"DEQ mode", {625, 180, 745, 195}, {938, 269, 1118, 291}}, [](const C& p) { return p.GetDeqBand().mode; }},
    };
    return rows;
}

// Both client sizes are 1.5 times the 96-dpi ones, so controls placed from the right or bottom
// edge land where the 144-dpi goldens say.
void ExpectGoldens(R7CPanelTest& test, bool at144)
{
    CSwitchableR7C* d = test.MakeShown(at144 ? 1260 : 840, at144 ? 1050 : 700);
    // Panel(d) returns the panel MakeShown already laid out; the same panel is checked for every
    // row.
    for (const Placed& row : Goldens())
        ExpectPlaced(row.control(R7CPanelTest::Panel(d)), row.golden, at144);
}

} // namespace

TEST_F(R7CPanelTest, ControlsStandWhereTheRulesPlaceThemAt96Dpi)
{
    // The DPI must be set before MakeShown, because the panel takes the screen's resolution when
    // it is made.
    ScopedScreenDpi dpi(96);
    ExpectGoldens(*this, false);
}

TEST_F(R7CPanelTest, ControlsStandWhereTheRulesPlaceThemAt144Dpi)
{
    // Set before the device is made, as in the 96-dpi test.
    ScopedScreenDpi dpi(144);
    ExpectGoldens(*this, true);
}

TEST_F(R7CPanelTest, ASkippedTabLeavesNoGapAndKeepsItsOldPlace)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // Recorded before the restriction, to show later that the hidden tab keeps this rectangle.
    const CIntRect inputTab = panel.GetPageButton(Page::kInputProc)->GetControlRect();
    Restrict(d, 0x8 | 0x8000);
    const CIntRect client(0, 0, 840, 700);
    // A new pass at the same client size, so that the restriction set just above reaches the tab
    // row.
    panel.Layout(&client);
    // 113 is the Input Proc tab's own left at 96 dpi (see the goldens), so the first tab still
    // allowed moves into the place of the skipped one.
    EXPECT_EQ(panel.GetPageButton(Page::kFailover)->GetControlRect().left, 113);
    EXPECT_EQ(panel.GetPageButton(Page::kInputProc)->GetControlRect(), inputTab);
    panel.ShowPage(Page::kSystem);
    // The five tabs still allowed, in this order, are checked as one packed row.
    ExpectPackedRow({panel.GetPageButton(Page::kFailover), panel.GetPageButton(Page::kModules),
                     panel.GetPageButton(Page::kOutputRouting), panel.GetPageButton(Page::kPresets),
                     panel.GetPageButton(Page::kSystem)},
                    5);
    // The skipped tabs stay hidden after the page change, with their old rectangles unchanged.
    EXPECT_FALSE(Visible(panel.GetPageButton(Page::kInputProc)));
    EXPECT_FALSE(Visible(panel.GetPageButton(Page::kOutputProc)));
}

TEST_F(R7CPanelTest, TheSecondPassSettlesWhatTheFirstReadFromConstructionPlaces)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // Another pass at the same size moves nothing: the names and the compressor read what the pass before left.
    std::vector<CIntRect> before;
    // The check below pairs rectangles by position in this list, so it relies on a second call
    // giving the same controls in the same order.
    for (const CBaseControl* control : panel.GetMainList())
        before.push_back(control->GetControlRect());
    const CIntRect client(0, 0, 840, 700);
    panel.Layout(&client);
    std::size_t i = 0;
    for (const CBaseControl* control : panel.GetMainList())
        EXPECT_EQ(control->GetControlRect(), before[i++]) << control->GetClassName();
    // A larger view widens the graphs and keeps the editors at their distance from the right and bottom.
    const CIntRect larger(0, 0, 1000, 800);
    // 160 wider and 100 taller than 840 x 700.
    panel.Layout(&larger);
    // The graph's right and bottom each grow by exactly the size difference, 610 to 770 and 494 to
    // 594, while its top-left stays at 6, 110.
    EXPECT_EQ(panel.GetChannel(0).peq->GetControlRect(), CIntRect(6, 110, 770, 594));
    // The fader keeps its 24 width and 114 top; its left (785 to 945) and bottom (457 to 557)
    // follow the right and bottom edges.
    EXPECT_EQ(panel.GetChannel(0).fader->GetControlRect(), CIntRect(945, 114, 969, 557));
    // The source rows keep their distance from the bottom: 505 + 100 = 605.
    EXPECT_EQ(panel.GetR7CChannel(0).sources[0].kind->GetControlRect(), CIntRect(15, 605, 115, 620));
    // The name's bottom stays at the graphs' top, 110, which does not depend on the client size.
    EXPECT_EQ(panel.GetChannelNameText(0)->GetControlRect().bottom, 110);
}

TEST(R7CPanelLogo, TheLogoKeepsThePicturesProportionsAndAPictureWithoutWidthGetsNoHeight)
{
    // The box width, the picture's width and height, and the logo height expected for them.
    struct Row {
        int32_t box;
        int32_t width;
        int32_t height;
        int32_t expected;
    };
    // Height is box x height / width, truncated: 150 x 56 / 100 = 84, and 100 x 1914 / 4483 =
    // 42.69 gives 42. A width of zero or below gives 0 rather than a division.
    for (const Row& row : {Row{100, 100, 56, 56}, Row{150, 100, 56, 84}, Row{100, 4483, 1914, 42}, Row{100, 0, 56, 0},
                           Row{100, -5, 56, 0}})
        EXPECT_EQ(C::LogoHeight(row.box, row.width, row.height), row.expected) << row.width << " x " << row.height;
}
