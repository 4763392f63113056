// The start of an R7C session that sends the model (mode 1) with the first N preset slots used (the benchmark's
// argument): what the session start costs on the user-interface thread, from the locked-settings test over all
// settings records to the last of its frames queued (information, channel blocks, lock records, module slots,
// triplets and FIR frames of each preset). The frames are dropped after each run; nothing goes on the wire.
//
// "frames" counts what one session start queues; "us_per_preset" the time per preset sent, the current settings
// counted as one. Queueing that stays linear keeps it alike for 10 presets and for 100.

#include "bench/BenchMain.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/types/CMACAddress.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace {

void BM_R7CSessionQueueSend(benchmark::State& state)
{
    const int usedPresets = int(state.range(0));
    CCore core;
    const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, 0x01};
    auto* device = static_cast<CR7CDevice*>(core.AddDevice(
        std::make_unique<CR7CDevice>(&core, CR7CDevice::kModel, 5, "Bench", CMACAddress(mac)), 0, false));
    // Firmware that keeps locks and takes FIR data; every preset carries FIR taps on two outputs.
    device->m_info.firmwareVersion = 100200;
    for (int slot = 0; slot < usedPresets; ++slot) {
        device->SetPresetUsed(slot, true);
        CR7CPresetHeader& header = *device->GetPresetHeader(slot);
        header.SetName("Preset " + std::to_string(slot + 1));
        header.firMode = 1;
        header.firChannelMask = 0x3;
        device->GetPresetSettings(slot)->outputs[1].gain.gain = -slot;
    }
    std::size_t frames = 0;
    for (auto _ : state) {
        device->OnSessionStart(1);
        std::lock_guard lock(device->GetMutex());
        frames = device->GetQueue().size();
        device->ClearQueue();
    }
    state.counters["frames"] = double(frames);
    state.counters["us_per_preset"] = benchmark::Counter(double(state.iterations()) * 1e-6 * (usedPresets + 1),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_R7CSessionQueueSend)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
