#pragma once
// Internal to platform/: the Qt widgets behind CWnd and its derived windows, and the mapping of
// Qt's input to Windows-style messages, virtual keys and key flags.

#include "platform/CWnd.h"

#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <Qt>

class QKeyEvent;
struct CDialogTemplate;

struct CWnd::Impl {
    QPointer<QWidget> widget; // the window
    QPointer<QWidget> client; // where child windows go and input arrives; the widget itself unless it has a frame
    CWnd* parent = nullptr;
    int id = 0;
    QRegion pending; // invalidated, not yet painted
    bool destroying = false;
};

// The protected parts of CWnd that the platform's own plumbing calls.
struct CWndAccess {
    static bool PreTranslate(CWnd& wnd, UINT message, UINT key, UINT flags)
    {
        return wnd.PreTranslateMessage(message, key, flags);
    }
};

namespace PlatformQt {

// The frame margins the window system gives a top-level window. Tests set a simulated frame that, as
// on X11, is known only once the window has been shown; unset, the window system's own frame counts.
struct SimulatedFrame {
    bool active = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};
SimulatedFrame& FrameSimulation();
// Whether a stored placement of the top-level window still waits for the window manager's frame.
bool IsPlacementWaitingForFrame(const QWidget* window);
// The window's frame margins as far as they are known (null before the window manager has framed it).
QMargins KnownFrameMargins(const QWidget* window);

// Makes outer the window of wnd (client: where children and input go; null for outer itself) and
// places it under parent's client area, or as a top-level window owned by parent.
void AttachWidget(CWnd& wnd, QWidget* outer, QWidget* client, CWnd* parent, int id, bool topLevel = false);
// The window whose widget this is, or null.
CWnd* WndFromWidget(const QObject* widget);
// The widget in which parent's children are placed; null for none.
QWidget* ClientWidget(const CWnd* parent);
// Forgets the widget of wnd (it is about to go) without calling back into wnd.
void DetachWidget(CWnd& wnd);

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
UINT VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtualKey(UINT virtualKey);
// WM_SYSKEYDOWN for Alt itself and for any key pressed with Alt held, else WM_KEYDOWN.
UINT KeyMessage(const QKeyEvent& event);
// lParam-style flags of a key message: repeat count 1, bit 29 while Alt is held (and on the press of
// Alt itself), bit 30 on auto-repeat.
UINT KeyFlags(const QKeyEvent& event);

// The font a template dialog shows its controls in.
QFont DialogFont(const CDialogTemplate& dialogTemplate);

// Installs, once, the application-wide filter that pre-translates key presses and applies accelerators.
void InstallKeyFilter();

} // namespace PlatformQt
