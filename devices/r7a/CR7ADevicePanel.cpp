// The R7A device's side of its control panel: the maker the panel library hands over and the panel's life.

#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "devices/r7a/IR7APanel.h"
#include "platform/CPlatformApp.h"

namespace {

CR7ADevice::PanelMaker& Maker()
{
    static CR7ADevice::PanelMaker maker;
    return maker;
}

} // namespace

void CR7ADevice::SetPanelMaker(PanelMaker maker)
{
    Maker() = std::move(maker);
}

void CR7ADevice::CreatePanel()
{
    // A panel belongs to the user-interface thread. A device made elsewhere (handed over through the pending
    // list) gets its panel when that thread first asks for it.
    if (!Maker() || m_panel || !CPlatformApp::IsUiThread())
        return;
    m_panel = Maker()(*this, m_core);
}

CBaseControlPanel* CR7ADevice::GetControlPanel()
{
    CreatePanel();
    return m_panel ? m_panel->GetControlPanel() : nullptr;
}

void CR7ADevice::ShowControlPanel()
{
    // A device locked without restricted access opens only with its PIN (it stays locked).
    if (!CheckPanelAccess())
        return;
    if (m_core != nullptr && GetControlPanel() != nullptr)
        m_core->ShowDevicePanel(m_panel->GetControlPanel());
}
