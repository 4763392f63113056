#pragma once
// Scripted user input for tests: mouse, wheel, keys, tooltips and the close box, delivered to a
// window the way the window system delivers them (through its top-level window, so capture and
// focus decide who gets them). Points are client coordinates of the given window and may lie
// outside it. UI thread only.

#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

class CWnd;

class CInputSimulator {
public:
    // Makes the window's top-level window the active one, as a click on it would.
    static void Activate(CWnd* window);
    // WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP or WM_LBUTTONDBLCLK (the second
    // press of a double click: a press, then the double click); modifiers are MK_SHIFT and MK_CONTROL.
    static void MouseButton(CWnd* window, UINT message, POINT point, UINT modifiers = 0);
    static void MouseMove(CWnd* window, POINT point, UINT modifiers = 0);
    static void Wheel(CWnd* window, POINT point, int delta, UINT modifiers = 0);
    // The mouse leaves the window's top-level window.
    static void Leave(CWnd* window);
    // A key press to whichever window has the focus in the window's top-level window.
    static void KeyDown(CWnd* window, UINT virtualKey, bool shift = false, bool control = false, bool alt = false);
    // A key press to the open popup menu or modal window, else to the active window: for the windows
    // that have no CWnd (menus, message boxes, file dialogs).
    static void KeyDownToActiveWindow(UINT virtualKey, bool shift = false, bool control = false, bool alt = false);
    // A modal run (a dialog, a message box, a popup menu) blocks its caller, so its input is arranged
    // beforehand: action runs from the modal loop once the window is open and has the input (it may
    // send keys with the function above). A window still open timeoutMs after the action is closed by
    // force and the returned flag set, so a test of a faulty program fails instead of hanging.
    // Nothing runs if no such window opens within timeoutMs.
    static std::shared_ptr<const bool> WhenModalOpens(std::function<void()> action, int timeoutMs = 3000);
    // Typed text, one character at a time, to the focused window.
    static void Type(CWnd* window, const std::string& utf8);
    // The mouse rests at the point: the window is asked for its tooltip.
    static void RequestTooltip(CWnd* window, POINT point);
    // The text of the tooltip on show, or empty.
    static std::string VisibleTooltip();
    // The user opens entry position of the window's menu bar (its owner is sent WM_INITMENUPOPUP).
    static bool OpenMenuBarPopup(CWnd* window, int position);
    // The user chooses the command in the window's menu bar as it was last opened; false when there
    // is no such item or it is grayed (nothing is sent then).
    static bool ChooseMenuBarCommand(CWnd* window, UINT command);
    // The user clicks the close box of the window's top-level window.
    static void Close(CWnd* window);
};
