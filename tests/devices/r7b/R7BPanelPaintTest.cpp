// What the R7B panel paints around its controls: a repaint of exactly a meter or graph paints no background, the
// global-mute frame and the captions that a withheld view drops; and pictures of every page for a
// person to look at, written to SONDERA_SCREENSHOT_DIR when it names a folder.
#include "tests/devices/r7b/R7BPanelFixture.h"
#include "tests/devices/r7b/R7BPanelPicture.h"

#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CImageControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "platform/CDC.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using C = CR7BControlPanel;

void Repaint(C& panel)
{
    panel.SetStaticLayerCaching(false);
    panel.RedrawVisible();
}

} // namespace

TEST_F(R7BPanelTest, ARepaintOfExactlyAMeterOrGraphPaintsNoBackgroundUnderIt)
{
    const std::vector<BackgroundRow<C>> rows = {
        {"input level meter", C::kPageInputs, [](const C& p) { return p.GetChannel(2).meter; }, true},
        {"compressor graph", C::kPageInputs, [](const C& p) { return p.GetChannel(5).compGraph; }, true},
        {"output reduction meter", C::kPageOutputs, [](const C& p) { return p.GetChannel(9).grMeter; }, true},
        {"monitor meter", C::kPageMonitor, [](const C& p) { return p.GetChannel(12).monitorMeter; }, true},
        {"EQ graph", C::kPageEQ, [](const C& p) { return p.GetChannel(0).peq; }, true},
        {"DEQ graph", C::kPageDEQ, [](const C& p) { return p.GetDEQGraph(); }, true},
        {"a fader", C::kPageInputs, [](const C& p) { return p.GetChannel(2).fader; }, false},
        {"an output meter's place on the Inputs page", C::kPageInputs, [](const C& p) { return p.GetChannel(9).meter; },
         false},
    };
    Show(1000, 700);
    ExpectBackgroundUnder(Panel(), rows);
}

TEST_F(R7BPanelTest, EveryPageFromTheStaticLayerIsThePictureDrawnAfresh)
{
    Show(1000, 700);
    // A strip page, a page of one channel and a settings page: the layer must notice each switch.
    ExpectStaticLayerKeepsEveryPicture(Panel(), {C::kPageInputs, C::kPageEQ, C::kPageSystem},
                                       CIntRect(90, 60, 430, 390));
}

TEST_F(R7BPanelTest, TheGlobalMuteFramesEveryPage)
{
    Show(1000, 700);
    C& panel = Panel();
    for (int page : {int(C::kPageInputs), int(C::kPagePresets), int(C::kPageEQ)}) {
        panel.ShowPage(page);
        CCoreTestAccess::SetGlobalMute(core, false);
        Repaint(panel);
        EXPECT_NE(panel.GetMemoryDC()->GetPixelARGB(3, 350), 0xFFFF0000u) << page;
        CCoreTestAccess::SetGlobalMute(core, true);
        Repaint(panel);
        EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(3, 350), 0xFFFF0000u) << page;
        EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(500, 697), 0xFFFF0000u) << page;
    }
    CCoreTestAccess::SetGlobalMute(core, false);
}

TEST_F(R7BPanelTest, AWithheldViewDropsTheCaptionsOfItsSection)
{
    struct Row {
        const char* what;
        int page;
        uint32_t bit;
        // The caption's place: over the control, as the painter puts it.
        std::function<CIntRect(const C&)> caption;
    };
    auto over = [](const CBaseControl* c, int32_t by) {
        const CIntRect r = c->GetControlRect();
        return CIntRect(r.left, r.top - by, r.right, r.top);
    };
    const Row rows[] = {
        {"compressor attack", C::kPageInputs, 0x200, [&](const C& p) { return over(p.GetChannel(1).comp[1], 15); }},
        {"input delay", C::kPageInputs, 0x80, [&](const C& p) { return over(p.GetChannel(2).delay, 12); }},
        {"input EQ", C::kPageInputs, 0x8, [&](const C& p) { return over(p.GetChannel(3).eqSummary, 10); }},
        {"output offset gain", C::kPageOutputs, 0x80000, [&](const C& p) { return over(p.GetOffsetGain(1), 12); }},
        {"output EQ", C::kPageOutputs, 0x8000, [&](const C& p) { return over(p.GetChannel(12).eqSummary, 10); }},
    };
    Show(1000, 700);
    C& panel = Panel();
    for (const Row& row : rows) {
        LockWithPermissions(*device, 0);
        panel.ShowPage(row.page);
        Repaint(panel);
        const CIntRect place = row.caption(panel);
        const double shown = MarkedShare(panel, place);
        LockWithPermissions(*device, row.bit);
        panel.ShowPage(row.page);
        Repaint(panel);
        const double withheld = MarkedShare(panel, place);
        EXPECT_GT(shown, 0.05) << row.what;
        EXPECT_EQ(withheld, 0.0) << row.what;
    }
}

TEST_F(R7BPanelTest, TheSystemPageShowsTheDevicesInformationAsItChanges)
{
    ScopedScreenDpi dpi(96);
    device->m_status.back() = 1234567;
    device->m_info.mac = CMACAddress(0x02, 0x52, 0x37, 0x42, 0x00, 0x33);
    device->m_info.firmwareVersion = 10203040;
    Show(1000, 700);
    C& panel = Panel();
    panel.ShowPage(C::kPageSystem);
    panel.SetStaticLayerCaching(true);
    panel.RedrawVisible();
    // Line n of the text under the "Information" title, 30 + 15 n below it; the five lines of the text.
    auto line = [](int n) { return CIntRect(11, 75 + 30 + 15 * n + 3, 386, 92 + 30 + 15 * n - 3); };
    for (int n = 0; n < 5; ++n)
        EXPECT_GT(MarkedShare(panel, line(n)), 0.02) << "line " << n;

    // A new count of faulty messages shows at the next repaint, also from the kept static layer.
    const double before = MarkedShare(panel, line(4));
    device->m_messageErrorCount = 987654321;
    panel.RedrawVisible();
    const double cached = MarkedShare(panel, line(4));
    EXPECT_GT(cached, before);
    Repaint(panel);
    EXPECT_EQ(cached, MarkedShare(panel, line(4))) << "the kept layer is the picture drawn afresh";
}

TEST_F(R7BPanelTest, TheModelCaptionStandsUnderTheLogoWhole)
{
    ScopedScreenDpi dpi(96);
    for (const std::int32_t model : {501, 506, 525}) {
        CR7BDevice* d = OfModel(model);
        Show(840, 700, d);
        C& panel = Panel(d);
        Repaint(panel);
        const CIntRect logo = panel.GetBrandLogo()->GetControlRect();
        // The row under the logo's edge is clear, and the text ends before the logo's right edge, not cut there.
        EXPECT_EQ(MarkedShare(panel, CIntRect(logo.left + 3, logo.bottom, logo.right - 3, logo.bottom + 1)), 0.0)
            << model;
        EXPECT_EQ(MarkedShare(panel, CIntRect(logo.right - 2, logo.bottom + 1, logo.right, logo.bottom + 13)), 0.0)
            << model;
        EXPECT_GT(MarkedShare(panel, CIntRect(logo.left, logo.bottom + 1, logo.right, logo.bottom + 13)), 0.05)
            << model << ": the caption is there";
        panels.Detach(&panel);
    }
}

TEST_F(R7BPanelTest, TheOffsetGainLabelStandsBesideTheShownOutputsField)
{
    ScopedScreenDpi dpi(96);
    Show(840, 700);
    C& panel = Panel();
    // Laid out on the Outputs page, then the EQ page of output 3 without a new layout, as the page buttons go.
    panel.ShowPage(C::kPageOutputs);
    panel.ShowPage(C::kPageEQ);
    panel.SelectChannel(11);
    panel.ShowPage(C::kPageEQ);
    Repaint(panel);
    const CIntRect field = panel.GetOffsetGain(3)->GetControlRect();
    ASSERT_TRUE(panel.GetOffsetGain(3)->IsVisible());
    // The end of the right-aligned text, clear of the "Force Flat" button further left.
    const CIntRect label(field.left - 5 - 40, field.top - 2, field.left - 5, field.bottom - 2);
    EXPECT_GT(MarkedShare(panel, label), 0.05) << "\"Offset Gain\" left of the field";
}

TEST_F(R7BPanelTest, EveryPagePaintsWithoutAFailingDrawingCall)
{
    // Stored presets, names on the network channels and a firmware notice make the pages look as they do in use.
    device->SetPresetStored(0, true);
    device->m_presetHeaders[0].SetName("Matinee");
    device->SetPresetStored(4, true);
    device->m_presetHeaders[4].SetName("Evening Show");
    device->m_networkNames.inputs[0] = "Lectern";
    device->m_networkNames.outputs[2] = "Stream";
    struct Shot {
        std::int32_t model;
        int dpi;
        int page;
        int channel;
        const char* name;
    };
    std::vector<Shot> shots;
    for (int dpi : {96, 144}) {
        for (const Shot& page :
             {Shot{501, dpi, C::kPageInputs, 0, "inputs"}, Shot{501, dpi, C::kPageOutputs, 0, "outputs"},
              Shot{501, dpi, C::kPageEQ, 0, "eq-input"}, Shot{501, dpi, C::kPageEQ, 9, "eq-output"},
              Shot{501, dpi, C::kPageDEQ, 1, "deq"}, Shot{501, dpi, C::kPageMatrix, 0, "matrix"},
              Shot{501, dpi, C::kPageNetworkIn, 0, "network-in"}, Shot{501, dpi, C::kPageNetworkOut, 0, "network-out"},
              Shot{501, dpi, C::kPagePresets, 0, "presets"}, Shot{501, dpi, C::kPageSystem, 0, "system"},
              Shot{511, dpi, C::kPageMixer, 0, "mixer"}, Shot{511, dpi, C::kPageMonitor, 0, "monitor"}})
            shots.push_back(page);
    }
    // One panel for each model and screen resolution, built at that resolution, shows all of its pages: building
    // a panel costs more than painting a page.
    std::map<std::pair<std::int32_t, int>, CR7BDevice*> byModelAndDpi;
    for (const Shot& shot : shots) {
        ScopedScreenDpi dpi(shot.dpi);
        CR7BDevice*& d = byModelAndDpi[{shot.model, shot.dpi}];
        if (d == nullptr)
            d = shot.model == kModel && shot.dpi == 96 ? device : AddModel(shot.model);
        Show(ScaleDpi(1000), ScaleDpi(700), d);
        C& panel = Panel(d);
        panel.ShowPage(shot.page);
        panel.SelectChannel(shot.channel);
        panel.ShowPage(shot.page);
        panel.RedrawVisible();
        SaveR7BPanelPicture(panel, "r7b-panel-" + std::to_string(shot.model) + "-" + shot.name + "-" +
                                       std::to_string(shot.dpi));
        panels.Detach(&panel);
    }
}

TEST_F(R7BPanelTest, TheOutputBadgesOfTheMixerEndBelowARowPerInput)
{
    // A four-input amplifier at 1000 x 700: output strip 0 from 338 (pitch 81), its badge down to 70 + 4 x 70 + 2.
    ScopedScreenDpi dpi(96);
    CR7BDevice* amplifier = AddModel(521);
    Show(1000, 700, amplifier);
    C& panel = Panel(amplifier);
    panel.ShowPage(C::kPageMixer);
    Repaint(panel);
    const int x = 338 + 10; // left of the captions centred in the strip
    const uint32_t inside = panel.GetMemoryDC()->GetPixelARGB(x, 348);
    const uint32_t below = panel.GetMemoryDC()->GetPixelARGB(x, 356);
    EXPECT_NE(inside, below);
    EXPECT_EQ(below, panel.GetMemoryDC()->GetPixelARGB(x, 359)) << "the strip's own fill under the badge";
    EXPECT_EQ(inside, panel.GetMemoryDC()->GetPixelARGB(x, 345)) << "the badge's fill";
}
