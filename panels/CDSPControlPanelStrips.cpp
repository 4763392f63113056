// The channel strips of the main and monitor pages, which every DSP family of the four-input shape lays out and
// paints alike: one column per channel, the inputs' compressors and the outputs' crosspoints and limiters at the
// top, the EQ summary, polarity and delay under them, the fader with its meters, then gain, mute and name at the
// bottom. What a family does otherwise comes from its StripLayoutSpec and the hooks it overrides.
#include "panels/CDSPControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"

#include <algorithm>

int32_t CDSPControlPanel::ColumnWidth() const
{
    const int32_t n = std::max(1, ChannelCount());
    // Shares the view width evenly among the channels, less an S(6) margin on each side and an
    // S(8) gap between inputs and outputs; std::max avoids dividing by zero when there are no
    // channels. With S as identity, a 614-wide view and 6 channels give (614 - 12 - 8) / 6 = 99,
    // and the remainder is dropped.
    return (m_viewWidth - 2 * S(6) - S(8)) / n;
}

int32_t CDSPControlPanel::ColumnLeft(int channel) const
{
    const int32_t cw = ColumnWidth();
    // Outputs sit S(8) further right than inputs, which leaves the gap. With 4 inputs and a width
    // of 99 (S as identity), channel 3 starts at 6 + 297 = 303 and channel 4 at 6 + 8 + 396 = 410.
    return channel < InputCount() ? S(6) + channel * cw : S(6) + S(8) + channel * cw;
}

void CDSPControlPanel::LayoutChannelStrip(int ch, int32_t bottom)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const int inputs = InputCount();
    const bool input = ch < inputs;
    const bool monitor = m_currentPage == m_stripLayout.monitorPage;
    const int32_t x = ColumnLeft(ch);
    const int32_t cw = ColumnWidth();

    // The mute is placed first because the name below it and the gain text above it are placed
    // from its rectangle.
    PlaceSized(c.mute, x + cw / 2 - W(c.mute) / 2, bottom - S(40), W(c.mute), IH(4023));
    PlaceSized(c.name, x + S(4), c.mute->GetControlRect().bottom + S(5), cw - S(4) - S(4), H(c.name));
    Centre(c.gainText, x, cw, c.mute->GetControlRect().top - S(5) - H(c.gainText));

    if (input) {
        LayoutCompressor(c, x, cw);
    } else {
        for (int i = 0; i < inputs; ++i) {
            CKnobControl* knob = c.xpKnob[std::size_t(i)];
            CTextControl* text = c.xpText[std::size_t(i)];
            CButtonControl* button = c.xpButton[std::size_t(i)];
            // Each input's crosspoint row starts S(90) down and takes one knob, one text and
            // S(17), so row i sits i such steps lower.
            Centre(knob, x, cw, S(70) + S(20) + i * (H(knob) + H(text) + S(17)));
            const CIntRect k = knob->GetControlRect();
            // The button either covers the knob exactly or is centred with its top at the knob's
            // top.
            if (m_stripLayout.crosspointButtonsOverKnobs)
                PlaceSized(button, k.left, k.top, k.Width(), k.Height());
            else
                Centre(button, x, cw, k.top);
            Centre(text, x, cw, k.bottom + S(10));
        }
        // The monitor page shows the threshold alone, under its labels and clear of the EQ button there.
        LayoutLimiter(c, x, cw, monitor);
    }

    if (monitor) {
        Centre(c.eqSummary, x, cw, S(70) + S(70));
    } else if (input) {
        // On input strips the EQ summary goes under the fifth compressor control, so
        // LayoutCompressor must run first.
        Centre(c.eqSummary, x, cw, c.comp[4]->GetControlRect().bottom + S(27));
    } else {
        // Under the last crosspoint; a device without inputs has none.
        const int32_t above = inputs > 0 ? c.xpText[std::size_t(inputs - 1)]->GetControlRect().bottom : S(70);
        Centre(c.eqSummary, x, cw, above + S(15));
    }
    // On the main page the fader's top is taken from the delay control's rectangle, so the fader
    // must be placed after this call.
    LayoutPolarityAndDelay(c, x, cw);

    // The two ids give different widths and heights through IW and IH. The width sets the fader's
    // width, and the height is the knob height passed on.
    const uint32_t knob = input ? 4022 : 4029;
    const int32_t knobHeight = IH(knob);
    const int32_t faderLeft = x + cw / 2 - IW(knob) / 2;
    const int32_t faderBottom = c.gainText->GetControlRect().top - S(5);
    const int32_t faderTop =
        monitor ? MonitorFaderTop(c, faderBottom, knobHeight) : c.delay->GetControlRect().bottom + S(5);
    c.fader->SetRect(faderLeft, faderTop, faderLeft + IW(knob), faderBottom);

    // Reduction meters read the fader's rectangle, so they come after it. The meter top is passed
    // on but is not used by the version here.
    const int32_t meterTop = LayoutLevelMeters(c, x, knobHeight);
    if (c.grMeter != nullptr)
        LayoutReductionMeters(c, x, knobHeight, meterTop);
}

int32_t CDSPControlPanel::MonitorFaderTop(const ChannelControls& c, int32_t /*faderBottom*/, int32_t knobHeight) const
{
    // Ignores faderBottom: the top is S(60) under the delay control, raised by one knob height.
    return c.delay->GetControlRect().bottom + S(60) - knobHeight;
}

void CDSPControlPanel::LayoutReductionMeters(ChannelControls& c, int32_t x, int32_t knobHeight, int32_t /*meterTop*/)
{
    const CIntRect f = c.fader->GetControlRect();
    const int32_t travel = f.Height() - knobHeight;
    const int32_t top = f.top + knobHeight / 2;
    // Covers the top two ninths of the knob's travel, less half a knob. With a fader 300 high and
    // a knob 30 high, travel is 270, the top is 15 below the fader's top, and the height is 60 -
    // 15 = 45.
    const int32_t height = 2 * travel / 9 - knobHeight / 2;
    PlaceSized(c.grMeter, x + S(3), top, W(c.grMeter), height);
    if (c.monitorGrMeter != nullptr)
        PlaceSized(c.monitorGrMeter, x + S(4), top, W(c.monitorGrMeter), height);
}

void CDSPControlPanel::PaintChannelStrips(const CIntRect& region)
{
    const StripLayoutSpec& spec = m_stripLayout;
    const int inputs = InputCount();
    const int32_t cw = ColumnWidth();
    const bool main = m_currentPage == spec.mainPage;
    // Both forms give the caption's bottom; they differ only in how the scaled parts round.
    const int32_t captionBottom = spec.captionLineScaledWhole ? S(70) + S(11) : S(70) + S(1) + S(10);
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const ChannelControls& c = m_channels[std::size_t(ch)];
        const bool input = ch < inputs;
        const int32_t x = ColumnLeft(ch);
        const CIntRect strip(x + S(3), S(70), x + cw - S(3), m_viewHeight - S(6));
        // Strips outside the repainted region are skipped, labels included.
        if (!RectIntersects(strip, &region))
            continue;
        PaintStripFrame(strip, input);

        // Captioned as its channel button.
        Label(CIntRect(strip.left, S(70) + S(1), strip.right, captionBottom), 9, c.select->GetCaption(), 0, 0xFFFFFFFF);

        // Drawn on the main page only. The spec can keep the compressor box drawn while its
        // controls are hidden.
        if (main && input && (spec.compressorBoxWhileHidden || c.comp[0]->IsVisible())) {
            Box(CIntRect(x + S(6), S(70) + S(10), x + cw - S(6), c.comp[4]->GetControlRect().bottom + S(10)), S(3),
                0.5f, 0.5f, 0.5f, 0.5f);
            Label(CIntRect(strip.left, S(70) + S(18), strip.right, S(70) + S(18) + S(10)), 8, "Compressor", 0,
                  0xFFFFFFFF);
            PaintCompressorLabels(c);
        }
        if (main && !input) {
            const CrosspointPaint section = CrosspointSection(c);
            if (section.backdrop)
                Box(CIntRect(x + S(6), S(70) + S(10), x + cw - S(6), S(70) + inputs * S(70) + S(2)), S(3),
                    spec.crosspointGrey, spec.crosspointGrey, spec.crosspointGrey, spec.crosspointAlpha);
            if (section.letters)
                for (int i = 0; i < inputs; ++i) {
                    // Inputs are lettered from A in order, one letter per crosspoint row, with
                    // rows S(66) apart.
                    const char letter[2] = {char('A' + i), 0};
                    const int32_t top = S(70) + S(13) + i * S(66);
                    Label(CIntRect(x + S(5), top, x + S(14), S(70) + S(25) + i * S(66)), 8, letter, TEXT_LEFT,
                          0xFFFFFFFF);
                }
        }
        // Outputs get limiter labels on every page, not only the main one.
        if (!input)
            PaintLimiterLabels(c, strip.left, strip.right, spec.limiterNames);
        PaintEQAndDelayLabels(c);
    }
}

void CDSPControlPanel::PaintStripFrame(const CIntRect& strip, bool input)
{
    if (input)
        Box(strip, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    else
        Box(strip, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
    const CColour white(0xFFFFFFFF);
    DrawRoundRect(GetGraphics(), &strip, S(5), S(1), &white);
}

CDSPControlPanel::CrosspointPaint CDSPControlPanel::CrosspointSection(const ChannelControls& c) const
{
    const bool routing = m_mainView == m_stripLayout.routingView;
    const bool shown =
        !c.xpKnob.empty() && (c.xpKnob[0]->IsVisible() || (c.xpButton[0] != nullptr && c.xpButton[0]->IsVisible()));
    // Letters depend on the routing view alone. The backdrop also needs the first crosspoint knob
    // or its button to be visible, and an empty knob list counts as hidden.
    return {routing && shown, routing};
}
