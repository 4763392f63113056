// Which controls the X9 panel shows: the page switch, channel selection and the DEQ page's binding, the keyboard
// order, the sample rate and the curve refreshes after bulk changes.
#include "devices/x9/panel/CX9ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CCompGraphControl.h"
#include "controls/CDEQControl.h"
#include "controls/CImageControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "devices/x9/CX9Device.h"
#include "platform/CPlatformApp.h"

#include <cassert>

void CX9ControlPanel::SetPage(int page)
{
    assert(CPlatformApp::IsUiThread() && "the panel's pages change on the user-interface thread only");
    // Stored first. An unknown page number is stored too, and then the switch shows and hides
    // nothing and the previous control list stays current.
    m_currentPage = page;
    // The DEQ page shows the selected channel's bands even when the channel was chosen on another page.
    if (page == kPageDEQ && m_deqChannel != m_selectedChannel)
        BindDeq(m_selectedChannel);
    // The tab order is rebuilt for the page being entered. The DEQ page and any other page get an
    // empty order.
    BuildTabOrder(page);
    // Each case hides the other two pages before showing its own. The EQ and DEQ pages share the
    // channel selectors, header controls and page buttons, so hiding a page after showing the new
    // one would hide those shared controls again.
    switch (page) {
    case kPageMixer:
        ShowEqPage(false);
        ShowDeqPage(false);
        ShowMixerPage(true);
        break;
    case kPageEQ:
        ShowMixerPage(false);
        ShowDeqPage(false);
        ShowEqPage(true);
        break;
    case kPageDEQ:
        ShowMixerPage(false);
        ShowEqPage(false);
        ShowDeqPage(true);
        break;
    default:
        break;
    }
    if (page >= 0 && page < kPages)
        m_currentList = &m_pages[std::size_t(page)];
    // Comes after the switch because the EQ and DEQ pages show every page button, and the DEQ tab
    // must stay hidden unless Is48k holds.
    Show(m_pageButtons[kPageDEQ], Is48k());
    // What the page shows now is what the model holds now.
    for (CBaseControl* control : *m_currentList)
        control->Refresh();
}

void CX9ControlPanel::ShowMixerPage(bool show)
{
    for (CBaseControl* control : m_pages[kPageMixer])
        Show(control, show);
    // The firmware button appears only with the mixer page, and then only while the device is
    // online and reports an update.
    Show(m_upgradeFirmware, show && m_device->IsOnline() && m_device->IsFirmwareUpdateAvailable());
}

void CX9ControlPanel::ShowEqPage(bool show)
{
    ShowEQControls(show);
    for (const ChannelControls& c : m_channels)
        Show(c.select, show);
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_idButton, m_linkingButton, m_brandPicture, m_deviceName})
        Show(control, show);
    ShowAll(m_pageButtons, show);
}

void CX9ControlPanel::ShowDeqPage(bool show)
{
    for (const ChannelControls& c : m_channels)
        Show(c.select, show);
    Show(m_deqGraph, show);
    const bool input = m_selectedChannel < InputCount();
    for (std::size_t set = 0; set < m_deqBands.size(); ++set)
        ShowDEQBands(m_deqBands[set], show && (set == 0) == input);
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_idButton, m_linkingButton, m_brandPicture, m_deviceName})
        Show(control, show);
    ShowAll(m_pageButtons, show);
}

void CX9ControlPanel::BuildTabOrder(int page)
{
    std::vector<CBaseControl*> order;
    const int inputs = InputCount();
    // The mixer order runs input compressors, then output limiters, then the crosspoint fields,
    // then every channel's delay, gain and name.
    if (page == kPageMixer) {
        for (int ch = 0; ch < inputs; ++ch)
            order.push_back(m_channels[std::size_t(ch)].comp[0]);
        for (int ch = inputs; ch < ChannelCount(); ++ch)
            order.push_back(m_channels[std::size_t(ch)].limiter[0]);
        // Crosspoints go input by input across every output. With 4 inputs of 8 channels, input 0
        // takes channels 4 to 7, then input 1 takes 4 to 7, and so on.
        for (int i = 0; i < inputs; ++i)
            for (int ch = inputs; ch < ChannelCount(); ++ch)
                order.push_back(m_channels[std::size_t(ch)].xpText[std::size_t(i)]);
        for (const ChannelControls& c : m_channels)
            order.push_back(c.delay);
        for (const ChannelControls& c : m_channels)
            order.push_back(c.gainText);
        for (const ChannelControls& c : m_channels)
            order.push_back(c.name);
    } else if (page == kPageEQ) {
        AppendEQTabOrder(order);
    }
    SetTabOrder(std::move(order));
}

void CX9ControlPanel::SelectChannel(int channel)
{
    assert(CPlatformApp::IsUiThread() && "the panel selects channels on the user-interface thread only");
    // Out-of-range channels are ignored, leaving the selection, the DEQ binding and the tab order
    // as they were.
    if (channel < 0 || channel >= ChannelCount())
        return;
    // BindDeq gets the new channel before m_selectedChannel changes. On other pages the binding is
    // left alone, and SetPage catches up through its m_deqChannel check when the DEQ page opens.
    if (m_currentPage == kPageDEQ)
        BindDeq(channel);
    m_selectedChannel = channel;
    BuildTabOrder(m_currentPage);
}

std::vector<CIntRect> CX9ControlPanel::RefreshPage()
{
    // Unlike SetPage, the lambda only shows the current page and hides none. It then reapplies the
    // Is48k rule to the DEQ tab after ShowAll has shown every page button.
    return RefreshShownPage([&] {
        BuildTabOrder(m_currentPage);
        switch (m_currentPage) {
        case kPageMixer:
            ShowMixerPage(true);
            break;
        case kPageEQ:
            ShowEqPage(true);
            break;
        case kPageDEQ:
            ShowDeqPage(true);
            break;
        default:
            break;
        }
        Show(m_pageButtons[kPageDEQ], Is48k());
    });
}

void CX9ControlPanel::ApplySampleRate(int rate)
{
    for (int ch = InputCount(); ch < ChannelCount(); ++ch) {
        ChannelControls& c = m_channels[std::size_t(ch)];
        // Every output's crossover type buttons get the steep slopes, whatever the rate.
        c.hpType->SetSteepSlopeTypes(true);
        c.lpType->SetSteepSlopeTypes(true);
    }
    for (ChannelControls& c : m_channels)
        c.peq->sampleRate = rate;
    // The curves are invalidated only after every channel's PEQ holds the new rate.
    InvalidateEQCurves();
    // Here the DEQ tab follows the new rate directly: it shows at exactly 48000 only.
    Show(m_pageButtons[kPageDEQ], rate == 48000);
    // Layout runs over the whole view, with a negative width or height clamped to 0.
    const CIntRect client(0, 0, std::max(0, m_viewWidth), std::max(0, m_viewHeight));
    Layout(&client);
}

void CX9ControlPanel::RefreshCompressorGraphs()
{
    CDSPControlPanel::RefreshCompressorGraphs();
    for (const auto& set : m_deqBands)
        for (const DeqBand& d : set) {
            // The curve is rebuilt before Refresh so that the repaint draws the new curve.
            d.graph->BuildCurve();
            d.graph->Refresh();
        }
}
