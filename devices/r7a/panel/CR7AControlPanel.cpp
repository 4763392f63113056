// The R7A panel's title, colours, mouse handling and refresh.
#include "devices/r7a/panel/CR7AControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CDEQControl.h"
#include "controls/CGEQControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/R7AModelStyle.h"

// The title is the style's prefix for this device's model followed by the device's own name, so
// two devices of one model differ only in the name part.
std::string CR7AControlPanel::GetTitle() const
{
    return R7AModelStyle::TitlePrefix(*m_device) + m_device->GetName();
}

void CR7AControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    // The base handles every event first, so the controls react to a press before the module
    // library or the channel menu does.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // Only a left press on the main page closes the module library; the point is moved by the
    // scroll offsets into panel coordinates, the same ones the hit test below uses.
    if (type == MOUSE_LBUTTONDOWN && m_currentPage == kPageMain)
        CloseModuleLibraryBeside(CIntPoint(point->x + m_scrollX, point->y + m_scrollY), m_familyHost);
    if (type == MOUSE_RBUTTONDOWN) {
        const int channel = ChannelMenuChannelAt(CIntPoint(point->x + m_scrollX, point->y + m_scrollY));
        if (channel >= 0)
            m_device->ShowChannelMenu(channel, point->x, point->y);
    }
}

int CR7AControlPanel::ChannelMenuChannelAt(const CIntPoint& p) const
{
    // Each 96-dpi length is scaled on its own; at 96 dpi the strips are hit from 70 down to 6
    // above the view's bottom, 3 in from each column edge.
    const int32_t margin = ScaleDpi(6), inset = ScaleDpi(3), stripTop = ScaleDpi(70);
    const int32_t bottom = m_viewHeight - margin;
    switch (m_currentPage) {
    case kPageMain:
    case kPageMonitor: {
        if (p.y < stripTop || p.y > bottom)
            return -1;
        const int32_t width = ColumnWidth();
        // The first column whose inset span holds x wins, so points in the 3-wide borders between
        // columns hit no channel.
        for (int channel = 0; channel < ChannelCount(); ++channel) {
            const int32_t left = ColumnLeft(channel);
            if (p.x >= left + inset && p.x <= left + width - inset)
                return channel;
        }
        return -1;
    }
    case kPageEQ:
    case kPageDEQ:
    case kPageGEQ: {
        if (m_selectedChannel < 0 || m_selectedChannel >= ChannelCount())
            return -1;
        // The EQ page asks the selected channel's own PEQ graph; the DEQ and GEQ pages each have
        // one graph that every channel shares.
        const CBaseControl* graph = m_currentPage == kPageEQ    ? m_channels[std::size_t(m_selectedChannel)].peq
                                    : m_currentPage == kPageDEQ ? static_cast<const CBaseControl*>(m_deqGraph)
                                                                : m_geqGraph;
        if (graph == nullptr)
            return -1;
        // The area runs from the left margin to an inset from the right edge, and from the graph's
        // top down to the bottom margin, so the controls below the graph count as well.
        const bool inside =
            p.x >= margin && p.x <= m_viewWidth - inset && p.y >= graph->GetControlRect().top && p.y <= bottom;
        return inside ? m_selectedChannel : -1;
    }
    default:
        return -1;
    }
}
