// The W3L panel offscreen: which editor group a page shows, where every control goes at 96 and 144 dpi, what the
// static painting draws, the pop-up menu and the title.

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDeviceMuteListControl.h"
#include "controls/CDeviceMuteTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "controls/CImageControl.h"
#include "controls/CTextControl.h"
#include "devices/wall/W3LParams.h"
#include "devices/wall/panel/CW3LPageListControl.h"
#include "panels/CSourceSelectListControl.h"
#include "platform/CDC.h"
#include "tests/comm/DspDeviceFixture.h"
#include "devices/wall/panel/WallPaintPlan.h"
#include "tests/devices/wall/W3LPanelFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/PanelPng.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

using namespace w3l_test;
using W3LGroup = CW3LControlPanel::Group;

namespace {

// The four page kinds under short names. MakePages passes them to CW3LItemData::Create, so each
// case below reads as the kind it builds.
constexpr std::int32_t kPanelPreset = CW3LItemData::KindPresetRecall;
constexpr std::int32_t kPanelGain = CW3LItemData::KindGainChange;
constexpr std::int32_t kPanelRouting = CW3LItemData::KindRoutingChange;
constexpr std::int32_t kPanelSource = CW3LItemData::KindSourceSelect;

// Reports whether a whole editor group is visible, taking the first control's state as the answer.
// It also checks every other control of the group against that first one, so a group left half
// shown fails even when the returned value is right. front() needs a group with at least one
// control.
bool W3LGroupShown(const CW3LControlPanel& panel, W3LGroup group)
{
    const auto controls = panel.GetGroup(group);
    const bool first = controls.front()->IsVisible();
    for (const CBaseControl* c : controls)
        EXPECT_EQ(c->IsVisible(), first) << "a group shows or hides as a whole";
    return first;
}

// The texts a paint plan holds, in order.
std::vector<std::string> PlanTexts(const std::vector<CW3LControlPanel::PaintItem>& plan)
{
    // Keeps only Text items, in plan order, and drops frames and backings. Comparisons against
    // expected labels therefore ignore whatever else the plan draws.
    std::vector<std::string> out;
    for (const auto& item : plan)
        if (item.kind == CW3LControlPanel::PaintItem::Text)
            out.push_back(item.text);
    return out;
}

// Returns the rectangle of the first Text item with exactly this text, or nullopt when none
// matches. Callers that dereference the result with * rely on the label being planned.
std::optional<CIntRect> PlanRectOf(const std::vector<CW3LControlPanel::PaintItem>& plan, const std::string& text)
{
    for (const auto& item : plan)
        if (item.kind == CW3LControlPanel::PaintItem::Text && item.text == text)
            return item.rect;
    return std::nullopt;
}

bool PlanHas(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Firmware 2.0.0.0 for the W3L in the folder, scanned: a device below it is offered the update.
void OfferFirmware(CCore& core, const CScratchFolder& folder)
{
    // Writes a firmware image made by FirmwareBytes into the scratch folder under a W3L file name,
    // then has the core scan the folder. Tests then give the device version 10000000, below the
    // 20000000 built here, so the update is offered.
    const auto bytes = FirmwareBytes(64, 20000000);
    // The stream is a temporary destroyed at the end of this statement. That flushes and closes
    // the file before ScanFirmwareFolder reads the folder on the next line.
    std::ofstream(folder / "W3L1_v2.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    core.ScanFirmwareFolder(folder.Path());
}

} // namespace

TEST_F(W3LPanelTest, TheSelectedPageShowsItsEditorGroupAloneAndNoPageShowsNone)
{
    // One page of each kind fills slots 0 to 3, and slot 4 stays empty for the last case.
    MakePages({kPanelPreset, kPanelGain, kPanelRouting, kPanelSource});
    Show();
    // The selected index and the only group expected visible for it; nullopt means every editor
    // group must be hidden.
    struct Case {
        std::int32_t selected;
        std::optional<W3LGroup> shown;
    };
    // In this order: a gain page right after a preset page swaps the groups in one refresh.
    const Case cases[] = {{0, W3LGroup::Preset},           {1, W3LGroup::Gain}, {2, W3LGroup::Routing},
                          {3, W3LGroup::Source},           {-1, std::nullopt},  {40, std::nullopt},
                          {4, std::nullopt /*empty slot*/}};
    // For each selection all four editor groups are checked. When shown is nullopt, the comparison
    // with any group is false, so -1, 40 (past every slot) and 4 (an empty slot) must each hide
    // all four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Select(c.selected);
        for (W3LGroup g : {W3LGroup::Preset, W3LGroup::Gain, W3LGroup::Routing, W3LGroup::Source})
            EXPECT_EQ(W3LGroupShown(Panel(), g), c.shown == g);
        // The page column and header controls stay visible whatever is selected, including no page
        // at all.
        for (const CBaseControl* always : {static_cast<const CBaseControl*>(Panel().PageList()),
                                           static_cast<const CBaseControl*>(Panel().NameField()),
                                           static_cast<const CBaseControl*>(Panel().IdButton()),
                                           static_cast<const CBaseControl*>(Panel().AdvancedButton()),
                                           static_cast<const CBaseControl*>(Panel().IpField())})
            EXPECT_TRUE(always->IsVisible());
    }
    // The total number of controls the panel holds. Adding or removing one changes this count and
    // also needs a new entry in the golden layout table below.
    EXPECT_EQ(Panel().GetAllControls().size(), 45u);
}

TEST_F(W3LPanelTest, TheLockCaptionAndTheNetworkControlsFollowTheDevice)
{
    Show();
    EXPECT_EQ(Panel().LockButton()->GetCaption(), "Lock Device");
    EXPECT_FALSE(W3LGroupShown(Panel(), W3LGroup::Advanced));
    // With this lock word and the advanced flag set through the parameter, the caption turns to
    // "Unlock Device" and the network group appears. Setting both back reverses each.
    device->GetSettings().SetLockWord(0x39);
    Set(CParamValue(CParamAddress(kKey, -1, 0, W3L_PARAM_IP_ADVANCED, 0, 0), 1, PVT_BOOL));
    EXPECT_EQ(Panel().LockButton()->GetCaption(), "Unlock Device");
    EXPECT_TRUE(W3LGroupShown(Panel(), W3LGroup::Advanced));
    device->GetSettings().SetLockWord(0);
    Set(CParamValue(CParamAddress(kKey, -1, 0, W3L_PARAM_IP_ADVANCED, 0, 0), 0, PVT_BOOL));
    EXPECT_EQ(Panel().LockButton()->GetCaption(), "Lock Device");
    EXPECT_FALSE(W3LGroupShown(Panel(), W3LGroup::Advanced));
    // The IP field is not part of the advanced group, so it stays shown while that group is
    // hidden.
    EXPECT_TRUE(Panel().IpField()->IsVisible());
}

// Each golden entry pairs a label with its 96 dpi rectangle and its 144 dpi rectangle. Most 144
// values are the 96 ones times 1.5, for example the logo's 6, 106 becoming 9, 159.
TEST_F(W3LPanelTest, EveryControlIsPlacedByTheLayoutsFormulasAt96And144Dpi)
{
    // The logo picture is 1000 x 384 pixels: 38 high at 100 wide, 57 at 150.
    const GoldenRect golden[] = {
        {"logo", {6, 6, 106, 44}, {9, 9, 159, 66}},
        {"name", {111, 6, 779, 31}, {166, 9, 1169, 46}},
        {"ID", {784, 6, 834, 26}, {1176, 9, 1251, 39}},
        {"Upgrade Firmware", {714, 67, 834, 87}, {1071, 100, 1251, 130}},
        {"Set Bitmap", {714, 42, 834, 62}, {1071, 63, 1251, 93}},
        {"Lock Device", {714, 92, 834, 112}, {1071, 137, 1251, 167}},
        {"pages", {11, 110, 311, 460}, {16, 165, 466, 690}},
        {"+ page", {81, 85, 101, 105}, {121, 128, 151, 158}},
        {"- page", {106, 85, 126, 105}, {158, 128, 188, 158}},
        {"screensaver", {11, 465, 61, 480}, {16, 697, 91, 719}},
        {"display off", {11, 485, 61, 500}, {16, 726, 91, 748}},
        {"Presets Recalled", {316, 150, 834, 300}, {473, 225, 1251, 450}},
        {"Add preset", {510, 305, 570, 329}, {765, 457, 855, 493}},
        {"Remove preset", {580, 305, 640, 329}, {869, 457, 959, 493}},
        {"Presets Available", {316, 334, 834, 694}, {473, 500, 1251, 1041}},
        {"Gains Changed", {316, 230, 834, 330}, {473, 345, 1251, 495}},
        {"Gains Available", {316, 364, 834, 694}, {473, 545, 1251, 1041}},
        {"Add gain", {510, 335, 570, 359}, {765, 502, 855, 538}},
        {"Remove gain", {580, 335, 640, 359}, {869, 502, 959, 538}},
        {"Min Gain", {386, 140, 436, 155}, {578, 210, 653, 232}},
        {"Max Gain", {506, 140, 556, 155}, {758, 210, 833, 232}},
        {"Increment", {626, 140, 676, 155}, {938, 210, 1013, 232}},
        {"Display Offset", {766, 140, 816, 155}, {1148, 210, 1223, 232}},
        {"Display As Percentage", {331, 165, 531, 180}, {495, 247, 795, 269}},
        {"Minimum Value Mutes", {331, 190, 531, 205}, {495, 284, 795, 306}},
        {"Mutes Changed", {316, 150, 834, 250}, {473, 225, 1251, 375}},
        {"Mutes Available", {316, 284, 834, 694}, {473, 425, 1251, 1041}},
        {"Add mute", {510, 255, 570, 279}, {765, 382, 855, 418}},
        {"Remove mute", {580, 255, 640, 279}, {869, 382, 959, 418}},
        {"Outputs", {316, 150, 550, 250}, {473, 225, 825, 375}},
        {"Outputs Available", {600, 150, 834, 250}, {899, 225, 1251, 375}},
        {"<<", {555, 175, 595, 195}, {832, 263, 892, 293}},
        {">>", {555, 205, 595, 225}, {832, 307, 892, 337}},
        {"Source Select States", {316, 280, 466, 380}, {473, 420, 698, 570}},
        {"+ state", {471, 305, 511, 325}, {705, 458, 765, 488}},
        {"- state", {471, 335, 511, 355}, {705, 502, 765, 532}},
        {"Sources Enabled", {316, 400, 834, 480}, {473, 600, 1251, 720}},
        {"Sources Available", {316, 514, 834, 694}, {473, 770, 1251, 1041}},
        {"Add source", {510, 485, 570, 509}, {765, 727, 855, 763}},
        {"Remove source", {580, 485, 640, 509}, {869, 727, 959, 763}},
        {"Advanced", {181, 540, 231, 555}, {271, 808, 346, 830}},
        {"DHCP", {56, 558, 66, 568}, {83, 834, 98, 849}},
        {"IP", {31, 540, 131, 555}, {46, 808, 196, 830}},
        {"subnet", {86, 571, 131, 586}, {128, 853, 196, 875}},
        {"Apply", {181, 560, 231, 575}, {271, 837, 346, 859}},
    };
    // The controls array must list the panel's controls in the same order as golden. The size
    // assertion catches a control added to one list and not the other; it returns only from this
    // lambda.
    auto check = [&](CW3LControlPanel& p, bool at144) {
        const CBaseControl* controls[] = {p.Logo(),
                                          p.NameField(),
                                          p.IdButton(),
                                          p.UpgradeButton(),
                                          p.BitmapButton(),
                                          p.LockButton(),
                                          p.PageList(),
                                          p.AddPageButton(),
                                          p.DeletePageButton(),
                                          p.ScreensaverField(),
                                          p.DisplayOffField(),
                                          p.PresetsRecalled(),
                                          p.AddPresetButton(),
                                          p.RemovePresetButton(),
                                          p.PresetsAvailable(),
                                          p.GainsChanged(),
                                          p.GainsTree(),
                                          p.AddGainButton(),
                                          p.RemoveGainButton(),
                                          p.MinGainField(),
                                          p.MaxGainField(),
                                          p.StepBox(),
                                          p.OffsetField(),
                                          p.PercentBox(),
                                          p.MinMutesBox(),
                                          p.MutesChanged(),
                                          p.MutesTree(),
                                          p.AddMuteButton(),
                                          p.RemoveMuteButton(),
                                          p.Outputs(),
                                          p.OutputsAvailable(),
                                          p.AddOutputButton(),
                                          p.RemoveOutputButton(),
                                          p.States(),
                                          p.AddStateButton(),
                                          p.RemoveStateButton(),
                                          p.SourcesEnabled(),
                                          p.SourcesAvailable(),
                                          p.AddSourceButton(),
                                          p.RemoveSourceButton(),
                                          p.AdvancedButton(),
                                          p.DhcpBox(),
                                          p.IpField(),
                                          p.SubnetField(),
                                          p.ApplyButton()};
        ASSERT_EQ(std::size(controls), std::size(golden));
        for (std::size_t i = 0; i < std::size(golden); ++i)
            ExpectPlaced(controls[i], golden[i], at144);
    };
    Show();
    check(Panel(), false);
    // A second layout reads the rectangles the first one set and places everything alike.
    Show();
    check(Panel(), false);

    // A second device's panel is laid out at 144 dpi in a 1260 x 1050 client, which is 840 x 700
    // times 1.5, then detached once checked.
    SetScreenDpi(144);
    CW3LDevice* sharp = AddDevice(401, 9);
    host.Show(PanelOf(*sharp), 1260, 1050);
    check(PanelOf(*sharp), true);
    FamilyPanelHost::Detach(&PanelOf(*sharp));
}

TEST_F(W3LPanelTest, ConstantsAreScaledOneByOneAndOddOrSmallClientsFollowTheFormulas)
{
    // At 120 dpi the factor is 1.25: 30 gives 37.5 and 110 gives 137.5, each cut to 37 and 137.
    // Their sum is one pixel short of 140 scaled at once.
    SetScreenDpi(120);
    CW3LDevice* mid = AddDevice(401, 9);
    host.Show(PanelOf(*mid), 1050, 875);
    // s(30) + s(110) = 37 + 137, not s(140) = 175.
    EXPECT_EQ(PanelOf(*mid).MinGainField()->GetControlRect().top, 174);
    FamilyPanelHost::Detach(&PanelOf(*mid));

    SetScreenDpi(96);
    Show(841, 700);
    // The odd remainder of the column width is dropped: the gap grows by a pixel.
    EXPECT_EQ(Panel().Outputs()->GetControlRect(), CIntRect(316, 150, 550, 250));
    // With the client one pixel wider, the right column moves from 600..834 to 601..835. The extra
    // pixel widens the gap between the columns, and the left column keeps its 316..550.
    EXPECT_EQ(Panel().OutputsAvailable()->GetControlRect(), CIntRect(601, 150, 835, 250));
    // Too narrow: the name field's edges come out swapped rather than as an error.
    Show(150, 700);
    EXPECT_EQ(Panel().NameField()->GetControlRect(), CIntRect(89, 6, 111, 31));
}

TEST_F(W3LPanelTest, ALogoWithoutPixelsGetsNoHeight)
{
    // With no pixels the height is 0. At 144 dpi the logo is 150 wide, and 150 × 384 / 1000 = 57.6
    // comes out as 57. At 96 dpi 100 × 1914 / 4483 ≈ 42.7 comes out as 42; both are cut, not
    // rounded.
    EXPECT_EQ(CW3LControlPanel::LogoHeight(96, 0, 0), 0);
    EXPECT_EQ(CW3LControlPanel::LogoHeight(96, 4483, 1914), 42);
    EXPECT_EQ(CW3LControlPanel::LogoHeight(144, 1000, 384), 57);
}

TEST_F(W3LPanelTest, TheTitleAndTheRightClickMenuWithPasteOnlyAfterACopy)
{
    device->SetName("Foyer");
    // The title is a fixed prefix, then " - ", then the device's name.
    EXPECT_EQ(Panel().GetTitle(), "Velmont H8P - Foyer");
    Show();
    // The right-click check runs with one gain page in place, at a point inside the 840 x 700
    // panel.
    MakePages({kPanelGain});
    ExpectPasteOnlyAfterACopy(CIntPoint(400, 600));
}

TEST_F(W3LPanelTest, ThePaintingLabelsOnlyVisibleControlsAndTheStatusLineOnlineOnly)
{
    MakePages({kPanelGain, kPanelSource});
    device->SetSelectedPage(0);
    Show();
    const CIntRect all(0, 0, 840, 700);

    // Offline: no status line, whatever the pages hold.
    auto* gain = dynamic_cast<CW3LGainChangeItemData*>(device->GetPage(0));
    gain->gains = {Target(0x77, 301, 0, 1, 0, 0)}; // a MAC no device of the system has
    // Offline, a target whose MAC matches no device still brings no status line.
    device->SetConnected(false);
    auto texts = PlanTexts(Panel().PlanPaint(all));
    EXPECT_FALSE(PlanHas(texts, "1 or more devices under control of this H8P are unavailable"));

    // Online, the same page brings the missing-device notice. No firmware folder was scanned in
    // this test, so the firmware notice stays absent.
    device->SetConnected(true);
    auto plan = Panel().PlanPaint(all);
    texts = PlanTexts(plan);
    EXPECT_TRUE(PlanHas(texts, "1 or more devices under control of this H8P are unavailable"));
    EXPECT_FALSE(PlanHas(texts, "Firmware Update Available"));
    // On the line under the name, right-aligned in 350 pixels ending at the sign, which ends 2 pixels inside the
    // line's right end, 5 left of "Set Bitmap".
    ASSERT_EQ(Panel().BitmapButton()->GetControlRect().left, 714);
    EXPECT_EQ(*PlanRectOf(plan, "1 or more devices under control of this H8P are unavailable"),
              CIntRect(339, 34, 689, 52));

    // Labels of the gain editor and the page column; none of the closed network settings but "IP : ".
    EXPECT_EQ(*PlanRectOf(plan, "Gain Change"), CIntRect(316, 110, 466, 135));
    EXPECT_EQ(*PlanRectOf(plan, "Gains Changed"), CIntRect(316, 215, 834, 230));
    EXPECT_EQ(*PlanRectOf(plan, "Min Gain"), CIntRect(326, 140, 436, 155));
    EXPECT_EQ(*PlanRectOf(plan, "Pages"), CIntRect(11, 80, 161, 110));
    // The "IP : " label spans 11..31 and ends where the IP field begins, at 31.
    EXPECT_EQ(*PlanRectOf(plan, "IP : "), CIntRect(11, 540, 31, 555));
    // The network settings are closed, so only the IP label is planned. The source page is not
    // selected, so its heading is absent too.
    EXPECT_FALSE(PlanHas(texts, "DHCP"));
    EXPECT_FALSE(PlanHas(texts, "Subnet Mask : "));
    EXPECT_FALSE(PlanHas(texts, "Source Select"));
    // The device's two information lines, 15 pixels apart under the display-off field.
    EXPECT_EQ(*PlanRectOf(plan, "Firmware Version : 0.0.0.0"), CIntRect(11, 510, 311, 525));
    ASSERT_GE(texts.size(), 2u);
    EXPECT_TRUE(std::any_of(plan.begin(), plan.end(), [](const auto& item) {
        return item.rect == CIntRect(11, 525, 311, 540) && item.text.rfind("MAC : ", 0) == 0;
    }));
    // The plan must hold no backing with exactly the IP field's rectangle.
    const bool ipBacked = std::any_of(plan.begin(), plan.end(), [&](const auto& item) {
        return item.kind == CW3LControlPanel::PaintItem::Backing && item.rect == Panel().IpField()->GetControlRect();
    });
    EXPECT_FALSE(ipBacked);

    // No page: no editor heading or list label.
    Select(-1);
    texts = PlanTexts(Panel().PlanPaint(all));
    for (const char* label : {"Gain Change", "Gains Changed", "Recall Presets", "Source Select", "Outputs",
                              "Routing Change & Mutes", "Mute State"})
        EXPECT_FALSE(PlanHas(texts, label)) << label;
    EXPECT_TRUE(PlanHas(texts, "Pages"));
}

TEST_F(W3LPanelTest, TheStatusNoticeLeavesALongNameAndTheHeaderButtonsWhole)
{
    // A name of the full length in wide capitals, with either notice: "Set Bitmap" and, with the firmware
    // notice, "Upgrade Firmware" stand at the right end of the line under the name.
    CScratchFolder folder;
    OfferFirmware(core, folder);
    // Four panels: each notice at each dpi. The second AddDevice argument differs per pass (96,
    // 97, 144, 145), so every pass gets a device of its own.
    for (const bool missing : {true, false})
        for (const int dpi : {96, 144}) {
            SCOPED_TRACE(std::to_string(dpi) + (missing ? " dpi, a device missing" : " dpi, newer firmware"));
            SetScreenDpi(dpi);
            TestW3L* w = AddDevice(401, std::int32_t(dpi + missing));
            w->SetConnected(true);
            // The version is below the offered image, so both the upgrade button and the firmware
            // notice apply. Only passes with a missing device also hold an unknown MAC.
            w->GetSettings().SetFirmwareVersion(10000000);
            // Forty-nine capital W's make a name of wide glyphs that reaches toward the header
            // buttons.
            w->SetName(std::string(49, 'W'));
            auto gain = std::make_unique<CW3LGainChangeItemData>("Levels");
            if (missing)
                gain->gains = {Target(0x77, 301, 0, 1, 0, 0)}; // a MAC no device of the system has
            w->SetPage(0, std::move(gain));
            w->SetSelectedPage(0);
            CW3LControlPanel& panel = PanelOf(*w);
            host.Show(panel, ScaleDpi(840), ScaleDpi(700));
            ASSERT_TRUE(panel.UpgradeButton()->IsVisible());
            ExpectStatusLineClearOfControls(panel, panel.PlanPaint(CIntRect(0, 0, ScaleDpi(840), ScaleDpi(700))),
                                            ScaleDpi(80));
            DumpPanelPng(panel, std::string(missing ? "w3l-long-name-missing-" : "w3l-long-name-firmware-") +
                                    std::to_string(dpi));
            FamilyPanelHost::Detach(&panel);
        }
}

TEST_F(W3LPanelTest, ASmallRepaintPaintsOnlyWhatItMeets)
{
    MakePages({kPanelGain});
    device->SetSelectedPage(0);
    Show();
    const CIntRect field = Panel().MinGainField()->GetControlRect();
    // A plan limited to the min gain field's rectangle holds just the "Min Gain" label. That label
    // spans 326..436 and overlaps the field's 386..436.
    const auto plan = Panel().PlanPaint(field);
    EXPECT_EQ(PlanTexts(plan), (std::vector<std::string>{"Min Gain"}));
    // Every planned item, not only the texts, must meet the repaint rectangle.
    for (const auto& item : plan) {
        CIntRect common;
        EXPECT_TRUE(common.IntersectRect(item.rect, field)) << item.text;
    }
    // Pixels: a repaint of the field leaves a marked pixel outside it alone and paints over one inside it.
    CDC* dc = Panel().GetMemoryDC();
    const COLORREF marker = RGB(1, 2, 3);
    // One pixel 30 left of and 10 above the field lies outside it, the other 2 pixels inside its
    // corner. Only the inside one may change.
    dc->SetPixel(field.left - 30, field.top - 10, marker);
    dc->SetPixel(field.left + 2, field.top + 2, marker);
    Panel().Redraw(&field, false, true);
    EXPECT_EQ(dc->GetPixel(field.left - 30, field.top - 10), marker);
    EXPECT_NE(dc->GetPixel(field.left + 2, field.top + 2), marker);
}

TEST_F(W3LPanelTest, GlobalMuteDrawsARedFrameInsideTheView)
{
    const struct {
        int dpi;
        CIntRect frame;
        int32_t width;
    } cases[] = {{96, CIntRect(2, 2, 838, 698), 6}, {144, CIntRect(3, 3, 1257, 1047), 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        SetScreenDpi(c.dpi);
        Show(ScaleDpi(840), ScaleDpi(700));
        CCoreTestAccess::SetGlobalMute(core, true);
        // Even a 10 x 10 repaint in the middle of the panel plans the frame, and plans it first,
        // before anything else.
        const auto plan = Panel().PlanPaint(CIntRect(300, 300, 310, 310));
        ASSERT_FALSE(plan.empty());
        EXPECT_EQ(plan.front().kind, CW3LControlPanel::PaintItem::Frame);
        EXPECT_EQ(plan.front().rect, c.frame);
        EXPECT_EQ(plan.front().radius, c.width);
        Panel().RedrawVisible();
        // The pixel one inside the frame's left edge at height 300 is red only while global mute
        // is on.
        EXPECT_EQ(Panel().GetMemoryDC()->GetPixel(c.frame.left + 1, 300), RGB(255, 0, 0));
        // Mute is turned off again before the next dpi's panel is shown, and the pixel must lose
        // its red.
        CCoreTestAccess::SetGlobalMute(core, false);
        Panel().RedrawVisible();
        EXPECT_NE(Panel().GetMemoryDC()->GetPixel(c.frame.left + 1, 300), RGB(255, 0, 0));
    }
}

TEST_F(W3LPanelTest, APageNamingADeviceMissingFromTheSystemIsListedInYellow)
{
    // Slot 0 holds a gain page, and each missing-device case follows as a preset page from slot 1
    // on, naming its MAC.
    device->SetPage(0, CW3LItemData::Create(kPanelGain, "Selected"));
    const auto cases = MissingDeviceCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto page = std::make_unique<CW3LPresetRecallItemData>(cases[i].name);
        page->presets = {{cases[i].mac, 1, 0}};
        device->SetPage(int(i) + 1, std::move(page));
    }
    Show();
    ExpectMissingDevicesInYellow(Panel().PageList());
}

TEST_F(W3LPanelTest, NewerFirmwareOnlineShowsItsNoticeAndTheUpgradeButton)
{
    CScratchFolder folder;
    OfferFirmware(core, folder);
    device->GetSettings().SetFirmwareVersion(10000000);
    // Offline, neither the upgrade button nor the notice appears, even though the offered firmware
    // is newer.
    device->SetConnected(false);
    Show();
    EXPECT_FALSE(Panel().UpgradeButton()->IsVisible());
    EXPECT_FALSE(PlanHas(PlanTexts(Panel().PlanPaint(CIntRect(0, 0, 840, 700))), "Firmware Update Available"));

    // Going online shows the button only at the next layout; the notice at the next painting.
    device->SetConnected(true);
    // The notice comes from the plan built at painting time, so it appears at once. The button's
    // visibility is set only by layout, so it stays hidden until Show lays the panel out again.
    const auto texts = PlanTexts(Panel().PlanPaint(CIntRect(0, 0, 840, 700)));
    EXPECT_TRUE(PlanHas(texts, "Firmware Update Available"));
    EXPECT_FALSE(PlanHas(texts, "1 or more devices under control of this H8P are unavailable"));
    EXPECT_FALSE(Panel().UpgradeButton()->IsVisible());
    Show();
    EXPECT_TRUE(Panel().UpgradeButton()->IsVisible());
}
