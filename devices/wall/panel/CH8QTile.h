#pragma once

#include "panels/CDeviceTile.h"

#include <cstdint>
#include <string>

class CH8QDevice;

// How H8Q devices are drawn in the rack sidebar: a row in the model's colours with the controller's picture, the
// name, the model caption, the status lamp (yellow while an update waits or the controller's clock is more than a
// minute off) and a warning mark while online with something to see to. The system monitor shows no tile of a wall
// controller. Pixel constants are for 96 dpi. UI thread only.
class CH8QTile : public CDeviceTile {
public:
    // Where the parts of a row go, at the screen's resolution.
    struct Layout {
        CIntRect background; // filled and outlined
        CIntRect picture;
        CIntRect name;
        CIntRect caption;
        CIntRect lamp;
        CIntRect warning;
    };
    static Layout LayoutOf(const CIntRect& row);
    // 0 red offline, 1 green, 2 yellow: an update is available or the clock needs setting.
    static int LampStateOf(CH8QDevice& device);
    // Online, and an update, the clock or a page that names a device not in the system asks for attention.
    static bool ShowsWarning(CH8QDevice& device);
    // The model's caption and its colour; empty for a model without one.
    static std::string CaptionOf(std::int32_t model);
    static std::uint32_t CaptionColourOf(std::int32_t model);
    // The row's gradient colours at its top, middle and bottom.
    static void BackgroundOf(std::int32_t model, std::uint32_t stops[3]);

    // CDeviceTile
    std::int32_t DrawTile(CDevice& device, CDC* dc, Gdiplus::Graphics* graphics, const CIntRect* row) override;
};
