#pragma once
// The window that shows a drawn panel: either a child window (a pane of the main window, the
// toolbar strip) or a floating top-level window owned by the main window. It never erases: its
// paint handler is given a paint DC and the box to copy from the panel's back buffer. Mouse
// input arrives as Windows mouse messages with MK_ key flags and client points (the wheel too,
// with its raw delta, 120 per notch; the second press of a double click arrives as
// WM_LBUTTONDOWN and then WM_LBUTTONDBLCLK); keys as virtual-key codes (Tab 9, Enter 13, Esc 27,
// arrows 37 to 40). Tab and the arrows reach the window, not the focus chain. UI thread only.

#include "platform/CWnd.h"

#include <string>

class CDC;
class CMenu;

class CHostWnd : public CWnd {
public:
    CHostWnd();
    ~CHostWnd() override;

    // A child window at rect in the parent's client area.
    bool CreateChild(CWnd* parent, const RECT& rect, int id);
    // A modeless, resizable top-level window owned by owner (may be null), with its client area
    // of the given size; not shown until ShowWindow.
    bool CreateTopLevel(CWnd* owner, const std::string& title, int clientWidth, int clientHeight);

    // The smallest client size the user can drag a top-level window to.
    void SetMinimumSize(int width, int height);
    // Sets the client size of a top-level window, keeping its top-left corner.
    void SetClientSize(int width, int height);
    // Brings a top-level window to the front.
    void Raise();
    // When the user closes the top-level window, it hides and posts message (wParam = this window,
    // lParam = 0) to target, unless OnClose is overridden.
    void SetCloseNotice(CWindow* target, UINT message);

    // Shows the menu as the menu bar of a top-level window (null removes it); the window keeps a
    // pointer, so the menu must outlive it or be removed. Commands go to this window as WM_COMMAND.
    void SetMenu(CMenu* menu);
    CMenu* GetMenu() const;
    // Rebuilds the menu bar after items were added or removed.
    void DrawMenuBar();

    // Asks for one WM_MOUSELEAVE when the mouse leaves (TME_LEAVE) and one WM_MOUSEHOVER when it
    // rests for hoverMs in the window (TME_HOVER); each request is used up when it fires.
    void TrackMouseEvent(DWORD flags, int hoverMs = 400);

protected:
    // Paints the invalid part of the window: clipBox is its bounding box, and drawing outside the
    // invalid region has no effect.
    virtual void OnPaint(CDC* dc, const RECT& clipBox);
    virtual void OnSize(int width, int height);
    // A top-level window moved; x and y are its new screen position.
    virtual void OnMove(int x, int y);
    // WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDBLCLK,
    // WM_MOUSEWHEEL (wheelDelta set), WM_MOUSEHOVER and WM_MOUSELEAVE (when tracked).
    virtual void OnMouse(UINT message, UINT flags, POINT point, int wheelDelta);
    virtual void OnKeyDown(UINT virtualKey, UINT flags);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // The tooltip for the point; empty shows none. Asked anew each time the mouse rests.
    virtual std::string GetTooltipText(POINT point);
    // The user closed a top-level window. The default hides it and posts the close notice.
    virtual void OnClose();

private:
    friend class HostWidget;
    friend struct HostAccess;
    struct Host;
    std::unique_ptr<Host> m_host;
};
