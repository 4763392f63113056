// A 1000 x 700 panel of 300 value fields (a rounded box with a value text each): a full repaint of the panel into
// its back buffer against the repaint of one field's rectangle, which is what a value change costs.

#include "bench/BenchMain.h"
#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace panel_bench {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kColumns = 20;
constexpr int kRows = 15;

class FieldControl : public CBaseControl {
public:
    FieldControl(CBaseControlPanel* parent, const CIntRect& r, int index)
        : CBaseControl(parent, r.left, r.top, r.right, r.bottom, nullptr, 0),
          m_text(std::to_string(-index / 10) + "." + std::to_string(index % 10) + " dB")
    {}

    void Draw(CDC*, CGraphics* graphics, const CIntRect*) override
    {
        static const CColour box(0xFF303848), frame(0xFF8090A0), text(0xFFFFFFFF);
        FillRoundRect(graphics, &m_rect, 4, &box);
        DrawRoundRect(graphics, &m_rect, 4, 1, &frame);
        DrawTextInRect(graphics, &m_rect, "Oxygen", 9, m_text, 0, &text);
    }
    void OnMouse(int32_t, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t) override {}
    CIntRect OnParameterChanged(const CParamAddress*) override { return GetRedrawRect(); }

private:
    std::string m_text;
};

class BenchPanel : public CBaseControlPanel {
public:
    BenchPanel() : CBaseControlPanel(nullptr)
    {
        const int w = kWidth / kColumns, h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int x = (i % kColumns) * w, y = (i / kColumns) * h;
            AddControl(std::make_unique<FieldControl>(this, CIntRect(x + 3, y + 3, x + w - 3, y + h - 3), i));
        }
        Resize(kWidth, kHeight, CDC::GetScreenDC());
    }
    std::string GetTitle() const override { return "Bench"; }
};

void BM_FullRepaint(benchmark::State& state)
{
    BenchPanel panel;
    const CIntRect all(0, 0, kWidth, kHeight);
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.Redraw(&all, true, true));
    state.counters["controls"] = double(panel.GetMainList().size());
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_OneControlRepaint(benchmark::State& state)
{
    BenchPanel panel;
    // A field in the middle of the panel, as a value change reports it.
    const CIntRect one = panel.GetMainList()[kColumns * (kRows / 2) + kColumns / 2]->GetRedrawRect();
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.Redraw(&one, true, true));
}
BENCHMARK(BM_OneControlRepaint)->Unit(benchmark::kMicrosecond);

} // namespace panel_bench
