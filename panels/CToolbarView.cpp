#include "panels/CToolbarView.h"

CToolbarView::CToolbarView(CCore* owner) : CBaseControlPanel(owner)
{
}

CToolbarView::~CToolbarView() = default;

std::string CToolbarView::GetTitle() const
{
    return "";
}
