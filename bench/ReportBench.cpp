// A value change reaching a panel of controls bound to channels x 5 objects x 4 parameters (15 channels make 300
// controls, 60 make 1200): which controls it concerns, found by asking every control (the linear scan panels used
// to do) against the panel's address index. Only the finding differs; each found control answers its rectangle the
// same way in both.

#include "bench/BenchMain.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
