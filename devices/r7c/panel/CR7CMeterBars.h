#pragma once

#include "foundation/types/CIntRect.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"

#include <memory>

class CR7CDevice;

// The R7C's level bars: a red top lamp, a column lit from the bottom up to the level, and a bottom lamp that shows
// any signal above the floor. The lit part is copied from one cached gradient picture (red at the top, yellow a
// quarter down, green at the bottom), so drawing a bar builds no brush; a module box's bars fill it yellow instead
// and take only their bottom lamp from the gradient. Pixel constants are for 96 dpi. UI thread only.
class CR7CMeterBars {
public:
    // The bar's lamps and column inside `bar`: the column is dark from `top` down to `level` (fully lit with
    // `clip`), the bottom lamp lit above top - 60, the top lamp red with `clip` or `muted`. Returns `bar`. Builds
    // the gradient at the bar's height when there is none.
    CIntRect DrawMeterBar(CDC* dc, const CIntRect& bar, float level, float top, float bottom, bool clip, bool muted);
    CIntRect DrawModuleMeterBar(CDC* dc, const CIntRect& bar, float level, float top, float bottom, bool clip,
                                bool muted);
    // The bars of module slot 0-7 at the right end of its system-view box, one per module channel, the last half
    // a bar width from the box's right edge; the union of their rectangles (empty for a slot without channels).
    CIntRect DrawModuleSlot(CR7CDevice& device, CDC* dc, const CIntRect& box, int slot);

    // (Re)makes the gradient, one bar wide and `height` high.
    void BuildMeterGradient(int height);
    // 0 before the first bar.
    int GetGradientHeight() const { return m_height; }
    // How many rows of a bar of this height stay dark for the level; never below 0 nor past the column.
    static int DarkRows(int column, float level, float top, float bottom, bool clip);

private:
    CIntRect DrawBar(CDC* dc, const CIntRect& bar, float level, float top, float bottom, bool clip, bool muted,
                     bool solid);

    std::unique_ptr<CDC> m_dc;
    std::unique_ptr<CBitmap> m_bitmap;
    int m_height = 0;
};
