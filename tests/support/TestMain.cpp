#include "platform/CPlatformApp.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

// Every test program runs with the platform application on the offscreen platform, so that windows, fonts,
// timers and posted messages work without a display. No modal ever waits for a user: one a test did not script
// fails that test.
int main(int argc, char** argv) {
    CPlatformApp::PreferOffscreen();
    CPlatformApp app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    InstallUnscriptedModalGuard();
    return RUN_ALL_TESTS();
}
