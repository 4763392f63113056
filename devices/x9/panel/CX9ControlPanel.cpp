// The X9 panel's title, mouse handling and what its static layer depends on.
#include "devices/x9/panel/CX9ControlPanel.h"

#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "devices/x9/CX9Device.h"
#include "devices/x9/panel/X9ModelStyle.h"

#include <functional>

std::string CX9ControlPanel::GetTitle() const
{
    return X9ModelStyle::TitlePrefix(m_device->GetType()) + m_device->GetName();
}

void CX9ControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                              int32_t wheel)
{
    // The base handles every event first; only a right button press with a point goes on to the
    // channel menu.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    if (type != MOUSE_RBUTTONDOWN || point == nullptr)
        return;
    // Adding the scroll offsets turns the view point into panel coordinates, which is what
    // ChannelMenuChannelAt expects.
    const int channel = ChannelMenuChannelAt(CIntPoint(point->x + m_scrollX, point->y + m_scrollY));
    if (channel >= 0)
        m_device->ShowChannelMenu(channel);
}

int CX9ControlPanel::ChannelMenuChannelAt(const CIntPoint& p) const
{
    const int32_t bottom = m_viewHeight - S(6);
    // On the EQ page only the selected channel can answer, from the top of its PEQ graph down to 6
    // above the view's bottom; min and max keep the test well formed when the view is too small
    // for these margins.
    if (m_currentPage == kPageEQ) {
        if (m_selectedChannel < 0 || m_selectedChannel >= ChannelCount())
            return -1;
        const int32_t top = m_channels[std::size_t(m_selectedChannel)].peq->GetControlRect().top;
        const bool inside = p.x >= std::min(S(6), m_viewWidth - S(3)) && p.x <= std::max(S(6), m_viewWidth - S(3)) &&
                            p.y >= std::min(top, bottom) && p.y <= std::max(top, bottom);
        return inside ? m_selectedChannel : -1;
    }
    // On the Mixer page a hit must fall between 80 and the bottom, inside a strip less 3 on each
    // side.
    if (m_currentPage != kPageMixer || p.y < S(80) || p.y > bottom)
        return -1;
    const int32_t strip = StripWidth();
    for (int ch = 0; ch < ChannelCount(); ++ch) {
        const int32_t left = StripLeft(ch);
        if (p.x >= left + S(3) && p.x <= left + strip - S(3))
            return ch;
    }
    return -1;
}

uint64_t CX9ControlPanel::GetStaticLayerKey() const
{
    uint64_t key = CDSPControlPanel::GetStaticLayerKey();
    // Folding these values into the key redraws the static layer when any of them changes.
    key = FoldKey(key, m_familyHost != nullptr && m_familyHost->IsGlobalMute() ? 1 : 0);
    key = FoldKey(key, IsQShownAsBandwidth() ? 1 : 0);
    key = FoldKey(key, std::hash<std::string>{}(m_device->GetInfoText()));
    return key;
}
