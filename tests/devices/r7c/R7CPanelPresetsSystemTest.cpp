// The R7C panel's Presets and System pages: where the preset buttons and list, the network group, the lock and
// firmware buttons and the meter overview stand (840 x 700 at 96 dpi, 1260 x 1050 at 144 dpi, worked out from the
// rules), what each control is bound to and framed with, what the pages show by the device's state, what they paint
// for a region, pictures of both pages, and a preset renamed on the page against an emulated R7C.
#include "tests/devices/r7c/R7CPanelOnlineFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/support/CScratchFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;
using Kind = R7CPaintItem::Kind;
using PresetsSystemPick = std::function<const CBaseControl*(const C&)>;

// Returns one overview meter. group counts the nine overview groups from 0, and meter counts
// positions within that group from 0.
const CBaseControl* PresetsSystemMeter(const C& p, int group, int meter)
{
    return p.GetSystemControls().groups[std::size_t(group)][std::size_t(meter)].meter;
}
// Returns one indicator beside an overview meter. For example, (3, 7, 2) picks failover priority 3
// of input 8.
const CBaseControl* PresetsSystemIndicator(const C& p, int group, int meter, int indicator)
{
    return p.GetSystemControls().groups[std::size_t(group)][std::size_t(meter)].indicators[std::size_t(indicator)];
}

// Pairs the expected rectangles with a picker that finds the control in a given panel, so the
// table can be built once without any panel.
struct PresetsSystemPlaced {
    GoldenRect golden;
    PresetsSystemPick control;
};

// 96 dpi: W 840, H 700, W / 3 = 280, the overview's unit (W - 12) / 24 = 34, offset 17, band 120.
// 144 dpi: S(n) = n * 3 / 2 truncated, W 1260, H 1050, W / 3 = 420, unit (W - 18) / 24 = 51, offset 26, band 180.
const std::vector<PresetsSystemPlaced>& PresetsSystemGoldens()
{
    // The table is static and built on the first call, then shared by both dpi tests. At 144 dpi
    // each edge is S(n) of the 96 dpi edge: for example, DHCP's 341 to 351 becomes 511 to 526.
    static const std::vector<PresetsSystemPlaced> rows = {
        {{"IP address", {316, 445, 416, 460}, {474, 667, 624, 689}},
         [](const C& p) { return p.GetSystemControls().ipAddress; }},
        {{"Advanced", {466, 445, 516, 460}, {699, 667, 774, 689}},
         [](const C& p) { return p.GetSystemControls().advanced; }},
        {{"DHCP", {341, 463, 351, 473}, {511, 693, 526, 708}}, [](const C& p) { return p.GetSystemControls().dhcp; }},
        {{"prefix length (to the address's right edge)", {371, 476, 416, 491}, {556, 712, 624, 734}},
         [](const C& p) { return p.GetSystemControls().prefixLength; }},
        {{"Apply (as wide as Advanced)", {466, 465, 516, 480}, {699, 696, 774, 718}},
         [](const C& p) { return p.GetSystemControls().apply; }},
        {{"lock button", {296, 541, 416, 556}, {444, 809, 624, 831}}, [](const C& p) { return p.GetLockButton(); }},
        {{"Upgrade Firmware", {296, 566, 416, 581}, {444, 846, 624, 868}},
         [](const C& p) { return p.GetUpgradeFirmwareButton(); }},
        // Meters 7 pixels wide at 96 dpi (10 at 144).
        {{"Analogue Inputs meter 1", {27, 100, 34, 180}, {41, 150, 51, 270}},
         [](const C& p) { return PresetsSystemMeter(p, 0, 0); }},
        {{"Dante Inputs meter 16 (second band)", {265, 460, 272, 540}, {398, 690, 408, 810}},
         [](const C& p) { return PresetsSystemMeter(p, 2, 15); }},
        {{"Failover Inputs meter 8 (to the bottom less 40)", {265, 580, 272, 660}, {398, 870, 408, 990}},
         [](const C& p) { return PresetsSystemMeter(p, 3, 7); }},
        {{"Failover priority 3 of input 8", {248, 610, 262, 626}, {372, 915, 394, 939}},
         [](const C& p) { return PresetsSystemIndicator(p, 3, 7, 2); }},
        {{"Input Processing meter 1", {307, 100, 314, 180}, {461, 150, 471, 270}},
         [](const C& p) { return PresetsSystemMeter(p, 4, 0); }},
        {{"source row 1 of input 1", {290, 164, 304, 180}, {435, 246, 457, 270}},
         [](const C& p) { return PresetsSystemIndicator(p, 4, 0, 0); }},
        {{"source row 4 of input 1", {290, 113, 304, 129}, {435, 170, 457, 194}},
         [](const C& p) { return PresetsSystemIndicator(p, 4, 0, 3); }},
        {{"Dante Outputs meter 9", {587, 460, 594, 540}, {881, 690, 891, 810}},
         [](const C& p) { return PresetsSystemMeter(p, 8, 8); }},
        {{"Dante output 9's routing", {570, 524, 584, 540}, {855, 786, 877, 810}},
         [](const C& p) { return PresetsSystemIndicator(p, 8, 8, 0); }},
        {{"Store", {12, 100, 72, 120}, {18, 150, 108, 180}}, [](const C& p) { return p.GetPresetsButton(14); }},
        {{"Recall", {92, 100, 152, 120}, {138, 150, 228, 180}}, [](const C& p) { return p.GetPresetsButton(15); }},
        {{"Rename", {172, 100, 232, 120}, {258, 150, 348, 180}}, [](const C& p) { return p.GetPresetsButton(17); }},
        {{"Delete", {252, 100, 312, 120}, {378, 150, 468, 180}}, [](const C& p) { return p.GetPresetsButton(16); }},
        {{"preset list", {12, 200, 312, 680}, {18, 300, 468, 1020}}, [](const C& p) { return p.GetPresetList(); }},
        {{"save preset file", {418, 100, 448, 130}, {627, 150, 672, 195}},
         [](const C& p) { return p.GetPresetsButton(26); }},
        {{"open preset file", {468, 100, 498, 130}, {702, 150, 747, 195}},
         [](const C& p) { return p.GetPresetsButton(25); }},
        {{"Reset Current Settings to Default", {518, 100, 718, 130}, {777, 150, 1077, 195}},
         [](const C& p) { return p.GetPresetsButton(27); }},
        {{"save library file", {418, 186, 448, 216}, {627, 279, 672, 324}},
         [](const C& p) { return p.GetPresetsButton(29); }},
        {{"open library file", {468, 186, 498, 216}, {702, 279, 747, 324}},
         [](const C& p) { return p.GetPresetsButton(30); }},
    };
    return rows;
}

void PresetsSystemExpectGoldens(R7CPanelTest& test, bool at144)
{
    // Every row's picker reads the panel of this one device. ExpectPlaced gets at144 so it can
    // choose which of the row's two rectangles to compare.
    CSwitchableR7C* d = test.MakeShown(at144 ? 1260 : 840, at144 ? 1050 : 700);
    for (const PresetsSystemPlaced& row : PresetsSystemGoldens())
        ExpectPlaced(row.control(R7CPanelTest::Panel(d)), row.golden, at144);
}

bool PresetsSystemOnlyOn(const C& panel, const CBaseControl* control, int page)
{
    // These are the page values this file checks: 0 to 5, 45 and 64.
    for (int p : {0, 1, 2, 3, 4, 5, 45, 64}) {
        const auto& list = panel.PageControls(p);
        // The != acts as an exclusive-or. The check fails when the control is missing from its own
        // page's list or present in any other page's list.
        if ((std::find(list.begin(), list.end(), control) != list.end()) != (p == page))
            return false;
    }
    return true;
}

// The texts of a plan, in painting order.
std::vector<std::string> PresetsSystemTexts(const std::vector<R7CPaintItem>& plan, Kind kind = Kind::kText)
{
    // Keeps only items of the given kind, in plan order. By default that kind is plain text.
    std::vector<std::string> texts;
    for (const R7CPaintItem& item : plan)
        if (item.kind == kind)
            texts.push_back(item.text);
    return texts;
}

// Returns the first item of any kind whose text matches, or null if none does. The pointer points
// into the plan and is valid only while that plan lives.
const R7CPaintItem* PresetsSystemFind(const std::vector<R7CPaintItem>& plan, const std::string& text)
{
    for (const R7CPaintItem& item : plan)
        if (item.text == text)
            return &item;
    return nullptr;
}

CIntRect PresetsSystemWhole(const C& panel)
{
    // The whole view from the origin, so a plan built from it holds everything the page paints.
    return CIntRect(0, 0, panel.GetViewSize().cx, panel.GetViewSize().cy);
}

void PresetsSystemRepaint(C& panel, int page)
{
    panel.ShowPage(page);
    // Static-layer caching is turned off before the redraw, so RedrawVisible paints the whole page
    // afresh rather than reusing a cached layer.
    panel.SetStaticLayerCaching(false);
    panel.RedrawVisible();
}

} // namespace

TEST_F(R7CPanelTest, PresetsAndSystemControlsStandWhereTheRulesPlaceThemAt96Dpi)
{
    ScopedScreenDpi dpi(96);
    PresetsSystemExpectGoldens(*this, false);
}

TEST_F(R7CPanelTest, PresetsAndSystemControlsStandWhereTheRulesPlaceThemAt144Dpi)
{
    ScopedScreenDpi dpi(144);
    PresetsSystemExpectGoldens(*this, true);
}

TEST_F(R7CPanelTest, ThePresetListIsClampedToItsNewHeight)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    CR7APresetControl* list = panel.GetPresetList();
    // At 840 x 700 the preset list holds more rows than it can show, so it needs a scroll bar.
    ASSERT_TRUE(list->NeedsScrollBar());
    // Scrolls far past the end. The resize must then clamp the position to the content height
    // minus the visible height.
    list->SetScrollPos(100000);
    panel.Resize(840, 700, CDC::GetScreenDC());
    EXPECT_EQ(list->GetScrollPos(), list->GetContentHeight() - list->GetControlRect().Height());
    // Tall enough for every row: nothing left to scroll.
    panel.Resize(840, 220 + list->GetContentHeight() + 10, CDC::GetScreenDC());
    EXPECT_FALSE(list->NeedsScrollBar());
    EXPECT_EQ(list->GetScrollPos(), 0);
}

TEST_F(R7CPanelTest, TheMeterOverviewHasNineGroupsOfMetersWithTheirIndicators)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const int32_t key = d->GetKey();
    // Meters per group, the channel of its first and last meter, indicators per meter.
    struct Group {
        std::size_t meters;
        int firstChannel;
        int lastChannel;
        std::size_t indicators;
    };
    // The nine groups in order. For example, group 5 covers channels 8 to 15 with four indicators
    // each, and groups 2 and 8 hold sixteen meters each.
    const Group groups[9] = {{8, 0, 7, 0},  {8, 0, 7, 0}, {16, 0, 15, 0}, {8, 0, 7, 3},  {8, 0, 7, 4},
                             {8, 8, 15, 4}, {8, 0, 7, 1}, {8, 0, 7, 1},   {16, 0, 15, 1}};
    const auto& overview = panel.GetSystemControls().groups;
    for (std::size_t g = 0; g < 9; ++g) {
        // An ASSERT here, so that a group of the wrong size stops the test before front() and
        // back() are read.
        ASSERT_EQ(overview[g].size(), groups[g].meters) << kR7COverviewGroups[g].title;
        // A meter's address carries its channel in the second field. The first meter and the last
        // meter of each group are checked against the table.
        EXPECT_EQ(overview[g].front().meter->GetAddress(), CParamAddress(key, groups[g].firstChannel, 7, 0, 0, 0))
            << kR7COverviewGroups[g].title;
        EXPECT_EQ(overview[g].back().meter->GetAddress(), CParamAddress(key, groups[g].lastChannel, 7, 0, 0, 0))
            << kR7COverviewGroups[g].title;
        for (const R7CSystemControls::Meter& m : overview[g]) {
            EXPECT_EQ(m.indicators.size(), groups[g].indicators) << kR7COverviewGroups[g].title;
            EXPECT_TRUE(m.meter->IsSegmented());
            // Every overview meter is segmented, belongs to the System page alone and is in the
            // overlay list.
            EXPECT_TRUE(PresetsSystemOnlyOn(panel, m.meter, Page::kSystem));
            const auto& overlay = panel.GetOverlayList();
            EXPECT_NE(std::find(overlay.begin(), overlay.end(), m.meter), overlay.end()) << "meters update as overlays";
        }
    }

    // What an indicator reads (the source as text: extra word 6) and its frame.
    struct Indicator {
        const char* what;
        int group, meter, index;
        CParamAddress address;
        uint32_t frame;
    };
    // Each indicator's address has channel -1, or a real channel for source rows, and ends in 6.
    // The expected frame colours are ARGB words.
    const std::vector<Indicator> indicators = {
        {"failover priority 1 of input 3", 3, 2, 0, {key, -1, 2, 66, 0, 6}, 0xFF00FFFF},
        {"failover priority 2 of input 3", 3, 2, 1, {key, -1, 2, 66, 1, 6}, 0xFF00FF00},
        {"failover priority 3 of input 3", 3, 2, 2, {key, -1, 2, 66, 2, 6}, 0xFF0000FF},
        {"source row 4 of input 6", 4, 5, 3, {key, 5, 17, 0, 3, 6}, 0xFF000000},
        {"source row 2 of output 4", 5, 3, 1, {key, 11, 17, 0, 1, 6}, 0xFF000000},
        {"analogue output 8", 6, 7, 0, {key, -1, 0, 56, 7, 6}, 0xFF800080},
        {"AES output 1", 7, 0, 0, {key, -1, 0, 58, 0, 6}, 0xFF800080},
        {"Dante output 8", 8, 7, 0, {key, -1, 0, 60, 7, 6}, 0xFF800080},
        {"Dante output 9 turns black", 8, 8, 0, {key, -1, 0, 60, 8, 6}, 0xFF000000},
        {"Dante output 16", 8, 15, 0, {key, -1, 0, 60, 15, 6}, 0xFF000000},
    };
    for (const Indicator& row : indicators) {
        const auto* indicator =
            dynamic_cast<const CTextControl*>(PresetsSystemIndicator(panel, row.group, row.meter, row.index));
        ASSERT_NE(indicator, nullptr) << row.what;
        EXPECT_EQ(indicator->GetAddress(), row.address) << row.what;
        EXPECT_EQ(indicator->GetFrameColour().GetARGB(), row.frame) << row.what;
        // The indicator is 14 pixels wide at 96 dpi, as the layout widens it.
        EXPECT_EQ(indicator->GetControlRect().Width(), 14) << row.what << ": as the layout widens it";
        EXPECT_EQ(indicator->GetFontSize(), 800) << row.what;
    }
}

TEST_F(R7CPanelTest, PresetsAndNetworkControlsAreBoundToTheirEventsOnTheirPageAlone)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const int32_t key = d->GetKey();
    const R7CSystemControls& s = panel.GetSystemControls();
    struct Bound {
        const char* what;
        const CBaseControl* control;
        int32_t event;
        int page;
    };
    // Preset buttons are fetched by their event number, so GetPresetsButton(14) is Store. Each
    // control's address is the device key, channel -1, field 0, then the event number.
    const std::vector<Bound> rows = {
        {"Store", panel.GetPresetsButton(14), 14, Page::kPresets},
        {"Recall", panel.GetPresetsButton(15), 15, Page::kPresets},
        {"Delete", panel.GetPresetsButton(16), 16, Page::kPresets},
        {"Rename", panel.GetPresetsButton(17), 17, Page::kPresets},
        {"preset list", panel.GetPresetList(), 19, Page::kPresets},
        {"open preset file", panel.GetPresetsButton(25), 25, Page::kPresets},
        {"save preset file", panel.GetPresetsButton(26), 26, Page::kPresets},
        {"Reset Current Settings to Default", panel.GetPresetsButton(27), 27, Page::kPresets},
        {"save library file", panel.GetPresetsButton(29), 29, Page::kPresets},
        {"open library file", panel.GetPresetsButton(30), 30, Page::kPresets},
        {"Upgrade Firmware", panel.GetUpgradeFirmwareButton(), 12, Page::kSystem},
        {"lock button", panel.GetLockButton(), 32, Page::kSystem},
        {"Advanced", s.advanced, 67, Page::kSystem},
        {"DHCP", s.dhcp, 68, Page::kSystem},
        {"IP address", s.ipAddress, 69, Page::kSystem},
        {"prefix length", s.prefixLength, 70, Page::kSystem},
        {"Apply", s.apply, 71, Page::kSystem},
    };
    for (const Bound& row : rows) {
        ASSERT_NE(row.control, nullptr) << row.what;
        EXPECT_EQ(row.control->GetAddress(), CParamAddress(key, -1, 0, row.event, 0, 0)) << row.what;
        // Each control is listed only on its own page, either Presets or System.
        EXPECT_TRUE(PresetsSystemOnlyOn(panel, row.control, row.page)) << row.what;
    }
    // The prefix takes 0 to 24, not 32; "Apply" records no undo step.
    EXPECT_EQ(s.prefixLength->GetMinimum(), 0);
    EXPECT_EQ(s.prefixLength->GetMaximum(), 24);
    // The style is masked so that only the no-undo bit is compared.
    EXPECT_EQ(s.apply->GetStyle() & CBaseControl::kStyleNoUndo, CBaseControl::kStyleNoUndo);
    // The preset list always offers 100 rows, used or not.
    EXPECT_EQ(panel.GetPresetList()->GetRowCount(), 100);
    EXPECT_EQ(s.apply->GetCaption(), "Apply");
    EXPECT_EQ(s.advanced->GetCaption(), "Advanced");
}

TEST_F(R7CPanelTest, TheSystemPageShowsTheNetworkFieldsWhileTheyAreEdited)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const R7CSystemControls& s = panel.GetSystemControls();
    // The caption follows the lock even while the page is hidden.
    EXPECT_EQ(panel.GetLockButton()->GetCaption(), "Lock Device");
    // The lock word changes while System is hidden. Showing Input Proc then still updates the lock
    // button's caption.
    d->m_info.lockWord = 1234;
    panel.ShowPage(Page::kInputProc);
    EXPECT_EQ(panel.GetLockButton()->GetCaption(), "Unlock Device");
    // The lock word is reset to 0, so the checks below run on an unlocked device.
    d->m_info.lockWord = 0;

    panel.ShowPage(Page::kSystem);
    EXPECT_TRUE(Visible(s.advanced));
    EXPECT_TRUE(Visible(s.ipAddress));
    EXPECT_TRUE(Visible(panel.GetLockButton()));
    // Until Advanced is pressed, the DHCP box, the prefix length and Apply stay hidden, while
    // Advanced and the IP address show.
    for (const CBaseControl* edited : std::initializer_list<const CBaseControl*>{s.dhcp, s.prefixLength, s.apply})
        EXPECT_FALSE(Visible(edited));
    EXPECT_FALSE(Visible(panel.GetUpgradeFirmwareButton())) << "offline, no newer firmware";
    // Event 67 is Advanced's event. Sending 1 starts editing the IP settings and reveals the three
    // fields.
    Event(d, 67, 1);
    ASSERT_TRUE(d->IsEditingIPSettings());
    for (const CBaseControl* edited : std::initializer_list<const CBaseControl*>{s.dhcp, s.prefixLength, s.apply})
        EXPECT_TRUE(Visible(edited));
    // Leaving System hides Advanced and the edited fields, even though editing is still under way.
    panel.ShowPage(Page::kPresets);
    for (const CBaseControl* control : std::initializer_list<const CBaseControl*>{s.advanced, s.dhcp, s.apply})
        EXPECT_FALSE(Visible(control));
}

TEST_F(R7CPanelTest, PresetButtonsFollowTheirPermissionBits)
{
    ScopedScreenDpi dpi(96);
    struct Gate {
        const char* what;
        int32_t event;
        uint32_t bit;
    };
    // Store, Delete and Rename share one bit, Recall has its own bit, and open preset file, save
    // library file and Reset share a third bit.
    const std::vector<Gate> rows = {
        {"Store", 14, 0x4000000},
        {"Delete", 16, 0x4000000},
        {"Rename", 17, 0x4000000},
        {"Recall", 15, 0x8000000},
        {"open preset file", 25, 0x80000000},
        {"save library file", 29, 0x80000000},
        {"Reset", 27, 0x80000000},
    };
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    for (const Gate& row : rows) {
        // Restricting with 0 withholds nothing, so the button must show before its bit is set.
        Restrict(d, 0);
        panel.ShowPage(Page::kPresets);
        EXPECT_TRUE(Visible(panel.GetPresetsButton(row.event))) << row.what;
        Restrict(d, row.bit);
        panel.ShowPage(Page::kPresets);
        EXPECT_FALSE(Visible(panel.GetPresetsButton(row.event))) << row.what;
        // Withholding any of these bits never hides the preset list itself.
        EXPECT_TRUE(Visible(panel.GetPresetList())) << row.what;
        // Another area's bit leaves the button.
        Restrict(d, ~row.bit & (0x4000000 | 0x8000000 | 0x80000000));
        panel.ShowPage(Page::kPresets);
        EXPECT_TRUE(Visible(panel.GetPresetsButton(row.event))) << row.what;
    }
}

TEST_F(R7CPanelTest, TheRecallHeadingsStandOverTheFlagBoxesAndMoveLeftWithTheScrollBar)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    CR7APresetControl* list = panel.GetPresetList();
    // Shows Presets again and collects the rectangles of the upward-text items, in plan order,
    // from a whole-view plan.
    auto headings = [&] {
        panel.ShowPage(Page::kPresets);
        std::vector<CIntRect> columns;
        for (const R7CPaintItem& item : panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)))
            if (item.kind == Kind::kUpwardText)
                columns.push_back(item.rect);
        return columns;
    };
    const std::vector<std::string> names = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
    panel.ShowPage(Page::kPresets);
    // The four recall headings are planned in this order, left to right.
    EXPECT_EQ(PresetsSystemTexts(panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)), Kind::kUpwardText), names);

    for (bool scrollBar : {true, false}) {
        // On the second pass the view is resized to 220 + content height, so the list fits and
        // needs no scroll bar.
        if (!scrollBar)
            panel.Resize(840, 220 + list->GetContentHeight(), CDC::GetScreenDC());
        ASSERT_EQ(list->NeedsScrollBar(), scrollBar);
        const CIntRect l = list->GetControlRect();
        // A scroll bar 15 pixels wide moves the headings' right edge 15 pixels to the left.
        const int32_t right = l.right - (scrollBar ? 15 : 0);
        const std::vector<CIntRect> columns = headings();
        ASSERT_EQ(columns.size(), 4u);
        // Column i spans right - 56 + 14i to right - 42 + 14i and rises 90 pixels to the list's
        // top. For example, i = 3 spans right - 14 to right.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(columns[std::size_t(i)], CIntRect(right - 56 + 14 * i, l.top - 90, right - 42 + 14 * i, l.top))
                << names[std::size_t(i)] << (scrollBar ? " with" : " without") << " a scroll bar";
        // Drawn where planned, reading upwards from the list's top: "Recall Outputs" fills its column alone.
        PresetsSystemRepaint(panel, Page::kPresets);
        const CIntRect last = columns[3];
        EXPECT_GT(BrightPixels(panel, last), 20);
        // The 13 pixels right of the last column must hold no bright pixel, so nothing is drawn
        // beyond "Recall Outputs".
        EXPECT_EQ(BrightPixels(panel, CIntRect(last.right + 1, last.top, last.right + 14, last.bottom)), 0)
            << "nothing right of the last heading";
    }

    // The headings belong to the preset box: a region that misses the box plans none of them.
    const auto right = panel.PlanPresetsSystemPaint(CIntRect(500, 300, 600, 400));
    EXPECT_TRUE(PresetsSystemTexts(right, Kind::kUpwardText).empty());
}

TEST_F(R7CPanelTest, ThePresetsPageBoxesCarryTheirTitles)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    panel.ShowPage(Page::kPresets);
    // Titles are looked up by text, and the first match counts.
    const auto plan = panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel));
    struct Title {
        const char* text;
        CIntRect rect;
        float points;
    };
    // Preset box (6, 70, 406, 694); the two boxes right of it from 412 to 834, 80 high and 6 apart.
    const std::vector<Title> titles = {{"Presets", {11, 75, 386, 92}, 12},
                                       {"Current Settings", {417, 75, 814, 92}, 8},
                                       {"Preset Library", {417, 161, 814, 178}, 8}};
    for (const Title& title : titles) {
        const R7CPaintItem* item = PresetsSystemFind(plan, title.text);
        ASSERT_NE(item, nullptr) << title.text;
        EXPECT_EQ(item->rect, title.rect) << title.text;
        EXPECT_EQ(item->points, title.points) << title.text;
    }
    std::vector<CIntRect> boxes;
    for (const R7CPaintItem& item : plan)
        if (item.kind == Kind::kPlainBox)
            boxes.push_back(item.rect);
    // The plain boxes come in plan order: first the preset box, then the Current Settings and
    // Preset Library boxes, 80 high and 6 apart.
    EXPECT_EQ(boxes, std::vector<CIntRect>({{6, 70, 406, 694}, {412, 70, 834, 150}, {412, 156, 834, 236}}));
}

TEST_F(R7CPanelTest, AnInformationTextShowsOnlyItsFinishedLines)
{
    struct Lines {
        const char* text;
        std::vector<std::string> shown;
    };
    // Only lines ended by a line feed are shown. Trailing text without one is dropped, empty lines
    // are kept, and an empty string gives no lines.
    const std::vector<Lines> rows = {
        {"MAC: 02:52\nRate: 96 kHz\n", {"MAC: 02:52", "Rate: 96 kHz"}},
        {"MAC: 02:52\nRate: 96 kHz", {"MAC: 02:52"}},
        {"", {}},
        {"no line feed", {}},
        {"\n\nlast\n", {"", "", "last"}},
    };
    for (const Lines& row : rows)
        EXPECT_EQ(C::InformationLines(row.text), row.shown) << row.text;

    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    panel.ShowPage(Page::kSystem);
    const auto plan = panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel));
    // The lines come from the device's own information text, split by the same rule.
    const std::vector<std::string> lines = C::InformationLines(d->GetInfoText());
    ASSERT_FALSE(lines.empty());
    // The box (290, 350, 550, 694): its title, then each line 15 lower than the one before.
    const R7CPaintItem* title = PresetsSystemFind(plan, "Information");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect, CIntRect(295, 355, 545, 375));
    // Line n has its top at 385 + 15n. Its bottom, 689 + 15n, lies 304 below that top.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const R7CPaintItem* line = PresetsSystemFind(plan, lines[n]);
        ASSERT_NE(line, nullptr) << lines[n];
        EXPECT_EQ(line->rect, CIntRect(295, 385 + 15 * int(n), 545, 689 + 15 * int(n))) << lines[n];
        EXPECT_EQ(line->points, 10.0f);
    }
}

TEST_F(R7CPanelTest, TheMeterGroupsAreBoxedInTheirColoursAndNumberedWithinEachGroup)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    panel.ShowPage(Page::kSystem);
    const auto plan = panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel));
    std::vector<R7CPaintItem> boxes;
    for (const R7CPaintItem& item : plan)
        if (item.kind == Kind::kOutlinedBox)
            boxes.push_back(item);
    // Nine outlined boxes, planned in group order, so box g belongs to group g.
    ASSERT_EQ(boxes.size(), 9u);
    const uint32_t colours[9] = {0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFA500,
                                 0xFF800080, 0xFF800080, 0xFF800080, 0xFF800080};
    for (std::size_t g = 0; g < 9; ++g) {
        EXPECT_EQ(boxes[g].colour, colours[g]) << kR7COverviewGroups[g].title;
        const R7CPaintItem* title = PresetsSystemFind(plan, kR7COverviewGroups[g].title);
        ASSERT_NE(title, nullptr) << kR7COverviewGroups[g].title;
        // A title's rectangle equals its box's rectangle, so the title is drawn from the box's
        // top.
        EXPECT_EQ(title->rect, boxes[g].rect) << "the title stands at the top of its box";
    }
    // 23 left and 25 above the first meter, 3 right and 10 below the last; a sixteen-meter group spans two bands.
    EXPECT_EQ(boxes[0].rect, CIntRect(4, 75, 275, 190));
    // Dante Inputs spans two bands, from 315 down to its second band's bottom of 540 plus 10.
    EXPECT_EQ(boxes[2].rect, CIntRect(4, 315, 275, 550));
    EXPECT_EQ(boxes[8].rect, CIntRect(564, 315, 835, 550));

    // Every meter's number within its group stands in the 15 px left of it, from its top.
    const auto& groups = panel.GetSystemControls().groups;
    // The numbers restart at 1 in each group and run to that group's size.
    std::vector<std::string> expected;
    for (const auto& meters : groups)
        for (std::size_t n = 0; n < meters.size(); ++n)
            expected.push_back(std::to_string(n + 1));
    std::vector<std::string> numbers;
    // Meter numbers are picked out as 8-point text aligned to the right and the top.
    for (const R7CPaintItem& item : plan)
        if (item.kind == Kind::kText && item.points == 8.0f && item.flags == (TEXT_RIGHT | TEXT_TOP))
            numbers.push_back(item.text);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "16"), 2) << "both Dante groups count to 16";
    const CIntRect meter = groups[8][15].meter->GetControlRect();
    // A 2 x 1 region just left of the last Dante output meter still plans that meter's "16", 15
    // pixels wide beside the meter.
    const auto dante = panel.PlanPresetsSystemPaint(CIntRect(meter.left - 2, meter.top, meter.left, meter.top + 1));
    const R7CPaintItem* sixteen = PresetsSystemFind(dante, "16");
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(sixteen->rect, CIntRect(meter.left - 15, meter.top, meter.left, meter.bottom));
}

TEST_F(R7CPanelTest, AtTheOpeningSizeEveryMeterGroupStandsWholeInsideTheView)
{
    for (int resolution : {96, 144}) {
        SCOPED_TRACE(resolution);
        ScopedScreenDpi dpi(resolution);
        // ScaleDpi turns 840 x 700 into 1260 x 1050 at 144 dpi.
        const CIntRect view(0, 0, ScaleDpi(840), ScaleDpi(700));
        C& panel = Panel(MakeShown(view.right, view.bottom));
        panel.ShowPage(Page::kSystem);
        std::vector<CIntRect> boxes;
        for (const R7CPaintItem& item : panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)))
            if (item.kind == Kind::kOutlinedBox)
                boxes.push_back(item.rect);
        ASSERT_EQ(boxes.size(), 9u);
        for (std::size_t g = 0; g < boxes.size(); ++g) {
            SCOPED_TRACE(kR7COverviewGroups[g].title);
            EXPECT_GE(boxes[g].left, 0);
            EXPECT_LE(boxes[g].right, view.right);
            EXPECT_LE(boxes[g].bottom, view.bottom);
            for (const R7CSystemControls::Meter& m : panel.GetSystemControls().groups[g]) {
                const CIntRect meter = m.meter->GetControlRect();
                // Strict inequalities, so no meter touches its own box's edge.
                EXPECT_TRUE(meter.left > boxes[g].left && meter.right < boxes[g].right) << "inside its own box";
            }
        }
    }
}

TEST_F(R7CPanelTest, ARepaintOfOneGroupPlansThatBoxAndItsTitleAlone)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    panel.ShowPage(Page::kSystem);
    // Inside the "Dante Inputs" box, left of its meters.
    const auto plan = panel.PlanPresetsSystemPaint(CIntRect(6, 330, 10, 340));
    EXPECT_EQ(PresetsSystemTexts(plan), std::vector<std::string>({"Dante Inputs"}));
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].kind, Kind::kOutlinedBox);
    // The box's colour is the Dante Inputs colour of the earlier table.
    EXPECT_EQ(plan[0].colour, 0xFF00FFFFu);
    // Pages other than these two plan nothing.
    panel.ShowPage(Page::kInputProc);
    // Only Presets and System plan items, so Input Proc yields an empty plan.
    EXPECT_TRUE(panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)).empty());
}

TEST_F(R7CPanelTest, TheNetworkCaptionsAndFieldBoxesComeWithAdvanced)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    panel.ShowPage(Page::kSystem);
    const R7CSystemControls& s = panel.GetSystemControls();
    auto boxedOver = [](const std::vector<R7CPaintItem>& plan, const CBaseControl* c) {
        return std::any_of(plan.begin(), plan.end(), [&](const R7CPaintItem& item) {
            // A field box is a plain box with exactly the control's rectangle and a corner radius
            // of 2.
            return item.kind == Kind::kPlainBox && item.rect == c->GetControlRect() && item.radius == 2;
        });
    };
    const auto closed = panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel));
    const R7CPaintItem* ip = PresetsSystemFind(closed, "IP : ");
    ASSERT_NE(ip, nullptr);
    // The "IP : " caption runs from 296 to 316 and ends where the IP address field begins.
    EXPECT_EQ(ip->rect, CIntRect(296, 445, 316, 460));
    EXPECT_EQ(ip->points, 8.0f);
    EXPECT_EQ(PresetsSystemFind(closed, "DHCP"), nullptr);
    EXPECT_EQ(PresetsSystemFind(closed, "Subnet Mask : "), nullptr);
    EXPECT_FALSE(boxedOver(closed, s.ipAddress));
    EXPECT_FALSE(boxedOver(closed, s.prefixLength));

    // Opening Advanced adds the DHCP and Subnet Mask captions and boxes the address and prefix
    // fields.
    Event(d, 67, 1);
    const auto open = panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel));
    ASSERT_NE(PresetsSystemFind(open, "DHCP"), nullptr);
    // The DHCP caption runs from 296 and ends at 341, where the DHCP check box starts.
    EXPECT_EQ(PresetsSystemFind(open, "DHCP")->rect, CIntRect(296, 463, 341, 473));
    ASSERT_NE(PresetsSystemFind(open, "Subnet Mask : "), nullptr);
    EXPECT_EQ(PresetsSystemFind(open, "Subnet Mask : ")->rect, CIntRect(296, 476, 371, 491));
    EXPECT_TRUE(boxedOver(open, s.ipAddress));
    EXPECT_TRUE(boxedOver(open, s.prefixLength));
    // A region off the captions plans none of them.
    EXPECT_EQ(PresetsSystemFind(panel.PlanPresetsSystemPaint(CIntRect(600, 450, 610, 460)), "IP : "), nullptr);
}

namespace {

// A firmware file of the R7C (its version kept as stored at byte 20) in a folder the system scans.
void PresetsSystemKnowFirmware(CCore& core, const CScratchFolder& folder, uint32_t version)
{
    // Builds a 64-byte file of zeros. It copies the four leading bytes as given and stores the
    // version in bytes 20 to 23.
    std::vector<char> bytes(64, 0);
    const unsigned char magic[4] = {0x7B, 0x8A, 0xFF, 0x00};
    std::memcpy(bytes.data(), magic, 4);
    // Little-endian: byte 20 takes the lowest eight bits of the version.
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(20 + i)] = char(version >> (8 * i));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is scanned.
    std::ofstream(folder.Path() / "R7C_new.bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    core.ScanFirmwareFolder(folder.Path());
}

} // namespace

TEST_F(R7CPanelTest, TheFirmwareNoteNamesTheNewestVersionBesideItsButton)
{
    ScopedScreenDpi dpi(96);
    CScratchFolder folder;
    // 10 * 10000000 + 20 * 100000 + 3 * 1000 + 45 = 102003045, which the note below reads as
    // v10.20.3.45.
    PresetsSystemKnowFirmware(*m_core, folder, 10 * 10000000 + 20 * 100000 + 3 * 1000 + 45);
    ASSERT_EQ(m_core->GetNewestFirmwareVersion(CR7CDevice::FAMILY_ID), 102003045);
    CSwitchableR7C* d = MakeShown();
    // The device's own version is lower than the newest known version, so an upgrade is available
    // once the device is online.
    d->m_info.firmwareVersion = 3010000;
    C& panel = Panel(d);
    panel.ShowPage(Page::kSystem);
    // While offline, neither the note nor the button is planned.
    EXPECT_EQ(PresetsSystemFind(panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)), "v10.20.3.45 available"),
              nullptr)
        << "offline";
    d->SetOnline(true);
    panel.ShowPage(Page::kSystem);
    ASSERT_TRUE(Visible(panel.GetUpgradeFirmwareButton()));
    const auto plan = panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel));
    const R7CPaintItem* note = PresetsSystemFind(plan, "v10.20.3.45 available");
    ASSERT_NE(note, nullptr);
    // The button's rectangle moved right by its width and 5, the text right-aligned there, yellow.
    EXPECT_EQ(note->rect, CIntRect(421, 566, 541, 581));
    EXPECT_EQ(note->flags, TEXT_RIGHT);
    EXPECT_EQ(note->colour, 0xFFFFFF00u);
    PresetsSystemRepaint(panel, Page::kSystem);
    SavePicture(panel, "r7c_system_panel_firmware_96");
    // The device is taken offline again, so the online state does not outlast this test.
    d->SetOnline(false);
}

TEST_F(R7CPanelTest, PicturesOfThePresetsAndSystemPages)
{
    for (int dpiValue : {96, 144}) {
        ScopedScreenDpi dpi(dpiValue);
        const bool at144 = dpiValue == 144;
        CSwitchableR7C* d = MakeShown(at144 ? 1260 : 840, at144 ? 1050 : 700);
        C& panel = Panel(d);
        const std::string suffix = "_" + std::to_string(dpiValue);

        PresetsSystemRepaint(panel, Page::kPresets);
        EXPECT_GT(
            BrightPixels(panel,
                         PresetsSystemFind(panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)), "Presets")->rect),
            10);
        SavePicture(panel, "r7c_presets_panel" + suffix);

        // Advanced is opened so the System picture includes the network fields. Event 67 with 0
        // closes it after the picture.
        Event(d, 67, 1);
        PresetsSystemRepaint(panel, Page::kSystem);
        // The outline of each group box is drawn in its colour: the middle of the "Analogue Inputs" box's left edge.
        const CIntRect box = [&] {
            for (const R7CPaintItem& item : panel.PlanPresetsSystemPaint(PresetsSystemWhole(panel)))
                if (item.kind == Kind::kOutlinedBox)
                    return item.rect;
            return CIntRect();
        }();
        const uint32_t edge = panel.GetMemoryDC()->GetPixelARGB(box.left, (box.top + box.bottom) / 2);
        // The edge pixel must be mostly blue, with its blue byte above 0x80 and its red byte
        // below, matching that box's colour.
        EXPECT_GT(edge & 0xFF, 0x80u) << std::hex << edge;
        EXPECT_LT((edge >> 16) & 0xFF, 0x80u) << std::hex << edge;
        SavePicture(panel, "r7c_system_panel" + suffix);
        Event(d, 67, 0);
    }
}

namespace {

using R7CPresetsOnlineTest = R7CPanelOnlineFixture;

} // namespace

TEST_F(R7CPresetsOnlineTest, APresetStoredAndRenamedOnThePageReachesTheDeviceAndSurvivesGoingOfflineAndOnline)
{
    ScopedScreenDpi dpi(96);
    // Start gives a panel whose device is connected to the emulated R7C.
    C& panel = Start();
    panel.ShowPage(Page::kPresets);
    CR7APresetControl* list = panel.GetPresetList();
    ASSERT_FALSE(m_device->IsPresetUsed(4));

    // Select row 5 as a click on the list does, store, then rename it as the list's editor commits.
    Event(m_device, 19, 4, 0, 100);
    Event(m_device, 14);
    ASSERT_TRUE(m_device->IsPresetUsed(4));
    list->OnRowRenamed(4, "Matinee");
    // Settle waits until the emulated device has taken in the traffic the rename caused.
    ASSERT_TRUE(m_online.Settle());
    list->Refresh();
    EXPECT_EQ(list->GetDrawnRowText(4), "Matinee");
    // Panel row 4 is device preset 5, so the device numbers its presets from 1.
    ASSERT_TRUE(m_r7c.IsUsed(5));
    const std::vector<std::uint8_t> stored = m_r7c.Header(5);
    // The stored header bytes are read as a C string up to the first zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data())), "Matinee") << "the device holds the name";

    m_online.Release();
    EXPECT_FALSE(m_device->IsOnline());
    // The local name is overwritten while offline, so after reconnecting "Matinee" can only have
    // been read back from the device.
    m_device->GetPresetHeader(4)->SetName("offline");
    Connect();
    list->Refresh();
    EXPECT_TRUE(m_device->IsPresetUsed(4));
    EXPECT_EQ(list->GetDrawnRowText(4), "Matinee") << "read back from the device";
}

TEST_F(R7CPanelTest, TheInformationBoxFollowsTheDeviceThroughTheStaticLayer)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // The information box (290, 350, 550, 694) as the cached layer gives it and as painted afresh.
    auto box = [&] {
        // The box's pixels are read row by row. Each row is 260 wide, 290 to 550, which is the
        // width passed to FirstDifference.
        std::vector<uint32_t> pixels;
        for (int y = 350; y < 694; ++y)
            for (int x = 290; x < 550; ++x)
                pixels.push_back(panel.GetMemoryDC()->GetPixelARGB(x, y));
        return pixels;
    };
    panel.ShowPage(Page::kSystem);
    panel.SetStaticLayerCaching(true);
    panel.RedrawVisible();
    const std::vector<uint32_t> before = box();
    // The error count is part of the information text. With caching on, a redraw must still show
    // the changed text.
    d->m_errorCount = 7;
    panel.RedrawVisible();
    const std::vector<uint32_t> cached = box();
    EXPECT_NE(FirstDifference(before, cached, 260), "") << "the error count is in the text";
    panel.SetStaticLayerCaching(false);
    panel.RedrawVisible();
    // A fresh paint with caching off must match the cached paint pixel for pixel.
    EXPECT_EQ(FirstDifference(cached, box(), 260), "");
}

TEST_F(R7CPresetsOnlineTest, NetworkSettingsAppliedOnTheSystemPageReachTheDeviceAndSurviveGoingOfflineAndOnline)
{
    ScopedScreenDpi dpi(96);
    C& panel = Start();
    const R7CSystemControls& s = panel.GetSystemControls();
    panel.ShowPage(Page::kSystem);
    // Event 67 opens Advanced, so the prefix field can be edited.
    Event(m_device, 67, 1);
    ASSERT_TRUE(Visible(s.prefixLength));
    // A fixed address: the box shows DHCP, so clearing it makes the address static.
    Event(m_device, 68, 0);
    Event(m_device, 69, int32_t(10u << 24 | 1u << 16 | 2u << 8 | 3u));
    s.prefixLength->ParseValueText("20");
    // Event 71 is Apply's event. It sends the edited settings to the device.
    Event(m_device, 71, 1);
    ASSERT_TRUE(m_online.Settle());
    // The device holds the static flag 1, the four address bytes and the prefix length 20.
    EXPECT_EQ(m_r7c.NetworkSettings(), std::vector<std::uint8_t>({1, 10, 1, 2, 3, 20}));

    m_online.Release();
    // The local network record is cleared, so after reconnecting its values can only have come
    // from the device.
    m_device->m_network = {};
    Connect();
    EXPECT_EQ(m_device->m_network[0], 1) << "static, as the device reports it";
    EXPECT_EQ(m_device->m_network[5], 20);
    panel.ShowPage(Page::kSystem);
    // RefreshPage updates the shown field text from the values read back.
    panel.RefreshPage();
    EXPECT_EQ(s.prefixLength->GetShownText(), "20");
}
