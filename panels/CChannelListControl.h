#pragma once

#include "panels/CLinkRows.h"
#include "panels/CLinkRowsList.h"

// A list of the linking panel that shows device channels as "device - channel".
// UI thread only.
class CChannelListControl : public CLinkRowsList<CLinkChannelRows> {
public:
    using CLinkRowsList::CLinkRowsList;

    // CScrollableListControl
    std::string GetRowText(int32_t row) const override;
};
