#pragma once

#include "panels/CUserListControl.h"

class CH8QDevice;

// The users of an H8Q with their six-digit PINs, read from the device; the selected user's name and PIN are
// edited in place and written to the device. UI thread only.
class CH8QUserListControl : public CUserListControl {
public:
    // address: the device's selected-user parameter; the device outlives the list.
    CH8QUserListControl(CBaseControlPanel* parent, const CParamAddress* address, const CH8QDevice* device, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);
    ~CH8QUserListControl() override;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    // CBaseControl
    // The list's frame, scroll and selection, and the name and PIN of each row in view.
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CUserListControl
    const CUserInfo* GetUser(int32_t row) const override;

private:
    const CH8QDevice* m_device;
};
