#include "panels/CSystemView.h"

#include "core/CCore.h"
#include "core/Messages.h"

CSystemView::CSystemView(CCore* owner) : CBaseControlPanel(owner)
{
}

CSystemView::~CSystemView() = default;

std::string CSystemView::GetTitle() const
{
    return "";
}

void CSystemView::RemoveDeviceObjects(int32_t)
{
    // The view holds no boxes yet; the refresh still tells the pane.
    if (m_owner != nullptr)
        m_owner->SendMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}
