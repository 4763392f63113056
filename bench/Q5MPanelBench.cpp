// The Q5M control panel at 1000 x 760: building it, a full repaint of its busiest page (the main page in its
// routing view: twelve strips, the matrix of 32 crosspoints, compressors and faders) and the repaint one level
// report causes there, every meter moved, as the main window applies a report (the values, then the meters' own
// strips).

#include "bench/BenchMain.h"
#include "core/CCore.h"
#include "core/types/CMACAddress.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/CQ5MControlPanel.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 760;
constexpr int32_t kKey = 5;

// An Q5M whose meters show the levels the bench reports, online or not.
class MeteredQ5M : public CQ5MDevice
{
public:
    explicit MeteredQ5M(CCore* owner) : CQ5MDevice(owner, 201, kKey, "Bench", CMACAddress(), nullptr) {}

    std::array<int32_t, 12> levels{};

    CParamValue GetValue(const CParamAddress& address) override
    {
        if ((address.GetObjectType() == 7 || address.GetObjectType() == 8) && address.GetParamId() == 0 &&
            address.GetChannel() >= 0 && address.GetChannel() < 12)
            return CParamValue(address, levels[std::size_t(address.GetChannel())]);
        return CQ5MDevice::GetValue(address);
    }
};

struct Bench {
    CCore core;
    MeteredQ5M* device = nullptr;
    CQ5MControlPanel* panel = nullptr;

    Bench()
    {
        CQ5MControlPanel::Register();
        device = static_cast<MeteredQ5M*>(core.AddDevice(std::make_unique<MeteredQ5M>(&core), 0, false));
        panel = dynamic_cast<CQ5MControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        panel->ShowPage(0);
        panel->RedrawVisible();
    }
};

void BM_Q5MPanelConstruction(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        auto panel = std::make_unique<CQ5MControlPanel>(&bench.core, bench.device);
        benchmark::DoNotOptimize(panel.get());
    }
    state.counters["controls"] = double(bench.panel->GetMainList().size());
}
BENCHMARK(BM_Q5MPanelConstruction)->Unit(benchmark::kMillisecond);

void BM_Q5MPanelFullRepaintRoutingPage(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
}
BENCHMARK(BM_Q5MPanelFullRepaintRoutingPage)->Unit(benchmark::kMillisecond);

void BM_Q5MPanelMeterReport(benchmark::State& state)
{
    Bench bench;
    int turn = 0;
    int64_t pixels = 0;
    std::vector<CIntRect> dirty;
    for (auto _ : state) {
        // Every meter moves by a few dB each report, up and down in turn.
        ++turn;
        dirty.clear();
        for (int ch = 0; ch < 12; ++ch) {
            bench.device->levels[std::size_t(ch)] = (turn % 2 ? -1800 : -1200) - ch * 50;
            for (int32_t type : {7, 8}) {
                const CParamAddress level(kKey, ch, type, 0, 0, 0);
                bench.panel->OnOverlayParameterChanged(&level, &dirty);
            }
        }
        for (auto it = dirty.begin(); it != dirty.end(); ++it) {
            if (it->Width() == 0 || it->Height() == 0 || std::find(dirty.begin(), it, *it) != it)
                continue;
            benchmark::DoNotOptimize(bench.panel->RedrawOverlay(&*it, true));
            pixels += int64_t(it->Width()) * it->Height();
        }
    }
    state.counters["pixels_per_report"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    state.counters["view_pixels"] = double(kWidth) * kHeight;
}
BENCHMARK(BM_Q5MPanelMeterReport)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
