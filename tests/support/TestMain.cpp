#include "platform/CPlatformApp.h"

#include <gtest/gtest.h>

// Every test program runs with the platform application on the offscreen platform, so that windows, fonts,
// timers and posted messages work without a display.
int main(int argc, char** argv) {
    CPlatformApp::PreferOffscreen();
    CPlatformApp app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
