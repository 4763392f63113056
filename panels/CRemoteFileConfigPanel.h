#pragma once

#include "controls/CBaseControlPanel.h"

// The remote-file configuration panel: pages, users and items of the wall-controller layout being edited.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CDevice;

class CRemoteFileConfigPanel : public CBaseControlPanel
{
public:
    explicit CRemoteFileConfigPanel(CCore* owner);
    ~CRemoteFileConfigPanel() override;

    // Rebuilds the lists and editors from the model's edited remote file.
    void RefreshFromModel();
    // Removes from every gain-change item of every basic page the targets
    // without MAC address that refer to the device's key.
    void RemoveDeviceGainTargets(const CDevice* device);

    // CBaseControlPanel
    std::string GetTitle() const override;
};
