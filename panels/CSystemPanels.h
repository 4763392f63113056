/*
 * Declares the concrete ISystemPanels: a set of eight panels, one of each kind, held by unique_ptr
 * and reached either through typed getters or through the interface's Get and its forwarding
 * methods.
 */
#pragma once

#include "core/ISystemPanels.h"

#include <memory>

// Forward declarations suffice because the header holds only unique_ptr members and the destructor
// is defined in the .cpp, where the types are complete.
class CCore;
class CLayoutPanel;
class CLinkingPanel;
class CRemoteFileConfigPanel;
class CSidebarView;
class CSysMonPanel;
class CSystemSnapshotPanel;
class CSystemView;
class CToolbarView;

// The system panels of one model, made by the program's user interface when
// the model is built and owned by the model. UI thread only.
class CSystemPanels : public ISystemPanels {
public:
    // Builds every panel with the model as owner.
    explicit CSystemPanels(CCore& core);
    // Releases the panels in construction order, unlike the default member-wise teardown.
    ~CSystemPanels() override;

    // The panels of a model that the program's user interface built; asserts
    // that it has some.
    static CSystemPanels& Of(const CCore& core);

    // The typed getters hand out the owned panels without giving up ownership; each pointer stays
    // valid until this set is destroyed.
    CLayoutPanel* GetLayoutPanel() const { return m_layout.get(); }
    CSysMonPanel* GetMonitorPanel() const { return m_monitor.get(); }
    CLinkingPanel* GetLinkingPanel() const { return m_linking.get(); }
    CSystemSnapshotPanel* GetSnapshotPanel() const { return m_snapshots.get(); }
    CRemoteFileConfigPanel* GetRemoteFilePanel() const { return m_remoteFile.get(); }
    CToolbarView* GetToolbar() const { return m_toolbar.get(); }
    CSidebarView* GetSidebar() const { return m_sidebar.get(); }
    CSystemView* GetSystemView() const { return m_systemView.get(); }

    // ISystemPanels
    CBaseControlPanel* Get(SystemPanel which) const override;
    // These overrides keep no state of their own; each one forwards to the sidebar, the linking
    // panel, the remote-file panel or the system view.
    std::int32_t GetCurrentDeviceIndex() const override;
    void SetCurrentDeviceIndex(std::int32_t index) override;
    CRack* GetCurrentRack() const override;
    void RefreshLinkLists() override;
    void AddSelectedDeviceToLink() override;
    void AddSelectedChannelToLink() override;
    // Returns -1 rather than a row when the selection is out of range or on an empty entry.
    std::int32_t GetSelectedInLinkRow(bool channelList) const override;
    void RefreshRemoteFilePanel() override;
    void RemoveDeviceGainTargets(const CDevice* device) override;
    std::int32_t GetRemoteListSelection(RemoteEditorList list) const override;
    bool GetSelectedAvailablePreset(CPresetTarget& out) const override;
    bool GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const override;
    void FillPresetRecallLists() override;
    void FillSourceSelectLists() override;
    void FillMetersLists() override;
    void AddSelectedGain() override;
    void RemoveSelectedGain() override;
    void RemoveSelectedOutput() override;
    void AddSourceSelectState() override;
    std::int32_t GetSelectedControlIndex() const override;
    void RemoveDeviceObjects(std::int32_t deviceKey) override;
    void AddModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex) override;
    void RemoveModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex) override;

private:
    // Declaration order fixes construction order, and the destructor resets the members in this
    // same order rather than the reverse.
    std::unique_ptr<CLayoutPanel> m_layout;
    std::unique_ptr<CSysMonPanel> m_monitor;
    std::unique_ptr<CLinkingPanel> m_linking;
    std::unique_ptr<CSystemSnapshotPanel> m_snapshots;
    std::unique_ptr<CRemoteFileConfigPanel> m_remoteFile;
    std::unique_ptr<CToolbarView> m_toolbar;
    std::unique_ptr<CSidebarView> m_sidebar;
    std::unique_ptr<CSystemView> m_systemView;
};
