// The R7C panel's Output Routing, Failover and Modules pages: the combos' bindings and items, the module tiles'
// bindings and visibility, the module library list, the grids at 840 x 700 and at 144 dpi, the tile columns of
// slots the routing map lost, what the painting draws, and an edit that reaches an emulated R7C and survives going
// offline and online. Pictures of the three pages are written when SONDERA_SCREENSHOT_DIR names a folder.
#include "tests/devices/r7c/R7CPanelOnlineFixture.h"

#include "comm/CDeviceMessage.h"
#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGraphics.h"
#include "controls/CLoadProgressControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "panels/CLibraryView.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;
using Pages = R7CRoutingPages;

// Kind labels in value order, so a label's index is the value its combo item carries. Routing
// combos are expected to offer all seven, and failover combos only the first four, ending at
// "Dante in.".
const std::vector<std::string> kRoutePageTestKinds = {"Unused Source", "Analogue in.", "AES in.",     "Dante in.",
                                                      "Failover",      "Input Proc.",  "Output Proc."};

// Reads every item as a label and value pair in combo order, so one EXPECT_EQ checks labels,
// values and order together.
std::vector<std::pair<std::string, int32_t>> RoutePageItems(const CComboBoxControl* combo)
{
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t n = 0; n < combo->GetItemCount(); ++n)
        items.emplace_back(combo->GetItemText(n), combo->GetItemValue(n));
    return items;
}

// Builds the first count kinds with value equal to index, as a combo's expected items. count must
// not exceed seven, the table's size.
std::vector<std::pair<std::string, int32_t>> RoutePageKindItems(int count)
{
    std::vector<std::pair<std::string, int32_t>> items;
    for (int k = 0; k < count; ++k)
        items.emplace_back(kRoutePageTestKinds[std::size_t(k)], k);
    return items;
}

// Labels count from one while values count from zero: a count of 3 gives ("Channel 1", 0),
// ("Channel 2", 1), ("Channel 3", 2).
std::vector<std::pair<std::string, int32_t>> RoutePageChannelItems(int count)
{
    std::vector<std::pair<std::string, int32_t>> items;
    for (int n = 0; n < count; ++n)
        items.emplace_back("Channel " + std::to_string(n + 1), n);
    return items;
}

// Membership compares control pointers against the page's own control list, not against
// visibility, so it holds even for controls currently hidden.
bool RoutePageListed(const C& panel, int page, const CBaseControl* control)
{
    const auto& list = panel.PageControls(page);
    return std::find(list.begin(), list.end(), control) != list.end();
}

// What the painting of the shown page draws over the region (the whole view when none).
Pages::PaintLog RoutePagePaint(C& panel, const CIntRect* region = nullptr)
{
    // The log is attached only for this one paint and returned by value. With a region, only the
    // background under it is drawn. Otherwise static-layer caching is switched off before the full
    // redraw, and it is not switched back on here.
    Pages::PaintLog log;
    panel.SetRoutingPaintLog(&log);
    if (region != nullptr) {
        panel.DrawBackground(region);
    } else {
        panel.SetStaticLayerCaching(false);
        panel.RedrawVisible();
    }
    // Detached before returning, because the panel would otherwise keep a pointer to this local
    // log after the function ends.
    panel.SetRoutingPaintLog(nullptr);
    return log;
}

// Returns pointers into log.texts in painting order. They stay valid only while that log lives
// unchanged, so callers keep the log alive while using them.
std::vector<const Pages::PaintLog::Text*> RoutePageTexts(const Pages::PaintLog& log, const std::string& text)
{
    std::vector<const Pages::PaintLog::Text*> found;
    for (const Pages::PaintLog::Text& t : log.texts)
        if (t.text == text)
            found.push_back(&t);
    return found;
}

// Integer division rounds down on odd sums: a combo spanning 147 to 163 has centre 155.
int RoutePageCentreY(const CBaseControl* c)
{
    return (c->GetControlRect().top + c->GetControlRect().bottom) / 2;
}

// A fader spanning 43 to 67 has centre 55.
int RoutePageCentreX(const CBaseControl* c)
{
    return (c->GetControlRect().left + c->GetControlRect().right) / 2;
}

} // namespace

TEST_F(R7CPanelTest, RoutingAndFailoverCombosCarryTheirEventsKindsAndChannels)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const Pages& r = panel.GetRoutingPages();
    const int32_t key = d->GetKey();
    struct Set {
        const char* name;
        const Pages::Row* rows;
        int count;
        int32_t kindEvent;
        int32_t channels;
    };
    // Each output group binds its kind combo to one event and its channel combo to the next event,
    // with the row index in the fifth address field. The pairs are 55/56 for analogue, 57/58 for
    // AES and 59/60 for Dante, and only Dante rows offer 16 channels.
    for (const Set& set : {Set{"analogue", r.analogue.data(), 8, 55, 8}, Set{"AES", r.aes.data(), 8, 57, 8},
                           Set{"Dante", r.dante.data(), 16, 59, 16}})
        for (int n = 0; n < set.count; ++n) {
            SCOPED_TRACE(std::string(set.name) + " row " + std::to_string(n));
            const Pages::Row& row = set.rows[n];
            EXPECT_EQ(row.kind->GetAddress(), CParamAddress(key, -1, 0, set.kindEvent, n, 0));
            EXPECT_EQ(row.channel->GetAddress(), CParamAddress(key, -1, 0, set.kindEvent + 1, n, 0));
            EXPECT_EQ(RoutePageItems(row.kind), RoutePageKindItems(7));
            EXPECT_EQ(RoutePageItems(row.channel), RoutePageChannelItems(set.channels));
            EXPECT_TRUE(RoutePageListed(panel, Page::kOutputRouting, row.kind));
            EXPECT_TRUE(RoutePageListed(panel, Page::kOutputRouting, row.channel));
        }
    // Failover rows are flattened input-major: input i, priority p sits at 3 * i + p. The input
    // goes in the third address field and the priority in the fifth, on events 65 and 66.
    for (int i = 0; i < 8; ++i)
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE("failover input " + std::to_string(i) + " priority " + std::to_string(p));
            const Pages::Row& row = r.failover[std::size_t(3 * i + p)];
            EXPECT_EQ(row.kind->GetAddress(), CParamAddress(key, -1, i, 65, p, 0));
            EXPECT_EQ(row.channel->GetAddress(), CParamAddress(key, -1, i, 66, p, 0));
            EXPECT_EQ(RoutePageItems(row.kind), RoutePageKindItems(4));
            EXPECT_EQ(RoutePageItems(row.channel), RoutePageChannelItems(8));
            EXPECT_TRUE(RoutePageListed(panel, Page::kFailover, row.kind));
            // Failover combos belong to the Failover page alone, so showing the routing page never
            // lays them out.
            EXPECT_FALSE(RoutePageListed(panel, Page::kOutputRouting, row.kind));
        }
}

TEST_F(R7CPanelTest, ChannelListsFollowTheKindTheDeviceHolds)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const Pages& r = panel.GetRoutingPages();
    struct Case {
        const char* what;
        int page;
        int32_t event;
        int32_t word2;
        int32_t row;
        int32_t kind;
        const CComboBoxControl* combo;
        int channels;
    };
    // A kind of 3 (Dante in.) gives sixteen channels, and any other kind gives eight. In the
    // failover cases, word2 is the input and row is the priority: input 5, priority 0 is failover
    // row 15.
    const Case cases[] = {
        {"analogue output to Dante", Page::kOutputRouting, 55, 0, 2, 3, r.analogue[2].channel, 16},
        {"analogue output back to AES", Page::kOutputRouting, 55, 0, 2, 2, r.analogue[2].channel, 8},
        {"Dante output to Output Proc.", Page::kOutputRouting, 59, 0, 15, 6, r.dante[15].channel, 8},
        {"AES output to Failover", Page::kOutputRouting, 57, 0, 7, 4, r.aes[7].channel, 8},
        {"failover source to Dante", Page::kFailover, 65, 5, 0, 3, r.failover[15].channel, 16},
        {"failover source back to unused", Page::kFailover, 65, 5, 0, 0, r.failover[15].channel, 8},
    };
    // The cases run in order and build on each other. "back to AES" follows "to Dante" on the same
    // row, so it proves the list shrinks from 16 to 8 rather than merely starting at 8.
    for (const Case& c : cases) {
        panel.ShowPage(c.page);
        Event(d, c.event, c.kind, c.word2, c.row);
        panel.RefreshPage();
        EXPECT_EQ(RoutePageItems(c.combo), RoutePageChannelItems(c.channels)) << c.what;
    }
    // A failover list offers no kind past Dante, so a stray kind leaves its channels alone.
    Pages::FillChannelItems(r.failover[0].channel, 3, 3);
    Pages::FillChannelItems(r.failover[0].channel, 4, 3);
    EXPECT_EQ(RoutePageItems(r.failover[0].channel), RoutePageChannelItems(16));
}

TEST_F(R7CPanelTest, ModuleTilesAreBoundToTheirSlots)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const int32_t key = d->GetKey();
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const Pages::Tile& t = panel.GetRoutingPages().tiles[std::size_t(s)];
        // Most tile controls use the -2 address family with the slot in the fifth field. The fader
        // and gain text share one address and so show the same value. Edit alone uses the -1
        // family on event 2.
        const std::pair<const CBaseControl*, CParamAddress> bindings[] = {
            {t.name, CParamAddress(key, -2, 100, 101, s, 0)},   {t.gainText, CParamAddress(key, -2, 0, 0, s, 0)},
            {t.fader, CParamAddress(key, -2, 0, 0, s, 0)},      {t.mute, CParamAddress(key, -2, 0, 1, s, 0)},
            {t.delay, CParamAddress(key, -2, 2, 0, s, 0)},      {t.polarity, CParamAddress(key, -2, 0, 2, s, 0)},
            {t.edit, CParamAddress(key, -1, 0, 2, s, 0)},       {t.record, CParamAddress(key, -2, 100, 102, s, 0)},
            {t.display, CParamAddress(key, -2, 100, 107, s, 0)}};
        for (const auto& [control, address] : bindings) {
            EXPECT_EQ(control->GetAddress(), address);
            EXPECT_TRUE(RoutePageListed(panel, Page::kModules, control));
        }
    }
    const Pages& r = panel.GetRoutingPages();
    EXPECT_EQ(r.loadModule->GetAddress(), CParamAddress(key, -1, 0, 41, 0, 0));
    EXPECT_EQ(r.moduleLibrary->GetAddress(), CParamAddress(key, -1, 0, 54, 0, 0));
    EXPECT_EQ(r.library->GetAddress(), CParamAddress(key, -1, 0, 53, 0, 0));
    // The list is drawn over the tiles: it comes after them in the Modules page's list, and on no other page.
    const auto& modules = panel.PageControls(Page::kModules);
    // ASSERT, because the loop below compares iterators against this one and would be meaningless
    // if the list were missing.
    const auto list = std::find(modules.begin(), modules.end(), r.library);
    ASSERT_NE(list, modules.end());
    // A tile control absent from the page's list would yield end(), which is never before list, so
    // absence fails this check too.
    for (const Pages::Tile& t : r.tiles)
        for (const CBaseControl* c : t.All())
            EXPECT_LT(std::find(modules.begin(), modules.end(), c), list);
    for (int page : {0, 1, 2, 3, 4, 45, 64})
        EXPECT_FALSE(RoutePageListed(panel, page, r.library)) << page;

    // "Edit" opens the slot's first output on the Output Proc page.
    Event(d, 2, 1, 0, 3);
    EXPECT_EQ(d->GetPanelState().page, Page::kOutputProc);
    EXPECT_EQ(d->GetPanelState().selectedModuleSlot, 3);
}

TEST_F(R7CPanelTest, TheModulesPageShowsTheTilesOfLoadedSlotsAndTheLibraryOnRequest)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const Pages& r = panel.GetRoutingPages();
    // A default CUUID marks slot 5 as holding no module, so its tile must stay hidden even on the
    // Modules page.
    d->GetModuleSlot(5).identifier = CUUID();
    panel.ShowPage(Page::kModules);
    for (int s = 0; s < 8; ++s)
        for (const CBaseControl* c : r.tiles[std::size_t(s)].All())
            EXPECT_EQ(Visible(c), s != 5) << "slot " << s;
    EXPECT_TRUE(Visible(r.loadModule));
    EXPECT_TRUE(Visible(r.moduleLibrary));
    EXPECT_FALSE(Visible(r.library));

    // The list stands over the right-hand tiles: those it covers give way to it.
    Event(d, 54);
    ASSERT_TRUE(Visible(r.library));
    const CIntRect list = r.library->GetControlRect();
    for (int s = 0; s < 8; ++s) {
        if (s == 5)
            continue;
        for (const CBaseControl* c : r.tiles[std::size_t(s)].All())
            EXPECT_EQ(Visible(c), !RectIntersects(c->GetControlRect(), &list)) << "slot " << s;
    }
    // Slot 7's column lies at the right edge, under the list, while slot 0's column lies at the
    // left, clear of it.
    EXPECT_FALSE(Visible(r.tiles[7].fader));
    EXPECT_TRUE(Visible(r.tiles[0].fader));

    std::vector<CIntRect> dirty;
    const CIntPoint inside(list.left + 10, list.top + 10);
    panel.OnMouse(MOUSE_LBUTTONDOWN, &inside, MK_LBUTTON, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONUP, &inside, 0, &dirty, 0);
    EXPECT_TRUE(Visible(r.library)) << "a press inside the list keeps it";
    // A press in the bottom-left margin, outside the list, closes it and returns moduleViewMode to
    // 0. That brings back the tiles it covered.
    const CIntPoint margin(3, 695);
    panel.OnMouse(MOUSE_LBUTTONDOWN, &margin, MK_LBUTTON, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONUP, &margin, 0, &dirty, 0);
    EXPECT_FALSE(Visible(r.library));
    EXPECT_EQ(d->GetPanelState().moduleViewMode, 0);
    EXPECT_TRUE(Visible(r.tiles[7].fader));

    // Leaving the Modules page hides the tiles and the header buttons, so they cannot catch clicks
    // on other pages.
    panel.ShowPage(Page::kOutputRouting);
    EXPECT_FALSE(Visible(r.tiles[0].fader));
    EXPECT_FALSE(Visible(r.loadModule));
}

TEST_F(R7CPanelTest, RoutingPagesMatchTheirGoldenPlacesAt840By700)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown(840, 700));
    const Pages& r = panel.GetRoutingPages();
    for (int n = 0; n < 8; ++n) {
        // At 96 dpi, the usable height is 700 - 100 = 600. An eight-row group's pitch is (300 - 10
        // - 40) / 16 = 15, giving 140 + 15 * (2n + 1) = 155 + 30n. AES rows sit 300 lower.
        EXPECT_EQ(RoutePageCentreY(r.analogue[std::size_t(n)].kind), 155 + 30 * n) << n;
        EXPECT_EQ(RoutePageCentreY(r.aes[std::size_t(n)].channel), 455 + 30 * n) << n;
    }
    // The Dante pitch is (600 - 40) / 32 = 17, giving 140 + 17 * (2n + 1) = 157 + 34n.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(RoutePageCentreY(r.dante[std::size_t(n)].kind), 157 + 34 * n) << n;
    // The column width is (420 - 70) / 2 = 175. A kind combo starts at 40, a channel combo ends at
    // 420 - 20 = 400, and each spans 8 above and below its row centre.
    EXPECT_EQ(r.analogue[0].kind->GetControlRect(), CIntRect(40, 147, 215, 163));
    EXPECT_EQ(r.analogue[0].channel->GetControlRect(), CIntRect(225, 147, 400, 163));
    EXPECT_EQ(r.dante[0].kind->GetControlRect(), CIntRect(460, 149, 635, 165));
    EXPECT_EQ(r.dante[0].channel->GetControlRect(), CIntRect(645, 149, 820, 165));

    // Card centres are 840 / 8 = 105 times 1, 3, 5 and 7. Inputs 4 to 7 reuse the same four
    // columns in the lower half.
    const int centres[] = {105, 315, 525, 735};
    for (int i = 0; i < 8; ++i) {
        const CIntRect kind = r.failover[std::size_t(3 * i)].kind->GetControlRect();
        EXPECT_EQ(RoutePageCentreX(r.failover[std::size_t(3 * i)].kind), centres[i % 4]) << i;
        EXPECT_EQ(kind.Width(), 156) << i;
        EXPECT_EQ(kind.top, i < 4 ? 160 : 460) << i;
        // Priorities are 70 apart, and a channel sits 15 + 10 below its kind. So priority 2's
        // channel top is 140 + 25 below the card's first kind.
        EXPECT_EQ(r.failover[std::size_t(3 * i + 2)].channel->GetControlRect().top, kind.top + 140 + 25) << i;
    }

    // Tiles 98 wide, 6 apart: slot 0's column is centred on 55.
    const Pages::Tile& t = r.tiles[0];
    EXPECT_EQ(t.fader->GetControlRect(), CIntRect(43, 150, 67, 550));
    EXPECT_EQ(t.gainText->GetControlRect(), CIntRect(29, 555, 81, 570));
    EXPECT_EQ(t.polarity->GetControlRect(), CIntRect(30, 580, 80, 595));
    EXPECT_EQ(t.mute->GetControlRect(), CIntRect(30, 605, 80, 620));
    EXPECT_EQ(t.delay->GetControlRect(), CIntRect(30, 645, 80, 660));
    EXPECT_EQ(t.display->GetControlRect(), CIntRect(10, 670, 100, 685));
    EXPECT_EQ(t.name->GetControlRect(), CIntRect(6, 75, 104, 95));
    EXPECT_EQ(t.record->GetControlRect(), CIntRect(10, 100, 100, 120));
    EXPECT_EQ(t.edit->GetControlRect(), CIntRect(25, 125, 85, 145));
    // The tile pitch is 98 + 6 = 104, so slot 7's centre is 104 * 8 - 49 = 783.
    EXPECT_EQ(RoutePageCentreX(r.tiles[7].fader), 783);
    EXPECT_EQ(r.loadModule->GetControlRect(), CIntRect(732, 31, 832, 49));
    EXPECT_EQ(r.moduleLibrary->GetControlRect(), CIntRect(732, 51, 832, 69));
    EXPECT_EQ(r.library->GetControlRect(), CIntRect(590, 70, 838, 398));
}

TEST_F(R7CPanelTest, RoutingPagesFollowTheirRulesAtEveryResolution)
{
    struct Size {
        int dpi;
        int width;
        int height;
    };
    for (const Size& size : {Size{96, 840, 700}, Size{144, 1260, 1050}, Size{144, 1000, 900}}) {
        SCOPED_TRACE(std::to_string(size.dpi) + " dpi, " + std::to_string(size.width) + " x " +
                     std::to_string(size.height));
        ScopedScreenDpi dpi(size.dpi);
        CSwitchableR7C* d = MakeShown(size.width, size.height);
        C& panel = Panel(d);
        const Pages& r = panel.GetRoutingPages();
        const int W = size.width;
        const int H = size.height;
        auto S = [](int n) { return ScaleDpi(n); };

        // The expectations below restate the layout as formulas. At 96 dpi and 840 x 700 they
        // reduce to the golden numbers above. The 1000 x 900 size checks that the rules hold when
        // width and height do not scale together.
        const int available = H - S(100);
        const int column = (W / 2 - S(70)) / 2;
        // Integer division truncates here, so row pitches do not scale exactly with dpi. The
        // comparison must use these same truncated values.
        const int p8 = (available / 2 - S(10) - S(40)) / 16;
        const int p16 = (available - S(40)) / 32;
        auto row = [&](const Pages::Row& row, int y, int kindLeft, int channelRight) {
            EXPECT_EQ(row.kind->GetControlRect(), CIntRect(kindLeft, y - S(16) / 2, kindLeft + column, y + S(16) / 2));
            EXPECT_EQ(row.channel->GetControlRect(),
                      CIntRect(channelRight - column, y - S(16) / 2, channelRight, y + S(16) / 2));
        };
        for (int n = 0; n < 8; ++n) {
            row(r.analogue[std::size_t(n)], S(140) + p8 * (2 * n + 1), S(40), W / 2 - S(20));
            row(r.aes[std::size_t(n)], S(140) + p8 * (2 * n + 1) + available / 2, S(40), W / 2 - S(20));
        }
        for (int n = 0; n < 16; ++n)
            row(r.dante[std::size_t(n)], S(140) + p16 * (2 * n + 1), W / 2 + S(40), W - S(20));

        // W / 16 truncates before tripling: at a width of 1000, it gives 62, so half is 186 / 2 =
        // 93.
        const int half = (3 * (W / 16)) / 2;
        for (int i = 0; i < 8; ++i)
            for (int p = 0; p < 3; ++p) {
                // The input's column picks one of four centres, each an odd multiple of W / 8.
                const int x = (W / 8) * (2 * (i % 4) + 1);
                const int top = S(70) * p + S(160) + (i < 4 ? 0 : available / 2);
                const Pages::Row& f = r.failover[std::size_t(3 * i + p)];
                EXPECT_EQ(f.kind->GetControlRect(), CIntRect(x - half, top, x + half, top + S(15)));
                EXPECT_EQ(f.channel->GetControlRect(),
                          CIntRect(x - half, top + S(15) + S(10), x + half, top + 2 * S(15) + S(10)));
            }

        // Nine gaps of S(6) surround eight tiles. At 840 and 96 dpi, each tile is (840 - 54) / 8 =
        // 98 wide.
        const int tile = (W - 9 * S(6)) / 8;
        for (int s = 0; s < 8; ++s) {
            const int x = (tile + S(6)) * (s + 1) - tile / 2;
            const Pages::Tile& t = r.tiles[std::size_t(s)];
            EXPECT_EQ(t.fader->GetControlRect(), CIntRect(x - S(24) / 2, S(150), x + S(24) / 2, H - S(150))) << s;
            // Width 2 * (S(50) / 2) stays even, since the control is laid out as equal halves
            // around its centre.
            EXPECT_EQ(t.polarity->GetControlRect().Width(), 2 * (S(50) / 2)) << s;
            EXPECT_EQ(t.mute->GetControlRect().top, t.polarity->GetControlRect().bottom + S(10)) << s;
            EXPECT_EQ(t.delay->GetControlRect().top, t.mute->GetControlRect().bottom + S(25)) << s;
            EXPECT_EQ(t.name->GetControlRect(), CIntRect(x - tile / 2, S(75), x + tile / 2, S(75) + S(20))) << s;
            EXPECT_EQ(RoutePageCentreX(t.edit), x) << s;
        }
        const CIntRect load = r.loadModule->GetControlRect();
        EXPECT_EQ(load.right, W - S(2) - S(6));
        EXPECT_EQ(load.top, panel.GetDeviceNameText()->GetControlRect().bottom + S(2));
        EXPECT_EQ(r.library->GetControlRect(),
                  CIntRect(W - S(250), r.moduleLibrary->GetControlRect().bottom + S(1), W - S(2), H - S(302)));
        // The progress bar stands left of "Load Custom Module" on the header's line.
        EXPECT_EQ(panel.GetLoadProgress()->GetControlRect(),
                  CIntRect(load.left - S(75), load.top - S(5), load.left - S(10), load.bottom + S(5)));
    }
}

TEST(R7CRoutingTileColumns, SlotsStandInTheirRoutingPlacesAndLostOnesTakeTheFirstFreeColumn)
{
    // 255 in a position means the routing map does not hold that slot.
    constexpr int kNone = 255;
    struct Case {
        const char* what;
        std::array<bool, 8> loaded;
        std::array<int, 8> position;
        std::array<int, 8> columns;
    };
    const bool y = true;
    const bool n = false;
    // Loaded slots keep the column their position gives. A loaded slot without a position takes
    // the lowest column no other slot holds, with such slots served in slot order. Unloaded slots
    // get -1. In "two lost slots", columns 1 and 0 are taken, so slot 0 gets 2 and slot 2 gets 3.
    const Case cases[] = {
        {"factory order", {y, y, y, y, y, y, y, y}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"swapped", {y, y, y, y, y, y, y, y}, {3, 1, 2, 0, 4, 5, 6, 7}, {3, 1, 2, 0, 4, 5, 6, 7}},
        {"empty slots have no column",
         {y, n, y, n, n, n, n, n},
         {1, kNone, 0, kNone, kNone, kNone, kNone, kNone},
         {1, -1, 0, -1, -1, -1, -1, -1}},
        {"a lost slot takes the first free column",
         {y, y, y, n, n, n, n, n},
         {kNone, 0, 2, kNone, kNone, kNone, kNone, kNone},
         {1, 0, 2, -1, -1, -1, -1, -1}},
        {"two lost slots in slot order",
         {y, y, y, y, n, n, n, n},
         {kNone, 1, kNone, 0, kNone, kNone, kNone, kNone},
         {2, 1, 3, 0, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pages::TileColumns(c.loaded, c.position, 8), c.columns) << c.what;
}

TEST_F(R7CPanelTest, ALoadedSlotTheRoutingMapLostStaysOnThePage)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    auto& map = d->GetCurrentHeader().routingMap;
    // Slot 0 dropped out of the map; the others moved up one place.
    map = {1, 2, 3, 4, 5, 6, 7, 255};
    panel.ShowPage(Page::kModules);
    const Pages& r = panel.GetRoutingPages();
    EXPECT_EQ(RoutePageCentreX(r.tiles[1].fader), 55);
    EXPECT_EQ(RoutePageCentreX(r.tiles[0].fader), 783) << "the last column is the free one";
    EXPECT_TRUE(Visible(r.tiles[0].fader));
    // The lost slot's tile must fit inside the 840-wide view rather than be placed past its right
    // edge.
    EXPECT_LT(r.tiles[0].display->GetControlRect().right, 840);
}

TEST_F(R7CPanelTest, RoutingPagesPaintTheirTitlesNumbersAndBoxes)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const Pages& r = panel.GetRoutingPages();

    panel.ShowPage(Page::kOutputRouting);
    Pages::PaintLog log = RoutePagePaint(panel);
    struct Group {
        const char* title;
        const Pages::Row* rows;
        int count;
    };
    for (const Group& g : {Group{"Analogue Outputs", r.analogue.data(), 8}, Group{"AES Outputs", r.aes.data(), 8},
                           Group{"Dante Outputs", r.dante.data(), 16}}) {
        const auto titles = RoutePageTexts(log, g.title);
        ASSERT_EQ(titles.size(), 1u) << g.title;
        const CIntRect first = g.rows[0].kind->GetControlRect();
        // A group title spans the first kind combo's width, from 40 to 20 above its top.
        EXPECT_EQ(titles[0]->rect, CIntRect(first.left, first.top - 40, first.right, first.top - 20)) << g.title;
        for (int n = 0; n < g.count; ++n) {
            const CIntRect kind = g.rows[n].kind->GetControlRect();
            const CIntRect number(kind.left - 20, kind.top, kind.left, kind.bottom);
            // Numbers repeat across the three groups, so this only asks that some painted number
            // sits in the 20-wide strip left of this row's kind combo.
            const auto found = RoutePageTexts(log, std::to_string(n + 1));
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](auto* t) { return t->rect == number; }))
                << g.title << " row " << n + 1;
        }
    }
    // One box per output group. No "17" is painted, because the largest group has sixteen rows.
    EXPECT_EQ(log.boxes.size(), 3u);
    EXPECT_TRUE(RoutePageTexts(log, "17").empty());

    panel.ShowPage(Page::kFailover);
    log = RoutePagePaint(panel);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(RoutePageTexts(log, "Failover Channel " + std::to_string(i + 1)).size(), 1u) << i;
    for (int p = 0; p < 3; ++p) {
        const auto captions = RoutePageTexts(log, "Priority " + std::to_string(p + 1));
        ASSERT_EQ(captions.size(), 8u) << p;
        const CIntRect kind = r.failover[std::size_t(p)].kind->GetControlRect();
        // captions[0] is the first painted caption, the one for input 0. It is expected 20 above
        // that priority's kind combo.
        EXPECT_EQ(captions[0]->rect, CIntRect(kind.left, kind.top - 20, kind.right, kind.bottom - 20));
    }
    EXPECT_EQ(log.boxes.size(), 8u);
    // The strip above the first card alone: its title, no card.
    const CIntRect kind = r.failover[0].kind->GetControlRect();
    // The strip runs from 50 to 31 above the first card's kind combo. This catches the card title
    // but neither the card's box nor its priority caption.
    const CIntRect strip(kind.left, kind.top - 50, kind.right, kind.top - 31);
    log = RoutePagePaint(panel, &strip);
    EXPECT_TRUE(log.boxes.empty());
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0].text, "Failover Channel 1");

    // Columns count the loaded modules from the left, whichever slots hold them.
    for (int s : {0, 2, 3, 4, 6})
        d->GetModuleSlot(s).identifier = CUUID();
    // Only slots 1, 5 and 7 stay loaded, and the map places 7, 1 and 5 in columns 0, 1 and 2.
    d->GetCurrentHeader().routingMap = {7, 1, 5, 255, 255, 255, 255, 255};
    panel.ShowPage(Page::kModules);
    log = RoutePagePaint(panel);
    ASSERT_EQ(log.boxes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Boxes follow columns, not slots: column i spans 6 + 104i to 6 + 104i + 98, from 70 down
        // to 694.
        EXPECT_EQ(log.boxes[std::size_t(i)], CIntRect(6 + 104 * i, 70, 6 + 104 * i + 98, 694)) << i;
        EXPECT_EQ(RoutePageCentreX(r.tiles[std::size_t(i == 0 ? 7 : i == 1 ? 1 : 5)].fader), 55 + 104 * i);
    }
    const auto delays = RoutePageTexts(log, "Delay");
    ASSERT_EQ(delays.size(), 3u);
    // Each "Delay" label ends where its delay control begins. The first label painted belongs to
    // column 0, which holds slot 7.
    EXPECT_EQ(delays[0]->rect.bottom, r.tiles[7].delay->GetControlRect().top);
    for (int s = 0; s < 8; s++)
        d->GetModuleSlot(s).identifier = CUUID();
    panel.ShowPage(Page::kModules);
    EXPECT_TRUE(RoutePagePaint(panel).boxes.empty());
}

TEST_F(R7CPanelTest, PicturesOfTheRoutingFailoverAndModulesPages)
{
    for (int resolution : {96, 144}) {
        ScopedScreenDpi dpi(resolution);
        const bool large = resolution == 144;
        CSwitchableR7C* d = MakeShown(large ? 1260 : 840, large ? 1050 : 700);
        C& panel = Panel(d);
        const std::string suffix = "_" + std::to_string(resolution);
        d->GetModuleSlot(2).displayName = "Sub Array";
        // Dante row 4 is set to kind 3 with channel 12, and failover input 1, priority 0, to kind
        // 2 with channel 5. This puts non-default values into the pictures.
        Event(d, 59, 3, 0, 4);
        Event(d, 60, 12, 0, 4);
        Event(d, 65, 2, 1, 0);
        Event(d, 66, 5, 1, 0);
        for (const auto& [page, name] :
             {std::pair{Page::kOutputRouting, "r7c_routing_panel"}, std::pair{Page::kFailover, "r7c_failover_panel"},
              std::pair{Page::kModules, "r7c_modules_panel"}}) {
            panel.ShowPage(page);
            panel.RefreshPage();
            const Pages::PaintLog log = RoutePagePaint(panel);
            EXPECT_FALSE(log.texts.empty()) << name;
            // Each page must paint text and leave the graphics in an Ok state before its picture
            // is saved.
            EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok);
            SavePicture(panel, name + suffix);
        }
        // The library list is opened by its button's event, and the page is painted again before
        // its picture is taken.
        Event(d, 54);
        RoutePagePaint(panel);
        SavePicture(panel, "r7c_modules_library_panel" + suffix);
    }
}

namespace {

// Command codes counted among the commands the panel sends. The test expects each twice from the
// four picks below.
constexpr std::int32_t kRoutePageSetsCommand = 186;
constexpr std::int32_t kRoutePageTripletCommand = 184;

class R7CPanelRoutingOnlineTest : public R7CPanelOnlineFixture {
protected:
    // What the combo's user picks: its value through the model's change road, as the control sends it.
    void Pick(const CComboBoxControl* combo, int32_t value)
    {
        std::vector<CIntRect> dirty;
        // The dirty rectangles are collected only to satisfy the change call and then dropped.
        m_core->SetParamValue(CParamValue(combo->GetAddress(), value, PVT_INDEX), CParamChange{.dirtyRects = &dirty});
    }
};

} // namespace

TEST_F(R7CPanelRoutingOnlineTest, RoutingAndFailoverPicksReachTheDeviceAndSurviveGoingOfflineAndOnline)
{
    ScopedScreenDpi dpi(96);
    C& panel = Start();
    const Pages& r = panel.GetRoutingPages();
    // Discards the commands sent while starting, so the counts below cover only the four picks.
    TakeCommands();

    panel.ShowPage(Page::kOutputRouting);
    Pick(r.dante[3].kind, 3);
    Pick(r.dante[3].channel, 13);
    panel.ShowPage(Page::kFailover);
    // Row 3 * 2 is failover input 2, priority 0. Kind 2 keeps its list at eight channels, so 6 is
    // a valid pick.
    Pick(r.failover[3 * 2].kind, 2);
    Pick(r.failover[3 * 2].channel, 6);
    const std::vector<std::int32_t> commands = TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kRoutePageSetsCommand), 2);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kRoutePageTripletCommand), 2);

    // Releasing m_online takes the device offline, as the next check confirms.
    m_online.Release();
    EXPECT_FALSE(m_device->IsOnline());
    // Offline, the program forgets what it sent: only the device's own report can bring it back.
    m_device->m_sourceSets.setC[3].enable = 0;
    m_device->m_sourceSets.setC[3].source = 0;
    m_device->GetCurrentSettings().triplets[2].entries[0].enable = 0;
    m_device->GetCurrentSettings().triplets[2].entries[0].source = 0;
    Connect();
    panel.ShowPage(Page::kOutputRouting);
    panel.RefreshPage();
    EXPECT_EQ(m_device->GetValue(r.dante[3].kind->GetAddress()).GetInt(), 3);
    EXPECT_EQ(m_device->GetValue(r.dante[3].channel->GetAddress()).GetInt(), 13);
    // Because the kind returned as Dante, the channel combo must again offer sixteen channels, or
    // channel 13 could not be shown.
    EXPECT_EQ(RoutePageItems(r.dante[3].channel), RoutePageChannelItems(16));
    panel.ShowPage(Page::kFailover);
    EXPECT_EQ(m_device->GetValue(r.failover[3 * 2].kind->GetAddress()).GetInt(), 2);
    EXPECT_EQ(m_device->GetValue(r.failover[3 * 2].channel->GetAddress()).GetInt(), 6);
}
