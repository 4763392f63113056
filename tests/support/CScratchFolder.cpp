#include "tests/support/CScratchFolder.h"

#include <atomic>
#include <string>
#include <unistd.h>

CScratchFolder::CScratchFolder()
{
    static std::atomic<int> counter{0};
    // Process id and a counter keep parallel test programs and tests apart.
    m_path = std::filesystem::temp_directory_path() /
             ("sondera-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

CScratchFolder::~CScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
