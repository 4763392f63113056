#pragma once

#include "panels/CRemotePageListControl.h"

class CH8QDevice;

// The used pages of an H8Q: "1. " and each pane's name, with one access box per user at the right end of each
// row, all asked of the device; a page whose pane names a device that is not in the system is drawn in yellow. A press selects a page, a press on a box gives or takes that user's access, a drag
// over the rows moves the selected page along, and a double click renames it in place. UI thread only.
class CH8QPageListControl : public CRemotePageListControl {
public:
    // address: the device's selected-page parameter; the device outlives the list.
    CH8QPageListControl(CBaseControlPanel* parent, const CParamAddress* address, const CH8QDevice* device, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);
    ~CH8QPageListControl() override;

    // CRemotePageListControl
    int32_t GetUserCount() const override;
    // CScrollableListControl
    int32_t GetRowCount() const override;
    CColour GetRowColour(int32_t row) const override;
    // CBaseControl
    // The list's frame, scroll and selection, and of each row in view its name, its colour and every user's access
    // box.
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CRemotePageListControl
    CParamAddress GetAccessAddress(int32_t row, int32_t user) const override;

private:
    const CH8QDevice* m_device;
};
