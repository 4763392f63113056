// Firmware upload throughput against one emulated device on loopback, beside the bound the connection's tick
// allows: one 512-byte chunk per acknowledged tick. A chunk is queued by the receive handler of the previous
// chunk's answer, and the connection writes it at its next check of the reply wait, so no upload can beat one
// chunk per reply wait (CDeviceMessage::DEFAULT_TIMEOUT milliseconds).

#include "bench/BenchMain.h"
#include "comm/CDSPDevice.h"
#include "comm/CFirmwareFile.h"
#include "core/CCore.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/emulator/CEmuFirmwareTransfer.h"
#include "tests/emulator/CEmulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace firmware_upload_bench {

using Clock = std::chrono::steady_clock;

// A 40 KiB file is 40960 / 512 = 80 chunks, so at the tick bound one upload needs 80 reply waits.
constexpr std::size_t kFileLength = 40 * 1024;
constexpr double kChunkBytes = 512;

class CBenchDspDevice : public CDSPDevice {
public:
    explicit CBenchDspDevice(CCore* core) : CDSPDevice(core, 201, 1, "Bench", CMACAddress()) {}

    // CDevice
    bool UploadFile(std::filesystem::path path) override { return StartFirmwareUpload(path, "R7A", 7, false); }
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        // Every message from the device goes to the transfer's answer handler, so the upload
        // advances only as the emulator's answers arrive.
        HandleTransferAnswer(command, length, payload);
    }
};

std::filesystem::path WriteFirmwareFile()
{
    // Every byte but the header bytes set below is the same filler value.
    std::vector<std::uint8_t> bytes(kFileLength, 0x42);
    const std::uint8_t magic[4] = {0x7B, 0x8A, 0xFF, 0x00};
    std::copy(magic, magic + 4, bytes.begin());
    bytes[20] = 0x80; // version 1 with the bit order reversed
    // The process id in the name keeps two bench processes running at once from writing the same
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("R7A_bench_" + std::to_string(getpid()) + ".bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void BM_FirmwareUpload40KB(benchmark::State& state)
{
    CEmulator emulator;
    auto& emulated = emulator.AddDevice({CEmulator::DeviceAddress(0), {}, true});
    CEmuFirmwareTransfer transfer;
    emulated.SetRequestHandler(transfer.Handler());
    // Set before the reload so that the settings read the emulator's loopback port.
    setenv("SONDERA_DEVICE_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
    CNetworkSettings::Reload();
    const auto path = WriteFirmwareFile();

    CCore core;
    CBenchDspDevice device(&core);
    device.SetAddresses(emulated.Address(), "127.0.0.1");
    device.Connect(core.GetIoService(), 0);
    // Waits up to 10 s for the connection, so no upload starts while the device is offline.
    if (!CPlatformApp::ProcessEventsUntil([&] { return device.IsOnline(); }, 10000)) {
        state.SkipWithError("device did not come online");
        return;
    }

    // Only the time around each upload is summed, which keeps the connect and setup out of the
    // throughput.
    double seconds = 0;
    std::int64_t uploads = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        device.UploadFile(path);
        const bool ended = CPlatformApp::ProcessEventsUntil(
            [&] { return device.GetUploadState() != CDSPDevice::UploadState::Running; }, 60000);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // A timeout, or an upload that ends in any state but Complete, stops the run; only
        // completed uploads are counted.
        if (!ended || device.GetUploadState() != CDSPDevice::UploadState::Complete) {
            state.SkipWithError("upload did not complete");
            break;
        }
        ++uploads;
    }
    device.Disconnect();
    std::filesystem::remove(path);

    // Example: 5 uploads of 40960 bytes in 20 s give 10240 bytes/s, 10 KB/s; with no completed
    // upload the figure is 0 instead of a division by zero seconds.
    const double bytesPerSecond = uploads ? double(kFileLength) * double(uploads) / seconds : 0;
    const double boundBytesPerSecond = kChunkBytes * 1000.0 / CDeviceMessage::DEFAULT_TIMEOUT;
    state.counters["upload_KBps"] = bytesPerSecond / 1024.0;
    state.counters["tick_bound_KBps"] = boundBytesPerSecond / 1024.0;
    state.counters["ratio_to_bound"] = bytesPerSecond / boundBytesPerSecond;
    state.counters["ms_per_chunk"] =
        uploads ? seconds * 1000.0 / (double(uploads) * double(kFileLength) / kChunkBytes) : 0;
}
// Real time is measured because most of each upload is spent waiting for answers, not on a core.
BENCHMARK(BM_FirmwareUpload40KB)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace firmware_upload_bench
