#pragma once

#include "controls/CDeviceGainTreeviewControl.h"

// The mute points that devices offer: the gain tree with the devices' mute labels and its own group names. UI
// thread only.
class CDeviceMuteTreeviewControl : public CDeviceGainTreeviewControl {
public:
    using CDeviceGainTreeviewControl::CDeviceGainTreeviewControl;

protected:
    // CDeviceGainTreeviewControl
    std::string GetGroupLabel(int32_t kind) const override;
    std::string GetPointText(const CItemTarget& t) const override;
};
