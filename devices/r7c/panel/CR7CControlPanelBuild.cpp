// Construction of the R7C panel: the header, every channel's strip, band editor and source rows, the dynamic-EQ
// editor and the Output Proc selectors, with their bindings, ranges, pictures and page lists.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQAddBandButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CLoadProgressControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "foundation/ObjectType.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/R7CPanelImages.h"
#include "panels/FourInputModelStyle.h"

#include <string>

namespace {

// Device-level events the panel's controls send.
enum R7CBuildCommand : int32_t {
    // Each value below goes into a control's address, through Command(id) or Address(-1, ch, id),
    // so renumbering one changes what that control sends. The values are not contiguous.
    kBuildEQSubPage = 6,
    kBuildDEQSubPage = 7,
    kBuildModuleSlot = 8,
    kBuildInputSelect = 9,
    kBuildModuleOutput = 10,
    kBuildDeviceName = 11,
    kBuildUpgradeFirmware = 12,
    kBuildIdentify = 13,
    kBuildChannelName = 22,
    kBuildRoutingWizard = 23,
    kBuildPresetStatus = 31,
    kBuildLock = 32,
    kBuildShowGlobalEQ = 33,
    kBuildBypassAllEQ = 34,
    kBuildResetEQ = 35,
    kBuildFirConfig = 36,
    kBuildProgress = 37,
    kBuildAddBand = 38,
    kBuildDeleteBand = 39,
    kBuildExportModule = 42,
    kBuildNextBand = 61,
    kBuildPreviousBand = 62,
    kBuildBandNumber = 63,
};

using enum ObjectType::Value;
using P = CR7CControlPanel;
using Page = CR7CPanelState;

// Object types of the R7C's own blocks.
constexpr int32_t kSourceTrim = 1;
// Block of the output limiter. Parameters 0 to kLimiterFields-1 are its text fields, 11 is the
// auto switch and 12 is the band-mode list.
constexpr int32_t kOutputLimiter = 16;
// Parameter 1 of this block is a source row's kind and parameter 0 its channel, with the row
// number as the next address field.
constexpr int32_t kSourceSelect = 17;
// kModuleRecord and kModuleName together form the module-name address in CR7CDevice::kModuleSpace
// that BuildLateControls binds.
constexpr int32_t kModuleRecord = 100;
constexpr int32_t kModuleName = 101;

// Colours are 0xAARRGGBB with full alpha. kGraphLight is the same value as the accent R7CLooks
// gives the model.
constexpr uint32_t kGraphDark = 0xFF006D85;
constexpr uint32_t kGraphLight = 0xFF009CBE;
constexpr uint32_t kCurveGrey = 0xFFD0D0D0;
constexpr uint32_t kTransferCurve = 0xFFCCCCCC;
// Fader length in unscaled pixels; BuildFaderColumn passes it without ScaleDpi.
constexpr int32_t kFaderHeight = 200;
// The level meter spans the fader from 0 dB down to -30 dB, the reduction meter 10 dB.
constexpr int32_t kLevelRange = 3000;
// Given the note above, ranges are in hundredths of a dB: 3000 is 30 dB and 1000 is 10 dB.
constexpr int32_t kReductionRange = 1000;
// Threshold span. Compressor and DEQ thresholds run from kMaxLevel - 5200 to kMaxLevel, i.e. 52 dB
// below the maximum.
constexpr int32_t kLevelSpan = 5200;
// The logo control starts at a quarter of the large logo picture's size; the layout sizes it.
constexpr int32_t kLargeLogoWidth = 4483;
// Integer division gives the logo a starting size of 4483 / 4 = 1120 by 1914 / 4 = 478 pixels.
constexpr int32_t kLargeLogoHeight = 1914;

// The style is a function-local static built on first call and shared by every panel, so the
// reference handed to the base constructor stays valid.
const FourInputModelStyle& R7CLooks()
{
    // code, accent, background, highlight, graph dark, graph light, picture, new look: the R7C keeps its group's
    // accent on a grey fill.
    static const FourInputModelStyle looks(
        {{CR7CDevice::kModel, 0xFF009CBE, 0xFF606060, 0xFF009CBE, kGraphDark, kGraphLight, kR7CLogoPicture, false}});
    return looks;
}

} // namespace

// Inputs are channels 0 to InputCount()-1 and outputs follow them. The constructor builds every
// control and files each under its page slots, then shows the device's stored page.
CR7CControlPanel::CR7CControlPanel(IFamilyHost* owner, CR7CDevice* device)
    : CDSPControlPanel(owner, device, kPages, R7CPanelImages(), R7CLooks(), 0), m_device(device), m_familyHost(owner)
{
    // Must come before the strip and band builders, which index m_r7c by channel.
    m_r7c.resize(std::size_t(ChannelCount()));
    // The panel starts from the page and channel the device remembers in its panel state.
    m_currentPage = State().page;
    m_selectedChannel = State().selectedChannel;
    const SIZE total{ScaleDpi(840), ScaleDpi(700)};
    SetTotalSize(&total);

    BuildHeader();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        // Each channel's name shows on both processing pages, so the same text control is filed
        // under both slots.
        m_channelNames[std::size_t(ch)] =
            MakeText(Address(-1, ch, kBuildChannelName), 0, 0, 0x440004, ScaleDpi(100), ScaleDpi(60),
                     {ListIndex(Page::kInputProc), ListIndex(Page::kOutputProc)});
        m_channelNames[std::size_t(ch)]->SetFontSize(11.0f);
        // Input channels get the compressor strip; outputs get the limiter strip instead.
        if (ch < InputCount())
            BuildInputStrip(ch);
        else
            BuildOutputStrip(ch);
    }
    // This is a second pass because the overlay step below needs every channel's peq, which only
    // BuildBandEditor sets.
    for (int ch = 0; ch < ChannelCount(); ++ch)
        BuildBandEditor(ch);
    // Each graph draws the other graphs of its side with it while "Show Global EQ" is on.
    auto companions = [&](int first, int count) {
        // Every ordered pair within a side is linked. With four inputs, each input graph gets
        // three overlays, twelve links in all. Inputs and outputs never overlay each other.
        for (int a = first; a < first + count; ++a)
            for (int b = first; b < first + count; ++b)
                if (a != b)
                    m_channels[std::size_t(a)].peq->AddOverlayGraph(m_channels[std::size_t(b)].peq);
    };
    companions(0, InputCount());
    companions(InputCount(), OutputCount());
    // The DEQ editor is built after the band editors. ResetDEQBandSelection below needs m_deqBand,
    // which BuildDEQ fills.
    BuildDEQ();
    BuildFailoverPage();
    BuildLateControls();

    // Showing the page last lets it see every control already filed under its slot.
    ShowPage(State().page);
    ResetDEQBandSelection();
    // Passes an empty tab order.
    SetTabOrder({});
}

CR7CControlPanel::~CR7CControlPanel()
{
    // Deletes the controls that the Put and Make helpers registered.
    DeleteAllControls();
}

const CR7CPanelState& CR7CControlPanel::State() const
{
    // Reads the device's panel state on each call rather than keeping a copy.
    return m_device->GetPanelState();
}

// Maps a page id to its slot in m_pages and m_pageButtons. The six main pages use their own value
// as the slot, Export Module uses 6, Failover uses 7, and any other id returns -1.
int CR7CControlPanel::ListIndex(int page)
{
    switch (page) {
    case Page::kOutputRouting:
    case Page::kInputProc:
    case Page::kOutputProc:
    case Page::kPresets:
    case Page::kSystem:
    case Page::kModules:
        return page;
    case Page::kExportModule:
        return 6;
    case Page::kFailover:
        return 7;
    default:
        return -1;
    }
}

// An unmapped page gets a shared empty list, so callers can loop over the result without checking
// the id.
const std::vector<CBaseControl*>& CR7CControlPanel::PageControls(int page) const
{
    static const std::vector<CBaseControl*> none;
    const int list = ListIndex(page);
    return list < 0 ? none : m_pages[std::size_t(list)];
}

// Unlike Put and the Make helpers in this file, which receive slots, File takes page ids and maps
// each one through ListIndex itself.
void CR7CControlPanel::File(CBaseControl* control, std::initializer_list<int> pages)
{
    for (int page : pages)
        m_pages[std::size_t(ListIndex(page))].push_back(control);
}

// Returns null for unmapped pages. BuildHeader makes tabs for seven pages only; Export Module gets
// none.
CButtonControl* CR7CControlPanel::GetPageButton(int page) const
{
    const int list = ListIndex(page);
    return list < 0 ? nullptr : m_pageButtons[std::size_t(list)];
}

// The vectors here hold ListIndex slots, not page ids. The header's seven slots leave out slot 6,
// Export Module.
void CR7CControlPanel::BuildHeader()
{
    const uint32_t accent = GetAccentColour();
    // The header stands on every page but Export Module.
    const std::vector<int> header = {ListIndex(Page::kOutputRouting), ListIndex(Page::kInputProc),
                                     ListIndex(Page::kOutputProc),    ListIndex(Page::kPresets),
                                     ListIndex(Page::kSystem),        ListIndex(Page::kModules),
                                     ListIndex(Page::kFailover)};
    // Every header button takes the accent colour, no pictures and DPI-scaled sizes; style
    // defaults to 0 unless the view style is passed.
    auto button = [&](int32_t id, int32_t width, int32_t height, const char* caption, int points,
                      const std::vector<int>& pages, int32_t style = 0) {
        CButtonControl* made = MakeButton(Command(id), ScaleDpi(width), ScaleDpi(height), 0, 0, accent, style, pages);
        made->SetCaption(caption);
        made->SetFontSize(points);
        return made;
    };
    // The ID button shows on every header page.
    m_idButton = button(kBuildIdentify, 75, 20, "ID", 9, header);
    // A tab's command id is its own page id, so pressing it sends that page number.
    const std::pair<int, const char*> tabs[] = {
        {Page::kInputProc, "Input Proc"}, {Page::kOutputProc, "Output Proc"}, {Page::kPresets, "Presets"},
        {Page::kSystem, "System"},        {Page::kModules, "Modules"},        {Page::kOutputRouting, "Output Routing"},
        {Page::kFailover, "Failover"}};
    const int32_t view = CButtonControl::kViewStyle;
    for (const auto& [page, caption] : tabs)
        m_pageButtons[std::size_t(ListIndex(page))] = button(page, 75, 20, caption, 9, header, view);
    // The DEQ and EQ sub-page switches appear on Input Proc only, as view-style buttons like the
    // tabs.
    m_deqButton = button(kBuildDEQSubPage, 75, 20, "DEQ", 9, {ListIndex(Page::kInputProc)}, view);
    m_eqButton = button(kBuildEQSubPage, 75, 20, "EQ", 9, {ListIndex(Page::kInputProc)}, view);
    m_routingWizard = button(kBuildRoutingWizard, 100, 15, "Routing Wizard", 8, {ListIndex(Page::kOutputRouting)});
    // The preset status is left off System, Failover and Export Module.
    m_presetStatus = MakeText(Command(kBuildPresetStatus), 0, 0, 0x440004, ScaleDpi(300), ScaleDpi(15),
                              {ListIndex(Page::kOutputRouting), ListIndex(Page::kInputProc),
                               ListIndex(Page::kOutputProc), ListIndex(Page::kPresets), ListIndex(Page::kModules)});
    const CParamAddress progress = Command(kBuildProgress);
    m_loadProgress =
        Put(std::make_unique<CLoadProgressControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &progress, accent), header);
    m_loadProgress->SetText("Load Progress");
    m_loadProgress->SetSmallFont(8);
    // Its command drives the overlay of companion graphs set up in the constructor.
    m_showGlobalEQ = button(kBuildShowGlobalEQ, 100, 15, "Show Global EQ", 8,
                            {ListIndex(Page::kInputProc), ListIndex(Page::kOutputProc)}, view);
    // As tall as the bypass switch's picture, unscaled, as the layout keeps it.
    m_firConfig = MakeButton(Command(kBuildFirConfig), ScaleDpi(60), ImageHeight(4044), 0, 0, accent, 0,
                             {ListIndex(Page::kInputProc), ListIndex(Page::kOutputProc)});
    m_firConfig->SetCaption("FIR Config");
    m_firConfig->SetFontSize(8);
}

// Builds the gain, level, mute, delay and polarity column, shared by input and output strips.
// Inputs pass knob picture 4022 and a delay width of 52; outputs pass 4029 and 60.
void CR7CControlPanel::BuildFaderColumn(int ch, uint32_t knob, int32_t delayWidth, const std::vector<int>& page)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    // Gain is parameter 0 of the gain block; mute and polarity are parameters 1 and 2 of the same
    // block. The text allows -3000 to 1500, i.e. -30 dB to +15 dB.
    const CParamAddress gain = Address(ch, kGain, 0);
    c.gainText = MakeText(gain, -3000, 1500, kValueStyle, ScaleDpi(52), ScaleDpi(15), page);
    // The fader is as wide as its knob picture and as long as its travel, unscaled.
    c.fader = Put(
        std::make_unique<CFaderControl>(this, Image(knob), &gain, 0, 1500, -3000, 0, 0, ImageWidth(knob), kFaderHeight),
        page);
    const CParamAddress level = Address(ch, kLevel, 0);
    c.meter = Put(std::make_unique<CMeterControl>(this, &level, 0, kLevelRange, 0, 0, ScaleDpi(12), ScaleDpi(200)),
                  page, true);
    // Uses pictures 4024 and 4023 with a dark red colour.
    c.mute = MakeButton(Address(ch, kGain, 1), ScaleDpi(52), ScaleDpi(15), 4024, 4023, 0xFF800000, 0, page);
    // The delay text accepts 0 to 1300000.
    c.delay = MakeText(Address(ch, kDelay, 0), 0, 1300000, kValueStyle, ScaleDpi(delayWidth), ScaleDpi(15), page);
    c.polarity = MakeButton(Address(ch, kGain, 2), ScaleDpi(52), ScaleDpi(15), 4059, 4058, 0xFFD0D000, 0, page);
}

// Adds the compressor graph and five compressor fields to an input's fader column.
void CR7CControlPanel::BuildInputStrip(int ch)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    const std::vector<int> page = {ListIndex(Page::kInputProc)};
    BuildFaderColumn(ch, 4022, 52, page);

    const int32_t max = CR7CDevice::kMaxLevel;
    const CParamAddress comp = Address(ch, kCompressor, 0);
    c.compGraph =
        Put(std::make_unique<CCompGraphControl>(this, 0, 0, ScaleDpi(60), ScaleDpi(52), &comp, 1, max, max - kLevelSpan,
                                                CColour(kTransferCurve), CColour(kGraphDark)),
            page, true);
    // Field order differs from parameter order. comp[0] is parameter 0 with the 52 dB threshold
    // span. comp[1] is parameter 2 and comp[2] is parameter 3, with the same maxima the DEQ band
    // gives attack and release. comp[3] is parameter 1 (1 to 16), and comp[4] is parameter 4 with
    // its own display style.
    c.comp[0] = MakeText(comp, max - kLevelSpan, max, kValueStyle, ScaleDpi(60), ScaleDpi(15), page);
    c.comp[1] = MakeText(Address(ch, kCompressor, 2), 100, 100000, kValueStyle, ScaleDpi(60), ScaleDpi(15), page);
    c.comp[2] = MakeText(Address(ch, kCompressor, 3), 200, 720000, kValueStyle, ScaleDpi(60), ScaleDpi(15), page);
    c.comp[3] = MakeText(Address(ch, kCompressor, 1), 1, 16, kValueStyle, ScaleDpi(60), ScaleDpi(15), page);
    c.comp[4] = MakeText(Address(ch, kCompressor, 4), 0, 1200, 0x14A3101, ScaleDpi(60), ScaleDpi(15), page);
}

// Adds the reduction meter, the limiter fields, the auto switch and the band-mode list to an
// output's fader column.
void CR7CControlPanel::BuildOutputStrip(int ch)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    R7CChannel& r = m_r7c[std::size_t(ch)];
    const std::vector<int> page = {ListIndex(Page::kOutputProc)};
    BuildFaderColumn(ch, 4029, 60, page);
    const CParamAddress reduction = Address(ch, kReduction, 0);
    c.grMeter =
        Put(std::make_unique<CGRMeterControl>(this, &reduction, 0, kReductionRange, 0, 0, ScaleDpi(12), ScaleDpi(30)),
            page, true);

    // The limiter's values by parameter: crossover, low-band threshold, attack, release, high-band threshold,
    // attack, release, then the clip thresholds and releases of both bands.
    const int32_t max = CR7CDevice::kMaxLevel;
    // There are eleven pairs, so kLimiterFields cannot be below eleven or this initializer does
    // not compile. Entry p sets the range of parameter p.
    const std::array<std::pair<int32_t, int32_t>, kLimiterFields> ranges = {{{2000, 2000000},
                                                                             {-3000, max},
                                                                             {100, 100000},
                                                                             {2, 32},
                                                                             {-3000, max},
                                                                             {100, 100000},
                                                                             {2, 32},
                                                                             {200, 1200},
                                                                             {2, 32},
                                                                             {200, 1200},
                                                                             {2, 32}}};
    for (int p = 0; p < kLimiterFields; ++p)
        r.limiter[std::size_t(p)] =
            MakeText(Address(ch, kOutputLimiter, p), ranges[std::size_t(p)].first, ranges[std::size_t(p)].second,
                     kValueStyle, ScaleDpi(52), ScaleDpi(15), page);
    // Parameter 11 follows the text fields and is drawn with pictures 4061 and 4060.
    c.limiterAuto = MakeButton(Address(ch, kOutputLimiter, 11), ScaleDpi(52), ScaleDpi(15), 4061, 4060, 0, 0, page);
    const CParamAddress mode = Address(ch, kOutputLimiter, 12);
    r.limiterMode = Put(
        std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(80), ScaleDpi(15), &mode, GetAccentColour(), 0), page);
    // Item values 0 and 1 are the values written to parameter 12.
    r.limiterMode->AddItem("Single-Band", 0);
    r.limiterMode->AddItem("Dual-Band", 1);
}

// Builds a channel's EQ graph, band fields and filter-type controls, then its source rows and band
// stepper. Input channels get a high-pass filter only; outputs get high- and low-pass filters and
// a FIR marker.
void CR7CControlPanel::BuildBandEditor(int ch)
{
    ChannelControls& c = m_channels[std::size_t(ch)];
    R7CChannel& r = m_r7c[std::size_t(ch)];
    const bool input = ch < InputCount();
    const uint32_t accent = GetAccentColour();
    const std::vector<int> page = {ListIndex(input ? Page::kInputProc : Page::kOutputProc)};

    // Parameter 99 of the filter block is the graph's own address.
    const CParamAddress graph = Address(ch, kFilter, 99);
    c.peq = Put(std::make_unique<CPEQControl>(this, &graph, CIntRect(0, 0, ScaleDpi(15), ScaleDpi(15))), page);
    c.peq->SetBackgroundColour(CColour(kGraphDark));
    c.peq->SetOverlayColour(CColour(kGraphLight));
    c.peq->SetResponseColour(CColour(kCurveGrey));
    // Unlike the stepper addresses, this one puts the channel first and -1 as the block, with the
    // event as the parameter.
    c.bypassAll = MakeButton(Address(ch, -1, kBuildBypassAllEQ), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, page);
    // Reset is a panel command that carries the channel as an argument.
    r.reset = MakeButton(Command(kBuildResetEQ, ch), ScaleDpi(75), ScaleDpi(30), 0, 0, 0, 0, page);
    r.reset->SetCaption("Reset");
    r.reset->SetFontSize(8);
    // Sized by its own picture, which is the same in both states.
    r.deleteBand = MakeButton(Address(-1, ch, kBuildDeleteBand), IW(4105), IH(4105), 4105, 4105, 0, 0, page);

    // One set of band fields per channel; the selection binds it to a band.
    c.SetBands(1);
    // The band field is -1 until a selection fills it in. Gain runs -30 to +15 dB, frequency 2000
    // to 2000000, and Q 40 to 12800.
    c.bandGain[0] = MakeText(Address(ch, kFilter, 1, -1), -3000, 1500, kValueStyle, ScaleDpi(100), ScaleDpi(20), page);
    c.bandFreq[0] =
        MakeText(Address(ch, kFilter, 2, -1), 2000, 2000000, kValueStyle, ScaleDpi(100), ScaleDpi(20), page);
    c.bandQ[0] = MakeText(Address(ch, kFilter, 3, -1), 40, 12800, kValueStyle, ScaleDpi(100), ScaleDpi(20), page);
    c.bandBypass[0] = MakeButton(Address(ch, kFilter, 5, 0), ScaleDpi(15), ScaleDpi(15), 4101, 4100, 0, 0, page);
    // Fills the graph only after the band fields exist.
    FillChannelGraph(ch);

    if (input) {
        const CParamAddress hpType = Address(ch, kFilter, 4, 0);
        // The input's filter-type button is 60 pixels square with style 0xA000; the output's two
        // buttons below are 40 pixels square.
        c.hpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(60), ScaleDpi(60), &hpType,
                                                                 nullptr, nullptr, CColour(accent), 0xA000),
                       page);
        c.hpFreq = MakeText(Address(ch, kFilter, 2, 0), 1000, 2000000, kValueStyle, ScaleDpi(60), ScaleDpi(15), page);
        c.hpBypass = MakeButton(Address(ch, kFilter, 5, 0), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, page);
    } else {
        // Left default-constructed because the marker is a picture bound to no parameter.
        const CParamAddress marker;
        r.firMarker =
            Put(std::make_unique<CImageControl>(this, 0, 0, ImageWidth(4119), ImageHeight(4119), &marker, Image(4119)),
                page);
        const CParamAddress hpType = Address(ch, kFilter, 4, 0);
        c.hpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(40), ScaleDpi(40), &hpType,
                                                                 nullptr, nullptr, CColour(accent), 0xA000),
                       page);
        // Index 1 of parameters 2, 4 and 5 is the low-pass filter; index 0 is the high-pass
        // filter.
        const CParamAddress lpType = Address(ch, kFilter, 4, 1);
        c.lpType = Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(40), ScaleDpi(40), &lpType,
                                                                 nullptr, nullptr, CColour(accent), 0xC000),
                       page);
        c.hpFreq = MakeText(Address(ch, kFilter, 2, 0), 1000, 2000000, 0x2480101, ScaleDpi(50), ScaleDpi(15), page);
        // The low-pass frequency starts at 2000, while the high-pass frequency starts at 1000.
        c.lpFreq = MakeText(Address(ch, kFilter, 2, 1), 2000, 2000000, 0x2480101, ScaleDpi(50), ScaleDpi(15), page);
        c.lpBypass = MakeButton(Address(ch, kFilter, 5, 1), ScaleDpi(15), ScaleDpi(15), 4101, 4100, 0, 0, page);
    }
    BuildSourceRows(ch);

    // The stepper buttons and the band number are per-channel events, addressed as Address(-1, ch,
    // id).
    auto stepper = [&](int32_t id, const char* caption) {
        CButtonControl* made = MakeButton(Address(-1, ch, id), ScaleDpi(20), ScaleDpi(20), 0, 0, accent, 0, page);
        made->SetCaption(caption);
        made->SetFontSize(10);
        return made;
    };
    r.nextBand = stepper(kBuildNextBand, ">");
    r.previousBand = stepper(kBuildPreviousBand, "<");
    r.bandNumber = MakeText(Address(-1, ch, kBuildBandNumber), 0, 0, 0x480004, ScaleDpi(50), ScaleDpi(20), page);
    r.bandNumber->SetFontSize(8.0f);
}

// Builds kSourceRows rows, each with a kind list, a channel list and a trim knob with a matching
// text field.
void CR7CControlPanel::BuildSourceRows(int ch)
{
    R7CChannel& r = m_r7c[std::size_t(ch)];
    const bool input = ch < InputCount();
    const uint32_t accent = GetAccentColour();
    const std::vector<int> page = {ListIndex(input ? Page::kInputProc : Page::kOutputProc)};
    static const char* const kKinds[] = {"Unused Source", "Analogue in.", "AES in.",
                                         "Dante in.",     "Failover",     "Input Proc."};
    // Inputs take their sources up to failover; outputs an input's processing as well.
    const int kinds = input ? 5 : 6;
    for (int k = 0; k < kSourceRows; ++k) {
        SourceRow& row = r.sources[std::size_t(k)];
        const CParamAddress kind = Address(ch, kSourceSelect, 1, k);
        row.kind =
            Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &kind, accent, 0), page);
        for (int v = 0; v < kinds; ++v)
            row.kind->AddItem(kKinds[v], v);
        const CParamAddress channel = Address(ch, kSourceSelect, 0, k);
        row.channel =
            Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &channel, accent, 0), page);
        // The channel list starts filled for kind 0.
        FillSourceChannels(ch, k, 0);
        // The trim's address carries the device's key and the row.
        const CParamAddress trim = Address(ch, kSourceTrim, 0, m_device->GetKey(), k);
        auto knob =
            std::make_unique<CKnobControl>(this, Image(4045), &trim, 0, -4500, 0, 0, 0, ScaleDpi(34), ScaleDpi(34));
        knob->SetArcWidth(6);
        row.knob = Put(std::move(knob), page);
        // The text shares the knob's address and its -4500 to 0 range, so both edit the same trim.
        row.level = MakeText(trim, -4500, 0, kValueStyle, ScaleDpi(52), ScaleDpi(15), page);
    }
}

// Builds the single DEQ graph and band editor shown on Input Proc.
void CR7CControlPanel::BuildDEQ()
{
    const std::vector<int> page = {ListIndex(Page::kInputProc)};
    const int32_t max = CR7CDevice::kMaxLevel;
    // The graph is bound to channel 0, parameter 5 of the DEQ block.
    const CParamAddress graph = Address(0, kDeq, 5);
    m_deqGraph = Put(std::make_unique<CDEQControl>(this, 0, 0, ScaleDpi(15), ScaleDpi(15), &graph), page, true);
    m_deqGraph->SetColour1(CColour(kGraphDark));
    m_deqGraph->SetColour2(CColour(kCurveGrey));
    m_deqGraph->SetColour3(CColour(GetBackgroundColour()));

    // The threshold span matches the input compressor's.
    const DeqBandSpec spec{.typeStyle = 0x6000,
                           .thresholdMinimum = max - kLevelSpan,
                           .thresholdMaximum = max,
                           .attackMaximum = 100000,
                           .releaseMaximum = 720000,
                           .graphStyle = 1,
                           .curveColour = kTransferCurve,
                           .graphColour = kGraphDark,
                           .pages = page};
    // The band is made with -1. The constructor calls ResetDEQBandSelection only after this
    // returns.
    m_deqBand = MakeDEQBand(-1, spec);
    // The R7C's editor has a wider mode list and a larger bypass switch than the shared band's.
    m_deqBand.mode->SetRect(0, 0, ScaleDpi(120), ScaleDpi(15));
    m_deqBand.bypass->SetRect(0, 0, ScaleDpi(20), ScaleDpi(20));
    m_deqBand.type->SetRect(0, 0, ScaleDpi(30), ScaleDpi(30));
}

// Builds the Output Proc module controls and then the other pages' builders. It also makes the
// input selector, the add-band buttons, the logo and device name on every slot, and the System
// page's buttons.
void CR7CControlPanel::BuildLateControls()
{
    const uint32_t accent = GetAccentColour();
    const std::vector<int> outputPage = {ListIndex(Page::kOutputProc)};
    m_exportModule = MakeButton(Command(kBuildExportModule), ScaleDpi(100), ScaleDpi(20), 0, 0, accent, 0, outputPage);
    m_exportModule->SetCaption("Export Module");
    m_exportModule->SetFontSize(10);
    // Wide enough for a whole module name such as "Default 1-Way Module" beside its arrow.
    const CParamAddress slot = Command(kBuildModuleSlot);
    m_moduleSelector =
        Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(160), ScaleDpi(15), &slot, accent, 0), outputPage);
    const CParamAddress output = Command(kBuildModuleOutput);
    m_outputSelector = Put(
        std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &output, accent, 0), outputPage);

    // The Modules page is built between the selectors and the module-name text.
    BuildModulesPage();
    // The name address lies in the module space, not in a channel.
    const CParamAddress name = Address(CR7CDevice::kModuleSpace, kModuleRecord, kModuleName, 0);
    m_moduleName = MakeText(name, 0, 0, 0x440004, ScaleDpi(100), ScaleDpi(60), outputPage);
    m_moduleName->SetFontSize(11.0f);
    BuildOutputRoutingPage();
    BuildExportPage();

    const CParamAddress select = Command(kBuildInputSelect);
    m_inputSelector =
        Put(std::make_unique<CComboBoxControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &select, accent, 0),
            {ListIndex(Page::kInputProc)});
    // Items are "Input A", "Input B" and so on, with values 0 upward; four inputs give A to D.
    for (int i = 0; i < InputCount(); ++i)
        m_inputSelector->AddItem(std::string("Input ") + char('A' + i), i);

    // Each channel's add-band button is filed on its side's processing page and sized by picture
    // 4104.
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const CParamAddress add = Address(-1, ch, kBuildAddBand);
        const int page = ListIndex(ch < InputCount() ? Page::kInputProc : Page::kOutputProc);
        m_r7c[std::size_t(ch)].addBand =
            Put(std::make_unique<CEQAddBandButtonControl>(this, 0, 0, IW(4104), IH(4104), &add, Image(4104)), {page});
    }

    // All eight slots, including Export Module, which the header leaves out.
    const std::vector<int> every = {0, 1, 2, 3, 4, 5, 6, 7};
    const CParamAddress blank;
    // Logo size is unscaled here: 1120 by 478.
    m_brandLogo = Put(std::make_unique<CImageControl>(this, 0, 0, kLargeLogoWidth / 4, kLargeLogoHeight / 4, &blank,
                                                      Image(kR7CLogoPicture)),
                      every);
    m_deviceName = MakeText(Command(kBuildDeviceName), 0, 0, 0x440000, ScaleDpi(500), ScaleDpi(25), every);
    m_deviceName->SetFontSize(14.0f);
    // Holds at most 49 characters.
    m_deviceName->SetMaxTextLength(49);

    // The System page's firmware and lock buttons; the page captions the lock button by the device's lock.
    const std::vector<int> system = {ListIndex(Page::kSystem)};
    m_upgradeFirmware =
        MakeButton(Command(kBuildUpgradeFirmware), ScaleDpi(120), ScaleDpi(15), 0, 0, accent, 0, system);
    m_upgradeFirmware->SetCaption("Upgrade Firmware");
    m_upgradeFirmware->SetFontSize(8);
    // No caption is set here.
    m_lockButton = MakeButton(Command(kBuildLock), ScaleDpi(120), ScaleDpi(15), 0, 0, accent, 0, system);
    m_lockButton->SetFontSize(8);
    // The Presets and System pages are built last, after the System buttons exist.
    BuildPresetsSystemPages();
}
