// The W3L control panel at 840 x 700 in a system of 20 R7A processors, its gain-change page selected: a full
// repaint (with the static layer), and a refresh of the gain page as every edit of the page causes it (the
// "Gains Changed" list and the "Gains Available" tree refilled from the 20 devices' offers, the tree's open
// groups kept) followed by the repaint of the view. The full repaint also comes as a ratio to a copy of the back
// buffer (x_copy), the refresh as a ratio to the full repaint.

#include "bench/BenchMain.h"
#include "bench/ViewCopy.h"
#include "bench/WallPanelBench.h"
#include "controls/CBaseControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "core/CCore.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CW3LControlPanel.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace w3l_panel_bench {

using namespace WallPanelBench;

struct W3LBench {
    W3LBench()
    {
        AddProcessors(core);
        device = static_cast<CW3LDevice*>(
            core.AddDevice(std::make_unique<CW3LDevice>(&core, 401, 5, "Wall", CMACAddress()), 0, false));
        auto gain = std::make_unique<CW3LGainChangeItemData>("Levels");
        gain->gains = GainTargets();
        device->SetPage(0, std::move(gain));
        device->SetSelectedPage(0);
        panel = dynamic_cast<CW3LControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
    }

    CCore core;
    CW3LDevice* device = nullptr;
    CW3LControlPanel* panel = nullptr;
};

void BM_W3LPanelFullRepaint(benchmark::State& state)
{
    W3LBench bench;
    const double copy = ViewCopySeconds(*bench.panel, kWidth, kHeight, 21);
    for (auto _ : state)
        bench.panel->RedrawVisible();
    const double full = MedianSeconds(11, [&] { bench.panel->RedrawVisible(); });
    state.counters["x_copy"] = copy > 0 ? full / copy : 0;
    state.counters["tree_rows"] = double(bench.panel->GainsTree()->GetRowCount());
}
BENCHMARK(BM_W3LPanelFullRepaint)->Unit(benchmark::kMillisecond);

void BM_W3LPanelGainPageRefresh(benchmark::State& state)
{
    W3LBench bench;
    for (auto _ : state) {
        bench.panel->RefreshPage();
        bench.panel->RedrawVisible();
    }
    const double full = MedianSeconds(11, [&] { bench.panel->RedrawVisible(); });
    const double refresh = MedianSeconds(11, [&] {
        bench.panel->RefreshPage();
        bench.panel->RedrawVisible();
    });
    state.counters["x_full_repaint"] = full > 0 ? refresh / full : 0;
}
BENCHMARK(BM_W3LPanelGainPageRefresh)->Unit(benchmark::kMillisecond);

} // namespace w3l_panel_bench
