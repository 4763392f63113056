// A value change reaching a panel of controls bound to channels x 5 objects x 4 parameters (15 channels make 300
// controls, 60 make 1200): which controls it concerns, found by asking every control (the linear scan panels used
// to do) against the panel's address index. Only the finding differs; each found control answers its rectangle the
// same way in both.
//
// And the whole road of a device's level report, from the received frame to the repaint: a Q5M device online in
// the main window, the system monitor showing its tile and a floating panel with a meter per channel. Each
// iteration the device's receive handler takes one level report in which every level moves, and whatever the
// report posted to the main window is delivered, as the event loop would. "posts" counts what one report leaves
// queued for the main window behind the frame's own hand-off from the network thread.

#include "bench/BenchMain.h"
#include "bench/MonitorBench.h"
#include "app/CMainDlg.h"
#include "app/CMainView.h"
#include "comm/CDeviceMessage.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CMeterControl.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace report_bench {

constexpr int kObjects = 5;
constexpr int kParams = 4;
constexpr int32_t kDevice = 3;

class BoundControl : public CBaseControl {
public:
    BoundControl(CBaseControlPanel* parent, const CIntRect& r, const CParamAddress& address)
        : CBaseControl(parent, r.left, r.top, r.right, r.bottom, &address, 0)
    {}
    void Draw(CDC*, CGraphics*, const CIntRect*) override {}
    void OnMouse(int32_t, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t) override {}
    CIntRect OnParameterChanged(const CParamAddress*) override { return GetRedrawRect(); }
};

class ReportPanel : public CBaseControlPanel {
public:
    explicit ReportPanel(int channels) : CBaseControlPanel(nullptr)
    {
        int i = 0;
        for (int channel = 0; channel < channels; ++channel)
            for (int object = 0; object < kObjects; ++object)
                for (int param = 0; param < kParams; ++param, ++i) {
                    const int x = (i % 20) * 50, y = (i / 20) * 40;
                    AddControl(std::make_unique<BoundControl>(this, CIntRect(x, y, x + 46, y + 36),
                                                              CParamAddress(kDevice, channel, object, param, 0, 0)));
                }
    }
    std::string GetTitle() const override { return "Report"; }
};

// A parameter in the middle of the panel.
CParamAddress Reported(int channels)
{
    return CParamAddress(kDevice, channels / 2, kObjects / 2, 1, 0, 0);
}

// Reports the middle parameter of a panel of state.range(0) channels over and over, finding its controls with find.
template <class Find>
void Report(benchmark::State& state, Find find)
{
    ReportPanel panel(int(state.range(0)));
    const CParamAddress reported = Reported(int(state.range(0)));
    std::vector<CIntRect> dirty;
    for (auto _ : state) {
        dirty.clear();
        find(panel, reported, dirty);
        benchmark::DoNotOptimize(dirty.data());
    }
    state.counters["controls"] = double(panel.GetMainList().size());
    state.counters["found"] = double(dirty.size());
}

void BM_ReportLinearScan(benchmark::State& state)
{
    Report(state, [](ReportPanel& panel, const CParamAddress& reported, std::vector<CIntRect>& dirty) {
        for (CBaseControl* control : panel.GetMainList())
            if (control->Matches(&reported))
                dirty.push_back(control->OnParameterChanged(&reported));
    });
}
BENCHMARK(BM_ReportLinearScan)->Arg(15)->Arg(60);

void BM_ReportIndexed(benchmark::State& state)
{
    Report(state, [](ReportPanel& panel, const CParamAddress& reported, std::vector<CIntRect>& dirty) {
        panel.OnParameterChanged(&reported, &dirty);
    });
}
BENCHMARK(BM_ReportIndexed)->Arg(15)->Arg(60);

// A Q5M device shown online.
class COnlineQ5M : public CQ5MDevice {
public:
    COnlineQ5M(CCore* core, std::int32_t key) : CQ5MDevice(core, 201, key, "Stage", CMACAddress(), nullptr)
    {
        m_online = true;
    }
};

// A floating panel with one level meter per channel of the device.
class LevelPanel : public CBaseControlPanel {
public:
    LevelPanel(CCore* core, std::int32_t key) : CBaseControlPanel(core)
    {
        for (int channel = 0; channel < 12; ++channel) {
            const CParamAddress address(key, channel, 7, 0, 0, 0);
            const int x = 10 + channel * 24;
            AddControl(std::make_unique<CMeterControl>(this, &address, 0, 6000, x, 10, x + 16, 170),
                       CControlGroup::kOverlay);
        }
        SetPreferredSize(310, 180);
    }
    std::string GetTitle() const override { return "Levels"; }
};

// A level report of the Q5M: four inputs (word 4 * d) and eight outputs (word 32 + o) at `raw`, no gain reduction.
std::vector<std::uint8_t> LevelReport(std::uint32_t raw)
{
    std::vector<std::uint8_t> report(4 * 56, 0);
    auto put = [&report](int word, std::uint32_t value) {
        for (int b = 0; b < 4; ++b)
            report[std::size_t(4 * word + b)] = std::uint8_t(value >> (8 * b));
    };
    for (int d = 0; d < 4; ++d)
        put(4 * d, raw);
    for (int o = 0; o < 8; ++o) {
        put(24 + o, 16777216);
        put(32 + o, raw);
    }
    return report;
}

void BM_LevelReportToRepaint(benchmark::State& state)
{
    MonitorBenchWindow window("sondera-report-bench");
    if (!window.Created()) {
        state.SkipWithError("no main window");
        return;
    }
    CCore& core = window.Core();
    CQ5MDevice* device = static_cast<CQ5MDevice*>(
        core.AddDevice(std::make_unique<COnlineQ5M>(&core, core.GetFileProperties().TakeNextDeviceKey()), 0, false));
    LevelPanel panel(&core, device->GetKey());
    core.ShowDevicePanel(&panel);
    const std::vector<std::uint8_t> reports[2] = {LevelReport(8388608 / 4), LevelReport(8388608 / 40)};
    window.TimeReports(state, reports, [device](const std::vector<std::uint8_t>& report) {
        device->OnDeviceMessage(DEVCMD_POLL, std::int32_t(report.size()), report.data());
    });
    window.Dlg().ClearPanelWindows();
    core.RemoveOpenPanel(&panel);
}
BENCHMARK(BM_LevelReportToRepaint)->Unit(benchmark::kMicrosecond);

} // namespace report_bench
