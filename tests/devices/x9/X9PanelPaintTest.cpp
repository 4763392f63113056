// What the X9 panel paints around its controls: no background under a meter's or graph's own repaint, the EQ
// page's columns by side, the caption under the brand picture by model, model 208's lower mixer boxes, the firmware
// notice and offer, "BW" for Q while Q is shown as bandwidth, and the DEQ page's names over their fields.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "platform/CDC.h"
#include "tests/controls/ScopedScreenDpi.h"
#include "tests/support/CScratchFolder.h"

#include <algorithm>
#include <string>

namespace {

using P = CX9ControlPanel;

// The texts a full repaint of the page draws.
std::vector<P::PaintLog::Text> PaintedTexts(P& panel, int page, P::PaintLog* log = nullptr)
{
    P::PaintLog own;
    P::PaintLog& used = log != nullptr ? *log : own;
    panel.SetPage(page);
    panel.SetPaintLog(&used);
    const SIZE view = panel.GetViewSize();
    const CIntRect all(0, 0, view.cx, view.cy);
    panel.DrawBackground(&all);
    panel.SetPaintLog(nullptr);
    return used.texts;
}

bool Has(const std::vector<P::PaintLog::Text>& texts, const std::string& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const P::PaintLog::Text& t) { return t.text == text; });
}

TEST_F(X9PanelTest, ARepaintOfExactlyAMeterOrTheDEQGraphPaintsNoBackgroundUnderIt)
{
    const std::vector<BackgroundRow<P>> rows = {
        {"input level meter", P::kPageMixer, [](const P& p) { return p.GetChannel(1).meter; }, true},
        {"limiter meter", P::kPageMixer, [](const P& p) { return p.GetChannel(4).grMeter; }, true},
        {"compressor graph", P::kPageMixer, [](const P& p) { return p.GetChannel(0).compGraph; }, false},
        {"a fader", P::kPageMixer, [](const P& p) { return p.GetChannel(2).fader; }, false},
        {"input A's EQ graph", P::kPageEQ, [](const P& p) { return p.GetChannel(0).peq; }, true},
        {"the DEQ graph", P::kPageDEQ, [](const P& p) { return p.GetDEQGraph(); }, true},
        {"a level meter's rectangle on the EQ page", P::kPageEQ, [](const P& p) { return p.GetChannel(1).meter; },
         false},
    };
    CX9Device* d = Make(226, 48000);
    Show(d, 1000, 760);
    ExpectBackgroundUnder(Panel(d), rows);
    // The DEQ graph's plot area too.
    P& p = Panel(d);
    p.SetPage(P::kPageDEQ);
    P::PaintLog log;
    p.SetPaintLog(&log);
    const CIntRect plot = p.GetDEQGraph()->GetInnerRect();
    p.DrawBackground(&plot);
    p.SetPaintLog(nullptr);
    EXPECT_TRUE(log.boxes.empty() && log.texts.empty());
}

TEST_F(X9PanelTest, EveryPageFromTheStaticLayerIsThePictureDrawnAfresh)
{
    CX9Device* d = Make(226, 48000);
    Show(d, 1000, 760);
    ExpectStaticLayerKeepsEveryPicture(Panel(d), {P::kPageMixer, P::kPageEQ, P::kPageDEQ}, CIntRect(560, 60, 990, 390));
}

TEST_F(X9PanelTest, TheEQPageShowsSevenColumnsForAnInputAndTenForAnOutput)
{
    CX9Device* d = Make(226);
    Show(d, 1000, 760);
    struct Row {
        int channel;
        std::vector<std::string> headers;
        std::vector<std::string> absent;
    };
    const Row rows[] = {
        {0, {"HPF", "1", "6"}, {"7", "8", "LPF"}},
        {3, {"HPF", "1", "6", "7", "8", "LPF"}, {"9"}},
    };
    for (const Row& row : rows) {
        Panel(d).SelectChannel(row.channel);
        const auto texts = PaintedTexts(Panel(d), P::kPageEQ);
        for (const std::string& header : row.headers)
            EXPECT_TRUE(Has(texts, header)) << row.channel << " " << header;
        for (const std::string& header : row.absent)
            EXPECT_FALSE(Has(texts, header)) << row.channel << " " << header;
        const long types = std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "Type"; });
        EXPECT_EQ(types, row.channel < 2 ? 7 : 10);
    }
}

TEST_F(X9PanelTest, TheBrandCaptionNamesTheProductLineOfModels223And226Only)
{
    struct Row {
        std::int32_t model;
        const char* caption;
    };
    for (const Row& row : {Row{223, "Y6N"}, Row{226, "G6N"}, Row{208, ""}, Row{219, ""}}) {
        CX9Device* d = Make(row.model);
        Show(d, 1000, 760);
        const auto texts = PaintedTexts(Panel(d), P::kPageMixer);
        const CIntRect picture = Panel(d).GetBrandPicture()->GetControlRect();
        const auto caption = std::find_if(texts.begin(), texts.end(), [&](const auto& t) {
            return t.rect.top == picture.bottom && t.rect.left == picture.left;
        });
        ASSERT_NE(caption, texts.end()) << row.model;
        EXPECT_EQ(caption->text, row.caption) << row.model;
        EXPECT_EQ(caption->argb, 0xFF009CBEu) << "the grey fronts caption in blue";
    }
}

TEST_F(X9PanelTest, Model208sMixerBoxesStandLowerAndHoldOneRowPerInput)
{
    ScopedScreenDpi screen(96);
    for (const std::int32_t model : {203, 208}) {
        CX9Device* d = Make(model);
        Show(d, 1000, 760);
        P::PaintLog log;
        const auto texts = PaintedTexts(Panel(d), P::kPageMixer, &log);
        // The faint mixer box of the first output strip: below its limiter box.
        std::vector<CIntRect> faint;
        for (const auto& box : log.boxes)
            if (box.argb == 0x4C191919 && box.rect.top > 175)
                faint.push_back(box.rect);
        ASSERT_EQ(faint.size(), 2u) << model;
        const int drop = model == 208 ? 15 : 0;
        EXPECT_EQ(faint[0].top, 221 + drop) << model;
        EXPECT_EQ(faint[0].bottom, 223 + 2 * 70 + drop) << model;
        EXPECT_TRUE(Has(texts, "A") && Has(texts, "B") && Has(texts, "1") && Has(texts, "2") && !Has(texts, "3"));
    }
}

TEST_F(X9PanelTest, AnOnlineDeviceWithANewerFirmwareShowsTheNoticeAndTheOffer)
{
    CScratchFolder folder;
    WriteX9Firmware(folder / "Y6N_2.bin", 10 * 10000000 + 20 * 100000 + 3 * 1000 + 45);
    m_core->ScanFirmwareFolder(folder.Path());
    CSwitchableX9* d = Make(223);
    d->GetInfo().firmwareVersion = 3010000;
    Show(d, 1000, 760);
    EXPECT_FALSE(Has(PaintedTexts(Panel(d), P::kPageMixer), "Firmware Update Available")) << "offline";
    d->SetOnline(true);
    const auto texts = PaintedTexts(Panel(d), P::kPageMixer);
    EXPECT_TRUE(Has(texts, "Firmware Update Available"));
    EXPECT_TRUE(Has(texts, "v10.20.3.45 available"));
    const auto eq = PaintedTexts(Panel(d), P::kPageEQ);
    EXPECT_TRUE(Has(eq, "Firmware Update Available")) << "the notice is on every page";
    EXPECT_FALSE(Has(eq, "v10.20.3.45 available")) << "the offer goes with its button";
}

TEST_F(X9PanelTest, QValuesAreLabelledBWWhileShownAsBandwidth)
{
    CX9Device* d = Make(226, 48000);
    Show(d, 1000, 760);
    for (const bool bandwidth : {false, true}) {
        m_core->GetPreferences().qAsBandwidth = bandwidth;
        for (const int page : {P::kPageEQ, P::kPageDEQ}) {
            const auto texts = PaintedTexts(Panel(d), page);
            EXPECT_EQ(Has(texts, "BW"), bandwidth) << page;
            EXPECT_EQ(Has(texts, "Q"), !bandwidth) << page;
        }
    }
    m_core->GetPreferences().qAsBandwidth = false;
}

TEST_F(X9PanelTest, TheSystemInfoDrawsEveryCompleteLine)
{
    CX9Device* d = Make(223);
    d->GetInfo().mac = {0, 30, 192, 1, 2, 255};
    Show(d, 1000, 760);
    const auto texts = PaintedTexts(Panel(d), P::kPageMixer);
    EXPECT_TRUE(Has(texts, "MAC : 0:30:192:1:2:255 /00:1E:C0:01:02:FF"));
    EXPECT_TRUE(Has(texts, "Sample Rate : 96000"));
}

// The DEQ page's names at their own size, centred, each in the box its field's rectangle gives moved left; the
// fields span their columns, so the box is raised into the gap above its field. Model 223 at 1200 x 800 and its
// 144-dpi equivalent, worked out by hand; the second band's names are the first's moved by the half width.
TEST_F(X9PanelTest, TheDEQNamesStandCentredAboveTheirFieldsMovedLeft)
{
    struct Row {
        const char* text;
        CIntRect at96;
        CIntRect at144;
        float points;
    };
    const Row rows[] = {
        {"Threshold", {-44, 675, 174, 685}, {-66, 1013, 261, 1028}, 10},
        {"Attack", {-44, 700, 174, 710}, {-66, 1050, 261, 1065}, 10},
        {"Release", {-44, 725, 174, 735}, {-66, 1088, 261, 1103}, 10},
        {"Ratio", {-44, 750, 174, 760}, {-66, 1125, 261, 1140}, 10},
        {"Max Effect", {186, 675, 424, 685}, {279, 1013, 636, 1028}, 10},
        {"Frequency", {186, 700, 424, 710}, {279, 1050, 636, 1065}, 9},
        {"Q", {186, 725, 404, 735}, {279, 1088, 606, 1103}, 10},
        {"Mode", {-8, 645, 106, 655}, {-12, 968, 159, 983}, 10},
    };
    constexpr int32_t kCentredBoth = 0x22;
    for (const int dpi : {96, 144}) {
        ScopedScreenDpi screen(dpi);
        CX9Device* d = Make(223, 48000);
        Show(d, 1200 * dpi / 96, 800 * dpi / 96);
        Panel(d).SelectChannel(0);
        const auto texts = PaintedTexts(Panel(d), P::kPageDEQ);
        const int32_t half = dpi == 96 ? 590 : 885;
        auto named = [&](const char* text) {
            std::vector<P::PaintLog::Text> found;
            for (const P::PaintLog::Text& t : texts)
                if (t.text == text)
                    found.push_back(t);
            return found;
        };
        for (const Row& row : rows) {
            const auto found = named(row.text);
            ASSERT_EQ(found.size(), 2u) << row.text << " at " << dpi;
            const CIntRect want = dpi == 96 ? row.at96 : row.at144;
            EXPECT_EQ(found[0].rect, want)
                << row.text << " at " << dpi << ": got " << found[0].rect.left << ", " << found[0].rect.top << ", "
                << found[0].rect.right << ", " << found[0].rect.bottom;
            CIntRect second = want;
            second.Offset(half, 0);
            EXPECT_EQ(found[1].rect, second) << row.text << " at " << dpi;
            EXPECT_EQ(found[0].points, row.points) << row.text;
            EXPECT_EQ(found[0].flags, kCentredBoth) << row.text;
        }
        // "Filter Type" keeps its box's size and height over the type button, moved left only so far that the
        // button does not cover its end: less than the button's width.
        const CIntRect part = dpi == 96 ? CIntRect(461, 655, 591, 670) : CIntRect(692, 983, 887, 1006);
        const auto type = named("Filter Type");
        ASSERT_EQ(type.size(), 2u);
        const CIntRect got = type[0].rect;
        EXPECT_EQ(got.Width(), part.Width());
        EXPECT_EQ(got.top, part.top);
        EXPECT_EQ(got.bottom, part.bottom);
        EXPECT_LE(got.left, part.left);
        EXPECT_GT(got.left, part.left - ScaleDpi(30));
        EXPECT_EQ(type[0].points, 10);
        EXPECT_EQ(type[0].flags, kCentredBoth);
    }
}

// At the panel's smallest width the boxes moved left reach past the panel's edge: each name still starts inside
// its band's box, so no white pixel of a name lies left of it.
TEST_F(X9PanelTest, AtTheSmallestWidthNoDEQNameRunsOutOfItsBandsBox)
{
    for (const int dpi : {96, 144}) {
        ScopedScreenDpi screen(dpi);
        CX9Device* d = Make(223, 48000);
        Show(d, 840 * dpi / 96, 700 * dpi / 96);
        P& p = Panel(d);
        p.SelectChannel(0);
        ShowPage(d, P::kPageDEQ);
        const CIntRect threshold = p.GetDeqBand(0, 0).threshold->GetControlRect();
        const int32_t boxLeft = ScaleDpi(11);
        CDC* dc = p.GetMemoryDC();
        int whiteLeftOfTheBox = 0;
        for (int32_t y = threshold.top - ScaleDpi(10); y < p.GetDeqBand(0, 0).ratio->GetControlRect().bottom; ++y)
            for (int32_t x = 0; x < boxLeft; ++x) {
                const COLORREF c = dc->GetPixel(x, y);
                if (GetRValue(c) > 180 && GetGValue(c) > 180 && GetBValue(c) > 180)
                    ++whiteLeftOfTheBox;
            }
        EXPECT_EQ(whiteLeftOfTheBox, 0) << dpi;
    }
}

} // namespace

// A chosen tab is filled with the accent colour and an unchosen one with half of it. Where the accent is the
// panel's background (203, 205, 234) the chosen tab shows only against the darker "View" box: every tab of the
// row, "DEQ" too, must stand in that box, unlike the background beside it and unlike an unchosen tab.
TEST_F(X9PanelTest, TheChosenTabStandsOutOfWhatSurroundsItOnEveryPage)
{
    for (const int dpi : {96, 144}) {
        ScopedScreenDpi screen(dpi);
        for (const std::int32_t model : {203, 205, 234, 226}) {
            CX9Device* d = Make(model, 48000);
            Show(d, 840 * dpi / 96, 700 * dpi / 96);
            P& p = Panel(d);
            for (const int page : {P::kPageMixer, P::kPageEQ, P::kPageDEQ}) {
                SCOPED_TRACE(testing::Message() << "model " << model << " page " << page << " at " << dpi);
                ShowPage(d, page);
                // Beside the caption, halfway down the tab; and the same height just right of the tab.
                const auto inside = [&](int tab) {
                    const CIntRect r = p.GetPageButton(tab)->GetControlRect();
                    return p.GetMemoryDC()->GetPixelARGB(r.left + ScaleDpi(4), (r.top + r.bottom) / 2) & 0xFFFFFF;
                };
                const CIntRect chosen = p.GetPageButton(page)->GetControlRect();
                const uint32_t beside =
                    p.GetMemoryDC()->GetPixelARGB(chosen.right + 1, (chosen.top + chosen.bottom) / 2) & 0xFFFFFF;
                EXPECT_NE(inside(page), beside) << "the chosen tab is bare text";
                EXPECT_NE(inside(page), inside(page == P::kPageMixer ? P::kPageEQ : P::kPageMixer));
            }
        }
    }
}
