// Construction of the Q5M panel: every control of every page, its binding, range, style and pictures, and the
// page lists it belongs to.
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
#include "foundation/ObjectType.h"
#include "core/CImageHolder.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/Q5MModelStyle.h"
#include "devices/q5m/panel/Q5MPanelImages.h"
#include "panels/CR7APresetControl.h"

#include <cstdio>

namespace {

// The pages for controls that appear on every page: the logo, the device name and the header.
constexpr std::initializer_list<int> kAllPages = {0, 1, 2, 3, 4, 5};

// Device-level command and property ids the panel binds.
enum Command : int32_t {
    // The EQ page button and the strips' EQ summary share the value 1. They are told apart by
    // where they are bound, not by the number.
    kCmdEQPage = 1,
    kCmdEQSummary = 1, // with sub-index 1 and the channel in the extra word
    kCmdSelectChannel = 6,
    kCmdDeviceName = 7,
    kCmdRouting = 8,
    kCmdLimiters = 9,
    kCmdUpgradeFirmware = 10,
    kCmdIdentify = 11,
    kCmdStore = 12, // the presets page's commands follow it
    kCmdSwitchSampleRate = 19,
    kCmdChannelName = 20,
    kCmdRoutingWizard = 21,
    kCmdRoutingMode = 22,
    kCmdInputOutputMode = 26,
    kCmdLinkGroup = 29,
    kCmdCurrentPreset = 30,
    kCmdLock = 31,
    kCmdShowGlobalEQ = 32,
    kCmdBypassAllEQ = 33,
    kCmdForceFlat = 34,
};

using enum ObjectType::Value;

constexpr uint32_t kCurveGrey = 0xFFD0D0D0;

} // namespace

// The base gets the page count, the pictures, the model looks and the Routing view as the first
// main-page view. The strip layout is set before anything is built. The header comes before the
// strips, the strips before the EQ page, and the DEQ page before the system and presets controls.
// Page 0 is shown only once every control exists.
CQ5MControlPanel::CQ5MControlPanel(IFamilyHost* owner, CQ5MDevice* device)
    : CDSPControlPanel(owner, device, kPages, Q5MPanelImages(), Q5MModelStyle::Looks(), kViewRouting),
      m_device(device),
      m_familyHost(owner)
{
    SetStripLayout({.mainPage = kPageMain,
                    .monitorPage = kPageMonitor,
                    .routingView = kViewRouting,
                    .crosspointButtonsOverKnobs = false,
                    .compressorBoxWhileHidden = true,
                    .captionLineScaledWhole = true,
                    .crosspointGrey = 0.1f,
                    .crosspointAlpha = 0.3f,
                    .limiterNames = {"Threshold", "Attack", "Release", "Clip\nThreshold", "Clip\nRelease"}});
    BuildHeader();
    for (int ch = 0; ch < ChannelCount(); ++ch)
        BuildChannel(ch);
    BuildEQPage();
    BuildDEQPage();
    BuildSystemAndPresets();

    ShowPage(kPageMain);
    BuildTabOrder(kPageMain);
}

CQ5MControlPanel::~CQ5MControlPanel()
{
    // The controls go while the whole panel still stands; the base gives back the pictures after them.
    DeleteAllControls();
}

void CQ5MControlPanel::BuildHeader()
{
    // Group B models use the lit value 4062 and all others use 0. BuildChannel and BuildEQPage
    // make the same choice for their own controls.
    const uint32_t lit = m_device->IsModelGroupB() ? 4062 : 0;
    // The header spec is positional: the ID command, the first page button's command, the labels
    // of the five page buttons, the routing mode and current preset texts, 300, the Routing,
    // Limiters and Routing Wizard commands, the lit value, and the pages the header is on.
    BuildHeaderControls({kCmdIdentify,
                         kCmdEQPage,
                         {"EQ", "DEQ", "Presets", "System", "Monitor"},
                         kCmdRoutingMode,
                         kCmdCurrentPreset,
                         300,
                         kCmdRouting,
                         kCmdLimiters,
                         kCmdRoutingWizard,
                         lit,
                         kAllPages});
    // Listed only for page 1 (EQ) and sized 100 by 15 at 96 dpi. ShowEQPage shows and hides it.
    m_showGlobalEq = MakeViewButton(kCmdShowGlobalEQ, ScaleDpi(100), ScaleDpi(15), "Show Global EQ", 8, {1}, lit);
}

// Every channel gets the same strip spec. Only group C models use output letters. The name limits
// are 0, the compressor graph is capped at the model's maximum level, and the limiter at the
// output maximum level.
void CQ5MControlPanel::BuildChannel(int ch)
{
    StripSpec spec;
    spec.headingCommand = kCmdLinkGroup;
    spec.selectCommand = kCmdSelectChannel;
    spec.nameCommand = kCmdChannelName;
    spec.eqSummaryCommand = kCmdEQSummary;
    spec.selectPages = {kPageEQ, kPageDEQ};
    spec.monitorPage = kPageMonitor;
    spec.litImage = m_device->IsModelGroupB() ? 4062 : 0;
    spec.outputLetters = m_device->IsModelGroupC();
    spec.nameMaximum = 0;
    spec.nameMaxLength = 0;
    spec.compGraphStyle = 1;
    spec.compCurveColour = 0xFFCCCCCC;
    spec.compMaxLevel = m_device->GetModelMaxLevel();
    spec.limiterMaxLevel = m_device->GetOutputMaxLevel();
    BuildStrip(ch, spec);
}

// Every channel gets its own EQ graph and band controls on page 1. Inputs get kInputBands bands
// and outputs kOutputBands. New-look models use the alternate style codes for band types and high-
// and low-pass types. The filter lambda captures ch by value, so each channel asks the device for
// its own filter objects.
void CQ5MControlPanel::BuildEQPage()
{
    const bool altIcons = Style().IsNewLook(*m_device);
    const int inputs = m_device->GetInputCount();
    for (int ch = 0; ch < ChannelCount(); ++ch)
        BuildChannelEQ(ch, {.page = kPageEQ,
                            .bypassAllParam = kCmdBypassAllEQ,
                            .forceFlatCommand = kCmdForceFlat,
                            .forceFlatLit = m_device->IsModelGroupB() ? 4062u : 0u,
                            .bands = ch < inputs ? CQ5MSettings::kInputBands : CQ5MSettings::kOutputBands,
                            .bandTypeStyle = altIcons ? 0x2000 : 0x1000,
                            .highPassStyle = altIcons ? 0xA000 : 0x3000,
                            .lowPassStyle = altIcons ? 0xC000 : 0x5000,
                            .gainStyle = kValueStyle,
                            .frequencyStyle = kValueStyle,
                            .crossoverStyle = kValueStyle,
                            .bypassOff = 4044,
                            .bypassOn = 4043,
                            .filter = [this, ch](int band) { return m_device->GetFilterObject(ch, band); }});
    // Each graph draws the others of its side with it while "Show Global EQ" is on.
    OverlayGraphsOfEachSide();
}

// One graph serves the whole DEQ page. It is drawn over two band sets, one for the input side and
// one for the output side, and starts out carrying channel 0's bands.
void CQ5MControlPanel::BuildDEQPage()
{
    MakeDEQGraph(kPageDEQ, Style().GraphDarkColour(*m_device), kCurveGrey);
    BuildDEQBands(m_inDeqBands);
    BuildDEQBands(m_outDeqBands);
    AddChannelDEQBands(0);
}

// Both sides use one spec, so input and output bands have the same ranges. The threshold runs from
// 5200 below the model's maximum level up to that level. With a maximum of 2000, for example, it
// runs from -3200 to 2000.
void CQ5MControlPanel::BuildDEQBands(DeqBandControls& d)
{
    const int32_t max = m_device->GetModelMaxLevel();
    const DeqBandSpec spec{.typeStyle = Style().IsNewLook(*m_device) ? 0x6000 : 0x5000,
                           .thresholdMinimum = max - 5200,
                           .thresholdMaximum = max,
                           .attackMaximum = 100000,
                           .releaseMaximum = 720000,
                           .graphStyle = 1,
                           .curveColour = 0xFFCCCCCC,
                           .graphColour = Style().GraphDarkColour(*m_device),
                           .pages = {2}};
    for (int k = 0; k < kDeqBands; ++k)
        d[std::size_t(k)] = MakeDEQBand(k, spec);
}

// Adds the channel's two dynamic bands from the current settings to the shared graph. Outputs are
// indexed from the input count: with 4 inputs, channel 6 adds OutputDynamicBand(2, k). An output
// index of kMaxOutputs or more adds nothing. SelectChannel reaches this through SelectDEQChannel
// when the DEQ page is current.
void CQ5MControlPanel::AddChannelDEQBands(int channel)
{
    CQ5MSettings& s = m_device->GetCurrentSettings();
    const int inputs = m_device->GetInputCount();
    for (int k = 0; k < kDeqBands; ++k) {
        if (channel < inputs)
            m_deqGraph->AddBand(&s.InputDynamicBand(channel, k));
        else if (channel - inputs < CQ5MDevice::kMaxOutputs)
            m_deqGraph->AddBand(&s.OutputDynamicBand(channel - inputs, k));
    }
}

void CQ5MControlPanel::BuildSystemAndPresets()
{
    const CParamAddress blank = Address(0, 0, 0);
    // Starts at a quarter of picture 4030's size and shows the model's own picture. LayoutHeader
    // gives it its real place and size.
    m_logo = Put(std::make_unique<CImageControl>(this, 0, 0, ImageWidth(4030) / 4, ImageHeight(4030) / 4, &blank,
                                                 Image(Style().PictureId(*m_device))),
                 kAllPages);
    m_deviceName = MakeDeviceNameText(kCmdDeviceName, kAllPages);

    m_upgradeFirmware =
        MakeCaptionButton(kCmdUpgradeFirmware, ScaleDpi(120), ScaleDpi(15), "Upgrade Firmware", 8, {kPageSystem});
    m_switchSampleRate =
        MakeCaptionButton(kCmdSwitchSampleRate, ScaleDpi(120), ScaleDpi(15), "Switch Sample Rate", 8, {kPageSystem});
    // Made with no caption, unlike the other two System buttons.
    m_lockButton = MakeCaptionButton(kCmdLock, ScaleDpi(120), ScaleDpi(15), nullptr, 8, {kPageSystem});
    // The presets page holds kUsedSlots numbered presets, and its commands start at kCmdStore.
    BuildPresetsPage(NumberedPresets(kPagePresets, kCmdStore, CQ5MDevice::kUsedSlots));

    // Fills all six channel-pair combos of m_ioModeCombos, which ShowSystemPage and
    // LayoutSystemAndPresets both walk.
    BuildModeSelectors(kCmdInputOutputMode, kPageSystem, m_ioModeCombos);
}

CButtonControl* CQ5MControlPanel::GetHeaderButton(int command) const
{
    // Passing Show Global EQ as an extra lets its command 32 resolve alongside the base header
    // buttons.
    return HeaderButton(command, {m_showGlobalEq});
}

// Only the three System page buttons are answered here. Every other id goes to the presets lookup.
CButtonControl* CQ5MControlPanel::GetPageButton(int command) const
{
    switch (command) {
    case kCmdUpgradeFirmware:
        return m_upgradeFirmware;
    case kCmdSwitchSampleRate:
        return m_switchSampleRate;
    case kCmdLock:
        return m_lockButton;
    default:
        return PresetsButton(command);
    }
}
