// What the H8Q panel paints under its controls, read from its paint plan as a draw recorder: where the labels,
// headings, notes and backings of each tab stand against the panel's own layout (model 405 at 96 dpi in an
// 840 x 700 view), and pictures of every tab and pane editor of each model at 96 and 144 dpi for a person to look
// at (written to SONDERA_SCREENSHOT_DIR when it names a folder).

#include "controls/CButtonControl.h"
#include "controls/CGraphics.h"
#include "controls/CTextControl.h"
#include "core/CUserInfo.h"
#include "devices/wall/panel/CH8QPageListControl.h"
#include "devices/wall/panel/CH8QTimedPresetListControl.h"
#include "devices/wall/panel/H8QPaintPlan.h"
#include "platform/CDC.h"
#include "tests/devices/wall/H8QPanelFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// One expected text of the paint plan and the rectangle it should be drawn in.
struct PanelPaintGolden {
    const char* text;
    CIntRect rect;
};

// Returns the first Text or UpwardText item whose text matches exactly; backings and other kinds
// are never matched. Returns nullopt when nothing matches, which the tests also use to prove a
// label is absent.
std::optional<WallPaintItem> PanelPaintFind(const std::vector<WallPaintItem>& plan, const std::string& text)
{
    for (const WallPaintItem& item : plan)
        if ((item.kind == WallPaintItem::Text || item.kind == WallPaintItem::UpwardText) && item.text == text)
            return item;
    return std::nullopt;
}

// True only for a Backing item whose rectangle equals the given one exactly; one pixel off counts
// as no backing.
bool PanelPaintHasBacking(const std::vector<WallPaintItem>& plan, const CIntRect& r)
{
    for (const WallPaintItem& item : plan)
        if (item.kind == WallPaintItem::Backing && item.rect == r)
            return true;
    return false;
}

} // namespace

class H8QPanelPaintTest : public H8QPanelTest {
protected:
    // Builds the plan from the panel's current controls and the device's state in a fixed 840 x
    // 700 view. It must be called again after any tab or page change to see the new tab.
    std::vector<WallPaintItem> PlanOfPanel()
    {
        return PlanH8QPaint(H8QPaintControlsOf(Panel()), H8QPaintStateOf(*device, false, 840, 700),
                            CIntRect(0, 0, 840, 700));
    }
    // Switches tab by setting the tab's bool parameter to 1.
    void ShowTab(std::int32_t id) { Set(CParamValue(Param(id), 1, PVT_BOOL)); }
    // The assertion stops this helper at the first missing text; a misplaced one is reported with
    // its actual edges, and the loop goes on.
    void ExpectPlanned(const std::vector<WallPaintItem>& plan, const std::vector<PanelPaintGolden>& golden)
    {
        for (const PanelPaintGolden& g : golden) {
            const auto item = PanelPaintFind(plan, g.text);
            ASSERT_TRUE(item) << g.text;
            EXPECT_EQ(item->rect, g.rect) << g.text << ": " << item->rect.left << ", " << item->rect.top << ", "
                                          << item->rect.right << ", " << item->rect.bottom;
        }
    }
};

// Fills the device so every tab has labels to draw: users, firmware version, MAC, service
// controls, a clock offset, an enabled timer and one preset pane.
TEST_F(H8QPanelPaintTest, TheLabelsOfEachTabStandWhereItsControlsAre)
{
    device->AddUser(CUserInfo{"Anna", 1111, 0});
    device->AddUser(CUserInfo{"Ben", 2222, 0});
    device->GetSettings().firmwareVersion = 10203004;
    device->GetSettings().mac = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    device->SetServiceControlsShown(true);
    device->SetClockOffset(-75);
    device->GetTimedPreset(0).flags = CH8QTimedPresetRecallItemData::kEnabled; // its editor shows
    MakePanes({H8Q_ADD_PRESET_RECALL});
    Show();

    // Labels are checked against the golden layout: the clock offset note sits under the Set
    // Device Time column (659 to 779), and "Pane Colour" ends at 411, where the pane colour button
    // starts.
    auto plan = PlanOfPanel();
    SCOPED_TRACE("Panes tab");
    ExpectPlanned(plan, {
                            {"Offset = -75", {659, 61, 779, 76}},
                            {"Panes", {11, 150, 161, 180}},
                            {"Anna", {283, 180, 373, 194}},
                            {"Ben", {297, 180, 387, 194}},
                            {"Recall Presets", {331, 80, 481, 110}},
                            {"Pane Colour", {331, 120, 411, 140}},
                            {"Presets Recalled", {331, 145, 829, 160}},
                            {"Presets Available", {331, 329, 829, 344}},
                        });
    EXPECT_TRUE(PanelPaintHasBacking(plan, CIntRect(111, 6, 779, 29))) << "the name band";
    // Labels from other tabs must not be planned while the Panes tab shows.
    EXPECT_FALSE(PanelPaintFind(plan, "Users")) << "the Settings tab's";
    EXPECT_FALSE(PanelPaintFind(plan, "Firmware Version : 1.2.3.4"));

    // On the Timed Presets tab the schedule's column headings sit just above the hour, minute and
    // day fields. For example, "Mon" at 471 to 506 is centred over the first day box, 481 to 496.
    ShowTab(H8Q_PARAM_TAB_TIMED_PRESETS);
    plan = PlanOfPanel();
    SCOPED_TRACE("Timed Presets tab");
    ExpectPlanned(plan, {
                            {"Timed Presets", {11, 150, 161, 180}},
                            {"Enabled", {297, 180, 387, 194}},
                            {"Presets Recalled", {331, 115, 481, 130}},
                            {"Presets Available", {331, 299, 829, 314}},
                            {"Schedule :", {331, 90, 391, 105}},
                            {"HH", {391, 78, 436, 88}},
                            {"MM", {421, 78, 466, 88}},
                            {"Mon", {471, 78, 506, 88}},
                            {"Sun", {651, 78, 686, 88}},
                        });
    // The users' names head the page list's columns, so they go when it is hidden.
    EXPECT_FALSE(PanelPaintFind(plan, "Anna")) << "the page list is hidden";

    ShowTab(H8Q_PARAM_TAB_SETTINGS);
    plan = PlanOfPanel();
    SCOPED_TRACE("Settings tab");
    // On the Settings tab the MAC is written twice: its bytes in decimal, then in hex.
    ExpectPlanned(plan, {
                            {"Users", {11, 140, 161, 170}},
                            {"Username", {11, 170, 161, 180}},
                            {"PIN", {161, 170, 311, 180}},
                            {"Screen Orientation", {11, 270, 141, 300}},
                            {"Screensaver Timeout (seconds)", {11, 310, 201, 325}},
                            {"Display Off Timeout (seconds)", {11, 330, 201, 345}},
                            {"Bezel Off Timeout (seconds)", {11, 350, 191, 365}},
                            {"Bezel Colour", {11, 390, 186, 410}},
                            {"IP : ", {11, 480, 31, 495}},
                            {"Firmware Version : 1.2.3.4", {11, 450, 311, 465}},
                            {"MAC : 0:27:44:61:78:95 / 00:1B:2C:3D:4E:5F", {11, 465, 311, 480}},
                            {"Shown after Screensaver Timeout", {141, 530, 381, 540}},
                            {"Max size 320x320px, 8/24/32-bit, PNG format", {141, 543, 381, 553}},
                            {"Shown on Users Selection Screen", {141, 560, 381, 570}},
                            {"Max size 180x60px, 8/24/32-bit, PNG format", {141, 573, 381, 583}},
                        });
    // The three timeout fields each have a backing of exactly their golden control rectangle.
    for (const CIntRect& field :
         {CIntRect(191, 310, 241, 325), CIntRect(191, 330, 241, 345), CIntRect(191, 350, 241, 365)})
        EXPECT_TRUE(PanelPaintHasBacking(plan, field));
    // While the network editor is closed, its fields get neither backing nor labels.
    EXPECT_FALSE(PanelPaintHasBacking(plan, Panel().IpField()->GetControlRect())) << "the network editor is closed";
    EXPECT_FALSE(PanelPaintFind(plan, "DHCP")) << "shown with the network editor only";
}

// Checks the headings the two amplifier pane editors draw over their lists and fields.
TEST_F(H8QPanelPaintTest, TheAmplifierEditorsHeadTheirListsColumns)
{
    MakePanes({H8Q_ADD_OVK_GAIN_CHANGE, H8Q_ADD_OVK_SOURCE_SELECT});
    Show();
    auto plan = PlanOfPanel();
    SCOPED_TRACE("amplifier gain pane");
    // The channel numbers head columns 14 apart at the list's right end: "1" at 771, then 785,
    // 799, and "4" at 813. "Channels" spans them, and the IP and MAC headings share the rest.
    ExpectPlanned(plan, {
                            {"OVK Gain Change", {331, 80, 481, 110}},
                            {"Gain Increment", {336, 150, 471, 165}},
                            {"Display Offset", {531, 150, 616, 165}},
                            {"1", {771, 271, 785, 285}},
                            {"4", {813, 271, 827, 285}},
                            {"Channels", {773, 255, 829, 269}},
                            {"IP Address", {331, 270, 551, 285}},
                            {"MAC Address", {551, 270, 771, 285}},
                        });
    // This is the same rectangle as the "ovkoff" field in the layout test.
    EXPECT_TRUE(PanelPaintHasBacking(plan, CIntRect(476, 150, 526, 165))) << "the display offset's field";
    // Matching is exact, so "OVK Gain Change" does not count as "Gain Change".
    EXPECT_FALSE(PanelPaintFind(plan, "Gain Change")) << "the DSP gain pane's heading";

    // Selects the second page, the amplifier source-select pane, so the plan's headings change.
    Select(1);
    plan = PlanOfPanel();
    SCOPED_TRACE("amplifier source-select pane");
    ExpectPlanned(plan, {
                            {"Source Select", {331, 80, 481, 110}},
                            {"Source Select States", {331, 155, 481, 170}},
                            {"IP Address", {333, 270, 494, 285}},
                            {"MAC Address", {494, 270, 660, 285}},
                            {"Channel", {660, 270, 743, 285}},
                            {"Source", {743, 270, 826, 285}},
                        });
    // The channel heading belongs to the gain pane only.
    EXPECT_FALSE(PanelPaintFind(plan, "Channels"));
}

// Only timer 0 is enabled, so row 1 is a disabled timer; it is selected and the panel is redrawn
// into its memory DC before pixels are read.
TEST_F(H8QPanelPaintTest, TheSelectedRowOfADisabledTimerIsDrawnInTheFullTextColour)
{
    device->GetTimedPreset(0).flags = CH8QTimedPresetRecallItemData::kEnabled;
    Show();
    ShowTab(H8Q_PARAM_TAB_TIMED_PRESETS);
    const CH8QTimedPresetListControl* list = Panel().TimedPresetList();
    ASSERT_FALSE(list->IsEnabled(1));
    ClickRow(list, 1);
    ASSERT_EQ(list->GetSelectedRow(), 1);
    Panel().RedrawVisible();
    // The name's strokes on the selection: full white, as on an enabled row, not the half intensity of a disabled
    // row (grey on the cyan selection cannot be read); the empty box at the row's end tells it is disabled.
    const CIntRect r = list->GetRowRect(1);
    // Counts pixels in the row whose red, green and blue are all above 235. More than 20 means the
    // name was drawn in full white.
    CDC* dc = Panel().GetMemoryDC();
    int white = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = dc->GetPixel(x, y);
            if (GetRValue(c) > 235 && GetGValue(c) > 235 && GetBValue(c) > 235)
                ++white;
        }
    EXPECT_GT(white, 20) << "no stroke of the name is white";
    DumpPanelPng(Panel(), "h8q-timed-disabled-selected");
    // A disabled row left unselected is drawn at half intensity, 0x7F in each channel.
    EXPECT_EQ(list->GetRowColour(2).GetARGB(), 0xFF7F7F7Fu) << "a disabled row not selected stays at half intensity";
}

// Checks that headings drawn upward above a list do not touch the list's top border. This runs at
// 96 and 144 dpi, for the timed-preset list and for the page list.
TEST_F(H8QPanelPaintTest, TheUpwardHeadingsStandClearOfTheirListsTopBorder)
{
    // "Enabled" over the timed-preset list, and the users' names over the page list: the s(2) rows above the list's
    // top border (its line, smoothed, reaches one row above the list) over the heading columns hold the background.
    struct {
        std::int32_t tab;
        const char* what;
    } cases[] = {{H8Q_PARAM_TAB_TIMED_PRESETS, "Enabled"}, {H8Q_PARAM_TAB_PANES, "the users' names"}};
    for (const int dpi : {96, 144})
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, " + k.what);
            SetScreenDpi(dpi);
            // Each dpi and tab pair gets its own device key.
            h8q_test::TestH8Q* h = AddDevice(405, std::int32_t(dpi + k.tab));
            // Two users give the page list name headings to draw.
            for (const char* name : {"Emma", "Eve"})
                h->AddUser(CUserInfo{name, 1234, 0});
            CH8QControlPanel& panel = PanelOf(*h);
            host.Show(panel, ScaleDpi(840), ScaleDpi(700));
            Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, k.tab, 0, 0), 1, PVT_BOOL));
            panel.RedrawVisible();
            const CBaseControl* list = k.tab == H8Q_PARAM_TAB_PANES ? static_cast<const CBaseControl*>(panel.PageList())
                                                                    : panel.TimedPresetList();
            ASSERT_TRUE(list->IsVisible());
            const CIntRect r = list->GetControlRect();
            CDC* dc = panel.GetMemoryDC();
            // The background colour is sampled s(5) right of the list, two rows above its top,
            // where nothing is drawn.
            const COLORREF background = dc->GetPixel(r.right + ScaleDpi(5), r.top - 2);
            int text = 0;
            // Scans the s(2) rows just above the row the smoothed border reaches (top - 3 and top
            // - 2 at 96 dpi), over the list's last s(40) columns. Any pixel differing from the
            // background is counted as ink.
            for (int y = r.top - 1 - ScaleDpi(2); y < r.top - 1; ++y)
                for (int x = r.right - ScaleDpi(40); x < r.right; ++x)
                    text += dc->GetPixel(x, y) != background;
            EXPECT_EQ(text, 0) << "a letter touches the border";
            DumpPanelPng(panel,
                         std::string(k.tab == H8Q_PARAM_TAB_PANES ? "h8q-user-headings-" : "h8q-enabled-heading-") +
                             std::to_string(dpi));
            FamilyPanelHost::Detach(&panel);
        }
}

// Uses a 49-letter name of W's and a clock offset of 500, so Set Device Time shows, with and
// without the other service buttons, at both dpi.
TEST_F(H8QPanelPaintTest, TheClockNoticeLeavesALongNameAndTheHeaderButtonsWhole)
{
    // A name of the full length in wide capitals. "Set Device Time" shows with the notice, and the other service
    // buttons with it while they are shown: all stand in the line under the name.
    for (const int dpi : {96, 144})
        for (const bool service : {false, true}) {
            SCOPED_TRACE(std::to_string(dpi) + (service ? " dpi, service buttons" : " dpi"));
            SetScreenDpi(dpi);
            // Each dpi and service pair gets its own device key.
            h8q_test::TestH8Q* h = AddDevice(405, std::int32_t(dpi + service));
            h->SetConnected(true);
            h->SetName(std::string(49, 'W'));
            h->SetClockOffset(500);
            h->SetServiceControlsShown(service);
            CH8QControlPanel& panel = PanelOf(*h);
            // The panel reads the name, offset and service flag from the device before it is shown
            // and laid out.
            panel.UpdateFromDevice();
            host.Show(panel, ScaleDpi(840), ScaleDpi(700));
            ASSERT_TRUE(panel.SetTimeButton()->IsVisible());
            ASSERT_EQ(panel.RtcButton()->IsVisible(), service);
            const CIntRect view(0, 0, ScaleDpi(840), ScaleDpi(700));
            ExpectStatusLineClearOfControls(
                panel,
                PlanH8QPaint(H8QPaintControlsOf(panel), H8QPaintStateOf(*h, false, view.right, view.bottom), view),
                ScaleDpi(80));
            DumpPanelPng(panel, "h8q-long-name-clock" + std::string(service ? "-service-" : "-") + std::to_string(dpi));
            FamilyPanelHost::Detach(&panel);
        }
}

// Writes one PNG per model, dpi and view; the test is skipped when SONDERA_SCREENSHOT_DIR is unset
// or empty.
TEST_F(H8QPanelPaintTest, EveryTabAndEditorOfEachModelIsPictured)
{
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == 0)
        GTEST_SKIP() << "pictures are written only when SONDERA_SCREENSHOT_DIR names a folder";
    std::filesystem::create_directories(dir);
    for (std::int32_t model : {405, 406, 407}) {
        for (int dpi : {96, 144}) {
            SCOPED_TRACE(std::to_string(model) + " at " + std::to_string(dpi));
            SetScreenDpi(dpi);
            // The key is the model's last two digits plus the dpi, so the six combinations get
            // keys from 101 to 151, all distinct and below 256.
            CH8QDevice* h = AddDevice(model, std::uint8_t(model % 100 + dpi));
            h->SetName("Foyer touch panel");
            h->GetSettings().firmwareVersion = 10203004;
            h->GetSettings().mac = {0x02, 0x48, 0x38, 0x51, 0x00, 0x07};
            h->GetTimedPreset(0).flags =
                CH8QTimedPresetRecallItemData::kEnabled | CH8QTimedPresetRecallItemData::DayBit(1);
            for (const char* name : {"Front desk", "Manager", "Technician"})
                h->AddUser(CUserInfo{name, 1234, 0});
            // The pages are added in this order, so page 5 is the amplifier gain pane and page 6
            // the amplifier source-select pane, as the casts below and the view names rely on.
            for (std::int32_t c :
                 {H8Q_ADD_PRESET_RECALL, H8Q_ADD_GAIN_CHANGE, H8Q_ADD_ROUTING_CHANGE, H8Q_ADD_SOURCE_SELECT,
                  H8Q_ADD_IP_COMMAND, H8Q_ADD_OVK_GAIN_CHANGE, H8Q_ADD_OVK_SOURCE_SELECT})
                h->AddPage(c);
            // A page's pane slot is the top byte of its slot word.
            auto pane = [&](int page) { return h->GetPane(h->GetItemSlotWord(page) >> 24); };
            auto* gain = dynamic_cast<CH8QOVKGainChangeItemData*>(pane(5));
            // The amplifier gain pane gets one target given by IP and one by MAC, with different
            // channel masks, so both kinds of row are pictured.
            COVKGainTarget byIP;
            byIP.ipAddress = {192, 168, 1, 20};
            byIP.channelMask = 0b0101;
            COVKGainTarget byMac;
            byMac.mac = CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E);
            byMac.channelMask = 0b1111;
            gain->targets = {byIP, byMac};
            auto* source = dynamic_cast<CH8QOVKSourceSelectItemData*>(pane(6));
            COVKTarget target;
            target.ipAddress = {192, 168, 1, 21};
            target.channel = 2;
            target.source = 21;
            // Two states, one with a target and one empty, so the state list and its target list
            // both have content.
            source->states = {{"Lobby", {target}}, {"Hall", {}}};

            CH8QControlPanel& panel = PanelOf(*h);
            host.Show(panel, ScaleDpi(840), ScaleDpi(700));
            // Refreshes from the model and repaints before each picture, and fails the view if
            // GDI+ reports an error or the PNG is not saved.
            auto shoot = [&](const std::string& view) {
                panel.RefreshFromModel();
                panel.RedrawVisible();
                EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok) << view;
                const std::string file =
                    "h8q-" + std::to_string(model) + "-" + view + "-" + std::to_string(dpi) + ".png";
                EXPECT_TRUE(panel.GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / file).string()));
            };
            // Names match the pages' order above, one per page 0 to 6.
            const char* views[] = {"preset", "gain", "routing", "source", "ipcommand", "ovkgain", "ovksource"};
            for (int page = 0; page < 7; ++page) {
                Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, WALL_PARAM_SELECTED_PAGE, 0, 0), page, PVT_INDEX));
                shoot(views[page]);
            }
            Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, H8Q_PARAM_TAB_TIMED_PRESETS, 0, 0), 1, PVT_BOOL));
            shoot("timed");
            // The Settings picture is taken with the network editor open, so its fields are
            // included.
            Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, H8Q_PARAM_TAB_SETTINGS, 0, 0), 1, PVT_BOOL));
            Set(CParamValue(CParamAddress(h->GetKey(), -1, 0, H8Q_PARAM_IP_ADVANCED, 0, 0), 1, PVT_BOOL));
            shoot("settings");
            FamilyPanelHost::Detach(&panel);
        }
    }
}
