#include "app/CMainView.h"

#include "app/CMainDlg.h"
#include "controls/CBaseControlPanel.h"
#include "platform/CDC.h"

CMainView::~CMainView() {
    if (m_panel && m_panel->GetHost() == this)
        m_panel->SetHost(nullptr);
}

void CMainView::SetPanel(CBaseControlPanel* panel) {
    if (m_panel && m_panel != panel && m_panel->GetHost() == this)
        m_panel->SetHost(nullptr);
    m_panel = panel;
    if (!m_panel)
        return;
    m_panel->SetHost(this);
    RECT client{};
    GetClientRect(&client);
    if (client.right > 0 && client.bottom > 0)
        m_panel->Resize(client.right, client.bottom, CDC::GetScreenDC());
    Invalidate(false);
}

void CMainView::RefreshPanel() {
    if (!m_panel)
        return;
    RECT client{};
    GetClientRect(&client);
    m_panel->OnRefresh();
    const CIntRect all(0, 0, client.right, client.bottom);
    m_panel->Redraw(&all, true, true);
    Invalidate(false);
}

void CMainView::OnPaint(CDC* dc, const RECT& clipBox) {
    if (!m_panel) {
        dc->FillSolidRect(&clipBox, CMainDlg::kBackground);
        return;
    }
    CIntRect box(clipBox.left, clipBox.top, clipBox.right, clipBox.bottom);
    box.Normalize();
    m_panel->Blit(dc, &box);
}

void CMainView::OnSize(int width, int height) {
    if (m_panel && width > 0 && height > 0)
        m_panel->Resize(width, height, CDC::GetScreenDC());
}
