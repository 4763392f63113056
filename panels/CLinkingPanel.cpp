#include "panels/CLinkingPanel.h"

CLinkingPanel::CLinkingPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CLinkingPanel::~CLinkingPanel() = default;

std::string CLinkingPanel::GetTitle() const
{
    return "";
}
