#pragma once

#include "panels/CLinkRows.h"
#include "panels/CLinkRowsList.h"

// A list of the linking panel that shows devices by name. UI thread only.
class CDeviceListControl : public CLinkRowsList<CLinkDeviceRows> {
public:
    using CLinkRowsList::CLinkRowsList;

    // CScrollableListControl
    std::string GetRowText(int32_t row) const override;
};
