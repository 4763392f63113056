// Placement of every control of every page of the X9 panel from the client size. Every 96-dpi length goes through
// ScaleDpi on its own, so sums of scaled terms round as the terms do.
#include "devices/x9/panel/CX9ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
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
#include "controls/DrawingHelpers.h"
#include "devices/x9/CX9Device.h"
#include "panels/CR7APresetControl.h"
#include "panels/FourInputModelStyle.h"

#include <algorithm>

namespace {

// The gap between the input and the output strips, and in the EQ pages' column pitch.
int32_t Gap()
{
    // The gap is scaled on its own, like every length here.
    return ScaleDpi(8);
}

// Places the control with its own size, centred on x.
void CentreOn(CBaseControl* c, int32_t x, int32_t top)
{
    // Each helper skips a null control, so a strip without a given control still lays out.
    if (c == nullptr)
        return;
    const int32_t w = c->GetControlRect().Width();
    const int32_t h = c->GetControlRect().Height();
    // The halving is integer: a 25-wide control centred on 100 spans 88 to 113.
    const int32_t left = x - w / 2;
    c->SetRect(left, top, left + w, top + h);
}

void CentreSized(CBaseControl* c, int32_t x, int32_t top, int32_t width, int32_t height)
{
    if (c == nullptr)
        return;
    const int32_t left = x - width / 2;
    c->SetRect(left, top, left + width, top + height);
}

void Span(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (c != nullptr)
        c->SetRect(left, top, right, bottom);
}

} // namespace

int32_t CX9ControlPanel::StripWidth() const
{
    // With S giving 6 and 400, Gap 8 and a view 1000 wide, 4 channels get (1000-12-400-8)/4 = 145.
    // The max keeps zero channels from dividing by zero; the 400 leaves room for the right column.
    return (m_viewWidth - 2 * S(6) - S(400) - Gap()) / std::max(1, ChannelCount());
}

int32_t CX9ControlPanel::StripLeft(int channel) const
{
    const int32_t left = S(6) + channel * StripWidth();
    // Outputs shift right by the gap: with 2 inputs and strips 145 wide, channel 2 starts at
    // 6+290+8 = 304.
    return channel < InputCount() ? left : left + Gap();
}

void CX9ControlPanel::Layout(const CIntRect* client)
{
    const int32_t width = client->right - client->left;
    const int32_t height = client->bottom - client->top;
    // StripWidth, StripLeft and the menu hit test read these values, so they are stored before any
    // layout step.
    m_viewWidth = width;
    m_viewHeight = height;

    LayoutHeader(width);
    for (int ch = 0; ch < ChannelCount(); ++ch)
        LayoutStrip(ch, height);
    LayoutRightColumn(width, height);
    LayoutEQ(width, height);
    LayoutDEQ(width, height);
    // The base runs after every control has its rect.
    CBaseControlPanel::Layout(client);
    // Laid out before the host gave it a back buffer (while it is built), the base would scroll it off.
    m_scrollX = std::max(m_scrollX, 0);
    m_scrollY = std::max(m_scrollY, 0);
}

void CX9ControlPanel::LayoutHeader(int32_t width)
{
    // Model 205 gets 200, group G its picture's own width, others 100. The height keeps the
    // picture's aspect ratio: a 400 by 100 picture at width 100 is 25 high. The max guards against
    // a zero width.
    const int32_t pictureWidth = m_device->GetType() == 205  ? S(200)
                                 : m_device->IsModelGroupG() ? IW(Style().PictureId(*m_device))
                                                             : S(100);
    const uint32_t picture = Style().PictureId(*m_device);
    const int32_t pictureHeight = int32_t(double(IH(picture)) * pictureWidth / std::max(1, IW(picture)));
    // The group A picture starts at the top edge; others start 6 down.
    const int32_t pictureTop = m_device->IsModelGroupA() ? 0 : S(6);
    Span(m_brandPicture, S(6), pictureTop, S(6) + pictureWidth, pictureTop + pictureHeight);

    Span(m_idButton, width - S(56), S(6), width - S(6), S(26));
    Span(m_linkingButton, width - S(56), S(32), width - S(6), S(52));

    // The right column starts 20 past the last strip; the page buttons step 55 from there.
    const int32_t right = S(6) + ChannelCount() * StripWidth() + S(20);
    // The name runs from the first output strip to 61 short of the right edge, clear of the ID
    // column.
    Span(m_deviceName, StripLeft(InputCount()) + S(3), S(6), width - S(61), S(31));
    for (std::size_t p = 0; p < m_pageButtons.size(); ++p)
        PlaceSized(m_pageButtons[p], right + int32_t(p) * S(55), S(31), S(50), S(20));

    // The channel buttons follow the last page button shown, so that none of them covers "DEQ" at 48 kHz. After
    // "DEQ" six of them may not fit before the "ID" and "Linking" column: the row then narrows to end 4 pixels
    // short of it.
    int32_t x = LastPageButtonShown()->GetControlRect().right + S(20);
    const int n = ChannelCount();
    int32_t buttonWidth = S(25), pitch = S(30), sideGap = S(10);
    const int32_t room = width - S(56) - S(4) - x;
    // For 6 channels the row needs 5*30+10+25 = 185. With only 150 of room, the side gap becomes 5
    // and the width (150-5-25)/6 = 20, with a pitch of 25. The 15 floor can still overrun a very
    // small room.
    if (Is48k() && n > 0 && (n - 1) * pitch + sideGap + buttonWidth > room) {
        sideGap = S(5);
        buttonWidth = std::max(S(15), (room - sideGap - (n - 1) * S(5)) / n);
        pitch = buttonWidth + S(5);
    }
    for (int ch = 0; ch < n; ++ch) {
        // The side gap falls once, between the last input and the first output button.
        if (ch == InputCount())
            x += sideGap;
        PlaceSized(m_channels[std::size_t(ch)].select, x, S(31), buttonWidth, S(20));
        x += pitch;
    }
    // The preset label spans from the right column to 8 short of the edge.
    Span(m_currentPresetText, right, S(66), width - S(8), S(81));
}

void CX9ControlPanel::LayoutStrip(int ch, int32_t height)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const int32_t strip = StripWidth();
    const int32_t x0 = StripLeft(ch);
    // Every centred control in the strip hangs on cx, the strip's middle.
    const int32_t cx = x0 + strip / 2;

    // Inputs stack the compressor graph and controls at fixed tops. Outputs stack the limiter
    // controls and one crosspoint row per input. Either way the EQ summary comes next.
    if (ch < InputCount()) {
        CentreOn(c.compGraph, cx, S(110));
        const int32_t tops[5] = {S(190), S(225), S(260), S(295), S(330)};
        for (std::size_t k = 0; k < c.comp.size(); ++k)
            CentreOn(c.comp[k], cx, tops[k]);
        CentreOn(c.eqSummary, cx, S(370));
    } else {
        CentreSized(c.limiterAuto, cx, S(56), S(50), S(20));
        const int32_t tops[5] = {S(88), S(115), S(142), S(169), S(196)};
        for (std::size_t k = 0; k < c.limiter.size(); ++k)
            CentreOn(c.limiter[k], cx, tops[k]);
        // One row per input, 66 apart: knob, its value 10 below it.
        const int32_t firstKnob = c.limiter[4]->GetControlRect().bottom + S(20);
        // Starting at firstKnob gives the EQ summary a place even with no knob rows.
        int32_t below = firstKnob;
        for (std::size_t i = 0; i < c.xpKnob.size(); ++i) {
            CentreOn(c.xpKnob[i], cx, firstKnob + int32_t(i) * S(66));
            CentreOn(c.xpText[i], cx, c.xpKnob[i]->GetControlRect().bottom + S(10));
            below = c.xpText[i]->GetControlRect().bottom;
        }
        // The EQ summary goes 15 below the last crosspoint value.
        CentreOn(c.eqSummary, cx, below + S(15));
    }

    // From here each control hangs below the one before it, so these steps must keep their order.
    CentreOn(c.polarity, cx, c.eqSummary->GetControlRect().bottom + S(5));
    CentreOn(c.delay, cx, c.polarity->GetControlRect().bottom + S(15));
    const int32_t faderWidth = IW(4022);
    const int32_t side = (strip - faderWidth) / 2;
    // The fader is centred on the width of image 4022 and runs down to 65 above the bottom; the
    // value, mute and name rows fill that space.
    Span(c.fader, x0 + side, c.delay->GetControlRect().bottom + S(5), x0 + strip - side, height - S(65));
    CentreSized(c.gainText, cx, height - S(60), W(c.gainText), S(15));
    CentreSized(c.mute, cx, height - S(40), W(c.mute), S(15));
    Span(c.name, x0 + S(4), height - S(20), x0 + strip - S(4), height - S(5));

    const CIntRect f = c.fader->GetControlRect();
    const int32_t knob = IH(4022);
    // For a fader 300 high with a 30-high knob, the meter starts 90+15 = 105 below its top. It
    // ends half a knob above the fader's bottom.
    const int32_t meterTop = f.top + (f.Height() - knob) / 3 + knob / 2;
    Span(c.meter, x0 + S(3), meterTop, x0 + S(3) + S(12), f.bottom - knob / 2);
    if (c.grMeter != nullptr) {
        const int32_t top = c.delay->GetControlRect().bottom + S(20);
        const int32_t bottom = meterTop - S(20);
        // The min and max keep the rect upright when the delay field sits below the meter's top;
        // only strips with a gain reduction meter get one.
        Span(c.grMeter, x0 + S(3), std::min(top, bottom), x0 + S(3) + S(12), std::max(top, bottom));
    }
}

void CX9ControlPanel::LayoutRightColumn(int32_t width, int32_t height)
{
    // This is the same right edge the header computes, so the preset controls line up under the
    // page buttons.
    const int32_t r = S(6) + ChannelCount() * StripWidth() + S(20);
    PlaceSized(m_savePreset, r + S(122), S(204), S(30), S(30));
    PlaceSized(m_openPreset, r + S(160), S(204), S(30), S(30));
    PlaceSized(m_saveLibrary, r + S(122), S(250), S(30), S(30));
    PlaceSized(m_openLibrary, r + S(160), S(250), S(30), S(30));
    const int32_t lefts[4] = {S(2), S(82), S(162), S(242)};
    CButtonControl* buttons[4] = {m_store, m_recall, m_delete, m_rename};
    for (std::size_t k = 0; k < 4; ++k)
        PlaceSized(buttons[k], r + lefts[k], S(327), S(60), S(20));
    // The preset list takes the rest of the column, down to 12 from the bottom right.
    Span(m_presetList, r + S(2), S(372), width - S(12), height - S(12));
    Span(m_upgradeFirmware, width - S(132), S(86), width - S(12), S(101));
}

void CX9ControlPanel::LayoutEQ(int32_t width, int32_t height)
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const bool input = ch < InputCount();
        // Every channel's graph gets the same rect.
        Span(c.peq, S(6), S(80), width - S(6), height - S(206));
        const int32_t columns = input ? 7 : 10;
        // Column 0 holds the high-pass or input filter, columns 1 to bands the bands, and column 9
        // the output low-pass. With a view 1000 wide, an output's pitch is (1000-12-8)/10 = 98 and
        // an input's is 140.
        const int32_t pitch = (width - 2 * S(6) - Gap()) / columns;
        auto left = [&](int32_t col) { return S(6) + col * pitch; };
        auto centre = [&](int32_t col) { return left(col) + pitch / 2; };
        // Value fields are inset 15 from each side of their column.
        auto text = [&](CBaseControl* t, int32_t col, int32_t top) {
            Span(t, left(col) + S(15), top, left(col + 1) - S(15), top + S(15));
        };
        for (int b = 0; b < c.bands; ++b) {
            const int32_t col = b + 1;
            CentreSized(c.bandType[std::size_t(b)], centre(col), height - S(170), S(30), S(30));
            text(c.bandGain[std::size_t(b)], col, height - S(125));
            text(c.bandQ[std::size_t(b)], col, height - S(95));
            text(c.bandFreq[std::size_t(b)], col, height - S(65));
            CentreSized(c.bandBypass[std::size_t(b)], centre(col), height - S(45), S(50), S(20));
        }
        // The crossover buttons are 60 square, twice the band buttons, and start 30 higher.
        CentreSized(c.hpType, centre(0), height - S(140), S(60), S(60));
        text(c.hpFreq, 0, height - S(65));
        CentreSized(c.hpBypass, centre(0), height - S(45), S(50), S(20));
        if (!input) {
            CentreSized(c.lpType, centre(9), height - S(140), S(60), S(60));
            text(c.lpFreq, 9, height - S(65));
            CentreSized(c.lpBypass, centre(9), height - S(45), S(50), S(20));
        }
    }
}

void CX9ControlPanel::LayoutDEQ(int32_t width, int32_t height)
{
    Span(m_deqGraph, S(6), S(80), width - S(6), height - S(206));
    // The DEQ page splits into two halves, one per band.
    const int32_t half = (width - 2 * S(6) - Gap()) / 2;
    for (int b = 0; b < kDeqBands; ++b) {
        const int32_t l = S(6) + b * half + S(20);
        const int32_t r = S(6) + (b + 1) * half - S(20);
        const int32_t g = r - S(90);
        // For a view 1000 wide, half is 490. Band 0 then gets l = 26, r = 476, g = 386 and m =
        // 26+(386-12-26)/2+6 = 206: the first column runs from l to m, the second from m to g, and
        // the graph from g to r.
        const int32_t m = l + (g - S(12) - l) / 2 + S(6);
        // The input and output sets get identical rects, so they overlap exactly.
        for (const auto& set : m_deqBands) {
            const DeqBand& d = set[std::size_t(b)];
            Span(d.type, r - S(30), height - S(155), r, height - S(125));
            Span(d.graph, g, height - S(115), r, height - S(25));
            Span(d.maxEffect, m, height - S(115), g - S(12), height - S(100));
            Span(d.frequency, m, height - S(90), g - S(12), height - S(75));
            Span(d.q, m, height - S(65), g - S(12), height - S(50));
            CentreSized(d.bypass, m + (g - S(12) - m) / 2, height - S(43), S(50), S(20));
            // The first column stacks threshold, attack, release and ratio, from 115 to 40 above
            // the bottom.
            const int32_t tops[4] = {S(115), S(90), S(65), S(40)};
            CTextControl* first[4] = {d.threshold, d.attack, d.release, d.ratio};
            for (std::size_t k = 0; k < 4; ++k)
                Span(first[k], l, height - tops[k], m - S(12), height - tops[k] + S(15));
            // The mode field sits above both columns, beside the type button.
            PlaceSized(d.mode, l + S(6), height - S(145), S(114), S(15));
        }
    }
}
