#pragma once

#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDC;
class CDevice;
class CIntPoint;
namespace Gdiplus {
class Graphics;
}

// How a family draws its devices: the row in the rack sidebar and the tile of
// the system monitor. Each family's panel library registers one with its views
// (CFamilyViews::tile); a family
// without one draws nothing and its rows and tiles measure 0. This base draws
// the plain forms that a family keeps until it draws its own: a 40-pixel row
// with the status lamp, the name, the family and the address, and a 140-pixel
// tile with the name, the state and one lamp per channel (red while the
// channel is overloaded). Pixel constants are for 96 dpi. UI thread only.
class CDeviceTile {
public:
    virtual ~CDeviceTile() = default;

    // The tile registered for the device's family, else one that draws nothing.
    static CDeviceTile& For(const CDevice& device);

    // The device's row in the rack sidebar; returns the row height. With a
    // null graphics and an all-zero rectangle it only measures.
    virtual std::int32_t DrawTile(CDevice& device, CDC* dc, Gdiplus::Graphics* graphics, const CIntRect* row);
    // The device's system-monitor tile; returns its width (0 = no tile).
    virtual std::int32_t DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                          const CIntPoint* topLeft);
    // Repaints the level part of the monitor tile; returns the rectangle drawn.
    virtual CIntRect DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile);
    // A level report: repaints only the meters of the tile whose drawing changed since they were last drawn and
    // appends each one's rectangle to moved. This plain form repaints its lamps as one.
    virtual void UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved);
    virtual CIntRect CalcTileRect(CDevice& device, const CIntRect& box);
    // The level bars of the device's module `slot` at the right end of its system-view box `box`; returns the
    // union of the bars drawn, which the caller invalidates. This base draws none and returns an empty rectangle.
    virtual CIntRect DrawModuleMeters(CDevice& device, CDC* dc, const CIntRect& box, int slot);

    // Pixels at 96 dpi of the plain row and tile.
    static constexpr int kRowHeight = 40;
    static constexpr int kTileHeight = 140;

    // Fills the ellipse inscribed in `rect` with a radial lamp: red for
    // state 0, green for 1, yellow for 2, nothing visible otherwise.
    static void DrawStatusLed(Gdiplus::Graphics& graphics, int state, const CIntRect& rect);
};
