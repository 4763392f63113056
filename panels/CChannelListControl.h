#pragma once

#include "panels/CLinkRows.h"
#include "panels/CLinkRowsList.h"

#include <cstdint>
#include <string>

class CDevice;

// A list of the linking panel that shows device channels as "device - channel".
// UI thread only.
class CChannelListControl : public CLinkRowsList<CLinkChannelRows> {
public:
    using CLinkRowsList::CLinkRowsList;

    // How a channel is named wherever the linking panel names one: its device's name and the channel's name.
    static std::string ChannelText(CDevice& device, int32_t channel);

    // CScrollableListControl
    std::string GetRowText(int32_t row) const override;
};
