#pragma once

#include "panels/CFourInputTile.h"

#include <string>

// How R7B devices are drawn in the rack sidebar and the system monitor: the family's model colours and product
// names over the four-input tile, with a bar for each of up to eight inputs and eight outputs and the device's
// warning on every bar. UI thread only.
class CR7BTile : public CFourInputTile {
protected:
    // CFourInputTile
    SidebarStyle StyleOf(const CDevice& device) const override;
    std::string LabelOf(const CDevice& device) const override;
    bool ReadMeters(CDevice& device, ChannelMeters& meters) const override;
    bool ReadWideMeters(CDevice& device, WideMeters& meters) const override;
};
