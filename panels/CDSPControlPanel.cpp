/*
 * Creates, places, shows and paints the controls of a DSP device panel made of input strips
 * followed by output strips, with EQ, dynamic EQ, preset, system and network pages. Build methods
 * make each control at the origin, bind it to an address of device key, channel, object type,
 * parameter and sub-index, and register it on page lists through Put; Layout helpers later size
 * and place it. m_channels keeps one record per channel and m_pages one control list per page,
 * with m_currentList naming the page shown. Show methods combine page and device restriction bits;
 * Paint methods draw the labels and boxes.
 */
#include "panels/CDSPControlPanel.h"

#include "comm/CDSPDevice.h"
#include "core/CCore.h"
#include "controls/CDEQControl.h"
#include "controls/CBarMeter.h"
#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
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
#include "foundation/ObjectType.h"
#include "panels/CR7APresetControl.h"
#include "panels/FourInputModelStyle.h"
#include "panels/FourInputPanelImages.h"
#include "platform/CPlatformApp.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <initializer_list>

namespace {

using enum ObjectType::Value;

// Opaque ARGB colours with alpha 0xFF in the top byte: one for the EQ summary buttons, and the
// grey of the response curves in graphs and summary thumbnails.
constexpr uint32_t kSummaryColour = 0xFF008000;
constexpr uint32_t kCurveGrey = 0xFFD0D0D0;
// Meter spans: the level meter covers the fader from 0 dB down to -30 dB, the reduction meter 10 dB.
constexpr int32_t kLevelRange = 3000;
constexpr int32_t kReductionRange = 1000;
// An output EQ of sixteen bands, then the crossover filters by sub-index; the offset gain's object type.
constexpr int kOutputBands = 16;
constexpr int kHighPassBand = 16;
constexpr int kLowPassBand = 17;
constexpr int32_t kOffsetGainObject = 13;

} // namespace

// Sets the band count and resets the five per-band vectors to that many null entries, so the EQ
// builders can store each band's controls by index; pointers held before are dropped from the
// vectors.
void CDSPControlPanel::ChannelControls::SetBands(int count)
{
    bands = count;
    const std::size_t n = std::size_t(count);
    bandType.assign(n, nullptr);
    bandGain.assign(n, nullptr);
    bandFreq.assign(n, nullptr);
    bandQ.assign(n, nullptr);
    bandBypass.assign(n, nullptr);
}

// Sizes one control list per page and one ChannelControls record per input and output, fixes the
// design and preferred size at 840 by 700 scaled for DPI, and takes a hold on the shared panel
// images that the destructor gives back. The device is dereferenced at once, so it must not be
// null.
CDSPControlPanel::CDSPControlPanel(IFamilyHost* owner, CDSPDevice* device, int pages, FourInputPanelImages& images,
                                   const FourInputModelStyle& style, int mainView)
    : CBaseControlPanel(dynamic_cast<CCore*>(owner)),
      m_pages(std::size_t(pages)),
      m_mainView(mainView),
      m_dspDevice(device),
      m_inputCount(device->GetInputCount()),
      m_outputCount(device->GetOutputCount()),
      m_images(images),
      m_style(style)
{
    // Inputs come first in m_channels, so an index ch below InputCount() is an input and the rest
    // are outputs; the builders and Show methods test exactly this split.
    m_channels.resize(std::size_t(ChannelCount()));
    m_font.Set("Oxygen", 8.0f, CColour(0xFFFFFFFF));
    // Frames, boxes and labels stay put between repaints: they are drawn once into the static layer.
    SetStaticLayerCaching(true);
    SetDesignSize(ScaleDpi(840), ScaleDpi(700));
    SetPreferredSize(ScaleDpi(840), ScaleDpi(700));
    // These mirror the design size and serve as the full-view rectangle for ApplySampleRate,
    // RelayoutForPage and RefreshShownPage, and as the extent of the painted boxes.
    m_viewWidth = ScaleDpi(840);
    m_viewHeight = ScaleDpi(700);
    m_images.Acquire();
}

// Controls are deleted before the images are released, since buttons, faders and knobs were handed
// image pointers from m_images through Image().
CDSPControlPanel::~CDSPControlPanel()
{
    DeleteAllControls();
    m_images.Release();
}

// The three colours are asked of the model style with this device at each call rather than kept in
// the panel.
uint32_t CDSPControlPanel::GetAccentColour() const
{
    return m_style.AccentColour(*m_dspDevice);
}

uint32_t CDSPControlPanel::GetBackgroundColour() const
{
    return m_style.BackgroundColour(*m_dspDevice);
}

uint32_t CDSPControlPanel::GetHighlightColour() const
{
    return m_style.HighlightColour(*m_dspDevice);
}

// Forces a full repaint of the level and reduction meters of every channel, on the strip page and
// the monitor page; a channel lacking one of these meters holds null there and is skipped.
void CDSPControlPanel::OnRefresh()
{
    for (ChannelControls& c : m_channels)
        for (CBarMeter* meter : std::initializer_list<CBarMeter*>{c.meter, c.monitorMeter, c.grMeter, c.monitorGrMeter})
            if (meter != nullptr)
                meter->RequestFullRepaint();
}

// Marks the band curves of every parametric EQ graph and every EQ summary thumbnail for
// rebuilding, as ApplySampleRate needs after changing the rate.
void CDSPControlPanel::InvalidateEQCurves()
{
    for (ChannelControls& c : m_channels) {
        if (c.peq != nullptr)
            c.peq->InvalidateBandCurves();
        if (c.eqSummary != nullptr)
            c.eqSummary->InvalidateBandCurves();
    }
}

void CDSPControlPanel::InvalidateDEQCurves()
{
    if (m_deqGraph != nullptr)
        m_deqGraph->InvalidateBandCurves();
}

// Sets the rate on each parametric EQ graph, invalidates the curves so they are recomputed at the
// new rate, then lays out the whole view again.
void CDSPControlPanel::ApplySampleRate(int rate)
{
    for (ChannelControls& c : m_channels)
        if (c.peq != nullptr)
            c.peq->sampleRate = rate;
    InvalidateEQCurves();
    const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
    Layout(&client);
}

// Rebuilds each input's compressor curve before refreshing its graph, so the refresh shows the
// current settings; outputs have no compressor graph and are skipped.
void CDSPControlPanel::RefreshCompressorGraphs()
{
    for (ChannelControls& c : m_channels)
        if (c.compGraph != nullptr) {
            c.compGraph->BuildCurve();
            c.compGraph->Refresh();
        }
}

// Turns the overlay of the other channels' curves, added by OverlayGraphsOfEachSide, on or off in
// every EQ graph and marks its curves for redrawing.
void CDSPControlPanel::ShowGlobalEQ(bool show)
{
    for (ChannelControls& c : m_channels)
        if (c.peq != nullptr) {
            c.peq->showOverlays = show;
            c.peq->InvalidateBandCurves();
        }
}

// Needs m_presetList, which BuildPresetsPage makes; the list decides whether the row can be
// renamed.
bool CDSPControlPanel::BeginPresetRename(int row)
{
    return m_presetList->BeginRename(row);
}

// Image id 0 stands for no image and yields null without asking the holder.
CImageHolder* CDSPControlPanel::Image(uint32_t id) const
{
    return id == 0 ? nullptr : m_images.Get(id);
}

int32_t CDSPControlPanel::ImageWidth(uint32_t id) const
{
    return m_images.Width(id);
}

int32_t CDSPControlPanel::ImageHeight(uint32_t id) const
{
    return m_images.Height(id);
}

// Every parameter address carries this device's key first, followed by the channel, object type,
// parameter, sub-index and extra.
CParamAddress CDSPControlPanel::Address(int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex,
                                        int32_t extra) const
{
    return CParamAddress(m_dspDevice->GetKey(), channel, objectType, paramId, subIndex, extra);
}

// Commands are addresses with channel -1 and object type 0; the sub-index and extra pick a pair,
// contact or channel where one command serves several, as in Command(command, pair) in
// BuildModeSelectors.
CParamAddress CDSPControlPanel::Command(int32_t id, int32_t subIndex, int32_t extra) const
{
    return Address(-1, 0, id, subIndex, extra);
}

// Makes a button at the origin and registers it on the given pages; layout gives it its real
// rectangle. Width and height are expected already scaled for DPI.
CButtonControl* CDSPControlPanel::MakeButton(const CParamAddress& address, int32_t width, int32_t height,
                                             uint32_t offImage, uint32_t onImage, uint32_t argb, int32_t style,
                                             const std::vector<int>& pages)
{
    return Put(std::make_unique<CButtonControl>(this, 0, 0, width, height, &address, Image(offImage), Image(onImage),
                                                argb, style),
               pages);
}

// Caption buttons have no off image, use the given lit image and the accent colour; a null caption
// skips SetCaption.
CButtonControl* CDSPControlPanel::MakeCaptionButton(int32_t command, int32_t width, int32_t height, const char* caption,
                                                    int32_t points, const std::vector<int>& pages, uint32_t lit,
                                                    int32_t style)
{
    CButtonControl* button = MakeButton(Command(command), width, height, 0, lit, GetAccentColour(), style, pages);
    if (caption != nullptr)
        button->SetCaption(caption);
    button->SetFontSize(points);
    return button;
}

CButtonControl* CDSPControlPanel::MakeViewButton(int32_t command, int32_t width, int32_t height, const char* caption,
                                                 int32_t points, const std::vector<int>& pages, uint32_t lit)
{
    return MakeCaptionButton(command, width, height, caption, points, pages, lit, CButtonControl::kViewStyle);
}

// Device name field, 500 by 25 scaled, in 14 points and limited to 49 characters.
CTextControl* CDSPControlPanel::MakeDeviceNameText(int32_t command, const std::vector<int>& pages)
{
    CTextControl* name = MakeText(Command(command), 0, 0, 0x440000, ScaleDpi(500), ScaleDpi(25), pages);
    name->SetFontSize(14.0f);
    name->SetMaxTextLength(49);
    return name;
}

// Makes the single dynamic EQ graph, first bound to channel 0 and sized 15 by 15 as a placeholder
// until layout; SelectDEQChannel rebinds it later. A selectedFill of 0 leaves the fourth colour
// unset.
void CDSPControlPanel::MakeDEQGraph(int page, uint32_t plot, uint32_t curve, uint32_t selectedFill)
{
    const CParamAddress graph = Address(0, kDeq, 5);
    m_deqGraph = Put(std::make_unique<CDEQControl>(this, 0, 0, ScaleDpi(15), ScaleDpi(15), &graph), {page}, true);
    m_deqGraph->SetColour1(CColour(plot));
    m_deqGraph->SetColour2(CColour(curve));
    m_deqGraph->SetColour3(CColour(GetBackgroundColour()));
    if (selectedFill != 0)
        m_deqGraph->SetColour4(CColour(selectedFill));
}

// Fills selectors from the last pair to the first, one combo box per pair offering Analogue (value
// 0) and AES (value 1), all on one page; the array's size sets how many are made.
void CDSPControlPanel::BuildModeSelectors(int32_t command, int page, ModeSelectors& selectors)
{
    const uint32_t accent = GetAccentColour();
    for (int pair = int(selectors.size()) - 1; pair >= 0; --pair) {
        const CParamAddress mode = Command(command, pair);
        auto selector = std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &mode, accent, 0);
        selector->AddItem("Analogue", 0);
        selector->AddItem("AES", 1);
        selectors[std::size_t(pair)] = Put(std::move(selector), {page});
    }
}

CTextControl* CDSPControlPanel::MakeText(const CParamAddress& address, int32_t minimum, int32_t maximum, int32_t style,
                                         int32_t width, int32_t height, const std::vector<int>& pages)
{
    return Put(std::make_unique<CTextControl>(this, &address, minimum, maximum, 0, style, 0, 0, width, height), pages);
}

// Refresh runs on every control of the shown page even when no list is given; with a list, only
// controls whose Refresh reported a change and that are visible add their redraw rectangle.
void CDSPControlPanel::RefreshCurrentList(std::vector<CIntRect>* changed)
{
    for (CBaseControl* control : *m_currentList)
        if (control->Refresh() && changed != nullptr && control->IsVisible())
            changed->push_back(control->GetRedrawRect());
}

// Reshows the current page and works out what to repaint: if the same controls keep their
// visibility and, for visible ones, their rectangles, only the rectangles of changed values come
// back; otherwise one full-view rectangle does. A control that became hidden, a switch to another
// page list or framesKept returning false each give the full view.
std::vector<CIntRect> CDSPControlPanel::RefreshShownPage(const std::function<void()>& showAgain,
                                                         const std::function<bool()>& framesKept)
{
    assert(CPlatformApp::IsUiThread() && "the panel refreshes on the user-interface thread only");
    struct Seen {
        bool visible;
        CIntRect rect;
    };
    // list stays bound to the vector shown before, even if showAgain moves m_currentList; the
    // pointer comparison below detects that move.
    const std::vector<CBaseControl*>& list = *m_currentList;
    std::vector<Seen> before;
    before.reserve(list.size());
    for (const CBaseControl* control : list)
        before.push_back({control->IsVisible(), control->GetControlRect()});

    showAgain();
    std::vector<CIntRect> values;
    RefreshCurrentList(&values);

    // A null framesKept counts as frames kept.
    bool same = (framesKept == nullptr || framesKept()) && &list == m_currentList && list.size() == before.size();
    // Hidden controls only need to stay hidden; their rectangle may move without forcing a full
    // repaint.
    for (std::size_t i = 0; i < list.size() && same; ++i)
        same = before[i].visible == list[i]->IsVisible() &&
               (!before[i].visible || before[i].rect == list[i]->GetControlRect());
    if (!same)
        return {CIntRect(0, 0, m_viewWidth, m_viewHeight)};
    return values;
}

// Pairs each dynamic EQ band control with its parameter id, the same ids MakeDEQBand gives them,
// so BindDEQBand and ShowDEQBands cover the same eleven controls.
std::array<std::pair<CBaseControl*, int32_t>, 11> CDSPControlPanel::DeqBand::Bindings() const
{
    return {{{type, 4},
             {maxEffect, 1},
             {frequency, 2},
             {q, 3},
             {bypass, 11},
             {threshold, 5},
             {attack, 7},
             {release, 8},
             {ratio, 6},
             {graph, 0},
             {mode, 10}}};
}

// Makes one band's controls for channel 0 with the band as sub-index, on the spec's pages;
// SelectDEQChannel rebinds them to the chosen channel. The graph receives the threshold maximum
// before the minimum, and the mode box offers the single-bit values 1, 2, 4 and 8.
CDSPControlPanel::DeqBand CDSPControlPanel::MakeDEQBand(int band, const DeqBandSpec& spec)
{
    const uint32_t accent = GetAccentColour();
    // Every value box of the band is 70 by 15 scaled with kValueStyle; only the parameter and
    // range differ.
    auto text = [&](int32_t param, int32_t minimum, int32_t maximum) {
        return MakeText(Address(0, kDeq, param, band), minimum, maximum, kValueStyle, ScaleDpi(70), ScaleDpi(15),
                        spec.pages);
    };
    DeqBand d;
    const CParamAddress type = Address(0, kDeq, 4, band);
    d.type = Put(
        std::make_unique<CEQTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &type, accent, spec.typeStyle),
        spec.pages);
    d.maxEffect = text(1, 600, 1800);
    d.frequency = text(2, 2000, 2000000);
    d.q = text(3, 40, 12800);
    d.bypass = MakeButton(Address(0, kDeq, 11, band), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, spec.pages);
    d.threshold = text(5, spec.thresholdMinimum, spec.thresholdMaximum);
    d.attack = text(7, 100, spec.attackMaximum);
    d.release = text(8, 200, spec.releaseMaximum);
    d.ratio = text(6, 2, 16);
    const CParamAddress dynamics = Address(0, kDeq, 0, band);
    d.graph = Put(std::make_unique<CCompGraphControl>(this, 0, 0, ScaleDpi(52), ScaleDpi(52), &dynamics,
                                                      spec.graphStyle, spec.thresholdMaximum, spec.thresholdMinimum,
                                                      CColour(spec.curveColour), CColour(spec.graphColour)),
                  spec.pages);
    const CParamAddress mode = Address(0, kDeq, 10, band);
    d.mode =
        Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(70), ScaleDpi(15), &mode, accent, 0), spec.pages);
    d.mode->AddItem("Boost Above", 1);
    d.mode->AddItem("Cut Above", 2);
    d.mode->AddItem("Boost Below", 4);
    d.mode->AddItem("Cut Below", 8);
    return d;
}

// Points every control of the band at the given channel, keeping its parameter id and using band
// as sub-index.
void CDSPControlPanel::BindDEQBand(const DeqBand& controls, int channel, int band) const
{
    for (const auto& [control, param] : controls.Bindings()) {
        const CParamAddress address = Address(channel, kDeq, param, band);
        control->SetAddress(&address);
    }
}

// Shows or hides all eleven controls of each band; Show skips null ones.
void CDSPControlPanel::ShowDEQBands(std::span<const DeqBand> bands, bool visible)
{
    for (const DeqBand& band : bands)
        for (const auto& [control, param] : band.Bindings())
            Show(control, visible);
}

// Switches the dynamic EQ page to a channel. The graph's bands are cleared and its address set
// before the controls are rebound, and addBands runs after every set is bound, so it fills an
// empty graph for the new channel. Each span is numbered from sub-index 0. Only input headings are
// touched: the chosen input's shows unless headingBits is restricted, and all others hide, so
// choosing an output hides them all.
void CDSPControlPanel::SelectDEQChannel(int channel, std::initializer_list<std::span<const DeqBand>> sets,
                                        const std::function<void()>& addBands, uint32_t headingBits)
{
    m_deqGraph->RemoveAllBands();
    const CParamAddress graph = Address(channel, kDeq, 5);
    m_deqGraph->SetAddress(&graph);
    for (std::span<const DeqBand> bands : sets)
        for (std::size_t k = 0; k < bands.size(); ++k)
            BindDEQBand(bands[k], channel, int(k));
    addBands();
    m_deqGraph->InvalidateBandCurves();
    for (int i = 0; i < InputCount(); ++i)
        Show(m_channels[std::size_t(i)].heading, i == channel && !Restricted(headingBits));
}

// Builds one channel strip: select button, gain, fader, meters, name, mute, delay, polarity, then
// either the compressor and this input's crosspoints or the output limiter, and last the EQ
// summary. Controls given strip appear on the strip page and, when monitorPage is not negative, on
// the monitor page too; compressor, crosspoints and the limiter settings after its threshold stay
// on the strip page.
void CDSPControlPanel::BuildStrip(int ch, const StripSpec& spec)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const int inputs = InputCount();
    const bool input = ch < inputs;
    const uint32_t accent = GetAccentColour();
    const bool monitor = spec.monitorPage >= 0;
    const int own = spec.stripPage;
    const std::vector<int> strip = monitor ? std::vector<int>{own, spec.monitorPage} : std::vector<int>{own};

    if (spec.heading) {
        c.heading = MakeText(Address(-1, ch, spec.headingCommand), 0, 0, 0x840004, ScaleDpi(250), ScaleDpi(25),
                             spec.selectPages);
        c.heading->SetFontSize(11.0f);
    }

    c.select = MakeButton(Address(-1, ch, spec.selectCommand), ScaleDpi(30), ScaleDpi(20), 0, spec.litImage, accent,
                          CButtonControl::kViewStyle, spec.selectPages);
    // Inputs are lettered from A; outputs restart at A when outputLetters is set, else are
    // numbered from 1. With 4 inputs, channel 5 is the second output: caption B, or 2.
    char caption[16];
    if (input)
        std::snprintf(caption, sizeof caption, "%c", 'A' + ch);
    else if (spec.outputLetters)
        std::snprintf(caption, sizeof caption, "%c", 'A' + (ch - inputs));
    else
        std::snprintf(caption, sizeof caption, "%d", ch - inputs + 1);
    c.select->SetCaption(caption);

    c.gainText = MakeText(Address(ch, kGain, 0), -3000, 1500, kValueStyle, ScaleDpi(52), ScaleDpi(15), strip);
    // Inputs and outputs use different knob images, while the fader width is taken from the input
    // knob's image for both.
    const uint32_t knob = input ? 4022 : 4029;
    const CParamAddress gain = Address(ch, kGain, 0);
    c.fader = Put(
        std::make_unique<CFaderControl>(this, Image(knob), &gain, 0, 1500, -3000, 0, 0, ImageWidth(4022), 200), strip);

    // Both meters read the same level address; the segmented one is 15 scaled pixels wide and is
    // registered only on the monitor page.
    const CParamAddress level = Address(ch, kLevel, 0);
    c.meter = Put(
        std::make_unique<CMeterControl>(this, &level, 0, kLevelRange, 0, 0, ScaleDpi(spec.meterWidth), ScaleDpi(200)),
        {own}, true);
    if (monitor)
        c.monitorMeter = Put(std::make_unique<CMeterControl>(this, &level, CMeterControl::STYLE_SEGMENTED, kLevelRange,
                                                             0, 0, ScaleDpi(15), ScaleDpi(200)),
                             {spec.monitorPage}, true);
    // Only outputs get gain reduction meters, again one for the strip page and one for the monitor
    // page.
    if (!input) {
        const CParamAddress reduction = Address(ch, kReduction, 0);
        c.grMeter = Put(std::make_unique<CGRMeterControl>(this, &reduction, 0, kReductionRange, 0, 0,
                                                          ScaleDpi(spec.meterWidth), ScaleDpi(30)),
                        {own}, true);
        if (monitor)
            c.monitorGrMeter =
                Put(std::make_unique<CGRMeterControl>(this, &reduction, CGRMeterControl::STYLE_SEGMENTED,
                                                      kReductionRange, 0, 0, ScaleDpi(15), ScaleDpi(200)),
                    {spec.monitorPage}, true);
    }

    // Outputs can take their name from a separate run of slots: with firstOutputNameSlot 8 and 4
    // inputs, channel 5 uses slot 9. Inputs, and outputs when the value is negative, use their
    // channel index.
    const int32_t nameSlot = !input && spec.firstOutputNameSlot >= 0 ? spec.firstOutputNameSlot + ch - inputs : ch;
    c.name = MakeText(Address(-1, nameSlot, spec.nameCommand), 0, spec.nameMaximum, kValueStyle, ScaleDpi(60),
                      ScaleDpi(15), strip);
    c.name->SetFillColour(CColour(0xFFDDDDDD));
    c.name->SetFontSize(8.0f);
    c.name->SetTextColour(CColour(0xFF000000));
    if (spec.nameMaxLength > 0)
        c.name->SetMaxTextLength(spec.nameMaxLength);

    c.mute = MakeButton(Address(ch, kGain, 1), ScaleDpi(52), ScaleDpi(15), 4024, 4023, 0xFF800000, 0, strip);
    c.delay = MakeText(Address(ch, kDelay, 0), 0, input ? spec.inputDelayMaximum : spec.outputDelayMaximum, kValueStyle,
                       ScaleDpi(60), ScaleDpi(15), strip);
    c.polarity = MakeButton(Address(ch, kGain, 2), ScaleDpi(52), ScaleDpi(15), 4059, 4058, 0xFFD0D000, 0, strip);

    if (input) {
        const int32_t max = spec.compMaxLevel;
        // INT32_MIN in compMinLevel asks for a derived minimum 5200 below the maximum, so a
        // maximum of 0 gives -5200.
        const int32_t min = spec.compMinLevel == INT32_MIN ? max - 5200 : spec.compMinLevel;
        const CParamAddress comp = Address(ch, kCompressor, 0);
        c.compGraph =
            Put(std::make_unique<CCompGraphControl>(
                    this, 0, 0, ScaleDpi(52), ScaleDpi(52), &comp, spec.compGraphStyle, max, min,
                    CColour(spec.compCurveColour),
                    CColour(spec.compGraphDark != 0 ? spec.compGraphDark : Style().GraphDarkColour(*m_dspDevice))),
                {own}, true);
        // The five compressor boxes are ordered to match the names PaintCompressorLabels draws
        // (Threshold, Attack, Release, Ratio, Knee); their parameter ids are 0, 2, 3, 1 and 4.
        c.comp[0] = MakeText(comp, min, max, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.comp[1] = MakeText(Address(ch, kCompressor, 2), 100, 100000, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.comp[2] = MakeText(Address(ch, kCompressor, 3), 200, 720000, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.comp[3] = MakeText(Address(ch, kCompressor, 1), 1, 16, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.comp[4] = MakeText(Address(ch, kCompressor, 4), 0, 1200, 0x14A3101, ScaleDpi(52), ScaleDpi(15), {own});

        // The crosspoints of this input, one per output; they live in the output strips.
        for (int o = 0; o < OutputCount(); ++o) {
            ChannelControls& out = m_channels[std::size_t(inputs + o)];
            // resize keeps entries already set by earlier inputs, so each input fills only its own
            // column ch in every output's crosspoint vectors.
            out.xpKnob.resize(std::size_t(inputs), nullptr);
            out.xpText.resize(std::size_t(inputs), nullptr);
            out.xpButton.resize(std::size_t(inputs), nullptr);
            // The crosspoint address names the output channel and matrix object, with the device
            // key as sub-index and this input as extra.
            const CParamAddress xpGain = Address(inputs + o, kMatrix, 0, m_dspDevice->GetKey(), ch);
            auto xpKnob = std::make_unique<CKnobControl>(this, Image(4045), &xpGain, 0, -4500, 0, 0, 0, ScaleDpi(34),
                                                         ScaleDpi(34));
            xpKnob->SetArcWidth(6);
            out.xpKnob[std::size_t(ch)] = Put(std::move(xpKnob), {own});
            out.xpText[std::size_t(ch)] = MakeText(xpGain, -4500, 0, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
            // Crosspoint buttons are optional; ShowMainStrips shows them in place of knob and text
            // when the matrix is not in mix mode.
            if (spec.crosspointButtons)
                out.xpButton[std::size_t(ch)] =
                    MakeButton(Address(inputs + o, kMatrix, 1, m_dspDevice->GetKey(), ch), ScaleDpi(ImageWidth(4078)),
                               ScaleDpi(ImageHeight(4078)), 4078, 4077, 0, 0xC, {own});
        }
    } else {
        // The limiter threshold box is on the strip and monitor pages; the other four limiter
        // settings stay on the strip page.
        c.limiterAuto = MakeButton(Address(ch, kLimiter, 5), ScaleDpi(52), ScaleDpi(15), 4061, 4060, 0, 0, {own});
        c.limiter[0] = MakeText(Address(ch, kLimiter, 0), -3000, spec.limiterMaxLevel, kValueStyle, ScaleDpi(52),
                                ScaleDpi(15), strip);
        c.limiter[1] = MakeText(Address(ch, kLimiter, 1), 100, 100000, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.limiter[2] = MakeText(Address(ch, kLimiter, 2), 2, 32, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.limiter[3] = MakeText(Address(ch, kLimiter, 3), 200, 1200, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
        c.limiter[4] = MakeText(Address(ch, kLimiter, 4), 2, 32, kValueStyle, ScaleDpi(52), ScaleDpi(15), {own});
    }

    // The summary command carries sub-index 1 and the channel as extra, so each strip's thumbnail
    // addresses its own channel; the EQ builders later add filter bands to it.
    const CParamAddress summary = Command(spec.eqSummaryCommand, 1, ch);
    c.eqSummary = Put(std::make_unique<CEQButtonControl>(this, 0, 0, ScaleDpi(50), ScaleDpi(30), &summary), strip);
    c.eqSummary->SetColour(kSummaryColour);
    c.eqSummary->SetCurveColour(CColour(kCurveGrey));
}

// Builds the sixteen-band EQ of an output, on one page, with fixed ranges and styles. The
// channel's strip must already exist, because each filter block is also added to its eqSummary.
// Returns the offset gain box, or null when offsetGainPages is empty; it is not stored in the
// channel record.
CTextControl* CDSPControlPanel::BuildOutputEQ(int ch, const OutputEQSpec& spec)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const uint32_t accent = GetAccentColour();
    const std::vector<int> eq = {spec.page};

    const CParamAddress graph = Address(ch, kFilter, 99);
    c.peq = Put(std::make_unique<CPEQControl>(this, &graph, CIntRect(0, 0, ScaleDpi(15), ScaleDpi(15))), eq);
    c.peq->SetBackgroundColour(CColour(Style().GraphDarkColour(*m_dspDevice)));
    c.peq->SetOverlayColour(CColour(Style().GraphLightColour(*m_dspDevice)));
    c.peq->SetResponseColour(CColour(kCurveGrey));
    c.bypassAll = MakeButton(Address(ch, -1, spec.bypassAllParam), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, eq);
    c.forceFlat = MakeButton(Command(spec.forceFlatCommand, ch), ScaleDpi(spec.forceFlatWidth), ScaleDpi(30), 0,
                             spec.forceFlatLit, 0, 0, eq);
    c.forceFlat->SetCaption("Force Flat");
    c.forceFlat->SetFontSize(7);
    CTextControl* offsetGain = nullptr;
    if (!spec.offsetGainPages.empty())
        offsetGain = MakeText(Address(ch, kOffsetGainObject, 0), -3000, 1500, kValueStyle, ScaleDpi(60), ScaleDpi(15),
                              spec.offsetGainPages);

    c.SetBands(kOutputBands);
    for (int b = 0; b < c.bands; ++b) {
        const std::size_t i = std::size_t(b);
        const CParamAddress type = Address(ch, kFilter, 4, b);
        c.bandType[i] = Put(std::make_unique<CEQTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &type,
                                                                   accent, spec.bandTypeStyle),
                            eq);
        c.bandGain[i] = MakeText(Address(ch, kFilter, 1, b), -3000, 1500, 0x4A0101, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandFreq[i] = MakeText(Address(ch, kFilter, 2, b), 2000, 2000000, 0x024A0101, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandQ[i] = MakeText(Address(ch, kFilter, 3, b), 40, 12800, kValueStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandBypass[i] = MakeButton(Address(ch, kFilter, 5, b), ScaleDpi(15), ScaleDpi(15), 4101, 4100, 0, 0, eq);
        // filter(b) may give null; the band's controls still exist, but neither graph nor
        // thumbnail gets a curve for it.
        if (const CFilterObj* block = spec.filter(b)) {
            c.peq->AddBand(block);
            c.eqSummary->AddBand(block);
        }
    }
    // The crossover filters join the graph first and the thumbnail after.
    for (int band : {kHighPassBand, kLowPassBand})
        if (const CFilterObj* block = spec.filter(band))
            c.peq->AddBand(block);
    for (int band : {kHighPassBand, kLowPassBand})
        if (const CFilterObj* block = spec.filter(band))
            c.eqSummary->AddBand(block);
    // This builder makes a bypass button only for the low pass; hpBypass stays null for these
    // channels.
    const CParamAddress hpType = Address(ch, kFilter, 4, kHighPassBand);
    c.hpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &hpType, nullptr,
                                                             nullptr, CColour(accent), spec.highPassStyle),
                   eq);
    const CParamAddress lpType = Address(ch, kFilter, 4, kLowPassBand);
    c.lpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &lpType, nullptr,
                                                             nullptr, CColour(accent), spec.lowPassStyle),
                   eq);
    c.hpFreq =
        MakeText(Address(ch, kFilter, 2, kHighPassBand), 1000, 2000000, 0x024A0101, ScaleDpi(70), ScaleDpi(15), eq);
    c.lpFreq =
        MakeText(Address(ch, kFilter, 2, kLowPassBand), 2000, 2000000, 0x024A0101, ScaleDpi(70), ScaleDpi(15), eq);
    c.lpBypass = MakeButton(Address(ch, kFilter, 5, kLowPassBand), ScaleDpi(15), ScaleDpi(15), 4101, 4100, 0, 0, eq);
    return offsetGain;
}

// Builds EQ controls for any channel with spec.bands bands; inputs get only a high-pass crossover,
// outputs both high and low pass. BuildStrip must have run for the channel first, since the bands
// are added to c.eqSummary.
void CDSPControlPanel::BuildChannelEQ(int ch, const ChannelEQSpec& spec)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const uint32_t accent = GetAccentColour();
    const bool input = ch < InputCount();
    const std::vector<int> eq = {spec.page};

    const CParamAddress graph = Address(ch, kFilter, 99);
    c.peq = Put(std::make_unique<CPEQControl>(this, &graph, CIntRect(0, 0, ScaleDpi(15), ScaleDpi(15))), eq);
    c.peq->SetBackgroundColour(CColour(Style().GraphDarkColour(*m_dspDevice)));
    c.peq->SetOverlayColour(CColour(Style().GraphLightColour(*m_dspDevice)));
    c.peq->SetResponseColour(CColour(spec.responseColour));
    if (spec.selectedFill != 0)
        c.peq->SetSelectedFillColour(CColour(spec.selectedFill));
    c.bypassAll = MakeButton(Address(ch, -1, spec.bypassAllParam), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, eq);
    c.forceFlat =
        MakeButton(Command(spec.forceFlatCommand, ch), ScaleDpi(50), ScaleDpi(30), 0, spec.forceFlatLit, 0, 0, eq);
    c.forceFlat->SetCaption("Force Flat");
    c.forceFlat->SetFontSize(7);
    // The pane is made before the bands, so that they draw over it.
    if (!input && spec.pane != 0) {
        const CParamAddress blank = Address(0, 0, 0);
        c.eqPane = Put(
            std::make_unique<CImageControl>(this, 0, 0, ImageWidth(4119), ImageHeight(4119), &blank, Image(spec.pane)),
            eq);
    }

    c.SetBands(spec.bands);
    for (int b = 0; b < c.bands; ++b) {
        const std::size_t i = std::size_t(b);
        const CParamAddress type = Address(ch, kFilter, 4, b);
        c.bandType[i] = Put(std::make_unique<CEQTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &type,
                                                                   accent, spec.bandTypeStyle),
                            eq);
        c.bandGain[i] =
            MakeText(Address(ch, kFilter, 1, b), -3000, 1500, spec.gainStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandFreq[i] =
            MakeText(Address(ch, kFilter, 2, b), 2000, 2000000, spec.frequencyStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandQ[i] = MakeText(Address(ch, kFilter, 3, b), 40, 12800, kValueStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandBypass[i] =
            MakeButton(Address(ch, kFilter, 5, b), ScaleDpi(15), ScaleDpi(15), spec.bypassOff, spec.bypassOn, 0, 0, eq);
        if (const CFilterObj* block = spec.filter(b)) {
            c.peq->AddBand(block);
            c.eqSummary->AddBand(block);
        }
    }

    // The crossover filters follow the bands, in the graph and the summary alike.
    const int hp = c.bands;
    const int lp = hp + 1;
    // Crossover sub-indices follow the last band: with 8 bands the high pass is 8 and the low pass
    // 9. For inputs the loop stops after the high pass.
    for (int band = hp; band <= (input ? hp : lp); ++band)
        if (const CFilterObj* block = spec.filter(band)) {
            c.peq->AddBand(block);
            c.eqSummary->AddBand(block);
        }
    const CParamAddress hpType = Address(ch, kFilter, 4, hp);
    c.hpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &hpType, nullptr,
                                                             nullptr, CColour(accent), spec.highPassStyle),
                   eq);
    c.hpFreq =
        MakeText(Address(ch, kFilter, 2, hp), 1000, 2000000, spec.crossoverStyle, ScaleDpi(70), ScaleDpi(15), eq);
    // Inputs end here with a high-pass bypass; outputs get no high-pass bypass and continue with
    // the low-pass controls.
    if (input) {
        c.hpBypass = MakeButton(Address(ch, kFilter, 5, hp), ScaleDpi(15), ScaleDpi(15), spec.bypassOff, spec.bypassOn,
                                0, 0, eq);
        return;
    }
    const CParamAddress lpType = Address(ch, kFilter, 4, lp);
    c.lpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &lpType, nullptr,
                                                             nullptr, CColour(accent), spec.lowPassStyle),
                   eq);
    c.lpFreq =
        MakeText(Address(ch, kFilter, 2, lp), 2000, 2000000, spec.crossoverStyle, ScaleDpi(70), ScaleDpi(15), eq);
    c.lpBypass =
        MakeButton(Address(ch, kFilter, 5, lp), ScaleDpi(15), ScaleDpi(15), spec.bypassOff, spec.bypassOn, 0, 0, eq);
}

// Lets every EQ graph overlay the graphs of the other channels on its side, inputs with inputs and
// outputs with outputs; with 4 inputs and 4 outputs each graph gets 3 overlays. Every channel's
// peq must exist, so this runs after all EQs are built.
void CDSPControlPanel::OverlayGraphsOfEachSide()
{
    const int inputs = InputCount();
    for (int a = 0; a < ChannelCount(); ++a)
        for (int b = 0; b < ChannelCount(); ++b)
            if (a != b && (a < inputs) == (b < inputs))
                m_channels[std::size_t(a)].peq->AddOverlayGraph(m_channels[std::size_t(b)].peq);
}

// Builds, from the last contact to the first, a function selector and a preset selector per
// contact on one page. Presets are listed as 1 to 10 while their values are 0 to 9.
void CDSPControlPanel::BuildContactSelectors(int32_t functionCommand, int32_t presetCommand, int page,
                                             ContactSelectors& functions, ContactSelectors& presets)
{
    const uint32_t accent = GetAccentColour();
    for (int g = int(functions.size()) - 1; g >= 0; --g) {
        const CParamAddress function = Command(functionCommand, g);
        auto selector =
            std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(190), ScaleDpi(15), &function, accent, 0);
        selector->AddItem("Disabled", 0);
        // Only the first contact can mute the device on a fire alarm.
        if (g == 0) {
            selector->AddItem("Fire Alarm Mute Contact Closed", 1);
            selector->AddItem("Fire Alarm Mute Contact Open", 2);
        }
        selector->AddItem("Preset Recall Contact Closed", 3);
        functions[std::size_t(g)] = Put(std::move(selector), {page});

        const CParamAddress preset = Command(presetCommand, g);
        auto list = std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(50), ScaleDpi(15), &preset, accent, 0);
        for (int v = 0; v < 10; ++v)
            list->AddItem(std::to_string(v + 1), v);
        presets[std::size_t(g)] = Put(std::move(list), {page});
    }
}

// Reshows the current page and treats the frames as kept only if the selected channel and the lock
// button's caption are still those from before the call; both lambdas capture by reference and run
// before this call returns.
std::vector<CIntRect> CDSPControlPanel::RefreshShownPage(const CButtonControl* lockButton)
{
    const int channel = m_selectedChannel;
    const std::string lockCaption = lockButton != nullptr ? lockButton->GetCaption() : std::string();
    return RefreshShownPage([&] { ShowPage(m_currentPage); },
                            [&] {
                                return channel == m_selectedChannel &&
                                       (lockButton == nullptr || lockCaption == lockButton->GetCaption());
                            });
}

// Draws the image stretched to rect; id 0 or a holder without an image draws nothing, and a failed
// draw is passed to the graphics' Check.
void CDSPControlPanel::DrawPicture(uint32_t id, const CIntRect& rect)
{
    CImageHolder* image = Image(id);
    if (image == nullptr || image->GetImage() == nullptr)
        return;
    GetGraphics()->Check(GetGraphics()->Get()->DrawImage(image->GetImage(), Gdiplus::REAL(rect.left),
                                                         Gdiplus::REAL(rect.top), Gdiplus::REAL(rect.Width()),
                                                         Gdiplus::REAL(rect.Height())));
}

// Makes the header on every page of spec.allPages: the ID tab first, then one page tab per caption
// with command ids counting up from firstPage, the routing-mode and current-preset texts, and the
// Routing and Limiters tabs. The Routing Wizard button sits on page list 0 only.
void CDSPControlPanel::BuildHeaderControls(const HeaderSpec& spec)
{
    const uint32_t accent = GetAccentColour();
    auto tab = [&](int32_t id, const char* caption, uint32_t lit, int32_t style) {
        CButtonControl* button =
            MakeButton(Command(id), ScaleDpi(50), ScaleDpi(20), 0, lit, accent, style, spec.allPages);
        button->SetCaption(caption);
        button->SetFontSize(9);
        return button;
    };
    m_idButton = tab(spec.identify, "ID", 0, 0);
    for (std::size_t i = 0; i < spec.pageCaptions.size(); ++i)
        m_pageButtons.push_back(
            tab(spec.firstPage + int32_t(i), spec.pageCaptions[i], spec.litImage, CButtonControl::kViewStyle));
    m_routingModeText = MakeText(Command(spec.routingMode), 0, 0, 0x440004, ScaleDpi(300), ScaleDpi(15), spec.allPages);
    m_currentPresetText = MakeText(Command(spec.currentPreset), 0, 0, 0x440004, ScaleDpi(spec.currentPresetWidth),
                                   ScaleDpi(15), spec.allPages);
    m_routingButton = tab(spec.routing, "Routing", spec.litImage, CButtonControl::kViewStyle);
    m_limitersButton = tab(spec.limiters, "Limiters", spec.litImage, CButtonControl::kViewStyle);

    m_routingWizard = MakeButton(Command(spec.routingWizard), ScaleDpi(100), ScaleDpi(15), 0, 0, accent, 0, {0});
    m_routingWizard->SetCaption("Routing Wizard");
    m_routingWizard->SetFontSize(8);
}

// Finds the preset page button bound to a command id by comparing parameter ids; buttons not made
// are skipped, and null comes back when none matches.
CButtonControl* CDSPControlPanel::PresetsButton(int32_t command) const
{
    for (CButtonControl* button :
         {m_store, m_recall, m_delete, m_rename, m_savePreset, m_openPreset, m_reset, m_openLibrary, m_saveLibrary})
        if (button != nullptr && button->GetAddress().GetParamId() == command)
            return button;
    return nullptr;
}

// Derives the preset commands from the store command by fixed offsets. With store 100: recall 101,
// delete 102, rename 103, list 105, open preset 111, save preset 112, reset 113, save library 115,
// open library 116.
CDSPControlPanel::PresetsSpec CDSPControlPanel::NumberedPresets(int page, int32_t store, int slots)
{
    return {.page = page,
            .store = store,
            .recall = store + 1,
            .erase = store + 2,
            .rename = store + 3,
            .list = store + 5,
            .savePreset = store + 12,
            .openPreset = store + 11,
            .reset = store + 13,
            .openLibrary = store + 16,
            .saveLibrary = store + 15,
            .slots = slots};
}

// Looks up a header button by command id in this order: page tabs, then Routing, Limiters, ID and
// Routing Wizard, then the caller's extras; the first match wins.
CButtonControl* CDSPControlPanel::HeaderButton(int32_t command, std::initializer_list<CButtonControl*> others) const
{
    auto bound = [command](CButtonControl* button) {
        return button != nullptr && button->GetAddress().GetParamId() == command;
    };
    for (CButtonControl* button : m_pageButtons)
        if (bound(button))
            return button;
    for (CButtonControl* button : {m_routingButton, m_limitersButton, m_idButton, m_routingWizard})
        if (bound(button))
            return button;
    for (CButtonControl* button : others)
        if (bound(button))
            return button;
    return nullptr;
}

// Builds the preset page: four captioned action buttons, the preset list with spec.slots rows, and
// the file buttons sized from their images. A negative spec.reset leaves m_reset null, which Show
// and Place then skip.
void CDSPControlPanel::BuildPresetsPage(const PresetsSpec& spec)
{
    const uint32_t accent = GetAccentColour();
    auto captioned = [&](int32_t id, int32_t width, int32_t height, const char* caption) {
        CButtonControl* button =
            MakeButton(Command(id), ScaleDpi(width), ScaleDpi(height), 0, 0, accent, 0, {spec.page});
        button->SetCaption(caption);
        button->SetFontSize(8);
        return button;
    };
    m_store = captioned(spec.store, 60, 20, "Store");
    m_recall = captioned(spec.recall, 60, 20, "Recall");
    m_delete = captioned(spec.erase, 60, 20, "Delete");
    m_rename = captioned(spec.rename, 60, 20, "Rename");

    const CParamAddress list = Command(spec.list);
    m_presetList = Put(
        std::make_unique<CR7APresetControl>(this, &list, spec.slots, 0, CIntRect(0, 0, ScaleDpi(300), ScaleDpi(250))),
        {spec.page});
    m_presetList->SetSelectionColour(accent);

    // File buttons use one image for both their off and lit states.
    auto file = [&](int32_t id, uint32_t image) {
        return MakeButton(Command(id), ScaleDpi(ImageWidth(image)), ScaleDpi(ImageHeight(image)), image, image, accent,
                          0, {spec.page});
    };
    m_savePreset = file(spec.savePreset, 4064);
    m_openPreset = file(spec.openPreset, 4063);
    if (spec.reset >= 0)
        m_reset = captioned(spec.reset, 200, 30, "Reset Current Settings to Default");
    m_openLibrary = file(spec.openLibrary, 4063);
    m_saveLibrary = file(spec.saveLibrary, 4064);
}

// Makes the network group on the given pages: Advanced, a DHCP check box, IP address and prefix
// length texts (prefix range 0 to 24), and an Apply button with STYLE_NO_UNDO.
CDSPControlPanel::NetworkControls CDSPControlPanel::BuildNetworkGroup(const NetworkEvents& events,
                                                                      const std::vector<int>& pages)
{
    NetworkControls made;
    // Sizes are scaled here because MakeCaptionButton passes them on as given.
    made.advanced = MakeCaptionButton(events.advanced, ScaleDpi(50), ScaleDpi(15), "Advanced", 8, pages);
    const CParamAddress dhcp = Command(events.dhcp);
    made.dhcp =
        Put(std::make_unique<CCheckBoxControl>(this, "", &dhcp, 0x40001, 0, 0, ScaleDpi(10), ScaleDpi(10)), pages);
    made.dhcp->SetFontSize(8.0f);
    made.ipAddress = MakeText(Command(events.ipAddress), 0, 0, 0x440000, ScaleDpi(100), ScaleDpi(15), pages);
    made.prefixLength = MakeText(Command(events.prefixLength), 0, 24, 0x440000, ScaleDpi(50), ScaleDpi(15), pages);
    made.apply = MakeCaptionButton(events.apply, ScaleDpi(80), ScaleDpi(15), "Apply", 8, pages, 0,
                                   CButtonControl::STYLE_NO_UNDO);
    return made;
}

bool CDSPControlPanel::Restricted(uint32_t bits) const
{
    return m_dspDevice->Restricts(bits);
}

// Builds a mask of restricted bits by probing each of the 32 bits alone; if only bits 0 and 3 are
// restricted the result is 9.
uint32_t CDSPControlPanel::RestrictedBits() const
{
    uint32_t bits = 0;
    for (int b = 0; b < 32; ++b)
        if (Restricted(1u << b))
            bits |= 1u << b;
    return bits;
}

// Appends the limiter threshold box of each output, in channel order.
void CDSPControlPanel::AppendLimiterThresholds(std::vector<CBaseControl*>& order) const
{
    for (int ch = InputCount(); ch < ChannelCount(); ++ch)
        order.push_back(m_channels[std::size_t(ch)].limiter[0]);
}

// Appends, across all channels, first every delay box, then every gain box, then every name.
void CDSPControlPanel::AppendStrips(std::vector<CBaseControl*>& order) const
{
    for (const ChannelControls& c : m_channels)
        order.push_back(c.delay);
    for (const ChannelControls& c : m_channels)
        order.push_back(c.gainText);
    for (const ChannelControls& c : m_channels)
        order.push_back(c.name);
}

// Main page order: each input's compressor threshold, then in routing view the crosspoint texts
// grouped by input and running over the outputs, otherwise the output limiter thresholds, then the
// delay, gain and name rows.
void CDSPControlPanel::AppendMainTabOrder(std::vector<CBaseControl*>& order, bool routingView) const
{
    const int inputs = InputCount();
    for (int ch = 0; ch < inputs; ++ch)
        order.push_back(m_channels[std::size_t(ch)].comp[0]);
    if (routingView) {
        for (int i = 0; i < inputs; ++i)
            for (int ch = inputs; ch < ChannelCount(); ++ch)
                order.push_back(m_channels[std::size_t(ch)].xpText[std::size_t(i)]);
    } else {
        AppendLimiterThresholds(order);
    }
    AppendStrips(order);
}

// Appends nothing while no valid channel is selected, for example with m_selectedChannel -1.
void CDSPControlPanel::AppendEQTabOrder(std::vector<CBaseControl*>& order) const
{
    if (m_selectedChannel < 0 || m_selectedChannel >= ChannelCount())
        return;
    AppendChannelEQTabOrder(order, m_channels[std::size_t(m_selectedChannel)], nullptr);
}

// EQ tab order: high-pass frequency, the optional afterHighPass control, then for each band gain,
// Q and frequency, and the low-pass frequency when the channel has one.
void CDSPControlPanel::AppendChannelEQTabOrder(std::vector<CBaseControl*>& order, const ChannelControls& c,
                                               CBaseControl* afterHighPass)
{
    order.push_back(c.hpFreq);
    if (afterHighPass != nullptr)
        order.push_back(afterHighPass);
    for (int b = 0; b < c.bands; ++b) {
        order.push_back(c.bandGain[std::size_t(b)]);
        order.push_back(c.bandQ[std::size_t(b)]);
        order.push_back(c.bandFreq[std::size_t(b)]);
    }
    if (c.lpFreq != nullptr)
        order.push_back(c.lpFreq);
}

// Appends, for count outputs starting at channel first, row by row: limiter thresholds, offset
// gains, delays, gains and names. offsetGains must hold count entries, matched to the strips by
// position.
void CDSPControlPanel::AppendOutputStripTabOrder(std::vector<CBaseControl*>& order, int first, int count,
                                                 CTextControl* const* offsetGains) const
{
    auto strip = [&](int k) -> const ChannelControls& { return m_channels[std::size_t(first + k)]; };
    for (int k = 0; k < count; ++k)
        order.push_back(strip(k).limiter[0]);
    for (int k = 0; k < count; ++k)
        order.push_back(offsetGains[k]);
    for (int k = 0; k < count; ++k)
        order.push_back(strip(k).delay);
    for (int k = 0; k < count; ++k)
        order.push_back(strip(k).gainText);
    for (int k = 0; k < count; ++k)
        order.push_back(strip(k).name);
}

void CDSPControlPanel::AppendMonitorTabOrder(std::vector<CBaseControl*>& order) const
{
    AppendLimiterThresholds(order);
    AppendStrips(order);
}

// Shows or hides page list 0 and then each channel's strip controls, each gated by show and its
// restriction bit. Crosspoints also need routingView and no crosspoint restriction: knob and text
// in mix matrix mode, the button otherwise. Limiter boxes need limitersView, and the last two of
// the five also need clipShown.
void CDSPControlPanel::ShowMainStrips(bool show, bool routingView, bool limitersView, bool mixMatrix, bool clipShown)
{
    for (CBaseControl* control : m_pages[0])
        Show(control, show);
    const bool matrix = show && !Restricted(kRestrictCrosspoints) && routingView;
    const bool limiters = show && !Restricted(kRestrictOutputLimiters) && limitersView;
    const int inputs = InputCount();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        if (ch < inputs) {
            for (CBaseControl* control : std::initializer_list<CBaseControl*>{c.mute, c.gainText, c.fader})
                Show(control, show && !Restricted(kRestrictInputGains));
            Show(c.polarity, show && !Restricted(kRestrictInputPolarity));
            Show(c.delay, show && !Restricted(kRestrictInputDelay));
            ShowAll(c.comp, show && !Restricted(kRestrictInputCompressor));
            Show(c.eqSummary, show && !Restricted(kRestrictInputEQ));
        } else {
            for (std::size_t i = 0; i < c.xpKnob.size(); ++i) {
                Show(c.xpKnob[i], matrix && mixMatrix);
                Show(c.xpText[i], matrix && mixMatrix);
                Show(c.xpButton[i], matrix && !mixMatrix);
            }
            Show(c.limiterAuto, limiters);
            for (std::size_t k = 0; k < c.limiter.size(); ++k)
                Show(c.limiter[k], limiters && (k < 3 || clipShown));
            Show(c.mute, show && !Restricted(kRestrictOutputMutes));
            Show(c.polarity, show && !Restricted(kRestrictOutputPolarity));
            Show(c.gainText, show && !Restricted(kRestrictOutputGains));
            Show(c.fader, show && !Restricted(kRestrictOutputGains));
            Show(c.delay, show && !Restricted(kRestrictOutputDelay));
            Show(c.eqSummary, show && !Restricted(kRestrictOutputEQ));
        }
    }
}

// Monitor page version: the caller supplies the bits that gate input polarity, and outputs show
// only the limiter threshold, which LayoutLimiter moves up on this page.
void CDSPControlPanel::ShowMonitorStrips(bool show, int monitorPage, uint32_t inputPolarityBits)
{
    for (CBaseControl* control : m_pages[std::size_t(monitorPage)])
        Show(control, show);
    const int inputs = InputCount();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        if (ch < inputs) {
            for (CBaseControl* control : std::initializer_list<CBaseControl*>{c.mute, c.gainText, c.fader})
                Show(control, show && !Restricted(kRestrictInputGains));
            Show(c.polarity, show && !Restricted(inputPolarityBits));
            Show(c.delay, show && !Restricted(kRestrictInputDelay));
            Show(c.eqSummary, show && !Restricted(kRestrictInputEQ));
        } else {
            Show(c.mute, show && !Restricted(kRestrictOutputMutes));
            Show(c.polarity, show && !Restricted(kRestrictOutputPolarity));
            Show(c.gainText, show && !Restricted(kRestrictOutputGains));
            Show(c.fader, show && !Restricted(kRestrictOutputGains));
            Show(c.delay, show && !Restricted(kRestrictOutputDelay));
            Show(c.limiter[0], show && !Restricted(kRestrictOutputLimiters));
            Show(c.eqSummary, show && !Restricted(kRestrictOutputEQ));
        }
    }
}

// Only the selected channel's EQ controls become visible; every other channel's are hidden, and
// all hide when show is false.
void CDSPControlPanel::ShowEQControls(bool show)
{
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const bool selected = show && ch == m_selectedChannel;
        ShowAll(c.bandType, selected);
        ShowAll(c.bandGain, selected);
        ShowAll(c.bandFreq, selected);
        ShowAll(c.bandQ, selected);
        ShowAll(c.bandBypass, selected);
        for (CBaseControl* control : std::initializer_list<CBaseControl*>{
                 c.peq, c.hpType, c.hpFreq, c.hpBypass, c.lpType, c.lpFreq, c.lpBypass, c.bypassAll, c.forceFlat})
            Show(control, selected);
    }
}

// Shows the system page list and the mode selectors, the first two following inputPairs and the
// rest outputPairs, both gated by modes. Sets the lock button caption from the device lock state,
// so lockButton must not be null, and shows the firmware button only when the device is online and
// has an update.
void CDSPControlPanel::ShowSystemControls(bool show, int systemPage, const ModeSelectors& selectors, bool modes,
                                          bool inputPairs, bool outputPairs, CButtonControl* lockButton,
                                          CButtonControl* upgradeFirmware)
{
    for (CBaseControl* control : m_pages[std::size_t(systemPage)])
        Show(control, show);
    for (std::size_t n = 0; n < selectors.size(); ++n)
        Show(selectors[n], modes && (n < 2 ? inputPairs : outputPairs));
    lockButton->SetCaption(m_dspDevice->IsLocked() ? "Unlock Device" : "Lock Device");
    Show(upgradeFirmware, show && m_dspDevice->IsFirmwareUpdateAvailable() && m_dspDevice->IsOnline());
}

// Uses the panel's own restriction bits for the store, recall and file controls.
void CDSPControlPanel::ShowPresetControls(bool show, int presetsPage)
{
    ShowPresetControls(show, presetsPage, {kRestrictPresetStore, kRestrictPresetRecall, kRestrictFilesAndReset});
}

// Store, delete and rename share the store bit; the files bit covers both library buttons, both
// preset file buttons and reset.
void CDSPControlPanel::ShowPresetControls(bool show, int presetsPage, const PresetPermissions& bits)
{
    for (CBaseControl* control : m_pages[std::size_t(presetsPage)])
        Show(control, show);
    const bool store = show && !Restricted(bits.store);
    Show(m_store, store);
    Show(m_delete, store);
    Show(m_rename, store);
    Show(m_recall, show && !Restricted(bits.recall));
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_openLibrary, m_saveLibrary, m_openPreset, m_savePreset, m_reset})
        Show(control, show && !Restricted(bits.files));
}

// S scales a design-pixel count for DPI; W and H read a control's current size, so they are
// meaningful once the control has a rectangle.
int32_t CDSPControlPanel::S(int32_t pixels)
{
    return ScaleDpi(pixels);
}

int32_t CDSPControlPanel::W(const CBaseControl* c)
{
    return c->GetControlRect().Width();
}

int32_t CDSPControlPanel::H(const CBaseControl* c)
{
    return c->GetControlRect().Height();
}

// IW and IH give an image's size scaled for DPI.
int32_t CDSPControlPanel::IW(uint32_t id) const
{
    return ScaleDpi(m_images.Width(id));
}

int32_t CDSPControlPanel::IH(uint32_t id) const
{
    return ScaleDpi(m_images.Height(id));
}

// Moves a control to left, top and keeps its current size; null is ignored.
void CDSPControlPanel::Place(CBaseControl* c, int32_t left, int32_t top)
{
    if (c != nullptr)
        c->SetRect(left, top, left + W(c), top + H(c));
}

void CDSPControlPanel::PlaceSized(CBaseControl* c, int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (c != nullptr)
        c->SetRect(left, top, left + width, top + height);
}

// Centres a control horizontally in the column starting at x with width cw: with x 100, cw 60 and
// a control 52 wide, its left is 104.
void CDSPControlPanel::Centre(CBaseControl* c, int32_t x, int32_t cw, int32_t top)
{
    if (c != nullptr)
        Place(c, x + cw / 2 - W(c) / 2, top);
}

// Show ignores null, so optional controls can be passed without a check.
void CDSPControlPanel::Show(CBaseControl* control, bool visible)
{
    if (control != nullptr)
        control->SetVisible(visible);
}

// True when region equals the rectangle of any of the non-null controls.
bool CDSPControlPanel::IsRegionOf(const CIntRect& region, std::initializer_list<const CBaseControl*> controls)
{
    for (const CBaseControl* control : controls)
        if (control != nullptr && region == control->GetControlRect())
            return true;
    return false;
}

// Rectangle of the given height just above a control, widened by widen on both sides, for a label.
CIntRect CDSPControlPanel::Above(const CBaseControl* c, int32_t height, int32_t widen)
{
    const CIntRect r = c->GetControlRect();
    return CIntRect(r.left - widen, r.top - height, r.right + widen, r.top);
}

// Width and height get one extra pixel so the fill also reaches the region's right and bottom
// edges.
void CDSPControlPanel::FillBackground(const CIntRect& region)
{
    const Gdiplus::SolidBrush background{Gdiplus::Color(GetBackgroundColour())};
    GetGraphics()->Check(
        GetGraphics()->Get()->FillRectangle(&background, Gdiplus::REAL(region.left), Gdiplus::REAL(region.top),
                                            Gdiplus::REAL(region.Width() + 1), Gdiplus::REAL(region.Height() + 1)));
}

// Sets the shared font to points and draws text in rect with the given flags and ARGB colour; the
// size passed on is truncated, so 8.5 draws as 8.
void CDSPControlPanel::Label(const CIntRect& rect, float points, const std::string& text, int32_t flags, uint32_t argb)
{
    SetFontSpecSize(&m_font, points);
    const CColour colour(argb);
    DrawTextInRect(GetGraphics(), &rect, "Oxygen", unsigned(points), text, flags, &colour);
}

// Lowers the size one point at a time until text measured in the shared font fits width. Starting
// at 10 for text 55 wide at 10 and 40 at 8 in a width of 45, it tries 10, 9 and 8 and returns 8.
// It stops at 5 without measuring there, and returns the current size at once if there is no font
// or measuring fails.
float CDSPControlPanel::FittedPoints(const std::string& text, float points, int32_t width)
{
    for (; points > 5; points -= 1) {
        SetFontSpecSize(&m_font, points);
        Gdiplus::RectF bounds;
        if (m_font.GetFont() == nullptr ||
            GetGraphics()->Get()->MeasureString(text, m_font.GetFont(), Gdiplus::PointF(0, 0), nullptr, &bounds) !=
                Gdiplus::Ok ||
            bounds.Width <= Gdiplus::REAL(width))
            break;
    }
    return points;
}

// Draws text running bottom to top inside column, starting at its bottom-left corner. Centred text
// is centred along the column and near across it; otherwise it starts at the bottom and is centred
// across.
void CDSPControlPanel::DrawUpward(const std::string& text, float points, const CIntRect& column, uint32_t argb,
                                  bool centred)
{
    SetFontSpecSize(&m_font, points);
    DrawTextUpward(text, column.left, column.bottom, column.Height(), column.Width(),
                   centred ? UpwardAlign::kCentre : UpwardAlign::kNear,
                   centred ? UpwardAlign::kNear : UpwardAlign::kCentre, false, argb);
}

void CDSPControlPanel::Box(const CIntRect& rect, int32_t radius, float red, float green, float blue, float alpha)
{
    FillRoundRectF(GetGraphics(), &rect, radius, red, green, blue, alpha);
}

// Labels each visible compressor box in a rectangle of the box's size moved 15 scaled pixels up.
void CDSPControlPanel::PaintCompressorLabels(const ChannelControls& c)
{
    static const char* const kNames[5] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
    for (std::size_t k = 0; k < c.comp.size(); ++k)
        if (c.comp[k] != nullptr && c.comp[k]->IsVisible()) {
            CIntRect r = c.comp[k]->GetControlRect();
            r.Offset(0, -S(15));
            Label(r, 8, kNames[k], 0, 0xFFFFFFFF);
        }
}

void CDSPControlPanel::PaintEQAndDelayLabels(const ChannelControls& c)
{
    if (c.eqSummary != nullptr && c.eqSummary->IsVisible())
        Label(Above(c.eqSummary, S(10)), 8, "EQ", 0, 0xFFFFFFFF);
    if (c.delay != nullptr && c.delay->IsVisible())
        Label(Above(c.delay, S(12)), 8, "Delay", 0, 0xFFFFFFFF);
}

// Draws the Limiter heading across left to right at a fixed height, then the name of each visible
// limiter box; a null name skips that box. Nothing is drawn when the threshold box is missing or
// hidden.
void CDSPControlPanel::PaintLimiterLabels(const ChannelControls& c, int32_t left, int32_t right,
                                          const std::array<const char*, 5>& names)
{
    if (c.limiter[0] == nullptr || !c.limiter[0]->IsVisible())
        return;
    Label(CIntRect(left, S(70) + S(18), right, S(70) + S(18) + S(10)), 8, "Limiter", 0, 0xFFFFFFFF);
    for (std::size_t k = 0; k < c.limiter.size(); ++k) {
        const CTextControl* box = c.limiter[k];
        if (names[k] == nullptr || box == nullptr || !box->IsVisible())
            continue;
        // Line by line upwards from just above the box, so that no name touches the value under it.
        std::vector<std::string> lines;
        // Splits the name at each newline: "Attack\nTime" becomes "Attack" and "Time".
        for (std::string rest = names[k];;) {
            const std::size_t cut = rest.find('\n');
            lines.push_back(rest.substr(0, cut));
            if (cut == std::string::npos)
                break;
            rest.erase(0, cut + 1);
        }
        int32_t bottom = box->GetControlRect().top - S(2);
        // Going from the last line up, "Time" takes the 10-pixel band ending 2 pixels above the
        // box and "Attack" the band above it.
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            Label(CIntRect(left, bottom - S(10), right, bottom), 8, *line, 0, 0xFFFFFFFF);
            bottom -= S(10);
        }
    }
}

// Places the square compressor graph, 20 scaled pixels narrower than the column and centred in it,
// then stacks the five boxes under it, the first 28 below the graph and the rest 20 apart. With cw
// 100 at scale 1 the graph is 80 square, 10 in from the column's left.
void CDSPControlPanel::LayoutCompressor(ChannelControls& c, int32_t x, int32_t cw)
{
    const int32_t g = cw - S(20);
    PlaceSized(c.compGraph, x + cw / 2 - g / 2, S(70) + S(30), g, g);
    int32_t top = c.compGraph->GetControlRect().bottom + S(28);
    for (CTextControl* text : c.comp) {
        Centre(text, x, cw, top);
        top = text->GetControlRect().bottom + S(20);
    }
}

// Polarity goes 5 pixels under the EQ summary, so the summary must be placed first; delay follows
// 15 under polarity.
void CDSPControlPanel::LayoutPolarityAndDelay(ChannelControls& c, int32_t x, int32_t cw)
{
    PlaceSized(c.polarity, x + cw / 2 - W(c.polarity) / 2, c.eqSummary->GetControlRect().bottom + S(5), W(c.polarity),
               IH(4058));
    Centre(c.delay, x, cw, c.polarity->GetControlRect().bottom + S(15));
}

// Lays both level meters beside the fader and returns their top. They start half a knob plus a
// third of the fader travel below the fader top and end half a knob above its bottom: a 200-high
// fader with a 20-high knob has 180 travel, so they span top+70 to bottom-10. Both meters are set
// here, so the channel needs its monitor meter.
int32_t CDSPControlPanel::LayoutLevelMeters(ChannelControls& c, int32_t x, int32_t knobHeight)
{
    const CIntRect f = c.fader->GetControlRect();
    const int32_t travel = f.Height() - knobHeight;
    const int32_t meterTop = f.top + knobHeight / 2 + travel / 3;
    const int32_t meterBottom = f.bottom - knobHeight / 2;
    c.meter->SetRect(x + S(3), meterTop, x + S(3) + W(c.meter), meterBottom);
    c.monitorMeter->SetRect(x + S(4), meterTop, x + S(4) + W(c.monitorMeter), meterBottom);
    return meterTop;
}

// Places the Auto button, then stacks the five limiter boxes below it with their own gaps. On the
// monitor page, where only the threshold shows, the threshold moves up to Auto's top.
void CDSPControlPanel::LayoutLimiter(ChannelControls& c, int32_t x, int32_t cw, bool monitorPage)
{
    PlaceSized(c.limiterAuto, x + cw / 2 - IW(4061) / 2, S(70) + S(40), IW(4061), IH(4061));
    const int32_t gaps[5] = {S(30), S(20), S(20), S(35), S(25)};
    int32_t previous = c.limiterAuto->GetControlRect().bottom;
    for (std::size_t k = 0; k < c.limiter.size(); ++k) {
        Centre(c.limiter[k], x, cw, previous + gaps[k]);
        previous = c.limiter[k]->GetControlRect().bottom;
    }
    if (monitorPage)
        Centre(c.limiter[0], x, cw, S(70) + S(40));
}

// Lays buttons left to right 5 pixels apart from x at height y, skipping flagged ones; returns the
// x after the last button plus its gap, so a row can go on.
int32_t CDSPControlPanel::PackButtonRow(std::initializer_list<std::pair<CButtonControl*, bool>> row, int32_t x,
                                        int32_t y)
{
    for (const auto& [button, skipped] : row) {
        if (skipped)
            continue;
        Place(button, x, y);
        x += W(button) + S(5);
    }
    return x;
}

// Records the current restrictions so later page changes can tell whether they changed, lays out
// through the base panel, then clamps both scroll offsets to zero or more.
void CDSPControlPanel::FinishLayout(const CIntRect* client)
{
    NoteLayoutRestrictions();
    CBaseControlPanel::Layout(client);
    m_scrollX = std::max(m_scrollX, 0);
    m_scrollY = std::max(m_scrollY, 0);
}

// Gives every heading the same rectangle, from the left margin to 20 pixels short of the first
// channel's select button and 3 pixels beyond top and bottom; which heading shows is decided
// elsewhere by the selected channel.
void CDSPControlPanel::LayoutChannelHeadings(int32_t top, int32_t bottom)
{
    if (m_channels.empty())
        return;
    const int32_t left = S(6) + S(10);
    const int32_t right = m_channels[0].select->GetControlRect().left - S(20);
    for (ChannelControls& c : m_channels)
        if (c.heading != nullptr)
            c.heading->SetRect(left, top - S(3), right, bottom + S(3));
}

// Band b sits in column b+1, so column 0 gets no band; rows are measured up from bottom in design
// pixels. With cw 46 at scale 1, band 0 starts at x 52.
void CDSPControlPanel::LayoutEQBands(ChannelControls& c, int32_t cw, int32_t inset, int32_t bottom,
                                     const EQBandRows& rows, uint32_t bypassImage)
{
    for (int b = 0; b < c.bands; ++b) {
        const std::size_t i = std::size_t(b);
        const int32_t xc = S(6) + (b + 1) * cw;
        c.bandType[i]->SetRect(xc + cw / 2 - S(15), bottom - S(rows.typeTop), xc + cw / 2 + S(15),
                               bottom - S(rows.typeBottom));
        c.bandGain[i]->SetRect(xc + inset, bottom - S(rows.gainTop), xc + cw - inset, bottom - S(rows.gainBottom));
        c.bandQ[i]->SetRect(xc + inset, bottom - S(rows.qTop), xc + cw - inset, bottom - S(rows.qBottom));
        c.bandFreq[i]->SetRect(xc + inset, bottom - S(rows.frequencyTop), xc + cw - inset,
                               bottom - S(rows.frequencyBottom));
        PlaceSized(c.bandBypass[i], xc + cw / 2 - IW(bypassImage) / 2, bottom - S(35), IW(bypassImage),
                   IH(bypassImage));
    }
}

// Store sits at the left margin, then Recall, Rename and Delete 20 pixels apart in that order; the
// list runs below them to 20 above bottom, preset file buttons start at fileLeft and library
// buttons at libraryTop, save before open in both rows.
void CDSPControlPanel::LayoutPresetControls(int32_t bottom, int32_t fileLeft, int32_t libraryTop, int32_t listGap)
{
    Place(m_store, 2 * S(6), S(100));
    int32_t x = m_store->GetControlRect().right;
    for (CButtonControl* button : {m_recall, m_rename, m_delete}) {
        Place(button, x + S(20), S(100));
        x = button->GetControlRect().right;
    }
    m_presetList->SetRect(2 * S(6), m_store->GetControlRect().bottom + S(listGap), 2 * S(6) + W(m_presetList),
                          bottom - S(20));
    Place(m_savePreset, fileLeft, S(100));
    Place(m_openPreset, m_savePreset->GetControlRect().right + S(20), S(100));
    Place(m_reset, m_openPreset->GetControlRect().right + S(20), S(100));
    Place(m_saveLibrary, fileLeft, libraryTop);
    Place(m_openLibrary, m_saveLibrary->GetControlRect().right + S(20), libraryTop);
}

// Key for the cached static layer: a change of page, view, selected channel, device type, online
// or update state, or restricted sections gives a new key, so frames and labels are drawn again.
// Without a device only the first three count.
uint64_t CDSPControlPanel::GetStaticLayerKey() const
{
    uint64_t key = CBaseControlPanel::GetStaticLayerKey();
    key = FoldKey(key, uint64_t(uint32_t(m_currentPage)));
    key = FoldKey(key, uint64_t(uint32_t(m_mainView)));
    key = FoldKey(key, uint64_t(uint32_t(m_selectedChannel)));
    if (m_dspDevice == nullptr)
        return key;
    key = FoldKey(key, uint64_t(uint32_t(m_dspDevice->GetType())));
    // Online is bit 0 and an available update bit 1, so an online device with an update folds 3.
    key = FoldKey(key, (m_dspDevice->IsOnline() ? 1u : 0u) | (m_dspDevice->IsFirmwareUpdateAvailable() ? 2u : 0u));
    // The sections the lock hides.
    uint64_t restricted = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (m_dspDevice->Restricts(1u << bit))
            restricted |= uint64_t(1) << bit;
    return FoldKey(key, restricted);
}

// Draws the notice sign 2 pixels in from the frame's right, centred vertically, with the text in a
// 300-pixel band to its left, and returns that band. halvedSign centres on the frame's middle with
// half the image height each side, a pixel shorter for odd heights: frame top 0, height 31 and
// image 15 give 8 to 23 normally, 8 to 22 halved.
CIntRect CDSPControlPanel::PaintHeaderNotice(const CIntRect& frame, const std::string& text, int32_t flags,
                                             uint32_t argb, bool halvedSign)
{
    const int32_t iw = IW(4093);
    const int32_t ih = IH(4093);
    const int32_t right = frame.right - S(2);
    CIntRect sign(right - iw, frame.top + (frame.Height() - ih) / 2, right, 0);
    sign.bottom = sign.top + ih;
    if (halvedSign) {
        const int32_t middle = frame.top + frame.Height() / 2;
        sign = CIntRect(right - iw, middle - ih / 2, right, middle + ih / 2);
    }
    DrawPicture(4093, sign);
    const CIntRect label(sign.left - S(300), sign.top, sign.left, sign.bottom);
    Label(label, 10, text, flags, argb);
    return label;
}

void CDSPControlPanel::PaintFirmwareNotice(const CBaseControl* upgradeFirmware, int32_t v)
{
    char text[64];
    std::snprintf(text, sizeof text, "v%d.%d.%d.%d available", v / 10000000, v / 100000 % 100, v / 1000 % 100,
                  v % 1000);
    const CIntRect button = upgradeFirmware->GetControlRect();
    Label(CIntRect(button.right + S(5), button.top, button.right + S(5) + S(250), button.bottom), 10, text, TEXT_LEFT,
          0xFFFFFF00);
}

// Empty while the device is offline; a fire alarm mute takes precedence over an available firmware
// update.
std::string CDSPControlPanel::HeaderNoticeText(bool fireAlarmMute) const
{
    if (!m_dspDevice->IsOnline())
        return {};
    if (fireAlarmMute)
        return "Fire Alarm Mute";
    if (m_dspDevice->IsFirmwareUpdateAvailable())
        return "Firmware Update Available";
    return {};
}

// Draws the GPIO heading above the first function selector and numbers each selector from 1;
// functions must hold at least one selector.
void CDSPControlPanel::PaintContactLabels(const CIntRect& info, const ContactSelectors& functions)
{
    const CIntRect contact0 = functions[0]->GetControlRect();
    Label(CIntRect(info.left + S(5), contact0.top - S(25), info.right - S(20), contact0.top - S(10)), 12,
          "GPIO Configuration", TEXT_LEFT, 0xFFFFFFFF);
    for (std::size_t c = 0; c < functions.size(); ++c) {
        const CIntRect function = functions[c]->GetControlRect();
        Label(CIntRect(info.left + S(5), function.top, info.left + S(15), function.bottom), 10,
              std::to_string(c + 1) + ".", TEXT_LEFT, 0xFFFFFFFF);
    }
}

// Labels the visible network fields to their left. The IP field gets a shaded box only while
// editing, the prefix field whenever it meets the repaint region.
void CDSPControlPanel::PaintNetworkLabels(const CIntRect& region, const NetworkControls& network, bool editing)
{
    if (network.ipAddress->IsVisible()) {
        const CIntRect ip = network.ipAddress->GetControlRect();
        if (editing && RectIntersects(ip, &region))
            Box(ip, S(2), 0.1f, 0.1f, 0.1f, 0.5f);
        Label(CIntRect(ip.left - S(20), ip.top, ip.left, ip.bottom), 10, "IP : ", TEXT_LEFT, 0xFFFFFFFF);
    }
    if (network.dhcp->IsVisible()) {
        const CIntRect dhcp = network.dhcp->GetControlRect();
        Label(CIntRect(dhcp.left - S(45), dhcp.top, dhcp.left, dhcp.bottom), 10, "DHCP", TEXT_LEFT, 0xFFFFFFFF);
    }
    if (network.prefixLength->IsVisible()) {
        const CIntRect prefix = network.prefixLength->GetControlRect();
        Label(CIntRect(prefix.left - S(75), prefix.top, prefix.left, prefix.bottom), 10, "Subnet Mask : ", TEXT_LEFT,
              0xFFFFFFFF);
        if (RectIntersects(prefix, &region))
            Box(prefix, S(2), 0.1f, 0.1f, 0.1f, 0.5f);
    }
}

// The grey box runs from the label's left to the button's right, so label and button share one
// backing.
void CDSPControlPanel::PaintBypassAllLabel(const CBaseControl* bypassAll)
{
    const CIntRect bypass = bypassAll->GetControlRect();
    // Wide enough for its words at 9 points.
    const int32_t labelLeft = bypass.left - bypass.Width() - S(15) - S(90);
    Box(CIntRect(labelLeft, bypass.top, bypass.right, bypass.bottom), S(3), 0.5f, 0.5f, 0.5f, 0.5f);
    Label(CIntRect(labelLeft, bypass.top, bypass.left - S(15), bypass.bottom), 9, "Bypass All EQ", TEXT_RIGHT,
          0xFFFFFFFF);
}

// Paints the dark area under the EQ graph, the Bypass All label and one grey box per column,
// calling heading with each column's index and box; returns false without painting when that area
// misses the repaint region. With an 840 view and 18 columns each column is (840-12)/18 = 46 wide.
bool CDSPControlPanel::PaintEQColumns(const CIntRect& region, const ChannelControls& c, int columns,
                                      const std::function<void(int, const CIntRect&)>& heading)
{
    const CIntRect g = c.peq->GetControlRect();
    const CIntRect under(g.left, g.bottom, g.right, m_viewHeight - S(6));
    if (!RectIntersects(under, &region))
        return false;
    Box(under, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    PaintBypassAllLabel(c.bypassAll);
    const int32_t cw = (m_viewWidth - 2 * S(6)) / columns;
    for (int k = 0; k < columns; ++k) {
        const CIntRect box(S(6) + k * cw + S(5), under.top + S(6) + S(20), S(6) + (k + 1) * cw - S(5),
                           under.bottom - S(5));
        Box(box, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
        heading(k, box);
    }
    return true;
}

// Paints the area under the dynamic EQ graph with one box per band, numbered from 1, calling
// labels(b) per band when given; returns false when the area misses the region. With an 840 view
// and 4 bands each box slot is (840-12-8)/4 = 205 wide.
bool CDSPControlPanel::PaintDEQBandBoxes(const CIntRect& region, int bands, const std::function<void(int)>& labels)
{
    const CIntRect graph = m_deqGraph->GetControlRect();
    const CIntRect under(graph.left, graph.bottom + S(6), graph.right, m_viewHeight - S(6));
    if (!RectIntersects(under, &region))
        return false;
    Box(under, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    const int32_t bw = (m_viewWidth - 2 * S(6) - S(8)) / bands;
    for (int b = 0; b < bands; ++b) {
        const CIntRect box(S(6) + b * bw + S(5), under.top + S(25), S(6) + (b + 1) * bw - S(5), under.bottom - S(10));
        Box(box, S(3), 0.5f, 0.5f, 0.5f, 0.5f);
        Label(CIntRect(box.left + S(5), box.top + S(5), box.left + S(20), box.top + S(20)), 12, std::to_string(b + 1),
              0, 0xFFFFFFFF);
        if (labels)
            labels(b);
    }
    return true;
}

// Draws a red frame round the view only while muted; inset and shrink set its offset and reduction
// in size.
void CDSPControlPanel::PaintGlobalMuteFrame(bool muted, int32_t pen, int32_t inset, int32_t shrink)
{
    if (!muted)
        return;
    const Gdiplus::Pen red{Gdiplus::Color(0xFFFF0000), Gdiplus::REAL(pen)};
    GetGraphics()->Check(GetGraphics()->Get()->DrawRectangle(&red, Gdiplus::REAL(inset), Gdiplus::REAL(inset),
                                                             Gdiplus::REAL(m_viewWidth - shrink),
                                                             Gdiplus::REAL(m_viewHeight - shrink)));
}

// Draws text reading upwards: the origin moves to x, y, the axes turn 270 degrees so the layout's
// length runs up the screen, and ResetTransform afterwards leaves the identity transform, clearing
// any set before. Nothing is drawn without a font.
void CDSPControlPanel::DrawTextUpward(const std::string& text, int32_t x, int32_t y, int32_t length, int32_t thickness,
                                      UpwardAlign along, UpwardAlign across, bool noWrap, uint32_t argb)
{
    if (m_font.GetFont() == nullptr)
        return;
    Gdiplus::Graphics* g = GetGraphics()->Get();
    const Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    auto alignment = [](UpwardAlign align) {
        if (align == UpwardAlign::kCentre)
            return Gdiplus::StringAlignmentCenter;
        return align == UpwardAlign::kFar ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentNear;
    };
    Gdiplus::StringFormat format(noWrap ? Gdiplus::StringFormatFlagsNoWrap : 0);
    format.SetAlignment(alignment(along));
    format.SetLineAlignment(alignment(across));
    GetGraphics()->Check(g->TranslateTransform(Gdiplus::REAL(x), Gdiplus::REAL(y)));
    GetGraphics()->Check(g->RotateTransform(270));
    const Gdiplus::RectF layout(0, 0, Gdiplus::REAL(length), Gdiplus::REAL(thickness));
    GetGraphics()->Check(g->DrawString(text, m_font.GetFont(), layout, &format, &brush));
    GetGraphics()->Check(g->ResetTransform());
}

// Short form: white text upwards from x, y with no layout box, so it neither wraps nor aligns.
void CDSPControlPanel::DrawTextUpward(const std::string& text, int32_t x, int32_t y)
{
    if (m_font.GetFont() == nullptr)
        return;
    Gdiplus::Graphics* g = GetGraphics()->Get();
    const Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
    GetGraphics()->Check(g->TranslateTransform(Gdiplus::REAL(x), Gdiplus::REAL(y)));
    GetGraphics()->Check(g->RotateTransform(270));
    GetGraphics()->Check(g->DrawString(text, m_font.GetFont(), Gdiplus::PointF(0, 0), &white));
    GetGraphics()->Check(g->ResetTransform());
}

// Switches to a page in this order: tab order, m_currentPage, layout, section visibility, then
// m_currentList and a refresh of the new list. Pages outside 0 to pages-1 are ignored.
void CDSPControlPanel::ShowStripPage(int page, int pages, const std::function<void(int)>& orderTabs,
                                     const std::function<void(int)>& showSections)
{
    assert(CPlatformApp::IsUiThread() && "the panel's pages change on the user-interface thread only");
    if (page < 0 || page >= pages)
        return;
    orderTabs(page);
    m_currentPage = page;
    RelayoutForPage(page == m_stripLayout.mainPage || page == m_stripLayout.monitorPage);
    showSections(page);
    m_currentList = &m_pages[std::size_t(page)];
    RefreshCurrentList(nullptr);
}

// Lays out again only for pages the caller flags, the main and monitor pages in ShowStripPage, or
// when restrictions changed since the last layout.
void CDSPControlPanel::RelayoutForPage(bool pagePlacesApart)
{
    if (!pagePlacesApart && !RestrictionsChangedSinceLayout())
        return;
    const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
    Layout(&client);
}

// Handles channels first to last-1; a heading shows only for the selected channel.
void CDSPControlPanel::ShowChannelSelectButtons(int first, int last, bool shown)
{
    for (int ch = first; ch < last; ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        Show(c.select, shown);
        Show(c.heading, shown && ch == m_selectedChannel);
    }
}

// Position of page in pageIds, or -1 when absent; PageLists maps several pages at once and
// PageListOrNone turns -1 into an empty list.
int CDSPControlPanel::PageListIndex(std::span<const int> pageIds, int page)
{
    for (std::size_t i = 0; i < pageIds.size(); ++i)
        if (pageIds[i] == page)
            return int(i);
    return -1;
}

std::vector<int> CDSPControlPanel::PageLists(std::span<const int> pageIds, std::initializer_list<int> pages)
{
    std::vector<int> lists;
    for (int page : pages)
        lists.push_back(PageListIndex(pageIds, page));
    return lists;
}

// The static empty list lets callers loop over an absent page without a check.
const std::vector<CBaseControl*>& CDSPControlPanel::PageListOrNone(int list) const
{
    static const std::vector<CBaseControl*> none;
    return list < 0 ? none : m_pages[std::size_t(list)];
}

// Builds the tab order for a strip page; a page that is none of main, EQ or monitor gets an empty
// order. Main is checked first, so if the ids coincide the main order wins.
std::vector<CBaseControl*> CDSPControlPanel::StripPageTabOrder(int page, int mainPage, int eqPage, int monitorPage,
                                                               bool routingView) const
{
    std::vector<CBaseControl*> order;
    if (page == mainPage)
        AppendMainTabOrder(order, routingView);
    else if (page == eqPage)
        AppendEQTabOrder(order);
    else if (page == monitorPage)
        AppendMonitorTabOrder(order);
    return order;
}
