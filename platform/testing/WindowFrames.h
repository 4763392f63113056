#pragma once
// What the window-manager tests ask of a top-level window's frame. For tests. UI thread only.

class CWnd;

// Processes events until the window manager has framed the shown top-level window and a stored placement has been
// put in place, then a little longer for the window manager to settle; false when no frame came within the time.
bool WaitUntilFramed(const CWnd& window, int timeoutMs);
// The window system's id of the top-level window (the X11 window), to drive it from outside the program as a user
// would; 0 for none.
unsigned long NativeWindowId(const CWnd& window);
