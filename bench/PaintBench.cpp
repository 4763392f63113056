// Paints a 1000 x 700 panel of 300 mixed primitives and texts into a back buffer, the way a
// full repaint of a device panel does.

#include "bench/BenchMain.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"
#include "platform/StringFormat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace Gdiplus;

namespace paint_bench {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// Fills the background, then draws 50 cells on a 10 x 5 grid of 100 x 140 px cells; the last row
// starts at y 560 and its meter ends at y 690, inside the 700 px height.
void PaintPanel(Graphics& g, const Font& font)
{
    // The brush's rectangle reaches 2 px past every edge, so the filled 0..1000 x 0..700 area lies
    // wholly inside the gradient's span.
    LinearGradientBrush background(RectF(-2, -2, kWidth + 4, kHeight + 4), Color(0xFF282828), Color(0xFF260818),
                                   LinearGradientModeVertical);
    // A triangular blend with focus 0.5 runs from the first colour at the top, to the second at
    // mid-height, and back to the first at the bottom.
    background.SetBlendTriangularShape(0.5f, 1.0f);
    g.FillRectangle(&background, 0, 0, kWidth, kHeight);

    SolidBrush fill(Color(0xFF811B50));
    SolidBrush text(Color(0xFFFFFFFF));
    Pen frame(Color(0xFFC8C8C8), 1.0f);
    Pen inset(Color(0xFF4080FF), 2.0f);
    // Inset alignment keeps the 2 px border inside the rounded path, not straddling it.
    inset.SetAlignment(PenAlignmentInset);
    StringFormat centred(StringFormatFlagsNoWrap);
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);

    // 50 cells of six primitives each: 300 in all.
    for (int i = 0; i < 50; ++i) {
        // Cell i sits at column i % 10 and row i / 10: for i = 23, x = 300 and y = 280.
        REAL x = REAL((i % 10) * 100);
        REAL y = REAL((i / 10) * 140);
        GraphicsPath round;
        // Four 12 px corner arcs, joined by the path, make a rounded box from (x+4, y+4) to (x+96,
        // y+56).
        round.AddArc(x + 4, y + 4, 12, 12, 180, 90);
        round.AddArc(x + 84, y + 4, 12, 12, 270, 90);
        round.AddArc(x + 84, y + 44, 12, 12, 0, 90);
        round.AddArc(x + 4, y + 44, 12, 12, 90, 90);
        round.CloseFigure();
        g.FillPath(&fill, &round);
        g.DrawPath(&inset, &round);

        // The gradient runs from red at y+60 to green at y+131, one past the meter's bottom at
        // y+130.
        LinearGradientBrush meter(PointF(0, y + 60), PointF(0, y + 131), Color(0xFFFF0000), Color(0xFF008000));
        g.FillRectangle(&meter, x + 10, y + 60, 8, 70);
        g.DrawEllipse(&frame, x + 40, y + 70, 40, 40);
        g.DrawLine(&frame, x + 60, y + 90, x + 75, y + 78);
        // The text is centred both ways in the 100 x 52 rectangle over the rounded box, and never
        // wraps.
        g.DrawString("Gain " + std::to_string(i) + " dB", &font, RectF(x, y + 4, 100, 52), &centred, &text);
    }
}

void BM_PaintPanel(benchmark::State& state)
{
    CDC dc;
    CBitmap bitmap;
    // Painting goes into a 1000 x 700 memory bitmap, not onto the screen.
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    dc.SelectObject(&bitmap);
    Graphics g(&dc);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    Font font("Oxygen", 8.5f, FontStyleRegular, UnitPoint);
    for (auto _ : state) {
        PaintPanel(g, font);
        benchmark::DoNotOptimize(dc.GetPixel(500, 350)); // makes the painting finish
    }
    // SONDERA_BENCH_PNG=<file> keeps a picture of the panel to look at.
    if (const char* png = std::getenv("SONDERA_BENCH_PNG"))
        dc.SaveAsPng(png);
}
BENCHMARK(BM_PaintPanel)->Unit(benchmark::kMillisecond);

} // namespace paint_bench
