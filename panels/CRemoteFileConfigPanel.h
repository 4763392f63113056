#pragma once

#include "controls/CBaseControlPanel.h"

// The remote-file configuration panel: pages, users and items of the wall-controller layout being edited.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CRemoteFileConfigPanel : public CBaseControlPanel
{
public:
    explicit CRemoteFileConfigPanel(CCore* owner);
    ~CRemoteFileConfigPanel() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
