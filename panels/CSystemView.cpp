#include "panels/CSystemView.h"

CSystemView::CSystemView(CCore* owner) : CBaseControlPanel(owner)
{
}

CSystemView::~CSystemView() = default;

std::string CSystemView::GetTitle() const
{
    return "";
}
