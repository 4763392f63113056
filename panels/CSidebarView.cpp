#include "panels/CSidebarView.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CRack.h"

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

CRack* CSidebarView::GetCurrentRack() const
{
    const int32_t index = GetCurrentDeviceIndex();
    if (m_owner == nullptr || index < 0)
        return nullptr;
    const CDevice* device = m_owner->GetDevices()[std::size_t(index)];
    for (CRack* rack : m_owner->GetRacks())
        if (rack->IndexOfDevice(device) >= 0)
            return rack;
    return nullptr;
}
