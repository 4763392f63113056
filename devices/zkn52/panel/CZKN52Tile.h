#pragma once

#include "panels/CFourInputTile.h"

#include <string>

// How ZKN52 devices are drawn in the rack sidebar and the system monitor: the blue 502 and the green partner models
// over the four-input tile, with a bar for each of the sixteen outputs under the limiter's scale, and the
// fire-alarm mute on every bar. UI thread only.
class CZKN52Tile : public CFourInputTile {
protected:
    // CFourInputTile
    SidebarStyle StyleOf(const CDevice& device) const override;
    std::string LabelOf(const CDevice& device) const override;
    bool ReadMeters(CDevice& device, ChannelMeters& meters) const override;
    bool ReadWideMeters(CDevice& device, WideMeters& meters) const override;
};
