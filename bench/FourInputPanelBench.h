#pragma once
// The benchmarks of a four-input family's control panel at 1000 x 760: building it, a full repaint of its busiest
// page (the routing view of the main page: twelve strips, the matrix of 32 crosspoints, compressors and faders),
// from the static layer and the pictures kept of unchanged controls, from the static layer alone and drawn
// afresh, the repaint one level report causes there, every meter moved, as the main window applies a report (the
// values, then the meters' own strips), the repaint of one value change (a fader moved) and of one step of an EQ
// band's drag on the EQ page, as a host repaints what the user's action reported. Each figure also comes as a
// ratio to its floor measured in the same run: the full repaint to a copy of the back buffer (x_copy), a value
// change and a drag step to the full repaint (percent_of_full_repaint) and their repainted pixels to the view's
// (percent_of_view_pixels: a full repaint repaints the whole view). A family's bench program registers them under
// its own names.

#include "bench/BenchMain.h"
#include "bench/ViewCopy.h"
#include "controls/CBaseControl.h"
#include "controls/CPEQControl.h"
#include "controls/CFaderControl.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "foundation/Messages.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"
#include "platform/CWindow.h"
#include "platform/WinTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace FourInputPanelBench {

constexpr int kWidth = 1000;
constexpr int kHeight = 760;
constexpr int32_t kKey = 5;

// A device of the family whose meters show the levels the bench reports, online or not.
template <class Device>
class Metered : public Device {
public:
    // Families whose devices take a host pointer after the address get none.
    Metered(CCore* owner, int32_t model) requires
        std::is_constructible_v<Device, CCore*, int32_t, int32_t, const char*, CMACAddress, std::nullptr_t>
        : Device(owner, model, kKey, "Bench", CMACAddress(), nullptr)
    {}
    Metered(CCore* owner, int32_t model) requires(
        !std::is_constructible_v<Device, CCore*, int32_t, int32_t, const char*, CMACAddress, std::nullptr_t>)
        : Device(owner, model, kKey, "Bench", CMACAddress())
    {}

    std::array<int32_t, 12> levels{};

    CParamValue GetValue(const CParamAddress& address) override
    {
        if ((address.GetObjectType() == 7 || address.GetObjectType() == 8) && address.GetParamId() == 0 &&
            address.GetChannel() >= 0 && address.GetChannel() < 12)
            return CParamValue(address, levels[std::size_t(address.GetChannel())]);
        return Device::GetValue(address);
    }
};

// The main window's part: keeps the rectangles the model posts for the open panels.
class PostedRects : public CWindow {
public:
    std::vector<CIntRect> rects;

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_INVALIDATE_PANEL_RECT)
            if (const CIntRect* rect = GetPayload<CIntRect>())
                rects.push_back(*rect);
        return 0;
    }
};

// The device of the model in a system model, its panel open and shown at the bench size on the main page.
template <class Device, class Panel>
struct Bench {
    CCore core;
    PostedRects window;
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
        core.SetMainWindow(&window);
        core.AddOpenPanel(panel);
    }
    ~Bench() { core.SetMainWindow(nullptr); }

    // What the user's action posted for the panel, delivered as the event loop would.
    std::vector<CIntRect> TakePosted(std::vector<CIntRect>& dirty)
    {
        window.DrainPostedMessages();
        std::vector<CIntRect> all = dirty;
        all.insert(all.end(), window.rects.begin(), window.rects.end());
        window.rects.clear();
        return all;
    }
};

// The host's part of a user's action: every rectangle reported repainted, once each when coalesced as the main
// window's flush does, else once per report (each post its own repaint).
template <class Panel>
int64_t RedrawReported(Panel& panel, const std::vector<CIntRect>& dirty, bool coalesce = true)
{
    int64_t pixels = 0;
    for (auto it = dirty.begin(); it != dirty.end(); ++it) {
        if (it->Width() == 0 || it->Height() == 0 || (coalesce && std::find(dirty.begin(), it, *it) != it))
            continue;
        benchmark::DoNotOptimize(panel.Redraw(&*it, true, true));
        pixels += int64_t(it->Width()) * it->Height();
    }
    return pixels;
}

template <class Panel>
double MedianFullRepaint(Panel& panel)
{
    return MedianSeconds(9, [&] { benchmark::DoNotOptimize(panel.RedrawVisible()); });
}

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
void FullRepaint(benchmark::State& state, int32_t model, bool layer, bool keptPictures)
{
    Bench<Device, Panel> bench(model);
    bench.panel->SetStaticLayerCaching(layer);
    bench.panel->SetControlCaching(keptPictures);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.panel->RedrawVisible());
    const double floor = ViewCopySeconds(*bench.panel, kWidth, kHeight, 9);
    state.counters["x_copy"] = MedianFullRepaint(*bench.panel) / floor;
}

// One value change as the user makes it: a fader's gain set from the panel, the host repainting what it reported.
// The fader is the channel's, on the page that shows it.
template <class Device, class Panel>
void ValueChange(benchmark::State& state, int32_t model, int page, int channel)
{
    Bench<Device, Panel> bench(model);
    bench.panel->ShowPage(page);
    bench.panel->RedrawVisible();
    const CFaderControl* fader = bench.panel->GetChannel(channel).fader;
    const CParamAddress address = fader->GetAddress();
    int turn = 0;
    std::vector<CIntRect> dirty;
    const auto change = [&](bool coalesce) {
        dirty.clear();
        bench.core.SetParamValue(CParamValue(address, (++turn % 2) ? -1200 : -600),
                                 CParamChange::FromPanel(bench.panel, &dirty));
        return RedrawReported(*bench.panel, bench.TakePosted(dirty), coalesce);
    };
    int64_t pixels = 0;
    for (auto _ : state)
        pixels += change(true);
    state.counters["pixels_per_change"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    state.counters["percent_of_view_pixels"] =
        benchmark::Counter(100.0 * double(pixels) / (double(kWidth) * kHeight), benchmark::Counter::kAvgIterations);
    const double full = MedianFullRepaint(*bench.panel);
    state.counters["percent_of_full_repaint"] = 100.0 * MedianSeconds(9, [&] { change(true); }) / full;
}

// One step of a drag of an EQ band's handle on the EQ page: the mouse moves the band in gain and frequency at once.
// Families whose EQ page shows the selected channel's graph have that channel selected first.
template <class Device, class Panel>
void EQDragStep(benchmark::State& state, int32_t model, int eqPage, int channel)
{
    Bench<Device, Panel> bench(model);
    if (channel != 0)
        bench.panel->SelectChannel(channel);
    bench.panel->ShowPage(eqPage);
    bench.panel->RedrawVisible();
    const CEQGraphControl* graph = bench.panel->GetChannel(channel).peq;
    // The user finds a handle by pressing on it: the first point of the graph whose press selects a band.
    const CIntRect area = graph->GetControlRect();
    std::vector<CIntRect> dirty;
    CIntPoint handle(-1, -1);
    for (int y = area.top; y < area.bottom && handle.x < 0; y += 3)
        for (int x = area.left; x < area.right && handle.x < 0; x += 3) {
            const CIntPoint p(x, y);
            bench.panel->OnMouse(MOUSE_LBUTTONDOWN, &p, MK_LBUTTON, &dirty, 0);
            if (graph->GetSelectedBand() >= 0)
                handle = p;
            else
                bench.panel->OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
        }
    if (handle.x < 0) {
        state.SkipWithError("no band handle found");
        return;
    }
    bench.TakePosted(dirty);
    int turn = 0;
    const auto step = [&](bool coalesce) {
        dirty.clear();
        const int d = (++turn % 2) ? 12 : 0;
        const CIntPoint to(handle.x + d, handle.y - d);
        bench.panel->OnMouse(MOUSE_MOVE, &to, MK_LBUTTON, &dirty, 0);
        return RedrawReported(*bench.panel, bench.TakePosted(dirty), coalesce);
    };
    int64_t pixels = 0;
    for (auto _ : state)
        pixels += step(true);
    state.counters["pixels_per_step"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    state.counters["percent_of_view_pixels"] =
        benchmark::Counter(100.0 * double(pixels) / (double(kWidth) * kHeight), benchmark::Counter::kAvgIterations);
    const double full = MedianFullRepaint(*bench.panel);
    state.counters["percent_of_full_repaint"] = 100.0 * MedianSeconds(9, [&] { step(true); }) / full;
    // Each post repainted on its own, as the main window did before it flushed once per turn.
    state.counters["percent_uncoalesced"] = 100.0 * MedianSeconds(9, [&] { step(false); }) / full;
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

// Registers the benchmarks as <prefix>Construction, <prefix>FullRepaintRoutingPage (from the static layer and the
// pictures kept of unchanged controls), <prefix>FullRepaintRoutingPageStaticLayerOnly (every control drawn over
// the static layer), <prefix>FullRepaintRoutingPageDrawnAfresh, <prefix>MeterReport, <prefix>ValueChange and
// <prefix>EQDragStep, on a device of the model whose EQ page is eqPage.
template <class Device, class Panel>
void Register(const std::string& prefix, int32_t model, int eqPage)
{
    benchmark::RegisterBenchmark((prefix + "Construction").c_str(), Construction<Device, Panel>, model)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "FullRepaintRoutingPage").c_str(), FullRepaint<Device, Panel>, model, true,
                                 true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "FullRepaintRoutingPageStaticLayerOnly").c_str(), FullRepaint<Device, Panel>,
                                 model, true, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "FullRepaintRoutingPageDrawnAfresh").c_str(), FullRepaint<Device, Panel>,
                                 model, false, false)
        ->Unit(benchmark::kMillisecond);
    // The third strip's fader on the main page; the first channel's EQ graph.
    benchmark::RegisterBenchmark((prefix + "ValueChange").c_str(), ValueChange<Device, Panel>, model, 0, 2)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((prefix + "EQDragStep").c_str(), EQDragStep<Device, Panel>, model, eqPage, 0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((prefix + "MeterReport").c_str(), MeterReport<Device, Panel>, model)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace FourInputPanelBench
