#pragma once
// What the fuzz targets that need the model share: data and settings folders of the run's own, the offscreen
// platform, and the platform application, made once in the target's Initialize and never destroyed (tearing it down
// in the exit handlers, after Qt's own statics, would crash the run's last moments).

#include "platform/CPlatformApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline CPlatformApp& StartFuzzPlatform(int* argc, char*** argv)
{
    // The model keeps its log and lists in the user's folders: give it its own.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("sondera-fuzz-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    CPlatformApp::PreferOffscreen();
    static CPlatformApp& app = *new CPlatformApp(*argc, *argv);
    return app;
}
