#pragma once
// The benchmarks of a four-input family's control panel at 1000 x 760: building it, a full repaint of its busiest
// page (the routing view of the main page: twelve strips, the matrix of 32 crosspoints, compressors and faders)
// and the repaint one level report causes there, every meter moved, as the main window applies a report (the
// values, then the meters' own strips). A family's bench program registers them under its own names.

#include "bench/BenchMain.h"
#include "core/CCore.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace FourInputPanelBench {

constexpr int kWidth = 1000;
constexpr int kHeight = 760;
constexpr int32_t kKey = 5;

// A device of the family whose meters show the levels the bench reports, online or not.
template <class Device>
class Metered : public Device {
public:
    Metered(CCore* owner, int32_t model) : Device(owner, model, kKey, "Bench", CMACAddress(), nullptr) {}

    std::array<int32_t, 12> levels{};

    CParamValue GetValue(const CParamAddress& address) override
    {
        if ((address.GetObjectType() == 7 || address.GetObjectType() == 8) && address.GetParamId() == 0 &&
            address.GetChannel() >= 0 && address.GetChannel() < 12)
            return CParamValue(address, levels[std::size_t(address.GetChannel())]);
        return Device::GetValue(address);
    }
};

// The device of the model in a system model, its panel shown at the bench size on the main page.
template <class Device, class Panel>
struct Bench {
    CCore core;
    Metered<Device>* device = nullptr;
    Panel* panel = nullptr;

    explicit Bench(int32_t model)
    {
        device =
            static_cast<Metered<Device>*>(core.AddDevice(std::make_unique<Metered<Device>>(&core, model), 0, false));
        panel = dynamic_cast<Panel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        panel->ShowPage(0);
        panel->RedrawVisible();
    }
};

template <class Device, class Panel>
void Construction(benchmark::State& state, int32_t model)
{
    Bench<Device, Panel> bench(model);
    for (auto _ : state) {
        auto panel = std::make_unique<Panel>(&bench.core, bench.device);
        benchmark::DoNotOptimize(panel.get());
    }
    state.counters["controls"] = double(bench.panel->GetMainList().size());
}

template <class Device, class Panel>
void FullRepaint(benchmark::State& state, int32_t model)
{
    Bench<Device, Panel> bench(model);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
}

template <class Device, class Panel>
void MeterReport(benchmark::State& state, int32_t model)
{
    Bench<Device, Panel> bench(model);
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

// Registers the three benchmarks as <prefix>Construction, <prefix>FullRepaintRoutingPage and <prefix>MeterReport,
// on a device of the model.
template <class Device, class Panel>
void Register(const std::string& prefix, int32_t model)
{
    benchmark::RegisterBenchmark((prefix + "Construction").c_str(), Construction<Device, Panel>, model)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "FullRepaintRoutingPage").c_str(), FullRepaint<Device, Panel>, model)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "MeterReport").c_str(), MeterReport<Device, Panel>, model)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace FourInputPanelBench
