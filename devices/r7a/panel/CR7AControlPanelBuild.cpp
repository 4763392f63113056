// Construction of the R7A panel: every control of every page, its binding, range, style and pictures, and the
// page lists it belongs to.
#include "devices/r7a/panel/CR7AControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGEQControl.h"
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
#include "core/CImageHolder.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/R7AModelStyle.h"
#include "devices/r7a/panel/R7APanelImages.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"

#include <cstdio>

namespace {

// The page list used for controls that stand on all seven pages.
constexpr std::initializer_list<int> kAllPages = {0, 1, 2, 3, 4, 5, 6};

// Device-level command and property ids the panel binds.
enum Command : int32_t {
    // The six page buttons take their ids from this one upward, one per caption from EQ to
    // Monitor, which is why the header's command ids 1-6 are the pages.
    kCmdEQPage = 1,
    kCmdEQSummary = 1, // with sub-index 1 and the channel in the extra word
    kCmdSelectChannel = 7,
    kCmdDeviceName = 8,
    kCmdRouting = 9,
    kCmdLimiters = 10,
    kCmdUpgradeFirmware = 11,
    kCmdIdentify = 12,
    kCmdStore = 13, // the presets page's commands follow it
    kCmdChannelName = 21,
    kCmdRoutingWizard = 22,
    kCmdRoutingMode = 23,
    kCmdInputOutputMode = 27,
    kCmdChannelHeading = 30,
    kCmdCurrentPreset = 31,
    kCmdLock = 32,
    kCmdShowGlobalEQ = 33,
    kCmdBypassAllEQ = 34,
    kCmdGEQForceFlat = 35,
    kCmdPEQForceFlat = 36,
    kCmdFIRConfig = 37,
    kCmdLoadProgress = 38,
    kCmdModuleLibrary = 39,
    kCmdLibraryView = 40,
};

using enum ObjectType::Value;

// The grey is the default curve colour of the EQ, DEQ and GEQ graphs; wherever the device is a
// model 322 the blue replaces it.
constexpr uint32_t kCurveGrey = 0xFFD0D0D0;
constexpr uint32_t kModel322Blue = 0xFF03A0FF;

} // namespace

CR7AControlPanel::CR7AControlPanel(IFamilyHost* owner, CR7ADevice* device)
    : CDSPControlPanel(owner, device, kPages, R7APanelImages(), R7AModelStyle::Looks(), kViewRouting),
      m_device(device),
      m_familyHost(owner)
{
    // The strip layout names the main and monitor pages and the routing view for the base's strip
    // code; it is set before any strip is built.
    SetStripLayout({.mainPage = kPageMain, .monitorPage = kPageMonitor, .routingView = kViewRouting});
    BuildHeader();
    // One strip per channel, inputs first, as ChannelCount numbers them.
    for (int ch = 0; ch < ChannelCount(); ++ch)
        BuildChannel(ch);
    // Filed in page 0's list after the channel strips, so that the open list draws over them.
    m_pages[0].push_back(m_libraryView);
    BuildEQPage();
    BuildDEQPage();
    BuildGEQPage();
    BuildPictures();
    BuildSystemPage();
    // The presets page is built last, with one numbered slot per preset of the device and its
    // commands counted on from kCmdStore.
    BuildPresetsPage(NumberedPresets(kPagePresets, kCmdStore, CR7ADevice::kPresetSlots));

    // Shows page 0 and sets its keyboard order only once every page's controls exist.
    ShowPage(kPageMain);
    BuildTabOrder(kPageMain);
}

CR7AControlPanel::~CR7AControlPanel()
{
    // The controls go while the whole panel still stands; the base gives back the pictures after them.
    DeleteAllControls();
}

void CR7AControlPanel::BuildHeader()
{
    const uint32_t accent = GetAccentColour();
    // The lit picture of the header's buttons is used only on models of group B; 0 leaves the
    // other models without one.
    const uint32_t lit = m_device->IsModelGroupB() ? 4062 : 0;

    // The base builds the shared header from this panel's ids: the identify button, the six page
    // buttons from kCmdEQPage with their captions, the routing-mode and current-preset texts, and
    // the routing, limiters and wizard buttons, all filed on every page.
    BuildHeaderControls({kCmdIdentify,
                         kCmdEQPage,
                         {"EQ", "DEQ", "GEQ", "Presets", "System", "Monitor"},
                         kCmdRoutingMode,
                         kCmdCurrentPreset,
                         100,
                         kCmdRouting,
                         kCmdLimiters,
                         kCmdRoutingWizard,
                         lit,
                         kAllPages});

    // The load progress is bound to a device command, not to a channel parameter, and stands on
    // every page.
    const CParamAddress progress = Command(kCmdLoadProgress);
    m_loadProgress = Put(
        std::make_unique<CLoadProgressControl>(this, 0, 0, ScaleDpi(100), ScaleDpi(15), &progress, accent), kAllPages);
    m_loadProgress->SetText("Load Progress");
    m_loadProgress->SetSmallFont(8);

    // Show Global EQ and FIR Config are filed in page 1's list only; FIR Config takes its height
    // from a picture so that it matches the buttons beside it.
    m_showGlobalEQ = MakeViewButton(kCmdShowGlobalEQ, ScaleDpi(100), ScaleDpi(15), "Show Global EQ", 8, {1}, lit);
    m_firConfig = MakeCaptionButton(kCmdFIRConfig, ScaleDpi(60), ImageHeight(4044), "FIR Config", 8, {1}, lit);
    // The module library button and its view live on page 0 only.
    BuildModuleLibrary(kCmdModuleLibrary, kCmdLibraryView, {0}, {});
}

void CR7AControlPanel::BuildChannel(int ch)
{
    StripSpec spec;
    spec.headingCommand = kCmdChannelHeading;
    spec.selectCommand = kCmdSelectChannel;
    spec.nameCommand = kCmdChannelName;
    spec.eqSummaryCommand = kCmdEQSummary;
    // Selecting a channel in a strip matters on the EQ, DEQ and GEQ pages, the ones that show one
    // channel at a time.
    spec.selectPages = {kPageEQ, kPageDEQ, kPageGEQ};
    spec.monitorPage = kPageMonitor;
    spec.litImage = m_device->IsModelGroupB() ? 4062 : 0;
    spec.outputLetters = false;
    // The name field takes at most 12 characters.
    spec.nameMaximum = 1300000;
    spec.nameMaxLength = 12;
    spec.compGraphStyle = 0;
    // The compressor curve follows the same model rule as the EQ curves, with a lighter grey as
    // its default.
    spec.compCurveColour = m_device->IsModel322() ? kModel322Blue : 0xFFCCCCCC;
    // The compressor's scale ends at the model's maximum level, the limiter's at the device's own.
    spec.compMaxLevel = m_device->GetModelMaxLevel();
    spec.limiterMaxLevel = m_device->GetMaxLevel();
    BuildStrip(ch, spec);
}

void CR7AControlPanel::BuildEQPage()
{
    const bool newLook = Style().IsNewLook(*m_device);
    const int inputs = m_device->GetInputCount();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        // Channels below the input count are inputs with 8 PEQ bands; the rest are outputs with
        // 16, to which the builder adds high- and low-pass filters.
        const bool input = ch < inputs;
        // The filter lambda captures the channel by value, so each channel's graph later asks the
        // device for that channel's filters, not the last one built.
        BuildChannelEQ(ch, {.page = kPageEQ,
                            .bypassAllParam = kCmdBypassAllEQ,
                            .forceFlatCommand = kCmdPEQForceFlat,
                            .forceFlatLit = m_device->IsModelGroupB() ? 4062u : 0u,
                            .bands = input ? 8 : 16,
                            .bandTypeStyle = newLook ? 0x2000 : 0x1000,
                            .highPassStyle = newLook ? 0xA000 : 0x3000,
                            .lowPassStyle = newLook ? 0xC000 : 0x5000,
                            .gainStyle = input ? kValueStyle : 0x4A0101,
                            .frequencyStyle = input ? kValueStyle : 0x024A0101,
                            .crossoverStyle = input ? kValueStyle : 0x02480101,
                            .bypassOff = input ? 4044u : 4101u,
                            .bypassOn = input ? 4043u : 4100u,
                            .pane = m_device->IsModelGroupB() ? 4120u : 4119u,
                            .responseColour = m_device->IsModel322() ? kModel322Blue : kCurveGrey,
                            .selectedFill = m_device->IsModel322() ? 0x8003A0FFu : 0u,
                            .filter = [this, ch](int band) { return m_device->GetFilterObj(ch, band); }});
    }
    // Each graph draws the others of its side with it.
    OverlayGraphsOfEachSide();
}

void CR7AControlPanel::BuildDEQPage()
{
    const bool newLook = Style().IsNewLook(*m_device);
    // The DEQ thresholds run from 5200 below the model's maximum level up to it; a maximum of
    // 2000, for example, gives -3200 to 2000.
    const int32_t max = m_device->GetModelMaxLevel();

    MakeDEQGraph(kPageDEQ, Style().GraphDarkColour(*m_device), m_device->IsModel322() ? kModel322Blue : kCurveGrey,
                 m_device->IsModel322() ? 0x8003A0FFu : 0u);

    const DeqBandSpec spec{.typeStyle = newLook ? 0x6000 : 0x5000,
                           .thresholdMinimum = max - 5200,
                           .thresholdMaximum = max,
                           .attackMaximum = 400000,
                           .releaseMaximum = 3000000,
                           .graphStyle = 0,
                           .curveColour = m_device->IsModel322() ? kModel322Blue : 0xFFCCCCCC,
                           .graphColour = Style().GraphDarkColour(*m_device),
                           .pages = {2}};
    // The shared DEQ graph starts with input 0's three bands; SelectChannel swaps them for another
    // channel's.
    for (int k = 0; k < kDeqBands; ++k) {
        m_deqBands[std::size_t(k)] = MakeDEQBand(k, spec);
        m_deqGraph->AddBand(&m_device->m_settings.InputDeq(0, k));
    }
}

void CR7AControlPanel::BuildGEQPage()
{
    const uint32_t lit = m_device->IsModelGroupB() ? 4062 : 0;
    // The graph, bypass, faders and texts are first bound to input 0's GEQ object (sub-index 5 for
    // the graph, 1 for bypass, 0 with the band for each fader); SelectChannel rebinds all of them.
    const CParamAddress graph = Address(0, kGeq, 5);
    m_geqGraph = Put(std::make_unique<CGEQControl>(this, 0, 0, ScaleDpi(15), ScaleDpi(15), &graph), {3});
    // Colour 2 is set to grey here and replaced by the blue just below on model 322, so the order
    // of these calls matters.
    m_geqGraph->SetColour2(CColour(kCurveGrey));
    m_geqGraph->SetColour4(CColour(GetBackgroundColour()));
    m_geqGraph->SetColour1(CColour(Style().GraphDarkColour(*m_device)));
    if (m_device->IsModel322())
        m_geqGraph->SetColour2(CColour(kModel322Blue));
    // The graph reads its bands from input 0's GEQ block until a channel is selected.
    m_geqGraph->SetGEQBlock(&m_device->m_settings.inputGeq[0]);

    m_geqBypass = MakeButton(Address(0, kGeq, 1), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, {3});
    m_geqForceFlat = MakeButton(Command(kCmdGEQForceFlat), ScaleDpi(50), ScaleDpi(30), 0, lit, 0, 0, {3});
    m_geqForceFlat->SetCaption("Force Flat");
    m_geqForceFlat->SetFontSize(7);

    for (int k = 0; k < kGeqBands; ++k) {
        const CParamAddress band = Address(0, kGeq, 0, k);
        // Each fader covers 1200 to -1200 and takes the width of its picture; its text, below, is
        // bound to the same band address.
        auto fader = std::make_unique<CFaderControl>(this, Image(4099), &band, CFaderControl::STYLE_NO_NUMBERS, 1200,
                                                     -1200, 0, 0, ImageWidth(4099), 200);
        fader->SetMajorTicks(9);
        fader->SetMinorTicks(4);
        m_geqFaders[std::size_t(k)] = Put(std::move(fader), {3});
        m_geqTexts[std::size_t(k)] = MakeText(band, -3000, 1500, 0x4A0100, ScaleDpi(52), ScaleDpi(15), {3});
        m_geqTexts[std::size_t(k)]->SetFontSize(7.5f);
    }
}

void CR7AControlPanel::BuildPictures()
{
    // The picture is bound to an address of zeros and starts at a quarter of picture 4030's size;
    // LayoutHeader gives it its real size.
    const CParamAddress blank = Address(0, 0, 0);
    m_modelPicture = Put(std::make_unique<CImageControl>(this, 0, 0, ImageWidth(4030) / 4, ImageHeight(4030) / 4,
                                                         &blank, Image(Style().PictureId(*m_device))),
                         kAllPages);
    m_deviceName = MakeDeviceNameText(kCmdDeviceName, kAllPages);
}

void CR7AControlPanel::BuildSystemPage()
{
    // The firmware and lock buttons are filed on page 5; the lock button starts with no caption.
    m_upgradeFirmware = MakeCaptionButton(kCmdUpgradeFirmware, ScaleDpi(120), ScaleDpi(15), "Upgrade Firmware", 8, {5});
    m_lockButton = MakeCaptionButton(kCmdLock, ScaleDpi(120), ScaleDpi(15), nullptr, 8, {5});
    // The six mode selectors are filed by sub-index into m_modeSelectors, all bound from the
    // input/output mode command.
    BuildModeSelectors(kCmdInputOutputMode, kPageSystem, m_modeSelectors);
}

CButtonControl* CR7AControlPanel::GetHeaderButton(int command) const
{
    // The base knows its own header buttons; the three this panel builds itself are handed in so
    // that their ids can be looked up too.
    return HeaderButton(command, {m_showGlobalEQ, m_firConfig, m_moduleLibraryButton});
}
