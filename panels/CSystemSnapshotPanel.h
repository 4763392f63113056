#pragma once

#include "controls/CBaseControlPanel.h"

class CButtonControl;
class CSnapshotListControl;

// The snapshot manager: stores the settings of every device as a snapshot,
// recalls, deletes and renames snapshots, and stores a global preset in every
// device. Its controls act through the model's system properties; it holds no
// snapshot state. CCore creates it with itself as owner and deletes it. UI
// thread only.
class CSystemSnapshotPanel : public CBaseControlPanel {
public:
    explicit CSystemSnapshotPanel(CCore* owner);
    ~CSystemSnapshotPanel() override;

    CSnapshotListControl* GetSnapshotList() const { return m_list; }

    // CBaseControlPanel
    std::string GetTitle() const override;
    void DrawBackground(const CIntRect* rect) override;
    void Layout(const CIntRect* client) override;

private:
    // Owned by the panel's control group.
    CButtonControl* m_store = nullptr;
    CButtonControl* m_delete = nullptr;
    CButtonControl* m_recall = nullptr;
    CSnapshotListControl* m_list = nullptr;
    CButtonControl* m_storeGlobalPreset = nullptr;
};
