#include "panels/CSidebarView.h"

CSidebarView::CSidebarView(CCore* owner) : CBaseControlPanel(owner)
{
}

CSidebarView::~CSidebarView() = default;

std::string CSidebarView::GetTitle() const
{
    return "";
}
