// The R7C panel's Export Module page: the lock grid's bindings and their re-binding to the chosen EQ band, the
// band buttons the selected output offers, the masked password, where the layout puts the page's controls at 96
// and 144 dpi and how "Cancel" and the band buttons settle on the second pass, the painting of the lock blocks, a
// "Continue" that writes what the page edited, and pictures of the page.
#include "tests/devices/r7c/R7CPanelOnlineFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CTextControl.h"
#include "core/CModuleLibrary.h"
#include "devices/shared/LoudspeakerModules.h"
#include "devices/shared/R7CLockRecords.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/devices/shared/ModuleData.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;
using X = R7CExportControls;

// Event ids this file sends. The band event's 47 is also the parameter id the band buttons are
// bound to.
constexpr int32_t kExportOutputEvent = 46;
constexpr int32_t kExportBandEvent = 47;
constexpr int32_t kExportContinueEvent = 51;
constexpr int32_t kSelectSlotEvent = 8;

// Output `output`'s first `count` band slots in use, numbered in slot order; the rest free.
void ExportUseBands(CR7CDevice* d, int output, int count)
{
    // Writes the device's current settings directly, without events; the tests open the page
    // afterwards so it reads the new band states.
    auto& bands = d->GetCurrentSettings().outputs[std::size_t(output)].bands;
    for (std::size_t slot = 0; slot < bands.size(); ++slot) {
        // State 0 marks a slot in use and -1 a free one. A count of 3 uses slots 0–2 and frees
        // every later slot, whatever the array's size.
        bands[slot].bandState = int(slot) < count ? 0 : -1;
        bands[slot].bandNumber = std::int8_t(slot);
    }
}

// Opens the export page on output `output` of module slot `slot` as the page's output list does; the selection is
// moved off first, so that the list's value changes and reaches the device.
void ExportOpen(R7CPanelTest& test, CR7CDevice* d, int slot, int output)
{
    test.Event(d, kSelectSlotEvent, slot);
    d->GetPanelState().selectedChannel = 0;
    test.Event(d, kExportOutputEvent, output);
    // Choosing an output from the list is what switches to the export page; the callers' checks
    // assume that page is showing.
    ASSERT_EQ(d->GetPanelState().page, Page::kExportModule);
}

std::span<CBaseControl* const> ExportGroup(const X& e, int32_t kind, int32_t sub)
{
    // Gain, delay, limiter and band locks have their own arrays. Every other kind, the crossover
    // among them, falls to the default, where sub 0 picks the high-pass array and any other sub
    // the low-pass one.
    switch (kind) {
    case X::kGainLock:
        return e.gain;
    case X::kDelayLock:
        return e.delay;
    case X::kLimiterLock:
        return e.limiter;
    case X::kBandLock:
        return e.band;
    default:
        return sub == 0 ? std::span<CBaseControl* const>(e.highPass) : std::span<CBaseControl* const>(e.lowPass);
    }
}

// Whether anything brighter than the panel's grey was drawn in the rectangle: labels and outlines are white.
bool ExportBright(C& panel, const CIntRect& r)
{
    // The rectangle is half-open: left and top are scanned, right and bottom are not. The first
    // bright pixel ends the scan.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t argb = panel.GetMemoryDC()->GetPixelARGB(x, y);
            // Red, green and blue must each exceed 0xC0 and alpha is ignored, so the 0x191919 tab
            // fill and the black test fill both count as not drawn.
            if (((argb >> 16) & 0xFF) > 0xC0 && ((argb >> 8) & 0xFF) > 0xC0 && (argb & 0xFF) > 0xC0)
                return true;
        }
    return false;
}

std::string ExportReadFile(const std::string& path)
{
    // Opened in binary mode so the bytes come back unchanged; a file that cannot be opened yields
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(R7CPanelTest, TheLockGridIsBoundToTheLockRecordsAndItsBandRowsFollowTheChosenBand)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // Output 1 uses band slots 0–2, so opening it is expected to select band 0.
    ExportUseBands(d, 1, 3);
    ExportOpen(*this, d, 1, 1);
    ASSERT_EQ(d->GetPanelState().selectedEQBand, 0) << "an output with bands opens on its first";
    const X& e = panel.GetExportControls();

    // Per parameter: T a limit text, L a "Lock" box, H a "Hide" box, '.' no control. The texts of a group share
    // their range except the EQ band's gain, frequency and Q limits.
    struct Range {
        // First parameter index the range covers; it holds up to the next entry's from.
        int from;
        int32_t minimum;
        int32_t maximum;
    };
    struct Group {
        const char* name;
        int32_t kind;
        int32_t sub;
        // One character per parameter index; its length must equal the group's control array size.
        const char* cells;
        std::vector<Range> ranges;
    };
    const std::vector<Group> groups = {
        {"gain", X::kGainLock, 0, "TTLHL.L", {{0, -3000, 1500}}},
        {"delay", X::kDelayLock, 0, "TTLH", {{0, 0, 1300000}}},
        {"limiter", X::kLimiterLock, 0, "LHLHLHTTLHLHLHLHLHTTLHLHLHLHLH", {{0, -3000, 2200}}},
        {"high-pass", X::kCrossoverLock, 0, "TTLHLH", {{0, 1000, 2000000}}},
        {"low-pass", X::kCrossoverLock, 1, "TTLHLHLH", {{0, 1000, 2000000}}},
        {"EQ band", X::kBandLock, 0, "TTLHTTLH.TTLH..LH", {{0, -3000, 1500}, {4, 2000, 2000000}, {9, 40, 12800}}},
    };
    const std::vector<CBaseControl*>& list = panel.PageControls(Page::kExportModule);
    auto check = [&](const Group& g, int band) {
        const std::span<CBaseControl* const> controls = ExportGroup(e, g.kind, g.sub);
        ASSERT_EQ(controls.size(), std::string(g.cells).size()) << g.name;
        for (int p = 0; p < int(controls.size()); ++p) {
            SCOPED_TRACE(std::string(g.name) + " parameter " + std::to_string(p));
            const CBaseControl* c = controls[std::size_t(p)];
            const char cell = g.cells[p];
            if (cell == '.') {
                EXPECT_EQ(c, nullptr);
                continue;
            }
            ASSERT_NE(c, nullptr);
            // Only the EQ band rows take the chosen band as their sub-index. The high-pass keeps 0
            // and the low-pass 1 whatever band is chosen.
            const int32_t sub = g.kind == X::kBandLock ? band : g.sub;
            // The control's index in its array is its parameter id, on channel 0 with the group's
            // kind.
            EXPECT_EQ(c->GetAddress(), CParamAddress(d->GetKey(), 0, g.kind, p, sub, 0));
            EXPECT_NE(std::find(list.begin(), list.end(), c), list.end()) << "on the page";
            if (cell == 'T') {
                const auto* text = dynamic_cast<const CTextControl*>(c);
                ASSERT_NE(text, nullptr);
                // Searched from the back for the last range starting at or before p. For the EQ
                // band, p 5 falls in 2000–2000000 and p 9 and 10 in 40–12800.
                const auto range =
                    std::find_if(g.ranges.rbegin(), g.ranges.rend(), [&](const Range& r) { return r.from <= p; });
                EXPECT_EQ(text->GetMinimum(), range->minimum);
                EXPECT_EQ(text->GetMaximum(), range->maximum);
            } else {
                const auto* box = dynamic_cast<const CCheckBoxControl*>(c);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->GetCaption(), cell == 'L' ? "Lock" : "Hide");
            }
        }
    };
    for (const Group& g : groups)
        check(g, 0);

    // A band button binds the EQ band rows, and only them, to its band.
    Event(d, kExportBandEvent, 1, 0, 2);
    EXPECT_EQ(d->GetPanelState().selectedEQBand, 2);
    for (const Group& g : groups)
        check(g, 2);

    // The module texts follow the selected slot.
    ExportOpen(*this, d, 3, 1);
    for (const auto& [field, param] : {std::pair<const CTextControl*, int32_t>{e.channelName, 103},
                                       {e.moduleName, 101},
                                       {e.password, 104},
                                       {e.notes, 105},
                                       {e.version, 106}})
        EXPECT_EQ(field->GetAddress(), CParamAddress(d->GetKey(), -2, 100, param, 3, 0)) << param;
    for (int n = 0; n < X::kBandButtons; ++n) {
        // Each button is bound to channel -1, kind 0, parameter 47, with its own index as
        // sub-index, and is captioned with that index plus one.
        EXPECT_EQ(e.bandButtons[std::size_t(n)]->GetAddress(), CParamAddress(d->GetKey(), -1, 0, 47, n, 0));
        EXPECT_EQ(e.bandButtons[std::size_t(n)]->GetCaption(), std::to_string(n + 1));
    }
}

TEST_F(R7CPanelTest, TheBandButtonsOfferExactlyTheBandsTheSelectedOutputUses)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    const X& e = panel.GetExportControls();
    for (int bands : {0, 1, 3, 16}) {
        ExportUseBands(d, 2, bands);
        // Reopened each time so the page reads the band states set just before.
        ExportOpen(*this, d, 2, 2);
        for (int n = 0; n < X::kBandButtons; ++n)
            EXPECT_EQ(Visible(e.bandButtons[std::size_t(n)]), n < bands) << bands << " bands, button " << n + 1;
    }
    // With an input selected the buttons keep what the page's list gives them; no other page shows them.
    d->GetPanelState().selectedChannel = 1;
    panel.ShowPage(Page::kExportModule);
    for (CButtonControl* b : e.bandButtons)
        EXPECT_TRUE(Visible(b));
    // Leaving for the output page hides all band buttons and Continue.
    panel.ShowPage(Page::kOutputProc);
    for (CButtonControl* b : e.bandButtons)
        EXPECT_FALSE(Visible(b));
    EXPECT_FALSE(Visible(e.continueButton));
}

TEST_F(R7CPanelTest, ThePasswordIsShownMaskedAndTypedIntoAHiddenEditor)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    ExportOpen(*this, d, 1, 1);
    const X& e = panel.GetExportControls();
    CLibraryModule& copy = d->GetSlotCopy(1);
    // Edits the slot copy directly, so RefreshPage is needed before the texts show the change.
    copy.password = "pässwort";
    copy.displayName = "Cab";
    panel.RefreshPage();
    // Eight marks for the eight letters of "pässwort".
    EXPECT_EQ(e.password->GetShownText(), "********") << "one mark per character";
    EXPECT_EQ(e.moduleName->GetShownText(), "Cab") << "the other texts are shown as they are";

    // The editor hides what is typed, yet its window text holds the password in clear.
    ASSERT_TRUE(e.password->GetEditor().Open(e.password));
    EXPECT_TRUE(e.password->GetEditor().HidesText());
    EXPECT_EQ(e.password->GetEditor().GetWindowText(), "pässwort");
    e.password->GetEditor().SetWindowText("n3w");
    // Return commits the edited text into the slot copy; the next refresh shows three marks for
    // "n3w".
    e.password->GetEditor().OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(copy.password, "n3w");
    panel.RefreshPage();
    EXPECT_EQ(e.password->GetShownText(), "***");

    ASSERT_TRUE(e.moduleName->GetEditor().Open(e.moduleName));
    // The module name editor shows its text plainly; Escape then leaves it.
    EXPECT_FALSE(e.moduleName->GetEditor().HidesText());
    e.moduleName->GetEditor().OnKeyDown(VK_ESCAPE, 0);
}

namespace {

// One control's expected rectangle at 96 and 144 dpi, with an accessor that picks that control
// from the export set once a panel exists.
struct ExportPlaced {
    GoldenRect golden;
    std::function<const CBaseControl*(const X&)> control;
};

// 144 dpi: S(n) = n * 3 / 2 truncated, W 1260, H 1050. The module texts hang from the first channel name text
// (16, 71)-(266, 110), at 144 dpi (24, 106)-(399, 165).
const std::vector<ExportPlaced>& ExportGoldens()
{
    // Example: the output selector's (730, 85, 830, 100) becomes (1095, 127, 1245, 149), with 85 *
    // 3 / 2 = 127.5 truncated to 127. The second row of band buttons departs from S(n): it starts
    // 30 unscaled pixels left of the band texts, at 922 - 30 = 892 instead of S(585) = 877. Each
    // later button follows an S(20)-wide one after 5 unscaled pixels, so button 16 stands at 892 +
    // 7 * 35 = 1137.
    static const std::vector<ExportPlaced> rows = {
        {{"output selector", {730, 85, 830, 100}, {1095, 127, 1245, 149}}, [](const X& e) { return e.output; }},
        {{"Lock all in Channel", {580, 520, 780, 540}, {870, 780, 1170, 810}}, [](const X& e) { return e.lockAll; }},
        {{"Lock + hide all in Channel", {580, 545, 780, 565}, {870, 817, 1170, 847}},
         [](const X& e) { return e.hideAll; }},
        {{"Unlock all in Channel", {580, 570, 780, 590}, {870, 854, 1170, 884}},
         [](const X& e) { return e.unlockAll; }},
        {{"Continue", {685, 595, 780, 615}, {1028, 891, 1170, 921}}, [](const X& e) { return e.continueButton; }},
        {{"Cancel", {580, 595, 675, 615}, {870, 891, 1012, 921}}, [](const X& e) { return e.cancel; }},
        {{"channel name", {16, 71, 236, 110}, {24, 106, 354, 165}}, [](const X& e) { return e.channelName; }},
        {{"module name", {242, 71, 462, 110}, {363, 106, 693, 165}}, [](const X& e) { return e.moduleName; }},
        {{"password", {468, 71, 688, 110}, {702, 106, 1032, 165}}, [](const X& e) { return e.password; }},
        {{"notes", {345, 440, 560, 630}, {517, 660, 840, 945}}, [](const X& e) { return e.notes; }},
        {{"file version", {20, 675, 120, 695}, {30, 1013, 180, 1043}}, [](const X& e) { return e.version; }},
        {{"gain minimum", {60, 170, 120, 190}, {90, 255, 180, 285}}, [](const X& e) { return e.gain[0]; }},
        {{"gain maximum", {60, 195, 120, 215}, {90, 292, 180, 322}}, [](const X& e) { return e.gain[1]; }},
        {{"gain Lock", {140, 175, 190, 185}, {210, 262, 285, 277}}, [](const X& e) { return e.gain[2]; }},
        {{"gain Hide", {140, 200, 190, 210}, {210, 299, 285, 314}}, [](const X& e) { return e.gain[3]; }},
        {{"mute Lock", {60, 245, 110, 255}, {90, 367, 165, 382}}, [](const X& e) { return e.gain[4]; }},
        {{"phase Lock", {140, 245, 190, 255}, {210, 367, 285, 382}}, [](const X& e) { return e.gain[6]; }},
        {{"delay minimum", {60, 355, 120, 375}, {90, 532, 180, 562}}, [](const X& e) { return e.delay[0]; }},
        {{"delay maximum", {60, 380, 120, 400}, {90, 569, 180, 599}}, [](const X& e) { return e.delay[1]; }},
        {{"high-pass minimum", {60, 470, 120, 490}, {90, 705, 180, 735}}, [](const X& e) { return e.highPass[0]; }},
        {{"high-pass type Lock", {205, 475, 255, 485}, {306, 712, 381, 727}}, [](const X& e) { return e.highPass[4]; }},
        {{"low-pass minimum", {60, 580, 120, 600}, {90, 870, 180, 900}}, [](const X& e) { return e.lowPass[0]; }},
        {{"low-pass bypass Hide", {270, 610, 320, 620}, {402, 914, 477, 929}}, [](const X& e) { return e.lowPass[7]; }},
        {{"band gain minimum", {615, 240, 675, 260}, {922, 360, 1012, 390}}, [](const X& e) { return e.band[0]; }},
        {{"band gain Hide", {695, 270, 745, 280}, {1042, 404, 1117, 419}}, [](const X& e) { return e.band[3]; }},
        {{"band Q minimum", {615, 380, 675, 400}, {922, 568, 1012, 598}}, [](const X& e) { return e.band[9]; }},
        {{"band bypass Hide", {695, 480, 745, 490}, {1042, 717, 1117, 732}}, [](const X& e) { return e.band[16]; }},
        {{"limiter auto Lock", {225, 170, 275, 180}, {337, 255, 412, 270}}, [](const X& e) { return e.limiter[0]; }},
        {{"limiter crossover Hide", {510, 170, 560, 180}, {764, 255, 839, 270}},
         [](const X& e) { return e.limiter[5]; }},
        {{"low band threshold minimum", {250, 220, 310, 240}, {374, 330, 464, 360}},
         [](const X& e) { return e.limiter[18]; }},
        {{"low band clip release Hide", {330, 385, 380, 395}, {494, 576, 569, 591}},
         [](const X& e) { return e.limiter[29]; }},
        {{"high band threshold Hide", {500, 250, 550, 260}, {749, 374, 824, 389}},
         [](const X& e) { return e.limiter[9]; }},
        {{"high band clip release Hide", {500, 385, 550, 395}, {749, 576, 824, 591}},
         [](const X& e) { return e.limiter[17]; }},
        {{"band button 1", {585, 170, 605, 190}, {877, 255, 907, 285}}, [](const X& e) { return e.bandButtons[0]; }},
        {{"band button 8", {760, 170, 780, 190}, {1122, 255, 1152, 285}}, [](const X& e) { return e.bandButtons[7]; }},
        {{"band button 9", {585, 200, 605, 220}, {892, 300, 922, 330}}, [](const X& e) { return e.bandButtons[8]; }},
        {{"band button 16", {760, 200, 780, 220}, {1137, 300, 1167, 330}},
         [](const X& e) { return e.bandButtons[15]; }},
    };
    return rows;
}

} // namespace

TEST_F(R7CPanelTest, TheExportPageStandsWhereTheRulesPlaceItAtBothResolutions)
{
    for (int resolution : {96, 144}) {
        ScopedScreenDpi dpi(resolution);
        const bool at144 = resolution == 144;
        // The window is 840 by 700 at 96 dpi and its S(n) size, 1260 by 1050, at 144 dpi.
        const C& panel = Panel(MakeShown(at144 ? 1260 : 840, at144 ? 1050 : 700));
        for (const ExportPlaced& row : ExportGoldens())
            ExpectPlaced(row.control(panel.GetExportControls()), row.golden, at144);
    }
}

TEST_F(R7CPanelTest, CancelAndTheBandButtonsSettleOnTheSecondPassTheSecondRowThirtyPixelsLeftAtEveryDpi)
{
    for (int resolution : {96, 120, 144, 192}) {
        ScopedScreenDpi dpi(resolution);
        SCOPED_TRACE(std::to_string(resolution) + " dpi");
        // The window is scaled with ScaleDpi, so 120 and 192 dpi are checked by rule with no
        // golden rectangles.
        C& panel = Panel(MakeShown(ScaleDpi(840), ScaleDpi(700)));
        const X& e = panel.GetExportControls();
        const CIntRect client(0, 0, ScaleDpi(840), ScaleDpi(700));
        const CIntRect text = e.band[0]->GetControlRect();
        const CIntRect proceed = e.continueButton->GetControlRect();

        // One pass after both anchors were moved away reads where they stood before it.
        e.band[0]->SetRect(0, 0, text.Width(), text.Height());
        e.continueButton->SetRect(0, 0, proceed.Width(), proceed.Height());
        // This pass places the dependent controls from where the anchors stood when it began, here
        // the origin. Row 0 lands at -ScaleDpi(30), row 1 at -30, and Cancel spans 0 to Continue's
        // height.
        panel.Layout(&client);
        EXPECT_EQ(e.bandButtons[0]->GetControlRect().left, -ScaleDpi(30));
        EXPECT_EQ(e.bandButtons[8]->GetControlRect().left, -30);
        EXPECT_EQ(e.cancel->GetControlRect().top, 0);
        EXPECT_EQ(e.cancel->GetControlRect().bottom, proceed.Height()) << "level with where Continue stood";

        // The second pass reads the anchors' restored places, so everything reaches its final
        // position; after anchors move, two passes are needed.
        panel.Layout(&client);
        EXPECT_EQ(e.band[0]->GetControlRect(), text);
        EXPECT_EQ(e.continueButton->GetControlRect(), proceed);
        EXPECT_EQ(e.cancel->GetControlRect().top, proceed.top);
        EXPECT_EQ(e.cancel->GetControlRect().bottom, proceed.bottom);
        EXPECT_EQ(e.cancel->GetControlRect().left, e.unlockAll->GetControlRect().left);
        for (int row = 0; row < 2; ++row) {
            const CButtonControl* first = e.bandButtons[std::size_t(8 * row)];
            // Row 0's offset scales with the dpi while row 1's stays 30 pixels: at 192 dpi row 0
            // starts 60 pixels left of the band text and row 1 30.
            EXPECT_EQ(first->GetControlRect().left, text.left - (row == 0 ? ScaleDpi(30) : 30)) << "row " << row;
            EXPECT_EQ(first->GetControlRect().top, ScaleDpi(row == 0 ? 170 : 200));
            for (int n = 1; n < 8; ++n) {
                const CIntRect r = e.bandButtons[std::size_t(8 * row + n)]->GetControlRect();
                const CIntRect before = e.bandButtons[std::size_t(8 * row + n - 1)]->GetControlRect();
                // The gap between buttons is 5 pixels at every dpi, while the width is
                // ScaleDpi(20).
                EXPECT_EQ(r.left, before.right + 5) << "row " << row << " button " << n;
                EXPECT_EQ(r.top, before.top);
                EXPECT_EQ(r.Width(), ScaleDpi(20));
            }
        }
        // A third pass moves nothing.
        std::vector<CIntRect> settled;
        // The rectangles are compared in PageControls order, which must come back the same after
        // the pass.
        for (const CBaseControl* c : panel.PageControls(Page::kExportModule))
            settled.push_back(c->GetControlRect());
        panel.Layout(&client);
        std::size_t i = 0;
        for (const CBaseControl* c : panel.PageControls(Page::kExportModule))
            EXPECT_EQ(c->GetControlRect(), settled[i++]) << c->GetClassName();
    }
}

TEST_F(R7CPanelTest, ARepaintOfTheLimiterBlockAloneDrawsItsBoxDividerTagsAndCaptions)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    ExportOpen(*this, d, 0, 0);
    // With caching off, the full and the partial background are each painted rather than taken
    // from an earlier paint.
    panel.SetStaticLayerCaching(false);
    const auto& l = panel.GetExportControls().limiter;
    auto rect = [&](int p) { return l[std::size_t(p)]->GetControlRect(); };
    // The limiter block's box, built from its controls: left of parameter 18, above parameter 0,
    // right of parameter 8 and below parameter 17, with the margins given.
    const CIntRect box(rect(18).left - 35, rect(0).top - 50, rect(8).right + 10, rect(17).bottom + 10);
    CDC* dc = panel.GetMemoryDC();
    const CIntRect view(0, 0, 840, 700);

    panel.DrawBackground(&view);
    const std::vector<uint32_t> full = ViewPixels(panel);
    // Cleared to black so that any pixel the partial paint does not reach reads 0xFF000000.
    dc->FillSolidRect(0, 0, 840, 700, RGB(0, 0, 0));
    panel.DrawBackground(&box);
    // Pixel rows are 840 wide at 96 dpi, hence the index y * 840 + x below. The 2-pixel inset
    // keeps the box's own edge out of the comparison.
    const std::vector<uint32_t> alone = ViewPixels(panel);

    // Inside the block the partial repaint is the full one, captions at their full sizes included.
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = box.left + 2; x < box.right - 2; ++x)
            ASSERT_EQ(alone[std::size_t(y * 840 + x)], full[std::size_t(y * 840 + x)]) << x << ", " << y;
    // Nothing outside it: the gain block's header stays as it was.
    EXPECT_EQ(dc->GetPixelARGB(100, 130), 0xFF000000u);

    // The column of the divider checked below, half-way across the box.
    const int32_t centre = (box.left + box.right) / 2;
    struct Row {
        const char* what;
        CIntRect where;
    };
    // Each rectangle is placed relative to the controls its caption or tag sits by, so the rows
    // follow the layout rather than fixed pixels.
    const std::vector<Row> rows = {
        {"header", CIntRect(box.left + 5, box.top, box.right - 5, box.top + 20)},
        {"divider", CIntRect(centre - 2, box.top + 90, centre + 3, box.bottom - 20)},
        {"HF tag", CIntRect(rect(6).left - 30, rect(6).top - 25, rect(6).left, rect(6).bottom - 25)},
        {"LF tag", CIntRect(rect(18).left - 30, rect(18).top - 25, rect(18).left, rect(18).bottom - 25)},
        {"Auto", CIntRect(rect(0).right - 25, rect(0).top - 20, rect(1).left + 15, rect(0).top)},
        {"Xover Freq", CIntRect(rect(4).right - 35, rect(4).top - 20, rect(5).left + 25, rect(4).top)},
        {"high Threshold", CIntRect(rect(6).left, rect(6).top - 20, rect(6).right, rect(6).top)},
        {"low Max", CIntRect(rect(19).left - 30, rect(19).top, rect(19).left, rect(19).bottom)},
        {"low Attack", CIntRect(rect(22).left - 20, rect(22).top - 20, rect(22).right + 10, rect(22).top)},
        {"high Clip Release", CIntRect(rect(16).left - 20, rect(16).top - 20, rect(16).right + 10, rect(16).top)},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(ExportBright(panel, row.where)) << row.what;
    // The divider stands alone: left of it, level with the threshold rows, nothing is drawn.
    EXPECT_FALSE(ExportBright(panel, CIntRect(centre - 12, rect(18).top, centre - 4, rect(19).bottom)));
}

TEST_F(R7CPanelTest, TheModuleTextsWearOpaqueCaptionTabsInTheirTopRightCorners)
{
    for (int resolution : {96, 144}) {
        ScopedScreenDpi dpi(resolution);
        const int32_t width = ScaleDpi(840);
        CSwitchableR7C* d = MakeShown(width, ScaleDpi(700));
        C& panel = Panel(d);
        ExportOpen(*this, d, 0, 0);
        const CIntRect view(0, 0, width, ScaleDpi(700));
        panel.DrawBackground(&view);
        const X& e = panel.GetExportControls();
        for (const CTextControl* field : {e.channelName, e.moduleName, e.password}) {
            // The probe offsets are scaled, so the same spots in the tab and below it are sampled
            // at both resolutions.
            const CIntRect r = field->GetControlRect();
            // Left of the centred caption, inside the tab's outline: the opaque header fill.
            EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(r.right - ScaleDpi(75), r.top + ScaleDpi(6)), 0xFF191919u)
                << resolution << " dpi, field at " << r.left;
            // Below the tab the field's own box: darker than the page, lighter than the tab.
            const uint32_t box = panel.GetMemoryDC()->GetPixelARGB(r.right - ScaleDpi(75), r.top + ScaleDpi(20));
            EXPECT_NE(box, 0xFF191919u);
            EXPECT_LT(box & 0xFF, 0x60u);
            // The caption itself is drawn in the tab.
            EXPECT_TRUE(ExportBright(
                panel, CIntRect(r.right - ScaleDpi(60), r.top + 1, r.right - ScaleDpi(20), r.top + ScaleDpi(11))));
        }
    }
}

TEST_F(R7CPanelTest, ContinueWritesWhatThePageEdited)
{
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    ExportOpen(*this, d, 1, 1);
    const X& e = panel.GetExportControls();
    // The output the page was opened on, which receives the channel name typed below.
    const std::int32_t output = d->GetPanelState().SelectedOutput();
    ASSERT_EQ(output, 1);

    // Typed into the page's fields and ticked in its grid, as the user does.
    e.moduleName->ParseValueText("Cab 12");
    e.channelName->ParseValueText("Low");
    e.password->ParseValueText("secret");
    e.notes->ParseValueText("Keep the limiter");
    dynamic_cast<CTextControl*>(e.gain[0])->ParseValueText("-12");
    // Ticks the gain Lock box (gain index 2) and the high band threshold's Hide box (limiter index
    // 9) by setting their bound values to 1 through the core.
    for (const CBaseControl* box : {e.gain[2], e.limiter[9]}) {
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(CParamValue(box->GetAddress(), 1, PVT_BOOL), CParamChange{.dirtyRects = &dirty});
    }

    // Refreshed so the output list re-reads the name typed for output 1.
    panel.RefreshPage();
    ASSERT_GE(e.output->GetItemCount(), 1);
    EXPECT_EQ(e.output->GetItemText(0), "Low") << "the output list shows the renamed output";

    CScratchFolder folder;
    const std::string path = (folder.Path() / "edited.KRVmod").string();
    {
        // The script answers the save dialog with this path; an empty Unused list means the
        // expected dialog was shown.
        ScopedModalScript script;
        script->ExpectSaveFile(path);
        Event(d, kExportContinueEvent);
        EXPECT_TRUE(script->Unused().empty());
    }
    EXPECT_EQ(d->GetPanelState().page, Page::kModules) << "Continue ends on the Modules page";

    const std::string bytes = ExportReadFile(path);
    std::string why;
    // Returns null on failure and leaves the reason in why.
    const auto decoded = DecodeModuleFile(bytes, &why);
    ASSERT_NE(decoded, nullptr) << why;
    EXPECT_EQ(decoded->record.displayName, "Cab 12");
    EXPECT_EQ(decoded->record.password, "secret");
    EXPECT_EQ(decoded->record.thirdText, "Keep the limiter");
    EXPECT_EQ(decoded->record.channelNames[0], "Low");

    // The module image inside the file is what the loudspeaker module reader parses; its callback
    // returns 0 for any value.
    const std::optional<std::string> image = DecodeModuleImage(bytes, &why);
    ASSERT_TRUE(image.has_value()) << why;
    const std::unique_ptr<loudspeaker_modules::ModuleRecords> records =
        loudspeaker_modules::ReadModule(loudspeaker_modules::LoaderData(*image), [](int) { return 0; });
    ASSERT_NE(records, nullptr);
    ASSERT_FALSE(records->locks.empty());
    const CR7COutputLocks& locks = records->locks[0];
    // The lock records are read by address with kind and sub-index 0, so only the parameter id
    // picks the field.
    auto lockValue = [&](const auto& record, int32_t param) {
        return GetLockProperty(record, CParamAddress(d->GetKey(), 0, 0, param, 0, 0));
    };
    // The typed "-12" is stored as -1200 hundredths.
    EXPECT_EQ(lockValue(locks.gain, 0).GetHundredths(), -1200) << "the gain minimum";
    EXPECT_NE(lockValue(locks.gain, 2).GetInt(), 0) << "the gain locked";
    EXPECT_EQ(lockValue(locks.gain, 3).GetInt(), 0) << "the gain not hidden";
    EXPECT_NE(lockValue(locks.limiter, 9).GetInt(), 0) << "the high band's threshold hidden";
}

TEST_F(R7CPanelTest, PicturesOfTheExportPageAtBothResolutions)
{
    for (int resolution : {96, 144}) {
        ScopedScreenDpi dpi(resolution);
        const bool large = resolution == 144;
        CSwitchableR7C* d = MakeShown(large ? 1260 : 840, large ? 1050 : 700);
        C& panel = Panel(d);
        // Five bands in use on output 0, so the picture shows five band buttons.
        ExportUseBands(d, 0, 5);
        CLibraryModule& copy = d->GetSlotCopy(0);
        copy.displayName = "Cabinet 12";
        copy.channelNames[0] = "Low";
        copy.password = "secret";
        copy.thirdText = "Two-way cabinet for the stage edge; keep the limiter as set.";
        ExportOpen(*this, d, 0, 0);
        panel.SetStaticLayerCaching(false);
        panel.RedrawVisible();
        const X& e = panel.GetExportControls();
        // Six marks for the six letters of "secret".
        EXPECT_EQ(e.password->GetShownText(), "******");
        // The page has no tab box: nothing is drawn under where the tabs stand on the other pages.
        const CIntRect tabs = panel.GetPageButton(Page::kInputProc)->GetControlRect();
        EXPECT_FALSE(ExportBright(panel, CIntRect(tabs.left, tabs.bottom, tabs.right, tabs.bottom + ScaleDpi(15))));
        SavePicture(panel, "r7c_export_module_panel_" + std::to_string(resolution));
    }
}
namespace {

// The export page of a panel whose device is online against an emulated R7C on loopback.
using R7CExportOnlineTest = R7CPanelOnlineFixture;

} // namespace

TEST_F(R7CExportOnlineTest, AnExportedLockReachesTheDeviceAndSurvivesGoingOfflineAndOnline)
{
    C& panel = Start();
    // A one-way module on output 1, so that the device holds a module whose locks the export sends.
    m_device->LoadModule(module_data::ModuleData({module_data::Channel(2, "Horn")}), module_data::Assign({1}), true);
    // A negative slot would mean no module holds output 1.
    const int slot = m_device->FindModuleSlotOfChannel(1);
    ASSERT_GE(slot, 0);
    ExportOpen(*this, m_device, slot, 1);
    const X& e = panel.GetExportControls();
    // The gain Lock box's address, used again to read the device's own lock records.
    const CParamAddress gainLock = e.gain[2]->GetAddress();
    std::vector<CIntRect> dirty;
    m_core->SetParamValue(CParamValue(gainLock, 1, PVT_BOOL), CParamChange{.dirtyRects = &dirty});
    // Drains the commands sent so far, so the list taken after Continue holds only what the export
    // sent.
    TakeCommands();
    // Preset 0's lock records for output 1, indexed by output.
    EXPECT_FALSE(GetLockProperty(m_device->LocksOfPreset(0)[1].gain, gainLock).GetInt() != 0)
        << "an edit on the page waits for the export";

    CScratchFolder folder;
    {
        ScopedModalScript script;
        script->ExpectSaveFile((folder.Path() / "online.KRVmod").string());
        Event(m_device, kExportContinueEvent);
    }
    const std::vector<std::int32_t> sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), CR7CDevice::kCmdOutputLocks), sent.end());
    EXPECT_NE(GetLockProperty(m_device->LocksOfPreset(0)[1].gain, gainLock).GetInt(), 0);

    // Goes offline, then resets the local lock records to their defaults, so a tick seen after
    // reconnecting can only have been read from the device.
    m_online.Release();
    ASSERT_FALSE(m_device->IsOnline());
    m_device->LocksOfPreset(0)[1] = CR7COutputLocks();
    Connect();
    EXPECT_NE(GetLockProperty(m_device->LocksOfPreset(0)[1].gain, gainLock).GetInt(), 0) << "read back from the device";
    // Reopened and refreshed so the box shows the locks read back on connecting.
    ExportOpen(*this, m_device, slot, 1);
    panel.RefreshPage();
    EXPECT_TRUE(dynamic_cast<const CCheckBoxControl*>(e.gain[2])->IsTicked());
}
