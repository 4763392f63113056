#pragma once

#include "panels/CFourInputTile.h"

#include <string>

// How Q5M devices are drawn in the rack sidebar and the system monitor: the family's model colours and product
// labels over the four-input tile (a six-output amplifier gets a narrower monitor tile). UI thread only.
class CQ5MTile : public CFourInputTile {
public:
    // The product label of a model in the sidebar; empty for a model without one.
    static std::string ModelLabel(int modelCode);

protected:
    // CFourInputTile
    SidebarStyle StyleOf(const CDevice& device) const override;
    std::string LabelOf(const CDevice& device) const override;
    bool ReadMeters(CDevice& device, ChannelMeters& meters) const override;
};
