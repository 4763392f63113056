// Construction of the R7B panel: every control of every page, its binding, range, style and pictures, and the
// page lists it belongs to.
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
#include "controls/DrawingHelpers.h"
#include "foundation/ObjectType.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/R7BLogoImages.h"
#include "devices/r7b/panel/R7BModelStyle.h"
#include "devices/r7b/panel/R7BPanelImages.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"

#include <string>

namespace {

// Device-level parameter ids the panel binds, besides the page ids.
enum Command : int32_t {
    // Each value is a fixed parameter id that the bindings below put into Command(...) or into a
    // word of Address(...); changing one rebinds every control built from it.
    kCmdEQSummary = 2, // the EQ page's id, with sub-index 1 and the channel in the extra word
    kCmdSelectChannel = 9,
    kCmdDeviceName = 10,
    kCmdUpgradeFirmware = 11,
    kCmdIdentify = 12,
    kCmdStore = 13, // the presets page's commands follow it
    kCmdChannelName = 21,
    kCmdRoutingWizard = 22,
    kCmdHeaderText = 23,
    kCmdChannelTitle = 30,
    kCmdCurrentPreset = 31,
    kCmdLock = 32,
    kCmdShowGlobalEQ = 33,
    kCmdBypassAllEQ = 34,
    kCmdForceFlat = 35,
    kCmdContactFunction = 36,
    kCmdFailover = 38,
    kCmdNetworkOutChannel = 40,
    kCmdNetworkOutKind = 41,
    kCmdContactPreset = 42,
    kCmdModuleLibrary = 43,
    kCmdLibraryView = 44,
    kCmdAdvanced = 45,
    kCmdDhcp = 46,
    kCmdIpAddress = 47,
    kCmdPrefixLength = 48,
    kCmdApply = 49,
};

// Object types the R7B binds beyond the shared ones.
constexpr int32_t kNetworkMatrix = 12;

using enum ObjectType::Value;
using P = CR7BControlPanel;

// kCurveGrey draws the EQ response, the summary curves and the DEQ graph's second colour;
// kSummaryColour fills each strip's EQ summary; kTransferCurve draws the compressor and dynamic EQ
// transfer curves.
constexpr uint32_t kCurveGrey = 0xFFD0D0D0;
constexpr uint32_t kSummaryColour = 0xFF008000;
constexpr uint32_t kTransferCurve = 0xFFCCCCCC;
// The fader's width and the meters' spans, unscaled as the knob pictures are.
constexpr int32_t kFaderWidth = 24;
constexpr int32_t kFaderHeight = 200;
// Full-scale spans given to the level meters and to the gain-reduction meters; a strip's meter and
// its Monitor page twin share each span.
constexpr int32_t kLevelRange = 3000;
constexpr int32_t kReductionRange = 1000;
// The compressor's and the dynamic EQ's level range ends at the top of the device's levels.
constexpr int32_t kLevelSpan = 5200;

// All eleven page ids, in the same order as PageIds; a control filed with this list appears on
// every page.
const std::initializer_list<int> kEveryPage = {P::kPageInputs,  P::kPageOutputs, P::kPageMixer,     P::kPageEQ,
                                               P::kPageDEQ,     P::kPageMatrix,  P::kPageNetworkIn, P::kPageNetworkOut,
                                               P::kPagePresets, P::kPageSystem,  P::kPageMonitor};

// Turns page ids into the list indices that Put, MakeText and the other makers take, by looking
// each id up in PageIds.
std::vector<int> ListsOf(std::initializer_list<int> pages)
{
    return P::PageLists(P::PageIds(), pages);
}

} // namespace

// The build steps run in an order the later ones need: strips create each channel's eqSummary
// before the EQ builders register bands into it, each peq exists before the overlay loops link
// them, and creation order is the order in which controls are filed in each page list.
CR7BControlPanel::CR7BControlPanel(IFamilyHost* owner, CR7BDevice* device)
    : CDSPControlPanel(owner, device, kPages, R7BPanelImages(), R7BModelStyle::Looks(), 0),
      m_device(device),
      m_familyHost(owner)
{
    // Paired with the Release in the destructor, so the logo pictures are held for the panel's
    // whole life.
    R7BLogoImages::Instance().Acquire();
    // Every model has sixteen channel slots: outputs are channels 8-15 also where only four inputs exist.
    m_channels.resize(kChannelSlots);
    // Amplifier models open on the Mixer page, others on Inputs; this is also the page shown and
    // tab-ordered at the end.
    m_currentPage = m_device->IsAmplifierModel() ? kPageMixer : kPageInputs;
    // Captures the device pointer, so the menu callback works only while the device is still
    // alive.
    m_channelMenu = [device](int channel, int x, int y) { device->ShowChannelMenu(channel, x, y); };
    // The panel scrolls over its design size until a host gives it its own.
    const SIZE total{ScaleDpi(840), ScaleDpi(700)};
    SetTotalSize(&total);

    BuildHeader();
    // Strips are built for every slot; BuildStrip leaves input slots the model lacks on the
    // Monitor page alone.
    for (int ch = 0; ch < kChannelSlots; ++ch)
        BuildStrip(ch);
    // EQ controls exist for every input slot, present or not, but only the device's inputs overlay
    // one another below.
    for (int c = 0; c < kInputSlots; ++c)
        BuildInputEQ(c);
    // Each input graph of the device's inputs draws the others of them with it.
    const int inputs = m_device->GetInputCount();
    // With four inputs each of the four graphs gets three overlays, twelve calls in all.
    for (int a = 0; a < inputs; ++a)
        for (int b = 0; b < inputs; ++b)
            if (a != b)
                m_channels[std::size_t(a)].peq->AddOverlayGraph(m_channels[std::size_t(b)].peq);
    // Only the device's outputs get an output EQ, so m_offsetGain and the crossover buttons exist
    // for those alone; the overlay loop below relies on each built output's peq.
    const int outputs = m_device->GetOutputCount();
    for (int o = 0; o < outputs; ++o)
        BuildOutputEQ(o);
    for (int a = 0; a < outputs; ++a)
        for (int b = 0; b < outputs; ++b)
            if (a != b)
                m_channels[std::size_t(kInputSlots + a)].peq->AddOverlayGraph(
                    m_channels[std::size_t(kInputSlots + b)].peq);
    // Built after the strips and EQs, so these controls come later in each page list.
    BuildDEQPage();
    BuildRoutingPages();

    const CParamAddress blank = Address(0, 0, 0);
    // The logo picture is picked by the model style for this device; the layout sizes it by model
    // group.
    CImageHolder* logo = R7BLogoImages::Instance().Get(Style().PictureId(*m_device));
    m_brandLogo = Put(std::make_unique<CImageControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(20), &blank, logo),
                      ListsOf(kEveryPage));
    m_deviceName = MakeDeviceNameText(kCmdDeviceName, ListsOf(kEveryPage));

    BuildSystemPage();
    // The presets page gets CR7BDevice::kPresetSlots numbered controls, all on its own list.
    BuildPresetsPage(NumberedPresets(ListIndex(kPagePresets), kCmdStore, CR7BDevice::kPresetSlots));

    // Filed again last, so that the open list draws over everything else of the Outputs page.
    m_pages[std::size_t(ListIndex(kPageOutputs))].push_back(m_libraryView);

    // ShowPage runs before BuildTabOrder, both with the opening page chosen above.
    const int first = m_currentPage;
    ShowPage(first);
    BuildTabOrder(first);
}

CR7BControlPanel::~CR7BControlPanel()
{
    // The controls go while the whole panel still stands; the pictures they draw go after them.
    DeleteAllControls();
    R7BLogoImages::Instance().Release();
}

const std::array<int, CR7BControlPanel::kPages>& CR7BControlPanel::PageIds()
{
    // Each id's position here is its list index, used by ListIndex, m_pages and m_pageButtons
    // alike.
    static const std::array<int, kPages> ids = {kPageInputs,  kPageOutputs, kPageMixer,     kPageEQ,
                                                kPageDEQ,     kPageMatrix,  kPageNetworkIn, kPageNetworkOut,
                                                kPagePresets, kPageSystem,  kPageMonitor};
    return ids;
}

int CR7BControlPanel::ListIndex(int page)
{
    return PageListIndex(PageIds(), page);
}

const std::vector<CBaseControl*>& CR7BControlPanel::PageControls(int page) const
{
    return PageListOrNone(ListIndex(page));
}

void CR7BControlPanel::File(CBaseControl* control, std::initializer_list<int> pages)
{
    // Appends after the list's existing entries, so a control filed again, as the library view is,
    // comes last; every page given must be one of PageIds, as the index goes unchecked into
    // m_pages.
    for (int page : pages)
        m_pages[std::size_t(ListIndex(page))].push_back(control);
}

CButtonControl* CR7BControlPanel::MakePageButton(int id, const char* caption, int32_t width,
                                                 const std::vector<int>& lists)
{
    // Page buttons are 20 px tall scaled, font size 8; group B models pass 4062, the same value
    // the other builders call lit, others 0.
    return MakeViewButton(id, width, ScaleDpi(20), caption, 8, lists, m_device->IsModelGroupB() ? 4062 : 0);
}

void CR7BControlPanel::BuildHeader()
{
    const uint32_t lit = m_device->IsModelGroupB() ? 4062 : 0;
    const std::vector<int> every = ListsOf(kEveryPage);
    // Each width scales its terms separately: at 96 dpi plain is 60, narrow 54 and wide 72.
    const int32_t plain = ScaleDpi(60);
    const int32_t narrow = ScaleDpi(60) - ScaleDpi(6);
    const int32_t wide = ScaleDpi(60) + ScaleDpi(12);

    m_idButton = MakeCaptionButton(kCmdIdentify, ScaleDpi(60), ScaleDpi(20), "ID", 8, every);
    auto page = [&](int id, const char* caption, int32_t width) {
        // Stored by list index, which is how GetPageButton finds the button again.
        m_pageButtons[std::size_t(ListIndex(id))] = MakePageButton(id, caption, width, every);
    };
    // Buttons are made and filed in this order; Inputs and Outputs come after the two header
    // texts.
    page(kPageMixer, "Mixer", plain);
    page(kPageEQ, "EQ", narrow);
    page(kPageDEQ, "DEQ", narrow);
    page(kPageMatrix, "Matrix", narrow);
    page(kPageNetworkIn, "Network In", wide);
    page(kPageNetworkOut, "Network Out", wide);
    page(kPagePresets, "Presets", plain);
    page(kPageSystem, "System", plain);
    page(kPageMonitor, "Monitor", plain);

    m_headerText = MakeText(Command(kCmdHeaderText), 0, 0, 0x440004, ScaleDpi(300), ScaleDpi(15), every);
    // The current preset text is on every page except Outputs.
    m_currentPresetText = MakeText(Command(kCmdCurrentPreset), 0, 0, 0x440004, ScaleDpi(100), ScaleDpi(15),
                                   ListsOf({kPageInputs, kPageMixer, kPageEQ, kPageDEQ, kPageMatrix, kPageNetworkIn,
                                            kPageNetworkOut, kPagePresets, kPageSystem, kPageMonitor}));
    page(kPageInputs, "Inputs", plain);
    page(kPageOutputs, "Outputs", plain);

    // The routing wizard and Show Global EQ get the same rect in the layout; the pages they are
    // filed on don't overlap.
    m_routingWizard = MakeCaptionButton(kCmdRoutingWizard, ScaleDpi(100), ScaleDpi(15), "Routing Wizard", 8,
                                        ListsOf({kPageMixer, kPageInputs, kPageOutputs}));
    m_showGlobalEQ =
        MakeViewButton(kCmdShowGlobalEQ, ScaleDpi(100), ScaleDpi(15), "Show Global EQ", 8, ListsOf({kPageEQ}), lit);

    // Both the library button and its view sit only on Outputs; the constructor files the view
    // once more at the end.
    BuildModuleLibrary(kCmdModuleLibrary, kCmdLibraryView, ListsOf({kPageOutputs}), ListsOf({kPageOutputs}));
}

void CR7BControlPanel::BuildStrip(int ch)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const uint32_t accent = GetAccentColour();
    const uint32_t lit = m_device->IsModelGroupB() ? 4062 : 0;
    const bool inputSlot = ch < kInputSlots;
    // Every output slot counts as present here, whatever GetOutputCount says; only input slots at
    // or past GetInputCount count as missing.
    const bool exists = !inputSlot || ch < m_device->GetInputCount();
    // The strip rule: an input the device has is on the Inputs and Mixer pages, an output on the Outputs and Mixer
    // pages, an input slot the model lacks on neither.
    std::vector<int> strip;
    // For a missing input strip stays empty, so stripAndMonitor holds only the Monitor page.
    if (exists)
        strip = ListsOf({inputSlot ? kPageInputs : kPageOutputs, kPageMixer});
    std::vector<int> stripAndMonitor = strip;
    stripAndMonitor.push_back(ListIndex(kPageMonitor));

    // Heading and select button are on the EQ and DEQ pages for every slot, present or not.
    c.heading = MakeText(Address(-1, ch, kCmdChannelTitle), 0, 0, 0x840004, ScaleDpi(250), ScaleDpi(25),
                         ListsOf({kPageEQ, kPageDEQ}));
    c.heading->SetFontSize(11.0f);
    c.select = MakeButton(Address(-1, ch, kCmdSelectChannel), ScaleDpi(30), ScaleDpi(20), 0, lit, accent,
                          CButtonControl::kViewStyle, ListsOf({kPageEQ, kPageDEQ}));
    // Inputs count from 1 and outputs count from 1 again: slot 8 shows "1", slot 15 shows "8".
    c.select->SetCaption(std::to_string(inputSlot ? ch + 1 : ch - 7));

    c.gainText = MakeText(Address(ch, kGain, 0), -3000, 1500, kValueStyle, ScaleDpi(52), ScaleDpi(15), stripAndMonitor);
    const CParamAddress gain = Address(ch, kGain, 0);
    // A present input slot's fader uses picture 4022; every output and every missing input uses
    // 4029.
    const uint32_t knob = inputSlot && exists ? 4022 : 4029;
    // The fader's 0, 1500 and -3000 match the gain text's range of -3000 to 1500 above.
    c.fader =
        Put(std::make_unique<CFaderControl>(this, Image(knob), &gain, 0, 1500, -3000, 0, 0, kFaderWidth, kFaderHeight),
            stripAndMonitor);

    const CParamAddress level = Address(ch, kLevel, 0);
    // The strip meter and the Monitor page's segmented meter read the same level address; the
    // first is only on the strip pages, the second only on Monitor.
    c.meter = Put(std::make_unique<CMeterControl>(this, &level, 0, kLevelRange, 0, 0, ScaleDpi(16), ScaleDpi(200)),
                  strip, true);
    c.monitorMeter = Put(std::make_unique<CMeterControl>(this, &level, CMeterControl::STYLE_SEGMENTED, kLevelRange, 0,
                                                         0, ScaleDpi(15), ScaleDpi(200)),
                         ListsOf({kPageMonitor}), true);
    // Gain-reduction meters exist only for output slots, so the layout places them only for
    // outputs.
    if (!inputSlot) {
        const CParamAddress reduction = Address(ch, kReduction, 0);
        c.grMeter = Put(
            std::make_unique<CGRMeterControl>(this, &reduction, 0, kReductionRange, 0, 0, ScaleDpi(16), ScaleDpi(30)),
            ListsOf({kPageOutputs, kPageMixer}), true);
        c.monitorGrMeter = Put(std::make_unique<CGRMeterControl>(this, &reduction, CGRMeterControl::STYLE_SEGMENTED,
                                                                 kReductionRange, 0, 0, ScaleDpi(15), ScaleDpi(200)),
                               ListsOf({kPageMonitor}), true);
    }

    c.name = MakeText(Address(-1, ch, kCmdChannelName), 0, 1300000, kValueStyle, ScaleDpi(60), ScaleDpi(15),
                      stripAndMonitor);
    c.name->SetFontSize(8.0f);
    c.name->SetTextColour(CColour(0xFF000000));
    c.name->SetFillColour(CColour(0xFFDDDDDD));
    // Mute and polarity bind sub-indices 1 and 2 of the gain object, beside the fader's 0.
    c.mute = MakeButton(Address(ch, kGain, 1), ScaleDpi(52), ScaleDpi(15), 4024, 4023, 0xFF800000, 0, stripAndMonitor);
    c.delay = MakeText(Address(ch, kDelay, 0), 0, 1300000, kValueStyle, ScaleDpi(60), ScaleDpi(15), stripAndMonitor);
    c.polarity =
        MakeButton(Address(ch, kGain, 2), ScaleDpi(52), ScaleDpi(15), 4059, 4058, 0xFFD0D000, 0, stripAndMonitor);

    if (inputSlot) {
        // Every input slot has its compressor on the Inputs and Mixer pages; the page hides those the model lacks.
        const std::vector<int> pages = ListsOf({kPageInputs, kPageMixer});
        const int32_t max = m_device->GetMaxLevel();
        const CParamAddress comp = Address(ch, kCompressor, 0);
        c.compGraph = Put(std::make_unique<CCompGraphControl>(this, 0, 0, ScaleDpi(52), ScaleDpi(52), &comp, 1, max,
                                                              max - kLevelSpan, CColour(kTransferCurve),
                                                              CColour(R7BModelStyle::TransferGraphColour(*m_device))),
                          pages, true);
        // comp[0] binds sub-index 0 with the graph's threshold range; the others bind 2, 3, 1 and
        // 4, so the array order, which the layout stacks top to bottom, differs from the parameter
        // order.
        c.comp[0] = MakeText(comp, max - kLevelSpan, max, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.comp[1] = MakeText(Address(ch, kCompressor, 2), 100, 100000, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.comp[2] = MakeText(Address(ch, kCompressor, 3), 200, 720000, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.comp[3] = MakeText(Address(ch, kCompressor, 1), 1, 16, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.comp[4] = MakeText(Address(ch, kCompressor, 4), 0, 1200, 0x14A3101, ScaleDpi(52), ScaleDpi(15), pages);
    } else {
        const std::vector<int> pages = ListsOf({kPageOutputs, kPageMixer});
        c.limiterAuto = MakeButton(Address(ch, kLimiter, 5), ScaleDpi(52), ScaleDpi(15), 4061, 4060, 0, 0, pages);
        // limiter[0] alone is also on the Monitor page, ranging from -3000 up to this channel's
        // own maximum level.
        c.limiter[0] = MakeText(Address(ch, kLimiter, 0), -3000, m_device->GetChannelMaxLevel(ch), kValueStyle,
                                ScaleDpi(52), ScaleDpi(15), ListsOf({kPageOutputs, kPageMixer, kPageMonitor}));
        c.limiter[1] = MakeText(Address(ch, kLimiter, 1), 100, 100000, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.limiter[2] = MakeText(Address(ch, kLimiter, 2), 2, 32, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.limiter[3] = MakeText(Address(ch, kLimiter, 3), 200, 1200, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
        c.limiter[4] = MakeText(Address(ch, kLimiter, 4), 2, 32, kValueStyle, ScaleDpi(52), ScaleDpi(15), pages);
    }

    // RegisterBand later adds to this summary the same filter blocks it adds to the channel's
    // graph.
    const CParamAddress summary = Command(kCmdEQSummary, 1, ch);
    c.eqSummary =
        Put(std::make_unique<CEQButtonControl>(this, 0, 0, ScaleDpi(50), ScaleDpi(30), &summary), stripAndMonitor);
    c.eqSummary->SetColour(kSummaryColour);
    c.eqSummary->SetCurveColour(CColour(kCurveGrey));
}

void CR7BControlPanel::RegisterBand(ChannelControls& c, int ch, int band)
{
    // A band the device has no filter for is skipped in both the graph and the summary, so the two
    // hold the same blocks.
    if (const CFilterObj* block = m_device->GetEQFilter(ch, band)) {
        c.peq->AddBand(block);
        c.eqSummary->AddBand(block);
    }
}

void CR7BControlPanel::BuildInputEQ(int ch)
{
    // Needs BuildStrip to have run for this slot, as RegisterBand writes into c.eqSummary.
    ChannelControls& c = m_channels[std::size_t(ch)];
    const uint32_t accent = GetAccentColour();
    const uint32_t lit = m_device->IsModelGroupB() ? 4062 : 0;
    const bool groupB = m_device->IsModelGroupB();
    const std::vector<int> eq = ListsOf({kPageEQ});

    // Sub-index 99 addresses the whole graph; band controls use 1 for gain, 2 for frequency, 3 for
    // Q, 4 for type and 5 for bypass, with the band as the fourth word.
    const CParamAddress graph = Address(ch, kFilter, 99);
    c.peq = Put(std::make_unique<CPEQControl>(this, &graph, CIntRect(0, 0, ScaleDpi(15), ScaleDpi(15))), eq);
    c.peq->SetBackgroundColour(CColour(Style().GraphDarkColour(*m_device)));
    c.peq->SetOverlayColour(CColour(Style().GraphLightColour(*m_device)));
    c.peq->SetResponseColour(CColour(kCurveGrey));
    c.bypassAll = MakeButton(Address(ch, -1, kCmdBypassAllEQ), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, eq);
    c.forceFlat = MakeButton(Command(kCmdForceFlat, ch), ScaleDpi(60), ScaleDpi(30), 0, lit, 0, 0, eq);
    c.forceFlat->SetCaption("Force Flat");
    c.forceFlat->SetFontSize(7);

    // Sets c.bands, which bounds this loop and the band loop in LayoutEQ.
    c.SetBands(CR7BSettings::kInputPeqBands);
    for (int b = 0; b < c.bands; ++b) {
        const std::size_t i = std::size_t(b);
        const CParamAddress type = Address(ch, kFilter, 4, b);
        c.bandType[i] = Put(std::make_unique<CEQTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &type,
                                                                   accent, groupB ? 0x1000 : 0x2000),
                            eq);
        c.bandGain[i] = MakeText(Address(ch, kFilter, 1, b), -3000, 1500, kValueStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandFreq[i] =
            MakeText(Address(ch, kFilter, 2, b), 2000, 2000000, kValueStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandQ[i] = MakeText(Address(ch, kFilter, 3, b), 40, 12800, kValueStyle, ScaleDpi(70), ScaleDpi(15), eq);
        c.bandBypass[i] = MakeButton(Address(ch, kFilter, 5, b), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, eq);
        RegisterBand(c, ch, b);
    }
    // Band 8 is the high-pass filter, registered after the peaking bands and given its own type,
    // frequency and bypass controls.
    RegisterBand(c, ch, 8);
    const CParamAddress hpType = Address(ch, kFilter, 4, 8);
    c.hpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &hpType, nullptr,
                                                             nullptr, CColour(accent), groupB ? 0x3000 : 0xA000),
                   eq);
    // The high-pass frequency starts at 1000, below the peaking bands' 2000.
    c.hpFreq = MakeText(Address(ch, kFilter, 2, 8), 1000, 2000000, kValueStyle, ScaleDpi(70), ScaleDpi(15), eq);
    c.hpBypass = MakeButton(Address(ch, kFilter, 5, 8), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, eq);
}

void CR7BControlPanel::BuildOutputEQ(int o)
{
    const int ch = kInputSlots + o;
    const bool groupB = m_device->IsModelGroupB();
    // The lookup lambda captures ch, so the shared builder fetches this output's filters by band
    // alone.
    OutputEQSpec spec{ListIndex(kPageEQ),
                      kCmdBypassAllEQ,
                      kCmdForceFlat,
                      60,
                      groupB ? 4062u : 0u,
                      groupB ? 0x1000 : 0x2000,
                      groupB ? 0x3000 : 0xA000,
                      groupB ? 0x5000 : 0xC000,
                      ListsOf({kPageEQ, kPageOutputs}),
                      [this, ch](int band) -> const CFilterObj* { return m_device->GetEQFilter(ch, band); }};
    // The returned offset-gain text is kept per output; LayoutStripRows and LayoutEQ place it.
    m_offsetGain[std::size_t(o)] = CDSPControlPanel::BuildOutputEQ(ch, spec);
    // Every R7B output's crossover takes the 48 dB alignments too.
    const ChannelControls& c = m_channels[std::size_t(ch)];
    // hpType and lpType are used here without a check, so the shared builder must have created
    // both.
    c.hpType->SetSteepSlopeTypes(true);
    c.lpType->SetSteepSlopeTypes(true);
}

void CR7BControlPanel::BuildDEQPage()
{
    const bool groupB = m_device->IsModelGroupB();
    const int32_t max = m_device->GetMaxLevel();
    const std::vector<int> deq = ListsOf({kPageDEQ});

    // One graph on the DEQ page serves all bands, bound to object 0.
    const CParamAddress graph = Address(0, kDeq, 5);
    m_deqGraph = Put(std::make_unique<CDEQControl>(this, 0, 0, ScaleDpi(15), ScaleDpi(15), &graph), deq, true);
    m_deqGraph->SetColour1(CColour(Style().GraphDarkColour(*m_device)));
    m_deqGraph->SetColour2(CColour(kCurveGrey));
    m_deqGraph->SetColour3(CColour(GetBackgroundColour()));

    const DeqBandSpec spec{.typeStyle = groupB ? 0x5000 : 0x6000,
                           .thresholdMinimum = max - kLevelSpan,
                           .thresholdMaximum = max,
                           .attackMaximum = 400000,
                           .releaseMaximum = 3000000,
                           .graphStyle = 1,
                           .curveColour = kTransferCurve,
                           .graphColour = R7BModelStyle::TransferGraphColour(*m_device),
                           .pages = deq};
    for (int k = 0; k < kDeqBands; ++k) {
        m_deqBands[std::size_t(k)] = MakeDEQBand(k, spec);
        // The graph reads the band from the device's current settings, which outlive the panel's controls.
        if (m_device->GetInputCount() > 0)
            m_deqGraph->AddBand(&m_device->m_settings.InputDeq(0, k));
    }
}

void CR7BControlPanel::BuildRoutingPages()
{
    const uint32_t accent = GetAccentColour();
    // The device key is the fourth word of every crosspoint address.
    const int32_t key = m_device->GetKey();
    // Each crosspoint is a knob and a value text on one page, both bound to one address with range
    // -4500 to 0; the output counts from slot kInputSlots and the source is the last word.
    auto crosspoint = [&](int32_t objectType, int source, int output, int page, CKnobControl*& knob,
                          CTextControl*& text) {
        const CParamAddress address = Address(kInputSlots + output, objectType, 0, key, source);
        auto made =
            std::make_unique<CKnobControl>(this, nullptr, &address, 0, -4500, 0, 0, 0, ScaleDpi(34), ScaleDpi(34));
        made->SetArcWidth(6);
        made->SetArcColour(CColour(0xFF009CBE));
        knob = Put(std::move(made), ListsOf({page}));
        text = MakeText(address, -4500, 0, kValueStyle, ScaleDpi(52), ScaleDpi(15), ListsOf({page}));
    };
    const int inputs = m_device->GetInputCount();
    const int outputs = m_device->GetOutputCount();
    // The input matrix covers only the device's inputs and outputs; LayoutRouting skips any entry
    // left null.
    for (int i = 0; i < inputs; ++i)
        for (int o = 0; o < outputs; ++o)
            crosspoint(kMatrix, i, o, kPageMatrix, m_matrixKnobs[std::size_t(i)][std::size_t(o)],
                       m_matrixTexts[std::size_t(i)][std::size_t(o)]);
    // Network In covers every output slot, kOutputs, not just GetOutputCount.
    for (int n = 0; n < kNetworkChannels; ++n)
        for (int o = 0; o < kOutputs; ++o)
            crosspoint(kNetworkMatrix, n, o, kPageNetworkIn, m_networkInKnobs[std::size_t(n)][std::size_t(o)],
                       m_networkInTexts[std::size_t(n)][std::size_t(o)]);

    const std::vector<int> out = ListsOf({kPageNetworkOut});
    // Built from the last network channel down, so they are filed in that order.
    for (int k = kNetworkChannels - 1; k >= 0; --k) {
        NetworkOutput& n = m_networkOutputs[std::size_t(k)];
        // Each checkbox binds one of these kinds with the channel; n.kind must hold no more than
        // three entries.
        const int32_t kinds[3] = {1, 2, 4};
        for (std::size_t b = 0; b < n.kind.size(); ++b) {
            const CParamAddress address = Command(kCmdNetworkOutKind, kinds[b], k);
            n.kind[b] =
                Put(std::make_unique<CCheckBoxControl>(this, "", &address, 0x440000, 0, 0, ScaleDpi(15), ScaleDpi(15)),
                    out);
        }
        const CParamAddress channel = Command(kCmdNetworkOutChannel, k);
        n.channel =
            Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(50), ScaleDpi(15), &channel, accent, 0), out);
        // Items show 1 to kNetworkChannels with values 0 to kNetworkChannels - 1.
        for (int v = 0; v < kNetworkChannels; ++v)
            n.channel->AddItem(std::to_string(v + 1), v);
    }
}

void CR7BControlPanel::BuildSystemPage()
{
    const std::vector<int> system = ListsOf({kPageSystem});
    // Every system button is 15 px tall scaled, font size 8, filed on System only.
    auto button = [&](int32_t id, int32_t width, const char* caption, int32_t style) {
        return MakeCaptionButton(id, ScaleDpi(width), ScaleDpi(15), caption, 8, system, 0, style);
    };
    m_upgradeFirmware = button(kCmdUpgradeFirmware, 120, "Upgrade Firmware", 0);
    // Captioned by the page, as the device's lock changes.
    m_lockButton = button(kCmdLock, 120, "", 0);

    BuildContactSelectors(kCmdContactFunction, kCmdContactPreset, ListIndex(kPageSystem), m_contactFunction,
                          m_contactPreset);

    const CParamAddress failover = Command(kCmdFailover);
    m_failover = Put(std::make_unique<CCheckBoxControl>(this, "Dante Input Failover to Analogue", &failover, 0x440000,
                                                        0, 0, ScaleDpi(300), ScaleDpi(15)),
                     system);
    m_network = BuildNetworkGroup({kCmdAdvanced, kCmdDhcp, kCmdIpAddress, kCmdPrefixLength, kCmdApply}, system);
}

CButtonControl* CR7BControlPanel::GetPageButton(int id) const
{
    // The ID button isn't in m_pageButtons, so its command is checked first; an id with no list
    // gives null.
    if (id == kCmdIdentify)
        return m_idButton;
    const int list = ListIndex(id);
    return list < 0 ? nullptr : m_pageButtons[std::size_t(list)];
}

CKnobControl* CR7BControlPanel::GetMatrixKnob(int input, int output) const
{
    // No bounds check: callers must keep input and output within the arrays, as the other three
    // getters also require.
    return m_matrixKnobs[std::size_t(input)][std::size_t(output)];
}

CTextControl* CR7BControlPanel::GetMatrixText(int input, int output) const
{
    return m_matrixTexts[std::size_t(input)][std::size_t(output)];
}

CKnobControl* CR7BControlPanel::GetNetworkInKnob(int input, int output) const
{
    return m_networkInKnobs[std::size_t(input)][std::size_t(output)];
}

CTextControl* CR7BControlPanel::GetNetworkInText(int input, int output) const
{
    return m_networkInTexts[std::size_t(input)][std::size_t(output)];
}
