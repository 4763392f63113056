#pragma once

#include "controls/CBaseControlPanel.h"

// The system monitor: one tile per device.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CSysMonPanel : public CBaseControlPanel
{
public:
    explicit CSysMonPanel(CCore* owner);
    ~CSysMonPanel() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
