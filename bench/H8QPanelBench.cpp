// One pane write of the H8Q panel, its whole path, in a system of 20 R7A processors: a gain taken from the
// "Gains Available" tree and added to the selected gain-change pane through the system's parameter access, then
// removed again. Each write changes the pane, lays the panel out again on its current tab, refills the gain
// editor's list and tree from the 20 devices' offers (the tree's open groups kept), reads every shown value again
// and queues the pane for the controller. Also as a ratio to a full repaint of the panel (x_full_repaint).

#include "bench/BenchMain.h"
#include "bench/WallPanelBench.h"
#include "controls/CBaseControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/panel/CH8QControlPanel.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

namespace h8q_panel_bench {

using namespace WallPanelBench;

struct H8QBench {
    H8QBench()
    {
        AddProcessors(core);
        device = static_cast<CH8QDevice*>(
            core.AddDevice(std::make_unique<CH8QDevice>(&core, 405, 5, "Touch", CMACAddress()), 0, false));
        device->AddPage(H8Q_ADD_GAIN_CHANGE);
        dynamic_cast<CH8QGainChangeItemData*>(device->GetSelectedPane())->targets = GainTargets();
        panel = dynamic_cast<CH8QControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        // The first device and its first group open, a point of it chosen, as a user would have them.
        CDeviceGainTreeviewControl& tree = *panel->GainsTree();
        std::vector<bool> shown = tree.GetVisibleFlags();
        for (std::size_t i = 0; i < shown.size() && i < 40; ++i)
            shown[i] = true;
        tree.SetVisibleFlags(shown);
        for (int row = 0; row < tree.GetRowCount(); ++row)
            if (tree.GetVisibleNode(row)->kind == CDeviceTreeNode::POINT) {
                chosen = tree.GetVisibleNode(row)->target;
                break;
            }
    }

    // Adds the chosen point and removes it again: two pane writes.
    void WriteTwice()
    {
        device->GetEditorRows().offeredGain = chosen;
        core.SetParamValue(CParamValue(CParamAddress(5, -1, 0, WALL_PARAM_ADD_GAIN, 0, 0), 1, PVT_INTEGER),
                           CParamChange{});
        auto* gain = dynamic_cast<CH8QGainChangeItemData*>(device->GetSelectedPane());
        device->GetEditorRows().gains = std::int32_t(gain->targets.size()) - 1;
        core.SetParamValue(CParamValue(CParamAddress(5, -1, 0, WALL_PARAM_REMOVE_GAIN, 0, 0), 1, PVT_INTEGER),
                           CParamChange{});
        // What a connection would send is dropped, so the queue does not grow.
        std::lock_guard lock(device->GetMutex());
        device->ClearQueue();
    }

    CCore core;
    CH8QDevice* device = nullptr;
    CH8QControlPanel* panel = nullptr;
    CItemTarget chosen;
};

void BM_H8QPaneWrite(benchmark::State& state)
{
    H8QBench bench;
    for (auto _ : state)
        bench.WriteTwice();
    const double full = MedianSeconds(11, [&] { bench.panel->RedrawVisible(); });
    const double write = MedianSeconds(11, [&] { bench.WriteTwice(); }) / 2;
    state.counters["x_full_repaint"] = full > 0 ? write / full : 0;
    state.counters["tree_rows"] = double(bench.panel->GainsTree()->GetRowCount());
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_H8QPaneWrite)->Unit(benchmark::kMillisecond);

} // namespace h8q_panel_bench
