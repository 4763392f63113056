// The X9 control panel at 1000 x 760 (a 4-output X9-226): building it, a full repaint of its Mixer page, the repaint
// one level report causes there (see FourInputPanelBench.h), and the system monitor strip's update of its bars for
// a level report.

#include "bench/FourInputPanelBench.h"
#include "devices/x9/CX9Device.h"
#include "devices/x9/X9Pages.h"
#include "devices/x9/panel/CX9ControlPanel.h"
#include "foundation/types/CIntPoint.h"
#include "panels/CDeviceTile.h"
#include "platform/Graphics.h"

namespace x9_panel_bench {

// An X9 that counts as online, so that its bars show the levels.
class OnlineX9 : public CX9Device {
public:
    explicit OnlineX9(CCore* core) : CX9Device(core, 226, FourInputPanelBench::kKey, "Bench", CMACAddress())
    {
        m_online = true;
    }
};

// One level report on the monitor strip: every bar moves, only the bars whose drawing changed are repainted.
void StripBarUpdate(benchmark::State& state)
{
    CCore core;
    auto* device = static_cast<CX9Device*>(core.AddDevice(std::make_unique<OnlineX9>(&core), 0, false));
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, 200, 160);
    dc.SelectObject(&bitmap);
    CDeviceTile& tile = CDeviceTile::For(*device);
    {
        Gdiplus::Graphics graphics(&dc);
        const CIntPoint origin(0, 0);
        tile.DrawTileProgress(*device, &graphics, &dc, false, &origin);
    }
    const CIntRect strip(0, 0, tile.DrawTileProgress(*device, nullptr, nullptr, true, nullptr), 140);
    int turn = 0;
    std::vector<CIntRect> moved;
    int64_t bars = 0;
    for (auto _ : state) {
        ++turn;
        for (int ch = 0; ch < device->GetChannelCount(); ++ch)
            device->GetCurrentSettings().levelMeters[std::size_t(ch)].level = (turn % 2 ? -1800 : -1200) - ch * 50;
        moved.clear();
        tile.UpdateTileMeters(*device, &dc, &strip, moved);
        bars += int64_t(moved.size());
    }
    state.counters["bars_per_report"] = benchmark::Counter(double(bars), benchmark::Counter::kAvgIterations);
    dc.SelectObject(nullptr);
}

const BenchRegistrar kX9PanelBenchmarks([] {
    FourInputPanelBench::Register<CX9Device, CX9ControlPanel>("BM_X9Panel", 226, X9Pages::kPageEQ);
    benchmark::RegisterBenchmark("BM_X9MonitorStripBarUpdate", StripBarUpdate)->Unit(benchmark::kMicrosecond);
});

} // namespace x9_panel_bench
