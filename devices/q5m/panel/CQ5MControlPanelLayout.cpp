// Placement of every control of every page of the Q5M panel from the client size. Every 96-dpi length goes
// through ScaleDpi on its own, so sums of scaled terms round as the terms do.
#include "devices/q5m/panel/CQ5MControlPanel.h"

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
#include "devices/q5m/CQ5MDevice.h"
#include "panels/FourInputModelStyle.h"
#include "panels/CR7APresetControl.h"

#include <algorithm>

namespace {

// These codes get a logo 200 wide, twice the default of 100.
bool IsWideLogoModel(int32_t code)
{
    return code == 204 || code == 205 || code == 210 || code == 211 || code == 227 || code == 230 || code == 231 ||
           code == 315 || code == 316;
}

// These codes get a logo at the picture's own width, set 15 lower.
bool IsNaturalLogoModel(int32_t code)
{
    return (code >= 220 && code <= 222) || (code >= 236 && code <= 238) || code == 318;
}

} // namespace

// The client rect is normalised, so a rect with swapped corners still gives a positive size: (0,
// 600, 800, 0) yields width 800, bottom 600 and a header top of 0. FinishLayout still gets the
// rect as passed.
void CQ5MControlPanel::Layout(const CIntRect* client)
{
    const CIntRect area(client->left, client->top, client->right, client->bottom);
    const int32_t width = std::abs(area.right - area.left);
    const int32_t bottom = std::max(area.bottom, area.top);
    m_viewWidth = width;
    m_viewHeight = std::abs(area.bottom - area.top);

    // The header goes first because LayoutChannelSelect reads the fourth page button's rect.
    LayoutHeader(width, std::min(area.top, area.bottom));
    // LayoutChannelSelect indexes m_channels[0], so it is skipped when there are no channels.
    if (ChannelCount() > 0)
        LayoutChannelSelect(width);
    for (int ch = 0; ch < ChannelCount(); ++ch)
        LayoutChannelStrip(ch, bottom);
    LayoutEQ(width, bottom);
    LayoutDEQ(width, bottom);
    LayoutSystemAndPresets(bottom);

    // The compressor, DEQ and EQ curves are rebuilt only after every rect has moved, since their
    // graphs have changed size.
    RefreshCompressorGraphs();
    InvalidateDEQCurves();
    InvalidateEQCurves();
    FinishLayout(client);
}

void CQ5MControlPanel::LayoutHeader(int32_t width, int32_t top)
{
    const uint32_t logo = Style().PictureId(*m_device);
    const int32_t code = m_device->GetType();
    int32_t logoWidth = S(100);
    if (IsWideLogoModel(code))
        logoWidth = S(200);
    else if (IsNaturalLogoModel(code))
        logoWidth = IW(logo);
    // The height keeps the picture's proportions, and the max(1) keeps a zero-width picture from
    // dividing by zero. For example, a width of 100 with a 400 by 100 picture gives a height of
    // 25.
    const int32_t pictureWidth = std::max(1, ImageWidth(logo));
    const int32_t logoHeight = logoWidth * ImageHeight(logo) / pictureWidth;
    int32_t logoTop = top;
    // Models outside group A drop the logo by 6, and natural-logo models drop it by a further 15.
    if (!m_device->IsModelGroupA())
        logoTop += S(6);
    if (IsNaturalLogoModel(code))
        logoTop += S(15);
    PlaceSized(m_logo, S(6), logoTop, logoWidth, logoHeight);
    const int32_t logoRight = S(6) + logoWidth;

    // The device name fills the space from 5 past the logo to 5 short of the ID button. Its top is
    // 4 (6 - 2) and its height is kept as it is.
    m_deviceName->SetRect(logoRight + S(5), S(6) - S(2), width - S(5) - S(6) - W(m_idButton),
                          S(6) - S(2) + H(m_deviceName));
    Place(m_idButton, width - S(6) - W(m_idButton), S(6) - S(2));

    // The page buttons in one row; a button whose page is not available takes no room.
    const int32_t y = m_deviceName->GetControlRect().bottom + S(2);
    // Each entry pairs a button with a skip flag. The DEQ button is skipped unless the rate is
    // 48000 and at least one side's DEQ view is allowed, mirroring the rule ApplyTabRow uses to
    // show it.
    PackButtonRow({{m_routingButton, false},
                   {m_limitersButton, m_device->IsOutputLimitersViewDisabled()},
                   {m_pageButtons[0], m_device->IsInputEQViewDisabled() && m_device->IsOutputEQViewDisabled()},
                   {m_pageButtons[1], m_device->GetSampleRate() != 48000 ||
                                          (m_device->IsInputDEQViewDisabled() && m_device->IsOutputDEQViewDisabled())},
                   {m_pageButtons[2], false},
                   {m_pageButtons[3], false},
                   {m_pageButtons[4], false}},
                  logoRight + S(5) + S(2), y);

    // The wizard and Show Global EQ share one spot. ShowMainPage shows only the wizard and
    // ShowEQPage shows only the global EQ button, so the two never appear together.
    Place(m_routingWizard, width - S(2) - S(6) - W(m_routingWizard), y);
    Place(m_showGlobalEq, width - S(2) - S(6) - W(m_showGlobalEq), y);
    // The texts start after the Monitor button wherever packing put it. The preset text hangs
    // below the wizard, and the routing mode text sits just above it, ending 2 short of the
    // wizard.
    const int32_t textLeft = m_pageButtons[4]->GetControlRect().right + S(5);
    const int32_t presetTop = m_routingWizard->GetControlRect().bottom;
    m_currentPresetText->SetRect(textLeft, presetTop, width - S(2) - S(6), presetTop + H(m_currentPresetText));
    m_routingModeText->SetRect(textLeft, presetTop - H(m_routingModeText),
                               m_routingWizard->GetControlRect().left - S(2), presetTop);
}

// The select buttons, each 25 wide, are right-aligned 5 apart with a 10 margin on the right. For
// example, with width 800 and 12 channels, channel 11 spans 759 to 784 and channel 10 spans 729 to
// 754.
void CQ5MControlPanel::LayoutChannelSelect(int32_t width)
{
    const int n = ChannelCount();
    const int32_t top = m_pageButtons[3]->GetControlRect().top + S(40);
    const int32_t bottom = m_pageButtons[3]->GetControlRect().top + S(60);
    for (int c = 0; c < n; ++c) {
        const int32_t right = width - S(6) - (n - 1 - c) * S(25) - (n + 1 - c) * S(5);
        m_channels[std::size_t(c)].select->SetRect(right - S(25), top, right, bottom);
    }
    const int32_t left = S(6) + S(10);
    const int32_t right = m_channels[0].select->GetControlRect().left - S(20);
    // Every heading gets the same rect; ShowChannelButtons shows only the selected channel's.
    for (int c = 0; c < n; ++c)
        m_channels[std::size_t(c)].heading->SetRect(left, top - S(3), right, bottom + S(3));
}

int32_t CQ5MControlPanel::MonitorFaderTop(const ChannelControls& /*c*/, int32_t faderBottom, int32_t knobHeight) const
{
    // The monitor page's fader top is 320 plus one knob height above the fader's bottom.
    return faderBottom - S(320) - knobHeight;
}

void CQ5MControlPanel::LayoutReductionMeters(ChannelControls& c, int32_t x, int32_t knobHeight, int32_t meterTop)
{
    // The main page's meter stands between the delay and the level meter, the monitor page's beside the fader's
    // top, two ninths of its travel long.
    c.grMeter->SetRect(x + S(3), c.delay->GetControlRect().bottom + S(20), x + S(3) + W(c.meter), meterTop - S(20));
    const CIntRect f = c.fader->GetControlRect();
    const int32_t travel = f.Height() - knobHeight;
    const int32_t grTop = f.top + knobHeight / 2;
    // For example, a fader 300 high with a knob 30 high has a travel of 270, which makes the meter
    // 60 long.
    c.monitorGrMeter->SetRect(x + S(4), grTop, x + S(4) + W(c.monitorGrMeter), grTop + travel * 10 / 45);
}

// Input channels split the width into 7 columns and output channels into 10. For example, a width
// of 1012 gives columns of 142 and 100. Every channel's controls are placed, even though only the
// selected channel's are shown.
void CQ5MControlPanel::LayoutEQ(int32_t width, int32_t bottom)
{
    const int inputs = m_device->GetInputCount();
    const int32_t c7 = (width - 2 * S(6)) / 7;
    const int32_t c10 = (width - 2 * S(6)) / 10;
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const int32_t cw = ch < inputs ? c7 : c10;
        auto column = [&](int k) { return S(6) + k * cw; };
        auto crossover = [&](int k, CBaseControl* type, CBaseControl* freq, CBaseControl* bypass) {
            PlaceSized(type, column(k) + cw / 2 - S(30), bottom - S(130), S(60), S(60));
            if (freq != nullptr)
                freq->SetRect(column(k) + S(15), bottom - S(55), column(k) + cw - S(15), bottom - S(40));
            // The bypass buttons are centred on their column using picture 4044's size, as they
            // are for the bands below.
            PlaceSized(bypass, column(k) + cw / 2 - IW(4044) / 2, bottom - S(35), IW(4044), IH(4044));
        };
        // Column 0 holds the high-pass controls, columns 1 to the band count hold the bands, and
        // column 9 holds the low-pass controls when the channel has them.
        crossover(0, c.hpType, c.hpFreq, c.hpBypass);
        if (c.lpType != nullptr)
            crossover(9, c.lpType, c.lpFreq, c.lpBypass);
        for (int b = 0; b < c.bands; ++b) {
            const int32_t xc = column(b + 1);
            const std::size_t i = std::size_t(b);
            c.bandType[i]->SetRect(xc + cw / 2 - S(15), bottom - S(160), xc + cw / 2 + S(15), bottom - S(130));
            c.bandGain[i]->SetRect(xc + S(15), bottom - S(115), xc + cw - S(15), bottom - S(100));
            c.bandQ[i]->SetRect(xc + S(15), bottom - S(85), xc + cw - S(15), bottom - S(70));
            c.bandFreq[i]->SetRect(xc + S(15), bottom - S(55), xc + cw - S(15), bottom - S(40));
            PlaceSized(c.bandBypass[i], xc + cw / 2 - IW(4044) / 2, bottom - S(35), IW(4044), IH(4044));
        }
        Place(c.forceFlat, S(6), bottom - S(202));
        PlaceSized(c.bypassAll, width - S(6) - IW(4044), bottom - S(202), IW(4044), IH(4044));
        c.peq->SetRect(S(6), S(70) + S(40), width - S(6), bottom - S(200));
    }
}

// The input and output band sets are placed identically, since ShowDEQPage shows only one of them.
// Each band takes half of the width: for example, a width of 1000 gives a half of (1000 - 12 - 8)
// / 2 = 490, so band 0 spans 26 to 476.
void CQ5MControlPanel::LayoutDEQ(int32_t width, int32_t bottom)
{
    m_deqGraph->SetRect(S(6), S(70) + S(40), width - S(6), bottom - S(6) - S(200));
    const int32_t half = (width - 2 * S(6) - S(8)) / 2;
    for (DeqBandControls* bands : {&m_inDeqBands, &m_outDeqBands})
        for (int k = 0; k < kDeqBands; ++k) {
            const DeqBand& d = (*bands)[std::size_t(k)];
            const int32_t l = S(6) + k * half + S(20);
            const int32_t r = S(6) + k * half + half - S(20);
            d.mode->SetRect(l + S(6), bottom - S(145), l + S(120), bottom - S(130));
            CEQTypeButtonControl* type = d.type;
            type->SetRect(r - W(type), bottom - S(125) - H(type), r, bottom - S(125));
            d.graph->SetRect(r - S(90), bottom - S(115), r, bottom - S(25));
            const int32_t g = d.graph->GetControlRect().left - S(12);
            // The value fields split at m, halfway between the left edge and 12 short of the
            // band's graph. Threshold, attack, release and ratio fill four rows on the left, and
            // max effect, frequency and Q fill the first three on the right.
            const int32_t m = l + (g - l) / 2;
            const int32_t rows[4] = {S(115), S(90), S(65), S(40)};
            CTextControl* left[4] = {d.threshold, d.attack, d.release, d.ratio};
            for (int i = 0; i < 4; ++i)
                left[i]->SetRect(l, bottom - rows[i], m - S(6), bottom - rows[i] + S(15));
            CTextControl* right[3] = {d.maxEffect, d.frequency, d.q};
            for (int i = 0; i < 3; ++i)
                right[i]->SetRect(m + S(6), bottom - rows[i], g, bottom - rows[i] + S(15));
            const int32_t centre = (m + S(6) + g) / 2;
            PlaceSized(d.bypass, centre - IW(4044) / 2, bottom - S(43), IW(4044), IH(4044));
        }
}

void CQ5MControlPanel::LayoutSystemAndPresets(int32_t bottom)
{
    LayoutPresetControls(bottom, S(400) + 2 * S(6), S(180) + S(6));

    // The System page's controls sit below the header like its boxes (the channel area's top, 70).
    Place(m_lockButton, S(6) + S(10), S(70) + S(145));
    Place(m_switchSampleRate, S(6) + S(10), m_lockButton->GetControlRect().bottom + S(10));
    Place(m_upgradeFirmware, S(6) + S(10), m_switchSampleRate->GetControlRect().bottom + S(10));
    int32_t top = S(70) + S(290);
    // Each combo's top is the previous one's bottom plus its own height, so a blank row one combo
    // high separates each pair of combos.
    for (int n = 0; n < 6; ++n) {
        CComboBoxControl* combo = m_ioModeCombos[std::size_t(n)];
        Place(combo, S(6) + S(100), top);
        top = combo->GetControlRect().bottom + H(combo);
    }
}
