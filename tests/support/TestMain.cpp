#include "app/ProgramComponents.h"
#include "platform/CPlatformApp.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// CTest runs several shards of the test programs in parallel. Each process gets data and settings folders of its own,
// so that the recent-file list, the preferences and the log of one shard never leak into another running beside it.
class PrivateHome {
public:
    PrivateHome()
    {
        m_root = std::filesystem::temp_directory_path() / ("sondera-home-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        for (const char* sub : {"data", "config", "runtime"})
            std::filesystem::create_directories(m_root / sub);
        std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::filesystem::path m_root;
};

} // namespace

// Every test program runs with the platform application on the offscreen platform, so that windows, fonts,
// timers and posted messages work without a display. No modal ever waits for a user: one a test did not script
// fails that test.
int main(int argc, char** argv)
{
    PrivateHome home;
    CPlatformApp::PreferOffscreen();
    int result = 0;
    {
        CPlatformApp app(argc, argv);
        RegisterProgramComponents();
        testing::InitGoogleTest(&argc, argv);
        InstallUnscriptedModalGuard();
        result = RUN_ALL_TESTS();
    }
    return result;
}
