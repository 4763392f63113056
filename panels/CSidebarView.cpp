#include "panels/CSidebarView.h"

#include "core/CCore.h"

#include <algorithm>

CSidebarView::CSidebarView(CCore* owner) : CBaseControlPanel(owner)
{
}

CSidebarView::~CSidebarView() = default;

std::string CSidebarView::GetTitle() const
{
    return "";
}

int32_t CSidebarView::GetCurrentDeviceIndex() const
{
    const auto count = static_cast<int32_t>(m_owner != nullptr ? m_owner->GetDevices().size() : 0);
    return std::min(m_currentDeviceIndex, count - 1);
}
