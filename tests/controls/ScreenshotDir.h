#pragma once
// Pictures of the drawn controls for the documentation: with SONDERA_SCREENSHOT_DIR naming a folder, the panel is
// rendered at its view size to "<dir>/<name>.png"; otherwise nothing is written.

#include "controls/CBaseControlPanel.h"
#include "tests/support/PanelPng.h"

#include <cstdlib>
#include <string>

inline void SaveScreenshot(CBaseControlPanel& panel, const std::string& name)
{
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    const SIZE size = panel.GetViewSize();
    RenderPanelToPng(panel, size.cx, size.cy, std::string(dir) + "/" + name + ".png");
}
