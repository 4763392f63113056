// Saves and opens a system of 250 devices with links, racks and snapshots,
// against writing and reading the same bytes raw, so the cost of the model's
// own work (records, lookups, the safe replace) shows apart from the disk.
// The devices have real records: their own settings, a few stored presets
// each where the family stores presets, and snapshots of their real settings
// images. The save and the raw floors use 125 R7A and 125 Q5M devices; the
// open is measured for that system and for a system of each other family's
// devices (BM_OpenSystem/<family>). Each figure is also given as a ratio to
// its floor measured in the same run (x_raw_read: the file streamed through a fixed
// buffer; x_raw_write: the same bytes through the atomic writer), and the open
// tells the heap each offline device without a panel takes
// (heap_bytes_per_device).

#include "bench/BenchMain.h"

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CSnapshot.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CPlatformApp.h"
#include "platform/WriteFileAtomically.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace system_file_bench {

constexpr int kDevices = 250;
constexpr int kRacks = 10;
constexpr int kSnapshots = 5;
// Stored presets per device, in slots spread over the range.
constexpr int kStoredPresets = 4;

// The systems measured: the devices' models, taken in turn.
struct SystemMix {
    const char* name;
    std::vector<std::int32_t> models;
};
const std::vector<SystemMix> kMixes = {
    {"R7A+Q5M", {301, 201}}, {"R7B", {501, 521}}, {"ZKN52", {502}}, {"X9", {208}},
    {"R7C", {319}},          {"W3L", {401}},      {"H8Q", {405}},
};

// The folder the files are written to, and the model's own folders (its log, lists and recent files), which the run
// gives it apart from the user's.
std::filesystem::path g_systemFileFolder;

void BuildSystem(CCore& core, const SystemMix& mix = kMixes.front())
{
    core.NewSystem(false);
    std::vector<CDevice*> devices;
    for (int i = 0; i < kDevices; ++i) {
        const std::int32_t model = mix.models[std::size_t(i) % mix.models.size()];
        devices.push_back(core.AddDevice(core.CreateDevice(model, 0, "", ""), 0, false));
    }
    for (CDevice* device : devices) {
        for (int p = 0; p < kStoredPresets; ++p) {
            const int slot = p * 7 + device->GetKey() % 5;
            // The R7A's store takes a slot of its own numbering and is not the device base's.
            if (auto* r7a = dynamic_cast<CR7ADevice*>(device))
                r7a->StorePreset(slot);
            else
                device->StorePreset(slot);
        }
    }

    // Racks of 25 devices each; the first is the one of the empty system.
    CRack* first = core.GetRacks().front();
    for (int r = 1; r < kRacks; ++r) {
        auto rack = std::make_unique<CRack>(&core);
        rack->SetName("Rack " + std::to_string(r + 1));
        for (int i = r * kDevices / kRacks; i < (r + 1) * kDevices / kRacks; ++i) {
            first->RemoveDevice(devices[std::size_t(i)]);
            rack->AddDevice(devices[std::size_t(i)]);
        }
        core.AddRack(std::move(rack));
    }

    // 25 device links of five devices and 25 channel links of four channels.
    for (int l = 0; l < 25; ++l) {
        CLink* deviceLink = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
        deviceLink->SetName("Device Link " + std::to_string(l + 1));
        deviceLink->SetClassMask(0x1);
        for (int m = 0; m < 5; ++m)
            deviceLink->AddMember(CParamAddress(devices[std::size_t(l * 5 + m)]->GetKey(), 0, 0, 0, 0, 0));
        CLink* channelLink = core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
        channelLink->SetName("Channel Link " + std::to_string(l + 1));
        channelLink->SetClassMask(0x2 | 0x10);
        for (int m = 0; m < 4; ++m)
            channelLink->AddMember(CParamAddress(devices[std::size_t(125 + l * 4 + m)]->GetKey(), m, 0, 0, 0, 0));
    }

    for (int s = 0; s < kSnapshots; ++s) {
        auto snapshot = std::make_unique<CSnapshot>("Snapshot " + std::to_string(s + 1));
        for (CDevice* device : devices)
            snapshot->AddEntry(device->CreateSettingsImage());
        core.AddSnapshot(std::move(snapshot));
    }
}

std::vector<char> ReadRaw(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(std::filesystem::file_size(path));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// The floor of an open: the file's bytes read once, start to end, through one buffer of a fixed size, as the file
// archive reads them. A buffer of the file's size would be faulted in page by page on every read, which for a file
// of tens of megabytes costs more than the read itself and made the floor slower than the open it measures.
std::size_t StreamRaw(const std::filesystem::path& path)
{
    static std::vector<char> buffer(64 * 1024);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        benchmark::DoNotOptimize(buffer.data());
        total += std::size_t(got);
    }
    ::close(fd);
    return total;
}

// The heap the program holds now, in bytes.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void BM_SaveSystem(benchmark::State& state)
{
    CCore core;
    BuildSystem(core);
    const std::filesystem::path path = g_systemFileFolder / "bench.vma";
    for (auto _ : state) {
        if (!core.SaveSystemFile(path))
            state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    const std::vector<char> bytes = ReadRaw(path);
    const std::filesystem::path raw = g_systemFileFolder / "raw-atomic.bin";
    const double save = MedianSeconds(5, [&] { core.SaveSystemFile(path); });
    const double floor =
        MedianSeconds(5, [&] { WriteFileAtomically(raw, std::string_view(bytes.data(), bytes.size())); });
    state.counters["x_raw_write"] = save / floor;
}
BENCHMARK(BM_SaveSystem)->Unit(benchmark::kMillisecond);

void BM_OpenSystem(benchmark::State& state, const SystemMix& mix)
{
    CCore core;
    BuildSystem(core, mix);
    const std::filesystem::path path = g_systemFileFolder / "bench.vma";
    core.SaveSystemFile(path);
    for (auto _ : state) {
        if (!core.OpenSystemFile(path))
            state.SkipWithError("open failed");
    }
    state.counters["devices"] = double(core.GetDevices().size());
    const double open = MedianSeconds(5, [&] { core.OpenSystemFile(path); });
    const double floor = MedianSeconds(5, [&] { benchmark::DoNotOptimize(StreamRaw(path)); });
    state.counters["x_raw_read"] = open / floor;
    core.NewSystem(false);
    const double empty = HeapInUse();
    core.OpenSystemFile(path);
    state.counters["heap_bytes_per_device"] = (HeapInUse() - empty) / double(core.GetDevices().size());
}

// The same bytes through a plain stream: no temporary file, no flush to disk.
void BM_RawWrite(benchmark::State& state)
{
    CCore core;
    BuildSystem(core);
    const std::filesystem::path saved = g_systemFileFolder / "bench.vma";
    core.SaveSystemFile(saved);
    const std::vector<char> bytes = ReadRaw(saved);
    const std::filesystem::path path = g_systemFileFolder / "raw.bin";
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

// The same bytes through the safe replace the save uses (temporary file,
// flush to disk, rename), to tell the disk's share from the records'.
void BM_RawWriteAtomically(benchmark::State& state)
{
    CCore core;
    BuildSystem(core);
    const std::filesystem::path saved = g_systemFileFolder / "bench.vma";
    core.SaveSystemFile(saved);
    const std::vector<char> bytes = ReadRaw(saved);
    const std::filesystem::path path = g_systemFileFolder / "raw-atomic.bin";
    for (auto _ : state)
        WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
}
BENCHMARK(BM_RawWriteAtomically)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state)
{
    CCore core;
    BuildSystem(core);
    const std::filesystem::path path = g_systemFileFolder / "bench.vma";
    core.SaveSystemFile(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(StreamRaw(path));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void MakeSystemFileFolders()
{
    g_systemFileFolder = std::filesystem::temp_directory_path() / ("sondera-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(g_systemFileFolder / "home");
    setenv("XDG_DATA_HOME", (g_systemFileFolder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_systemFileFolder / "home").c_str(), 1);
}

void RemoveSystemFileFolders()
{
    std::filesystem::remove_all(g_systemFileFolder);
}

// The folders are made before the application starts, as the environment is set before any thread reads it.
const BenchRegistrar kSystemFileBenchmarks([] {
    BenchRunStep folders{{"BM_SaveSystem", "BM_RawWrite", "BM_RawWriteAtomically", "BM_RawRead"},
                         MakeSystemFileFolders,
                         RemoveSystemFileFolders};
    for (const SystemMix& mix : kMixes) {
        folders.benchmarks.push_back(std::string("BM_OpenSystem/") + mix.name);
        benchmark::RegisterBenchmark(folders.benchmarks.back().c_str(), BM_OpenSystem, mix)
            ->Unit(benchmark::kMillisecond);
    }
    BenchRunSteps().push_back(std::move(folders));
});

} // namespace system_file_bench
