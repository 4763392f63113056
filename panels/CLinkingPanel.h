#pragma once

#include "controls/CBaseControlPanel.h"

// The linking manager: the links, their members and the devices and channels that can join.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CLinkingPanel : public CBaseControlPanel
{
public:
    explicit CLinkingPanel(CCore* owner);
    ~CLinkingPanel() override;

    // Rebuilds the link, in-link and available lists from the model's links
    // and selected link.
    void RefreshLists();

    // CBaseControlPanel
    std::string GetTitle() const override;
};
