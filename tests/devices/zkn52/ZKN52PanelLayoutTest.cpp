// Where the ZKN52 panel puts its controls: rectangles of a sample of every page's controls for an 840 x 700 client
// at 96 dpi and a 1260 x 1050 client at 144 dpi, worked out from the layout rules (each 96-dpi length scaled on its
// own), the header row under view restrictions, and the curves a resize invalidates.
#include "tests/devices/zkn52/ZKN52PanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "controls/DrawingHelpers.h"
#include "core/CFontSpec.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <cstdlib>
#include <functional>
#include <tuple>

namespace {

using C = CZKN52ControlPanel;
using Pick = std::function<const CBaseControl*(const C&)>;

// One expected placement: the page to show, the rectangles at 96 and at 144 dpi, and a picker that
// finds the control once the page is shown.
struct Placed {
    int page;
    GoldenRect golden;
    Pick control;
};

// At 96 dpi the client is 840 x 700: stripW 103, u 46, mw 46, strip 0 centred at 57.
const std::vector<Placed>& Goldens()
{
    // Each 144-dpi rectangle comes from the 96-dpi one. For the picture, every edge is multiplied
    // by 1.5, so {6, 0, 106, 56} becomes {9, 0, 159, 84}. Page 1's columns reuse page 0's
    // positions, and page 35 is the locked page.
    static const std::vector<Placed> rows = {
        {0, {"picture", {6, 0, 106, 56}, {9, 0, 159, 84}}, [](const C& p) { return p.GetModelPicture(); }},
        {0, {"name", {111, 4, 755, 29}, {166, 6, 1133, 43}}, [](const C& p) { return p.GetDeviceNameText(); }},
        {0, {"ID", {760, 4, 834, 28}, {1140, 6, 1251, 42}}, [](const C& p) { return p.GetPageButton(10); }},
        {0, {"Matrix", {111, 31, 185, 51}, {166, 46, 277, 76}}, [](const C& p) { return p.GetPageButton(3); }},
        {0, {"EQ", {190, 31, 264, 51}, {284, 46, 395, 76}}, [](const C& p) { return p.GetPageButton(2); }},
        {0, {"System", {506, 31, 580, 51}, {756, 46, 867, 76}}, [](const C& p) { return p.GetPageButton(5); }},
        {0, {"Linking", {752, 31, 832, 46}, {1128, 46, 1248, 68}}, [](const C& p) { return p.GetLinkingButton(); }},
        {0,
         {"preset text", {585, 46, 685, 61}, {874, 68, 1024, 90}},
         [](const C& p) { return p.GetCurrentPresetText(); }},
        {0, {"header text", {585, 31, 750, 46}, {874, 46, 1125, 68}}, [](const C& p) { return p.GetHeaderText(); }},
        {0, {"mute 0", {31, 660, 83, 675}, {47, 990, 125, 1012}}, [](const C& p) { return p.GetChannel(0).mute; }},
        {0, {"name 0", {10, 679, 105, 694}, {15, 1018, 158, 1040}}, [](const C& p) { return p.GetChannel(0).name; }},
        {0, {"gain 0", {31, 640, 83, 655}, {47, 961, 125, 983}}, [](const C& p) { return p.GetChannel(0).gainText; }},
        {0,
         {"limiter 0", {32, 95, 82, 115}, {49, 142, 123, 172}},
         [](const C& p) { return p.GetChannel(0).limiterAuto; }},
        {0,
         {"threshold 0", {31, 130, 83, 145}, {47, 194, 125, 216}},
         [](const C& p) { return p.GetChannel(0).limiter[0]; }},
        {0,
         {"clip release 0", {31, 270, 83, 285}, {47, 400, 125, 422}},
         [](const C& p) { return p.GetChannel(0).limiter[4]; }},
        {0,
         {"EQ summary 0", {32, 303, 82, 333}, {49, 449, 124, 494}},
         [](const C& p) { return p.GetChannel(0).eqSummary; }},
        {0,
         {"polarity 0", {31, 338, 83, 353}, {47, 501, 125, 523}},
         [](const C& p) { return p.GetChannel(0).polarity; }},
        {0, {"offset gain 0", {27, 371, 87, 386}, {41, 550, 131, 572}}, [](const C& p) { return p.GetOffsetGain(0); }},
        {0, {"delay 0", {27, 404, 87, 419}, {41, 599, 131, 621}}, [](const C& p) { return p.GetChannel(0).delay; }},
        {0, {"fader 0", {45, 424, 70, 635}, {68, 628, 105, 954}}, [](const C& p) { return p.GetChannel(0).fader; }},
        {0, {"meter 0", {16, 500, 32, 617}, {24, 751, 48, 927}}, [](const C& p) { return p.GetChannel(0).meter; }},
        {0,
         {"reduction 0", {16, 442, 32, 480}, {24, 655, 48, 719}},
         [](const C& p) { return p.GetChannel(0).grMeter; }},
        {0, {"mute 7", {752, 660, 804, 675}, {1132, 990, 1210, 1012}}, [](const C& p) { return p.GetChannel(7).mute; }},
        {1,
         {"mute 8 in column 0", {31, 660, 83, 675}, {47, 990, 125, 1012}},
         [](const C& p) { return p.GetChannel(8).mute; }},
        {1,
         {"fader 15 in column 7", {766, 424, 791, 635}, {1153, 628, 1190, 954}},
         [](const C& p) { return p.GetChannel(15).fader; }},
        {2, {"EQ graph", {6, 110, 834, 494}, {9, 165, 1251, 741}}, [](const C& p) { return p.GetChannel(5).peq; }},
        {2,
         {"band 1 type", {60, 548, 90, 578}, {90, 822, 134, 867}},
         [](const C& p) { return p.GetChannel(0).bandType[0]; }},
        {2,
         {"band 1 gain", {57, 591, 93, 606}, {85, 887, 140, 909}},
         [](const C& p) { return p.GetChannel(0).bandGain[0]; }},
        {2,
         {"band 1 bypass", {58, 665, 92, 685}, {87, 998, 137, 1028}},
         [](const C& p) { return p.GetChannel(0).bandBypass[0]; }},
        {2,
         {"high-pass type", {10, 580, 48, 620}, {15, 870, 71, 930}},
         [](const C& p) { return p.GetChannel(0).hpType; }},
        {2,
         {"low-pass frequency", {793, 647, 829, 662}, {1189, 971, 1244, 993}},
         [](const C& p) { return p.GetChannel(0).lpFreq; }},
        {2,
         {"bypass all", {778, 498, 828, 518}, {1167, 747, 1242, 777}},
         [](const C& p) { return p.GetChannel(0).bypassAll; }},
        {2,
         {"offset gain beside Force Flat", {162, 498, 222, 513}, {243, 747, 333, 769}},
         [](const C& p) { return p.GetOffsetGain(0); }},
        {2,
         {"output button 1", {359, 71, 384, 91}, {539, 106, 577, 136}},
         [](const C& p) { return p.GetChannel(0).select; }},
        {2,
         {"output button 16", {809, 71, 834, 91}, {1214, 106, 1251, 136}},
         [](const C& p) { return p.GetChannel(15).select; }},
        {3,
         {"crosspoint 1 to 1", {111, 120, 127, 136}, {166, 180, 190, 204}},
         [](const C& p) { return p.GetMatrixKnob(0, 0); }},
        {3,
         {"crosspoint value 1 to 1", {100, 141, 138, 151}, {150, 211, 207, 226}},
         [](const C& p) { return p.GetMatrixText(0, 0); }},
        {3,
         {"input gain 1", {65, 120, 81, 136}, {97, 180, 121, 204}},
         [](const C& p) { return p.GetInputGainKnob(0); }},
        {3,
         {"crosspoint 4 to 16", {801, 219, 817, 235}, {1201, 327, 1225, 351}},
         [](const C& p) { return p.GetMatrixKnob(3, 15); }},
        {4, {"Store", {12, 100, 72, 120}, {18, 150, 108, 180}}, [](const C& p) { return p.GetPresetsButton(11); }},
        {4, {"Delete", {252, 100, 312, 120}, {378, 150, 468, 180}}, [](const C& p) { return p.GetPresetsButton(13); }},
        {4, {"preset list", {12, 226, 312, 680}, {18, 339, 468, 1020}}, [](const C& p) { return p.GetPresetList(); }},
        {4,
         {"open library", {468, 186, 498, 216}, {702, 279, 747, 324}},
         [](const C& p) { return p.GetPresetsButton(27); }},
        {5, {"lock", {16, 255, 136, 270}, {24, 382, 204, 404}}, [](const C& p) { return p.GetLockButton(); }},
        {5,
         {"contact 4 preset", {246, 455, 296, 470}, {368, 681, 443, 703}},
         [](const C& p) { return p.GetContactPreset(3); }},
        {5, {"prefix", {86, 213, 131, 228}, {128, 318, 196, 340}}, [](const C& p) { return p.GetPrefixLengthText(); }},
        {5, {"Apply", {181, 202, 231, 217}, {271, 302, 346, 324}}, [](const C& p) { return p.GetApplyButton(); }},
        {35, {"volume", {320, 150, 520, 350}, {480, 225, 780, 525}}, [](const C& p) { return p.GetVolumeKnob(); }},
        {35,
         {"preset button 2", {12, 130, 212, 150}, {18, 195, 318, 225}},
         [](const C& p) { return p.GetLockedPresetButton(1); }},
        {35, {"Unlock", {760, 33, 834, 58}, {1140, 49, 1251, 86}}, [](const C& p) { return p.GetUnlockButton(); }},
        {35,
         {"locked meter 1", {21, 450, 41, 620}, {32, 675, 62, 930}},
         [](const C& p) { return p.GetLockedMeter(0); }},
    };
    // Built once and shared by both dpi tests.
    return rows;
}

void ExpectGoldens(ZKN52PanelTest& test, bool at144)
{
    CZKN52Device* d = test.Make(502);
    test.Show(d, at144 ? 1260 : 840, at144 ? 1050 : 700);
    C& panel = ZKN52PanelTest::Panel(d);
    for (const Placed& row : Goldens()) {
        // The page is shown before each pick because a control's rectangle depends on it. Offset
        // gain 0 sits at {27, 371} on page 0 and at {162, 498} on page 2.
        panel.ShowPage(row.page);
        ExpectPlaced(row.control(panel), row.golden, at144);
    }
}

} // namespace

TEST_F(ZKN52PanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt96Dpi)
{
    // The scoped dpi is in place before the device and its panel are made inside ExpectGoldens.
    ScopedScreenDpi dpi(96);
    ExpectGoldens(*this, false);
}

TEST_F(ZKN52PanelTest, EveryPagePlacesItsControlsAsTheRulesSayAt144Dpi)
{
    ScopedScreenDpi dpi(144);
    ExpectGoldens(*this, true);
}

TEST_F(ZKN52PanelTest, ThePresetListLeavesItsColumnHeadingsRoomBelowTheButtons)
{
    // An 8 x 8 memory bitmap exists only to give Graphics a surface for measuring strings.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 8, 8);
    dc.SelectObject(&bitmap);
    Gdiplus::Graphics graphics(&dc);
    // Both dpi values, each with its own client size, build a fresh device, so the room is
    // measured at the scale the panel was laid out in.
    for (const auto& [dpiValue, width, height] : {std::tuple{96, 840, 700}, std::tuple{144, 1260, 1050}}) {
        SCOPED_TRACE(dpiValue);
        ScopedScreenDpi dpi(dpiValue);
        CZKN52Device* d = Make(502);
        Show(d, width, height);
        ShowPage(d, C::kPagePresets);
        const C& panel = Panel(d);
        // The headings are written upwards from the list's top in the panel font at 8 pt, and end 4 px short of the
        // button row.
        const int32_t room = panel.GetPresetList()->GetControlRect().top -
                             panel.GetPresetsButton(11)->GetControlRect().bottom - ScaleDpi(4);
        CFontSpec font;
        SetFontSpecSize(&font, 8);
        for (const char* heading : {"Mute On Recall", "Recall Matrix", "Recall Outputs", "Network Sources"}) {
            Gdiplus::RectF box;
            graphics.MeasureString(heading, font.GetFont(), Gdiplus::PointF(0, 0), nullptr, &box);
            // Because the headings run upwards, the horizontal width measured here is the height
            // they take above the list.
            EXPECT_LE(box.Width, float(room)) << heading;
        }
    }
}

TEST_F(ZKN52PanelTest, TheGreenModelsHangTheirPictureSixPixelsLowerAndShorter)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(507);
    Show(d, 840, 700);
    // The 502's picture is {6, 0, 106, 56} at the same size and dpi.
    EXPECT_EQ(Panel(d).GetModelPicture()->GetControlRect(), CIntRect(6, 6, 106, 57));
}

TEST_F(ZKN52PanelTest, AWithheldViewTakesItsPageButtonOutOfTheRowWithoutAGap)
{
    ScopedScreenDpi dpi(96);
    struct Row {
        const char* what;
        std::uint32_t permissions;
        // The page whose button must land at left 111, where the Matrix button sits when nothing
        // is withheld.
        int first;
    } rows[] = {
        {"no restriction", 0, C::kPageMatrix},
        {"matrix withheld", 0x20, C::kPageEQ},
        {"matrix and EQ withheld", 0x28, C::kPageOutputs1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CZKN52Device* d = Make(502);
        Show(d, 840, 700);
        // The restriction is set after the panel is shown. Showing the presets page next lays the
        // header row out again under it.
        Restrict(d, row.permissions);
        C& panel = Panel(d);
        panel.ShowPage(C::kPagePresets);
        EXPECT_EQ(panel.GetPageButton(row.first)->GetControlRect().left, 111);
        // The buttons in row order. Each visible one must follow the one before with a 5-pixel
        // gap, as Matrix ends at 185 and EQ starts at 190.
        ExpectPackedRow({panel.GetPageButton(3), panel.GetPageButton(2), panel.GetPageButton(0), panel.GetPageButton(1),
                         panel.GetPageButton(4), panel.GetPageButton(5)},
                        5);
    }
}

TEST_F(ZKN52PanelTest, OnlyAChangeOfTheClientSizeInvalidatesTheCurves)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    C& panel = Panel(d);
    ShowPage(d, C::kPageEQ);
    const CPEQControl* graph = panel.GetChannel(0).peq;
    // The compute count taken after the first full paint, which the later counts are measured
    // against.
    const int64_t drawn = graph->GetBandComputeCount();
    const CIntRect same(0, 0, 840, 700);
    // Lays out at exactly the client size already shown, 840 x 700.
    panel.Layout(&same);
    panel.RedrawVisible();
    EXPECT_EQ(graph->GetBandComputeCount(), drawn) << "the same size computes nothing again";
    // Taller only: the graph keeps its width, so only the layout's invalidation makes the curves new.
    const CIntRect taller(0, 0, 840, 760);
    panel.Layout(&taller);
    panel.RedrawVisible();
    // Every band is computed exactly once more after the height-only change.
    EXPECT_EQ(graph->GetBandComputeCount(), drawn + graph->GetBandCount());
}

TEST_F(ZKN52PanelTest, EveryLinkedOutputsLabelSharesOneRectangle)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    // The rectangle is the same for all outputs, not one per output.
    for (int o = 0; o < C::kOutputs; ++o)
        EXPECT_EQ(Panel(d).GetChannel(o).heading->GetControlRect(), CIntRect(16, 68, 339, 94)) << o;
}

TEST_F(ZKN52PanelTest, AViewShorterThanTheModuleListGivesTheListNoNegativeHeight)
{
    // The list runs to 302 px above the view's bottom: a view of 200 px would end it far above its own top.
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    // Laid out at a height of 200 before the panel is ever shown, with the module list on its
    // page.
    panel.ShowPage(C::kPageOutputs1);
    const CIntRect shortView(0, 0, 840, 200);
    panel.Layout(&shortView);
    const CIntRect list = panel.GetLibraryView()->GetControlRect();
    // The list's top keeps its place 7 pixels under the module library button, and its bottom is
    // held at that top instead of rising above it.
    EXPECT_EQ(list.top, panel.GetModuleLibraryButton()->GetControlRect().bottom + 7);
    EXPECT_EQ(list.bottom, list.top);
}

TEST_F(ZKN52PanelTest, AViewNarrowerThanItsMarginsPutsTheStripsAtTheLeftEdge)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    C& panel = Panel(d);
    for (int page : {C::kPageOutputs1, C::kPageOutputs2, C::kPageMatrix, C::kPageLocked}) {
        panel.ShowPage(page);
        // Narrower than the two 6-pixel margins: an unsigned division of the negative room would give strips of
        // four thousand million pixels.
        const CIntRect narrow(0, 0, 10, 40);
        panel.Layout(&narrow);
        for (int o = 0; o < C::kOutputs; ++o) {
            // A left edge within 100 pixels of zero on every page rules out the huge offsets of a
            // wrapped unsigned width.
            EXPECT_LT(std::abs(panel.GetChannel(o).mute->GetControlRect().left), 100) << page << " " << o;
            EXPECT_LT(std::abs(panel.GetMatrixKnob(o, o)->GetControlRect().left), 100) << page << " " << o;
            EXPECT_LT(std::abs(panel.GetLockedMeter(o)->GetControlRect().left), 100) << page << " " << o;
        }
    }
}
