#pragma once

#include "panels/CFourInputTile.h"

#include <cstdint>
#include <string>

// How X9 devices are drawn in the rack sidebar and the system monitor: the family's model colours and product
// labels over the shared tile, with two input bars before the outputs. UI thread only.
class CX9Tile : public CFourInputTile {
protected:
    // CFourInputTile
    SidebarStyle StyleOf(const CDevice& device) const override;
    std::string LabelOf(const CDevice& device) const override;
    bool ReadMeters(CDevice& device, ChannelMeters& meters) const override;
    double FirstOutputBar(const CDevice& device) const override;
    // More than 6 dB of limiting.
    std::int32_t LimitingAlert() const override { return -600; }
    // Only a level above -1 dB clips.
    bool InputClips(double level) const override { return level > -1; }
};
