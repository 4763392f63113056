#pragma once
// The floor every panel repaint figure of the benches is given against: the view copied out of the panel's back
// buffer, as the host's paint handler does.

#include "bench/BenchMain.h"
#include "foundation/types/CIntRect.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"

#include <benchmark/benchmark.h>

// The median time of `runs` copies of the panel's width x height view out of its back buffer.
template <class Panel>
double ViewCopySeconds(Panel& panel, int width, int height, int runs)
{
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, width, height);
    dc.SelectObject(&bitmap);
    const CIntRect view(0, 0, width, height);
    const double seconds = MedianSeconds(runs, [&] {
        panel.Blit(&dc, &view);
        benchmark::DoNotOptimize(dc.GetPixel(width / 2, height / 2)); // makes the copy finish
    });
    dc.SelectObject(nullptr);
    return seconds;
}
