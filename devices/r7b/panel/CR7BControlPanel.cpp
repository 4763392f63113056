// The R7B panel's title, mouse handling and channel areas.
#include "devices/r7b/panel/CR7BControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CDEQControl.h"
#include "controls/CPEQControl.h"
#include "controls/DrawingHelpers.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/R7BModelStyle.h"

#include <algorithm>

std::string CR7BControlPanel::GetTitle() const
{
    // The model's prefix comes before the device's name.
    return R7BModelStyle::TitlePrefix(*m_device) + m_device->GetName();
}

void CR7BControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    // The base panel handles the event first. The channel menu is looked up afterwards.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    // The channel lookup uses panel coordinates (window point plus scroll), while the menu handler
    // is given the unscrolled window position.
    const CIntPoint p(point->x + m_scrollX, point->y + m_scrollY);
    if (type == MOUSE_LBUTTONDOWN && m_currentPage == kPageOutputs)
        CloseModuleLibraryBeside(p, m_familyHost);
    if (type == MOUSE_RBUTTONDOWN) {
        const int channel = ChannelMenuChannelAt(p);
        if (channel >= 0 && m_channelMenu)
            m_channelMenu(channel, point->x, point->y);
    }
}

int CR7BControlPanel::ChannelMenuChannelAt(const CIntPoint& p) const
{
    // Margins are scaled by S, and the layout is never placed smaller than the minimum width and
    // height.
    const int32_t margin = S(6), inset = S(3);
    // The areas of the strips as the layout placed them, which never lays out below the minimum size.
    const int32_t viewWidth = std::max(m_viewWidth, MinimumWidth());
    const int32_t bottom = std::max(m_viewHeight, MinimumHeight()) - margin;
    const int inputs = m_device->GetInputCount();
    const int outputs = m_device->GetOutputCount();
    // A view narrower than its margins has no strips: the width is clamped before it is divided.
    auto pitch = [&](int32_t room, int count) { return count <= 0 ? 0 : std::max(0, room) / count; };
    auto inStrip = [&](int32_t left, int32_t width) {
        // The inset leaves a gap at both edges: a strip at left 6 with width 75 accepts x from 9
        // to 78.
        return width > 0 && p.x >= left + inset && p.x <= left + width - inset;
    };
    switch (m_currentPage) {
    case kPageInputs:
    case kPageOutputs: {
        // The strips begin S(70) below the panel top.
        if (p.y < S(70) || p.y > bottom)
            return -1;
        const bool in = m_currentPage == kPageInputs;
        const int count = in ? inputs : outputs;
        const int32_t w = pitch(viewWidth - 2 * margin, count);
        for (int k = 0; k < count; ++k)
            if (inStrip(margin + k * w, w))
                return in ? k : kInputSlots + k;
        return -1;
    }
    case kPageMixer: {
        if (p.y < S(70) || p.y > bottom)
            return -1;
        // The Mixer page places inputs and outputs in one row, with an extra S(8) gap before the
        // first output.
        const int32_t w = pitch(viewWidth - 2 * margin - S(8), inputs + outputs);
        for (int i = 0; i < inputs; ++i)
            if (inStrip(margin + i * w, w))
                return i;
        for (int o = 0; o < outputs; ++o)
            if (inStrip(margin + S(8) + (inputs + o) * w, w))
                return kInputSlots + o;
        return -1;
    }
    case kPageEQ:
    case kPageDEQ: {
        // On the EQ and DEQ pages the menu is for the selected channel, anywhere from its graph's
        // top down to the bottom margin.
        if (m_selectedChannel < 0 || m_selectedChannel >= kChannelSlots)
            return -1;
        const CBaseControl* graph =
            m_currentPage == kPageEQ ? static_cast<const CBaseControl*>(m_channels[std::size_t(m_selectedChannel)].peq)
                                     : m_deqGraph;
        if (graph == nullptr)
            return -1;
        const bool inside =
            p.x >= margin && p.x <= viewWidth - inset && p.y >= graph->GetControlRect().top && p.y <= bottom;
        return inside ? m_selectedChannel : -1;
    }
    default:
        return -1;
    }
}
