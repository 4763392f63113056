// A full repaint of the H8Q panel's Panes tab at 840 x 700 with 100 partner-amplifier targets: the amplifier gain
// pane (its target list of 100 rows, each with two address cells and four channel boxes read from the device) and
// the amplifier source-select pane (a state of 100 targets, four cells each), with three users' names over the page
// list, repainted from the static layer and the pictures kept of unchanged lists. The figure also comes as a ratio
// to a copy of the back buffer (x_copy), the floor of any repaint.

#include "bench/BenchMain.h"
#include "bench/ViewCopy.h"
#include "bench/WallPanelBench.h"
#include "core/CCore.h"
#include "core/CUserInfo.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CH8QPanes.h"
#include "devices/wall/H8QParams.h"
#include "devices/wall/panel/CH8QControlPanel.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace h8q_panes_repaint_bench {

using WallPanelBench::kHeight;
using WallPanelBench::kWidth;
constexpr int kPanesBenchTargets = 100;

struct PanesBench {
    explicit PanesBench(std::int32_t paneCommand)
    {
        device = static_cast<CH8QDevice*>(
            core.AddDevice(std::make_unique<CH8QDevice>(&core, 405, 5, "Touch", CMACAddress()), 0, false));
        for (const char* name : {"Front desk", "Manager", "Technician"})
            device->AddUser(CUserInfo{name, 1234, 0});
        device->AddPage(paneCommand);
        // Every other target found by MAC, the rest by address; channels and sources vary.
        if (auto* gain = dynamic_cast<CH8QOVKGainChangeItemData*>(device->GetSelectedPane())) {
            for (int i = 0; i < kPanesBenchTargets; ++i) {
                COVKGainTarget t;
                if (i % 2 == 0)
                    t.ipAddress = {10, 0, std::uint8_t(i / 250), std::uint8_t(i % 250 + 1)};
                else
                    t.mac = CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, std::uint8_t(i));
                t.channelMask = std::uint32_t(i % 16);
                gain->targets.push_back(t);
            }
        }
        if (auto* source = dynamic_cast<CH8QOVKSourceSelectItemData*>(device->GetSelectedPane())) {
            COVKSourceSelectState state;
            state.name = "Lobby";
            for (int i = 0; i < kPanesBenchTargets; ++i) {
                COVKTarget t;
                if (i % 2 == 0)
                    t.ipAddress = {10, 0, std::uint8_t(i / 250), std::uint8_t(i % 250 + 1)};
                else
                    t.mac = CMACAddress(0x00, 0x1A, 0x2B, 0x3C, 0x4D, std::uint8_t(i));
                t.channel = i % 4 + 1;
                t.source = i % 24;
                state.targets.push_back(t);
            }
            source->states = {state, COVKSourceSelectState{"Hall", {}}};
        }
        panel = dynamic_cast<CH8QControlPanel*>(device->GetControlPanel());
        panel->Resize(kWidth, kHeight, CDC::GetScreenDC());
        panel->RefreshPage();
    }

    CCore core;
    CH8QDevice* device = nullptr;
    CH8QControlPanel* panel = nullptr;
};

void RunPanesRepaint(benchmark::State& state, std::int32_t paneCommand)
{
    PanesBench bench(paneCommand);
    const double copy = ViewCopySeconds(*bench.panel, kWidth, kHeight, 21);
    for (auto _ : state)
        bench.panel->RedrawVisible();
    const double full = MedianSeconds(11, [&] { bench.panel->RedrawVisible(); });
    state.counters["x_copy"] = copy > 0 ? full / copy : 0;
}

void BM_H8QPanesRepaintAmplifierGains(benchmark::State& state)
{
    RunPanesRepaint(state, H8Q_ADD_OVK_GAIN_CHANGE);
}
BENCHMARK(BM_H8QPanesRepaintAmplifierGains)->Unit(benchmark::kMillisecond);

void BM_H8QPanesRepaintAmplifierSources(benchmark::State& state)
{
    RunPanesRepaint(state, H8Q_ADD_OVK_SOURCE_SELECT);
}
BENCHMARK(BM_H8QPanesRepaintAmplifierSources)->Unit(benchmark::kMillisecond);

} // namespace h8q_panes_repaint_bench
