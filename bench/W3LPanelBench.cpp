// The W3L control panel at 840 x 700 in a system of 20 R7A processors, its gain-change page selected: a full
// repaint (with the static layer), and a refresh of the gain page as every edit of the page causes it (the
// "Gains Changed" list and the "Gains Available" tree refilled from the 20 devices' offers, the tree's open
// groups kept) followed by the repaint of the view. The full repaint also comes as a ratio to a copy of the back
// buffer (x_copy), the refresh as a ratio to the full repaint.

#include "bench/BenchMain.h"
#include "controls/CBaseControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "core/CCore.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/wall/panel/CW3LControlPanel.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kW3LBenchWidth = 840;
constexpr int kW3LBenchHeight = 700;
constexpr int kW3LBenchDevices = 20;

struct W3LBench {
    W3LBench()
    {
        for (int i = 0; i < kW3LBenchDevices; ++i) {
            const std::uint8_t mac[6] = {0x02, 0x10, 0x20, 0x30, 0x40, std::uint8_t(i + 1)};
            core.AddDevice(std::make_unique<CR7ADevice>(&core, 301, 100 + i, "Amp " + std::to_string(i + 1),
                                                        CMACAddress(mac), nullptr),
                           0, false);
        }
        device = static_cast<CW3LDevice*>(
            core.AddDevice(std::make_unique<CW3LDevice>(&core, 401, 5, "Wall", CMACAddress()), 0, false));
        auto gain = std::make_unique<CW3LGainChangeItemData>("Levels");
        for (int i = 0; i < 10; ++i) {
            CItemTarget t;
            t.mac = CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, std::uint8_t(i + 1));
            t.modelCode = 301;
            t.channel = 4;
            t.deviceKey = 100 + i;
            gain->gains.push_back(t);
        }
        device->SetPage(0, std::move(gain));
        device->SetSelectedPage(0);
        panel = dynamic_cast<CW3LControlPanel*>(device->GetControlPanel());
        panel->Resize(kW3LBenchWidth, kW3LBenchHeight, CDC::GetScreenDC());
    }

    CCore core;
    CW3LDevice* device = nullptr;
    CW3LControlPanel* panel = nullptr;
};

// The floor of a full repaint: the view copied out of the back buffer, as the host's paint handler does.
double W3LCopySeconds(W3LBench& bench)
{
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, kW3LBenchWidth, kW3LBenchHeight);
    dc.SelectObject(&bitmap);
    const CIntRect view(0, 0, kW3LBenchWidth, kW3LBenchHeight);
    return MedianSeconds(21, [&] {
        bench.panel->Blit(&dc, &view);
        benchmark::DoNotOptimize(dc.GetPixel(kW3LBenchWidth / 2, kW3LBenchHeight / 2));
    });
}

void BM_W3LPanelFullRepaint(benchmark::State& state)
{
    W3LBench bench;
    const double copy = W3LCopySeconds(bench);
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

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
