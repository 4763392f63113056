#pragma once
// Lets a developer look at a whole window as the user would see it: the window and its children
// are painted into an image and written as a PNG file. Works on the offscreen platform too.

#include <filesystem>

class CMenu;
class CWnd;

// False when the window does not exist or the file cannot be written. UI thread only.
bool SaveWindowImage(const CWnd& window, const std::filesystem::path& path);
// The menu as its pop-up shows it; false when the file cannot be written. UI thread only.
bool SaveMenuImage(CMenu& menu, const std::filesystem::path& path);
