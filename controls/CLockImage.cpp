/*
 * Keeps one padlock picture shared by all CLockImage objects: g_holders counts live holders, the
 * first constructor loads the picture, the last destructor frees it, and DrawCentred scales that
 * shared picture to the screen dpi around a rectangle's centre.
 */
#include "controls/CLockImage.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "core/CImageHolder.h"
#include "platform/Graphics.h"

#include <memory>

namespace {
constexpr uint32_t kLockImageResource = 4121;
int g_holders = 0;
std::unique_ptr<CImageHolder> g_image;
} // namespace

CLockImage::CLockImage()
{
    if (g_holders++ == 0)
        g_image = std::make_unique<CImageHolder>(kLockImageResource);
}

CLockImage::~CLockImage()
{
    if (--g_holders == 0)
        g_image.reset();
}

void CLockImage::DrawCentred(CGraphics* graphics, const CIntRect& rect) const
{
    if (!g_image || !g_image->GetImage())
        return;
    const int32_t dpi = GetScreenDpi();
    // Trace at 96 dpi with a picture 40 pixels wide: 40 * 96 / 192 = 20, so it is drawn 40 wide
    // starting at cx - 20.
    const int32_t halfWidth = g_image->GetWidth() * dpi / 192;
    const int32_t halfHeight = g_image->GetHeight() * dpi / 192;
    const int32_t cx = rect.left + (rect.right - rect.left) / 2;
    const int32_t cy = rect.top + (rect.bottom - rect.top) / 2;
    graphics->Check(graphics->Get()->DrawImage(
        g_image->GetImage(), Gdiplus::RectF(Gdiplus::REAL(cx - halfWidth), Gdiplus::REAL(cy - halfHeight),
                                            Gdiplus::REAL(2 * halfWidth), Gdiplus::REAL(2 * halfHeight))));
}
