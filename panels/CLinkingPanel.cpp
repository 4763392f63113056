#include "panels/CLinkingPanel.h"

CLinkingPanel::CLinkingPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CLinkingPanel::~CLinkingPanel() = default;

std::string CLinkingPanel::GetTitle() const
{
    return "";
}

void CLinkingPanel::RefreshLists()
{
    // The panel shows no lists yet.
}
