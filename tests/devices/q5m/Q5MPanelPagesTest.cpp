// Which controls the Q5M panel shows: model, sample rate, lock and permissions, the routing mode and view, the
// channel selection of the EQ and DEQ pages, the lock caption and the keyboard order.
#include "tests/devices/q5m/Q5MPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDEQControl.h"
#include "controls/CFaderControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"

#include <functional>
#include <string>

namespace {

using PageProbe = std::function<const CBaseControl*(const CQ5MControlPanel&)>;

// One visibility case: how the device is set up, which page and main view to show, which control
// to probe, and whether it should be visible.
struct Rule {
    const char* what;
    std::int32_t model;
    int rate;                  // 0: the model's own
    std::uint32_t permissions; // with the lock and restricted access when not 0
    int page;
    // In the rows below, 8 is the routing view and 9 the limiter view.
    int view; // main-page view
    PageProbe control;
    bool visible;
};

const CBaseControl* Header(const CQ5MControlPanel& p, int id)
{
    return p.GetHeaderButton(id);
}

// Rows differ in one setting at a time. For example, 0x20 alone keeps the DEQ tab while 0x20 |
// 0x20000 hides it, and the store bit 0x4000000 hides Store but not Recall.
const Rule kRules[] = {
    // The tab row.
    {"DEQ tab at 48 kHz", 201, 48000, 0, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 2); }, true},
    {"DEQ tab at 96 kHz", 201, 96000, 0, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 2); }, false},
    {"DEQ tab with both DEQ views off", 201, 48000, 0x20 | 0x20000, 3, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 2); }, false},
    {"DEQ tab with the input DEQ view off", 201, 48000, 0x20, 3, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 2); }, true},
    {"EQ tab with both EQ views off", 201, 0, 0x8 | 0x8000, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 1); }, false},
    {"Limiters tab with the limiter view off", 201, 0, 0x200000, 5, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 9); }, false},
    {"Limiters tab unlocked", 201, 0, 0, 5, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 9); }, true},
    // The main page.
    {"knobs in mix-matrix routing", 201, 0, 0, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(5).xpKnob[2]; }, true},
    {"knobs in the limiter view", 201, 0, 0, 0, 9,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(5).xpKnob[2]; }, false},
    {"knobs with the matrix view off", 201, 0, 0x800, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(5).xpKnob[2]; }, false},
    {"limiter attack in the limiter view", 201, 0, 0, 0, 9,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(6).limiter[1]; }, true},
    {"limiter attack in the routing view", 201, 0, 0, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(6).limiter[1]; }, false},
    {"clip threshold at 48 kHz", 201, 48000, 0, 0, 9,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(6).limiter[3]; }, true},
    {"clip threshold at 96 kHz", 201, 96000, 0, 0, 9,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(6).limiter[3]; }, false},
    {"input fader with input gains off", 201, 0, 0x2, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(1).fader; }, false},
    {"output fader with input gains off", 201, 0, 0x2, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(4).fader; }, true},
    {"output mute with output mutes off", 201, 0, 0x2000000, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(4).mute; }, false},
    {"input compressor with its view off", 201, 0, 0x200, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(0).comp[2]; }, false},
    {"level meter with input gains off", 201, 0, 0x2, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(0).meter; }, true},
    {"routing wizard with its bit", 201, 0, 0x10000000, 0, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return Header(p, 21); }, false},
    // The Monitor page.
    {"monitor limiter threshold", 201, 0, 0, 5, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(7).limiter[0]; }, true},
    {"monitor limiter attack", 201, 0, 0, 5, 9,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(7).limiter[1]; }, false},
    {"monitor output delay with its view off", 201, 0, 0x80000, 5, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetChannel(7).delay; }, false},
    // Presets and System pages.
    {"Store with the store bit", 201, 0, 0x4000000, 3, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(12); }, false},
    {"Recall with the store bit", 201, 0, 0x4000000, 3, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(13); }, true},
    {"Reset with the files bit", 201, 0, 0x80000000, 3, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(25); }, false},
    {"output AES pair on model 201", 201, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetModeCombo(3); }, true},
    {"output AES pair on model 202", 202, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetModeCombo(3); }, false},
    {"input AES pair on model 202", 202, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetModeCombo(1); }, true},
    {"input AES pair with AES editing off", 202, 0, 0x40000000, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetModeCombo(1); }, false},
    {"input AES pair on model 216", 216, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetModeCombo(0); }, false},
    {"sample-rate switch on model 201", 201, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(19); }, true},
    {"sample-rate switch with its bit", 201, 0, 0x20000000, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(19); }, false},
    {"sample-rate switch on fixed-rate model 202", 202, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(19); }, false},
    {"firmware upgrade offline", 201, 0, 0, 4, 8,
     [](const CQ5MControlPanel& p) -> const CBaseControl* { return p.GetPageButton(10); }, false},
};

TEST_F(Q5MPanelTest, EachControlFollowsTheModelRateLockAndPermissions)
{
    // Each rule gets a fresh device through Make, so one rule's lock or rate never reaches the
    // next.
    for (const Rule& r : kRules) {
        CQ5MDevice* d = Make(r.model);
        // The rate and the lock are set before the view and the page, because ShowPage decides
        // what is visible from the device's state at that moment. The panel is never hosted, so
        // only visibility is checked, not layout.
        if (r.rate != 0)
            d->GetInfo().sampleRate = r.rate;
        if (r.permissions != 0)
            Restrict(d, r.permissions);
        CQ5MControlPanel& panel = Panel(d);
        panel.SetMainView(r.view);
        panel.ShowPage(r.page);
        EXPECT_EQ(Visible(r.control(panel)), r.visible) << r.what;
    }
}

TEST_F(Q5MPanelTest, RoutingButtonsReplaceKnobsOutsideMixMatrixRouting)
{
    CQ5MDevice* d = Make(201);
    // The routing mode is set in the device's header before the page is shown, so ShowPage picks
    // the buttons over the knobs.
    d->GetCurrentHeader().routingMode = 2;
    Panel(d).ShowPage(0);
    EXPECT_TRUE(Visible(Panel(d).GetChannel(8).xpButton[1]));
    EXPECT_FALSE(Visible(Panel(d).GetChannel(8).xpKnob[1]));
    EXPECT_FALSE(Visible(Panel(d).GetChannel(8).xpText[1]));
}

TEST_F(Q5MPanelTest, TheEQPageMovesASelectionItsPermissionsHide)
{
    struct Case {
        std::uint32_t permissions;
        int selected;
        int expected;
    };
    // Channels 0 to 3 are inputs and 4 up are outputs. With 0x8, input 2 is moved to channel 4.
    // With 0x8000, channel 6 is moved to channel 0. With neither bit, channel 6 stays.
    const Case cases[] = {{0x8, 2, 4}, {0x8000, 6, 0}, {0, 6, 6}};
    for (const Case& c : cases) {
        CQ5MDevice* d = Make(201);
        // Restrict is called in every case, even with no case bits, so each case runs locked with
        // the 0x1 bit set.
        Restrict(d, c.permissions | 0x1);
        CQ5MControlPanel& panel = Panel(d);
        panel.SelectChannel(c.selected);
        panel.ShowPage(1);
        EXPECT_EQ(panel.GetSelectedChannel(), c.expected) << c.permissions;
        EXPECT_TRUE(Visible(panel.GetChannel(c.expected).peq));
        // Checks another channel's EQ graph: channel 1 when the selection ended on 0, otherwise
        // channel 0.
        EXPECT_FALSE(Visible(panel.GetChannel(c.expected == 0 ? 1 : 0).peq));
    }
}

TEST_F(Q5MPanelTest, TheDEQPageShowsTheSelectedChannelsSideAndRebindsToIt)
{
    CQ5MDevice* d = Make(201);
    CQ5MControlPanel& panel = Panel(d);
    // The DEQ page is shown before the selection changes and again after it. The second ShowPage
    // is what rebinds the bands to channel 6.
    panel.ShowPage(2);
    panel.SelectChannel(6);
    panel.ShowPage(2);
    EXPECT_FALSE(Visible(panel.GetDeqBands(false)[0].threshold));
    EXPECT_TRUE(Visible(panel.GetDeqBands(true)[1].threshold));
    const CParamAddress& bound = panel.GetDeqBands(true)[1].threshold->GetAddress();
    // Band 1's threshold is bound to channel 6. The graph's address differs only in the fifth
    // field, 0 instead of the band's 1.
    EXPECT_EQ(bound, CParamAddress(d->GetKey(), 6, 6, 5, 1, 0));
    EXPECT_EQ(panel.GetDEQGraph()->GetAddress(), CParamAddress(d->GetKey(), 6, 6, 5, 0, 0));
}

TEST_F(Q5MPanelTest, TheLockCaptionFollowsTheLockOnEveryPageShown)
{
    CQ5MDevice* d = Make(201);
    CQ5MControlPanel& panel = Panel(d);
    // A nonzero lock word is enough for the caption to offer unlocking. No restricted-access bit
    // is needed.
    d->GetInfo().lockWord = 0x1234;
    panel.ShowPage(0);
    EXPECT_EQ(panel.GetPageButton(31)->GetCaption(), "Unlock Device");
    d->GetInfo().lockWord = 0;
    // A different page is shown after the change, so the caption is updated by whichever page is
    // shown, not only the one where the lock changed.
    panel.ShowPage(3);
    EXPECT_EQ(panel.GetPageButton(31)->GetCaption(), "Lock Device");
}

TEST_F(Q5MPanelTest, OnlyTheMainEQAndMonitorPagesHaveAKeyboardOrder)
{
    // The ten-channel model makes the counts differ from those of a twelve-channel one.
    CQ5MDevice* d = Make(206); // 10 channels
    CQ5MControlPanel& panel = Panel(d);
    struct Case {
        int page;
        std::size_t count;
    };
    // Main: 4 compressor thresholds, 4 x 6 crosspoints, then delay, gain and name of 10 channels. EQ of input 0:
    // high-pass and 6 x 3 band fields. Monitor: 6 limiter thresholds and the 30 strip fields.
    const Case cases[] = {{0, 4 + 24 + 30}, {1, 1 + 18}, {2, 0}, {3, 0}, {4, 0}, {5, 6 + 30}};
    // The pages are shown in turn on one panel. Each expected count is for that page alone, so the
    // list is rebuilt by every ShowPage rather than added to.
    for (const Case& c : cases) {
        panel.ShowPage(c.page);
        EXPECT_EQ(panel.GetTabList().size(), c.count) << c.page;
    }
}

} // namespace
