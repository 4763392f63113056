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
// slots again: a store keeps no copy of the settings the slot held before, which an answer naming another slot reads
// back from the device, so both stay alike.
//
// BM_R7CEditDuringBulkRead: the user drags output 1's gain while the device reads N stored presets back (the
// argument; 0 is an edit with nothing waiting): the preset list and every preset's header are answered, so each
// preset's 40 block reads wait, and each edit replaces the one before it, which the device has not taken yet.
// "us_per_edit" is the user-interface thread's time per edit, "x_idle_edit" that time against an edit on a second
// device of the same system with nothing waiting, both measured in turn in the same run (the idle edit replaces its
// own one waiting edit): an edit overtakes the read's requests, so it costs alike however many of them wait.

#include "bench/BenchMain.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/types/CMACAddress.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/support/HeapInUse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace r7c_session_bench {

// An R7C whose queue the bench writes as the connection does: the head taken off, and its answer handed over.
class CAnsweredR7C : public CR7CDevice {
public:
    using CR7CDevice::CR7CDevice;

    // The head taken off, as the connection writes it; null when nothing waits.
    std::unique_ptr<CDeviceMessage> TakeHead()
    {
        std::lock_guard lock(GetMutex());
        return m_queue.TakeHead();
    }
    // False when nothing waits.
    bool AnswerHead()
    {
        const std::unique_ptr<CDeviceMessage> head = TakeHead();
        if (!head)
            return false;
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

// Output 1's gain set through the model, a knob's drag: each value differs from the one before.
class CGainDrag {
public:
    CGainDrag(CCore& core, std::int32_t key) : m_core(core), m_address(key, 9, 0, 0, 0, 0) {}
    void Edit()
    {
        m_value = m_value == -100 ? -200 : -100;
        m_dirty.clear();
        m_core.SetParamValue(CParamValue(m_address, m_value), CParamChange{.dirtyRects = &m_dirty});
    }

private:
    CCore& m_core;
    CParamAddress m_address;
    std::int32_t m_value = -100;
    std::vector<CIntRect> m_dirty;
};

// The read of the stored presets as the device answers it: the preset list names slots 0 .. presets - 1 used, and
// each preset's header request is taken and answered in turn, which queues that preset's block reads.
void ReadPresetsBack(CAnsweredR7C& device, int presets)
{
    if (presets == 0)
        return;
    std::vector<std::uint8_t> list(4 + CR7CDevice::kPresetSlots, 0);
    list[0] = std::uint8_t(CR7CDevice::kPresetSlots);
    for (int slot = 0; slot < presets; ++slot)
        list[4 + std::size_t(slot)] = 1;
    device.OnDeviceMessage(DEVCMD_GET_PRESET_LIST, std::int32_t(list.size()), list.data());
    for (int slot = 0; slot < presets; ++slot) {
        const std::unique_ptr<CDeviceMessage> head = device.TakeHead();
        std::vector<std::uint8_t> info(8 + CR7CPresetHeader::kSize, 0);
        info[0] = std::uint8_t(slot + 1);
        CR7CPresetHeader header;
        header.SetName("Preset " + std::to_string(slot + 1));
        header.WriteTo(info.data() + 8);
        CDeviceMessage answer(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, std::int32_t(info.size()), info.data());
        answer.SetAnswers(head->GetSerial());
        device.TakeFrame(answer);
    }
}

void BM_R7CEditDuringBulkRead(benchmark::State& state)
{
    const int presets = int(state.range(0));
    CCore core;
    CCoreTestAccess::SetOnline(core, true);
    const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, 0x04};
    const std::uint8_t idleMac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, 0x05};
    auto* device = static_cast<CAnsweredR7C*>(core.AddDevice(
        std::make_unique<CAnsweredR7C>(&core, CR7CDevice::kModel, 8, "Bench", CMACAddress(mac)), 0, false));
    core.AddDevice(std::make_unique<CR7CDevice>(&core, CR7CDevice::kModel, 9, "Idle", CMACAddress(idleMac)), 0, false);
    ReadPresetsBack(*device, presets);
    CGainDrag drag(core, 8);
    CGainDrag idleDrag(core, 9);
    // The edit each later one replaces.
    drag.Edit();
    idleDrag.Edit();
    std::size_t waiting = 0;
    {
        std::lock_guard lock(device->GetMutex());
        waiting = device->GetQueue().size();
    }
    for (auto _ : state)
        drag.Edit();
    // Batches of edits on either device in turn, so that both meet the same load of the machine.
    constexpr int kEdits = 1000;
    constexpr int kRounds = 15;
    std::vector<double> hereTimes;
    std::vector<double> idleTimes;
    for (int round = 0; round < kRounds; ++round) {
        for (CGainDrag* edited : {&drag, &idleDrag}) {
            const double seconds = MedianSeconds(1, [&] {
                for (int n = 0; n < kEdits; ++n)
                    edited->Edit();
            });
            (edited == &drag ? hereTimes : idleTimes).push_back(seconds / kEdits);
        }
    }
    const auto median = [](std::vector<double>& times) {
        std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const double here = median(hereTimes);
    const double idle = median(idleTimes);
    state.counters["waiting"] = double(waiting);
    state.counters["us_per_edit"] = here * 1e6;
    state.counters["us_per_idle_edit"] = idle * 1e6;
    state.counters["x_idle_edit"] = here / idle;
}

BENCHMARK(BM_R7CSessionQueueSend)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_R7CSessionAnswerFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_R7CEditDuringBulkRead)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace r7c_session_bench
