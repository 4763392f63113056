// The R7C control panel at 840 x 700: building it, a full repaint of the Output Proc page from the static layer
// (also as a ratio to a copy of the back buffer, x_copy, measured in the same run), and the overlay repaint one
// level report causes there (every channel's level and every output's reduction moved; the page shows output 1's).

#include "bench/BenchMain.h"
#include "bench/ViewCopy.h"
#include "controls/CBaseControl.h"
#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CControlPanel.h"
#include "devices/r7c/panel/R7CViews.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace r7c_panel_bench {

// The R7C panel is 840 px wide, narrower than the other panels' 1000.
constexpr int kR7CWidth = 840;
constexpr int kR7CHeight = 700;
// The key of the bench device; the parameter addresses in the overlay bench must use it to reach
// that device.
constexpr int32_t kR7CKey = 5;

// An online-looking device, so that the meters take the values the bench reports.
class MeteredR7C : public CR7CDevice {
public:
    explicit MeteredR7C(CCore* owner) : CR7CDevice(owner, kModel, kR7CKey, "Bench", CMACAddress()) {}
    void SetOnline(bool online) { m_online = online; }
};

// The core owns the device; the panel pointer is the device's own control panel, and the bench
// does not own it.
struct R7CBench {
    CCore core;
    MeteredR7C* device = nullptr;
    CR7CControlPanel* panel = nullptr;

    R7CBench()
    {
        // Runs before the device and its panel are made.
        RegisterR7CViews(CFamilyViewRegistry::Instance());
        device = static_cast<MeteredR7C*>(core.AddDevice(std::make_unique<MeteredR7C>(&core), 0, false));
        // A panel of any other class gives null here, and the next line would fail.
        panel = dynamic_cast<CR7CControlPanel*>(device->GetControlPanel());
        panel->Resize(kR7CWidth, kR7CHeight, CDC::GetScreenDC());
        // Channels below kInputs are inputs, so kInputs selects output 1.
        device->GetPanelState().selectedChannel = CR7CDevice::kInputs;
        panel->ShowPage(CR7CPanelState::kOutputProc);
        // The first repaint runs before any timing starts.
        panel->RedrawVisible();
    }
};

void BM_R7CPanelConstruction(benchmark::State& state)
{
    R7CBench bench;
    for (auto _ : state) {
        // Each iteration builds and then destroys a second panel for the same device, leaving the
        // bench's own panel untouched.
        auto panel = std::make_unique<CR7CControlPanel>(&bench.core, bench.device);
        benchmark::DoNotOptimize(panel.get());
    }
    state.counters["controls"] = double(bench.panel->GetMainList().size());
}

void BM_R7CPanelFullRepaintOutputProc(benchmark::State& state)
{
    R7CBench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
    // x_copy is the median of 9 repaints divided by the time to copy a back buffer of the same
    // size: a 6 ms repaint against a 0.5 ms copy gives 12.
    const double floor = ViewCopySeconds(*bench.panel, kR7CWidth, kR7CHeight, 9);
    state.counters["x_copy"] =
        MedianSeconds(9, [&] { benchmark::DoNotOptimize(bench.panel->RedrawVisible()); }) / floor;
}

void BM_R7CPanelLevelReportOverlay(benchmark::State& state)
{
    R7CBench bench;
    bench.device->SetOnline(true);
    int turn = 0;
    int64_t pixels = 0;
    std::vector<CIntRect> dirty;
    for (auto _ : state) {
        ++turn;
        dirty.clear();
        for (int ch = 0; ch < CR7CDevice::kChannels; ++ch) {
            // Levels alternate between reports: channel 3 reads -1950 on odd turns and -1350 on
            // even ones, so every channel's value changes each time.
            const CParamValue level(CParamAddress(kR7CKey, ch, 7, 0, 0, 0), (turn % 2 ? -1800 : -1200) - ch * 50);
            // The model takes the value before the panel hears of it, so the overlay draws the new
            // level.
            bench.core.ApplyParamToDevice(level, nullptr);
            bench.panel->OnOverlayParameterChanged(&level.GetAddress(), &dirty);
            // Only outputs have a reduction, which toggles between 200 and 0.
            if (ch < CR7CDevice::kInputs)
                continue;
            const CParamValue reduction(CParamAddress(kR7CKey, ch, 8, 0, 0, 0), turn % 2 ? 200 : 0);
            bench.core.ApplyParamToDevice(reduction, nullptr);
            bench.panel->OnOverlayParameterChanged(&reduction.GetAddress(), &dirty);
        }
        for (auto it = dirty.begin(); it != dirty.end(); ++it) {
            // Skips empty rectangles and any rectangle already found earlier in the list, so each
            // area is repainted once per report.
            if (it->Width() == 0 || it->Height() == 0 || std::find(dirty.begin(), it, *it) != it)
                continue;
            benchmark::DoNotOptimize(bench.panel->RedrawOverlay(&*it, true));
            pixels += int64_t(it->Width()) * it->Height();
        }
    }
    // Dividing by the number of iterations gives the pixels repainted for one report.
    state.counters["pixels_per_report"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    bench.device->SetOnline(false);
}

const BenchRegistrar kR7CPanelBenchmarks([] {
    benchmark::RegisterBenchmark("BM_R7CPanelConstruction", BM_R7CPanelConstruction)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_R7CPanelFullRepaintOutputProc", BM_R7CPanelFullRepaintOutputProc)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_R7CPanelLevelReportOverlay", BM_R7CPanelLevelReportOverlay)
        ->Unit(benchmark::kMicrosecond);
});

} // namespace r7c_panel_bench
