// The R7A control panel at 1000 x 760: building it, a full repaint of its busiest page (the routing page: twelve
// strips, the matrix of 32 crosspoints, compressors and faders) and the repaint one level report causes there,
// every meter moved, as the main window applies a report (the values, then the meters' own strips).

#include "bench/BenchMain.h"
#include "core/CCore.h"
#include "core/types/CMACAddress.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/CR7AControlPanel.h"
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

// An R7A whose meters show the levels the bench reports, online or not.
class MeteredR7A : public CR7ADevice
{
public:
    explicit MeteredR7A(CCore* owner) : CR7ADevice(owner, 301, kKey, "Bench", CMACAddress(), nullptr) {}

    std::array<int32_t, 12> levels{};

    CParamValue GetValue(const CParamAddress& address) override
    {
        if ((address.GetObjectType() == 7 || address.GetObjectType() == 8) && address.GetParamId() == 0 &&
            address.GetChannel() >= 0 && address.GetChannel() < 12)
            return CParamValue(address, levels[std::size_t(address.GetChannel())]);
        return CR7ADevice::GetValue(address);
    }
};

struct Bench {
    CCore core;
    MeteredR7A* device = nullptr;
    CR7AControlPanel* panel = nullptr;

    Bench()
    {
        device = static_cast<MeteredR7A*>(core.AddDevice(std::make_unique<MeteredR7A>(&core), 0, false));
        panel = dynamic_cast<CR7AControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        panel->ShowPage(0);
        panel->RedrawVisible();
    }
};

void BM_R7APanelConstruction(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        auto panel = std::make_unique<CR7AControlPanel>(&bench.core, bench.device);
        benchmark::DoNotOptimize(panel.get());
    }
    state.counters["controls"] = double(bench.panel->GetMainList().size());
}
BENCHMARK(BM_R7APanelConstruction)->Unit(benchmark::kMillisecond);

void BM_R7APanelFullRepaintRoutingPage(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
}
BENCHMARK(BM_R7APanelFullRepaintRoutingPage)->Unit(benchmark::kMillisecond);

void BM_R7APanelMeterReport(benchmark::State& state)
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
BENCHMARK(BM_R7APanelMeterReport)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
