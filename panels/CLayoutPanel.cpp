/*
 * A panel with no controls of its own, titled "Layout".
 */
#include "panels/CLayoutPanel.h"

CLayoutPanel::CLayoutPanel(CCore* owner) : CBaseControlPanel(owner) {}

CLayoutPanel::~CLayoutPanel() = default;

std::string CLayoutPanel::GetTitle() const
{
    return "Layout";
}
