#pragma once
// Where tests write pictures for a person to look at: the folder SONDERA_SCREENSHOT_DIR names. It is made when it
// does not exist yet, so that no picture test depends on another having run before it.

#include <cstdlib>
#include <filesystem>

// The folder, made now when missing; an empty path when the variable is unset or empty (no pictures asked for).
inline std::filesystem::path ScreenshotFolder()
{
    const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == 0)
        return {};
    std::filesystem::create_directories(dir);
    return dir;
}
