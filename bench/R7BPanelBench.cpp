// The R7B control panel at 1000 x 700 (a 501: eight inputs, eight outputs, sixteen strips): building it, a full
// repaint of its output EQ page (sixteen bands' columns and the graph), the overlay repaint one level report
// causes on the Mixer page of an amplifier model (every meter moved), and the repaint of the monitor tile's bars.
// Each repaint also comes as a ratio to a copy of the back buffer (x_copy), measured in the same run.

#include "bench/BenchMain.h"
#include "bench/FourInputPanelBench.h"
#include "bench/ViewCopy.h"
#include "controls/CBaseControl.h"
#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7b/panel/CR7BControlPanel.h"
#include "devices/r7b/panel/CR7BTile.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace r7b_panel_bench {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int32_t kKey = 5;

// An online-looking device whose meters read what the bench reports.
class Metered : public CR7BDevice {
public:
    Metered(CCore* owner, int32_t model) : CR7BDevice(owner, model, kKey, "Bench", CMACAddress()) {}
    void SetOnline(bool online) { m_online = online; }
};

struct Bench {
    CCore core;
    Metered* device = nullptr;
    CR7BControlPanel* panel = nullptr;

    Bench(int32_t model, int page, int channel = 0)
    {
        device = static_cast<Metered*>(core.AddDevice(std::make_unique<Metered>(&core, model), 0, false));
        panel = dynamic_cast<CR7BControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        panel->ShowPage(page);
        panel->SelectChannel(channel);
        panel->ShowPage(page);
        panel->RedrawVisible();
    }
};

void BM_R7BPanelConstruction(benchmark::State& state)
{
    Bench bench(501, CR7BControlPanel::kPageInputs);
    for (auto _ : state) {
        auto panel = std::make_unique<CR7BControlPanel>(&bench.core, bench.device);
        benchmark::DoNotOptimize(panel.get());
    }
    state.counters["controls"] = double(bench.panel->GetMainList().size());
}

void BM_R7BPanelFullRepaintOutputEQPage(benchmark::State& state)
{
    Bench bench(501, CR7BControlPanel::kPageEQ, 9);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
    const double floor = ViewCopySeconds(*bench.panel, kWidth, kHeight, 9);
    state.counters["x_copy"] =
        MedianSeconds(9, [&] { benchmark::DoNotOptimize(bench.panel->RedrawVisible()); }) / floor;
}

void BM_R7BPanelLevelReportOverlay(benchmark::State& state)
{
    Bench bench(521, CR7BControlPanel::kPageMixer);
    bench.device->SetOnline(true);
    int turn = 0;
    int64_t pixels = 0;
    std::vector<CIntRect> dirty;
    for (auto _ : state) {
        // Every meter moves by a few dB each report, up and down in turn, as the model applies a report.
        ++turn;
        dirty.clear();
        for (int ch = 0; ch < CR7BControlPanel::kChannelSlots; ++ch) {
            bench.device->m_settings.levelMeters[std::size_t(ch)].level = (turn % 2 ? -1800 : -1200) - ch * 50;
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
    bench.device->SetOnline(false);
}

void BM_R7BTileBars(benchmark::State& state)
{
    Bench bench(501, CR7BControlPanel::kPageInputs);
    bench.device->SetOnline(true);
    CR7BTile tile;
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, 300, 160);
    dc.SelectObject(&bitmap);
    {
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        tile.DrawTileProgress(*bench.device, &graphics, &dc, false, &origin);
    }
    const CIntRect area(0, 0, tile.DrawTileProgress(*bench.device, nullptr, nullptr, true, nullptr), ScaleDpi(140));
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        for (int ch = 0; ch < CR7BControlPanel::kChannelSlots; ++ch)
            bench.device->m_settings.levelMeters[std::size_t(ch)].level = (turn % 2 ? -1800 : -1200) - ch * 50;
        benchmark::DoNotOptimize(tile.DrawTileMeters(*bench.device, &dc, &area));
    }
    dc.SelectObject(nullptr);
    bench.device->SetOnline(false);
}

const BenchRegistrar kR7BPanelBenchmarks([] {
    benchmark::RegisterBenchmark("BM_R7BPanelConstruction", BM_R7BPanelConstruction)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_R7BPanelFullRepaintOutputEQPage", BM_R7BPanelFullRepaintOutputEQPage)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_R7BPanelLevelReportOverlay", BM_R7BPanelLevelReportOverlay)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_R7BTileBars", BM_R7BTileBars)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_R7BPanelValueChange",
                                 FourInputPanelBench::ValueChange<CR7BDevice, CR7BControlPanel>, 501,
                                 CR7BControlPanel::kPageInputs, 2)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_R7BPanelEQDragStep", FourInputPanelBench::EQDragStep<CR7BDevice, CR7BControlPanel>,
                                 501, CR7BControlPanel::kPageEQ, 9)
        ->Unit(benchmark::kMicrosecond);
});

} // namespace r7b_panel_bench
