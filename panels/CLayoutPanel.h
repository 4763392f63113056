#pragma once

#include "controls/CBaseControlPanel.h"

// An empty panel titled "Layout".
// CCore creates it with itself as owner and deletes it. UI thread only.
class CLayoutPanel : public CBaseControlPanel {
public:
    explicit CLayoutPanel(CCore* owner);
    ~CLayoutPanel() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
