// Placement of every control of the R7B panel for the view size. Every 96-dpi length goes through S on its own, so
// that a sum of scaled terms rounds as its terms do; a control's visibility is never touched here.
#include "devices/r7b/panel/CR7BControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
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
#include "devices/r7b/CR7BDevice.h"
#include "panels/CR7APresetControl.h"

#include <algorithm>

namespace {

// The layout's picture sizes at 96 dpi: fader knobs, the mute and polarity faces, the limiter face, the wide and
// the narrow bypass faces, and the brand logos' proportions.
constexpr int32_t kKnobWidth = 24;
constexpr int32_t kKnobHeight = 36;
constexpr int32_t kMuteHeight = 15;
constexpr int32_t kPolarityHeight = 15;
constexpr int32_t kLimiterWidth = 50;
constexpr int32_t kLimiterHeight = 20;
constexpr int32_t kBypassWidth = 50;
constexpr int32_t kBypassHeight = 20;
constexpr int32_t kNarrowBypassWidth = 34;
constexpr int32_t kNarrowBypassHeight = 20;

struct LogoSize {
    int32_t width;
    int32_t height;
};

int32_t Unsigned(int32_t room)
{
    // The pitches divide a width that a narrow window would make negative: such a view has no room at all.
    return std::max(0, room);
}

} // namespace

int32_t CR7BControlPanel::MinimumWidth()
{
    // The design minimum, 640 by 560 at 96 dpi; Layout lays out at least this size.
    return ScaleDpi(640);
}

int32_t CR7BControlPanel::MinimumHeight()
{
    return ScaleDpi(560);
}

namespace {

// Centred on x: the own width halved on both sides, as the panels have always placed their strips.
void CentreOn(CBaseControl* c, int32_t x, int32_t top, int32_t height)
{
    if (c == nullptr)
        return;
    // Odd widths lose a pixel: a 53-wide control gets half 26 and a 52-wide rect. A null control
    // is skipped.
    const int32_t half = c->GetControlRect().Width() >> 1;
    c->SetRect(x - half, top, x + half, top + height);
}

void CentreOwn(CBaseControl* c, int32_t x, int32_t top)
{
    if (c != nullptr)
        CentreOn(c, x, top, c->GetControlRect().Height());
}

void CentreSized(CBaseControl* c, int32_t x, int32_t width, int32_t top, int32_t height)
{
    if (c != nullptr)
        c->SetRect(x - (width >> 1), top, x + (width >> 1), top + height);
}

void Rect(CBaseControl* c, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (c != nullptr)
        c->SetRect(left, top, right, bottom);
}

int32_t Bottom(const CBaseControl* c)
{
    // Unlike Rect, Bottom and Top don't check for null.
    return c->GetControlRect().bottom;
}

int32_t Top(const CBaseControl* c)
{
    return c->GetControlRect().top;
}

} // namespace

void CR7BControlPanel::Layout(const CIntRect* client)
{
    // Below its minimum size the panel keeps the minimum's layout and the host scrolls over it.
    const int32_t width = std::max(client->right - client->left, MinimumWidth());
    const int32_t bottom = std::max(client->bottom, MinimumHeight());
    // The header goes first because LayoutChannelButtons reads the System button's top; the strip
    // and EQ layouts read m_currentPage, so their result depends on the page shown at the time.
    LayoutHeader(width, bottom);
    if (m_device->IsAmplifierModel())
        LayoutMixerStrips(width, bottom);
    else
        LayoutSplitStrips(width, bottom);
    LayoutChannelButtons(width);
    LayoutEQ(width, bottom);
    LayoutDEQ(width, bottom);
    LayoutRouting(width);
    LayoutSystem();
    LayoutPresets(bottom);
    // Compares the unclamped client, not the laid-out size, with m_viewWidth and m_viewHeight, and
    // refreshes the curves only when they differ.
    if (client->right - client->left != m_viewWidth || client->bottom != m_viewHeight) {
        RefreshCompressorGraphs();
        InvalidateDEQCurves();
        InvalidateEQCurves();
    }
    NoteLayoutRestrictions();
    // The base Layout runs last, after every rect here is set.
    CBaseControlPanel::Layout(client);
}

void CR7BControlPanel::LayoutHeader(int32_t width, int32_t bottom)
{
    // The logo keeps its picture's proportions at a fixed width.
    const LogoSize logo = m_device->IsModelGroupB()   ? LogoSize{4483, 1914}
                          : m_device->IsModelGroupF() ? LogoSize{100, 51}
                                                      : LogoSize{100, 56};
    const int32_t logoTop = m_device->IsAmplifierModel() ? S(6) : 0;
    // Example at 96 dpi: group F gives 100 / 100 * 51 = 51 px, group B 100 / 4483 * 1914 = 42.69,
    // cut to 42.
    const int32_t logoHeight = int32_t(float(S(100)) / float(logo.width) * float(logo.height));
    Rect(m_brandLogo, S(6), logoTop, S(6) + S(100), logoTop + logoHeight);
    const int32_t logoRight = m_brandLogo->GetControlRect().right;

    const int32_t nameTop = S(6) - S(2);
    // The device name fills from 5 px right of the logo to 5 px left of the ID button, which sits
    // 6 px from the right edge.
    Rect(m_deviceName, logoRight + S(5), nameTop, width - W(m_idButton) - S(5) - S(6), nameTop + H(m_deviceName));
    Rect(m_idButton, width - S(6) - W(m_idButton), nameTop, width - S(6), H(m_deviceName) + S(6) - S(3));

    const int32_t rowTop = Bottom(m_deviceName) + S(2);
    const bool amplifier = m_device->IsAmplifierModel();
    const bool network = HasNetworkPages();
    // Page buttons are placed left to right in this order; a false entry is skipped and keeps its
    // last rect, as this file never changes visibility.
    const std::pair<int, bool> row[] = {
        {amplifier ? kPageMixer : kPageInputs, true},
        {kPageEQ, !m_device->IsAllEQViewDisabled()},
        {kPageDEQ, !m_device->IsInputDEQViewDisabled()},
        {kPageMatrix, !m_device->IsMatrixViewDisabled()},
        {kPageNetworkIn, network && !m_device->IsNetworkMatrixViewDisabled()},
        {kPageNetworkOut, network && !m_device->IsNetworkRoutingViewDisabled()},
        {kPageOutputs, !amplifier},
        {kPagePresets, true},
        {kPageSystem, true},
        {kPageMonitor, true},
    };
    int32_t x = logoRight + S(2) + S(5);
    for (const auto& [page, placed] : row) {
        CButtonControl* button = GetPageButton(page);
        if (!placed)
            continue;
        Place(button, x, rowTop);
        // Each placed button advances x by its width plus 5.
        x += W(button) + S(5);
    }

    const int32_t right = width - S(2) - S(6);
    // Both buttons take the same right-aligned rect on the page-button row.
    for (CButtonControl* button : {m_routingWizard, m_showGlobalEQ})
        Rect(button, right - W(button), rowTop, right, rowTop + H(button));
    const CButtonControl* monitor = GetPageButton(kPageMonitor);
    // The preset texts start 5 px past Monitor when it shows, else past System.
    const CButtonControl* after = monitor->IsVisible() ? monitor : GetPageButton(kPageSystem);
    const int32_t textLeft = after->GetControlRect().right + S(5);
    Rect(m_currentPresetText, textLeft, Bottom(m_routingWizard), right,
         Bottom(m_routingWizard) + H(m_currentPresetText));
    // The header text sits directly above the preset text and stops 2 px short of the routing
    // wizard.
    Rect(m_headerText, textLeft, Top(m_currentPresetText) - H(m_currentPresetText),
         m_routingWizard->GetControlRect().left - S(2), Top(m_currentPresetText));
    LayoutModuleLibrary(m_routingWizard, width, bottom - S(302));
}

void CR7BControlPanel::LayoutChannelButtons(int32_t width)
{
    const int inputs = m_device->GetInputCount();
    const int outputs = m_device->GetOutputCount();
    const int channels = inputs + outputs;
    // Channel buttons sit 40 to 60 px below the System button's top, right-aligned.
    const int32_t top = Top(GetPageButton(kPageSystem)) + S(40);
    const int32_t bottom = Top(GetPageButton(kPageSystem)) + S(60);
    // Example at 96 dpi, non-amplifier, 4 inputs and 4 outputs: input 3 spans w-161 to w-136,
    // output 0 w-121 to w-96, output 3 w-31 to w-6; buttons are 25 wide and 5 apart, with 15
    // between the groups.
    for (int i = 0; i < inputs; ++i)
        Rect(m_channels[std::size_t(i)].select, width - S(6) - S(25 * (channels - i)) - S(5 * (channels - i + 1)), top,
             width - S(6) - S(25 * (channels - i - 1)) - S(5 * (channels - i + 1)), bottom);
    // Amplifiers lay out all kOutputs output buttons, while the input offsets above still count
    // GetOutputCount.
    const int n = m_device->IsAmplifierModel() ? kOutputs : outputs;
    for (int j = 0; j < n; ++j)
        Rect(m_channels[std::size_t(kInputSlots + j)].select, width - S(6) - S(25 * (n - j)) - S(5 * (n - j - 1)), top,
             width - S(6) - S(25 * (n - j - 1)) - S(5 * (n - j - 1)), bottom);
    // The titles stretch from the left margin to the first channel button.
    const int32_t titleRight = inputs > 0 ? m_channels[0].select->GetControlRect().left - S(20) : width;
    for (int ch = 0; ch < kChannelSlots; ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        // Missing input slots are skipped; their select buttons get no rect here.
        if (ch >= inputs && ch < kInputSlots)
            continue;
        Rect(c.heading, S(10) + S(6), Top(c.select) - S(3), titleRight, Bottom(c.select) + S(3));
    }
}

void CR7BControlPanel::LayoutMixerStrips(int32_t width, int32_t bottom)
{
    const int inputs = m_device->GetInputCount();
    const int channels = inputs + m_device->GetOutputCount();
    // Example: width 640 with 4 inputs and 4 outputs gives pitch (640 - 12 - 8) / 8 = 77; input 3
    // ends at 314 and output 0 starts at 6 + 8 + 4 * 77 = 322, 8 px later.
    const int32_t pitch = Unsigned(width - 2 * S(6) - S(8)) / std::max(channels, 1);
    for (int i = 0; i < inputs; ++i)
        LayoutStripRows(i, S(6) + i * pitch, pitch, bottom, true);
    // Outputs follow straight after the last input, counted from kInputSlots; all kOutputs slots
    // are placed.
    for (int j = 0; j < kOutputs; ++j)
        LayoutStripRows(kInputSlots + j, S(6) + S(8) + (kInputSlots + j - inputs) * pitch, pitch, bottom, true);
}

void CR7BControlPanel::LayoutSplitStrips(int32_t width, int32_t bottom)
{
    const int inputs = m_device->GetInputCount();
    const int outputs = m_device->GetOutputCount();
    if (inputs >= 1) {
        // Inputs and outputs are on different pages, so each set gets the whole width: 4 channels
        // at width 640 get pitch 157.
        const int32_t pitch = Unsigned(width - 2 * S(6)) / inputs;
        for (int i = 0; i < inputs; ++i)
            LayoutStripRows(i, S(6) + i * pitch, pitch, bottom, false);
    }
    if (outputs >= 1) {
        const int32_t pitch = Unsigned(width - 2 * S(6)) / outputs;
        for (int j = 0; j < outputs; ++j)
            LayoutStripRows(kInputSlots + j, S(6) + j * pitch, pitch, bottom, false);
    }
}

void CR7BControlPanel::LayoutStripRows(int ch, int32_t x0, int32_t p, int32_t bottom, bool mixer)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const bool input = ch < kInputSlots;
    const int32_t cx = x0 + (p >> 1);
    const bool monitor = m_currentPage == kPageMonitor;
    // ownPage is the Mixer page in the mixer layout, else Inputs or Outputs by slot.
    const bool ownPage = mixer ? m_currentPage == kPageMixer : m_currentPage == (input ? kPageInputs : kPageOutputs);

    // Mute, name and gain text stack up from the bottom edge; the rows above them hang from the
    // top.
    CentreOn(c.mute, cx, bottom - S(40), S(kMuteHeight));
    const int32_t nameTop = mixer ? Bottom(c.mute) + S(5) : Bottom(c.mute) + S(5) - S(1);
    Rect(c.name, x0 + S(4), nameTop, x0 + p - S(4), nameTop + H(c.name));
    CentreOn(c.gainText, cx, Top(c.mute) - S(5) - H(c.gainText), H(c.gainText));

    if (input) {
        // The compressor graph is a square g wide: pitch less 20 on the mixer, less 40 on the
        // Inputs page.
        const int32_t g = mixer ? p - S(20) : p - S(40);
        Rect(c.compGraph, cx - (g >> 1), S(30) + S(70), cx + (g >> 1), S(30) + S(70) + g);
        int32_t top = Bottom(c.compGraph) + S(28);
        // The five fields stack in array order, each 20 px below the last.
        for (CTextControl* field : c.comp) {
            CentreOwn(field, cx, top);
            top = Bottom(field) + S(20);
        }
        // The summary moves only on the strip's own page; elsewhere it keeps its last rect, and
        // polarity and delay below follow it.
        if (ownPage)
            CentreOwn(c.eqSummary, cx, Bottom(c.comp[4]) + S(27));
    } else {
        const int32_t step = mixer ? S(20) : S(15);
        CentreSized(c.limiterAuto, cx, S(kLimiterWidth), mixer ? S(40) + S(70) : S(25) + S(70), S(kLimiterHeight));
        // limiter[0] moves only on the own page or Monitor; the other limiter fields chain from
        // wherever it is.
        if (ownPage)
            CentreOwn(c.limiter[0], cx, Bottom(c.limiterAuto) + (mixer ? S(30) : S(15)));
        else if (monitor)
            CentreOwn(c.limiter[0], cx, S(40) + S(70));
        CentreOwn(c.limiter[1], cx, Bottom(c.limiter[0]) + step);
        CentreOwn(c.limiter[2], cx, Bottom(c.limiter[1]) + step);
        CentreOwn(c.limiter[3], cx, Bottom(c.limiter[2]) + (mixer ? S(35) : S(25)));
        CentreOwn(c.limiter[4], cx, Bottom(c.limiter[3]) + S(25));
        if (!mixer)
            CentreOwn(c.eqSummary, cx, Bottom(c.limiter[4]) + S(18));
        else if (ownPage)
            CentreOwn(c.eqSummary, cx, Bottom(c.limiter[4]) + S(27));
    }
    // On Monitor the summary of inputs and mixer outputs moves to 140; split-layout outputs keep
    // the spot set above.
    if (monitor && (mixer || input))
        CentreOwn(c.eqSummary, cx, S(70) + S(70));

    CentreOn(c.polarity, cx, Bottom(c.eqSummary) + S(5), S(kPolarityHeight));
    // Offset-gain texts belong to outputs only, and exist only where BuildOutputEQ made one.
    CTextControl* offset = input ? nullptr : m_offsetGain[std::size_t(ch - kInputSlots)];
    if (!mixer && offset != nullptr) {
        CentreOwn(offset, cx, Bottom(c.polarity) + S(18));
        CentreOwn(c.delay, cx, Bottom(offset) + S(18));
    } else {
        CentreOwn(c.delay, cx, Bottom(c.polarity) + S(15));
    }

    // Left halves p down and right takes the rest, so odd pitches keep both edges: p = 77 gives x0
    // + 26 to x0 + 51.
    const int32_t faderLeft = x0 + p / 2 - S(kKnobWidth) / 2;
    const int32_t faderRight = x0 + p - p / 2 + S(kKnobWidth) / 2;
    // The fader moves only on the own page or Monitor; elsewhere it keeps its rect and the meters
    // below are still taken from it.
    if (ownPage)
        Rect(c.fader, faderLeft, Bottom(c.delay) + S(5), faderRight, Top(c.gainText) - S(5));
    else if (monitor)
        Rect(c.fader, faderLeft, Top(c.gainText) - S(320) - S(kKnobHeight), faderRight, Top(c.gainText) - S(5));

    const CIntRect f = c.fader->GetControlRect();
    // Example at 96 dpi with the fader from 36 to 336: the meter runs from 36 + 18 + 264 / 3 = 142
    // down to 318.
    const int32_t meterTop = f.top + S(kKnobHeight) / 2 + (f.Height() - kKnobHeight) / 3;
    const int32_t meterBottom = f.bottom - S(kKnobHeight) / 2;
    const int32_t meterLeft = mixer ? x0 + S(3) : x0 + S(10);
    Rect(c.meter, meterLeft, meterTop, meterLeft + W(c.meter), meterBottom);
    Rect(c.monitorMeter, x0 + S(4), meterTop, x0 + S(4) + W(c.monitorMeter), meterBottom);
    if (!input) {
        const int32_t grTop = f.top + S(kKnobHeight) / 2;
        // Same fader: the reduction meter runs from 54 to 36 + 18 + 10 * 264 / 45 = 112.
        const int32_t grBottom = f.top + S(kKnobHeight / 2) + 10 * (f.Height() - kKnobHeight) / 45;
        // Uses the strip meter's width, not the reduction meter's own.
        Rect(c.grMeter, meterLeft, grTop, meterLeft + W(c.meter), grBottom);
        Rect(c.monitorGrMeter, x0 + S(4), grTop, x0 + S(4) + W(c.monitorGrMeter), grBottom);
    }
}

void CR7BControlPanel::LayoutEQ(int32_t width, int32_t bottom)
{
    // Inputs split the room into 9 columns, high-pass then the peaking bands; outputs into 18,
    // with the low-pass in column 17; at width 640 that gives q = 69 and r = 34.
    const int32_t room = width - 2 * S(6);
    const int32_t graphTop = S(40) + S(70);
    const int32_t graphBottom = bottom - S(200) - S(6);
    auto sideButtons = [&](ChannelControls& c) {
        // Every channel's flat, bypass-all and graph controls get identical rects, whichever
        // channel it is.
        Rect(c.forceFlat, 2 * S(6), bottom - S(202), 2 * S(6) + S(kBypassWidth), bottom - S(202) + S(kBypassHeight));
        Rect(c.bypassAll, width - 2 * S(6) - S(kBypassWidth), bottom - S(202), width - 2 * S(6),
             bottom - S(202) + S(kBypassHeight));
        Rect(c.peq, S(6), graphTop, width - S(6), graphBottom);
    };
    auto band = [&](ChannelControls& c, int b, int32_t x, int32_t q, int32_t inset, int32_t bypassWidth,
                    int32_t bypassHeight) {
        const std::size_t i = std::size_t(b);
        // Each band column holds, top down, type, gain, Q and frequency, the text fields inset
        // from the column edges.
        const int32_t centre = x + (q >> 1);
        Rect(c.bandType[i], centre - S(15), bottom - S(152), centre + S(15), bottom - S(122));
        Rect(c.bandGain[i], x + inset, bottom - S(109), x + q - inset, bottom - S(94));
        Rect(c.bandQ[i], x + inset, bottom - S(81), x + q - inset, bottom - S(66));
        Rect(c.bandFreq[i], x + inset, bottom - S(53), x + q - inset, bottom - S(38));
        CentreSized(c.bandBypass[i], centre, bypassWidth, bottom - S(35), bypassHeight);
    };

    const int32_t q = room / 9;
    for (int ch = 0; ch < m_device->GetInputCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const int32_t centre0 = S(6) + (q >> 1);
        Rect(c.hpType, centre0 - S(30), bottom - S(126), centre0 + S(30), bottom - S(66));
        Rect(c.hpFreq, S(15) + S(6), bottom - S(53), S(6) + q - S(15), bottom - S(38));
        CentreSized(c.hpBypass, centre0, S(kBypassWidth), bottom - S(35), S(kBypassHeight));
        sideButtons(c);
        for (int b = 0; b < c.bands; ++b)
            band(c, b, S(6) + (b + 1) * q, q, S(15), S(kBypassWidth), S(kBypassHeight));
    }

    const int32_t r = room / 18;
    for (int o = 0; o < m_device->GetOutputCount(); ++o) {
        ChannelControls& c = m_channels[std::size_t(kInputSlots + o)];
        const int32_t centre0 = S(6) + (r >> 1);
        const int32_t centre17 = S(6) + 17 * r + (r >> 1);
        Rect(c.hpType, centre0 - S(19), bottom - S(120), centre0 + S(19), bottom - S(80));
        Rect(c.lpType, centre17 - S(19), bottom - S(120), centre17 + S(19), bottom - S(80));
        Rect(c.hpFreq, S(5) + S(6), bottom - S(53), S(6) + r - S(5), bottom - S(38));
        Rect(c.lpFreq, S(6) + 17 * r + S(5), bottom - S(53), S(6) + 18 * r - S(5), bottom - S(38));
        sideButtons(c);
        // The offset gain is placed here only while EQ shows; on Outputs LayoutStripRows places
        // it.
        if (m_currentPage == kPageEQ) {
            CTextControl* offset = m_offsetGain[std::size_t(o)];
            const CIntRect flat = c.forceFlat->GetControlRect();
            Rect(offset, flat.right + S(100), flat.top, flat.right + S(100) + W(offset), flat.top + H(offset));
        }
        CentreSized(c.lpBypass, centre17, S(kNarrowBypassWidth), bottom - S(35), S(kNarrowBypassHeight));
        for (int b = 0; b < c.bands; ++b)
            band(c, b, S(6) + (b + 1) * r, r, S(5), S(kNarrowBypassWidth), S(kNarrowBypassHeight));
    }
}

void CR7BControlPanel::LayoutDEQ(int32_t width, int32_t bottom)
{
    // The DEQ graph takes the same area as the EQ graphs.
    Rect(m_deqGraph, S(6), S(40) + S(70), width - S(6), bottom - S(200) - S(6));
    // Each band gets a column half the room wide: at width 640, h = 310.
    const int32_t h = (width - 2 * S(6) - S(8)) / 2;
    for (int k = 0; k < kDeqBands; ++k) {
        DeqBand& d = m_deqBands[std::size_t(k)];
        const int32_t x0 = S(6) + k * h;
        const int32_t typeRight = x0 + h - S(20);
        Rect(d.type, typeRight - W(d.type), bottom - S(125) - H(d.type), typeRight, bottom - S(125));
        Rect(d.graph, x0 + h - S(20) - S(90), bottom - S(115), x0 + h - S(20), bottom - S(25));
        Rect(d.mode, x0 + S(6) + S(20), bottom - S(145), x0 + S(20) + S(120), bottom - S(130));
        const int32_t graphLeft = d.graph->GetControlRect().left;
        // Splits the room left of the graph into two field columns: for band 0 at width 640,
        // graphLeft is 206 and m is 84, so the left fields run 26 to 104 and the right 116 to 194.
        const int32_t m = Unsigned(graphLeft - x0 - S(20) - 2 * S(6)) >> 1;
        const int32_t rows[4] = {S(115), S(90), S(65), S(40)};
        // Four rows on the left, three on the right, sharing the first three row offsets.
        CTextControl* left[4] = {d.threshold, d.attack, d.release, d.ratio};
        CTextControl* right[3] = {d.maxEffect, d.frequency, d.q};
        for (int row = 0; row < 4; ++row)
            Rect(left[row], x0 + S(20), bottom - rows[row], x0 - S(6) + S(20) + m, bottom - rows[row] + S(15));
        for (int row = 0; row < 3; ++row)
            Rect(right[row], x0 + S(6) + S(20) + m, bottom - rows[row], graphLeft - 2 * S(6),
                 bottom - rows[row] + S(15));
        // The bypass centres between the left column's end and the graph, at (110 + 200) / 2 = 155
        // in that example.
        const int32_t mid = ((x0 + S(20) + m) + (graphLeft - S(6))) / 2;
        CentreSized(d.bypass, mid, S(kBypassWidth), bottom - S(43), S(kBypassHeight));
    }
}

void CR7BControlPanel::LayoutRouting(int32_t width)
{
    const int outputs = m_device->GetOutputCount();
    // No outputs means no columns, and returning here avoids dividing by zero.
    if (outputs < 1)
        return;
    // Output columns share the width right of a 100 px label area: 4 outputs at width 640 give t =
    // 130, column 0 centred at 179.
    const int32_t t = Unsigned(width - S(100) - 2 * S(6) - S(8)) / outputs;
    auto grid = [&](auto& knobs, auto& texts, int rows) {
        for (int j = 0; j < outputs; ++j) {
            const int32_t x = S(100) + S(6) + S(8) + j * t + t / 2;
            for (int i = 0; i < rows; ++i) {
                CKnobControl* knob = knobs[std::size_t(i)][std::size_t(j)];
                CTextControl* text = texts[std::size_t(i)][std::size_t(j)];
                // Entries never built are null and skipped.
                if (knob == nullptr || text == nullptr)
                    continue;
                // Each row sits 17 px plus the knob and text heights below the last.
                CentreOwn(knob, x, S(50) + S(70) + i * (S(17) + H(knob) + H(text)));
                CentreOwn(text, x, Bottom(knob) + S(10));
            }
        }
    };
    grid(m_matrixKnobs, m_matrixTexts, m_device->GetInputCount());
    grid(m_networkInKnobs, m_networkInTexts, kNetworkChannels);
    for (int k = 0; k < kNetworkChannels; ++k) {
        NetworkOutput& n = m_networkOutputs[std::size_t(k)];
        // Network outputs are rows 30 apart from 150, with the three kind boxes and the channel
        // list at fixed x.
        const int32_t top = S(70) + S(80) + k * S(30);
        CentreOwn(n.kind[0], S(200), top);
        CentreOwn(n.kind[1], S(270), top);
        CentreOwn(n.kind[2], S(340), top);
        CentreOwn(n.channel, S(430), top);
    }
}

void CR7BControlPanel::LayoutSystem()
{
    // System controls sit at fixed offsets from the top, whatever the view width.
    Place(m_failover, S(10) + S(6), S(185) + S(70));
    Place(m_lockButton, S(10) + S(6), S(210) + S(70));
    // Upgrade Firmware takes the lock button's width, 10 px below it.
    Rect(m_upgradeFirmware, S(10) + S(6), Bottom(m_lockButton) + S(10), S(10) + S(6) + W(m_lockButton),
         Bottom(m_lockButton) + S(10) + H(m_upgradeFirmware));
    Place(m_network.ipAddress, S(20) + S(5) + S(6), S(130) + S(52));
    const CIntRect ip = m_network.ipAddress->GetControlRect();
    Rect(m_network.advanced, ip.right + S(50), ip.top, ip.right + S(50) + W(m_network.advanced), ip.bottom);
    Place(m_network.dhcp, S(45) + S(5) + S(6), ip.bottom + S(3));
    Rect(m_network.prefixLength, S(5) + S(6) + S(75), Bottom(m_network.dhcp) + S(3), ip.right,
         Bottom(m_network.dhcp) + S(3) + H(m_network.prefixLength));
    const CIntRect advanced = m_network.advanced->GetControlRect();
    Rect(m_network.apply, advanced.left, advanced.bottom + S(5), advanced.right,
         advanced.bottom + S(5) + H(m_network.apply));
    for (int g = 0; g < kContacts; ++g) {
        CComboBoxControl* function = m_contactFunction[std::size_t(g)];
        // Contact rows start 70 below Upgrade Firmware, 30 apart; each preset list sits 25 px
        // right of its function list.
        const int32_t top = Bottom(m_upgradeFirmware) + S(70) + S(30) * g;
        Place(function, S(25) + S(6), top);
        Place(m_contactPreset[std::size_t(g)], function->GetControlRect().right + S(25), top);
    }
}

void CR7BControlPanel::LayoutPresets(int32_t bottom)
{
    LayoutPresetControls(bottom, S(400) + 3 * S(6), S(100) + S(80) + S(6));
}
