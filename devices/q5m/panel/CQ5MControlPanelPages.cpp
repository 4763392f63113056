// Which controls the Q5M panel shows: the page switch, channel selection, one show/hide operation per page (model,
// main view, routing mode, sample rate, lock and the device's permissions), the lock caption, the keyboard order
// and the curve refreshes after bulk changes.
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
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "devices/q5m/CQ5MDevice.h"
#include "panels/CR7APresetControl.h"
#include "platform/CPlatformApp.h"

#include <cassert>

namespace {

// What the Q5M's permission word gives the bits the families give their own meanings.
enum Permission : uint32_t {
    // ShowDEQPage passes kOutputDEQ as the output side's restriction bit, and ShowSystemPage
    // checks kSampleRateChange for the switch button.
    kOutputDEQ = 0x20000,
    kSampleRateChange = 0x20000000,
};

// 48000 is the only rate at which the DEQ page button, the clipper and the steep crossover slopes
// are offered.
constexpr int32_t kDeqRate = 48000;

// Models whose sample rate is fixed: they never offer the switch.
bool HasFixedSampleRate(int32_t code)
{
    static constexpr int32_t kFixed[] = {202, 203, 205, 206, 207, 210, 211, 213, 214, 220,
                                         221, 222, 225, 228, 230, 231, 232, 233, 242, 243};
    for (int32_t fixed : kFixed)
        if (fixed == code)
            return true;
    return false;
}

} // namespace

// The header row follows the page being shown. Because ShowPageSections shows the target page
// last, the final ApplyTabRow(true) decides what stays visible. The limiters, EQ and DEQ buttons
// also depend on permissions and rate; the rest show whenever the page shows.
void CQ5MControlPanel::ApplyTabRow(bool show)
{
    Show(m_limitersButton, show && !Restricted(kRestrictOutputLimiters));
    Show(m_pageButtons[0], show && !m_device->IsAllEQViewDisabled());
    Show(m_pageButtons[1], show && m_device->GetSampleRate() == kDeqRate && !m_device->IsAllDEQViewDisabled());
    for (CBaseControl* control : std::initializer_list<CBaseControl*>{
             m_idButton, m_pageButtons[2], m_pageButtons[3], m_pageButtons[4], m_routingButton, m_logo, m_deviceName,
             m_routingModeText, m_currentPresetText})
        Show(control, show);
}

void CQ5MControlPanel::ShowPage(int page)
{
    // The callbacks let the shared strip code rebuild the keyboard order and switch this panel's
    // sections without knowing the page set.
    ShowStripPage(
        page, kPages, [this](int p) { BuildTabOrder(p); }, [this](int p) { ShowPageSections(p); });
}

void CQ5MControlPanel::ShowPageSections(int page)
{
    // Every other page is hidden first, in this order; the target page is shown last, since pages share controls.
    static const int kHideOrder[kPages][kPages - 1] = {{1, 2, 3, 4, 5}, {0, 3, 4, 2, 5}, {0, 3, 4, 1, 5},
                                                       {0, 1, 2, 4, 5}, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 4}};
    for (int other : kHideOrder[page])
        ShowPageControls(other, false);
    ShowPageControls(page, true);
}

void CQ5MControlPanel::ShowPageControls(int page, bool show)
{
    // Any page number outside 0 to 4 falls to the monitor page.
    switch (page) {
    case kPageMain:
        ShowMainPage(show);
        break;
    case kPageEQ:
        ShowEQPage(show);
        break;
    case kPageDEQ:
        ShowDEQPage(show);
        break;
    case kPagePresets:
        ShowPresetsPage(show);
        break;
    case kPageSystem:
        ShowSystemPage(show);
        break;
    default:
        ShowMonitorPage(show);
        break;
    }
}

void CQ5MControlPanel::SelectChannel(int channel)
{
    assert(CPlatformApp::IsUiThread() && "the panel selects channels on the user-interface thread only");
    const int channels = ChannelCount();
    // An out-of-range channel is ignored, and the selection stays as it was.
    if (channel < 0 || channel >= channels)
        return;
    // The DEQ bands are swapped while m_selectedChannel still holds the previous channel. On other
    // pages only the selection and the keyboard order change.
    if (m_currentPage == kPageDEQ)
        SelectDEQChannel(
            channel, {m_inDeqBands, m_outDeqBands}, [&] { AddChannelDEQBands(channel); }, kRestrictInputDEQ);
    m_selectedChannel = channel;
    BuildTabOrder(m_currentPage);
}

void CQ5MControlPanel::ShowMainPage(bool show)
{
    // The clipper runs only at 48 kHz.
    ShowMainStrips(show, m_mainView == kViewRouting, m_mainView == kViewLimiters,
                   m_device->GetCurrentHeader().routingMode == 0, m_device->GetSampleRate() == kDeqRate);
    Show(m_routingWizard, show && !Restricted(kRestrictRoutingWizard));
    ApplyTabRow(show);
}

// Each side's select buttons hide when that side is restricted. When the restricted side holds the
// selection, the selection jumps to the other side's first channel: with 4 inputs and input 2
// selected, restricting inputs moves it to 4, and restricting outputs moves an output selection to
// 0.
void CQ5MControlPanel::ShowChannelButtons(bool show, uint32_t inputBit, uint32_t outputBit)
{
    const int inputs = m_device->GetInputCount();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        const bool input = ch < inputs;
        const bool side = show && !Restricted(input ? inputBit : outputBit);
        Show(c.select, side);
        Show(c.heading, side && ch == m_selectedChannel);
        // A selection the permissions hide moves to the other side.
        if (show && input && Restricted(inputBit) && m_selectedChannel < inputs)
            m_selectedChannel = inputs;
        if (show && !input && Restricted(outputBit) && m_selectedChannel >= inputs)
            m_selectedChannel = 0;
    }
}

void CQ5MControlPanel::ShowEQPage(bool show)
{
    ShowChannelButtons(show, kRestrictInputEQ, kRestrictOutputEQ);
    ShowEQControls(show);
    ApplyTabRow(show);
    Show(m_showGlobalEq, show);
}

void CQ5MControlPanel::ShowDEQPage(bool show)
{
    // ShowChannelButtons runs first so that the band side below is chosen from the selection after
    // any move.
    ShowChannelButtons(show, kRestrictInputDEQ, kOutputDEQ);
    const bool input = m_selectedChannel < m_device->GetInputCount();
    ShowDEQBands(m_inDeqBands, show && input);
    ShowDEQBands(m_outDeqBands, show && !input);
    Show(m_deqGraph, show);
    ApplyTabRow(show);
}

void CQ5MControlPanel::ShowPresetsPage(bool show)
{
    ShowPresetControls(show, kPagePresets);
    ApplyTabRow(show);
}

void CQ5MControlPanel::ShowSystemPage(bool show)
{
    ShowSystemControls(show, kPageSystem, m_ioModeCombos, show && !m_device->IsAESConfigEditDisabled(),
                       m_device->HasAESInputs(), m_device->HasAESOutputs(), m_lockButton, m_upgradeFirmware);
    // The switch appears only on models without a fixed rate whose permission word allows rate
    // changes.
    Show(m_switchSampleRate, show && !HasFixedSampleRate(m_device->GetType()) && !Restricted(kSampleRateChange));
    ApplyTabRow(show);
}

void CQ5MControlPanel::ShowMonitorPage(bool show)
{
    ShowMonitorStrips(show, kPageMonitor, kRestrictInputPolarity);
    ApplyTabRow(show);
}

void CQ5MControlPanel::BuildTabOrder(int page)
{
    SetTabOrder(StripPageTabOrder(page, kPageMain, kPageEQ, kPageMonitor, m_mainView == kViewRouting));
}

// Only channels with a low-pass control get the steep-slope choice, and it is on only at 48000.
// The DEQ page button follows the device's own rate rather than the argument. The layout is then
// redone at the stored view size.
void CQ5MControlPanel::ApplySampleRate(int rate)
{
    assert(CPlatformApp::IsUiThread() && "the panel lays out on the user-interface thread only");
    for (ChannelControls& c : m_channels) {
        if (c.peq != nullptr)
            c.peq->sampleRate = rate;
        for (CXoverTypeButtonControl* type : {c.hpType, c.lpType})
            if (type != nullptr && c.lpType != nullptr)
                type->SetSteepSlopeTypes(rate == kDeqRate);
    }
    Show(m_pageButtons[1], m_device->GetSampleRate() == kDeqRate && !m_device->IsAllDEQViewDisabled());
    const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
    Layout(&client);
    // Only a panel in a window has anything to repaint (the device tells its panel the rate when it is built).
    if (m_familyHost != nullptr && IsShownInWindow())
        m_familyHost->PostMessageToMainWnd(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<WPARAM>(GetControlPanel()), 0);
}

// Redraws the current page and reports the whole view as dirty, not just the controls that
// changed.
std::vector<CIntRect> CQ5MControlPanel::RefreshPage()
{
    ShowPage(m_currentPage);
    return {CIntRect(0, 0, m_viewWidth, m_viewHeight)};
}
