// A 1000 x 700 system view holding 200 module boxes (10 x 20, named, two slots each) of one device, fitted so
// that every box shows: a full paint of the view against one step of dragging a box, which is the mouse move
// and the repaint of what it damaged, as the host window repaints it.

#include "bench/BenchMain.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CModuleObjectList.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CModuleObjectControl.h"
#include "panels/CSystemPanels.h"
#include "panels/CSystemView.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace system_view_bench {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kColumns = 10;
constexpr int kRows = 20;
constexpr int kObjects = kColumns * kRows;
constexpr int32_t kDevice = 4;

// A device that keeps module objects, as the families with modules do; everything else answers 0.
class ModuleDevice : public CDevice {
public:
    explicit ModuleDevice(CCore* owner) : CDevice(owner, 219, kDevice, "Bench", CMACAddress()), m_owner(owner) {}

    CModuleObjectList modules{kObjects};

    SetResult SetValue(const CParamValue& value, bool, bool) override
    {
        modules.SetValue(value, m_owner->GetSystemPanels(), GetMACAddress());
        return SetResult::Taken;
    }
    CParamValue GetValue(const CParamAddress& address) override
    {
        return modules.Holds(address) ? modules.GetValue(address) : CParamValue(address, 0);
    }

private:
    CCore* m_owner;
};

struct Bench {
    CCore core;
    CSystemView* view = nullptr;

    Bench()
    {
        core.AddDevice(std::make_unique<ModuleDevice>(&core), 0, false);
        using L = CModuleObjectList;
        for (int i = 0; i < kObjects; ++i) {
            const auto set = [&](int32_t property, CParamValue value) {
                core.SetParamValue(value.WithAddress(L::Address(kDevice, property, i)), CParamChange::NotSent(nullptr));
            };
            set(L::kPropName, CParamValue(CParamAddress(), "Module " + std::to_string(i + 1)));
            set(L::kPropSlotCount, CParamValue(CParamAddress(), 2, PVT_INTEGER));
            set(L::kPropSwitchedOn, CParamValue(CParamAddress(), 1, PVT_BOOL));
        }
        view = CSystemPanels::Of(core).GetSystemView();
        // Spread over the canvas with room between the boxes, so a short drag touches no neighbour.
        for (int i = 0; i < kObjects; ++i)
            view->GetBoxes()[size_t(i)]->SetPosition((i % kColumns) * 150, (i / kColumns) * 90);
        view->Resize(kWidth, kHeight, CDC::GetScreenDC());
        std::vector<CIntRect> dirty;
        view->OnKeyDown(CSystemView::kKeyFit, 0, &dirty);
    }
};

void BM_SystemViewFullPaint(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.view->RedrawVisible());
    state.counters["boxes"] = double(bench.view->GetBoxes().size());
    state.counters["zoom"] = double(bench.view->GetZoom());
}
BENCHMARK(BM_SystemViewFullPaint)->Unit(benchmark::kMicrosecond);

void BM_SystemViewDragStep(benchmark::State& state)
{
    Bench bench;
    // A box in the middle of the view, pressed at its centre; each step moves the pointer a few pixels away from
    // the press or back to it.
    const CIntRect r = bench.view->GetBoxes()[kColumns * (kRows / 2) + kColumns / 2]->GetControlRect();
    const CIntPoint press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::vector<CIntRect> dirty;
    bench.view->OnMouse(MOUSE_LBUTTONDOWN, &press, MK_LBUTTON, &dirty, 0);
    if (!bench.view->IsDraggingBox()) {
        state.SkipWithError("the press took no box");
        return;
    }
    int turn = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        const CIntPoint to = (++turn % 2) ? CIntPoint(press.x + 7, press.y + 4) : press;
        dirty.clear();
        bench.view->OnMouse(MOUSE_MOVE, &to, MK_LBUTTON, &dirty, 0);
        // The host repaints each rectangle once, however often it was reported.
        for (auto it = dirty.begin(); it != dirty.end(); ++it) {
            if (it->Width() == 0 || it->Height() == 0 || std::find(dirty.begin(), it, *it) != it)
                continue;
            benchmark::DoNotOptimize(bench.view->Redraw(&*it, true, true));
            pixels += int64_t(it->Width()) * it->Height();
        }
    }
    state.counters["pixels_per_step"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
    state.counters["view_pixels"] = double(kWidth) * kHeight;
    bench.view->OnMouse(MOUSE_LBUTTONUP, &press, 0, &dirty, 0);
}
BENCHMARK(BM_SystemViewDragStep)->Unit(benchmark::kMicrosecond);

} // namespace system_view_bench
