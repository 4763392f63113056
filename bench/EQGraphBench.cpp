// A channel of 16 EQ bands and crossovers in a parametric EQ graph whose plot is 1000 pixels wide: the full
// recompute and paint (every band's response computed again, as after a resize) against the repaint that one
// band's drag costs (that band computed again, the other curves summed from their cache over the copied
// background).

#include "bench/BenchMain.h"
#include "comm/dsp/CFilterObj.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CPEQControl.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace eq_graph_bench {

constexpr int kPlotWidth = 1000;
// The graph keeps a 40-pixel margin on each side of its plot.
constexpr int kGraphWidth = kPlotWidth + 80;
constexpr int kGraphHeight = 300;

class BenchPanel : public CBaseControlPanel {
public:
    BenchPanel() : CBaseControlPanel(nullptr) {}
    using CBaseControlPanel::AddControl;
    std::string GetTitle() const override { return "EQ bench"; }
};

struct Channel {
    Channel()
    {
        for (std::size_t i = 0; i < bands.size(); ++i) {
            CFilterObj& band = bands[i];
            band.type = int32_t(i % 9);
            band.frequency = int32_t(3000 + i * 120000);
            band.q = 150 + int32_t(i) * 20;
            band.gain = (i % 2 ? -1 : 1) * int32_t(300 + 50 * i);
        }
        bands[14].type = 108; // LR-24 high-pass
        bands[14].frequency = 4000;
        bands[15].type = 209; // BE-48 low-pass
        bands[15].frequency = 1800000;
        const CParamAddress address(1, 0, 3, 0, 0, 0);
        graph = panel.AddControl(
            std::make_unique<CPEQControl>(&panel, &address, CIntRect(0, 0, kGraphWidth, kGraphHeight)));
        for (const CFilterObj& band : bands)
            graph->AddBand(&band);
        panel.Resize(kGraphWidth, kGraphHeight, CDC::GetScreenDC());
    }

    BenchPanel panel;
    std::array<CFilterObj, 16> bands;
    CPEQControl* graph = nullptr;
};

void BM_PeqFullRecomputeAndPaint(benchmark::State& state)
{
    Channel channel;
    const CIntRect rect = channel.graph->GetControlRect();
    for (auto _ : state) {
        channel.graph->InvalidateBandCurves();
        channel.panel.Redraw(&rect, false, true);
    }
}
BENCHMARK(BM_PeqFullRecomputeAndPaint)->Unit(benchmark::kMicrosecond);

void BM_PeqRepaintAfterOneBandDrag(benchmark::State& state)
{
    Channel channel;
    const CParamAddress dragged(1, 0, 3, 2, 5, 0);
    int step = 0;
    for (auto _ : state) {
        channel.bands[5].frequency = 100000 + (++step % 50) * 1000;
        const CIntRect rect = channel.graph->OnParameterChanged(&dragged);
        channel.panel.Redraw(&rect, false, true);
    }
}
BENCHMARK(BM_PeqRepaintAfterOneBandDrag)->Unit(benchmark::kMicrosecond);

} // namespace eq_graph_bench
