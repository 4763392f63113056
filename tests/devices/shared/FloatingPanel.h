#pragma once
// A family's control panel opened in a host window as its floating window opens it: shown in a window and among the
// model's open panels, so that the values the model applies repaint it; and closed again.

#include "controls/CBaseControlPanel.h"
#include "core/CCore.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

// Gives the panel the host and the size, which lays it out and paints it whole. Close it before the panel, the host
// or the model goes.
inline void OpenFloating(CCore& core, CBaseControlPanel& panel, CHostWnd& host, int width, int height)
{
    panel.SetHost(&host);
    panel.SetShownInWindow(true);
    core.AddOpenPanel(&panel);
    panel.Resize(width, height, CDC::GetScreenDC());
}

inline void CloseFloating(CCore& core, CBaseControlPanel& panel)
{
    core.RemoveOpenPanel(&panel);
    panel.SetShownInWindow(false);
    panel.SetHost(nullptr);
}
