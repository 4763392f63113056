// Construction of the ZKN52 panel: every control of every page, its binding, range, style and pictures, and the
// page lists it belongs to.
#include "devices/zkn52/panel/CZKN52ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/ZKN52ModelStyle.h"
#include "devices/zkn52/panel/ZKN52PanelImages.h"
#include "panels/CLibraryView.h"
#include "panels/CR7APresetControl.h"

#include <string>

namespace {

// Device-level parameter ids the panel binds, besides the page ids 0-5.
enum Command : int32_t {
    // The numbering is shared with the page ids: 0-5 are the page buttons, 6 is the overview page
    // that no button reaches and 35 is the locked page, so these commands skip those values.
    kCmdSelectOutput = 7,
    kCmdDeviceName = 8,
    kCmdUpgradeFirmware = 9,
    kCmdIdentify = 10,
    kCmdStore = 11, // the presets page's commands follow it
    kCmdOutputName = 19,
    kCmdLinking = 20,
    kCmdHeaderText = 21,
    kCmdLinkedOutputs = 28,
    kCmdCurrentPreset = 29,
    kCmdLock = 30,
    kCmdShowGlobalEQ = 31,
    kCmdBypassAllEQ = 32,
    kCmdForceFlat = 33,
    kCmdContactFunction = 34,
    kCmdUnlock = 36,
    kCmdRecallSlot = 37,
    kCmdContactPreset = 38,
    kCmdModuleLibrary = 39,
    kCmdLibraryView = 40,
    kCmdAdvanced = 41,
    kCmdIpAddress = 42,
    kCmdDhcp = 43,
    kCmdPrefixLength = 44,
    kCmdApply = 45,
};

using P = CZKN52ControlPanel;

// ARGB arc colours: the first for every matrix knob, the second for the locked page's volume knob.
constexpr uint32_t kKnobArc = 0xFF009CBE;
constexpr uint32_t kVolumeArc = 0xFF6B816B;
// Top of the range of the locked page's level meters; each meter reads from 0 up to this value.
constexpr int32_t kLevelRange = 3000;
// The device's maximum output level, the top of the limiter threshold.
constexpr int32_t kMaxLevel = 2200;

// Hands the page ids and the order of PageIds() to PageLists; the result is the set of lists a
// control is filed in.
std::vector<int> ListsOf(std::initializer_list<int> pages)
{
    return P::PageLists(P::PageIds(), pages);
}

// Built once, on the first call: the six unlocked pages' lists, so a control filed with it is left
// out of the locked page's list.
const std::vector<int>& UnlockedPages()
{
    static const std::vector<int> lists =
        ListsOf({P::kPageOutputs1, P::kPageOutputs2, P::kPageEQ, P::kPageMatrix, P::kPagePresets, P::kPageSystem});
    return lists;
}

// Like UnlockedPages but with the locked page's list too, for what stays on screen whatever page
// is shown: the ID button, the model picture and the device name.
const std::vector<int>& EveryPage()
{
    static const std::vector<int> lists = ListsOf({P::kPageOutputs1, P::kPageOutputs2, P::kPageEQ, P::kPageMatrix,
                                                   P::kPagePresets, P::kPageSystem, P::kPageLocked});
    return lists;
}

} // namespace

// The build order matters. Every strip and EQ section must exist before their graphs are
// cross-linked. Every control must be filed before ShowPage picks a list to draw. The library view
// is appended last so that it draws on top.
CZKN52ControlPanel::CZKN52ControlPanel(IFamilyHost* owner, CZKN52Device* device)
    : CDSPControlPanel(owner, device, kLists, ZKN52PanelImages(), ZKN52ModelStyle::Looks(), 0),
      m_device(device),
      m_familyHost(owner)
{
    // The panel scrolls over its design size until a host gives it its own.
    const SIZE total{ScaleDpi(840), ScaleDpi(700)};
    // 840 x 700, grown by ScaleDpi with the screen's DPI.
    SetTotalSize(&total);

    // First, so that m_pageButtons, the ID button and the library view exist before anything else
    // is filed or laid out.
    BuildHeader();
    const int outputs = OutputCount();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        // The leading fields are the device-level ids the strip binds (linked outputs, output
        // selection, output name), then the EQ page's id and list. The three assignments below set
        // the crosspoint buttons, the strip's own page and the meter width.
        StripSpec strip{kCmdLinkedOutputs,
                        kCmdSelectOutput,
                        kCmdOutputName,
                        kPageEQ,
                        ListsOf({kPageEQ}),
                        -1,
                        0,
                        false,
                        1300000,
                        0,
                        0,
                        0,
                        0,
                        kMaxLevel};
        strip.crosspointButtons = false;
        // The first half of the outputs go to Outputs 1-8 and the rest to Outputs 9-16. With
        // sixteen outputs, channel 7 gives 7 < 8 and lands in list 0, while channel 8 lands in
        // list 1.
        strip.stripPage = ListIndex(ch < outputs / 2 ? kPageOutputs1 : kPageOutputs2);
        strip.meterWidth = 16;
        BuildStrip(ch, strip);
    }
    for (int o = 0; o < outputs; ++o) {
        // Each output's EQ is filed with the EQ page and with the Outputs page its strip is on.
        // The lambda asks the device for output o's band filter on each call.
        const OutputEQSpec eq{ListIndex(kPageEQ),
                              kCmdBypassAllEQ,
                              kCmdForceFlat,
                              74,
                              0,
                              0x2000,
                              0xA000,
                              0xC000,
                              ListsOf({kPageEQ, o < ChannelCount() / 2 ? kPageOutputs1 : kPageOutputs2}),
                              [this, o](int band) -> const CFilterObj* { return m_device->GetFilter(o, band); }};
        // BuildOutputEQ hands back the output's offset-gain text, kept so that the layout can
        // place it in the strip chain or on the EQ page.
        m_offsetGain[std::size_t(o)] = BuildOutputEQ(o, eq);
    }
    // Each output's graph draws the others with it, in output order.
    for (int a = 0; a < outputs; ++a)
        for (int b = 0; b < outputs; ++b)
            if (a != b)
                m_channels[std::size_t(a)].peq->AddOverlayGraph(m_channels[std::size_t(b)].peq);

    // The matrix page reads the device key for its crosspoint addresses; the locked page follows.
    BuildMatrixPage();
    BuildLockedPage();

    const CParamAddress blank = Address(0, 0, 0);
    // Sized here to a quarter of image 4030's size. LayoutHeader later resizes it to 100 scaled
    // pixels wide, at the model picture's own aspect ratio.
    m_picture =
        Put(std::make_unique<CImageControl>(this, 0, 0, ScaleDpi(ImageWidth(4030) / 4), ScaleDpi(ImageHeight(4030) / 4),
                                            &blank, Image(Style().PictureId(*m_device))),
            EveryPage());
    // Like the picture, the device name is filed in every list, the locked page's included.
    m_deviceName = MakeDeviceNameText(kCmdDeviceName, EveryPage());

    BuildSystemPage();
    // The presets list numbers CZKN52Device::kFileSlots slots, and its commands start at
    // kCmdStore.
    BuildPresetsPage(NumberedPresets(ListIndex(kPagePresets), kCmdStore, CZKN52Device::kFileSlots));

    // Filed last, so that the open list draws over everything else of the Outputs pages.
    for (int page : {kPageOutputs1, kPageOutputs2})
        m_pages[std::size_t(ListIndex(page))].push_back(m_libraryView);

    // ShowPage sets visibility from the filed lists, so it comes only after every build step; the
    // tab order is then built for the page it shows.
    ShowPage(kPageOutputs1);
    BuildTabOrder(kPageOutputs1);
}

CZKN52ControlPanel::~CZKN52ControlPanel()
{
    // The controls go while the whole panel still stands; the base gives back the pictures after them.
    DeleteAllControls();
}

// An id's position in this array is its list index: Outputs 1-8 is list 0, and the locked page (id
// 35) is list 6, the last.
const std::array<int, CZKN52ControlPanel::kLists>& CZKN52ControlPanel::PageIds()
{
    static const std::array<int, kLists> ids = {kPageOutputs1, kPageOutputs2, kPageEQ,    kPageMatrix,
                                                kPagePresets,  kPageSystem,   kPageLocked};
    return ids;
}

// For example, ListIndex(kPageLocked) is 6 and ListIndex(kPageSystem) is 5.
int CZKN52ControlPanel::ListIndex(int page)
{
    return PageListIndex(PageIds(), page);
}

// Goes through ListIndex, so an unknown id becomes -1 and gets PageListOrNone's empty list.
const std::vector<CBaseControl*>& CZKN52ControlPanel::PageControls(int page) const
{
    return PageListOrNone(ListIndex(page));
}

void CZKN52ControlPanel::BuildHeader()
{
    // The ID button goes on every page, the locked one included; the page buttons are filed only
    // in the unlocked pages.
    m_idButton = MakeCaptionButton(kCmdIdentify, ScaleDpi(74), ScaleDpi(20), "ID", 8, EveryPage());
    // Indexed by page id, so it needs kPageSystem + 1 = 6 slots; the lambda fills them out of id
    // order.
    m_pageButtons.assign(std::size_t(kPageSystem + 1), nullptr);
    auto page = [&](int id, const char* caption) {
        m_pageButtons[std::size_t(id)] = MakeViewButton(id, ScaleDpi(74), ScaleDpi(20), caption, 8, UnlockedPages());
    };
    page(kPageEQ, "EQ");
    page(kPageMatrix, "Matrix");
    page(kPagePresets, "Presets");
    page(kPageSystem, "System");
    // The header text and the current preset's text are bound to device-level ids 21 and 29 and
    // are filed on every unlocked page.
    m_headerText = MakeText(Command(kCmdHeaderText), 0, 0, 0x440004, ScaleDpi(300), ScaleDpi(15), UnlockedPages());
    m_currentPresetText =
        MakeText(Command(kCmdCurrentPreset), 0, 0, 0x440004, ScaleDpi(100), ScaleDpi(15), UnlockedPages());
    page(kPageOutputs1, "Outputs 1-8");
    page(kPageOutputs2, "Outputs 9-16");

    const std::vector<int> outputsPages = ListsOf({kPageOutputs1, kPageOutputs2});
    // Linking is filed on both Outputs pages only and Show Global EQ on the EQ page only.
    // LayoutHeader gives both the same right-hand spot because they never share a page.
    m_linking = MakeCaptionButton(kCmdLinking, ScaleDpi(80), ScaleDpi(15), "Linking", 8, outputsPages);
    m_showGlobalEQ =
        MakeViewButton(kCmdShowGlobalEQ, ScaleDpi(100), ScaleDpi(15), "Show Global EQ", 8, ListsOf({kPageEQ}));
    // The list is filed in the Outputs pages' lists after everything else (the constructor's last step).
    BuildModuleLibrary(kCmdModuleLibrary, kCmdLibraryView, outputsPages, {});
}

// Builds a knob and a value text for every crosspoint, plus one input-gain pair per network input,
// all filed only in the Matrix list. With sixteen outputs that is 2 x 256 + 2 x 16 = 544 controls.
void CZKN52ControlPanel::BuildMatrixPage()
{
    const std::vector<int> matrix = ListsOf({kPageMatrix});
    const int32_t key = m_device->GetKey();
    // Small 16-pixel knobs without a scale, each with a 6-wide arc in kKnobArc.
    auto knob = [&](const CParamAddress& address, int32_t minimum, int32_t maximum) {
        auto made = std::make_unique<CKnobControl>(this, nullptr, &address, CKnobControl::STYLE_NO_SCALE, minimum,
                                                   maximum, 0, 0, ScaleDpi(16), ScaleDpi(16));
        made->SetArcWidth(6);
        made->SetArcColour(CColour(kKnobArc));
        return Put(std::move(made), matrix);
    };
    // Each value text gets the same address and range as its knob, so the two show and edit one
    // parameter.
    auto value = [&](const CParamAddress& address, int32_t minimum, int32_t maximum) {
        CTextControl* text = MakeText(address, minimum, maximum, kValueStyle, ScaleDpi(38), ScaleDpi(10), matrix);
        text->SetFontSize(9.0f);
        return text;
    };
    const int outputs = OutputCount();
    // p is the network input and q the output, matching the [input][output] order of the arrays.
    for (int p = 0; p < outputs; ++p) {
        for (int q = 0; q < outputs; ++q) {
            // The crosspoint names the device twice: its key again in the sub-index, the input in the extra word.
            const CParamAddress crosspoint = Address(q, CZKN52Device::kCrosspoint, 0, key, p);
            // Crosspoints run from -4500 to 0; the input gains below run from -3000 to 1500.
            m_matrixKnobs[std::size_t(p)][std::size_t(q)] = knob(crosspoint, -4500, 0);
            m_matrixTexts[std::size_t(p)][std::size_t(q)] = value(crosspoint, -4500, 0);
        }
        const CParamAddress gain = Address(p, CZKN52Device::kInputGain, 0);
        m_inputGainKnobs[std::size_t(p)] = knob(gain, -3000, 1500);
        m_inputGainTexts[std::size_t(p)] = value(gain, -3000, 1500);
    }
}

// The locked page's volume is output 0's output gain. It is shown by a 200-pixel knob drawn with
// image 4123 and by a text with the same address and range.
void CZKN52ControlPanel::BuildLockedPage()
{
    const std::vector<int> locked = ListsOf({kPageLocked});
    const CParamAddress volume = Address(0, CZKN52Device::kOutputGain, 0);
    auto knob = std::make_unique<CKnobControl>(this, Image(4123), &volume,
                                               CKnobControl::STYLE_NUMBERS | CKnobControl::STYLE_IGNORE_MUTE, -3000,
                                               1500, 0, 0, ScaleDpi(200), ScaleDpi(200));
    knob->SetArcWidth(6);
    knob->SetArcColour(CColour(kVolumeArc));
    m_volumeKnob = Put(std::move(knob), locked);
    m_volumeText = MakeText(volume, -3000, 1500, kValueStyle, ScaleDpi(80), ScaleDpi(20), locked);
    m_volumeText->SetFontSize(12.0f);
    // Six recall buttons, each bound to kCmdRecallSlot with its slot g. Their captions stay empty
    // until LayoutLocked sets them from the preset headers.
    for (int g = 0; g < kLockedPresets; ++g)
        // Captioned by the layout with the slot's preset name.
        m_lockedPresets[std::size_t(g)] =
            MakeButton(Command(kCmdRecallSlot, g), ScaleDpi(200), ScaleDpi(20), 0, 0, GetAccentColour(), 0, locked);
    // One meter per output, reading that output's level-meter parameter over 0..kLevelRange.
    for (int h = 0; h < OutputCount(); ++h) {
        const CParamAddress level = Address(h, CZKN52Device::kLevelMeter, 0);
        m_lockedMeters[std::size_t(h)] =
            Put(std::make_unique<CMeterControl>(this, &level, 0, kLevelRange, 0, 0, ScaleDpi(20), ScaleDpi(200)),
                locked, true);
    }
    // Bound to kCmdUnlock and filed only on the locked page.
    m_unlock = MakeButton(Command(kCmdUnlock), ScaleDpi(100), ScaleDpi(20), 0, 0, 0, 0, locked);
    m_unlock->SetCaption("Unlock");
}

void CZKN52ControlPanel::BuildSystemPage()
{
    const std::vector<int> system = ListsOf({kPageSystem});
    m_upgradeFirmware =
        MakeCaptionButton(kCmdUpgradeFirmware, ScaleDpi(120), ScaleDpi(15), "Upgrade Firmware", 8, system);
    // Captioned by the page, as the device's lock changes.
    m_lockButton = MakeCaptionButton(kCmdLock, ScaleDpi(120), ScaleDpi(15), "", 8, system);

    // One function selector and one preset selector per contact, bound to ids 34 and 38 and filed
    // in the System page's list.
    BuildContactSelectors(kCmdContactFunction, kCmdContactPreset, ListIndex(kPageSystem), m_contactFunction,
                          m_contactPreset);

    // The network group's five controls take ids 41-45 in this order: advanced, DHCP, IP address,
    // prefix length, apply.
    m_network = BuildNetworkGroup({kCmdAdvanced, kCmdDhcp, kCmdIpAddress, kCmdPrefixLength, kCmdApply}, system);
}

// Id 10 gives the ID button and 0-5 index m_pageButtons. Ids 6-9 and anything else give null,
// because the vector holds only six entries; for example, GetPageButton(7) is null.
CButtonControl* CZKN52ControlPanel::GetPageButton(int id) const
{
    if (id == kCmdIdentify)
        return m_idButton;
    return id >= 0 && id < int(m_pageButtons.size()) ? m_pageButtons[std::size_t(id)] : nullptr;
}

// Input first, output second, as BuildMatrixPage files them; the indices are not checked.
CKnobControl* CZKN52ControlPanel::GetMatrixKnob(int input, int output) const
{
    return m_matrixKnobs[std::size_t(input)][std::size_t(output)];
}

CTextControl* CZKN52ControlPanel::GetMatrixText(int input, int output) const
{
    return m_matrixTexts[std::size_t(input)][std::size_t(output)];
}
