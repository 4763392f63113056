// The ZKN52 control panel at 840 x 700 (a 502: sixteen outputs, eight strips a page): building it, a full repaint of
// its EQ page with "Show Global EQ" on (the selected output's curve over the fifteen others'), the overlay repaint
// one level report causes on Outputs 1-8 (every meter moved), and the monitor tile's bar update after a report.
// The full repaint also comes as a ratio to a copy of the back buffer (x_copy), measured in the same run.

#include "bench/BenchMain.h"
#include "bench/FourInputPanelBench.h"
#include "bench/ViewCopy.h"
#include "controls/CBaseControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "devices/zkn52/CZKN52Device.h"
#include "devices/zkn52/panel/CZKN52ControlPanel.h"
#include "devices/zkn52/panel/CZKN52Tile.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zkn52_panel_bench {

// The panel size each Bench resizes to, also passed to ViewCopySeconds so that the x_copy ratio
// compares a repaint and a copy of the same area.
constexpr int kWidth = 840;
constexpr int kHeight = 700;
// The key given to every Metered device; each CParamAddress in the overlay bench carries it so
// that the addresses name this device.
constexpr int32_t kKey = 5;

// An online-looking device whose meters read what the bench reports.
class Metered : public CZKN52Device {
public:
    explicit Metered(CCore* owner) : CZKN52Device(owner, 502, kKey, "Bench", CMACAddress()) {}
    // The benches that turn it on turn it off again before their Bench goes out of scope.
    void SetOnline(bool online) { m_online = online; }
};

struct Bench {
    CCore core;
    Metered* device = nullptr;
    CZKN52ControlPanel* panel = nullptr;

    // The core owns the device it adds. The cast expects the device's own panel to be a
    // CZKN52ControlPanel, and the benches reach that panel through this pointer.
    explicit Bench(int page)
    {
        device = static_cast<Metered*>(core.AddDevice(std::make_unique<Metered>(&core), 0, false));
        panel = dynamic_cast<CZKN52ControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        panel->ShowPage(page);
        // One paint before any timing, so that the timed loops start from a drawn page and not
        // from the first paint.
        panel->RedrawVisible();
    }
    // Every output's level a few dB up or down from the last report, as the model applies one.
    void Report(int turn)
    {
        CZKN52Settings& s = device->GetCurrentSettings();
        for (int o = 0; o < CZKN52Device::kOutputs; ++o) {
            // Odd and even turns alternate, so every meter changes on every report. For example,
            // turn 1 gives output 0 -1800 and output 3 -1950, and turn 2 gives them -1200 and
            // -1350. Limiters swing between -200 and 0.
            s.levelMeters[std::size_t(o)].level = (turn % 2 ? -1800 : -1200) - o * 50;
            s.limiterMeters[std::size_t(o)].level = turn % 2 ? -200 : 0;
        }
    }
};

void BM_ZKN52PanelConstruction(benchmark::State& state)
{
    Bench bench(CZKN52ControlPanel::kPageOutputs1);
    for (auto _ : state) {
        // Each iteration builds and destroys a second panel for the same device. The Bench's own
        // panel only supplies the controls counter.
        auto panel = std::make_unique<CZKN52ControlPanel>(&bench.core, bench.device);
        benchmark::DoNotOptimize(panel.get());
    }
    state.counters["controls"] = double(bench.panel->GetMainList().size());
}

void BM_ZKN52PanelFullRepaintGlobalEQ(benchmark::State& state)
{
    Bench bench(CZKN52ControlPanel::kPageEQ);
    // Set before the extra repaint, so that the loop times steady repaints that already include
    // the other outputs' curves.
    bench.panel->ShowGlobalEQ(true);
    bench.panel->RedrawVisible();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
    // The copy time and the median repaint time each come from 9 runs on the same panel, so x_copy
    // is a unitless ratio.
    const double floor = ViewCopySeconds(*bench.panel, kWidth, kHeight, 9);
    state.counters["x_copy"] =
        MedianSeconds(9, [&] { benchmark::DoNotOptimize(bench.panel->RedrawVisible()); }) / floor;
}

void BM_ZKN52PanelLevelReportOverlay(benchmark::State& state)
{
    Bench bench(CZKN52ControlPanel::kPageOutputs1);
    bench.device->SetOnline(true);
    int turn = 0;
    int64_t pixels = 0;
    std::vector<CIntRect> dirty;
    for (auto _ : state) {
        bench.Report(++turn);
        dirty.clear();
        // Both meters of all outputs are addressed, which makes 32 calls per report; each call may
        // append rectangles to dirty.
        for (int o = 0; o < CZKN52Device::kOutputs; ++o)
            for (int32_t type : {CZKN52Device::kLevelMeter, CZKN52Device::kLimiterMeter}) {
                const CParamAddress level(kKey, o, type, 0, 0, 0);
                bench.panel->OnOverlayParameterChanged(&level, &dirty);
            }
        for (auto it = dirty.begin(); it != dirty.end(); ++it) {
            // Empty rectangles are skipped, and so are repeats of a rectangle already seen earlier
            // in the list, so each distinct area is painted once per report.
            if (it->Width() == 0 || it->Height() == 0 || std::find(dirty.begin(), it, *it) != it)
                continue;
            benchmark::DoNotOptimize(bench.panel->RedrawOverlay(&*it, true));
            // Only painted areas count; the counter then averages the pixels over iterations.
            pixels += int64_t(it->Width()) * it->Height();
        }
    }
    state.counters["pixels_per_report"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    bench.device->SetOnline(false);
}

void BM_ZKN52TileBarUpdate(benchmark::State& state)
{
    Bench bench(CZKN52ControlPanel::kPageOutputs1);
    bench.device->SetOnline(true);
    CZKN52Tile tile;
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, 300, 160);
    dc.SelectObject(&bitmap);
    {
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        // A full first draw, so that UpdateTileMeters later has drawn bars to compare the reported
        // levels against.
        tile.DrawTileProgress(*bench.device, &graphics, &dc, false, &origin);
    }
    // Called with no graphics or DC and the flag set, its return value is taken as the strip's
    // width; the height is 140 scaled for DPI.
    const CIntRect area(0, 0, tile.DrawTileProgress(*bench.device, nullptr, nullptr, true, nullptr), ScaleDpi(140));
    int turn = 0;
    int64_t bars = 0;
    std::vector<CIntRect> moved;
    for (auto _ : state) {
        bench.Report(++turn);
        moved.clear();
        // moved receives one rectangle per bar whose drawing changed, and bars_per_report averages
        // their count over iterations.
        tile.UpdateTileMeters(*bench.device, &dc, &area, moved);
        bars += int64_t(moved.size());
    }
    state.counters["bars_per_report"] = benchmark::Counter(double(bars), benchmark::Counter::kAvgIterations);
    // The bitmap is declared after the DC and so is destroyed first; deselecting it here means it
    // is no longer selected when that happens.
    dc.SelectObject(nullptr);
    bench.device->SetOnline(false);
}

// The registrar's lambda registers every benchmark of this file; the unit given to each matches
// the scale of what it times.
const BenchRegistrar kZKN52PanelBenchmarks([] {
    benchmark::RegisterBenchmark("BM_ZKN52PanelConstruction", BM_ZKN52PanelConstruction)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ZKN52PanelFullRepaintGlobalEQ", BM_ZKN52PanelFullRepaintGlobalEQ)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ZKN52PanelLevelReportOverlay", BM_ZKN52PanelLevelReportOverlay)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ZKN52TileBarUpdate", BM_ZKN52TileBarUpdate)->Unit(benchmark::kMicrosecond);
    // The shared FourInputPanelBench templates receive the model number, the page and the further
    // argument shown.
    benchmark::RegisterBenchmark("BM_ZKN52PanelValueChange",
                                 FourInputPanelBench::ValueChange<CZKN52Device, CZKN52ControlPanel>, 502,
                                 CZKN52ControlPanel::kPageOutputs1, 2)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ZKN52PanelEQDragStep",
                                 FourInputPanelBench::EQDragStep<CZKN52Device, CZKN52ControlPanel>, 502,
                                 CZKN52ControlPanel::kPageEQ, 0)
        ->Unit(benchmark::kMicrosecond);
});

} // namespace zkn52_panel_bench
