// Opens arbitrary bytes as a system file: whatever the bytes, the open must
// either replace the system with what it read or report the damage and keep
// the system that was open, never crash, hang or allocate beyond the data.

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "platform/CPlatformApp.h"
#include "platform/CModalService.h"
#include "tests/fuzz/FuzzPlatform.h"
#include "tests/fuzz/QuietModals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct FuzzWorld {
    CQuietModals quietModals;
    std::unique_ptr<CCore> core;
    std::filesystem::path path;
};

FuzzWorld* g_world = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static FuzzWorld& world = *new FuzzWorld;
    StartFuzzPlatform(argc, argv);
    CModalService::Set(&world.quietModals);
    RegisterProgramComponents();
    world.core = std::make_unique<CCore>();
    world.core->SetStartupFinished(false); // keep the recent-file list out of it
    // Nearly every input is damaged and logs a line; rewriting the log file for each would slow the run to a crawl.
    world.core->GetLog().SetSizeLimit(0);
    world.path = std::filesystem::temp_directory_path() / ("sondera-fuzz-" + std::to_string(getpid()) + ".vma");
    g_world = &world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    {
        std::ofstream out(g_world->path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    g_world->core->OpenSystemFile(g_world->path);
    return 0;
}
