// A 1000 x 700 panel of 200 level meters (20 x 10, each 16 x 60) over a model with one device. Every iteration
// all 200 levels move by 10 % (6 pixels), as one report of a device's meters does, and the panel shows them:
// through the overlay road (each meter asked for what changed and repainted over the back buffer, no background)
// against a full repaint of the panel.

#include "bench/BenchMain.h"
#include "comm/CDevice.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CMeterControl.h"
#include "core/CCore.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace meter_bench {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int32_t kDevice = 3;
constexpr int32_t kMeterObject = 9;

// Keeps the levels the benchmark sets.
class LevelDevice : public CDevice {
public:
    explicit LevelDevice(CCore* owner) : CDevice(owner, 219, kDevice, "Bench", CMACAddress()) {}

    std::map<int32_t, CParamValue> levels; // by channel

    SetResult SetValue(const CParamValue& value, bool, bool) override
    {
        levels[value.GetAddress().GetChannel()] = value;
        return SetResult::Taken;
    }
    CParamValue GetValue(const CParamAddress& address) override
    {
        const auto it = levels.find(address.GetChannel());
        if (address.GetParamId() != 3 || it == levels.end())
            return CParamValue(address, 0);
        return it->second;
    }
};

CParamAddress LevelOf(int channel)
{
    return CParamAddress(kDevice, channel, kMeterObject, 3, 0, 0);
}

class MeterPanel : public CBaseControlPanel {
public:
    explicit MeterPanel(CCore* core) : CBaseControlPanel(core)
    {
        const int w = kWidth / kColumns, h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int x = (i % kColumns) * w + 17, y = (i / kColumns) * h + 5;
            const CParamAddress address = LevelOf(i);
            AddControl(std::make_unique<CMeterControl>(this, &address, 0, 3000, x, y, x + 16, y + 60),
                       CControlGroup::kOverlay);
        }
        Resize(kWidth, kHeight, CDC::GetScreenDC());
    }
    std::string GetTitle() const override { return "Meters"; }
};

struct Bench {
    CCore core;
    LevelDevice* device;
    std::unique_ptr<MeterPanel> panel;
    int turn = 0;

    Bench()
    {
        device = static_cast<LevelDevice*>(core.AddDevice(std::make_unique<LevelDevice>(&core), 0, false));
        panel = std::make_unique<MeterPanel>(&core);
    }
    // Every meter's level moves between 40 % and 50 %; the panel hears of each as a device report.
    void Move(std::vector<CIntRect>& dirty)
    {
        const int32_t level = (++turn % 2) ? -1500 : -1800;
        for (int i = 0; i < kColumns * kRows; ++i) {
            device->levels[i] = CParamValue(LevelOf(i), level);
            const CParamAddress address = LevelOf(i);
            panel->OnOverlayParameterChanged(&address, &dirty);
        }
    }
};

void BM_MetersOverlayUpdate(benchmark::State& state)
{
    Bench bench;
    std::vector<CIntRect> dirty;
    int64_t pixels = 0;
    for (auto _ : state) {
        dirty.clear();
        bench.Move(dirty);
        for (const CIntRect& r : dirty) {
            benchmark::DoNotOptimize(bench.panel->RedrawOverlay(&r, true));
            pixels += int64_t(r.Width()) * r.Height();
        }
    }
    state.counters["meters"] = double(kColumns * kRows);
    state.counters["pixels_per_update"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MetersOverlayUpdate)->Unit(benchmark::kMicrosecond);

void BM_MetersFullRepaint(benchmark::State& state)
{
    Bench bench;
    std::vector<CIntRect> dirty;
    for (auto _ : state) {
        dirty.clear();
        bench.Move(dirty);
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
    }
    state.counters["meters"] = double(kColumns * kRows);
}
BENCHMARK(BM_MetersFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace meter_bench
