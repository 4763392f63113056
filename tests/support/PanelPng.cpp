/*
 * Renders a control panel into its memory DC and saves that as a PNG; DumpPanelPng picks the
 * folder from SONDERA_PANEL_PNG_DIR and a size, then calls RenderPanelToPng.
 */
#include "tests/support/PanelPng.h"

#include "controls/CBaseControlPanel.h"
#include "foundation/types/CIntRect.h"
#include "platform/CDC.h"

#include <cstdlib>
#include <filesystem>

bool RenderPanelToPng(CBaseControlPanel& panel, int width, int height, const std::string& path)
{
    const SIZE view = panel.GetViewSize();
    // With no back buffer yet, or a view of another size, Resize is used at the asked size;
    // otherwise the panel's whole total area is redrawn into the existing buffer.
    if (!panel.GetMemoryDC() || view.cx != width || view.cy != height) {
        panel.Resize(width, height, CDC::GetScreenDC());
    } else {
        const SIZE total = panel.GetTotalSize();
        const CIntRect all(0, 0, total.cx, total.cy);
        panel.Redraw(&all, false, true);
    }
    return panel.GetMemoryDC()->SaveAsPng(path);
}

std::string DumpPanelPng(CBaseControlPanel& panel, const std::string& name)
{
    const char* dir = std::getenv("SONDERA_PANEL_PNG_DIR");
    if (!dir || !*dir)
        return std::string();
    SIZE size = panel.GetViewSize();
    // Falls back to the preferred size when the view has none, and returns an empty string when
    // that is empty too.
    if (size.cx <= 0 || size.cy <= 0)
        size = panel.GetPreferredSize();
    if (size.cx <= 0 || size.cy <= 0)
        return std::string();
    std::filesystem::create_directories(dir);
    const std::string path = (std::filesystem::path(dir) / (name + ".png")).string();
    // Returns an empty string when saving fails as well, so callers get one result for nothing
    // written.
    return RenderPanelToPng(panel, size.cx, size.cy, path) ? path : std::string();
}
