// The Q5M panel's title, colours, right-click channel menu and refresh.
#include "devices/q5m/panel/CQ5MControlPanel.h"

#include "controls/CButtonControl.h"
#include "controls/CDEQControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/DrawingHelpers.h"
#include "core/IFamilyHost.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/Q5MModelStyle.h"

// The model style's prefix is joined straight onto the device name, with no separator added here.
std::string CQ5MControlPanel::GetTitle() const
{
    return Q5MModelStyle::TitlePrefix(*m_device) + m_device->GetName();
}

// Uses the same strip geometry as the layout: a margin m, a gap g between the input and output
// blocks, and an equal width w for every channel. For example, at 96 dpi with an 800-wide view and
// 12 channels, m is 6 and g is 8, so w = (800 - 12 - 8) / 12 = 65.
int CQ5MControlPanel::ChannelMenuTarget(const CIntPoint& p) const
{
    // Without channels, w would divide by zero.
    if (ChannelCount() == 0)
        return -1;
    const int32_t m = ScaleDpi(6);
    const int32_t g = GetScreenDpi() / 12;
    const int32_t top = ScaleDpi(70);
    const int32_t bottom = m_viewHeight - m;
    const int32_t w = (m_viewWidth - 2 * m - g) / ChannelCount();
    const int inputs = m_device->GetInputCount();
    auto inside = [&](int32_t left, int32_t t, int32_t right, int32_t b) {
        return p.x >= left && p.x <= right && p.y >= t && p.y <= b;
    };
    // Each strip is inset by 3 on both sides. A click in the space between two strips falls
    // through every column and gets -1.
    if (m_currentPage == kPageMain || m_currentPage == kPageMonitor) {
        for (int i = 0; i < ChannelCount(); ++i) {
            const int32_t shift = i < inputs ? 0 : g;
            if (inside(i * w + ScaleDpi(3) + shift + m, top, (i + 1) * w + shift + m - ScaleDpi(3), bottom))
                // Outputs are numbered from 4 whatever the model's input count.
                return i < inputs ? i : i - inputs + CQ5MDevice::kMaxInputs;
        }
        return -1;
    }
    // On the EQ and DEQ pages, the whole area from the graph's top to the view's bottom belongs to
    // the selected channel. On the Presets and System pages, and on the EQ or DEQ page when its
    // graph is null, the answer is -1.
    const CBaseControl* graph = nullptr;
    if (m_currentPage == kPageEQ)
        graph = m_channels[std::size_t(m_selectedChannel)].peq;
    else if (m_currentPage == kPageDEQ)
        graph = m_deqGraph;
    if (graph != nullptr && inside(m, graph->GetControlRect().top, m_viewWidth - ScaleDpi(3), bottom))
        return m_selectedChannel < inputs ? m_selectedChannel : m_selectedChannel - inputs + CQ5MDevice::kMaxInputs;
    return -1;
}

void CQ5MControlPanel::OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                               int32_t wheel)
{
    // The base handles every event first, so controls still get the right click before any menu
    // opens.
    CBaseControlPanel::OnMouse(type, point, flags, dirty, wheel);
    if (type != MOUSE_RBUTTONDOWN || point == nullptr)
        return;
    // The menu opens at the cursor; its command may replace the settings and lay the page out again, so nothing
    // of this panel is used after it.
    const int channel = ChannelMenuTarget(CIntPoint(point->x + m_scrollX, point->y + m_scrollY));
    if (channel >= 0)
        m_device->ShowChannelMenu(channel, point->x, point->y);
}
