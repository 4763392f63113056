// The start of an R7C session that sends the model (mode 1) with the first N preset slots used (the benchmark's
// argument): what the session start costs on the user-interface thread, from the locked-settings test over all
// settings records to the last of its frames queued (information, channel blocks, lock records, module slots,
// triplets and FIR frames of each preset). The frames are dropped after each run; nothing goes on the wire.
//
// "frames" counts what one session start queues; "us_per_preset" the time per preset sent, the current settings
// counted as one. Queueing that stays linear keeps it alike for 10 presets and for 100.
//
// BM_R7CSessionAnswerFrame: the device answers the frames of such a session one by one, as the connection hands each
// answer over; "us_per_frame" is the user-interface thread's time per answer (records retired, the answer taken,
// what waits applied again). The session's preset transfers change nothing the model holds, so an answer costs
// alike with 10 presets queued and with 100.
//
// BM_R7CQueuedStores: the user stores into the first N slots while the device has answered none of the stores;
// "heap_bytes_per_store" is the heap each waiting store holds beyond the model when the slots were unwritten (what
// emptying the queue gives back, divided by N), "heap_bytes_per_store_over_written" the same for stores into the same
// slots again, where a store keeps the record the slot held before for an answer naming another slot.

#include "bench/BenchMain.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/types/CMACAddress.h"
#include "tests/support/HeapInUse.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace {

// An R7C whose queue the bench writes as the connection does: the head taken off, and its answer handed over.
class CAnsweredR7C : public CR7CDevice {
public:
    using CR7CDevice::CR7CDevice;

    // False when nothing waits.
    bool AnswerHead()
    {
        std::unique_ptr<CDeviceMessage> head;
        {
            std::lock_guard lock(GetMutex());
            if (m_queue.empty())
                return false;
            head = m_queue.TakeHead();
        }
        CDeviceMessage answer(head->GetIndex(), head->GetSubIndex(), head->GetCommand(), 0, nullptr);
        answer.SetAnswers(head->GetSerial());
        TakeFrame(answer);
        return true;
    }
    // A session sending the model starts again with a fresh queue.
    void StartAgain()
    {
        {
            std::lock_guard lock(GetMutex());
            ClearQueue();
        }
        OnSessionStart(1);
    }
};

// Slots 0 .. usedPresets - 1 used, each with FIR taps on two outputs, on firmware that keeps locks and takes FIR data.
void UsePresets(CR7CDevice& device, int usedPresets)
{
    device.m_info.firmwareVersion = 100200;
    for (int slot = 0; slot < usedPresets; ++slot) {
        device.SetPresetUsed(slot, true);
        CR7CPresetHeader& header = *device.GetPresetHeader(slot);
        header.SetName("Preset " + std::to_string(slot + 1));
        header.firMode = 1;
        header.firChannelMask = 0x3;
        device.GetPresetSettings(slot)->outputs[1].gain.gain = -slot;
    }
}

void BM_R7CSessionAnswerFrame(benchmark::State& state)
{
    const int usedPresets = int(state.range(0));
    CCore core;
    const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, 0x02};
    auto* device = static_cast<CAnsweredR7C*>(core.AddDevice(
        std::make_unique<CAnsweredR7C>(&core, CR7CDevice::kModel, 6, "Bench", CMACAddress(mac)), 0, false));
    UsePresets(*device, usedPresets);
    // The first frames of each session, fewer than a session of 10 presets queues: every answer is taken with
    // (nearly) all the presets still queued behind it.
    constexpr int kAnsweredPerSession = 200;
    int answered = kAnsweredPerSession;
    for (auto _ : state) {
        if (answered == kAnsweredPerSession) {
            state.PauseTiming();
            device->StartAgain();
            answered = 0;
            state.ResumeTiming();
        }
        device->AnswerHead();
        ++answered;
    }
    state.counters["us_per_frame"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_R7CSessionQueueSend(benchmark::State& state)
{
    const int usedPresets = int(state.range(0));
    CCore core;
    const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, 0x01};
    auto* device = static_cast<CR7CDevice*>(core.AddDevice(
        std::make_unique<CR7CDevice>(&core, CR7CDevice::kModel, 5, "Bench", CMACAddress(mac)), 0, false));
    UsePresets(*device, usedPresets);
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

// Stores into the first `stores` slots, then the heap the queue gave back when emptied, per store.
double HeapPerQueuedStore(CR7CDevice& device, int stores)
{
    for (int slot = 0; slot < stores; ++slot)
        device.StorePreset(slot);
    const std::size_t queued = HeapInUse();
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
    return double(queued - HeapInUse()) / stores;
}

void BM_R7CQueuedStores(benchmark::State& state)
{
    const int stores = int(state.range(0));
    CCore core;
    const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, 0x03};
    auto* device = static_cast<CR7CDevice*>(core.AddDevice(
        std::make_unique<CR7CDevice>(&core, CR7CDevice::kModel, 7, "Bench", CMACAddress(mac)), 0, false));
    const double intoUnwritten = HeapPerQueuedStore(*device, stores);
    double overWritten = 0;
    for (auto _ : state)
        overWritten = HeapPerQueuedStore(*device, stores);
    state.counters["heap_bytes_per_store"] = intoUnwritten;
    state.counters["heap_bytes_per_store_over_written"] = overWritten;
}
BENCHMARK(BM_R7CQueuedStores)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK(BM_R7CSessionQueueSend)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_R7CSessionAnswerFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
