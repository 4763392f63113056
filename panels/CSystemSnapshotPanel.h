#pragma once

#include "controls/CBaseControlPanel.h"

// The snapshot manager.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CSystemSnapshotPanel : public CBaseControlPanel
{
public:
    explicit CSystemSnapshotPanel(CCore* owner);
    ~CSystemSnapshotPanel() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
};
