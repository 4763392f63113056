// Where the Q5M panel puts its controls: rectangles of a sample of every page's controls of a model 201 at 48 kHz in a
// 1400 x 900 client at 96 and at 144 dpi, worked out by hand from the layout rules (each 96-dpi length scaled on
// its own).
#include "tests/devices/q5m/Q5MPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CFaderControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <functional>
#include <map>
#include <string>

namespace {

// Left, top, right, bottom.
const GoldenRect kGolden[] = {
    {"ID", {1344, 4, 1394, 24}, {1316, 6, 1391, 36}},
    {"DEQ", {278, 31, 328, 51}, {415, 46, 490, 76}},
    {"Select3", {1119, 71, 1144, 91}, {988, 106, 1025, 136}},
    {"LinkGroup", {16, 68, 1009, 94}, {24, 102, 826, 140}},
    {"Fader1", {164, 490, 192, 835}, {159, 671, 201, 804}},
    {"MonitorFader8", {977, 501, 1005, 835}, {969, 303, 1011, 804}},
    {"InGain1_2", {615, 785, 783, 800}, {622, 728, 775, 750}},
    {"OutLpType11", {1287, 770, 1347, 830}, {1275, 705, 1365, 795}},
    {"DeqThreshold1", {716, 785, 984, 800}, {724, 728, 951, 750}},
    {"DeqGraph1", {1276, 785, 1366, 875}, {1214, 728, 1349, 863}},
    {"Lock", {16, 215, 136, 230}, {24, 322, 204, 344}},
    {"PresetList", {12, 200, 312, 880}, {18, 300, 468, 870}},
    {"Mode3", {106, 450, 206, 465}, {159, 672, 309, 694}},
};

// Looks up a golden row's name in a table of accessors, built on the first call and kept for the
// run as a function-local static. at() throws std::out_of_range for a name with no entry, so every
// name in kGolden needs a matching line here.
const CBaseControl* Find(const CQ5MControlPanel& p, const std::string& name)
{
    using C = CQ5MControlPanel;
    static const std::map<std::string, std::function<const CBaseControl*(const C&)>> kControls = {
        {"ID", [](const C& p) -> const CBaseControl* { return p.GetHeaderButton(11); }},
        {"DEQ", [](const C& p) -> const CBaseControl* { return p.GetHeaderButton(2); }},
        {"Select3", [](const C& p) -> const CBaseControl* { return p.GetChannel(3).select; }},
        {"LinkGroup", [](const C& p) -> const CBaseControl* { return p.GetChannel(9).heading; }},
        {"Fader1", [](const C& p) -> const CBaseControl* { return p.GetChannel(1).fader; }},
        {"MonitorFader8", [](const C& p) -> const CBaseControl* { return p.GetChannel(8).fader; }},
        {"InGain1_2", [](const C& p) -> const CBaseControl* { return p.GetChannel(1).bandGain[2]; }},
        {"OutLpType11", [](const C& p) -> const CBaseControl* { return p.GetChannel(11).lpType; }},
        {"DeqThreshold1", [](const C& p) -> const CBaseControl* { return p.GetDeqBands(true)[1].threshold; }},
        {"DeqGraph1", [](const C& p) -> const CBaseControl* { return p.GetDeqBands(false)[1].graph; }},
        {"Lock", [](const C& p) -> const CBaseControl* { return p.GetPageButton(31); }},
        {"PresetList", [](const C& p) -> const CBaseControl* { return p.GetPresetList(); }},
        {"Mode3", [](const C& p) -> const CBaseControl* { return p.GetModeCombo(3); }},
    };
    return kControls.at(name)(p);
}

// Runs over the golden rows twice: once on page 0 for the rows whose name does not start with
// "Monitor", then on page 5 for the rows that do. For example, "Fader1" is checked only on page 0
// and "MonitorFader8" only on page 5. A channel's fader takes a different rectangle on each of the
// two pages, so each row is checked on one page only.
void ExpectGolden(CQ5MControlPanel& panel, bool at144)
{
    // The faders of the Monitor page have their own place; the main page's are checked first.
    for (int page : {0, 5})
        for (const GoldenRect& g : kGolden) {
            // rfind with a start position of 0 can match only at the very beginning, so this is a
            // prefix test.
            const bool monitorOnly = std::string(g.control).rfind("Monitor", 0) == 0;
            if ((page == 5) != monitorOnly)
                continue;
            panel.ShowPage(page);
            // at144 is passed on so that ExpectPlaced picks which of the row's two rectangles
            // applies.
            ExpectPlaced(Find(panel, g.control), g, at144);
        }
}

TEST_F(Q5MPanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt96Dpi)
{
    // The dpi has to be set before Show, because the layout reads it when the panel is given its
    // size.
    ScopedScreenDpi dpi(96);
    CQ5MDevice* d = Make(201);
    // The sample rate is set before the layout because it decides whether the DEQ tab takes room
    // in the row.
    d->GetInfo().sampleRate = 48000;
    Show(d, 1400, 900);
    ExpectGolden(Panel(d), false);
}

TEST_F(Q5MPanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt144Dpi)
{
    // The same rows again at 144 dpi. Each length is scaled on its own, so the rectangles are not
    // simply the 96-dpi ones multiplied by 1.5.
    ScopedScreenDpi dpi(144);
    CQ5MDevice* d = Make(201);
    d->GetInfo().sampleRate = 48000;
    Show(d, 1400, 900);
    ExpectGolden(Panel(d), true);
}

TEST_F(Q5MPanelTest, AHiddenTabTakesNoRoomInTheRow)
{
    // One device state, one header button and the left edge that button should get once the hidden
    // tabs are left out.
    struct Case {
        std::uint32_t permissions;
        int rate;
        int button;   // header command id
        int32_t left; // at 96 dpi in a 1400 wide client
    };
    // Routing 113, Limiters 168, EQ 223, DEQ 278, Presets 333 with every tab placed.
    const Case cases[] = {
        {0, 48000, 3, 333}, {0x200000, 48000, 1, 168}, {0, 96000, 3, 278}, {0x8 | 0x8000, 48000, 2, 223}};
    ScopedScreenDpi dpi(96);
    for (const Case& c : cases) {
        // Each case gets a fresh device, so no lock or rate carries over from the case before it.
        CQ5MDevice* d = Make(201);
        d->GetInfo().sampleRate = c.rate;
        // Restrict only when there are bits, so the first case stays unlocked.
        if (c.permissions != 0)
            Restrict(d, c.permissions);
        Show(d, 1400, 900);
        // The streamed permissions and rate name the failing case.
        EXPECT_EQ(Panel(d).GetHeaderButton(c.button)->GetControlRect().left, c.left) << c.permissions << " " << c.rate;
    }
}

TEST_F(Q5MPanelTest, TenChannelModelsGetWiderColumns)
{
    ScopedScreenDpi dpi(96);
    CQ5MDevice* twelve = Make(201);
    CQ5MDevice* ten = Make(206);
    Show(twelve, 1400, 900);
    Show(ten, 1400, 900);
    // A twelve-channel model and a ten-channel one fill the same width: 115 x 12 and 138 x 10 both
    // come to 1380.
    EXPECT_EQ(Panel(twelve).ColumnWidth(), 115);
    EXPECT_EQ(Panel(ten).ColumnWidth(), 138);
}

TEST_F(Q5MPanelTest, LockAndUnlockLayTheTabRowOutAgain)
{
    ScopedScreenDpi dpi(96);
    CQ5MDevice* d = Make(201);
    d->GetInfo().sampleRate = 48000;
    Show(d, 1400, 900);
    // The System page is shown first, so the tab row is laid out again while another page is in
    // front.
    ShowPage(d, Q5MPages::kPageSystem);
    // The lambda reads the buttons afresh on each call: System-row buttons 8 and 9, then header
    // tabs 1 to 5.
    const auto row = [&] {
        std::vector<const CBaseControl*> buttons{Panel(d).GetHeaderButton(8), Panel(d).GetHeaderButton(9)};
        for (int page = 1; page <= 5; ++page)
            buttons.push_back(Panel(d).GetHeaderButton(page));
        return buttons;
    };
    // Restricted access without the limiters and EQ views: two buttons of the row go.
    d->SetLock(0x20000 | 0x1234, 0x200000 | 0x8 | 0x8000);
    // Stops the test here, because the packed-row check means nothing if the lock did not hide the
    // EQ button.
    ASSERT_FALSE(Visible(Panel(d).GetHeaderButton(1)));
    ExpectPackedRow(row(), 5);
    // The permission bits stay the same and only the PIN part of the lock word goes, so it is the
    // lock itself that brings the buttons back.
    d->SetLock(0x20000, 0x200000 | 0x8 | 0x8000); // the PIN cleared: unlocked
    ASSERT_TRUE(Visible(Panel(d).GetHeaderButton(1)));
    ExpectPackedRow(row(), 5);
}

} // namespace
