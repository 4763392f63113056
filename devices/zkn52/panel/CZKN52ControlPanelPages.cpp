// Which controls the ZKN52 panel shows: the page switch, one show/hide operation per page (model, lock, the view
// permissions of a locked device and the device's state), the output the EQ page shows, the keyboard order and the
// curve and meter refreshes.
#include "devices/zkn52/panel/CZKN52ControlPanel.h"

#include "controls/CBarMeter.h"
#include "controls/CButtonControl.h"
#include "controls/CCheckBoxControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/ZKN52PanelPermissions.h"
#include "panels/CR7APresetControl.h"
#include "platform/CPlatformApp.h"

#include <cassert>
#include <initializer_list>

using namespace ZKN52PanelPermissions;

namespace {

// A contact recalls a preset for these functions; only then is its preset list shown.
constexpr int kPresetRecallClosed = 3;
constexpr int kPresetRecallOpen = 4;
// The device-level id that reads whether network settings are being edited.
constexpr int32_t kNetworkEditing = 41;

} // namespace

void CZKN52ControlPanel::ShowPage(int page)
{
    assert(CPlatformApp::IsUiThread() && "the panel's pages change on the user-interface thread only");
    const int list = ListIndex(page);
    if (list < 0) {
        // A page this panel does not have (the overview no button reaches) changes nothing.
        return;
    }
    BuildTabOrder(page);
    m_currentPage = page;
    // The strips of the Outputs pages share their columns, the locked page is laid out for its preset names; the
    // header's row of page buttons follows the view permissions of a lock that changed since.
    RelayoutForPage(page == kPageOutputs1 || page == kPageOutputs2 || page == kPageLocked);
    // Every other page is hidden first; the page's own is shown last, since the pages share the header.
    for (int other : PageIds()) {
        if (other == page)
            continue;
        switch (other) {
        case kPageOutputs1:
        case kPageOutputs2:
            ShowOutputsPage(other, false);
            break;
        case kPageEQ:
            ShowEqPage(false);
            break;
        case kPageMatrix:
            ShowMatrixPage(false);
            break;
        case kPagePresets:
            ShowPresetsPage(false);
            break;
        case kPageSystem:
            ShowSystemPage(false);
            break;
        default:
            ShowLockedPage(false);
            break;
        }
    }
    switch (page) {
    case kPageOutputs1:
    case kPageOutputs2:
        ShowOutputsPage(page, true);
        break;
    case kPageEQ:
        ShowEqPage(true);
        break;
    case kPageMatrix:
        ShowMatrixPage(true);
        break;
    case kPagePresets:
        ShowPresetsPage(true);
        break;
    case kPageSystem:
        ShowSystemPage(true);
        break;
    default:
        ShowLockedPage(true);
        break;
    }
    m_currentList = &m_pages[std::size_t(list)];
    RefreshCurrentList(nullptr);
}

std::vector<CIntRect> CZKN52ControlPanel::RefreshPage()
{
    assert(CPlatformApp::IsUiThread() && "the panel refreshes on the user-interface thread only");
    return RefreshShownPage(m_lockButton);
}

void CZKN52ControlPanel::SelectEqChannel(int channel)
{
    if (channel < 0 || channel >= OutputCount())
        return;
    m_selectedChannel = channel;
    BuildTabOrder(m_currentPage);
}

bool CZKN52ControlPanel::IsNetworkEditPending() const
{
    return m_device->GetValue(Command(kNetworkEditing)).GetInt() != 0;
}

void CZKN52ControlPanel::ShowPageButtons()
{
    // Every page but the locked one leaves the row alike, so the page shown last decides it.
    for (int page : {kPageOutputs1, kPageOutputs2, kPagePresets, kPageSystem})
        Show(m_pageButtons[std::size_t(page)], true);
    Show(m_pageButtons[kPageEQ], !Restricted(kEqView));
    Show(m_pageButtons[kPageMatrix], !Restricted(kMatrixView));
}

void CZKN52ControlPanel::ShowHeader(bool show)
{
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_idButton, m_picture, m_deviceName, m_headerText, m_currentPresetText})
        Show(control, show);
}

void CZKN52ControlPanel::ShowOutputsPage(int page, bool show)
{
    ShowAll(PageControls(page), show);
    const int half = OutputCount() / 2;
    const int first = page == kPageOutputs1 ? 0 : half;
    for (int i = first; i < first + half; ++i) {
        ChannelControls& c = m_channels[std::size_t(i)];
        Show(c.limiterAuto, show && !Restricted(kLimitersView));
        ShowAll(c.limiter, show && !Restricted(kLimitersView));
        Show(c.mute, show && !Restricted(kMutesView));
        Show(c.polarity, show && !Restricted(kPhaseView));
        Show(c.gainText, show && !Restricted(kGainsView));
        Show(c.fader, show && !Restricted(kGainsView));
        Show(c.delay, show && !Restricted(kDelayView));
        Show(c.eqSummary, show && !Restricted(kEqView));
        Show(m_offsetGain[std::size_t(i)], show);
    }
    ShowPageButtons();
    Show(m_linking, show && !Restricted(kLinkingDialog));
    ShowModuleLibraryControls(show, show && m_device->GetType() == 502);
}

void CZKN52ControlPanel::ShowOutputsPage1(bool show)
{
    ShowOutputsPage(kPageOutputs1, show);
}

void CZKN52ControlPanel::ShowOutputsPage2(bool show)
{
    ShowOutputsPage(kPageOutputs2, show);
}

void CZKN52ControlPanel::ShowEqPage(bool show)
{
    const int outputs = OutputCount();
    ShowChannelSelectButtons(0, outputs, show && !Restricted(kEqView));
    ShowEQControls(show);
    for (int o = 0; o < outputs; ++o) {
        CTextControl* offset = m_offsetGain[std::size_t(o)];
        if (show) {
            // Beside "Force Flat" while the EQ page shows it; the Outputs pages' layout puts it back in the strip.
            const CIntRect flat = m_channels[std::size_t(o)].forceFlat->GetControlRect();
            Place(offset, flat.right + S(100), flat.top);
        }
        Show(offset, show && o == m_selectedChannel);
    }
    ShowPageButtons();
    ShowHeader(show);
    Show(m_showGlobalEQ, show);
}

void CZKN52ControlPanel::ShowMatrixPage(bool show)
{
    ShowAll(PageControls(kPageMatrix), show);
    ShowPageButtons();
    ShowHeader(show);
}

void CZKN52ControlPanel::ShowPresetsPage(bool show)
{
    ShowPresetControls(show, ListIndex(kPagePresets), {kPresetStore, kPresetRecall, kFilesAndReset});
    ShowPageButtons();
}

void CZKN52ControlPanel::ShowSystemPage(bool show)
{
    ShowAll(PageControls(kPageSystem), show);
    m_lockButton->SetCaption(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    Show(m_upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable() && m_device->IsOnline());
    const auto& gpio = m_device->GetInfo().gpioConfig;
    for (int c = 0; c < kContacts; ++c) {
        const int function = gpio[std::size_t(c)] & 0x7;
        Show(m_contactPreset[std::size_t(c)],
             show && (function == kPresetRecallClosed || function == kPresetRecallOpen));
        Show(m_contactFunction[std::size_t(c)], show);
    }
    ShowPageButtons();
    Show(m_network.advanced, show);
    Show(m_network.ipAddress, show);
    const bool pending = show && IsNetworkEditPending();
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_network.dhcp, m_network.apply, m_network.prefixLength})
        Show(control, pending);
}

void CZKN52ControlPanel::ShowLockedPage(bool show)
{
    ShowAll(PageControls(kPageLocked), show);
    for (int g = 0; g < kLockedPresets; ++g)
        Show(m_lockedPresets[std::size_t(g)], show && m_device->IsPresetValid(g));
    for (CBaseControl* control : std::initializer_list<CBaseControl*>{m_idButton, m_picture, m_deviceName})
        Show(control, show);
}

void CZKN52ControlPanel::BuildTabOrder(int page)
{
    std::vector<CBaseControl*> order;
    const int outputs = OutputCount();
    auto group = [&](int first, int last) {
        AppendOutputStripTabOrder(order, first, last - first, m_offsetGain.data() + first);
    };
    switch (page) {
    case kPageOutputs1:
        group(0, outputs / 2);
        break;
    case kPageOutputs2:
        group(outputs / 2, outputs);
        break;
    case kPageEQ: {
        if (m_selectedChannel < 0 || m_selectedChannel >= outputs)
            break;
        AppendChannelEQTabOrder(order, m_channels[std::size_t(m_selectedChannel)],
                                m_offsetGain[std::size_t(m_selectedChannel)]);
        break;
    }
    case kPageMatrix:
        for (int p = 0; p < outputs; ++p) {
            order.push_back(m_inputGainTexts[std::size_t(p)]);
            for (int q = 0; q < outputs; ++q)
                order.push_back(m_matrixTexts[std::size_t(p)][std::size_t(q)]);
        }
        break;
    default:
        break;
    }
    SetTabOrder(std::move(order));
}

void CZKN52ControlPanel::InvalidateChannelGraphs()
{
    for (ChannelControls& c : m_channels) {
        if (c.peq != nullptr)
            c.peq->InvalidateBandCurves();
        if (c.eqSummary != nullptr)
            c.eqSummary->InvalidateBandCurves();
    }
}

void CZKN52ControlPanel::OnRefresh()
{
    CDSPControlPanel::OnRefresh();
    for (CMeterControl* meter : m_lockedMeters)
        if (meter != nullptr)
            meter->RequestFullRepaint();
}

bool CZKN52ControlPanel::BeginPresetRename(int row)
{
    return m_currentPage == kPagePresets && CDSPControlPanel::BeginPresetRename(row);
}
