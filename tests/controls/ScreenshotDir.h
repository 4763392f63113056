#pragma once
// Pictures of the drawn controls for the documentation: with SONDERA_SCREENSHOT_DIR naming a folder, the panel is
// rendered at its view size to "<dir>/<name>.png" (the folder made when missing); otherwise nothing is written.

#include "controls/CBaseControlPanel.h"
#include "tests/support/PanelPng.h"
#include "tests/support/ScreenshotFolder.h"

#include <string>

inline void SaveScreenshot(CBaseControlPanel& panel, const std::string& name)
{
    const std::filesystem::path dir = ScreenshotFolder();
    if (dir.empty())
        return;
    const SIZE size = panel.GetViewSize();
    RenderPanelToPng(panel, size.cx, size.cy, (dir / (name + ".png")).string());
}
