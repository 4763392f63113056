/*
 * Test helpers that work on the Qt widget behind a CWnd: one waits until the window manager has
 * framed the shown top-level window, the other returns its native window id.
 */
#include "platform/testing/WindowFrames.h"

#include "platform/CPlatformApp.h"
#include "platform/QtWindows.h"

bool WaitUntilFramed(const CWnd& window, int timeoutMs)
{
    const QWidget* widget = window.GetImpl().widget.data();
    // With no widget, false is returned without processing any events.
    if (!widget)
        return false;
    // The predicate requires the widget to be visible, no placement still waiting for a frame, and
    // non-null frame margins.
    const bool framed = CPlatformApp::ProcessEventsUntil(
        [widget] {
            return widget->isVisible() && !PlatformQt::IsPlacementWaitingForFrame(widget) &&
                   !PlatformQt::KnownFrameMargins(widget).isNull();
        },
        timeoutMs);
    // The window manager answers a placement with a few configure notices of its own.
    CPlatformApp::ProcessEvents(300);
    return framed;
}

unsigned long NativeWindowId(const CWnd& window)
{
    const QWidget* widget = window.GetImpl().widget.data();
    return widget ? static_cast<unsigned long>(widget->window()->winId()) : 0;
}
