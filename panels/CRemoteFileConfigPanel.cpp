#include "panels/CRemoteFileConfigPanel.h"

CRemoteFileConfigPanel::CRemoteFileConfigPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CRemoteFileConfigPanel::~CRemoteFileConfigPanel() = default;

std::string CRemoteFileConfigPanel::GetTitle() const
{
    return "";
}

void CRemoteFileConfigPanel::RefreshFromModel()
{
    // The panel shows no lists yet.
}

void CRemoteFileConfigPanel::RemoveDeviceGainTargets(const CDevice*)
{
    // The edited remote file holds no gain-change items yet.
}
