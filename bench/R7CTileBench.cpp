// The R7C's System Monitor tile: a meters-only redraw (the sixteen bars alone, as a level report repaints them)
// against the whole tile (bars, scale, name and frames), both into the same offscreen back buffer.

#include "BenchMain.h"

#include "controls/DrawingHelpers.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/r7c/panel/CR7CTile.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"

#include <memory>

namespace r7c_tile_bench {

// An R7C device that is shown online for as long as it exists.
class CBenchR7C : public CR7CDevice {
public:
    CBenchR7C(CCore* core) : CR7CDevice(core, kModel, 9, "Main hang left", CMACAddress()) { m_online = true; }
    ~CBenchR7C() override { m_online = false; }
};

struct TileBench {
    TileBench()
    {
        // The cast holds because the device added here is a CBenchR7C.
        device = static_cast<CBenchR7C*>(core.AddDevice(std::make_unique<CBenchR7C>(&core), 0, false));
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, 300, 160);
        // The bitmap is selected into the DC, so every draw of the tile lands in this 300 x 160
        // offscreen buffer.
        dc.SelectObject(&bitmap);
    }
    // Deselects the bitmap before the members are destroyed, so the DC never holds a destroyed
    // bitmap.
    ~TileBench() { dc.SelectObject(nullptr); }
    // Moves every level as a report does, a different height each turn.
    void Report(int turn)
    {
        for (int c = 0; c < 8; ++c) {
            // Odd and even turns alternate, so every level changes on each report: on turn 1,
            // channel 3 reads input -1800 - 150 = -1950 and output -900 - 150 = -1050.
            device->GetCurrentSettings().inputs[std::size_t(c)].levelMeter.level = (turn % 2 ? -1800 : -1200) - c * 50;
            device->GetCurrentSettings().outputs[std::size_t(c)].levelMeter.level = (turn % 2 ? -900 : -2400) - c * 50;
        }
    }

    // Declared first, so the core outlives the device pointer and the tile that draw from it.
    CCore core;
    CBenchR7C* device = nullptr;
    CR7CTile tile;
    CDC dc;
    CBitmap bitmap;
};

void BM_R7CMonitorTileFull(benchmark::State& state)
{
    TileBench bench;
    const CIntPoint origin(0, 0);
    int turn = 0;
    for (auto _ : state) {
        bench.Report(++turn);
        Gdiplus::Graphics graphics(&bench.dc);
        benchmark::DoNotOptimize(bench.tile.DrawTileProgress(*bench.device, &graphics, &bench.dc, false, &origin));
    }
}

void BM_R7CMonitorTileMetersOnly(benchmark::State& state)
{
    TileBench bench;
    {
        Gdiplus::Graphics graphics(&bench.dc);
        const CIntPoint origin(0, 0);
        // One full draw first, so the meters-only redraws paint over a complete tile.
        bench.tile.DrawTileProgress(*bench.device, &graphics, &bench.dc, false, &origin);
    }
    // With null targets and true, the call's result is used as the meter area's width; its height
    // is ScaleDpi(140).
    const CIntRect area(0, 0, bench.tile.DrawTileProgress(*bench.device, nullptr, nullptr, true, nullptr),
                        ScaleDpi(140));
    int turn = 0;
    for (auto _ : state) {
        bench.Report(++turn);
        benchmark::DoNotOptimize(bench.tile.DrawTileMeters(*bench.device, &bench.dc, &area));
    }
}

// Registers both benchmarks, reported in microseconds.
const BenchRegistrar kR7CTileBenchmarks([] {
    benchmark::RegisterBenchmark("BM_R7CMonitorTileFull", BM_R7CMonitorTileFull)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_R7CMonitorTileMetersOnly", BM_R7CMonitorTileMetersOnly)
        ->Unit(benchmark::kMicrosecond);
});

} // namespace r7c_tile_bench
