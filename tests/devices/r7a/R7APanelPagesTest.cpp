// Which controls the R7A panel shows: sections by page, the device's lock and permissions, the model, the main
// view and the routing mode; channel selection and re-binding; the keyboard order; the refresh after a report.
#include "tests/devices/r7a/R7APanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGEQControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "core/CAppPreferences.h"
#include "panels/CLibraryView.h"

#include <functional>

namespace {

using C = CR7AControlPanel;
using Getter = std::function<const CBaseControl*(const C&)>;

// Locked with restricted access and only the permission bit given.
struct VisibilityRow {
    // Labels the row in failure messages, together with the lock state.
    const char* what;
    int page;
    // The only bit written to the permission word for this row, so every other permission bit is
    // clear while it is checked.
    uint32_t permission;
    // Called after ShowPage, so it reads the control as the page has just laid it out.
    Getter control;
};

// Each of the 26 rows is tried in all three lock states, giving 78 checks. With the row's bit as
// the whole permission word, its control is expected hidden only in the restricted state and
// visible in the other two.
TEST_F(R7APanelTest, EachPermissionHidesItsControlsOnlyWhileTheDeviceIsLockedWithRestrictedAccess)
{
    // The labels call channels 0 to 3 inputs and 4 upward outputs. The page 6 rows reach the
    // monitor controls through the same channel accessors.
    const VisibilityRow rows[] = {
        {"input gain fader", 0, 0x2, [](const C& p) { return p.GetChannel(1).fader; }},
        {"input mute", 0, 0x2, [](const C& p) { return p.GetChannel(2).mute; }},
        {"input polarity", 0, 0x400000, [](const C& p) { return p.GetChannel(0).polarity; }},
        {"input delay", 0, 0x80, [](const C& p) { return p.GetChannel(3).delay; }},
        {"compressor attack", 0, 0x200, [](const C& p) { return p.GetChannel(0).comp[1]; }},
        {"input EQ summary", 0, 0x8, [](const C& p) { return p.GetChannel(1).eqSummary; }},
        {"crosspoint knob", 0, 0x800, [](const C& p) { return p.GetChannel(5).xpKnob[1]; }},
        {"crosspoint text", 0, 0x800, [](const C& p) { return p.GetChannel(11).xpText[3]; }},
        {"output mute", 0, 0x2000000, [](const C& p) { return p.GetChannel(4).mute; }},
        {"output polarity", 0, 0x800000, [](const C& p) { return p.GetChannel(6).polarity; }},
        {"output fader", 0, 0x2000, [](const C& p) { return p.GetChannel(7).fader; }},
        {"output delay", 0, 0x80000, [](const C& p) { return p.GetChannel(8).delay; }},
        {"output EQ summary", 0, 0x8000, [](const C& p) { return p.GetChannel(9).eqSummary; }},
        {"Routing Wizard", 0, 0x10000000, [](const C& p) { return p.GetHeaderButton(22); }},
        {"Limiters button", 0, 0x200000, [](const C& p) { return p.GetHeaderButton(10); }},
        {"DEQ button", 5, 0x20, [](const C& p) { return p.GetHeaderButton(2); }},
        {"GEQ button", 4, 0x20000, [](const C& p) { return p.GetHeaderButton(3); }},
        {"Store", 4, 0x4000000, [](const C& p) { return p.GetPresetsButton(13); }},
        {"Rename", 4, 0x4000000, [](const C& p) { return p.GetPresetsButton(16); }},
        {"Recall", 4, 0x8000000, [](const C& p) { return p.GetPresetsButton(14); }},
        {"open library", 4, 0x80000000, [](const C& p) { return p.GetPresetsButton(29); }},
        {"reset", 4, 0x80000000, [](const C& p) { return p.GetPresetsButton(26); }},
        {"mode selector", 5, 0x40000000, [](const C& p) { return p.GetModeSelector(0); }},
        {"monitor output limiter threshold", 6, 0x200000, [](const C& p) { return p.GetChannel(10).limiter[0]; }},
        {"monitor input polarity", 6, 0x2, [](const C& p) { return p.GetChannel(3).polarity; }},
        {"monitor output gain", 6, 0x2000, [](const C& p) { return p.GetChannel(5).gainText; }},
    };
    struct Lock {
        const char* state;
        uint32_t lockWord;
        bool hides;
    };
    // Only the third lock word carries 0x20000, the bit the labels tie to restricted access. The
    // second row shows that a nonzero lock word without that bit hides nothing.
    const Lock locks[] = {{"unlocked", 0, false},
                          {"locked without restricted access", 4321, false},
                          {"locked with restricted access", 0x20000 | 4321, true}};
    for (const VisibilityRow& row : rows)
        for (const Lock& lock : locks) {
            // Both words are rewritten before every ShowPage, so each check depends only on this
            // row and lock, not on the previous iteration.
            Info().lockWord = lock.lockWord;
            Info().permissionWord = row.permission;
            // ShowPage comes after both writes so the page is laid out with the new lock and
            // permission words.
            Panel().ShowPage(row.page);
            EXPECT_EQ(Visible(row.control(Panel())), !lock.hides) << row.what << ", " << lock.state;
        }
}

// Routing mode 0 in view 9 shows crosspoint knobs and texts, mode 2 shows crosspoint buttons
// instead, and view 10 hides all three and shows the limiters.
TEST_F(R7APanelTest, TheMatrixShowsKnobsForTheMixMatrixButtonsOtherwiseAndTheLimitersInTheirView)
{
    struct Row {
        int view;
        uint8_t routingMode;
        bool knobs;
        bool buttons;
        bool limiters;
    };
    // For example, the middle row (view 9, routing mode 2) expects every knob and text hidden,
    // every button shown, and the limiter controls hidden.
    const Row rows[] = {{9, 0, true, false, false}, {9, 2, false, true, false}, {10, 0, false, false, true}};
    for (const Row& row : rows) {
        // The routing mode is written to the header before the view and page are set, so ShowPage
        // lays the matrix out with it.
        Header().routingMode = row.routingMode;
        Panel().SetMainView(row.view);
        Panel().ShowPage(0);
        // Outputs 4 to 11, four crosspoint slots each: 32 knobs, 32 texts and 32 buttons are
        // checked per row.
        for (int o = 4; o < 12; ++o)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(Visible(Panel().GetChannel(o).xpKnob[i]), row.knobs) << o << i;
                EXPECT_EQ(Visible(Panel().GetChannel(o).xpText[i]), row.knobs) << o << i;
                EXPECT_EQ(Visible(Panel().GetChannel(o).xpButton[i]), row.buttons) << o << i;
            }
        // Only channel 8's auto control and limiter[4] are sampled for the limiter view.
        EXPECT_EQ(Visible(Panel().GetChannel(8).limiterAuto), row.limiters);
        EXPECT_EQ(Visible(Panel().GetChannel(8).limiter[4]), row.limiters);
    }
}

// Models 301, 312 and 305 must show header button 39 and models 303, 241 and 322 must not, in
// either main view.
TEST_F(R7APanelTest, OnlyGroupsAAndBOfferTheModuleLibrary)
{
    const std::pair<int32_t, bool> models[] = {{301, true},  {312, true},  {305, true},
                                               {303, false}, {241, false}, {322, false}};
    for (const auto& [model, offered] : models) {
        CR7ADevice* d = AddModel(model);
        for (bool view : {true, false}) {
            // Both main views are checked, so the button's visibility must not depend on the view.
            Panel(d).SetMainView(view ? 9 : 10);
            Panel(d).ShowPage(0);
            EXPECT_EQ(Visible(Panel(d).GetHeaderButton(39)), offered) << model;
        }
        // The device is removed and other reset to null before the next model, so each AddModel
        // starts from the fixture's own device only.
        core.RemoveDevice(d->GetKey(), false);
        other = nullptr;
    }
}

// Restricted access with only 0x8 set, the bit the first test ties to the input EQ summary, makes
// the input side unavailable on the EQ page.
TEST_F(R7APanelTest, ASideWhoseEQViewIsDeniedGivesTheSelectionToTheOtherSide)
{
    Info().lockWord = 0x20000 | 1;
    Info().permissionWord = 0x8;
    Panel().ShowPage(1);
    Panel().SelectChannel(2);
    // The second ShowPage lays the page out again after the selection. This is where input 2 hands
    // the selection to channel 4, the first output.
    Panel().ShowPage(1);
    EXPECT_EQ(Panel().GetSelectedChannel(), 4);
    // Only the select buttons of channels 4 to 11 stay visible, and the PEQ graph follows the new
    // selection.
    for (int ch = 0; ch < 12; ++ch)
        EXPECT_EQ(Visible(Panel().GetChannel(ch).select), ch >= 4) << ch;
    EXPECT_TRUE(Visible(Panel().GetChannel(4).peq));
    EXPECT_FALSE(Visible(Panel().GetChannel(2).peq));
    EXPECT_TRUE(Visible(Panel().GetChannel(4).bandGain[15]));
}

// On the dynamic (2) and graphic (3) EQ pages, a selected output 9 becomes input 0, and only the
// four input select buttons are visible.
TEST_F(R7APanelTest, TheDynamicAndGraphicEQPagesSelectAnInputWhenAnOutputWasSelected)
{
    for (int page : {2, 3}) {
        Panel().ShowPage(1);
        Panel().SelectChannel(9);
        Panel().ShowPage(page);
        EXPECT_EQ(Panel().GetSelectedChannel(), 0) << page;
        for (int ch = 0; ch < 12; ++ch)
            EXPECT_EQ(Visible(Panel().GetChannel(ch).select), ch < 4) << page << " " << ch;
    }
}

// The graphs are rebound to the selected channel's addresses. Selecting channel 2 on page 2 gives
// a DEQ graph at (2, 6, 5) and band 1's mode at (2, 6, 10, 1).
TEST_F(R7APanelTest, SelectingAChannelRebindsTheDynamicAndGraphicEQPages)
{
    Panel().ShowPage(2);
    Panel().SelectChannel(2);
    EXPECT_EQ(Panel().GetDEQGraph()->GetAddress(), Address(2, 6, 5));
    EXPECT_EQ(Panel().GetDeqBand(1).mode->GetAddress(), Address(2, 6, 10, 1));
    EXPECT_EQ(Panel().GetDeqBand(2).graph->GetAddress(), Address(2, 6, 0, 2));
    // Only the selected channel's heading is visible.
    EXPECT_TRUE(Visible(Panel().GetChannel(2).heading));
    EXPECT_FALSE(Visible(Panel().GetChannel(0).heading));

    Panel().ShowPage(3);
    Panel().SelectChannel(3);
    // Channel 3 on the GEQ page uses 11 as the second part. The force-flat button instead sits at
    // channel -1, with 3 (the selected channel) as its last part.
    EXPECT_EQ(Panel().GetGEQGraph()->GetAddress(), Address(3, 11, 5));
    EXPECT_EQ(Panel().GetGEQFader(12)->GetAddress(), Address(3, 11, 0, 12));
    EXPECT_EQ(Panel().GetGEQText(27)->GetAddress(), Address(3, 11, 0, 27));
    EXPECT_EQ(Panel().GetGEQBypass()->GetAddress(), Address(3, 11, 1));
    EXPECT_EQ(Panel().GetGEQForceFlat()->GetAddress(), Address(-1, 0, 35, 3));
    // The DEQ page kept what it was bound to.
    EXPECT_EQ(Panel().GetDEQGraph()->GetAddress(), Address(2, 6, 5));
}

// The FIR configuration button is header button 37, checked on the EQ page.
TEST_F(R7APanelTest, FIRConfigShowsOnlyForAnOutputWithNewFirmwareThePreferenceAndNoFixedFIR)
{
    struct Row {
        const char* what;
        int channel;
        int32_t firmware;
        bool preference;
        int32_t firParameter;
        bool shown;
    };
    // Each failing row changes one condition from the first: channel 1, firmware one below 100170,
    // the preference off, or bit 0x2 in the FIR parameter.
    const Row rows[] = {
        {"everything given", 5, 100170, true, 0, true},         {"an input selected", 1, 100170, true, 0, false},
        {"firmware 100169", 5, 100169, true, 0, false},         {"preference off", 5, 100170, false, 0, false},
        {"FIR parameter bit 0x2", 5, 100170, true, 0x2, false},
    };
    for (const Row& row : rows) {
        Info().firmwareVersion = row.firmware;
        core.GetPreferences().showFirConfiguration = row.preference;
        Header().firParameter = row.firParameter;
        Panel().ShowPage(1);
        // Selecting the channel and then showing the page again lets visibility follow the new
        // selection.
        Panel().SelectChannel(row.channel);
        Panel().ShowPage(1);
        EXPECT_EQ(Visible(Panel().GetHeaderButton(37)), row.shown) << row.what;
    }
    // The preference lives in the core, outside this panel, so it is put back to false after the
    // loop.
    core.GetPreferences().showFirConfiguration = false;
}

TEST_F(R7APanelTest, TheOutputEQPaneShowsForAnOutputWhoseFIRChannelIsOn)
{
    Header().firChannelMask = 0x04; // output 3 (channel 6)
    // Channel 5, an output whose bit is clear, must show no EQ pane.
    for (int ch : {5, 6}) {
        Panel().ShowPage(1);
        Panel().SelectChannel(ch);
        Panel().ShowPage(1);
        EXPECT_EQ(Visible(Panel().GetChannel(ch).eqPane), ch == 6) << ch;
    }
}

TEST_F(R7APanelTest, TheSystemPageCaptionsTheLockAndOffersAnUpgradeOnlyOnline)
{
    Panel().ShowPage(5);
    EXPECT_EQ(Panel().GetLockButton()->GetCaption(), "Lock Device");
    // A nonzero lock word without 0x20000 is enough to change the caption to "Unlock Device".
    Info().lockWord = 4321;
    Panel().ShowPage(5);
    EXPECT_EQ(Panel().GetLockButton()->GetCaption(), "Unlock Device");
    // Offline nothing offers the upgrade, whatever firmware is known.
    EXPECT_FALSE(Visible(Panel().GetUpgradeFirmwareButton()));
}

// On the system page, selectors 0 and 1 follow the model's input flag and selectors 2 to 5 its
// output flag.
TEST_F(R7APanelTest, TheInputOutputModeSelectorsFollowTheModel)
{
    struct Row {
        int32_t model;
        bool inputs;
        bool outputs;
    };
    // For example, 306 shows only the two input selectors, and 302 shows none.
    const Row rows[] = {{301, true, true}, {306, true, false}, {302, false, false}, {322, true, true}};
    for (const Row& row : rows) {
        CR7ADevice* d = AddModel(row.model);
        Panel(d).ShowPage(5);
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(Visible(Panel(d).GetModeSelector(s)), s < 2 ? row.inputs : row.outputs) << row.model << " " << s;
        core.RemoveDevice(d->GetKey(), false);
        other = nullptr;
    }
}

TEST_F(R7APanelTest, TheKeyboardOrderFollowsThePageAndTheView)
{
    Panel().ShowPage(0);
    std::vector<CBaseControl*> tabs = Panel().GetTabList();
    // The 72 entries are 4 compressor controls from channel 0, then 32 crosspoint texts ordered
    // slot by slot across the eight outputs (channel 4's slot 1 sits at 12, eight after slot 0 at
    // 4), then 36 from index 36 on, ending at channel 11's name.
    ASSERT_EQ(tabs.size(), 4u + 32u + 36u);
    EXPECT_EQ(tabs[0], Panel().GetChannel(0).comp[0]);
    EXPECT_EQ(tabs[4], Panel().GetChannel(4).xpText[0]);
    EXPECT_EQ(tabs[12], Panel().GetChannel(4).xpText[1]);
    EXPECT_EQ(tabs[36], Panel().GetChannel(0).delay);
    EXPECT_EQ(tabs.back(), Panel().GetChannel(11).name);

    Panel().SetMainView(10);
    Panel().ShowPage(0);
    tabs = Panel().GetTabList();
    // In the limiters view, 8 limiter entries replace the 32 crosspoint texts; the first of them,
    // at index 4, is channel 4's limiter[0].
    ASSERT_EQ(tabs.size(), 4u + 8u + 36u);
    EXPECT_EQ(tabs[4], Panel().GetChannel(4).limiter[0]);

    Panel().ShowPage(1);
    Panel().SelectChannel(7);
    tabs = Panel().GetTabList();
    // Output 7 on the EQ page gives high-pass frequency, then gain, Q and frequency for each of 16
    // bands (48 entries), then low-pass frequency.
    ASSERT_EQ(tabs.size(), 1u + 48u + 1u);
    EXPECT_EQ(tabs[0], Panel().GetChannel(7).hpFreq);
    EXPECT_EQ(tabs[1], Panel().GetChannel(7).bandGain[0]);
    EXPECT_EQ(tabs[2], Panel().GetChannel(7).bandQ[0]);
    EXPECT_EQ(tabs[3], Panel().GetChannel(7).bandFreq[0]);
    EXPECT_EQ(tabs.back(), Panel().GetChannel(7).lpFreq);

    Panel().ShowPage(4);
    // Page 4 contributes no keyboard stops at all.
    EXPECT_TRUE(Panel().GetTabList().empty());
}

TEST_F(R7APanelTest, ARefreshRepaintsTheViewOnlyWhenSomethingWasShownOrHidden)
{
    Show(1000, 760);
    Panel().ShowPage(0);
    // With nothing changed since ShowPage, RefreshPage returns no dirty rectangles.
    EXPECT_TRUE(Panel().RefreshPage().empty());

    Info().lockWord = 0x20000 | 1;
    Info().permissionWord = 0x2;
    // The new lock words are picked up by RefreshPage alone, without ShowPage. It hides channel
    // 0's fader and reports the whole 1000 by 760 view as one rectangle.
    const std::vector<CIntRect> dirty = Panel().RefreshPage();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], CIntRect(0, 0, 1000, 760));
    EXPECT_FALSE(Visible(Panel().GetChannel(0).fader));
    // Once applied, a further refresh finds nothing to show or hide and returns nothing.
    EXPECT_TRUE(Panel().RefreshPage().empty());
}

TEST_F(R7APanelTest, AClickAwayClosesTheModuleLibraryAndAClickInsideKeepsIt)
{
    Show(1000, 760);
    Panel().SetModuleLibraryShown(true);
    Panel().ShowPage(0);
    ASSERT_TRUE(Visible(Panel().GetLibraryView()));
    // Presses and releases the left button at the rectangle's centre, as one click.
    auto press = [&](const CIntRect& r) {
        const CIntPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        std::vector<CIntRect> dirty;
        Panel().OnMouse(MOUSE_LBUTTONDOWN, &p, MK_LBUTTON, &dirty, 0);
        Panel().OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
    };
    // A click inside the library view keeps it open; a click on channel 0's compressor graph
    // closes and hides it.
    press(Panel().GetLibraryView()->GetControlRect());
    EXPECT_TRUE(Panel().IsModuleLibraryShown());
    press(Panel().GetChannel(0).compGraph->GetControlRect());
    EXPECT_FALSE(Panel().IsModuleLibraryShown());
    EXPECT_FALSE(Visible(Panel().GetLibraryView()));
}

} // namespace
