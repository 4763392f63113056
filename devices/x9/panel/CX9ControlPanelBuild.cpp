// Construction of the X9 panel: every control of every page, its binding, range, style and pictures, and the page
// lists it belongs to.
#include "devices/x9/panel/CX9ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CEQTypeButtonControl.h"
#include "controls/CImageControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "controls/DrawingHelpers.h"
#include "foundation/ObjectType.h"
#include "devices/x9/CX9Device.h"
#include "devices/x9/panel/X9ModelStyle.h"
#include "devices/x9/panel/X9PanelImages.h"
#include "panels/CR7APresetControl.h"
#include "panels/FourInputModelStyle.h"

#include <memory>

namespace {

// Header and trailer controls list every page, so they stay visible on Mixer, EQ and DEQ.
const std::vector<int> kAllPages = {0, 1, 2};

using enum ObjectType::Value;
using Cmd = CX9Device::Command;

constexpr uint32_t kCurveGrey = 0xFFD0D0D0;
constexpr uint32_t kPlotBlue = 0xFF006D85;
// Filter bands of a channel's EQ: inputs 0-5 and the input filter at 6; outputs 0-7, high-pass 8, low-pass 9.
constexpr int kInputPeqBands = 6;
constexpr int kOutputPeqBands = 8;
constexpr int kInputFilter = 6;
constexpr int kHighPass = 8;
constexpr int kLowPass = 9;

} // namespace

// The strips must be built before BuildEQPage, which adds filter bands to each strip's eqSummary.
// SetPage runs last, once every page's controls exist.
CX9ControlPanel::CX9ControlPanel(IFamilyHost* owner, CX9Device* device)
    : CDSPControlPanel(owner, device, kPages, X9PanelImages(), X9ModelStyle::Looks(), 0),
      m_device(device),
      m_familyHost(owner)
{
    BuildHeader();

    // One spec is shared by every strip; output name slots are counted from 4.
    StripSpec spec;
    spec.headingCommand = 0;
    spec.selectCommand = Cmd::kCmdChannel;
    spec.nameCommand = Cmd::kCmdChannelName;
    spec.eqSummaryCommand = Cmd::kCmdEqPage;
    spec.selectPages = {kPageEQ, kPageDEQ};
    spec.monitorPage = -1;
    spec.litImage = 0;
    spec.outputLetters = false;
    spec.nameMaximum = 1300000;
    spec.nameMaxLength = 0;
    spec.compGraphStyle = 0;
    spec.compCurveColour = 0xFFCCCCCC;
    spec.compMaxLevel = device->GetCompressorMaxLevel();
    spec.limiterMaxLevel = device->GetLimiterMaxLevel();
    spec.heading = false;
    spec.crosspointButtons = false;
    // Output names live in the device's name slots 4-7, after room for four inputs.
    spec.firstOutputNameSlot = 4;
    spec.compMinLevel = -3000;
    // Group G plots the compressor graph in blue; other groups pass 0.
    spec.compGraphDark = device->IsModelGroupG() ? kPlotBlue : 0;
    spec.inputDelayMaximum = 85000;
    spec.outputDelayMaximum = 10000;
    // ChannelCount comes from the base, so strips are built for the channels the device has.
    for (int ch = 0; ch < ChannelCount(); ++ch)
        BuildStrip(ch, spec);

    BuildEQPage();
    BuildDEQPage();
    BuildTrailer();
    // The presets controls go on the Mixer page only.
    BuildPresetsPage({kPageMixer, Cmd::kCmdStore, Cmd::kCmdRecall, Cmd::kCmdDelete, Cmd::kCmdRename,
                      Cmd::kCmdPresetList, Cmd::kCmdSavePreset, Cmd::kCmdOpenPreset, -1, Cmd::kCmdOpenLibrary,
                      Cmd::kCmdSaveLibrary, CX9Device::kListedSlots});

    SetPage(kPageMixer);
}

CX9ControlPanel::~CX9ControlPanel()
{
    // The controls go while the whole panel still stands; the base gives back the pictures after them.
    DeleteAllControls();
}

void CX9ControlPanel::BuildHeader()
{
    // Every header button is 50 by 20 scaled and listed on all pages; LayoutHeader sets the final
    // rects.
    auto tab = [&](int32_t id, const char* caption, int32_t style) {
        return MakeCaptionButton(id, ScaleDpi(50), ScaleDpi(20), caption, 9, kAllPages, 0, style);
    };
    m_idButton = tab(Cmd::kCmdIdentify, "ID", 0);
    m_linkingButton = tab(Cmd::kCmdLinking, "Linking", 0);
    const int32_t view = CButtonControl::kViewStyle;
    // Indexed by page number (Mixer 0, EQ 1, DEQ 2), which GetPageButton and LastPageButtonShown
    // rely on.
    m_pageButtons = {tab(Cmd::kCmdMixerPage, "Mixer", view), tab(Cmd::kCmdEqPage, "EQ", view),
                     tab(Cmd::kCmdDeqPage, "DEQ", view)};
    m_currentPresetText =
        MakeText(Command(Cmd::kCmdPresetLabel), 0, 0, 0x440004, ScaleDpi(300), ScaleDpi(15), kAllPages);
}

void CX9ControlPanel::BuildEQPage()
{
    const uint32_t accent = GetAccentColour();
    // The new look picks the second of each button's two style values (0x2000, 0xA000, 0xC000)
    // over the first.
    const bool setTwo = Style().IsNewLook(*m_device);
    const int inputs = InputCount();

    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const bool input = ch < inputs;
        const CParamAddress graph = Address(ch, kFilter, 99);
        // Each graph is made tiny and on the EQ page only; LayoutEQ gives it its size.
        c.peq = Put(std::make_unique<CPEQControl>(this, &graph, CIntRect(0, 0, ScaleDpi(15), ScaleDpi(15))), {kPageEQ});
        c.peq->SetBackgroundColour(CColour(Style().GraphDarkColour(*m_device)));
        c.peq->SetOverlayColour(CColour(Style().GraphLightColour(*m_device)));
        c.peq->SetResponseColour(CColour(kCurveGrey));

        // Inputs get 6 bands and outputs 8; c.bands then bounds the loop below.
        c.SetBands(input ? kInputPeqBands : kOutputPeqBands);
        for (int b = 0; b < c.bands; ++b) {
            // Within a band the parameter index chooses the field: 4 type, 1 gain, 2 frequency, 3
            // Q, 5 bypass.
            const CParamAddress type = Address(ch, kFilter, 4, b);
            c.bandType[std::size_t(b)] =
                Put(std::make_unique<CEQTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &type, accent,
                                                           setTwo ? 0x2000 : 0x1000),
                    {kPageEQ});
            c.bandGain[std::size_t(b)] =
                MakeText(Address(ch, kFilter, 1, b), -3000, 1500, kValueStyle, ScaleDpi(70), ScaleDpi(15), {kPageEQ});
            c.bandFreq[std::size_t(b)] =
                MakeText(Address(ch, kFilter, 2, b), 2000, 2000000, kValueStyle, ScaleDpi(70), ScaleDpi(15), {kPageEQ});
            c.bandQ[std::size_t(b)] =
                MakeText(Address(ch, kFilter, 3, b), 40, 12800, kValueStyle, ScaleDpi(70), ScaleDpi(15), {kPageEQ});
            c.bandBypass[std::size_t(b)] =
                MakeButton(Address(ch, kFilter, 5, b), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, {kPageEQ});
        }

        // The crossover buttons use the same accent colour and the same new-look choice as the
        // band buttons.
        auto crossover = [&](int band, int32_t styleTwo, int32_t styleOne) {
            const CParamAddress type = Address(ch, kFilter, 4, band);
            return Put(std::make_unique<CXoverTypeButtonControl>(this, 0, 0, ScaleDpi(30), ScaleDpi(30), &type, nullptr,
                                                                 nullptr, CColour(accent),
                                                                 setTwo ? styleTwo : styleOne),
                       {kPageEQ});
        };
        // Inputs have no low-pass, and LayoutEQ places the low-pass controls for outputs only.
        if (input) {
            // The input filter sits where an output's high-pass does.
            c.hpType = crossover(kInputFilter, 0xA000, 0x3000);
            // The input filter's frequency starts at 1000, like the output high-pass; the low-pass
            // starts at 2000.
            c.hpFreq = MakeText(Address(ch, kFilter, 2, kInputFilter), 1000, 2000000, kValueStyle, ScaleDpi(70),
                                ScaleDpi(15), {kPageEQ});
            c.hpBypass = MakeButton(Address(ch, kFilter, 5, kInputFilter), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0,
                                    {kPageEQ});
        } else {
            c.hpType = crossover(kHighPass, 0xA000, 0x3000);
            c.lpType = crossover(kLowPass, 0xC000, 0x5000);
            c.hpFreq = MakeText(Address(ch, kFilter, 2, kHighPass), 1000, 2000000, kValueStyle, ScaleDpi(70),
                                ScaleDpi(15), {kPageEQ});
            c.lpFreq = MakeText(Address(ch, kFilter, 2, kLowPass), 2000, 2000000, kValueStyle, ScaleDpi(70),
                                ScaleDpi(15), {kPageEQ});
            // One button bypasses both crossover filters; it is bound to the low-pass.
            c.lpBypass =
                MakeButton(Address(ch, kFilter, 5, kLowPass), ScaleDpi(15), ScaleDpi(15), 4044, 4043, 0, 0, {kPageEQ});
        }

        // Inputs walk blocks 0-6 and outputs 0-9. A block the device does not return is skipped;
        // each block it does return is added to both the graph and the strip's EQ summary.
        const int filters = input ? kInputFilter + 1 : kLowPass + 1;
        for (int b = 0; b < filters; ++b)
            if (const CFilterObj* block = m_device->GetFilterBlock(ch, b)) {
                c.peq->AddBand(block);
                c.eqSummary->AddBand(block);
            }
    }
}

void CX9ControlPanel::BuildDEQPage()
{
    const int32_t ceiling = m_device->GetCompressorMaxLevel();
    // Group G plots in blue here too; other groups use the style's dark graph colour.
    const uint32_t dark = m_device->IsModelGroupG() ? kPlotBlue : Style().GraphDarkColour(*m_device);

    MakeDEQGraph(kPageDEQ, dark, kCurveGrey);

    // The top of the threshold range is the device's compressor maximum, read once at build time.
    const DeqBandSpec spec{.typeStyle = m_device->IsModelGroupA() ? 0x6000 : 0x5000,
                           .thresholdMinimum = -3000,
                           .thresholdMaximum = ceiling,
                           .attackMaximum = 100000,
                           .releaseMaximum = 720000,
                           .graphStyle = 0,
                           .curveColour = 0xFFCCCCCC,
                           .graphColour = dark,
                           .pages = {kPageDEQ}};
    // Both sets are built from the same spec, band by band, so set s and band b always mean the
    // same controls.
    for (auto& set : m_deqBands)
        for (int b = 0; b < kDeqBands; ++b)
            set[std::size_t(b)] = MakeDEQBand(b, spec);
    // Until BindDeq runs, the graph shows the first input's two dynamic bands.
    for (int b = 0; b < kDeqBands; ++b)
        m_deqGraph->AddBand(&m_device->GetCurrentSettings().InputDynamicBand(0, b));
}

void CX9ControlPanel::BuildTrailer()
{
    // The picture is bound to no parameter.
    const CParamAddress blank = Address(0, 0, 0);
    // The first size is a quarter of image 4030's; LayoutHeader replaces it with the model's width
    // and aspect ratio.
    m_brandPicture =
        Put(std::make_unique<CImageControl>(this, 0, 0, ScaleDpi(ImageWidth(4030) / 4), ScaleDpi(ImageHeight(4030) / 4),
                                            &blank, Image(Style().PictureId(*m_device))),
            kAllPages);

    // The device name shows on every page, the firmware button on the Mixer page only.
    m_deviceName = MakeDeviceNameText(Cmd::kCmdDeviceName, kAllPages);
    m_upgradeFirmware =
        MakeCaptionButton(Cmd::kCmdUpgradeFirmware, ScaleDpi(120), ScaleDpi(15), "Upgrade Firmware", 8, {kPageMixer});
}

void CX9ControlPanel::BindDeq(int channel)
{
    const bool input = channel < InputCount();
    // Clearing first keeps a rebind from stacking another channel's curves on the graph.
    m_deqGraph->RemoveAllBands();
    const CParamAddress graph = Address(channel, kDeq, 5);
    m_deqGraph->SetAddress(&graph);
    // Both sets are bound to the same channel and band.
    for (int b = 0; b < kDeqBands; ++b)
        for (const auto& set : m_deqBands)
            BindDEQBand(set[std::size_t(b)], channel, b);
    CX9Settings& settings = m_device->GetCurrentSettings();
    // Output dynamic bands are counted from 0, so with 2 inputs channel 3 reads output band set 1.
    for (int b = 0; b < kDeqBands; ++b)
        m_deqGraph->AddBand(input ? &settings.InputDynamicBand(channel, b)
                                  : &settings.OutputDynamicBand(channel - InputCount(), b));
    // The curves are redrawn for the new bands.
    m_deqGraph->InvalidateBandCurves();
    m_deqChannel = channel;
}

bool CX9ControlPanel::Is48k() const
{
    return m_device->GetSampleRate() == 48000;
}

CButtonControl* CX9ControlPanel::LastPageButtonShown() const
{
    // At any rate other than 48000 the tab row ends at "EQ".
    return m_pageButtons[std::size_t(Is48k() ? kPageDEQ : kPageEQ)];
}
