/*
 * The meter gradient is built in a memory DC and bitmap that the caller keeps between calls and
 * copies from.
 */
#include "panels/MeterGradient.h"

#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"

void MakeMeterGradient(std::unique_ptr<CDC>& dc, std::unique_ptr<CBitmap>& bitmap, int width, int height)
{
    // The memory DC is made only once, compatible with the screen, and reused by later calls.
    if (!dc) {
        dc = std::make_unique<CDC>();
        dc->CreateCompatibleDC(nullptr);
    }
    // Takes the current bitmap out of the DC before the assignment below destroys it.
    dc->SelectObject(nullptr);
    bitmap = std::make_unique<CBitmap>();
    bitmap->CreateCompatibleBitmap(CDC::GetScreenDC(), width, height);
    dc->SelectObject(bitmap.get());
    Gdiplus::Graphics g(dc.get());
    // The brush runs one pixel past the last row, and the stops put red at 0, yellow at a quarter
    // and green at the end, so on a 100-pixel bar yellow lands near row 25.
    Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(0, 0), Gdiplus::PointF(0, Gdiplus::REAL(height + 1)),
                                       Gdiplus::Color(0xFFFF0000), Gdiplus::Color(0xFF008000));
    const Gdiplus::Color colours[3] = {Gdiplus::Color(0xFFFF0000), Gdiplus::Color(0xFFFFFF00),
                                       Gdiplus::Color(0xFF008000)};
    const Gdiplus::REAL positions[3] = {0.0f, 0.25f, 1.0f};
    brush.SetInterpolationColors(colours, positions, 3);
    g.FillRectangle(&brush, 0.0f, 0.0f, Gdiplus::REAL(width), Gdiplus::REAL(height));
}
