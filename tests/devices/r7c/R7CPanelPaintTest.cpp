// Painting of the R7C panel checked by pixels at known places: a repaint of exactly a meter or graph paints no
// background, the global-mute frame, the labels that follow the Q preference and the limiter's mode, and pictures
// of both processing pages written when SONDERA_SCREENSHOT_DIR names a folder.
#include "tests/devices/r7c/R7CPanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CGraphics.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CAppPreferences.h"
#include "core/SystemProperties.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "tests/controls/ScopedScreenDpi.h"

namespace {

using C = CR7CControlPanel;
using Page = CR7CPanelState;

void PaintRepaint(C& panel)
{
    panel.SetStaticLayerCaching(false);
    panel.RedrawVisible();
}

// Label text is white.
int PaintBrightPixels(C& panel, const CIntRect& r)
{
    return R7CPanelTest::BrightPixels(panel, r);
}

// The label band directly above a control, as the page paints its caption.
CIntRect PaintAbove(const CBaseControl* c, int raise = 0, int widen = 0)
{
    const CIntRect r = c->GetControlRect();
    return CIntRect(r.left - widen, r.top - r.Height() - raise, r.right + widen, r.top - raise);
}

} // namespace

TEST_F(R7CPanelTest, ARepaintOfExactlyAMeterOrGraphPaintsNoBackgroundUnderIt)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    using Row = BackgroundRow<C>;
    ExpectBackgroundUnder<C>(
        panel,
        {
            Row{"EQ graph", Page::kInputProc, [](const C& p) { return p.GetChannel(0).peq; }, true},
            Row{"input level meter", Page::kInputProc, [](const C& p) { return p.GetChannel(3).meter; }, true},
            Row{"compressor graph", Page::kInputProc, [](const C& p) { return p.GetChannel(0).compGraph; }, true},
            Row{"output reduction meter", Page::kOutputProc, [](const C& p) { return p.GetChannel(12).grMeter; }, true},
            Row{"output level meter", Page::kOutputProc, [](const C& p) { return p.GetChannel(8).meter; }, true},
            Row{"a fader is painted over the background", Page::kOutputProc,
                [](const C& p) { return p.GetChannel(8).fader; }, false},
            Row{"meter on a page without meters", Page::kPresets, [](const C& p) { return p.GetChannel(8).meter; },
                false},
        });
}

namespace {

// The system's global mute is a command that toggles it.
void PaintToggleGlobalMute(CCore& core)
{
    std::vector<CIntRect> dirty;
    core.SetParamValue(CParamValue(CParamAddress(-2, 0, 0, SYSPROP_GLOBAL_MUTE, 0, 0), 1, PVT_BOOL),
                       CParamChange{.dirtyRects = &dirty});
}

} // namespace

TEST_F(R7CPanelTest, GlobalMuteDrawsARedFrameRoundTheView)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    PaintRepaint(panel);
    EXPECT_NE(panel.GetMemoryDC()->GetPixelARGB(3, 350), 0xFFFF0000u);
    PaintToggleGlobalMute(*m_core);
    for (int page : {Page::kInputProc, Page::kOutputProc, Page::kSystem}) {
        panel.ShowPage(page);
        PaintRepaint(panel);
        EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(3, 350), 0xFFFF0000u) << page;
        EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(420, 697), 0xFFFF0000u) << page;
    }
    PaintToggleGlobalMute(*m_core);
}

TEST_F(R7CPanelTest, TheQLabelReadsBWWhileBandwidthIsShown)
{
    ScopedScreenDpi dpi(96);
    C& panel = Panel(MakeShown());
    CAppPreferences* preferences = &m_core->GetPreferences();
    const bool old = preferences->qAsBandwidth;
    const CIntRect band = PaintAbove(panel.GetChannel(0).bandQ[0]);
    preferences->qAsBandwidth = false;
    PaintRepaint(panel);
    const int q = PaintBrightPixels(panel, band);
    preferences->qAsBandwidth = true;
    PaintRepaint(panel);
    const int bw = PaintBrightPixels(panel, band);
    preferences->qAsBandwidth = old;
    EXPECT_GT(q, 0);
    // "BW" is two letters where "Q" is one.
    EXPECT_GT(bw, q);
}

TEST_F(R7CPanelTest, TheLimiterCaptionsFollowItsMode)
{
    ScopedScreenDpi dpi(96);
    CSwitchableR7C* d = MakeShown();
    C& panel = Panel(d);
    // As a user gets there: the Output Proc page with the module that output 2 belongs to.
    Event(d, Page::kOutputProc, 1, 0, d->FindModuleSlotOfChannel(1));
    ASSERT_EQ(d->GetPanelState().selectedChannel, 9);
    const C::R7CChannel& r = panel.GetR7CChannel(9);
    struct Row {
        const char* caption;
        CIntRect band;
        bool dualOnly;
    };
    const std::vector<Row> rows = {
        {"Xover Freq", PaintAbove(r.limiter[0], 0, 10), true},
        {"HF", PaintAbove(r.limiter[4], 15, 3), true},
        {"high Attack", PaintAbove(r.limiter[5]), true},
        {"LF", PaintAbove(r.limiter[1], 15, 3), true},
        {"low Threshold", PaintAbove(r.limiter[1], 0, 3), false},
        {"low Clip Release", PaintAbove(r.limiter[8], 0, 10), false},
        {"Limiter Mode", PaintAbove(r.limiterMode, 0, 10), false},
    };
    for (bool dual : {true, false}) {
        // Chosen in the panel's "Limiter Mode" combo, so the combo, the captions and the record all follow.
        std::vector<CIntRect> dirty;
        m_core->SetParamValue(CParamValue(r.limiterMode->GetAddress(), dual ? 1 : 0, PVT_INDEX),
                              CParamChange{.dirtyRects = &dirty});
        ASSERT_EQ(d->GetOutputLimiterModeFlag(1), dual);
        EXPECT_EQ(r.limiterMode->GetBoxText(), dual ? "Dual-Band" : "Single-Band");
        EXPECT_FALSE(panel.GetOutputSelector()->GetBoxText().empty()) << "the output shown is named";
        PaintRepaint(panel);
        for (const Row& row : rows)
            EXPECT_EQ(PaintBrightPixels(panel, row.band) > 0, dual || !row.dualOnly)
                << row.caption << (dual ? " in dual-band mode" : " in single-band mode");
        SavePicture(panel, dual ? "r7c_output_proc_dual_band_panel_96" : "r7c_output_proc_single_band_panel_96");
    }
}

// The module selector's box keeps the whole name of the module shown, at the opening size at either resolution:
// the text, as the box sets it, is no wider than the box less its arrow square and inset.
TEST_F(R7CPanelTest, TheModuleSelectorShowsTheWholeModuleNameAtTheOpeningSize)
{
    for (int resolution : {96, 144}) {
        SCOPED_TRACE(resolution);
        ScopedScreenDpi dpi(resolution);
        CSwitchableR7C* d = MakeShown(840 * resolution / 96, 700 * resolution / 96);
        C& panel = Panel(d);
        d->GetPanelState().selectedChannel = 8;
        panel.ShowPage(Page::kOutputProc);
        PaintRepaint(panel);
        const CComboBoxControl* selector = panel.GetModuleSelector();
        ASSERT_TRUE(Visible(selector));
        const std::string name = selector->GetBoxText();
        ASSERT_EQ(name, "Default 1-Way Module");
        const Gdiplus::Font font("Oxygen", Gdiplus::REAL(9 * kDrawnTextScale), Gdiplus::FontStyleRegular,
                                 Gdiplus::UnitPoint);
        Gdiplus::RectF bounds;
        ASSERT_EQ(panel.GetGraphics()->Get()->MeasureString(name, &font, Gdiplus::PointF(0, 0), nullptr, &bounds),
                  Gdiplus::Ok);
        const CIntRect box = selector->GetControlRect();
        const float room = float(box.Width() - box.Height() - ScaleDpi(3));
        EXPECT_LE(bounds.Width, room) << "the name needs " << bounds.Width << " pixels of " << room;
        // The selection box behind both selectors starts left of the module selector and stays clear of the
        // module's name text beside it.
        EXPECT_GT(box.left, panel.GetModuleNameText()->GetControlRect().right);
        EXPECT_LT(box.right, panel.GetOutputSelector()->GetControlRect().left);
    }
}

TEST_F(R7CPanelTest, PicturesOfBothProcessingPagesAtBothResolutions)
{
    for (int resolution : {96, 144}) {
        ScopedScreenDpi dpi(resolution);
        const bool large = resolution == 144;
        CSwitchableR7C* d = MakeShown(large ? 1260 : 840, large ? 1050 : 700);
        C& panel = Panel(d);
        const std::string suffix = "_" + std::to_string(resolution);
        PaintRepaint(panel);
        EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok);
        SavePicture(panel, "r7c_input_proc_eq_panel" + suffix);
        Event(d, Page::kDEQSubPage);
        PaintRepaint(panel);
        SavePicture(panel, "r7c_input_proc_deq_panel" + suffix);
        d->GetPanelState().selectedChannel = 8;
        panel.ShowPage(Page::kOutputProc);
        PaintRepaint(panel);
        SavePicture(panel, "r7c_output_proc_panel" + suffix);
        // Every page's frame: the tab box's "View" under the tabs.
        EXPECT_GT(PaintBrightPixels(
                      panel, CIntRect(panel.GetPageButton(Page::kInputProc)->GetControlRect().left,
                                      panel.GetPageButton(Page::kInputProc)->GetControlRect().bottom,
                                      panel.GetPageButton(Page::kSystem)->GetControlRect().right,
                                      panel.GetPageButton(Page::kSystem)->GetControlRect().bottom + ScaleDpi(15))),
                  0);
    }
}
