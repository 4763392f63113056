// The address index of a panel: which controls a changed address reaches, in which order, and that it stays
// right while controls are re-bound, removed, widened beyond their object, or grouped into pages.

#include "controls/CControlIndex.h"

#include "controls/CControlGroup.h"
#include "controls/DrawingHelpers.h"
#include "tests/controls/TestPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A scope field set to this value matches any value in that position.
constexpr int32_t kAny = CMatchScope::kAny;

// A control with a scope of its own choosing and a Matches that accepts anything inside it, like the graphs that
// listen to every band of a channel.
class ScopedControl : public CountingControl {
public:
    ScopedControl(CBaseControlPanel* parent, const CIntRect& rect, const CParamAddress& address, CMatchScope scope)
        : CountingControl(parent, rect, address), scope(scope)
    {}
    // Returned from GetMatchScope, so the index files the control under this scope rather than its
    // own address. channelGraph, for example, has address object 3 but listens to all of channel
    // 2.
    CMatchScope scope;

    CMatchScope GetMatchScope() const override { return scope; }
    bool Matches(const CParamAddress* a) const override
    {
        // A change matches when the device, channel and object type each equal the scope's field
        // or that field is kAny.
        return (scope.deviceKey == kAny || a->GetDeviceKey() == scope.deviceKey) &&
               (scope.channel == kAny || a->GetChannel() == scope.channel) &&
               (scope.objectType == kAny || a->GetObjectType() == scope.objectType);
    }
};

class GroupPanel : public TestPanel {
public:
    using TestPanel::DeleteControl;

    // The nth control goes at x n*10 to n*10+8, so no two controls overlap.
    ScopedControl* AddScoped(const CParamAddress& address, CMatchScope scope)
    {
        const int n = int(GetMainList().size());
        return AddControl(std::make_unique<ScopedControl>(this, CIntRect(n * 10, 0, n * 10 + 8, 8), address, scope));
    }
};

// Clears every control's change counter, sends one change, and returns the controls whose counter
// rose. The result follows the main list order, so it shows which controls were asked, not the
// order of the calls. The dirty rectangles are discarded.
std::vector<CBaseControl*> Asked(CBaseControlPanel& panel, const CParamAddress& address)
{
    std::vector<CIntRect> dirty;
    std::vector<CBaseControl*> asked;
    for (CBaseControl* c : panel.GetMainList())
        static_cast<CountingControl*>(c)->changes = 0;
    panel.OnParameterChanged(&address, &dirty);
    for (CBaseControl* c : panel.GetMainList())
        if (static_cast<CountingControl*>(c)->changes > 0)
            asked.push_back(c);
    return asked;
}

// For the gain (5,2,1): channelGraph (5,2,any), exact, deviceWide (5,any,any) and everyGain
// (any,any,1) match. otherChannel (5,3,1) and otherDevice (6,2,1) do not.
TEST(ControlIndex, AChangeReachesTheControlsOfItsScopeInTheOrderTheyWereAdded)
{
    GroupPanel panel;
    const CParamAddress gain(5, 2, 1, 0, 0, 0);
    auto* channelGraph = panel.AddScoped({5, 2, 3, 0, 0, 0}, {5, 2, kAny});   // every object of channel 2
    auto* exact = panel.AddScoped(gain, CMatchScope::Of(gain));               // the gain's object
    auto* deviceWide = panel.AddScoped({5, -1, 0, 0, 0, 0}, {5, kAny, kAny}); // everything of device 5
    auto* everyGain = panel.AddScoped({5, 0, 1, 0, 0, 0}, {kAny, kAny, 1});   // object 1 anywhere
    auto* otherChannel = panel.AddScoped({5, 3, 1, 0, 0, 0}, {5, 3, 1});
    auto* otherDevice = panel.AddScoped({6, 2, 1, 0, 0, 0}, {6, 2, 1});

    const struct {
        const char* name;
        CParamAddress changed;
        std::vector<CBaseControl*> asked;
    } cases[] = {
        {"gain of channel 2", gain, {channelGraph, exact, deviceWide, everyGain}},
        {"EQ of channel 2", {5, 2, 3, 4, 1, 0}, {channelGraph, deviceWide}},
        {"gain of channel 3", {5, 3, 1, 0, 0, 0}, {deviceWide, everyGain, otherChannel}},
        {"gain of device 6", {6, 2, 1, 0, 0, 0}, {everyGain, otherDevice}},
        {"nothing there", {7, 0, 9, 0, 0, 0}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Asked(panel, c.changed), c.asked) << c.name;
}

TEST(ControlIndex, AReboundControlIsFiledAgainAndKeepsItsPlace)
{
    TestPanel panel;
    CountingControl* first = panel.Add({0, 0, 10, 10}, {5, 0, 1, 0, 0, 0});
    CountingControl* second = panel.Add({20, 0, 30, 10}, {5, 1, 1, 0, 0, 0});
    const CParamAddress channel1(5, 1, 1, 0, 0, 0);

    // Rebinding files the control again under channel 1 and drops it from channel 0, while its
    // place in the main list stays the same.
    first->SetAddress(&channel1); // the panel now shows channel 1 with both
    EXPECT_EQ(Asked(panel, channel1), (std::vector<CBaseControl*>{first, second}));
    std::vector<CIntRect> dirty;
    panel.OnParameterChanged(&channel1, &dirty);
    // Dirty rectangles come in main list order, one per matching control.
    EXPECT_EQ(dirty, (std::vector<CIntRect>{first->GetRedrawRect(), second->GetRedrawRect()}));
    EXPECT_TRUE(Asked(panel, {5, 0, 1, 0, 0, 0}).empty());
}

TEST(ControlIndex, ADeletedControlIsNeverAskedAgain)
{
    GroupPanel panel;
    const CParamAddress gain(5, 2, 1, 0, 0, 0);
    CountingControl* kept = panel.Add({0, 0, 10, 10}, gain);
    // Filed in all three lists, so the delete must take it out of each one.
    CountingControl* dropped = panel.Add({20, 0, 30, 10}, gain, {.overlay = true, .tab = true});
    panel.DeleteControl(dropped);
    EXPECT_EQ(Asked(panel, gain), (std::vector<CBaseControl*>{kept}));
    EXPECT_TRUE(panel.GetOverlayList().empty());
    EXPECT_TRUE(panel.GetTabList().empty());
}

// A page of a family panel: builds its controls, lays them out for a dpi.
class StripPage : public CControlGroup {
public:
    StripPage(CBaseControlPanel& panel, int32_t channel) : CControlGroup(panel)
    {
        // The three controls differ only in the fourth address field, 0 to 2. Only the first is a
        // tab stop.
        for (int32_t id = 0; id < 3; ++id)
            controls.push_back(
                Add(std::make_unique<CountingControl>(&panel, CIntRect(), CParamAddress(5, channel, 1, id, 0, 0)),
                    id == 0 ? kTabStop : kPlain));
    }
    void Layout(const CIntRect& area, int32_t dpi) override
    {
        int32_t y = area.top;
        for (CBaseControl* c : controls) {
            // At 192 dpi every length doubles. Control 1 starts at y = 10 + 2*25*1 = 60 and
            // measures 80 by 40, giving (100, 60, 180, 100).
            c->SetRect(area.left, y, area.left + ScaleDpi(40, dpi), y + ScaleDpi(20, dpi));
            y += ScaleDpi(25, dpi);
        }
    }
    std::vector<CBaseControl*> controls;
};

TEST(ControlGroup, APageIsLaidOutShownAndHiddenAsAWhole)
{
    TestPanel panel;
    StripPage page(panel, 0);
    page.Layout(CIntRect(100, 10, 200, 200), 192);
    EXPECT_EQ(page.controls[1]->GetControlRect(), CIntRect(100, 60, 180, 100));

    page.controls[1]->SetTooltipText("Gain");
    page.controls[2]->SetVisible(false);
    std::vector<CIntRect> dirty;
    const CIntPoint onFirst(110, 20);
    // (110, 20) lies on control 0, which spans y 10 to 50, so the press focuses it.
    panel.OnMouse(MOUSE_LBUTTONDOWN, &onFirst, 0, &dirty, 0);
    ASSERT_EQ(panel.GetFocusedControl(), page.controls[0]);
    dirty.clear();
    page.SetShown(false, &dirty);
    // Hiding the page dirties all three controls, including the one already hidden on its own.
    EXPECT_EQ(dirty.size(), 3u);
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
    EXPECT_FALSE(page.controls[0]->IsVisible());
    // (110, 70) lies on control 1, which carries the tooltip. A hidden control offers none.
    EXPECT_EQ(panel.GetTooltipText(CIntPoint(110, 70)), "");
    page.SetShown(true, &dirty);
    EXPECT_EQ(panel.GetTooltipText(CIntPoint(110, 70)), "Gain");
    EXPECT_TRUE(page.controls[0]->IsVisible());
    EXPECT_FALSE(page.controls[2]->IsVisible()) << "a control hidden on its own stays hidden";
}

TEST(ControlGroup, APageThatGoesTakesItsControlsOutOfThePanel)
{
    TestPanel panel;
    CountingControl* own = panel.Add({0, 0, 10, 10}, {5, 0, 1, 0, 0, 0}, {.tab = true});
    auto page = std::make_unique<StripPage>(panel, 0);
    // At 96 dpi the controls are 40 x 20, placed at y 0, 25 and 50. The move and press at (110,
    // 10) make control 0 hovered and focused.
    page->Layout(CIntRect(100, 0, 200, 200), 96);
    std::vector<CIntRect> dirty;
    const CIntPoint onPage(110, 10);
    panel.OnMouse(MOUSE_MOVE, &onPage, 0, &dirty, 0);
    panel.OnMouse(MOUSE_LBUTTONDOWN, &onPage, 0, &dirty, 0);
    ASSERT_EQ(panel.GetFocusedControl(), page->controls[0]);
    EXPECT_EQ(panel.GetMainList().size(), 4u);

    page.reset();
    // Destroying the page takes its three controls out of the main and tab lists and clears the
    // hover and focus that pointed at them.
    EXPECT_EQ(panel.GetMainList(), (std::vector<CBaseControl*>{own}));
    EXPECT_EQ(panel.GetTabList(), (std::vector<CBaseControl*>{own}));
    EXPECT_EQ(panel.GetFocusedControl(), nullptr);
    EXPECT_EQ(panel.GetHoveredControl(), nullptr);
    // Page control 0 shares own's address, so only own being asked proves the index dropped it
    // too.
    EXPECT_EQ(Asked(panel, {5, 0, 1, 0, 0, 0}), (std::vector<CBaseControl*>{own}));
}

} // namespace
