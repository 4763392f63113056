#pragma once
// A window of the platform layer: a message target (CWindow) with a window on the screen. The
// derived windows (panel host, in-place edit, splitter, dialog) create the window; this base
// gives what callers ask of any window: its id among its parent's children, geometry, showing,
// enabling, text, focus, mouse capture, invalidation and key pre-translation. Destroying a window
// destroys its child windows; their objects stay and report IsWindow() false.
// Coordinates are client coordinates of the window unless a name says otherwise. UI thread only.

#include "platform/CWindow.h"

#include <memory>
#include <string>

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

class CWnd : public CWindow {
public:
    CWnd();
    ~CWnd() override;

    bool IsWindow() const;
    // Hides the window at once and lets it go; a focused window loses the focus first, so its
    // kill-focus handler runs. Safe to call again, and from the window's own handlers.
    virtual bool DestroyWindow();

    CWnd* GetParent() const;
    // The window a top-level window belongs to and is kept in front of; null for a child window and
    // for a top-level window that belongs to none.
    CWnd* GetOwner() const;
    // Whether this is the window that takes the user's input now; modals open over it.
    bool IsActiveWindow() const;
    // Moves the window under another parent's client area, at the same position in it; the window
    // keeps its visibility. Returns the former parent, null when either window does not exist.
    CWnd* SetParent(CWnd* parent);
    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    // The child window (a direct child) with the id, or null.
    CWnd* GetDlgItem(int id) const;

    void GetClientRect(RECT* rect) const;
    // In screen coordinates.
    void GetWindowRect(RECT* rect) const;
    // In the parent's client coordinates (screen coordinates for a top-level window).
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const RECT* rect, bool repaint = true);
    void ClientToScreen(POINT* point) const;
    void ScreenToClient(POINT* point) const;

    // SW_HIDE, SW_SHOW, SW_SHOWNORMAL / SW_RESTORE, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED / SW_MINIMIZE.
    void ShowWindow(int command);
    // Of a top-level window: the show command (1 normal, 2 minimised, 3 maximised) and the normal
    // rectangle, which SetWindowPlacement restores and then shows the window as the command says.
    bool GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    bool SetWindowPlacement(const WINDOWPLACEMENT* placement);
    bool IsWindowVisible() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    // WS_CHILD and WS_VISIBLE; for a top-level window the frame it asks of the window manager:
    // WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, and WS_THICKFRAME when it can be resized.
    DWORD GetStyle() const;
    // The title of a top-level window, the text of an edit or a static control.
    void SetWindowText(const std::string& utf8);
    std::string GetWindowText() const;

    // Gives the window the keyboard focus; returns the window that had it (null if none of ours).
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // All mouse events go to this window, wherever the mouse is, until ReleaseCapture.
    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();

    // Marks the whole client area, or a rectangle of it, for repainting; does not paint.
    void Invalidate(bool erase = true);
    void InvalidateRect(const RECT* rect, bool erase = true);
    // Paints what is marked, before returning.
    void UpdateWindow();

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

protected:
    // Sees every key press meant for this window or one of its children before the window does,
    // from the focused window up to its top-level window and, for a floating window, on to the
    // windows that own it; a dialog or a menu ends the walk, so an owner's rules never take their
    // Enter and Esc (then the application's accelerators, unless a modal window is open).
    // Return true to consume the key. message is WM_KEYDOWN, or WM_SYSKEYDOWN for Alt itself
    // and for a key pressed with Alt held.
    virtual bool PreTranslateMessage(UINT message, UINT virtualKey, UINT flags);

private:
    friend struct CWndAccess;
    std::unique_ptr<Impl> m_impl;
};

// Whether a key is down: negative (high bit set) while it is held. Knows VK_SHIFT, VK_CONTROL,
// VK_MENU and the mouse buttons (1 left, 2 right) as the last input event left them.
short GetKeyState(int virtualKey);
