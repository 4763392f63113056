#pragma once

#include "panels/CRemoteNameListControl.h"

class CW3LDevice;

// The numbered pages of a W3L device: "1. " and each page's name, asked of the device, in yellow when the page
// names a device that is not in the system. A press selects a page on the device, a drag over the rows moves the
// selected page along, a double click on it renames it in place. UI thread only.
class CW3LPageListControl : public CRemoteNameListControl {
public:
    // address: the device's selected-page parameter; the device outlives the list.
    CW3LPageListControl(CBaseControlPanel* parent, const CParamAddress* address, const CW3LDevice* device, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);
    ~CW3LPageListControl() override;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    CColour GetRowColour(int32_t row) const override;

private:
    const CW3LDevice* m_device;
};
