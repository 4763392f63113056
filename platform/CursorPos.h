#pragma once
// Where the mouse pointer is, in screen coordinates; pop-up menus open there. UI thread only.

#include "platform/WinTypes.h"

// Always succeeds; on a platform without a pointer it answers (0, 0).
bool GetCursorPos(POINT* point);
