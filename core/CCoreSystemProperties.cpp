// The system properties: the commands and states that the system panels'
// controls are bound to. Ids without an entry here set nothing, answer the
// default value and are not available.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/Messages.h"
#include "core/SystemProperties.h"
#include "panels/CLinkingPanel.h"
#include "panels/CRemoteFileConfigPanel.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemSnapshotPanel.h"
#include "panels/CSystemView.h"

void CCore::SetSystemProperty(const CParamValue& value)
{
    switch (value.GetAddress().GetParamId()) {
    case SYSPROP_ONLINE:
        SetOnline(value.GetInt() != 0);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_GLOBAL_MUTE:
        // The value is ignored: every set toggles.
        m_globalMute = !m_globalMute;
        for (CDevice* device : m_devices)
            device->SendSystemFlag(m_globalMute ? 1 : 0);
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
        PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_SYSTEM_MONITOR:
        m_rightPanel = m_monitorPanel;
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_LINK_MANAGER:
        m_rightPanel = m_linkingPanel;
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_SNAPSHOT_MANAGER:
        m_rightPanel = m_snapshotPanel;
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_REMOTE_FILE_PANEL:
        m_rightPanel = m_remoteFilePanel;
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_SYSTEM_VIEW:
        m_rightPanel = m_systemView;
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    default:
        break;
    }
}

CParamValue CCore::GetSystemProperty(const CParamAddress& address)
{
    switch (address.GetParamId()) {
    case SYSPROP_ONLINE:
        return CParamValue(address, m_online ? 1 : 0, PVT_BOOL);
    case SYSPROP_GLOBAL_MUTE:
        return CParamValue(address, m_globalMute ? 1 : 0, PVT_BOOL);
    case SYSPROP_SHOW_LINK_MANAGER:
        return CParamValue(address, m_links.empty() ? 0 : 1, PVT_BOOL);
    case SYSPROP_SHOW_SNAPSHOT_MANAGER:
        return CParamValue(address, m_snapshots.empty() ? 0 : 1, PVT_BOOL);
    case SYSPROP_SELECTED_LINK:
        return CParamValue(address, m_selectedLink, PVT_INDEX);
    case SYSPROP_SELECTED_SNAPSHOT:
        return CParamValue(address, m_selectedSnapshot, PVT_INDEX);
    case SYSPROP_SHOW_SYSTEM_MONITOR:
    case SYSPROP_SHOW_REMOTE_FILE_PANEL:
    case SYSPROP_SHOW_SYSTEM_VIEW:
        return CParamValue(address, 0, PVT_BOOL);
    default:
        return CParamValue();
    }
}

bool CCore::IsSystemPropertyAvailable(const CParamAddress& address)
{
    switch (address.GetParamId()) {
    case SYSPROP_ONLINE:
    case SYSPROP_GLOBAL_MUTE:
    case SYSPROP_SHOW_SYSTEM_MONITOR:
    case SYSPROP_SHOW_LINK_MANAGER:
    case SYSPROP_SELECTED_LINK:
    case SYSPROP_SELECTED_SNAPSHOT:
    case SYSPROP_SHOW_SNAPSHOT_MANAGER:
    case SYSPROP_SHOW_REMOTE_FILE_PANEL:
    case SYSPROP_SHOW_SYSTEM_VIEW:
        return true;
    default:
        return false;
    }
}
