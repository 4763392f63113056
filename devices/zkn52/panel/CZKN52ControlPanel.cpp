// The ZKN52 panel's title, mouse handling and output areas.
#include "devices/zkn52/panel/CZKN52ControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CPEQControl.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/ZKN52ModelStyle.h"

std::string CZKN52ControlPanel::GetTitle() const
{
    return ZKN52ModelStyle::TitlePrefix(m_device->GetType()) + m_device->GetName();
}

void CZKN52ControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                                 int32_t wheel)
{
    // The base panel handles the event first. p then adds the scroll offsets to get content
    // coordinates, while the channel menu still gets the unscrolled point.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    const CIntPoint p(point->x + m_scrollX, point->y + m_scrollY);
    const bool outputsPage = m_currentPage == kPageOutputs1 || m_currentPage == kPageOutputs2;
    if (type == MOUSE_LBUTTONDOWN && outputsPage)
        CloseModuleLibraryBeside(p, m_familyHost);
    if (type == MOUSE_RBUTTONDOWN) {
        const int output = ChannelMenuChannelAt(p);
        if (output >= 0 && m_channelMenu)
            m_channelMenu(output, point->x, point->y);
    }
}

int CZKN52ControlPanel::ChannelMenuChannelAt(const CIntPoint& p) const
{
    // Gives the output under p for the right-click channel menu, or -1 when there is none; with
    // fewer than two channels there is no menu.
    const int32_t d = S(6), inset = S(3);
    const int channels = ChannelCount();
    if (channels < 2)
        return -1;
    if (m_currentPage == kPageOutputs1 || m_currentPage == kPageOutputs2) {
        if (p.y < S(70) || p.y > m_viewHeight - d)
            return -1;
        // A view narrower than its margins has no strips: the width is clamped before it is divided.
        const int32_t w = int32_t(uint32_t(std::max(0, m_viewWidth - 2 * d)) / uint32_t(OutputCount() / 2));
        for (int i = 0; i < channels / 2; ++i)
            if (w > 0 && p.x >= d + i * w + inset && p.x <= d + (i + 1) * w - inset)
                return m_currentPage == kPageOutputs1 ? i : i + channels / 2;
        return -1;
    }
    if (m_currentPage == kPageEQ) {
        if (m_selectedChannel < 0 || m_selectedChannel >= OutputCount())
            return -1;
        const CIntRect graph = m_channels[std::size_t(m_selectedChannel)].peq->GetControlRect();
        const bool inside = p.x >= d && p.x <= m_viewWidth - inset && p.y >= graph.top && p.y <= m_viewHeight - d;
        return inside ? m_selectedChannel : -1;
    }
    return -1;
}
