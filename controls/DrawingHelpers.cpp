#include "controls/DrawingHelpers.h"

#include <cmath>

namespace {

int32_t g_screenDpi = 96;

} // namespace

int32_t GetScreenDpi()
{
    return g_screenDpi;
}

void SetScreenDpi(int32_t dpi)
{
    g_screenDpi = dpi > 0 ? dpi : 96;
}

int32_t ScaleDpi(int32_t pixels)
{
    return pixels * g_screenDpi / 96;
}

uint32_t RoundHalfDown(float x)
{
    const float f = std::fmod(x, 1.0f);
    return static_cast<uint32_t>(f > 0.5f ? std::ceil(x) : std::floor(x));
}

int32_t RoundToNearest(float x)
{
    const float f = std::fmod(x, 1.0f);
    if (x > 0.0f)
        return static_cast<int32_t>(f > 0.5f ? std::ceil(x) : std::floor(x));
    return static_cast<int32_t>(f <= -0.5f ? std::floor(x) : std::ceil(x));
}

bool RectIntersects(CIntRect a, const CIntRect* b)
{
    return a.right >= b->left && b->right >= a.left && a.bottom >= b->top && b->bottom >= a.top;
}
