// Where the X9 panel puts its controls: a model 223 (2 inputs, 4 outputs) at 1200 x 800 at 96 dpi and at its
// 144-dpi equivalent, worked out by hand from the layout rules, and the sizes where the rules meet their edges.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <functional>

namespace {

using C = CX9ControlPanel;

// Pairs a golden rectangle with a function that fetches its control. The function is called on
// each panel shown, because each DPI pass builds its own device and panel.
struct Placed {
    GoldenRect golden;
    std::function<const CBaseControl*(const C&)> control;
};

// Left, top, right, bottom.
const Placed kGolden[] = {
    {{"input A's compressor graph", {45, 110, 97, 162}, {67, 165, 145, 243}},
     [](const C& p) { return p.GetChannel(0).compGraph; }},
    {{"input A's fader", {59, 455, 83, 735}, {88, 680, 125, 1103}}, [](const C& p) { return p.GetChannel(0).fader; }},
    {{"input A's level meter", {9, 554, 21, 717}, {13, 830, 31, 1076}},
     [](const C& p) { return p.GetChannel(0).meter; }},
    {{"input A's mute", {45, 760, 97, 775}, {67, 1140, 145, 1162}}, [](const C& p) { return p.GetChannel(0).mute; }},
    {{"output 1's limiter button", {314, 56, 364, 76}, {471, 84, 546, 114}},
     [](const C& p) { return p.GetChannel(2).limiterAuto; }},
    {{"output 1's first mixer knob", {322, 231, 356, 265}, {483, 346, 534, 397}},
     [](const C& p) { return p.GetChannel(2).xpKnob[0]; }},
    {{"output 1's limiter meter", {277, 471, 289, 535}, {415, 703, 433, 800}},
     [](const C& p) { return p.GetChannel(2).grMeter; }},
    {{"output 1's level meter", {277, 555, 289, 717}, {415, 830, 433, 1076}},
     [](const C& p) { return p.GetChannel(2).meter; }},
    {{"input A's band 1 gain", {189, 675, 327, 690}, {283, 1013, 491, 1035}},
     [](const C& p) { return p.GetChannel(0).bandGain[0]; }},
    {{"output 1's high-pass frequency", {21, 735, 109, 750}, {31, 1103, 164, 1125}},
     [](const C& p) { return p.GetChannel(2).hpFreq; }},
    {{"output 1's low-pass frequency", {1083, 735, 1171, 750}, {1624, 1103, 1757, 1125}},
     [](const C& p) { return p.GetChannel(2).lpFreq; }},
    {{"DEQ band 1 type", {546, 645, 576, 675}, {819, 968, 864, 1013}},
     [](const C& p) { return p.GetDeqBand(0, 0).type; }},
    {{"DEQ band 1 dynamics graph", {486, 685, 576, 775}, {729, 1028, 864, 1163}},
     [](const C& p) { return p.GetDeqBand(0, 0).graph; }},
    {{"DEQ band 1 gain", {256, 685, 474, 700}, {384, 1028, 711, 1050}},
     [](const C& p) { return p.GetDeqBand(1, 0).maxEffect; }},
    {{"DEQ band 1 threshold", {26, 685, 244, 700}, {39, 1028, 366, 1050}},
     [](const C& p) { return p.GetDeqBand(0, 0).threshold; }},
    {{"DEQ band 1 mode", {32, 655, 146, 670}, {48, 983, 219, 1005}},
     [](const C& p) { return p.GetDeqBand(0, 0).mode; }},
    {{"DEQ band 2 gain", {846, 685, 1064, 700}, {1269, 1028, 1596, 1050}},
     [](const C& p) { return p.GetDeqBand(0, 1).maxEffect; }},
};

TEST_F(X9PanelTest, TheReferencePanelPlacesItsControlsAsTheRulesSay)
{
    // Each pass calls Make, so the 144-dpi panel belongs to a second device. The 96-dpi device
    // stays in m_devices until the fixture is destroyed.
    for (const int dpi : {96, 144}) {
        ScopedScreenDpi screen(dpi);
        CX9Device* d = Make(223);
        // The host size scales with the DPI: 1200 x 800 at 96 dpi, and 1200 * 144 / 96 = 1800 by
        // 800 * 144 / 96 = 1200 at 144 dpi.
        Show(d, 1200 * dpi / 96, 800 * dpi / 96);
        // The last argument is true only on the 144-dpi pass, which pairs that pass with the
        // golden's second rectangle.
        for (const Placed& placed : kGolden)
            ExpectPlaced(placed.control(Panel(d)), placed.golden, dpi == 144);
    }
}

// Model 223 at 1200 wide gives a strip of 130, and channel 0's fader runs from 59 to 83. Model 219
// gives a strip of 195, and model 226 at 1199 wide gives 129.
TEST_F(X9PanelTest, StripWidthsAndFadersFollowTheChannelCountAndWidth)
{
    ScopedScreenDpi screen(96);
    struct Row {
        std::int32_t model;
        int width;
        int32_t strip;
        int32_t faderLeft;
        int32_t faderRight;
    };
    // Both fader edges are compared exactly, so a one-pixel change in the strip width or in
    // rounding fails the test.
    for (const Row& row : {Row{219, 1200, 195, 91, 116}, Row{223, 1200, 130, 59, 83}, Row{226, 1199, 129, 58, 83}}) {
        CX9Device* d = Make(row.model);
        Show(d, row.width, 800);
        EXPECT_EQ(Panel(d).StripWidth(), row.strip) << row.model;
        const CIntRect fader = Panel(d).GetChannel(0).fader->GetControlRect();
        EXPECT_EQ(fader.left, row.faderLeft) << row.model;
        EXPECT_EQ(fader.right, row.faderRight) << row.model;
    }
}

// At 600 high, the expected limiter meter is only 3 pixels tall (468 to 471), with its top still
// above its bottom.
TEST_F(X9PanelTest, AShortPanelOrdersTheLimiterMetersEnds)
{
    ScopedScreenDpi screen(96);
    CX9Device* d = Make(223);
    // The width stays at 1200, so only the height differs from the reference panel.
    Show(d, 1200, 600);
    const CIntRect meter = Panel(d).GetChannel(2).grMeter->GetControlRect();
    EXPECT_EQ(meter.top, 468);
    EXPECT_EQ(meter.bottom, 471);
}

// At 96 kHz the DEQ page button is hidden, and the channel select buttons sit further right than
// at 48 kHz. The 48 kHz rows start at 986 instead of 931.
TEST_F(X9PanelTest, TheChannelButtonsStartAfterTheLastPageButtonShown)
{
    ScopedScreenDpi screen(96);
    struct Row {
        std::int32_t model;
        std::int32_t rate;
        int32_t firstLeft;
        // For model 223 at 96 kHz, the two inputs sit at 931 and 961, and the first output at 961
        // + 30 + 10 = 1001.
        int32_t firstOutputLeft; // 30 apart, ten more between the sides, while they fit before "ID"
        int32_t width;
    };
    const Row rows[] = {
        {223, 96000, 931, 1001, 25}, // as the rules place them at 96 kHz
        {219, 48000, 986, 1056, 25},
        {223, 48000, 986, 1041, 20}, // six after "DEQ" narrow to end 4 pixels short of the "ID" column
    };
    for (const Row& row : rows) {
        // A rate other than the default is written into the device info and applied to the panel
        // before it is shown.
        CX9Device* d = Make(row.model, row.rate);
        Show(d, 1200, 800);
        // The header is measured with the EQ page shown.
        ShowPage(d, C::kPageEQ);
        const C& p = Panel(d);
        // The DEQ page button is expected to be visible exactly when the rate is 48 kHz.
        EXPECT_EQ(Visible(p.GetPageButton(C::kPageDEQ)), row.rate == 48000);
        EXPECT_EQ(p.GetChannel(0).select->GetControlRect().left, row.firstLeft) << row.model << " " << row.rate;
        EXPECT_EQ(p.GetChannel(2).select->GetControlRect().left, row.firstOutputLeft) << row.model << " " << row.rate;
        EXPECT_EQ(p.GetChannel(2).select->GetControlRect().Width(), row.width) << row.model << " " << row.rate;
        // Nothing in the header row covers another button.
        std::vector<CIntRect> row96{p.GetPageButton(C::kPageEQ)->GetControlRect(),
                                    p.GetLinkingButton()->GetControlRect()};
        if (row.rate == 48000)
            row96.push_back(p.GetPageButton(C::kPageDEQ)->GetControlRect());
        // Adds every channel's select button, inputs and outputs alike.
        for (int ch = 0; ch < p.ChannelCount(); ++ch)
            row96.push_back(p.GetChannel(ch).select->GetControlRect());
        // Each unordered pair is checked once. The model and both indices are streamed so a
        // failure names the clashing buttons.
        for (std::size_t a = 0; a < row96.size(); ++a)
            for (std::size_t b = a + 1; b < row96.size(); ++b) {
                CIntRect both;
                // A true result from IntersectRect means the two buttons overlap, which fails the
                // test.
                EXPECT_FALSE(both.IntersectRect(row96[a], row96[b])) << row.model << " " << a << " " << b;
            }
    }
}

} // namespace
