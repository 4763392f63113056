#pragma once

#include "controls/CBaseControlPanel.h"

// The tool bar panel above the panes.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CToolbarView : public CBaseControlPanel
{
public:
    explicit CToolbarView(CCore* owner);
    ~CToolbarView() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
