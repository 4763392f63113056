#include "panels/CSysMonPanel.h"

CSysMonPanel::CSysMonPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CSysMonPanel::~CSysMonPanel() = default;

std::string CSysMonPanel::GetTitle() const
{
    return "";
}
