#pragma once

#include "controls/CBaseControlPanel.h"

// The system canvas with one box per device.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CSystemView : public CBaseControlPanel
{
public:
    explicit CSystemView(CCore* owner);
    ~CSystemView() override;

    // Deletes every box of the device key and has the right pane refreshed.
    void RemoveDeviceObjects(int32_t deviceKey);

    // CBaseControlPanel
    std::string GetTitle() const override;
};
