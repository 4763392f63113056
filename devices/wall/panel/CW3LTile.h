#pragma once

#include "panels/CDeviceTile.h"

// How W3L devices are drawn in the rack sidebar: a wine-red box with the maker's mark, the name, the caption
// "H8P", the status lamp and, while online with an update waiting or a page naming a device the system lacks, a
// warning sign. The controller shows no levels, so the system monitor gets no tile. Pixel constants are for
// 96 dpi. UI thread only.
class CW3LTile : public CDeviceTile {
public:
    // Where each part of the box goes, from the box and the screen dpi.
    struct Layout {
        CIntRect logo;
        CIntRect name;
        CIntRect caption;
        CIntRect lamp;
        CIntRect warning;
    };
    static Layout LayoutOf(const CIntRect& box);
    // Whether the box shows the warning sign now.
    static bool ShowsWarning(CDevice& device);

    // CDeviceTile
    std::int32_t DrawTile(CDevice& device, CDC* dc, Gdiplus::Graphics* graphics, const CIntRect* row) override;
    std::int32_t DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                  const CIntPoint* topLeft) override;
    CIntRect DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile) override;
    void UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved) override;
};
