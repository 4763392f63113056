#pragma once
// Lets a developer look at what a drawn panel shows: renders the panel into its back buffer and writes it as a
// PNG file. Tests call DumpPanelPng at the points worth looking at; it writes only when SONDERA_PANEL_PNG_DIR
// names a folder, so a normal test run leaves no files behind.

#include <string>

class CBaseControlPanel;

// Paints the whole panel at width x height (resizing it when its view has another size, which lays it out
// again) and writes the back buffer to path. False when the file cannot be written. UI thread only.
bool RenderPanelToPng(CBaseControlPanel& panel, int width, int height, const std::string& path);

// With SONDERA_PANEL_PNG_DIR set, renders the panel at its current view size (its preferred size when it has
// none yet) to "<dir>/<name>.png" and returns that path; otherwise does nothing and returns an empty string.
std::string DumpPanelPng(CBaseControlPanel& panel, const std::string& name);
