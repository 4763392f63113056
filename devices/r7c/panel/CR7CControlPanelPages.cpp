// Which controls the R7C panel shows: the page switch and one show/hide operation per page, by the selected
// channel, the Input Proc sub-page and the permissions of a locked device.
#include "devices/r7c/panel/CR7CControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CComboBoxControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CImageControl.h"
#include "controls/CKnobControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "core/CAppPreferences.h"
#include "core/ParamRouting.h"
#include "devices/r7c/CR7CDevice.h"
#include "platform/CPlatformApp.h"

#include <cassert>
#include <initializer_list>

namespace {

// Permission bits whose sections and buttons a locked device with restricted access hides.
enum R7CPagePermission : uint32_t {
    kPagesInputProc = 0x8,
    kPagesInputDEQ = 0x20,
    kPagesCompressor = 0x200,
    kPagesOutputProc = 0x8000,
    kPagesRoutingWizard = 0x10000000,
    kPagesFirConfig = 0x20000000,
};

// The firmware from which the device takes FIR configurations.
constexpr int kFirFirmware = 100170;
// The bit of the preset's FIR word that withholds the FIR configuration.
constexpr int32_t kFirWithheld = 0x2;

using Page = CR7CPanelState;

} // namespace

void CR7CControlPanel::ShowPage(int page)
{
    assert(CPlatformApp::IsUiThread() && "the panel's pages change on the user-interface thread only");
    SetTabOrder({});
    // The page goes both into the panel and into the device's panel state. This happens even when
    // the page has no list and the method returns just below.
    m_currentPage = page;
    m_device->GetPanelState().page = page;
    const int list = ListIndex(page);
    // A page without a list stops here, with nothing shown or hidden.
    if (list < 0)
        return;
    ApplySelections();
    // These four pages, and any page once the permissions have changed since the last layout, are
    // laid out again first. The client is rebuilt from m_viewWidth and m_viewHeight, so Layout
    // sees no size change and leaves the curves alone.
    if (page == Page::kOutputRouting || page == Page::kInputProc || page == Page::kOutputProc ||
        page == Page::kModules || RestrictionsChangedSinceLayout()) {
        const CIntRect client(0, 0, m_viewWidth, m_viewHeight);
        Layout(&client);
    }
    // The other pages are hidden first and the page's own operation runs last, so that a control on several
    // pages ends as the shown page wants it.
    static const int kOrder[] = {Page::kOutputRouting, Page::kInputProc, Page::kOutputProc,   Page::kPresets,
                                 Page::kSystem,        Page::kModules,   Page::kExportModule, Page::kFailover};
    for (int other : kOrder)
        if (other != page)
            ShowOwnPage(other, false);
    ShowOwnPage(page, true);
    // The current list is switched only after the show operations, then refreshed.
    m_currentList = &m_pages[std::size_t(list)];
    RefreshCurrentList(nullptr);
}

std::vector<CIntRect> CR7CControlPanel::RefreshPage()
{
    return RefreshShownPage(m_lockButton);
}

void CR7CControlPanel::ShowOwnPage(int page, bool show)
{
    // A page number other than these eight does nothing.
    switch (page) {
    case Page::kOutputRouting:
        ShowOutputRoutingPage(show);
        break;
    case Page::kInputProc:
        ShowInputProcPage(show);
        break;
    case Page::kOutputProc:
        ShowOutputProcPage(show);
        break;
    case Page::kPresets:
        ShowPresetsPage(show);
        break;
    case Page::kSystem:
        ShowSystemPage(show);
        break;
    case Page::kModules:
        ShowModulesPage(show);
        break;
    case Page::kExportModule:
        ShowExportModulePage(show);
        break;
    case Page::kFailover:
        ShowFailoverPage(show);
        break;
    default:
        break;
    }
}

void CR7CControlPanel::ShowList(int page, bool show)
{
    // The page must have a list, because ListIndex's result indexes m_pages here without a check.
    for (CBaseControl* control : m_pages[std::size_t(ListIndex(page))])
        control->SetVisible(show);
}

void CR7CControlPanel::ShowProcHeader(bool show)
{
    // Each processing tab is also hidden by its own permission bit while the page is shown.
    Show(GetPageButton(Page::kInputProc), show && !Restricted(kPagesInputProc));
    Show(GetPageButton(Page::kOutputProc), show && !Restricted(kPagesOutputProc));
}

bool CR7CControlPanel::FirConfigShown() const
{
    const CAppPreferences* preferences = ParamRouting::GetPreferences();
    // Every condition must hold: firmware at least kFirFirmware, preferences present and asking
    // for FIR configuration, no FIR restriction, the preset not withholding it, and an output
    // selected. On Input Proc, the last test means the button appears only after the redirect to
    // an output.
    return m_device->GetFirmwareVersion() >= kFirFirmware && preferences != nullptr &&
           preferences->showFirConfiguration && !Restricted(kPagesFirConfig) &&
           (m_device->GetCurrentHeader().firConfiguration & kFirWithheld) == 0 &&
           State().selectedChannel >= InputCount();
}

// The pages that a later stage fills show their list, with the processing tabs by the permissions.

void CR7CControlPanel::ShowOutputRoutingPage(bool show)
{
    ShowList(Page::kOutputRouting, show);
    ShowProcHeader(show);
    // The routing wizard also needs its own permission.
    Show(m_routingWizard, show && !Restricted(kPagesRoutingWizard));
    ShowRoutingRows(show);
}

void CR7CControlPanel::ShowPresetsPage(bool show)
{
    ShowList(Page::kPresets, show);
    ShowPresetControls(show, ListIndex(Page::kPresets));
    ShowProcHeader(show);
}

void CR7CControlPanel::ShowSystemPage(bool show)
{
    // The caption follows the lock whether the page is shown or hidden.
    m_lockButton->SetCaption(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    ShowList(Page::kSystem, show);
    // The upgrade button needs both an available update and an online device, the same pair that
    // PaintFrame tests for its notice.
    Show(m_upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable() && m_device->IsOnline());
    ShowNetworkGroup(show);
    ShowProcHeader(show);
}

void CR7CControlPanel::ShowModulesPage(bool show)
{
    ShowList(Page::kModules, show);
    ShowModuleTiles(show);
}

void CR7CControlPanel::ShowExportModulePage(bool show)
{
    ShowList(Page::kExportModule, show);
    ShowExportRules(show);
}

void CR7CControlPanel::ShowFailoverPage(bool show)
{
    ShowList(Page::kFailover, show);
    ShowFailoverRows(show);
}

void CR7CControlPanel::ShowInputProcPage(bool show)
{
    ShowList(Page::kInputProc, show);
    const int inputs = InputCount();
    if (show && Restricted(kPagesInputProc) && State().selectedChannel < inputs) {
        // Input processing is withheld: the page shows the first output instead, with nothing of it on this page.
        m_device->GetPanelState().selectedChannel = inputs;
        ApplySelections();
    }
    const int sel = State().selectedChannel;
    // eq and deq decide which half of the input strip shows. The fader, meter, delay and high-pass
    // controls show for the selected input whatever the sub-page.
    const bool eq = State().inputSubPage == Page::kEQSubPage;
    const bool deq = State().inputSubPage == Page::kDEQSubPage;
    // The outputs' names share the page lists but not this page.
    for (int ch = inputs; ch < ChannelCount(); ++ch)
        Show(m_channelNames[std::size_t(ch)], false);
    // Every input is visited so that the unselected sets, all lying on one spot, get hidden.
    for (int i = 0; i < inputs; ++i) {
        const ChannelControls& c = m_channels[std::size_t(i)];
        const R7CChannel& r = m_r7c[std::size_t(i)];
        const bool selected = show && i == sel;
        Show(m_channelNames[std::size_t(i)], selected && !Restricted(kPagesInputProc));
        for (CBaseControl* control : std::initializer_list<CBaseControl*>{
                 c.bandGain[0], c.bandFreq[0], c.bandQ[0], c.bandBypass[0], c.peq, c.bypassAll, r.reset, r.addBand,
                 r.deleteBand, r.nextBand, r.previousBand, r.bandNumber})
            Show(control, selected && eq);
        for (CBaseControl* control : std::initializer_list<CBaseControl*>{
                 c.fader, c.gainText, c.mute, c.polarity, c.delay, c.meter, c.hpType, c.hpFreq, c.hpBypass})
            Show(control, selected);
        for (const SourceRow& row : r.sources)
            ShowAll(std::initializer_list<CBaseControl*>{row.kind, row.channel, row.knob, row.level}, selected);
        // The compressor graph and its fields also need the compressor permission.
        Show(c.compGraph, selected && !Restricted(kPagesCompressor));
        ShowAll(c.comp, selected && !Restricted(kPagesCompressor));
    }
    Show(m_inputSelector, show);
    // The DEQ band editor needs a selected input as well as the DEQ sub-page. The DEQ graph needs
    // only the sub-page, so after a redirect to an output the graph shows without its editor.
    const bool deqShown = show && sel >= 0 && sel < inputs && deq;
    for (const auto& [control, param] : m_deqBand.Bindings())
        Show(control, deqShown);
    Show(m_deqGraph, show && deq);
    Show(m_eqButton, show && !Restricted(kPagesInputProc));
    Show(m_deqButton, show && !Restricted(kPagesInputDEQ));
    ShowProcHeader(show);
    Show(m_firConfig, show && FirConfigShown());
}

void CR7CControlPanel::ShowOutputProcPage(bool show)
{
    ShowList(Page::kOutputProc, show);
    const int inputs = InputCount();
    // With output processing withheld, the selection moves to channel 0, the first input, and no
    // output set shows on this page.
    if (show && Restricted(kPagesOutputProc) && State().selectedChannel >= inputs) {
        m_device->GetPanelState().selectedChannel = 0;
        ApplySelections();
    }
    const int sel = State().selectedChannel;
    for (int i = 0; i < inputs; ++i)
        Show(m_channelNames[std::size_t(i)], false);
    for (int ch = inputs; ch < ChannelCount(); ++ch) {
        const ChannelControls& c = m_channels[std::size_t(ch)];
        const R7CChannel& r = m_r7c[std::size_t(ch)];
        // Outputs have no sub-page: each output's whole set follows the selection alone.
        const bool selected = show && ch == sel;
        Show(m_channelNames[std::size_t(ch)], selected && !Restricted(kPagesOutputProc));
        for (CBaseControl* control : std::initializer_list<CBaseControl*>{
                 c.bandGain[0], c.bandFreq[0], c.bandQ[0], c.bandBypass[0], c.peq,       c.bypassAll, r.reset,
                 r.addBand,     r.deleteBand,  c.hpType,   c.lpType,        c.hpFreq,    c.lpFreq,    c.lpBypass,
                 c.fader,       c.gainText,    c.mute,     c.polarity,      c.delay,     c.meter,     c.grMeter,
                 c.limiterAuto, r.limiterMode, r.nextBand, r.previousBand,  r.bandNumber})
            Show(control, selected);
        ShowAll(r.limiter, selected);
        for (const SourceRow& row : r.sources)
            ShowAll(std::initializer_list<CBaseControl*>{row.kind, row.channel, row.knob, row.level}, selected);
        // The marker tells that the output plays through its FIR taps.
        Show(r.firMarker, selected && (m_device->GetCurrentHeader().firChannelMask >> (ch - inputs) & 1) != 0);
    }
    Show(m_moduleName, show);
    Show(m_moduleSelector, show);
    Show(m_outputSelector, show);
    ShowProcHeader(show);
    Show(m_firConfig, show && FirConfigShown());
    // The slot is range-checked before it indexes m_moduleUnlocked. The export button then shows
    // only when the module in the selected slot is unlocked.
    const int slot = State().selectedModuleSlot;
    Show(m_exportModule,
         show && slot >= 0 && slot < CR7CDevice::kModuleSlots && m_device->m_moduleUnlocked[std::size_t(slot)] != 0);
}
