// What the H8Q panel's static painting plans, read from the plan as a draw recorder: the status line, the clock
// offset, headings, the users' upward names, the Settings labels and backings, the device information, the
// picture notes and the pane editors' and Timed Presets labels, at 96 and 144 dpi, tied to the controls' visibility
// and to the clip.

#include "controls/CScrollableListControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/wall/panel/H8QPaintPlan.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A control that only has a rectangle and a visibility.
class PaintStandIn : public CBaseControl {
public:
    // Passes the rectangle to the base with no parent; the plan reads only the control's rectangle
    // and visibility, so the handlers below do nothing.
    explicit PaintStandIn(const CIntRect& r) : CBaseControl(nullptr, r.left, r.top, r.right, r.bottom, nullptr, 0) {}
    void Draw(CDC*, CGraphics*, const CIntRect*) override {}
    void OnMouse(int32_t, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t) override {}
    CIntRect OnParameterChanged(const CParamAddress*) override { return CIntRect(); }
};

// A list of `rows` rows, to show or not show a scroll bar.
class PaintStandInList : public CScrollableListControl {
public:
    // The row count is all the plan sees of the list: rows enough to overfill its height make it
    // leave room for a scroll bar.
    PaintStandInList(const CIntRect& r, int32_t rows)
        : CScrollableListControl(nullptr, nullptr, 0, r.left, r.top, r.right, r.bottom), m_rows(rows)
    {}
    int32_t GetRowCount() const override { return m_rows; }
    CIntRect OnParameterChanged(const CParamAddress*) override { return CIntRect(); }

private:
    int32_t m_rows;
};

// Returns a copy of the nth match, counting from 0, among Text and UpwardText items whose text is
// exactly text; nth is decremented only when kind and text both match, since && stops before it
// otherwise, so other items do not use up the count. Gives nullopt when fewer than nth + 1 items
// match.
std::optional<WallPaintItem> PlanFind(const std::vector<WallPaintItem>& plan, const std::string& text, int nth = 0)
{
    for (const WallPaintItem& item : plan)
        if ((item.kind == WallPaintItem::Text || item.kind == WallPaintItem::UpwardText) && item.text == text &&
            nth-- == 0)
            return item;
    return std::nullopt;
}

// Counts the items of one kind; each comparison adds 1 or 0.
int PlanCount(const std::vector<WallPaintItem>& plan, WallPaintItem::Kind kind)
{
    int n = 0;
    for (const WallPaintItem& item : plan)
        n += item.kind == kind;
    return n;
}

// True only for a Backing of exactly r painted in kDark; another colour or rectangle does not
// count.
bool PlanHasBacking(const std::vector<WallPaintItem>& plan, const CIntRect& r)
{
    for (const WallPaintItem& item : plan)
        if (item.kind == WallPaintItem::Backing && item.rect == r && item.colour == CWallPaintPlan::kDark)
            return true;
    return false;
}

// Covers the whole 1000 x 900 panel that Build sets up, so no item is clipped out.
const CIntRect kPaintAll(0, 0, 4000, 4000);

} // namespace

class H8QPaintPlanTest : public ::testing::Test {
protected:
    // Build changes the screen dpi for the whole process, so it is put back to 96 after each test
    // for the next one.
    ~H8QPaintPlanTest() override { SetScreenDpi(96); }

    // Every control at a fixed place, all shown; the test hides what its tab or pane does not show.
    void Build(int dpi, int pageRows = 3)
    {
        // Set first, since S and the plan both scale by the current dpi.
        SetScreenDpi(dpi);
        // The old controls are freed here, and c, which points into them, is reset just after.
        made.clear();
        c = H8QPaintControls();
        c.name = Add({100, 10, 600, 40});
        c.setDeviceTime = Add({620, 10, 740, 30});
        c.rtcFrequency = Add({620, 40, 700, 60});
        // The page list is the one control whose row count matters, so it is a list kept apart
        // from made.
        pages = std::make_unique<PaintStandInList>(CIntRect(20, 200, 320, 400), pageRows);
        c.pages = pages.get();
        c.users = Add({20, 500, 220, 600});
        c.timedPresets = Add({20, 700, 220, 800});
        c.orientation = Add({300, 200, 340, 240});
        c.screensaverTimeout = Add({300, 250, 360, 270});
        c.displayOffTimeout = Add({300, 280, 360, 300});
        c.bezelOffTimeout = Add({300, 310, 360, 330});
        c.bezelColour = Add({300, 340, 340, 360});
        c.daylightSaving = Add({300, 370, 316, 386});
        c.dhcp = Add({500, 200, 516, 216});
        c.ipAddress = Add({500, 230, 600, 250});
        c.subnet = Add({500, 260, 600, 280});
        c.setScreensaver = Add({300, 500, 420, 520});
        c.setLogo = Add({300, 530, 420, 550});
        // Seven pane colour buttons 30 apart from y 100; paneColour[2] is the one the amplifier
        // heading follows.
        for (std::size_t i = 0; i < 7; ++i)
            c.paneColour[i] = Add({900, 100 + 30 * int(i), 960, 120 + 30 * int(i)});
        c.presetsRecalled = Add({400, 200, 600, 400});
        c.presetsAvailable = Add({620, 200, 820, 400});
        // Controls of different panes overlap; the plan reads only each one's rectangle and
        // visibility, so that does no harm here.
        c.gainsChanged = Add({400, 200, 650, 400});
        c.gainsAvailable = Add({670, 200, 870, 400});
        c.minGain = Add({460, 420, 520, 440});
        c.maxGain = Add({460, 450, 520, 470});
        c.gainStep = Add({600, 420, 680, 440});
        c.gainOffset = Add({600, 450, 660, 470});
        c.ovkGainStep = Add({400, 420, 480, 440});
        c.ovkGainOffset = Add({600, 450, 660, 470});
        c.ovkGainTargets = Add({400, 200, 760, 400});
        c.ovkStates = Add({400, 200, 550, 400});
        c.ovkStateTargets = Add({560, 200, 660, 400});
        c.mutesChanged = Add({500, 200, 650, 400});
        c.mutesAvailable = Add({670, 200, 870, 400});
        c.outputs = Add({400, 200, 500, 300});
        c.outputsAvailable = Add({520, 200, 620, 300});
        c.states = Add({400, 330, 500, 430});
        c.sourcesEnabled = Add({520, 330, 620, 430});
        c.sourcesAvailable = Add({640, 330, 740, 430});
        // Three IP command buttons, each one's fields 100 lower than the one before: y is 200, 300
        // and 400.
        for (std::size_t k = 0; k < 3; ++k) {
            const int y = 200 + 100 * int(k);
            c.ipName[k] = Add({400, y, 500, y + 20});
            c.ipFormat[k] = Add({560, y, 620, y + 20});
            c.ipProtocol[k] = Add({700, y, 760, y + 20});
            c.ipTarget[k] = Add({560, y + 30, 660, y + 50});
            c.ipPort[k] = Add({720, y + 30, 760, y + 50});
            c.ipCommand[k] = Add({400, y + 70, 760, y + 90});
        }
        c.timedRecalled = Add({300, 700, 500, 800});
        c.timedAvailable = Add({520, 700, 720, 800});
        c.hour = Add({600, 820, 630, 840});
        c.minute = Add({640, 820, 670, 840});
        // Day boxes 30 apart from x 400, so days[6] spans 580 to 596, centred on 588.
        for (std::size_t i = 0; i < 7; ++i)
            c.days[i] = Add({400 + 30 * int(i), 860, 416 + 30 * int(i), 876});
        // A fresh state on a 1000 x 900 panel; the frame test at the end derives its rectangle
        // from these sizes.
        state = H8QPaintState();
        state.panelWidth = 1000;
        state.panelHeight = 900;
    }
    const CBaseControl* Add(const CIntRect& r)
    {
        made.push_back(std::make_unique<PaintStandIn>(r));
        return made.back().get();
    }
    // The controls are held through const pointers, but each was made non-const by make_unique, so
    // dropping const to hide it is allowed. A hide lasts until the next Build makes new, shown
    // controls.
    static void Hide(const CBaseControl* control) { const_cast<CBaseControl*>(control)->SetVisible(false); }
    std::vector<WallPaintItem> Plan(const CIntRect& clip = kPaintAll) { return PlanH8QPaint(c, state, clip); }
    // Scales by the dpi the last Build set.
    static int S(int n) { return ScaleDpi(n); }

    std::vector<std::unique_ptr<CBaseControl>> made;
    std::unique_ptr<PaintStandInList> pages;
    H8QPaintControls c;
    H8QPaintState state;
};

TEST_F(H8QPaintPlanTest, TheStatusLineTellsTheFirstOfMissingDevicesFirmwareAndClock)
{
    // Cases in priority order: missing devices win over a firmware update, which wins over the
    // clock; the clock notice needs an offset beyond 60 seconds either way, and offline there is
    // no line at all. width is the text's width before scaling.
    struct {
        bool online;
        bool allValid;
        bool firmware;
        int offset;
        const char* notice; // nullptr: no status line
        int width;
    } cases[] = {
        {true, false, true, 600, "1 or more devices under control of this H8Q are unavailable", 350},
        {true, true, true, 600, "Firmware Update Available", 300},
        {true, true, false, 61, "Device Clock Needs Setting", 300},
        {true, true, false, -61, "Device Clock Needs Setting", 300},
        {true, true, false, 60, nullptr, 0},
        {true, true, false, -60, nullptr, 0},
        {false, false, true, 600, nullptr, 0},
    };
    for (int dpi : {96, 144}) {
        for (const auto& k : cases) {
            Build(dpi);
            state.online = k.online;
            state.allPagesValid = k.allValid;
            state.firmwareUpdate = k.firmware;
            state.clockOffset = k.offset;
            // A clip far from the name band: the status line does not depend on it.
            const auto plan = Plan(CIntRect(3000, 3000, 3001, 3001));
            const std::string what = std::to_string(dpi) + " dpi, offset " + std::to_string(k.offset);
            // With the clip far away, a case without a notice must leave no picture and no text at
            // all.
            if (k.notice == nullptr) {
                EXPECT_EQ(PlanCount(plan, WallPaintItem::Picture), 0) << what;
                EXPECT_EQ(PlanCount(plan, WallPaintItem::Text), 0) << what;
                continue;
            }
            // The line under the name field, as high as the field: whatever the name's length, neither covers the
            // other. The sign 22 x 20 (scaled) ends s(2) inside the field's right.
            const int middle = 40 + 30 / 2;
            const CIntRect sign(600 - S(2) - 22 * dpi / 96, middle - 20 * dpi / 192, 600 - S(2),
                                middle + 20 * dpi / 192);
            ASSERT_EQ(PlanCount(plan, WallPaintItem::Picture), 1) << what;
            for (const WallPaintItem& item : plan)
                if (item.kind == WallPaintItem::Picture) {
                    EXPECT_EQ(item.rect, sign) << what;
                }
            const auto text = PlanFind(plan, k.notice);
            ASSERT_TRUE(text) << what;
            // The text ends where the sign starts and shares its height: at 96 dpi the devices
            // notice spans 226 to 576.
            EXPECT_EQ(text->rect, CIntRect(sign.left - S(k.width), sign.top, sign.left, sign.bottom)) << what;
            EXPECT_EQ(text->colour, CWallPaintPlan::kNotice);
            EXPECT_EQ(text->flags, TEXT_RIGHT);
            EXPECT_EQ(PlanCount(plan, WallPaintItem::Text), 1) << what << ": one notice only";
            const CIntRect field = c.name->GetControlRect();
            // Strict overlap of half-open rectangles, so touching edges do not count.
            const auto covers = [&field](const CIntRect& r) {
                return r.left < field.right && field.left < r.right && r.top < field.bottom && field.top < r.bottom;
            };
            EXPECT_FALSE(covers(text->rect)) << what << ": drawn into the name";
            EXPECT_FALSE(covers(sign)) << what;
        }
    }
}

TEST_F(H8QPaintPlanTest, TheClockOffsetShowsWithTheServiceControlsOnlineOrNot)
{
    for (int dpi : {96, 144}) {
        Build(dpi);
        // The offset appears only once serviceControls is set; online stays at its default.
        state.clockOffset = -75;
        EXPECT_FALSE(PlanFind(Plan(), "Offset = -75"));
        state.serviceControls = true;
        // Even with the clip far away, the offset is planned.
        const auto offset = PlanFind(Plan(CIntRect(3000, 3000, 3001, 3001)), "Offset = -75");
        ASSERT_TRUE(offset);
        EXPECT_EQ(offset->rect, CIntRect(620, 40, 740, 60)) << "under the button, on the field's row";
        EXPECT_EQ(offset->flags, TEXT_RIGHT);
        EXPECT_EQ(offset->colour, CWallPaintPlan::kNotice);
    }
}

TEST_F(H8QPaintPlanTest, UserNamesStandInColumnsEndingAtThePageListOrItsBar)
{
    // Column i starts S(14 (3 - i)) before the list's right edge, 320, or before the scroll bar
    // when 14 rows overfill the list. At 96 dpi that is 278, 292 and 306, and with the bar, 15
    // wide there, 263, 277 and 291; at 144 dpi the bar takes 22. At 120 dpi 320 - S(28) = 285 and
    // 320 - S(14) = 303, so the columns stand 17 and 18 apart.
    struct {
        int dpi;
        int rows; // 14 rows overfill the 200-pixel list at every resolution here
        std::vector<int> lefts;
    } cases[] = {
        {96, 3, {278, 292, 306}},   {96, 14, {263, 277, 291}}, {144, 3, {257, 278, 299}},
        {144, 14, {235, 256, 277}}, {120, 3, {268, 285, 303}}, // s(42) = 52, not 3 x s(14) = 51
    };
    for (const auto& k : cases) {
        Build(k.dpi, k.rows);
        state.userNames = {"Anna", "Ben", "Chloé"};
        const auto plan = Plan(CIntRect(3000, 3000, 3001, 3001));
        ASSERT_EQ(PlanCount(plan, WallPaintItem::UpwardText), 3 + 1) << k.dpi << " dpi: three users and Enabled";
        for (std::size_t i = 0; i < 3; ++i) {
            const auto name = PlanFind(plan, state.userNames[i]);
            ASSERT_TRUE(name);
            // Each name's rectangle starts at the list's top and is S(90) by S(14).
            EXPECT_EQ(name->rect, CIntRect(k.lefts[i], 200, k.lefts[i] + S(90), 200 + S(14)))
                << k.dpi << " dpi, " << k.rows << " rows, user " << i;
            EXPECT_EQ(name->points, 8u) << "the panel's own 8 points, whatever was painted before";
        }
    }
    Build(96);
    // With no users, the Enabled heading is the only upward text.
    EXPECT_EQ(PlanCount(Plan(), WallPaintItem::UpwardText), 1) << "no users: Enabled alone";
    state.userNames = {"Anna"};
    // Hiding both lists removes the Enabled heading along with the user name.
    Hide(c.pages);
    Hide(c.timedPresets);
    EXPECT_EQ(PlanCount(Plan(), WallPaintItem::UpwardText), 0) << "the lists hidden";
}

TEST_F(H8QPaintPlanTest, TheDeviceInformationShowsTheLinesThatALineFeedEnds)
{
    for (int dpi : {96, 144}) {
        Build(dpi);
        // The block starts S(20) below 386, the bottom of the daylight saving box; each line is
        // S(15) high and S(300) wide from x 20.
        const int top = 386 + S(20);
        state.infoText = "A\nB\n";
        auto plan = Plan();
        ASSERT_TRUE(PlanFind(plan, "A"));
        ASSERT_TRUE(PlanFind(plan, "B"));
        EXPECT_EQ(PlanFind(plan, "A")->rect, CIntRect(20, top, 20 + S(300), top + S(15)));
        EXPECT_EQ(PlanFind(plan, "B")->rect, CIntRect(20, top + S(15), 20 + S(300), top + 2 * S(15)));
        // Text after the last line feed is not drawn.
        state.infoText = "A\nB";
        plan = Plan();
        EXPECT_TRUE(PlanFind(plan, "A"));
        EXPECT_FALSE(PlanFind(plan, "B")) << "no line feed after it";
        EXPECT_FALSE(PlanFind(Plan(CIntRect(0, 0, 10, 10)), "A")) << "a clip that misses the block";
        // Build at the top of the next loop makes new, shown controls, so this hide does not reach
        // the 144 dpi pass.
        Hide(c.bezelColour);
        EXPECT_FALSE(PlanFind(Plan(), "A")) << "only on the Settings tab";
    }
}

// Rectangles at 96 dpi, and at 144 where the offsets scale.
TEST_F(H8QPaintPlanTest, LabelsStandBesideTheirShownControls)
{
    // text and nth pick an item as PlanFind does, so a repeated label is told apart by its place
    // in the plan.
    struct {
        const char* text;
        int nth;
        CIntRect at96;
        CIntRect at144;
    } cases[] = {
        {"Users", 0, {20, 460, 170, 490}, {20, 440, 245, 485}},
        {"Username", 0, {20, 490, 120, 500}, {20, 485, 120, 500}},
        {"PIN", 0, {120, 490, 220, 500}, {120, 485, 220, 500}},
        {"Panes", 0, {20, 170, 170, 200}, {20, 155, 245, 200}},
        {"Timed Presets", 0, {20, 670, 170, 700}, {20, 655, 245, 700}},
        {"Screen Orientation", 0, {20, 200, 310, 240}, {20, 200, 315, 240}},
        {"Screensaver Timeout (seconds)", 0, {20, 250, 310, 270}, {20, 250, 315, 270}},
        {"Bezel Off Timeout (seconds)", 0, {20, 310, 300, 330}, {20, 310, 300, 330}},
        {"Bezel Colour", 0, {20, 340, 295, 360}, {20, 340, 293, 360}},
        {"IP : ", 0, {480, 230, 500, 250}, {470, 230, 500, 250}},
        {"DHCP", 0, {455, 200, 500, 216}, {433, 200, 500, 216}},
        {"Subnet Mask : ", 0, {425, 260, 500, 280}, {388, 260, 500, 280}},
        {"Shown after Screensaver Timeout", 0, {430, 500, 670, 510}, {435, 500, 795, 510}},
        {"Max size 320x320px, 8/24/32-bit, PNG format", 0, {430, 513, 670, 523}, {435, 514, 795, 524}},
        {"Shown on Users Selection Screen", 0, {430, 530, 670, 540}, {435, 530, 795, 540}},
        {"Recall Presets", 0, {400, 80, 550, 110}, {400, 120, 625, 165}},
        {"Pane Colour", 0, {820, 100, 900, 120}, {780, 100, 900, 120}},
        {"Presets Recalled", 0, {400, 185, 600, 200}, {400, 178, 600, 200}},
        {"Min Gain", 0, {400, 420, 520, 440}, {370, 420, 520, 440}},
        {"Increment", 0, {535, 420, 680, 440}, {503, 420, 680, 440}},
        {"Display Offset", 0, {515, 450, 660, 470}, {473, 450, 660, 470}},
        {"Display Offset", 1, {665, 450, 750, 470}, {667, 450, 795, 470}},
        {"OVK Gain Change", 0, {400, 80, 550, 110}, {400, 120, 625, 165}},
        {"1", 0, {702, 186, 716, 200}, {673, 186, 694, 200}},
        {"4", 0, {744, 186, 758, 200}, {736, 186, 757, 200}},
        {"Channels", 0, {704, 170, 760, 184}, {676, 170, 760, 184}},
        {"IP Address", 0, {400, 185, 551, 200}, {400, 178, 536, 200}},
        {"MAC Address", 0, {551, 185, 702, 200}, {536, 178, 673, 200}},
        {"Gain Increment", 0, {400, 420, 565, 440}, {400, 420, 607, 440}},
        {"Source Select States", 0, {400, 185, 550, 200}, {400, 178, 550, 200}},
        {"IP Address", 1, {562, 185, 589, 200}, {563, 178, 588, 200}},
        {"MAC Address", 1, {589, 185, 621, 200}, {588, 178, 620, 200}},
        {"Channel", 0, {621, 185, 637, 200}, {620, 178, 636, 200}},
        {"Source", 0, {637, 185, 657, 200}, {636, 178, 656, 200}},
        {"Routing Change & Mutes", 0, {500, 80, 750, 110}, {500, 120, 875, 165}},
        {"Mutes Changed", 0, {500, 185, 650, 200}, {500, 178, 650, 200}},
        {"Mute State", 0, {350, 185, 650, 200}, {275, 178, 650, 200}},
        {"Outputs", 0, {400, 185, 500, 200}, {400, 178, 500, 200}},
        {"IP Command", 0, {400, 80, 550, 110}, {400, 120, 625, 165}},
        {"Format", 2, {510, 400, 555, 420}, {485, 400, 553, 420}},
        {"Port", 1, {680, 330, 715, 350}, {660, 330, 713, 350}},
        {"Command", 0, {400, 255, 760, 270}, {400, 248, 760, 270}},
        {"Presets Recalled", 1, {300, 685, 450, 700}, {300, 678, 525, 700}},
        {"Schedule :", 0, {520, 820, 580, 840}, {520, 820, 610, 840}},
        {"HH", 0, {590, 808, 640, 818}, {585, 802, 645, 817}},
        {"Sun", 0, {570, 848, 606, 858}, {565, 842, 611, 857}},
    };
    // Headings sit above their control: Users is S(150) wide and S(30) high and ends S(10) above
    // the users list at 500, so it spans 460 to 490 at 96 dpi and 440 to 485 at 144. Screen
    // Orientation ends S(10) inside its field, at 310 or 315, while Bezel Colour ends S(5) short
    // of it: 295, or 293 at 144 dpi, where S(5) comes out as 7.
    for (int dpi : {96, 144}) {
        Build(dpi);
        const auto plan = Plan();
        // Labels left of a field end at the field or S(5) before it: IP is S(20) wide up to 500,
        // DHCP S(45) wide, giving 433 at 144 dpi, and the third Format ends at 560 - S(5), so 555
        // or 553.
        for (const auto& k : cases) {
            const auto item = PlanFind(plan, k.text, k.nth);
            ASSERT_TRUE(item) << dpi << " dpi: " << k.text;
            // The channel numbers stand in columns S(14) wide ending S(2) inside the right edge of
            // ovkGainTargets, 760: 4 spans 744 to 758 and 1 starts 702 at 96 dpi. HH is centred
            // over the hour box, S(2) above it, and Sun over days[6], both centred on 588.
            EXPECT_EQ(item->rect, dpi == 96 ? k.at96 : k.at144) << dpi << " dpi: " << k.text << " " << k.nth;
        }
        EXPECT_EQ(PlanFind(plan, "Routing Change & Mutes")->flags, TEXT_LEFT | TEXT_TOP)
            << "the one heading at the top";
        EXPECT_EQ(PlanFind(plan, "Users")->points, 14u);
        EXPECT_EQ(PlanFind(plan, "PIN")->points, 9u);
        EXPECT_EQ(PlanFind(plan, "Subnet Mask : ")->points, 9u) << "10 points do not fit left of the field";
        EXPECT_EQ(PlanFind(plan, "Shown on Users Selection Screen")->points, 8u);
        EXPECT_EQ(PlanFind(plan, "Format", 2)->flags, TEXT_RIGHT);
        EXPECT_EQ(PlanFind(plan, "4")->flags, 0) << "centred";
    }
}

TEST_F(H8QPaintPlanTest, LabelsAndBackingsFollowTheirOwnControls)
{
    Build(96);
    auto plan = Plan();
    for (const CBaseControl* field : {c.screensaverTimeout, c.displayOffTimeout, c.bezelOffTimeout, c.subnet, c.minGain,
                                      c.maxGain, c.gainOffset, c.ovkGainOffset})
        EXPECT_TRUE(PlanHasBacking(plan, field->GetControlRect()));
    EXPECT_FALSE(PlanHasBacking(plan, c.ipAddress->GetControlRect())) << "the network editor is closed";
    // Setting ipAdvanced opens the network editor, which brings the IP field's backing.
    state.ipAdvanced = true;
    EXPECT_TRUE(PlanHasBacking(Plan(), c.ipAddress->GetControlRect()));

    // The gain fields' labels go with the tree of gains; their backings stay with the fields.
    Hide(c.gainsAvailable);
    // gainsAvailable stays hidden for the rest of the test, as does each later hide.
    plan = Plan();
    for (const char* text : {"Min Gain", "Max Gain", "Increment", "Gains Available"})
        EXPECT_FALSE(PlanFind(plan, text)) << text;
    EXPECT_TRUE(PlanHasBacking(plan, c.minGain->GetControlRect()));
    EXPECT_TRUE(PlanFind(plan, "Display Offset")) << "the amplifier gain's own label, shown with its field";
    // The Display Offset left after the gain list was hidden belongs to ovkGainOffset; hiding that
    // field takes it too.
    Hide(c.ovkGainOffset);
    plan = Plan();
    EXPECT_FALSE(PlanFind(plan, "Display Offset"));

    // The amplifier heading goes with its colour button, not with the gain list it takes its edge from.
    Hide(c.gainsChanged);
    EXPECT_TRUE(PlanFind(Plan(), "OVK Gain Change"));
    Hide(c.paneColour[2]);
    EXPECT_FALSE(PlanFind(Plan(), "OVK Gain Change"));

    // Each IP-command button's five labels, in button order.
    plan = Plan();
    for (int k = 0; k < 3; ++k)
        for (const char* text : {"Format", "Protocol", "Port", "Command"})
            EXPECT_TRUE(PlanFind(plan, text, k)) << text << " " << k;
    // Hiding the second button's port field drops its Port label, so the matches shift and nth 1
    // now finds the third button's.
    Hide(c.ipPort[1]);
    plan = Plan();
    EXPECT_TRUE(PlanFind(plan, "Port", 1));
    EXPECT_FALSE(PlanFind(plan, "Port", 2)) << "the second button's port has none";
}

TEST_F(H8QPaintPlanTest, ASmallRepaintPlansOnlyWhatItMeets)
{
    for (int dpi : {96, 144}) {
        Build(dpi);
        // With globalMute set, the plan carries the upward heading the size check counts.
        state.globalMute = true;
        // The right part of the screensaver field: its label ends s(10) into the field, left of the clip.
        const CIntRect field = c.screensaverTimeout->GetControlRect();
        // The clip starts S(20) into the field, past the label's end at S(10), so only the frame,
        // the field's backing and the heading meet it.
        const auto plan = Plan(CIntRect(field.left + S(20), field.top, field.right, field.bottom));
        ASSERT_EQ(plan.size(), 3u) << dpi << " dpi: the frame, the backing and the upward heading";
        EXPECT_EQ(plan[0].kind, WallPaintItem::Frame);
        // The frame comes first, inset S(2) from the 1000 x 900 panel: (2, 2, 998, 898) at 96 dpi,
        // with radius S(6).
        EXPECT_EQ(plan[0].rect, CIntRect(S(2), S(2), S(2) + 1000 - S(4), S(2) + 900 - S(4)));
        EXPECT_EQ(plan[0].radius, S(6));
        EXPECT_TRUE(PlanHasBacking(plan, field));
        EXPECT_FALSE(PlanFind(plan, "Screensaver Timeout (seconds)"));
    }
}
