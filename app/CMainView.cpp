#include "app/CMainView.h"

#include "app/CMainDlg.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "foundation/Messages.h"
#include "platform/CDC.h"

#include <algorithm>

namespace {

// The panel's event type for a mouse message; 0 for one the panels do not take.
int32_t MouseEventOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        return MOUSE_LBUTTONDOWN;
    case WM_LBUTTONUP:
        return MOUSE_LBUTTONUP;
    case WM_RBUTTONDOWN:
        return MOUSE_RBUTTONDOWN;
    case WM_RBUTTONUP:
        return MOUSE_RBUTTONUP;
    case WM_MOUSEMOVE:
        return MOUSE_MOVE;
    case WM_MOUSEWHEEL:
        return MOUSE_WHEEL;
    case WM_LBUTTONDBLCLK:
        return MOUSE_LBUTTONDBLCLK;
    case WM_MOUSEHOVER:
        return MOUSE_HOVER;
    default:
        return 0;
    }
}

// The first `chars` characters of a UTF-8 text; a sequence is never cut.
std::string FirstCharacters(const std::string& text, size_t chars)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        if (count == chars)
            return text.substr(0, i);
        ++count;
    }
    return text;
}

} // namespace

CMainView::~CMainView()
{
    if (m_panel && m_panel->GetHost() == this)
        m_panel->SetHost(nullptr);
}

void CMainView::SetPanel(CBaseControlPanel* panel)
{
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

void CMainView::RefreshPanel()
{
    if (!m_panel)
        return;
    m_panel->RefreshFromModel();
    const CIntRect drawn = m_panel->RedrawVisible();
    const RECT invalid{drawn.left, drawn.top, drawn.right, drawn.bottom};
    InvalidateRect(&invalid, true);
}

void CMainView::RedrawRects(const std::vector<CIntRect>& rects)
{
    if (!m_panel)
        return;
    bool invalidated = false;
    for (auto it = rects.begin(); it != rects.end(); ++it) {
        const CIntRect& r = *it;
        // A handler may report one rectangle twice (before and after a change): once is enough.
        if (r.Width() == 0 || r.Height() == 0 || std::find(rects.begin(), it, r) != it)
            continue;
        const CIntRect drawn = m_panel->Redraw(&r, true, true);
        const RECT invalid{drawn.left, drawn.top, drawn.right, drawn.bottom};
        InvalidateRect(&invalid, true);
        invalidated = true;
    }
    if (invalidated)
        UpdateWindow();
}

void CMainView::FlushDeferredRects()
{
    if (!m_panel)
        return;
    // Emptied first: a redraw may defer nothing new, but must not see these again.
    std::vector<CIntRect> deferred;
    deferred.swap(m_panel->GetDeferredRects());
    RedrawRects(deferred);
}

std::string CMainView::GetTooltipText(POINT point)
{
    if (!m_panel)
        return {};
    return FirstCharacters(m_panel->GetTooltipText(CIntPoint(point.x, point.y)), kMaxTooltipChars);
}

LRESULT CMainView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_EDIT_HELPER_DONE) {
        if (m_panel)
            m_panel->OnEditEnd(wParam != 0);
        return 0;
    }
    return CHostWnd::WindowProc(message, wParam, lParam);
}

bool CMainView::PreTranslateMessage(UINT message, UINT virtualKey, UINT flags)
{
    // Tab and the arrows move the panel's own focus, never the dialog's; Esc closes what a control of the panel
    // holds open (a drop list) before the main window swallows it.
    const bool panelKey = virtualKey == VK_TAB || (virtualKey >= VK_LEFT && virtualKey <= VK_DOWN) ||
                          (virtualKey == VK_ESCAPE && m_panel && m_panel->GetCapturedControl());
    if (message == WM_KEYDOWN && panelKey) {
        OnKeyDown(virtualKey, flags);
        return true;
    }
    return CHostWnd::PreTranslateMessage(message, virtualKey, flags);
}

void CMainView::OnPaint(CDC* dc, const RECT& clipBox)
{
    if (!m_panel) {
        dc->FillSolidRect(&clipBox, CMainDlg::kBackground);
        return;
    }
    CIntRect box(clipBox.left, clipBox.top, clipBox.right, clipBox.bottom);
    box.Normalize();
    m_panel->Blit(dc, &box);
}

void CMainView::OnSize(int width, int height)
{
    if (m_panel && width > 0 && height > 0)
        m_panel->Resize(width, height, CDC::GetScreenDC());
}

void CMainView::OnMouse(UINT message, UINT flags, POINT point, int wheelDelta)
{
    if (message == WM_MOUSELEAVE) {
        // The pointer left the view: past its edge faster than a move over it reports, or because a modal window
        // (a file dialog opened by a click) took it. Nothing stays drawn under the pointer; a drag that holds the
        // capture keeps its control as it is until the button comes up.
        if (m_panel && CWnd::GetCapture() != this && !m_panel->GetCapturedControl())
            RedrawRects({m_panel->OnMouseLeave()});
        return;
    }
    const int32_t type = MouseEventOf(message);
    if (!m_panel || type == 0)
        return;
    if (message == WM_LBUTTONDOWN) {
        SetFocus();
        SetCapture();
    } else if (message == WM_LBUTTONUP) {
        ReleaseCapture();
    }
    std::vector<CIntRect> dirty;
    const CIntPoint at(point.x, point.y);
    // The wheel passes its raw delta: 120 per notch, negative towards the user.
    m_panel->OnMouse(type, &at, flags, &dirty, message == WM_MOUSEWHEEL ? wheelDelta : 0);
    RedrawRects(dirty);
    if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE)
        TrackMouseEvent(TME_LEAVE, 0);
}

void CMainView::OnKeyDown(UINT virtualKey, UINT flags)
{
    if (!m_panel)
        return;
    std::vector<CIntRect> dirty;
    m_panel->OnKeyDown(virtualKey, flags, &dirty);
    RedrawRects(dirty);
}
