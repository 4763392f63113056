#pragma once

#include "controls/CBaseControlPanel.h"

// The rack and device tree of the left pane.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CSidebarView : public CBaseControlPanel
{
public:
    explicit CSidebarView(CCore* owner);
    ~CSidebarView() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
