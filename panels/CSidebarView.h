#pragma once

#include "controls/CBaseControlPanel.h"

class CRack;

// The rack and device tree of the left pane.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CSidebarView : public CBaseControlPanel
{
public:
    explicit CSidebarView(CCore* owner);
    ~CSidebarView() override;

    // Index of the current device in the model's device list, clamped to
    // count - 1 (-1 with no devices).
    int32_t GetCurrentDeviceIndex() const;
    void SetCurrentDeviceIndex(int32_t index) { m_currentDeviceIndex = index; }
    // The rack that holds the current device; null when there is no device.
    CRack* GetCurrentRack() const;

    // CBaseControlPanel
    std::string GetTitle() const override;

private:
    int32_t m_currentDeviceIndex = 0;
};
