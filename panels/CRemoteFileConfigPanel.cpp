#include "panels/CRemoteFileConfigPanel.h"

CRemoteFileConfigPanel::CRemoteFileConfigPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CRemoteFileConfigPanel::~CRemoteFileConfigPanel() = default;

std::string CRemoteFileConfigPanel::GetTitle() const
{
    return "";
}
