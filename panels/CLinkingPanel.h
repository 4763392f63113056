#pragma once

#include "controls/CBaseControlPanel.h"

// The linking manager: the links, their members and the devices and channels that can join.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CLinkingPanel : public CBaseControlPanel
{
public:
    explicit CLinkingPanel(CCore* owner);
    ~CLinkingPanel() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
