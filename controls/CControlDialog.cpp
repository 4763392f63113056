#include "controls/CControlDialog.h"

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "core/ParamRouting.h"
#include "foundation/Messages.h"
#include "platform/CDC.h"
#include "platform/CPlatformApp.h"

#include <algorithm>
#include <cassert>

namespace {

// The size of the window's template, for a panel that gives no preferred size.
constexpr int kDefaultWidth = 485;
constexpr int kDefaultHeight = 323;

// Where floating windows open: the first at this offset from the owner's top-left corner, each next one a step
// further from the last one opened while any is open, and after eight steps back near the start, a little lower.
constexpr int kCascadeStartX = 240;
constexpr int kCascadeStartY = 60;
constexpr int kCascadeStep = 28;
constexpr int kCascadeSteps = 8;

struct CCascade {
    int open = 0;
    int step = 0; // of the window opened last
};

CCascade& Cascade()
{
    static CCascade cascade;
    return cascade;
}

} // namespace

CControlDialog::CControlDialog(CWnd* parent) : m_parent(parent) {}

CControlDialog::~CControlDialog()
{
    if (m_cascaded)
        --Cascade().open;
    if (m_panel) {
        if (m_panel->GetHost() == this)
            m_panel->SetHost(nullptr);
        m_panel->SetShownInWindow(false);
    }
}

void CControlDialog::SetPanel(CBaseControlPanel* panel)
{
    m_panel = panel;
    if (m_panel) {
        m_panel->SetHost(this);
        m_panel->SetShownInWindow(true);
    }
}

bool CControlDialog::Create()
{
    if (!m_panel)
        return false;
    const SIZE preferred = m_panel->GetPreferredSize();
    const int width = preferred.cx > 0 ? preferred.cx : kDefaultWidth;
    const int height = preferred.cy > 0 ? preferred.cy : kDefaultHeight;
    if (!CreateTopLevel(m_parent, m_panel->GetTitle(), width, height))
        return false;
    // The window may grow, but never shrinks below what the panel needs.
    SetMinimumSize(width, height);
    PlaceBesideTheLast();
    return true;
}

void CControlDialog::PlaceBesideTheLast()
{
    if (!m_parent || !m_parent->IsWindow())
        return;
    RECT owner;
    m_parent->GetWindowRect(&owner);
    CCascade& cascade = Cascade();
    const int step = cascade.open > 0 ? cascade.step + 1 : 0;
    const int along = step % kCascadeSteps, lap = step / kCascadeSteps % kCascadeSteps;
    RECT own;
    GetWindowRect(&own);
    MoveWindow(owner.left + kCascadeStartX + along * kCascadeStep,
               owner.top + kCascadeStartY + along * kCascadeStep + lap * (kCascadeStep / 2), own.right - own.left,
               own.bottom - own.top);
    cascade.step = step;
    ++cascade.open;
    m_cascaded = true;
}

void CControlDialog::UpdateTitle()
{
    if (m_panel)
        SetWindowText(m_panel->GetTitle());
}

// ---- repainting ----

void CControlDialog::InvalidateRects(std::vector<CIntRect>* list)
{
    assert(CPlatformApp::IsUiThread() && "floating panel windows repaint on the UI thread only");
    if (!list)
        return;
    for (auto it = list->begin(); it != list->end(); ++it)
        list->erase(std::remove(std::next(it), list->end(), *it), list->end());
    if (!m_panel)
        return;

    const bool overlayOnly = ParamRouting::IsOverlayRedraw(m_panel->GetOwner());
    for (const CIntRect& rect : *list) {
        if (rect.Width() == 0 || rect.Height() == 0)
            continue;
        const CIntRect painted = overlayOnly ? m_panel->RedrawOverlay(&rect, true) : m_panel->Redraw(&rect, true, true);
        const RECT r{painted.left, painted.top, painted.right, painted.bottom};
        InvalidateRect(&r, true);
    }
    UpdateWindow();
}

void CControlDialog::FlushDeferredRects()
{
    if (!m_panel)
        return;
    std::vector<CIntRect> deferred;
    deferred.swap(m_panel->GetDeferredRects());
    InvalidateRects(&deferred);
}

// ---- window messages ----

void CControlDialog::OnPaint(CDC* dc, const RECT& clipBox)
{
    if (!m_panel)
        return;
    const CIntRect box(clipBox.left, clipBox.top, clipBox.right, clipBox.bottom); // normalised
    m_panel->Blit(dc, &box);
}

void CControlDialog::OnSize(int width, int height)
{
    if (!m_panel)
        return;
    m_panel->Resize(width, height, CDC::GetScreenDC());
    Invalidate(true);
}

void CControlDialog::OnMouse(UINT message, UINT flags, POINT point, int wheelDelta)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // The window capture keeps the drag's events coming when the mouse leaves the window.
        SetFocus();
        SetCapture();
        Forward(MOUSE_LBUTTONDOWN, point, flags, 0);
        break;
    case WM_LBUTTONUP:
        ReleaseCapture();
        Forward(MOUSE_LBUTTONUP, point, flags, 0);
        break;
    case WM_MOUSEMOVE:
        Forward(MOUSE_MOVE, point, flags, 0);
        break;
    case WM_RBUTTONDOWN:
        Forward(MOUSE_RBUTTONDOWN, point, flags, 0);
        break;
    case WM_LBUTTONDBLCLK:
        Forward(MOUSE_LBUTTONDBLCLK, point, flags, 0);
        break;
    case WM_MOUSEWHEEL: {
        // The panel takes whole notches. A high-resolution wheel or a touchpad sends small deltas: they add
        // up, and what is left over waits for the next one; turning the other way starts afresh.
        if ((m_wheelRest > 0 && wheelDelta < 0) || (m_wheelRest < 0 && wheelDelta > 0))
            m_wheelRest = 0;
        m_wheelRest += wheelDelta;
        const int notches = m_wheelRest / WHEEL_DELTA;
        m_wheelRest -= notches * WHEEL_DELTA;
        if (notches != 0)
            Forward(MOUSE_WHEEL, point, flags, notches);
        break;
    }
    default:
        // Right-button up, hover and leave are not forwarded by this host.
        break;
    }
}

void CControlDialog::Forward(int32_t type, POINT point, UINT flags, int32_t wheel)
{
    if (!m_panel)
        return;
    std::vector<CIntRect> dirty;
    const CIntPoint p(point.x, point.y);
    m_panel->OnMouse(type, &p, flags, &dirty, wheel);
    InvalidateRects(&dirty);
}

void CControlDialog::OnKeyDown(UINT virtualKey, UINT flags)
{
    // An open in-place editor has the focus and takes Enter, Esc, Tab and the arrows itself; a key it lets
    // through must not also move the panel's focus or reach its focused control.
    if (!m_panel || FindEditor())
        return;
    std::vector<CIntRect> dirty;
    m_panel->OnKeyDown(virtualKey, flags, &dirty);
    InvalidateRects(&dirty);
}

CWnd* CControlDialog::FindEditor() const
{
    if (CWnd* editor = GetDlgItem(kValueEditorId))
        return editor;
    return GetDlgItem(kNameEditorId);
}

bool CControlDialog::PreTranslateMessage(UINT message, UINT virtualKey, UINT flags)
{
    // Alt commits an open edit (the editor commits when it loses the focus) and is swallowed either way.
    if (message == WM_SYSKEYDOWN && virtualKey == VK_MENU) {
        if (FindEditor())
            SetFocus();
        return true;
    }
    return CHostWnd::PreTranslateMessage(message, virtualKey, flags);
}

void CControlDialog::OnClose()
{
    if (m_parent)
        m_parent->PostMessage(WM_PANEL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
    ShowWindow(SW_HIDE);
}
