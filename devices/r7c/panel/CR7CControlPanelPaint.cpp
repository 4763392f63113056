// Painting of the R7C panel's static graphics: the frame every page shares (background, global-mute frame, device
// name box, firmware notice, model caption, tab box) and the section boxes and labels of the Input Proc and
// Output Proc pages. Controls paint themselves over it. Each element is painted only where it meets the region.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CImageHolder.h"
#include "core/IFamilyHost.h"
#include "devices/r7c/CR7CDevice.h"
#include "platform/CPlatformApp.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"

#include <cassert>
#include <initializer_list>

namespace {

using Page = CR7CPanelState;

constexpr uint32_t kPaintWhite = 0xFFFFFFFF;
constexpr uint32_t kPaintNotice = 0xFFFFFF00;
constexpr uint32_t kPaintModelAccent = 0xFF009CBE;
constexpr int32_t kPaintCentred = 0;
constexpr int32_t kPaintLeft = TEXT_LEFT;
constexpr int32_t kPaintRight = TEXT_RIGHT;
constexpr int32_t kPaintCentredTop = TEXT_TOP;
constexpr int32_t kPaintCentredBottom = TEXT_BOTTOM;

// Widens a control's rectangle by dx on the left and right and by dy on the top and bottom; a zero
// leaves that axis as it is.
CIntRect Grown(const CBaseControl* c, int32_t dx, int32_t dy)
{
    const CIntRect r = c->GetControlRect();
    return CIntRect(r.left - dx, r.top - dy, r.right + dx, r.bottom + dy);
}

} // namespace

bool CR7CControlPanel::IsSelfPaintingRegion(const CIntRect& region) const
{
    // Meters and graphs paint their whole rectangle; a repaint of exactly one of them needs no background.
    auto equals = [&](const CBaseControl* c) { return c != nullptr && region == c->GetControlRect(); };
    const bool inputEQ = m_currentPage == Page::kInputProc && State().inputSubPage == Page::kEQSubPage;
    if (m_currentPage == Page::kInputProc && State().inputSubPage == Page::kDEQSubPage)
        return equals(m_deqGraph) || (m_deqGraph != nullptr && region == m_deqGraph->GetInnerRect());
    if (m_currentPage != Page::kOutputProc && !inputEQ)
        return false;
    // Channel 0's PEQ graph stands for all of them, since every channel's graph is placed on the
    // same rectangle.
    if (equals(m_channels[0].peq))
        return true;
    // Meters, gain-reduction meters and compressor graphs are checked for every channel; a null
    // one never matches.
    for (const ChannelControls& c : m_channels)
        if (equals(c.meter) || equals(c.grMeter) || equals(c.compGraph))
            return true;
    return false;
}

uint64_t CR7CControlPanel::GetStaticLayerKey() const
{
    // Besides the base's page, channel and device state, the labels follow the sub-page, the selected output's
    // limiter mode, the Q-or-bandwidth preference and the system's global mute.
    uint64_t key = CDSPControlPanel::GetStaticLayerKey();
    // Each fold adds something the painters below depend on. The sub-page chooses between EQ and
    // DEQ labels, the limiter mode adds the dual labels, the preference switches Q and BW, and the
    // mute draws the red frame.
    key = FoldKey(key, uint64_t(uint32_t(State().inputSubPage)));
    const int output = State().selectedChannel - InputCount();
    key = FoldKey(key, m_device->GetOutputLimiterModeFlag(output) ? 1u : 0u);
    key = FoldKey(key, IsQShownAsBandwidth() ? 1u : 0u);
    key = FoldKey(key, uint64_t(uint32_t(m_device->GetLoadedModuleCount())));
    key = FoldKey(key, PresetsSystemLayerKey());
    return FoldKey(key, m_familyHost != nullptr && m_familyHost->IsGlobalMute() ? 1u : 0u);
}

void CR7CControlPanel::DrawBackground(const CIntRect* region)
{
    assert(CPlatformApp::IsUiThread() && "the panel paints on the user-interface thread only");
    // Nothing is painted without a graphics object, or when the region is exactly one
    // self-painting control.
    if (GetGraphics() == nullptr || IsSelfPaintingRegion(*region))
        return;
    FillBackground(*region);
    if (m_familyHost != nullptr && m_familyHost->IsGlobalMute()) {
        // The mute frame is a 6-wide pen around the whole view, drawn before the rest, so later
        // elements paint over it.
        const Gdiplus::Pen red(Gdiplus::Color(0xFFFF0000), 6.0f);
        GetGraphics()->Check(GetGraphics()->Get()->DrawRectangle(&red, 2.0f, 2.0f, Gdiplus::REAL(m_viewWidth - 4),
                                                                 Gdiplus::REAL(m_viewHeight - 4)));
    }
    // The frame and the presets and system graphics go on every page. At most one of the three
    // page painters runs, and the routing pages paint last.
    PaintFrame(*region);
    PaintPresetsSystem(*region);
    if (m_currentPage == Page::kInputProc)
        PaintInputProc(*region);
    else if (m_currentPage == Page::kOutputProc)
        PaintOutputProc(*region);
    else if (m_currentPage == Page::kExportModule)
        PaintExportPage(*region);
    PaintRoutingPages(*region);
}

void CR7CControlPanel::SectionBox(const CIntRect& box, int32_t fillRadius)
{
    // The fill's corner radius can vary, while the white outline here always has radius S(5) and
    // line width S(1).
    Box(box, S(fillRadius), 0.1f, 0.1f, 0.1f, 0.5f);
    const CColour white(kPaintWhite);
    DrawRoundRect(GetGraphics(), &box, S(5), S(1), &white);
}

void CR7CControlPanel::HeaderStrip(const CIntRect& box, const char* title, float points, int32_t fillRadius)
{
    // The strip is the box's top S(20), boxed again, with the title centred in it.
    const CIntRect strip(box.left, box.top, box.right, box.top + S(20));
    SectionBox(strip, fillRadius);
    Label(strip, points, title, kPaintCentred, kPaintWhite);
}

void CR7CControlPanel::LabelAbove(const CBaseControl* c, const char* text, float points, int32_t widen, int32_t raise)
{
    const CIntRect r = c->GetControlRect();
    // The label's rectangle is the control's own, moved up by its height plus raise and widened by
    // widen on each side. A control at top 100, 20 high, with raise 0 gets a label from 80 to 100.
    // raise -1 overlaps the control by one pixel, and raise S(15) stacks a second label over the
    // first.
    const int32_t up = r.Height() + raise;
    Label(CIntRect(r.left - widen, r.top - up, r.right + widen, r.bottom - up), points, text, kPaintCentred,
          kPaintWhite);
}

void CR7CControlPanel::PaintFrame(const CIntRect& region)
{
    CGraphics* graphics = GetGraphics();
    CIntRect name = m_deviceName->GetControlRect();
    // The name box is drawn S(2) shorter than the name control.
    name.bottom -= S(2);
    if (RectIntersects(name, &region)) {
        Box(name, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        const CColour accent(kPaintModelAccent);
        DrawRoundRect(graphics, &name, S(5), S(1), &accent);
        if (m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable()) {
            // The notice picture sits S(2) inside the box's right edge, centred vertically. Its
            // text is right-aligned in an S(300) band just left of the picture.
            const int32_t iw = IW(4093);
            const int32_t ih = IH(4093);
            const int32_t right = name.right - S(2);
            const int32_t top = name.top + (name.Height() - ih) / 2;
            DrawPicture(4093, CIntRect(right - iw, top, right, top + ih));
            Label(CIntRect(right - iw - S(300), top, right - iw, top + ih), 10, "Firmware Update Available",
                  kPaintRight, kPaintNotice);
        }
    }

    const CIntRect logo = m_brandLogo->GetControlRect();
    const CIntRect caption(logo.left, logo.bottom, logo.right, logo.bottom + S(10));
    const std::string model = ModelCaption(m_device->GetType());
    // An empty model caption draws nothing; model group A uses the accent colour.
    if (!model.empty() && RectIntersects(caption, &region))
        Label(caption, 9, model, kPaintLeft, m_device->IsModelGroupA() ? kPaintModelAccent : kPaintWhite);

    if (m_currentPage != Page::kExportModule) {
        // From the first tab of the row, whichever the permissions leave there, to the last one.
        const CButtonControl* system = GetPageButton(Page::kSystem);
        const CIntRect last = system->GetControlRect();
        // The box starts where LayoutHeader starts packing tabs, not at the first shown tab, and
        // ends at the System tab, which is always placed last. Its bottom extends S(15) under the
        // tabs to hold the View label.
        const int32_t first = m_brandLogo->GetControlRect().right + S(2) + S(5);
        const CIntRect box(first - S(2), last.top - S(2), last.right + S(2), last.bottom + S(15));
        if (RectIntersects(box, &region)) {
            Box(box, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
            Label(CIntRect(box.left, last.bottom, box.right, box.bottom), 9, "View", kPaintCentredBottom, kPaintWhite);
        }
    }
    if (m_currentPage == Page::kInputProc || m_currentPage == Page::kOutputProc) {
        // All channels share the name rectangle, so the first one's rectangle serves every
        // selection.
        const CIntRect names = m_channelNames[0]->GetControlRect();
        if (RectIntersects(names, &region))
            Box(names, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    }
    if (m_currentPage == Page::kOutputProc) {
        const CIntRect module = m_moduleName->GetControlRect();
        if (RectIntersects(module, &region))
            Box(module, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    }
}

void CR7CControlPanel::PaintStripBoxes(const CIntRect& region, int ch)
{
    const ChannelControls& c = m_channels[std::size_t(ch)];
    const CIntRect graph = c.peq->GetControlRect();
    const int32_t w = m_viewWidth;
    const int32_t h = m_viewHeight;
    const int32_t m = S(6);
    // The fader strip box spans from S(77) to S(9) left of the right edge and is inset S(13) from
    // the PEQ graph's top and bottom.
    const CIntRect strip(w - S(77), graph.top + S(13), w - S(9), graph.bottom - S(13));
    if (RectIntersects(strip, &region))
        SectionBox(strip);
    const CIntRect delay = c.delay->GetControlRect();
    // The delay box runs from the graph's bottom to S(30) below the delay field. Its title is
    // dropped whenever the input delay view is disabled, for input and output strips alike.
    const CIntRect delayBox(delay.left - S(5), graph.bottom, delay.right + S(5), delay.bottom + S(30));
    if (RectIntersects(delayBox, &region)) {
        SectionBox(delayBox);
        if (!m_device->IsInputDelayViewDisabled())
            HeaderStrip(delayBox, "Delay", 9);
    }
    for (const CBaseControl* button : std::initializer_list<const CBaseControl*>{c.polarity, c.mute}) {
        // Polarity and mute each get a box S(5) wider on the left and right and S(10) taller at
        // top and bottom.
        const CIntRect box = Grown(button, S(5), S(10));
        if (RectIntersects(box, &region))
            SectionBox(box);
    }
    // The source box runs from the margin to S(10) past the level text of this channel's first
    // row, and from the graph down to the bottom margin.
    const CIntRect sources(m, graph.bottom, m_r7c[std::size_t(ch)].sources[0].level->GetControlRect().right + S(10),
                           h - m);
    if (RectIntersects(sources, &region))
        SectionBox(sources);
}

void CR7CControlPanel::PaintBandEditorBox(const CIntRect& region, int ch)
{
    const ChannelControls& c = m_channels[std::size_t(ch)];
    const R7CChannel& r = m_r7c[std::size_t(ch)];
    const CIntRect graph = c.peq->GetControlRect();
    const int32_t w = m_viewWidth;
    const int32_t m = S(6);
    // The editor box runs from S(39) to S(332) below the graph's top. Its labels are drawn only
    // when the box meets the region.
    const CIntRect box(w - S(224) + m / 2, graph.top + S(39), w - S(86) - m / 2, graph.top + S(332));
    if (RectIntersects(box, &region)) {
        SectionBox(box);
        LabelAbove(c.bandFreq[0], "Freq", 9);
        LabelAbove(c.bandGain[0], "Gain", 9);
        LabelAbove(c.bandQ[0], IsQShownAsBandwidth() ? "BW" : "Q", 9);
        LabelAbove(c.bypassAll, "Bypass All EQ", 8, S(15));
        LabelAbove(r.reset, "Reset EQ Curve", 8, S(15));
    }
    for (const CBaseControl* button : std::initializer_list<const CBaseControl*>{r.addBand, r.deleteBand}) {
        // Add and delete get boxes S(3) wider on each side, each tested against the region on its
        // own.
        const CIntRect around = Grown(button, S(3), 0);
        if (RectIntersects(around, &region))
            SectionBox(around);
    }
}

void CR7CControlPanel::PaintInputProc(const CIntRect& region)
{
    // Channel 0's controls give the geometry for whichever input is selected, since every
    // channel's set is placed on the same spot.
    const ChannelControls& c = m_channels[0];
    const CIntRect graph = c.peq->GetControlRect();
    const int32_t h = m_viewHeight;
    const int32_t m = S(6);
    PaintStripBoxes(region, 0);

    // The compressor box spans from S(10) left of its graph to S(10) past the knee field, and from
    // the PEQ graph down to the bottom margin.
    const CIntRect comp(c.compGraph->GetControlRect().left - S(10), graph.bottom,
                        c.comp[4]->GetControlRect().right + S(10), h - m);
    if (RectIntersects(comp, &region)) {
        SectionBox(comp);
        static const char* const kCompLabels[5] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
        for (std::size_t k = 0; k < c.comp.size(); ++k)
            LabelAbove(c.comp[k], kCompLabels[k], 9);
        HeaderStrip(comp, "Compressor", 9);
    }
    const CIntRect hpType = c.hpType->GetControlRect();
    // The HPF box reaches S(35) past the type selector on each side. Type is drawn top-aligned in
    // a band S(15) above the selector.
    const CIntRect hpf(hpType.left - S(35), graph.bottom, hpType.right + S(35), h - m);
    if (RectIntersects(hpf, &region)) {
        SectionBox(hpf);
        HeaderStrip(hpf, "HPF", 9);
        Label(CIntRect(hpType.left - S(10), hpType.top - S(15), hpType.right + S(10), hpType.bottom - S(15)), 10,
              "Type", kPaintCentredTop, kPaintWhite);
        LabelAbove(c.hpFreq, "Frequency", 10, S(10));
    }

    const int sel = State().selectedChannel;
    const bool input = sel >= 0 && sel < InputCount();
    const int32_t w = m_viewWidth;
    const CIntRect selection(m_eqButton->GetControlRect().left - S(2), m_moduleName->GetControlRect().top, w - m,
                             m_moduleName->GetControlRect().bottom);
    const bool deq = State().inputSubPage == Page::kDEQSubPage;
    // The selection box and its caption show on the DEQ sub-page, or whenever an input is
    // selected.
    if ((deq || input) && RectIntersects(selection, &region)) {
        Box(selection, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        LabelAbove(m_inputSelector, "Channel selection", 9);
    }
    // On the EQ sub-page, the band editor box is painted only for a selected input, using that
    // channel's controls.
    if (!deq) {
        if (input)
            PaintBandEditorBox(region, sel);
        return;
    }
    // The DEQ box starts S(10) under the graph's top instead of S(39), so it also covers the
    // filter type selector above the mode.
    const CIntRect box(w - S(224) + m / 2, graph.top + S(10), w - S(86) - m / 2, graph.top + S(332));
    if (!RectIntersects(box, &region))
        return;
    SectionBox(box);
    // With an output selected, as after a permission redirect, the DEQ box is drawn empty.
    if (!input)
        return;
    const DeqBand& d = m_deqBand;
    LabelAbove(d.maxEffect, "Max Effect", 8, S(10), -1);
    LabelAbove(d.q, IsQShownAsBandwidth() ? "BW" : "Q", 8, 0, -1);
    LabelAbove(d.frequency, "Frequency", 8, S(10), -1);
    LabelAbove(d.threshold, "Threshold", 8, 0, -1);
    LabelAbove(d.attack, "Attack", 8, 0, -1);
    LabelAbove(d.release, "Release", 8, 0, -1);
    LabelAbove(d.ratio, "Ratio", 8, 0, -1);
    const CIntRect type = d.type->GetControlRect();
    // Filter and Type are two lines in a box as wide as the type selector, on its left. The first
    // takes the top half, and the second the same band moved down half the selector's height plus
    // one.
    const CIntRect beside(type.left - type.Width(), type.top, type.left, type.top + type.Height() / 2);
    Label(beside, 8, "Filter", kPaintLeft, kPaintWhite);
    const int32_t down = type.Height() / 2 + 1;
    Label(CIntRect(beside.left, beside.top + down, beside.right, beside.bottom + down), 8, "Type", kPaintLeft,
          kPaintWhite);
    LabelAbove(d.mode, "Mode", 8, 0, -1);
}

void CR7CControlPanel::PaintOutputProc(const CIntRect& region)
{
    const int sel = State().selectedChannel;
    // No selection, or one outside the device's channels, paints only the frame.
    if (unsigned(sel) >= unsigned(ChannelCount()))
        return;
    const int first = InputCount();
    // The first output's controls give the geometry for every output.
    const ChannelControls& c = m_channels[std::size_t(first)];
    const CIntRect graph = c.peq->GetControlRect();
    const int32_t w = m_viewWidth;
    const int32_t h = m_viewHeight;
    const int32_t m = S(6);

    // From 4 pixels left of the module selector to the margin.
    const CIntRect selection(m_moduleSelector->GetControlRect().left - S(4), m_moduleName->GetControlRect().top, w - m,
                             m_moduleName->GetControlRect().bottom);
    if (RectIntersects(selection, &region)) {
        Box(selection, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        LabelAbove(m_moduleSelector, "Module selection", 9);
        LabelAbove(m_outputSelector, "Channel selection", 9);
    }
    PaintBandEditorBox(region, first);
    PaintStripBoxes(region, first);

    // The area is tested once, and both filter boxes are then drawn in full.
    const CIntRect area(graph.right + m, graph.bottom, graph.right + 4 * m + S(120), h - m);
    if (RectIntersects(area, &region)) {
        for (int i = 0; i < 2; ++i) {
            // Box i runs from b + S(65 × i) to b + S(65 × (i + 1)), where b lies S(3 × (i + 1)) -
            // S(i) past the graph and margin. Both boxes use fill radius 3.
            const int32_t b = graph.right + m + S(3 * (i + 1)) - S(i);
            const CIntRect box(b + S(65 * i), area.top + m / 2, b + S(65 * (i + 1)), area.bottom - S(30));
            SectionBox(box, 3);
            HeaderStrip(box, i == 0 ? "HPF" : "LPF", 10, 3);
            const CBaseControl* type = i == 0 ? static_cast<const CBaseControl*>(c.hpType) : c.lpType;
            const CIntRect t = type->GetControlRect();
            Label(CIntRect(t.left - S(10), t.top - S(15), t.right + S(10), t.bottom - S(15)), 10, "Type",
                  kPaintCentredTop, kPaintWhite);
            LabelAbove(i == 0 ? c.hpFreq : c.lpFreq, "Freq", 10, S(10));
        }
    }
    // The limiter mode is looked up by the selected output's own index, sel - first.
    PaintLimiter(region, sel - first);
}

void CR7CControlPanel::PaintLimiter(const CIntRect& region, int output)
{
    const int first = InputCount();
    const ChannelControls& c = m_channels[std::size_t(first)];
    const R7CChannel& r = m_r7c[std::size_t(first)];
    const CIntRect graph = c.peq->GetControlRect();
    // The limiter box starts S(16) past the first row's level text, which is the S(10) the source
    // box leaves plus one margin. It is S(315) wide.
    const int32_t left = r.sources[0].level->GetControlRect().right + S(10) + S(6);
    const CIntRect box(left, graph.bottom, left + S(315), m_viewHeight - S(6));
    if (!RectIntersects(box, &region))
        return;
    SectionBox(box);
    HeaderStrip(box, "Limiter", 9);
    LabelAbove(r.limiterMode, "Limiter Mode", 9, S(10));
    const bool dual = m_device->GetOutputLimiterModeFlag(output);
    auto field = [&](int p) { return r.limiter[std::size_t(p)]; };
    // Single mode labels only the first column, fields 1, 2, 3, 7 and 8. Dual mode also labels
    // field 0 as the crossover frequency and the whole second column, and adds LF and HF over the
    // two thresholds.
    if (dual) {
        LabelAbove(field(0), "Xover Freq", 9, S(10));
        LabelAbove(field(4), "Threshold", 9, S(3));
        LabelAbove(field(4), "HF", 10, S(3), S(15));
        LabelAbove(field(5), "Attack", 9);
        LabelAbove(field(6), "Release", 9);
        LabelAbove(field(9), "Clip Threshold", 9, S(10));
        LabelAbove(field(10), "Clip Release", 9, S(10));
    }
    LabelAbove(field(1), "Threshold", 9, S(3));
    if (dual)
        LabelAbove(field(1), "LF", 10, S(3), S(15));
    LabelAbove(field(2), "Attack", 9);
    LabelAbove(field(3), "Release", 9);
    LabelAbove(field(7), "Clip Threshold", 9, S(10));
    LabelAbove(field(8), "Clip Release", 9, S(10));
}
