// Opens arbitrary bytes as a system file: whatever the bytes, the open must
// either replace the system with what it read or report the damage and keep
// the system that was open, never crash, hang or allocate beyond the data.

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CSnapshot.h"
#include "foundation/CSnapshotEntry.h"
#include "platform/CPlatformApp.h"
#include "platform/CModalService.h"
#include "tests/fuzz/FuzzPlatform.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/QuietModals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace SystemFileFuzz {

namespace {

struct FuzzWorld {
    CQuietModals quietModals;
    std::unique_ptr<CCore> core;
    std::filesystem::path path;
};

FuzzWorld* g_world = nullptr;

} // namespace

int Initialize(int* argc, char*** argv)
{
    static FuzzWorld& world = *new FuzzWorld;
    StartFuzzPlatform(argc, argv);
    CModalService::Set(&world.quietModals);
    // The families without their views or the user interface: the devices a file holds get no panel, and the
    // model no system panels to rebuild for each open, which would cost far more than reading the file.
    RegisterDeviceFamilies();
    world.core = std::make_unique<CCore>();
    world.core->SetStartupFinished(false); // keep the recent-file list out of it
    // Nearly every input is damaged and logs a line; rewriting the log file for each would slow the run to a crawl.
    world.core->GetLog().SetSizeLimit(0);
    world.path = std::filesystem::temp_directory_path() / ("sondera-fuzz-" + std::to_string(getpid()) + ".vma");
    g_world = &world;
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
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

// Systems saved by the program: an empty one, and one with a device of each family, a second rack, both kinds of
// link and a snapshot of the devices' own settings images.
std::vector<FuzzInput> Seeds()
{
    CCore& core = *g_world->core;
    const auto saved = [&] {
        core.SaveSystemFile(g_world->path);
        std::ifstream in(g_world->path, std::ios::binary);
        return FuzzInput(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<FuzzInput> seeds;
    core.NewSystem(false);
    seeds.push_back(saved());

    std::vector<CDevice*> devices;
    for (const std::int32_t model : {301, 201, 501, 401, 405, 319})
        if (auto device = core.CreateDevice(model, 0, "", ""))
            devices.push_back(core.AddDevice(std::move(device), 0, false));
    auto rack = std::make_unique<CRack>(&core);
    rack->SetName("Flown");
    core.AddRack(std::move(rack));
    if (devices.size() >= 2) {
        CLink* deviceLink = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
        deviceLink->SetName("Device Link 1");
        deviceLink->SetClassMask(0x2 | 0x10);
        deviceLink->AddMember(CParamAddress(devices[0]->GetKey(), 0, 0, 0, 0, 0));
        deviceLink->AddMember(CParamAddress(devices[1]->GetKey(), 0, 0, 0, 0, 0));
        CLink* channelLink = core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
        channelLink->SetName("Channel Link 2");
        channelLink->SetClassMask(0x1);
        channelLink->AddMember(CParamAddress(devices[0]->GetKey(), 1, 0, 0, 0, 0));
        channelLink->AddMember(CParamAddress(devices[1]->GetKey(), 3, 0, 0, 0, 0));
    }
    auto snapshot = std::make_unique<CSnapshot>("Snapshot 1");
    for (CDevice* device : devices)
        if (auto image = device->CreateSettingsImage())
            snapshot->AddEntry(std::move(image));
    core.AddSnapshot(std::move(snapshot));
    seeds.push_back(saved());
    core.NewSystem(false);
    return seeds;
}

} // namespace SystemFileFuzz
