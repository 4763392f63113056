// Which controls the R7A panel shows: the page switch, channel selection, one show/hide operation per page
// section (model, main view, routing mode and the device's permissions), the lock caption, the keyboard order
// and the curve refreshes after bulk changes.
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
#include "core/CAppPreferences.h"
#include "core/ParamRouting.h"
#include "devices/r7a/CR7ADevice.h"
#include "panels/CR7APresetControl.h"
#include "platform/CPlatformApp.h"

#include <cassert>

namespace {

// What the R7A's permission word gives the bits the families give their own meanings.
enum Permission : uint32_t {
    // Restricted tests these alongside the families' kRestrict values.
    kInputGEQ = 0x20000,
    kFirConfig = 0x20000000,
    kInputOutputMode = 0x40000000,
};

// Firmware from which the device takes a FIR configuration.
constexpr int kFirFirmware = 100169;

} // namespace

void CR7AControlPanel::ApplyPageButtons(bool show)
{
    // Only the limiters, EQ, DEQ and GEQ buttons depend on the permissions here; the other page
    // buttons and the routing button are handled by ShowHeaderTexts.
    Show(m_limitersButton, show && !Restricted(kRestrictOutputLimiters));
    // The EQ button stays while either the input or the output EQ view is allowed.
    Show(m_pageButtons[0], show && !m_device->IsAllEQViewDisabled());
    Show(m_pageButtons[1], show && !Restricted(kRestrictInputDEQ));
    Show(m_pageButtons[2], show && !Restricted(kInputGEQ));
}

void CR7AControlPanel::ShowHeaderTexts(bool show)
{
    for (CBaseControl* control : std::initializer_list<CBaseControl*>{
             m_pageButtons[3], m_pageButtons[4], m_pageButtons[5], m_idButton, m_modelPicture, m_deviceName,
             m_loadProgress, m_routingModeText, m_currentPresetText, m_routingButton})
        Show(control, show);
}

void CR7AControlPanel::ShowPage(int page)
{
    // The base switches the page, then calls back for the keyboard order and for the sections of
    // the new page.
    ShowStripPage(
        page, kPages, [this](int p) { BuildTabOrder(p); }, [this](int p) { ShowPageSections(p); });
}

void CR7AControlPanel::ShowPageSections(int page)
{
    // Every other section is hidden first; the page's own section is shown last, since it shares header
    // controls with the others.
    if (page != kPageMain)
        ShowChannelSection(false);
    if (page != kPageEQ)
        ShowEQSection(false);
    if (page != kPageDEQ)
        ShowDEQSection(false);
    if (page != kPageGEQ)
        ShowGEQSection(false);
    if (page != kPagePresets)
        ShowPresetsSection(false);
    if (page != kPageSystem)
        ShowSystemSection(false);
    if (page != kPageMonitor)
        ShowMonitorSection(false);
    // The default case covers the monitor page and any other page number.
    switch (page) {
    case kPageMain:
        ShowChannelSection(true);
        break;
    case kPageEQ:
        ShowEQSection(true);
        break;
    case kPageDEQ:
        ShowDEQSection(true);
        break;
    case kPageGEQ:
        ShowGEQSection(true);
        break;
    case kPagePresets:
        ShowPresetsSection(true);
        break;
    case kPageSystem:
        ShowSystemSection(true);
        break;
    default:
        ShowMonitorSection(true);
        break;
    }
}

std::vector<CIntRect> CR7AControlPanel::RefreshPage()
{
    // The selected channel and the lock caption are copied before the refresh; the second callback
    // reports whether neither has changed since these copies.
    const int channel = m_selectedChannel;
    const std::string lockCaption = m_lockButton->GetCaption();
    return RefreshShownPage(
        [&] {
            // Sections, keyboard order and layout as the device's state says.
            BuildTabOrder(m_currentPage);
            RelayoutForPage(m_currentPage == kPageMain || m_currentPage == kPageMonitor);
            ShowPageSections(m_currentPage);
        },
        [&] { return channel == m_selectedChannel && lockCaption == m_lockButton->GetCaption(); });
}

void CR7AControlPanel::SelectChannel(int channel)
{
    assert(CPlatformApp::IsUiThread() && "the panel selects channels on the user-interface thread only");
    const int channels = ChannelCount();
    // A channel out of range is ignored, and the selection stays as it was.
    if (channel < 0 || channel >= channels)
        return;
    const int inputs = m_device->GetInputCount();
    const bool input = channel < inputs;
    if (m_currentPage == kPageDEQ) {
        // The graph draws an input's bands; an output has none.
        SelectDEQChannel(
            channel, {m_deqBands},
            [&] {
                // For an output the loop stops at once, so the graph is left with no bands.
                for (int k = 0; input && k < kDeqBands; ++k)
                    m_deqGraph->AddBand(&m_device->m_settings.InputDeq(channel, k));
            },
            kRestrictInputDEQ);
    } else if (m_currentPage == kPageGEQ) {
        // The graph is given 28 fresh bands; an output gets no GEQ block.
        m_geqGraph->RemoveAllBands();
        for (int k = 0; k < kGeqBands; ++k)
            m_geqGraph->AddBand();
        m_geqGraph->SetGEQBlock(input ? &m_device->m_settings.inputGeq[std::size_t(channel)] : nullptr);
        const CParamAddress graph = Address(channel, 11, 5);
        m_geqGraph->SetAddress(&graph);
        for (int k = 0; k < kGeqBands; ++k) {
            const CParamAddress band = Address(channel, 11, 0, k);
            m_geqFaders[std::size_t(k)]->SetAddress(&band);
            m_geqTexts[std::size_t(k)]->SetAddress(&band);
        }
        // Among the inputs, only the selected one's heading shows, and none while the input GEQ is
        // restricted.
        for (int i = 0; i < inputs; ++i)
            Show(m_channels[std::size_t(i)].heading, i == channel && !Restricted(kInputGEQ));
        const CParamAddress bypass = Address(channel, 11, 1);
        m_geqBypass->SetAddress(&bypass);
        // Force Flat is a device command with the channel in the extra word.
        const CParamAddress flat = Command(35, channel);
        m_geqForceFlat->SetAddress(&flat);
        m_geqGraph->InvalidateBandCurves();
    }
    // The selection is stored after the controls are rebound, then the keyboard order follows it.
    m_selectedChannel = channel;
    BuildTabOrder(m_currentPage);
}

void CR7AControlPanel::ShowChannelSection(bool show)
{
    ShowMainStrips(show, m_mainView == kViewRouting, m_mainView == kViewLimiters, m_device->m_header.routingMode == 0,
                   true);
    ApplyPageButtons(show);
    Show(m_routingWizard, show && !Restricted(kRestrictRoutingWizard));
    // The module library controls exist only on models of group A or B.
    ShowModuleLibraryControls(show, m_device->IsModelGroupA() || m_device->IsModelGroupB());
}

void CR7AControlPanel::ShowEQSection(bool show)
{
    const int inputs = m_device->GetInputCount();
    const int channels = ChannelCount();
    // Restrictions move the selection: a restricted input EQ moves it to the first output, a
    // restricted output EQ to channel 0, so with both restricted it ends on channel 0.
    if (Restricted(kRestrictInputEQ) && m_selectedChannel < inputs)
        m_selectedChannel = inputs;
    if (Restricted(kRestrictOutputEQ) && m_selectedChannel >= inputs)
        m_selectedChannel = 0;
    ShowChannelSelectButtons(0, inputs, show && !Restricted(kRestrictInputEQ));
    ShowChannelSelectButtons(inputs, channels, show && !Restricted(kRestrictOutputEQ));
    for (int ch = 0; ch < channels; ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        // Only outputs have a pane; it shows for the selected output whose bit is set in the FIR
        // mask, bit 2 for channel 6 with 4 inputs.
        if (c.eqPane != nullptr)
            Show(c.eqPane,
                 show && ch == m_selectedChannel && (m_device->m_header.firChannelMask >> (ch - inputs) & 1) != 0);
    }
    ShowEQControls(show);
    Show(m_routingButton, show);
    ApplyPageButtons(show);
    ShowHeaderTexts(show);
    Show(m_showGlobalEQ, show);
    const CAppPreferences* preferences = ParamRouting::GetPreferences();
    // FIR Config needs firmware past kFirFirmware, the preference, the permission, bit 1 of the
    // FIR parameter clear and an output selected.
    Show(m_firConfig, show && m_device->GetFirmwareVersion() > kFirFirmware && preferences != nullptr &&
                          preferences->showFirConfiguration && !Restricted(kFirConfig) &&
                          (m_device->m_header.firParameter & 0x2) == 0 && m_selectedChannel >= inputs);
}

void CR7AControlPanel::ShowDEQSection(bool show)
{
    const int inputs = m_device->GetInputCount();
    const int channels = ChannelCount();
    if (Restricted(kRestrictInputDEQ) && m_selectedChannel < inputs)
        m_selectedChannel = inputs;
    // While the page shows, an output selection falls back to channel 0, since only inputs have
    // DEQ bands.
    if (show && m_selectedChannel >= inputs)
        m_selectedChannel = 0;
    ShowChannelSelectButtons(0, inputs, show && !Restricted(kRestrictInputDEQ));
    // The output select buttons never show on this page.
    ShowChannelSelectButtons(inputs, channels, false);
    ShowDEQBands(m_deqBands, show && m_selectedChannel < inputs);
    Show(m_deqGraph, show);
    Show(m_routingButton, show);
    ApplyPageButtons(show);
    ShowHeaderTexts(show);
}

void CR7AControlPanel::ShowGEQSection(bool show)
{
    // The whole GEQ page list is shown or hidden before the selection rules below.
    for (CBaseControl* control : m_pages[kPageGEQ])
        Show(control, show);
    const int inputs = m_device->GetInputCount();
    const int channels = ChannelCount();
    if (Restricted(kInputGEQ) && m_selectedChannel < inputs)
        m_selectedChannel = inputs;
    if (show && m_selectedChannel >= inputs)
        m_selectedChannel = 0;
    ShowChannelSelectButtons(0, inputs, show && !Restricted(kInputGEQ));
    ShowChannelSelectButtons(inputs, channels, false);
    Show(m_geqGraph, show);
    Show(m_routingButton, show);
    ApplyPageButtons(show);
    ShowHeaderTexts(show);
}

void CR7AControlPanel::ShowPresetsSection(bool show)
{
    ShowPresetControls(show, kPagePresets);
    ApplyPageButtons(show);
}

void CR7AControlPanel::ShowSystemSection(bool show)
{
    // The mode selectors need the mode permission; the device says whether inputs and outputs have
    // a mode to select.
    ShowSystemControls(show, kPageSystem, m_modeSelectors, show && !Restricted(kInputOutputMode),
                       m_device->HasInputModeSelection(), m_device->HasOutputModeSelection(), m_lockButton,
                       m_upgradeFirmware);
    ApplyPageButtons(show);
}

void CR7AControlPanel::ShowMonitorSection(bool show)
{
    // An input's polarity follows its gains.
    ShowMonitorStrips(show, kPageMonitor, kRestrictInputGains);
    ApplyPageButtons(show);
}

void CR7AControlPanel::BuildTabOrder(int page)
{
    // The base gives the strip pages' order; the DEQ page adds four value fields per band, but
    // only while an input is selected.
    std::vector<CBaseControl*> order =
        StripPageTabOrder(page, kPageMain, kPageEQ, kPageMonitor, m_mainView == kViewRouting);
    if (page == kPageDEQ && m_selectedChannel < m_device->GetInputCount())
        for (const DeqBand& d : m_deqBands)
            order.insert(order.end(), {d.threshold, d.maxEffect, d.frequency, d.q});
    SetTabOrder(std::move(order));
}

void CR7AControlPanel::InvalidateGEQCurves()
{
    m_geqGraph->InvalidateBandCurves();
}

void CR7AControlPanel::RefreshCompressorGraphs()
{
    // The base's compressor graphs come first; then each DEQ band's graph rebuilds its curve and
    // is redrawn.
    CDSPControlPanel::RefreshCompressorGraphs();
    for (const DeqBand& d : m_deqBands) {
        d.graph->BuildCurve();
        d.graph->Refresh();
    }
}
