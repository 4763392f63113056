// Which controls the R7B panel shows: the page switch, channel selection and the dynamic EQ's rebinding, one
// show/hide operation per page section (model, channel count, selected channel and the view permissions of a
// locked device), the lock caption, the keyboard order and the curve refreshes after bulk changes.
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
#include "platform/CPlatformApp.h"

#include <cassert>
#include <initializer_list>

namespace {

// Permission bits that hide a section (or, for the last four, buttons) while the device is locked with restricted
// access.
enum Permission : uint32_t {
    kInputGains = 0x2,
    kInputEQ = 0x8,
    kInputDEQ = 0x20,
    kInputDelay = 0x80,
    kInputCompressor = 0x200,
    kMatrixView = 0x800,
    kOutputGains = 0x2000,
    kOutputEQ = 0x8000,
    kOutputDelay = 0x80000,
    kOutputLimiters = 0x200000,
    kInputPolarity = 0x400000,
    kOutputPolarity = 0x800000,
    kOutputMutes = 0x2000000,
    kRoutingWizard = 0x10000000,
};

// A GPIO contact recalls a preset for these functions; only then is its preset selector shown.
constexpr int kPresetRecallClosed = 3;
constexpr int kPresetRecallOpen = 4;

} // namespace

// False for device type 508 and for types 511 through 514, true for every other type.
bool CR7BControlPanel::HasNetworkPages() const
{
    const int32_t code = m_device->GetType();
    return code != 508 && !(code >= 511 && code <= 514);
}

// Amplifier models get the Mixer and Monitor buttons and the other models get Inputs and Outputs,
// so the two pairs never show together. The network buttons also need the model to have network
// pages and the device's own view flag for each page.
void CR7BControlPanel::ApplyPageButtons(bool)
{
    // The row of page buttons does not depend on the section being shown: the last section operation of a page
    // switch leaves it as the model and the permissions say.
    const bool amplifier = m_device->IsAmplifierModel();
    Show(GetPageButton(kPageMixer), amplifier);
    Show(GetPageButton(kPageMonitor), amplifier);
    Show(GetPageButton(kPageInputs), !amplifier);
    Show(GetPageButton(kPageOutputs), !amplifier);
    Show(GetPageButton(kPageEQ), !m_device->IsAllEQViewDisabled());
    Show(GetPageButton(kPageDEQ), !Restricted(kInputDEQ));
    Show(GetPageButton(kPageMatrix), !Restricted(kMatrixView));
    const bool network = m_device->GetType() != 508 && HasNetworkPages();
    Show(GetPageButton(kPageNetworkIn), network && !m_device->IsNetworkMatrixViewDisabled());
    Show(GetPageButton(kPageNetworkOut), network && !m_device->IsNetworkRoutingViewDisabled());
}

// The Presets and System buttons, the ID button, the logo, the device name and the header texts
// are shown or hidden as one group.
void CR7BControlPanel::ShowHeader(bool show)
{
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{GetPageButton(kPagePresets), GetPageButton(kPageSystem), m_idButton,
                                              m_brandLogo, m_deviceName, m_headerText, m_currentPresetText})
        Show(control, show);
}

// The tab order is built and the current page recorded before the list check. A page without a
// list still changes m_currentPage and the tab order, but its sections are left as they were.
void CR7BControlPanel::ShowPage(int page)
{
    assert(CPlatformApp::IsUiThread() && "the panel's pages change on the user-interface thread only");
    BuildTabOrder(page);
    m_currentPage = page;
    const int list = ListIndex(page);
    if (list < 0)
        return;
    // The strips of these pages sit differently per page; the page-button row follows the permissions.
    RelayoutForPage(page == kPageInputs || page == kPageOutputs || page == kPageMonitor || page == kPageMixer);
    // Every other section is hidden first; the page's own is shown last, since the sections share the header.
    for (int other : PageIds())
        if (other != page)
            ShowSectionOfPage(other, false);
    // Because this comes after every other page's hide call, it decides the final state of any
    // control that two sections share, such as the header and the page buttons.
    ShowSectionOfPage(page, true);
    // m_currentList points into m_pages, so m_pages must not be resized while a page is shown.
    m_currentList = &m_pages[std::size_t(list)];
    RefreshCurrentList(nullptr);
}

// The Matrix and the two network routing pages share one operation, which uses the page id to pick
// its controls. Any page not in the switch is ignored.
void CR7BControlPanel::ShowSectionOfPage(int page, bool show)
{
    switch (page) {
    case kPageInputs:
        ShowInputsPage(show);
        break;
    case kPageOutputs:
        ShowOutputsPage(show);
        break;
    case kPageMixer:
        ShowMixerPage(show);
        break;
    case kPageEQ:
        ShowEQPage(show);
        break;
    case kPageDEQ:
        ShowDEQPage(show);
        break;
    case kPageMatrix:
    case kPageNetworkIn:
    case kPageNetworkOut:
        ShowListedPage(page, show);
        break;
    case kPagePresets:
        ShowPresetsPage(show);
        break;
    case kPageSystem:
        ShowSystemPage(show);
        break;
    case kPageMonitor:
        ShowMonitorPage(show);
        break;
    default:
        break;
    }
}

std::vector<CIntRect> CR7BControlPanel::RefreshPage()
{
    return RefreshShownPage(m_lockButton);
}

// An index outside 0 to kChannelSlots-1 changes nothing. Off the DEQ page, only the selection and
// the tab order change.
void CR7BControlPanel::SelectChannel(int channel)
{
    assert(CPlatformApp::IsUiThread() && "the panel selects channels on the user-interface thread only");
    if (channel < 0 || channel >= kChannelSlots)
        return;
    const int inputs = m_device->GetInputCount();
    if (m_currentPage == kPageDEQ) {
        // The old bands are dropped first, so the graph never keeps pointers into another
        // channel's records.
        m_deqGraph->RemoveAllBands();
        const CParamAddress graph = Address(channel, 6, 5);
        // The graph is pointed at the new channel before its bands are rebound and added.
        m_deqGraph->SetAddress(&graph);
        for (int k = 0; k < kDeqBands; ++k)
            BindDEQBand(m_deqBands[std::size_t(k)], channel, k);
        // The graph reads the bands from the device's own records, which outlive it; an output has none.
        if (channel < inputs) {
            for (int k = 0; k < kDeqBands; ++k)
                m_deqGraph->AddBand(&m_device->m_settings.InputDeq(channel, k));
            m_deqGraph->InvalidateBandCurves();
        }
        // Only the selected input's heading is shown, and only when DEQ viewing is not restricted.
        // Every other input's heading is hidden.
        for (int j = 0; j < inputs; ++j)
            Show(m_channels[std::size_t(j)].heading, j == channel && !Restricted(kInputDEQ));
    }
    // This must be set before BuildTabOrder, which reads m_selectedChannel to pick the EQ or DEQ
    // controls.
    m_selectedChannel = channel;
    BuildTabOrder(m_currentPage);
}

// Every input slot is visited, so slots beyond the model's input count are hidden rather than left
// as they were. On the Mixer page the name and meter are not touched at all, and the compressor
// graph follows the compressor permission. On the Inputs page the graph shows for every existing
// input.
void CR7BControlPanel::ShowInputStrips(bool show, bool mixer)
{
    const int inputs = m_device->GetInputCount();
    for (int i = 0; i < kInputSlots; ++i) {
        ChannelControls& c = m_channels[std::size_t(i)];
        const bool on = show && i < inputs;
        for (CBaseControl* control : std::initializer_list<CBaseControl*>{c.mute, c.gainText, c.fader})
            Show(control, on && !Restricted(kInputGains));
        Show(c.polarity, on && !Restricted(kInputPolarity));
        Show(c.delay, on && !Restricted(kInputDelay));
        ShowAll(c.comp, on && !Restricted(kInputCompressor));
        Show(c.eqSummary, on && !Restricted(kInputEQ));
        if (mixer) {
            Show(c.compGraph, on && !Restricted(kInputCompressor));
        } else {
            Show(c.name, on);
            Show(c.meter, on);
            Show(c.compGraph, on);
        }
    }
}

void CR7BControlPanel::ShowOutputStrips(bool show, bool offsetGain)
{
    const int outputs = m_device->GetOutputCount();
    // Only the model's outputs are visited: output slots beyond the count keep whatever state they
    // had.
    for (int o = 0; o < outputs; ++o) {
        ChannelControls& c = m_channels[std::size_t(kInputSlots + o)];
        Show(c.limiterAuto, show && !Restricted(kOutputLimiters));
        ShowAll(c.limiter, show && !Restricted(kOutputLimiters));
        Show(c.mute, show && !Restricted(kOutputMutes));
        Show(c.polarity, show && !Restricted(kOutputPolarity));
        Show(c.gainText, show && !Restricted(kOutputGains));
        Show(c.fader, show && !Restricted(kOutputGains));
        Show(c.delay, show && !Restricted(kOutputDelay));
        // The Mixer page passes false, so it leaves the offset-gain fields as they are.
        if (offsetGain)
            Show(m_offsetGain[std::size_t(o)], show);
        Show(c.eqSummary, show && !Restricted(kOutputEQ));
    }
}

void CR7BControlPanel::ShowModuleLibrary(bool show)
{
    Show(m_routingWizard, show && !Restricted(kRoutingWizard));
    // The second flag is true only while showing on a model of group A or group B.
    ShowModuleLibraryControls(show, show && (m_device->IsModelGroupA() || m_device->IsModelGroupB()));
}

void CR7BControlPanel::ShowInputsPage(bool show)
{
    ShowAll(PageControls(kPageInputs), show);
    ShowInputStrips(show, false);
    ApplyPageButtons(show);
    Show(m_routingWizard, show && !Restricted(kRoutingWizard));
}

void CR7BControlPanel::ShowOutputsPage(bool show)
{
    ShowAll(PageControls(kPageOutputs), show);
    ShowOutputStrips(show, true);
    ApplyPageButtons(show);
    ShowModuleLibrary(show);
}

void CR7BControlPanel::ShowMixerPage(bool show)
{
    ShowAll(PageControls(kPageMixer), show);
    ShowInputStrips(show, true);
    ShowOutputStrips(show, false);
    ApplyPageButtons(show);
    ShowModuleLibrary(show);
}

// This matches the input and output strip operations except for the controls it omits. It uses the
// monitor meters and just the first limiter control, and shows names for both inputs and outputs.
void CR7BControlPanel::ShowMonitorPage(bool show)
{
    ShowAll(PageControls(kPageMonitor), show);
    const int inputs = m_device->GetInputCount();
    for (int i = 0; i < kInputSlots; ++i) {
        ChannelControls& c = m_channels[std::size_t(i)];
        const bool on = show && i < inputs;
        for (CBaseControl* control : std::initializer_list<CBaseControl*>{c.mute, c.gainText, c.fader})
            Show(control, on && !Restricted(kInputGains));
        Show(c.polarity, on && !Restricted(kInputPolarity));
        Show(c.delay, on && !Restricted(kInputDelay));
        Show(c.eqSummary, on && !Restricted(kInputEQ));
        Show(c.monitorMeter, on);
        Show(c.name, on);
    }
    const int outputs = m_device->GetOutputCount();
    for (int o = 0; o < outputs; ++o) {
        ChannelControls& c = m_channels[std::size_t(kInputSlots + o)];
        Show(c.mute, show && !Restricted(kOutputMutes));
        Show(c.polarity, show && !Restricted(kOutputPolarity));
        Show(c.gainText, show && !Restricted(kOutputGains));
        Show(c.fader, show && !Restricted(kOutputGains));
        Show(c.delay, show && !Restricted(kOutputDelay));
        Show(c.eqSummary, show && !Restricted(kOutputEQ));
        Show(c.limiter[0], show && !Restricted(kOutputLimiters));
        Show(c.monitorMeter, show);
        Show(c.monitorGrMeter, show);
        Show(c.name, show);
    }
    ApplyPageButtons(show);
}

// Inputs take their view permission from the DEQ or the EQ bit, depending on the page. Outputs
// never get buttons on the DEQ page. On the EQ page, outputs follow the output EQ permission.
void CR7BControlPanel::ShowChannelButtons(bool show, bool deq)
{
    const int inputs = m_device->GetInputCount();
    const bool inputView = !Restricted(deq ? kInputDEQ : kInputEQ);
    for (int k = 0; k < kInputSlots; ++k) {
        ChannelControls& c = m_channels[std::size_t(k)];
        const bool on = show && k < inputs && inputView;
        Show(c.select, on);
        Show(c.heading, on && k == m_selectedChannel);
        // When inputs may not be viewed and an input is selected, the selection moves to the first
        // output slot.
        if (show && k < inputs && !inputView && m_selectedChannel < inputs)
            m_selectedChannel = kInputSlots;
    }
    for (int k = kInputSlots; k < kChannelSlots; ++k) {
        ChannelControls& c = m_channels[std::size_t(k)];
        if (deq) {
            Show(c.select, false);
            Show(c.heading, false);
            // The DEQ page has no outputs, so a selection at or past the input count returns to
            // channel 0.
            if (show && m_selectedChannel >= inputs)
                m_selectedChannel = 0;
        } else {
            const bool on = show && !Restricted(kOutputEQ);
            Show(c.select, on);
            Show(c.heading, on && k == m_selectedChannel);
            // On the EQ page, a selection at or past the input count returns to channel 0 when
            // output EQ viewing is restricted.
            if (show && Restricted(kOutputEQ) && m_selectedChannel >= inputs)
                m_selectedChannel = 0;
        }
    }
}

void CR7BControlPanel::ShowEQPage(bool show)
{
    ShowChannelButtons(show, false);
    // Only a channel the model has shows its EQ; input slots beyond the input count have none to show.
    const int inputs = m_device->GetInputCount();
    const bool exists = m_selectedChannel < inputs || m_selectedChannel >= kInputSlots;
    ShowEQControls(show && exists);
    // Every output's offset field is visited. Only the selected output's field is moved and shown,
    // and all the others are hidden. Null entries are skipped.
    for (int o = 0; o < kOutputs; ++o) {
        CTextControl* offset = m_offsetGain[std::size_t(o)];
        const bool selected = show && m_selectedChannel == kInputSlots + o;
        if (offset == nullptr)
            continue;
        if (selected) {
            // Beside the output's "Force Flat" button while the EQ page shows it; the Outputs page's layout puts
            // it back into the strip.
            const CIntRect flat = m_channels[std::size_t(kInputSlots + o)].forceFlat->GetControlRect();
            // The field keeps its width and height and starts S(100) right of the button, on the
            // same top line.
            const int32_t left = flat.right + S(100);
            offset->SetRect(left, flat.top, left + W(offset), flat.top + H(offset));
        }
        Show(offset, selected);
    }
    ApplyPageButtons(show);
    ShowHeader(show);
    Show(m_showGlobalEQ, show);
}

void CR7BControlPanel::ShowDEQPage(bool show)
{
    ShowChannelButtons(show, true);
    // The band controls show only while an input slot is selected. The graph itself shows even for
    // an output selection, when SelectChannel has left it empty.
    ShowDEQBands(m_deqBands, show && m_selectedChannel < kInputSlots);
    Show(m_deqGraph, show);
    ApplyPageButtons(show);
    ShowHeader(show);
}

void CR7BControlPanel::ShowListedPage(int page, bool show)
{
    ShowAll(PageControls(page), show);
    ApplyPageButtons(show);
    ShowHeader(show);
}

void CR7BControlPanel::ShowPresetsPage(bool show)
{
    ShowPresetControls(show, ListIndex(kPagePresets));
    ApplyPageButtons(show);
}

void CR7BControlPanel::ShowSystemPage(bool show)
{
    ShowAll(PageControls(kPageSystem), show);
    // The caption is set on every call, hiding ones included, so it matches the lock state
    // whenever the page next appears.
    m_lockButton->SetCaption(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    Show(m_upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable() && m_device->IsOnline());
    for (int g = 0; g < kContacts; ++g) {
        Show(m_contactFunction[std::size_t(g)], show);
        // The low three bits of the contact's GPIO word select its function.
        const int function = m_device->m_info.gpio[std::size_t(g)] & 0x7;
        Show(m_contactPreset[std::size_t(g)],
             show && (function == kPresetRecallClosed || function == kPresetRecallOpen));
    }
    ApplyPageButtons(show);
    Show(m_network.advanced, show);
    Show(m_network.ipAddress, show);
    // The DHCP, prefix-length and apply controls appear only while the device's network settings
    // are open for editing.
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_network.dhcp, m_network.prefixLength, m_network.apply})
        Show(control, show && m_device->m_networkSettingsOpen);
    // Built for the network-audio models, but their firmware takes no failover switch from the panel.
    Show(m_failover, false);
}

// Each page gets its own list, which replaces the previous one. Pages not in the switch, such as
// Mixer, Presets, System and Network Out, get an empty order.
void CR7BControlPanel::BuildTabOrder(int page)
{
    std::vector<CBaseControl*> order;
    const int inputs = m_device->GetInputCount();
    const int outputs = m_device->GetOutputCount();
    auto input = [&](int i) -> const ChannelControls& { return m_channels[std::size_t(i)]; };
    auto output = [&](int o) -> const ChannelControls& { return m_channels[std::size_t(kInputSlots + o)]; };
    switch (page) {
    case kPageInputs:
        // Group by group, rather than strip by strip: the first compressor control of every input,
        // then every delay, then every gain, then every name.
        for (int i = 0; i < inputs; ++i)
            order.push_back(input(i).comp[0]);
        for (int i = 0; i < inputs; ++i)
            order.push_back(input(i).delay);
        for (int i = 0; i < inputs; ++i)
            order.push_back(input(i).gainText);
        for (int i = 0; i < inputs; ++i)
            order.push_back(input(i).name);
        break;
    case kPageOutputs:
        AppendOutputStripTabOrder(order, kInputSlots, outputs, m_offsetGain.data());
        break;
    case kPageEQ:
        // An out-of-range selection leaves the order empty. Only an output selection adds its
        // offset-gain field.
        if (m_selectedChannel < 0 || m_selectedChannel >= kChannelSlots)
            break;
        AppendChannelEQTabOrder(
            order, m_channels[std::size_t(m_selectedChannel)],
            m_selectedChannel >= kInputSlots ? m_offsetGain[std::size_t(m_selectedChannel - kInputSlots)] : nullptr);
        break;
    case kPageDEQ:
        // Four fields per band, band after band, and only while an input is selected.
        if (m_selectedChannel < inputs)
            for (const DeqBand& d : m_deqBands)
                order.insert(order.end(), {d.threshold, d.maxEffect, d.frequency, d.q});
        break;
    case kPageMatrix:
        // Row by row: for 2 inputs and 4 outputs, the order is input 0's four fields and then
        // input 1's.
        for (int i = 0; i < inputs; ++i)
            for (int o = 0; o < outputs; ++o)
                order.push_back(m_matrixTexts[std::size_t(i)][std::size_t(o)]);
        break;
    case kPageNetworkIn:
        for (int n = 0; n < kNetworkChannels; ++n)
            for (int o = 0; o < outputs; ++o)
                order.push_back(m_networkInTexts[std::size_t(n)][std::size_t(o)]);
        break;
    case kPageMonitor:
        for (int o = 0; o < outputs; ++o)
            order.push_back(output(o).limiter[0]);
        for (int i = 0; i < inputs; ++i)
            order.push_back(input(i).delay);
        for (int o = 0; o < outputs; ++o)
            order.push_back(output(o).delay);
        for (int i = 0; i < inputs; ++i)
            order.push_back(input(i).gainText);
        for (int o = 0; o < outputs; ++o)
            order.push_back(output(o).gainText);
        break;
    default:
        break;
    }
    SetTabOrder(std::move(order));
}

bool CR7BControlPanel::BeginPresetRename(int row)
{
    // Off the Presets page this returns false, and the base rename is not called.
    return m_currentPage == kPagePresets && CDSPControlPanel::BeginPresetRename(row);
}
