// The R7A device's side of its control panel: the panel's life, from the maker the family's panel library registered.

#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "core/CFamilyViews.h"
#include "platform/CPlatformApp.h"

void CR7ADevice::CreatePanel()
{
    // A panel belongs to the user-interface thread. A device made elsewhere (handed over through the pending
    // list) gets its panel when that thread first asks for it.
    if (m_panel || !CPlatformApp::IsUiThread())
        return;
    m_panel = CFamilyViewRegistry::Instance().MakePanel(*this, m_core);
    if (!m_panel)
        return;
    // What the device settled while it had no panel.
    m_panel->ApplySampleRate(m_info.sampleRate);
    if (m_showGlobalEQ)
        m_panel->ShowGlobalEQ(true);
}

CBaseControlPanel* CR7ADevice::FindControlPanel()
{
    return m_panel ? m_panel->GetControlPanel() : nullptr;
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
