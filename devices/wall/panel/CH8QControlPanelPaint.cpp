// The H8Q panel's static painting: the background under the controls.
#include "devices/wall/panel/CH8QControlPanel.h"

#include "platform/CDC.h"

void CH8QControlPanel::PaintBackground(const CIntRect* rect)
{
    if (GetMemoryDC() == nullptr || rect == nullptr)
        return;
    const uint32_t argb = GetBackgroundColour();
    GetMemoryDC()->FillSolidRect(rect->left, rect->top, rect->Width() + 1, rect->Height() + 1,
                                 RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
}
