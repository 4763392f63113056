// The R7A device's side of its control panel: the panel's life, from the maker the family's panel library registered.

#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/DspDevicePanel.h"

void CR7ADevice::CreatePanel()
{
    dsp_panel::MakeOnce(*this, m_core, m_panel, m_info.sampleRate, m_showGlobalEQ);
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
