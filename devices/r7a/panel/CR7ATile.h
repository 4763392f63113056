#pragma once

#include "panels/CDeviceTile.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"

#include <memory>
#include <string>

class CR7ADevice;

// How R7A devices are drawn in the rack sidebar (a model-coloured row with the device's picture, name, product
// label, status lamp and the update mark) and in the system monitor (a tile of one meter bar per channel under
// a dB scale, the name and a status frame: green online, red offline). The meter bars are cut from one cached
// gradient picture so that a level report costs one fill and two copies per bar. Pixel constants are for 96 dpi.
// UI thread only.
class CR7ATile : public CDeviceTile
{
public:
    // Makes the family's devices draw with this tile.
    static void Register();

    // The product label of a model in the sidebar; empty for a model without one.
    static std::string ModelLabel(int modelCode);

    // CDeviceTile
    std::int32_t DrawTile(CDevice& device, CDC* dc, Gdiplus::Graphics* graphics, const CIntRect* row) override;
    std::int32_t DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                  const CIntPoint* topLeft) override;
    CIntRect DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile) override;
    CIntRect CalcTileRect(CDevice& device, const CIntRect& box) override;

private:
    // Draws one bar (top lamp, bar, bottom lamp) into r; returns r.
    CIntRect DrawMeterBar(CDC* dc, const CIntRect& r, double level, double maximum, double minimum, bool full,
                          bool alert);
    // The gradient (red at the top, yellow at a quarter, green at the bottom), one bar wide and `height` high.
    void CreateMeterBitmap(int height);

    std::unique_ptr<CDC> m_meterDC;
    std::unique_ptr<CBitmap> m_meterBitmap;
    int m_meterHeight = 0;
};
