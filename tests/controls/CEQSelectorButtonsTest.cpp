/*
 * Drives the popup selectors of an EQ panel through mouse events on an EQFixture panel: the
 * filter-type palette, the add-band button, the crossover type list, and the EQ summary button
 * that draws the bands' combined curve. A press and release on a selector opens its popup and
 * gives it the panel's capture. Hovering picks a choice, and a press on a choice writes the band's
 * parameter through the core as one undo step, closes the popup and frees the capture. Style words
 * passed to the constructors choose the choice set and the icon colours. Popups sit above their
 * button and are shifted to stay inside the panel.
 */
#include "controls/CEQAddBandButtonControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CXoverTypeButtonControl.h"

#include "platform/CDC.h"
#include "tests/controls/EQFixture.h"
#include "tests/controls/ScreenshotDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- the EQ filter-type buttons ----

class EQTypeButtonTest : public EQFixture {
protected:
    // A 40 by 30 button at 300,200 on band 0's parameter, with the band starting at type 0. Show
    // lays out a 640 by 300 panel, which is the width the edge cases are clamped against.
    EQTypeButtonTest()
    {
        const CParamAddress address = Band(0, 4);
        button = panel.AddControl(
            std::make_unique<CEQTypeButtonControl>(&panel, 300, 200, 340, 230, &address, 0xFF30A0D0u, 0));
        device->filters[0].type = 0;
        Show(640, 300);
    }

    // Press and release on the button, then hover the item whose square holds the point.
    void OpenAndHover(int x, int y)
    {
        // The press and release at the button's centre open the palette, and the move then hovers.
        Mouse(MOUSE_LBUTTONDOWN, 320, 215);
        Mouse(MOUSE_LBUTTONUP, 320, 215);
        Mouse(MOUSE_MOVE, x, y);
    }

    // Item i of a nine-item palette over this button: squares 40 wide from x = 100 + 50 i, y 133 to 173.
    static int ItemX(int i) { return 120 + 50 * i; }
    // The middle of the squares' 133 to 173 span.
    static constexpr int kItemY = 153;

    CEQTypeButtonControl* button = nullptr;
};

TEST_F(EQTypeButtonTest, PaletteLiesAboveTheButtonAndOpensWithTheCapture)
{
    CIntRect popup;
    button->GetPopupRect(&popup);
    // Nine squares 50 apart from x 100 end at 540, and a 10 pixel margin on each side gives 90 to
    // 550. The bottom at 193 sits seven pixels above the button's top at 200.
    EXPECT_EQ(popup, CIntRect(90, 123, 550, 193));
    OpenAndHover(ItemX(4), kItemY);
    EXPECT_TRUE(button->IsPopupOpen());
    EXPECT_EQ(panel.GetCapturedControl(), button);
}

TEST_F(EQTypeButtonTest, OnABypassedBandAPressOnAPictureSetsTheTypeAsOneUndoStep)
{
    // Flag 1 is the bypassed state, in which the palette takes a choice. With flag 0 it refuses,
    // as the next test shows.
    device->filters[0].flags = 1;
    const std::size_t undo = core.GetUndoCount();
    OpenAndHover(ItemX(4), kItemY); // "Notch"
    EXPECT_EQ(button->GetHoveredChoice(), 4);
    RepaintDirty({button->GetRedrawRect()});
    SaveScreenshot(panel, "eq-type-button");
    // The picture at index 4 writes type code 5, so a choice's place and its code differ.
    Mouse(MOUSE_LBUTTONDOWN, ItemX(4), kItemY);
    EXPECT_EQ(device->filters[0].type, 5);
    EXPECT_EQ(core.GetUndoCount(), undo + 1);
    EXPECT_FALSE(button->IsPopupOpen());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    // One undo restores type 0, which shows the change went in as a single step.
    core.Undo();
    EXPECT_EQ(device->filters[0].type, 0);
}

TEST_F(EQTypeButtonTest, OnABandInUseThePaletteRefusesAndClosesOnAPress)
{
    // With flag 0, no choice is hovered and the press only closes the palette.
    device->filters[0].flags = 0;
    OpenAndHover(ItemX(4), kItemY);
    EXPECT_EQ(button->GetHoveredChoice(), -1);
    Mouse(MOUSE_LBUTTONDOWN, ItemX(4), kItemY);
    EXPECT_FALSE(button->IsPopupOpen());
    EXPECT_EQ(device->filters[0].type, 0);
}

TEST_F(EQTypeButtonTest, PressBetweenPicturesLeavesThePaletteOpen)
{
    device->filters[0].flags = 1;
    // x 145 falls in the gap between square 0 (100 to 140) and square 1 (150 to 190).
    OpenAndHover(145, kItemY);
    Mouse(MOUSE_LBUTTONDOWN, 145, kItemY);
    EXPECT_TRUE(button->IsPopupOpen());
    Mouse(MOUSE_LBUTTONDOWN, 10, 10); // outside: closes
    EXPECT_FALSE(button->IsPopupOpen());
    EXPECT_EQ(device->filters[0].type, 0);
}

TEST_F(EQTypeButtonTest, PaletteStaysWithinThePanelNearItsEdges)
{
    struct Case {
        int left;
        int expectedLeft;
        int expectedRight;
    };
    // Near the left edge the palette is shifted to start at 0, and near the right edge to end at
    // 640, the panel's width. Both keep the 460 width.
    const Case cases[] = {{5, 0, 460}, {600, 180, 640}};
    for (const Case& c : cases) {
        const CParamAddress address = Band(1, 4);
        auto* edge = panel.AddControl(
            std::make_unique<CEQTypeButtonControl>(&panel, c.left, 250, c.left + 30, 280, &address, 0xFF30A0D0u, 0));
        CIntRect popup;
        edge->GetPopupRect(&popup);
        EXPECT_EQ(popup.left, c.expectedLeft);
        EXPECT_EQ(popup.right, c.expectedRight);
    }
}

TEST_F(EQTypeButtonTest, ShelvesOnlyStyleOffersThreeTypes)
{
    const CParamAddress address(kKey, 0, 6, 4, 0, 0);
    auto* shelves = panel.AddControl(std::make_unique<CEQTypeButtonControl>(
        &panel, 300, 250, 340, 280, &address, 0xFF30A0D0u, CEQTypeButtonControl::kStyleShelvesOnly));
    ASSERT_EQ(shelves->GetChoices().size(), 3u);
    EXPECT_EQ(shelves->GetChoices()[2].name, "High Shelf");
    CIntRect popup;
    shelves->GetPopupRect(&popup);
    // A 10 pixel margin, three squares 50 apart ending at 10 + 100 + 40 = 150, and another 10
    // pixels give 160.
    EXPECT_EQ(popup.Width(), 160);
}

TEST_F(EQTypeButtonTest, AddBandButtonSendsTheChosenType)
{
    const CParamAddress add(kKey, -1, 0, 77, 0, 0);
    auto* adder = panel.AddControl(std::make_unique<CEQAddBandButtonControl>(&panel, 400, 250, 460, 274, &add));
    // Show runs again so the newly added button is laid out and drawn before it is clicked.
    Show(640, 300);
    Mouse(MOUSE_LBUTTONDOWN, 430, 262);
    Mouse(MOUSE_LBUTTONUP, 430, 262);
    ASSERT_TRUE(adder->IsPopupOpen());
    CIntRect popup;
    adder->GetPopupRect(&popup);
    // Choice 6 carries code 7, and the press goes to the centre of its rect.
    const CPopupChoice allpass = adder->GetChoices()[6];
    EXPECT_EQ(allpass.code, 7);
    const int x = (allpass.rect.left + allpass.rect.right) / 2, y = (allpass.rect.top + allpass.rect.bottom) / 2;
    Mouse(MOUSE_MOVE, x, y);
    RepaintDirty({adder->GetRedrawRect()});
    SaveScreenshot(panel, "eq-add-band-button");
    Mouse(MOUSE_LBUTTONDOWN, x, y);
    // The core holds the value sent to the button's own address: code 7, typed as an index.
    const CParamValue sent = core.GetParamValue(add);
    EXPECT_EQ(sent.GetInt(), 7);
    EXPECT_EQ(sent.GetType(), PVT_INDEX);
}

// ---- the EQ summary button ----

class EQSummaryButtonTest : public EQFixture {
protected:
    EQSummaryButtonTest()
    {
        const CParamAddress address(kKey, -1, 0, 1, 1, 0); // carries channel 0 in its extra word
        button = panel.AddControl(std::make_unique<CEQButtonControl>(&panel, 100, 100, 220, 140, &address));
    }

    CEQButtonControl* button = nullptr;
};

TEST_F(EQSummaryButtonTest, WithoutBandsItSaysSo)
{
    Show(320, 200);
    // Light text pixels on the dark panel somewhere across the middle rows.
    int light = 0;
    // The low byte of an ARGB word is blue, and a value above 0xC0 counts as light.
    for (int y = 112; y <= 128; ++y)
        for (int x = 100; x < 220; ++x)
            light += (panel.GetMemoryDC()->GetPixelARGB(x, y) & 0xFF) > 0xC0;
    EXPECT_GT(light, 0);
}

TEST_F(EQSummaryButtonTest, FullScaleBoostPeaksAtTheTopOfTheInnerRectangle)
{
    auto& f = device->filters;
    // Only band 0 shapes the sum: band 1 is bypassed and band 2 has zero gain. That is why the sum
    // must equal curve 0 column for column.
    f[0].type = 0, f[0].frequency = 100000, f[0].q = 200, f[0].gain = 1800;
    f[1].type = 0, f[1].frequency = 500000, f[1].q = 200, f[1].gain = 900, f[1].flags = 1; // bypassed
    f[2].type = 1, f[2].frequency = 10000, f[2].q = 100, f[2].gain = 0;                    // flat
    for (int i = 0; i < 3; ++i)
        button->AddBand(&f[std::size_t(i)]);
    Show(320, 200);
    SaveScreenshot(panel, "eq-summary-button");
    const auto& sum = button->GetSum();
    // There is one value per pixel column, since the button is 120 wide.
    ASSERT_EQ(sum.size(), 120u);
    for (std::size_t i = 0; i < sum.size(); ++i)
        ASSERT_EQ(sum[i], button->GetCurve(0).magnitude[i]);
    // Inner rectangle 102..218 x 102..138: +18 dB is its top row, where the peak column draws the curve.
    const auto peak = std::size_t(std::max_element(sum.begin(), sum.end()) - sum.begin());
    // Band 0's gain of 1800 peaks at exactly 18.0.
    EXPECT_EQ(sum[peak], 18.0);
    // Column i of 120 maps into the 116 inner pixels starting at 102. For example, a peak at
    // column 60 lands at 102 + 58 = 160.
    const int x = 102 + int(peak) * 116 / 120;
    int lit = 0;
    // Checks the green byte of that column and its two neighbours on row 102, to allow for
    // rounding in the mapping.
    for (int dx = -1; dx <= 1; ++dx)
        lit += (panel.GetMemoryDC()->GetPixelARGB(x + dx, 102) >> 8 & 0xFF) > 0x80;
    EXPECT_GT(lit, 0);
}

TEST_F(EQSummaryButtonTest, OnlyItsOwnChannelsBandsRepaintIt)
{
    button->AddBand(&device->filters[0]);
    Show(320, 200);
    const CParamAddress own(kKey, 0, 3, 1, 0, 0);
    const CParamAddress otherChannel(kKey, 1, 3, 1, 0, 0);
    const CParamAddress ownButBeyond(kKey, 0, 3, 1, 1, 0);
    // OnParameterChanged returns the area to repaint. For the first address that is the whole
    // button. For the address on channel 1, or the one that differs in its fifth field, it is
    // nothing.
    EXPECT_EQ(button->OnParameterChanged(&own), button->GetControlRect());
    EXPECT_TRUE(button->OnParameterChanged(&otherChannel).IsEmpty());
    EXPECT_TRUE(button->OnParameterChanged(&ownButBeyond).IsEmpty());
    // A wider button computes its bands again for its new width.
    button->SetRect(100, 100, 260, 140);
    // There is one value per column again: 260 - 100 = 160.
    EXPECT_EQ(button->GetCurve(0).Count(), 160);
    EXPECT_TRUE(button->GetCurve(0).dirty);
}

// The styles the panels pass, old looks and new looks, and the colour each selector's pictures take: the EQ type
// buttons beside a crossover button must match its colour.
TEST_F(EQFixture, EachSelectorTakesItsOwnBlueBitAndPinkBeforeIt)
{
    // Each row pairs a style word, as a panel passes it, with the icon set the button must use
    // when hovered. The buttons are built on the stack and never added to the panel.
    struct Row {
        const char* what;
        bool crossover;
        int32_t style;
        EQIconSet hovered;
    } rows[] = {
        {"EQ band, old look", false, 0x1000, EQIconSet::Pink},
        {"EQ band, new look", false, 0x2000, EQIconSet::Blue},
        {"dynamic-EQ band, old look", false, 0x5000, EQIconSet::Pink},
        {"dynamic-EQ band, new look", false, 0x6000, EQIconSet::Blue},
        {"EQ band without a colour bit", false, 0, EQIconSet::Green},
        {"high-pass, old look", true, 0x3000, EQIconSet::Pink},
        {"high-pass, new look", true, 0xA000, EQIconSet::Blue},
        {"low-pass, new look", true, 0xC000, EQIconSet::Blue},
        {"high-pass without a colour bit", true, 0x2000, EQIconSet::Green},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CParamAddress address = Band(0, 4);
        if (row.crossover) {
            const CXoverTypeButtonControl button(&panel, 0, 0, 30, 30, &address, nullptr, nullptr, CColour(0xFF30A0D0u),
                                                 row.style);
            EXPECT_EQ(button.GetHoverIconSet(), row.hovered);
        } else {
            const CEQTypeButtonControl button(&panel, 0, 0, 30, 30, &address, 0xFF30A0D0u, row.style);
            EXPECT_EQ(button.GetHoverIconSet(), row.hovered);
        }
    }
}

// ---- the crossover type button ----

class XoverButtonTest : public EQFixture {
protected:
    XoverButtonTest()
    {
        // Band 6 starts at code 108, the last high-pass choice, so the first press in the undo
        // test repeats the current type.
        device->filters[6].type = 108;
        button = Add(300, CXoverTypeButtonControl::kStyleHighPass | kStylePinkIcons);
        Show(640, 300);
    }

    // Adds a 40 by 40 button at the given x, spanning y 250 to 290, on band 6.
    CXoverTypeButtonControl* Add(int left, int32_t style)
    {
        const CParamAddress address = Band(6, 4);
        return panel.AddControl(std::make_unique<CXoverTypeButtonControl>(
            &panel, left, 250, left + 40, 290, &address, nullptr, nullptr, CColour(0xFF30A0D0u), style));
    }

    CXoverTypeButtonControl* button = nullptr;
};

TEST_F(XoverButtonTest, SteepTypesAreAddedOnceAndRemovedExactly)
{
    ASSERT_EQ(button->GetChoices().size(), 9u);
    EXPECT_EQ(button->GetChoices().front().code, 100);
    EXPECT_EQ(button->GetChoices().back().code, 108);
    // Called twice to show that the three steep choices are added only once.
    button->SetSteepSlopeTypes(true);
    button->SetSteepSlopeTypes(true);
    ASSERT_EQ(button->GetChoices().size(), 12u);
    EXPECT_EQ(button->GetChoices().back().name, "48dB Linkwitz-Riley");
    button->SetSteepSlopeTypes(false);
    ASSERT_EQ(button->GetChoices().size(), 9u);
    EXPECT_EQ(button->GetChoices().back().code, 108);

    auto* lowPass = Add(100, CXoverTypeButtonControl::kStyleLowPass);
    EXPECT_EQ(lowPass->GetChoices().front().code, 200);
    // A style with neither pass bit gets no choices, and the steep types are not added to the
    // empty list.
    auto* neither = Add(200, 0);
    neither->SetSteepSlopeTypes(true);
    EXPECT_TRUE(neither->GetChoices().empty());
}

TEST_F(XoverButtonTest, ListGeometryAndItsPlaceNearThePanelEdges)
{
    Mouse(MOUSE_LBUTTONDOWN, 320, 270);
    Mouse(MOUSE_LBUTTONUP, 320, 270);
    ASSERT_TRUE(button->IsPopupOpen());
    CIntRect list;
    button->GetPopupRect(&list);
    // The list is 220 wide and centred on the button's middle at 320, giving 210 to 430. It is 200
    // tall and ends 7 pixels above the button's top at 250.
    EXPECT_EQ(list, CIntRect(210, 250 - 207, 430, 250 - 7));
    // Nine rows of 20 fill 10 to 190 from the list's top, leaving 10 pixels at each end.
    EXPECT_EQ(button->GetChoices()[0].rect.top, list.top + 10);
    EXPECT_EQ(button->GetChoices()[8].rect.bottom, list.top + 190);

    // Buttons at x 0 and x 600 get lists shifted to stay within 0 to 640.
    CXoverTypeButtonControl* left = Add(0, CXoverTypeButtonControl::kStyleHighPass);
    left->GetPopupRect(&list);
    EXPECT_EQ(list.left, 0);
    CXoverTypeButtonControl* right = Add(600, CXoverTypeButtonControl::kStyleHighPass);
    right->GetPopupRect(&list);
    EXPECT_EQ(list.right, 640);
}

TEST_F(XoverButtonTest, PressOnARowSetsItsTypeWithAnUndoStepEvenForThePresentType)
{
    const std::size_t undo = core.GetUndoCount();
    struct Case {
        int row;
        int32_t code;
    };
    // Row 8 is code 108, the type band 6 already has, yet it still counts as an undo step. That is
    // why two presses add two steps.
    for (const Case c : {Case{8, 108}, Case{3, 103}}) {
        Mouse(MOUSE_LBUTTONDOWN, 320, 270);
        Mouse(MOUSE_LBUTTONUP, 320, 270);
        EXPECT_EQ(panel.GetCapturedControl(), button);
        const CIntRect row = button->GetChoices()[std::size_t(c.row)].rect;
        // Hovers 20 pixels in and 10 down, inside a row 20 pixels tall.
        Mouse(MOUSE_MOVE, row.left + 20, row.top + 10);
        EXPECT_EQ(button->GetHoveredChoice(), c.row);
        if (c.row == 3) {
            RepaintDirty({button->GetRedrawRect()});
            SaveScreenshot(panel, "crossover-type-button");
        }
        Mouse(MOUSE_LBUTTONDOWN, row.left + 20, row.top + 10);
        EXPECT_EQ(device->filters[6].type, c.code);
        EXPECT_FALSE(button->IsPopupOpen());
        EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    }
    EXPECT_EQ(core.GetUndoCount(), undo + 2);
}

TEST_F(XoverButtonTest, ClicksDoNothingWhileTheParameterIsUnavailable)
{
    device->editable = false;
    Mouse(MOUSE_LBUTTONDOWN, 320, 270);
    Mouse(MOUSE_LBUTTONUP, 320, 270);
    EXPECT_FALSE(button->IsPopupOpen());
    EXPECT_FALSE(button->IsPressed());
}

} // namespace
