#pragma once

#include "devices/r7c/panel/CR7CMeterBars.h"
#include "panels/CFourInputTile.h"

#include <string>

// How R7C devices are drawn in the rack sidebar, the system monitor and the system view's module boxes: the
// family's grey row and product name over the four-input tile, a bar for each of the eight inputs and eight
// outputs (the outputs scaled to their limiter thresholds), and the level bars of each module at the right end of
// its box. UI thread only.
class CR7CTile : public CFourInputTile {
public:
    // CDeviceTile
    CIntRect DrawModuleMeters(CDevice& device, CDC* dc, const CIntRect& box, int slot) override;

protected:
    // CFourInputTile
    SidebarStyle StyleOf(const CDevice& device) const override;
    std::string LabelOf(const CDevice& device) const override;
    bool ReadMeters(CDevice& device, ChannelMeters& meters) const override;
    bool ReadWideMeters(CDevice& device, WideMeters& meters) const override;

private:
    CR7CMeterBars m_moduleBars;
};
