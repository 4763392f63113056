/*
 * Owns one instance of each system panel of a model and implements ISystemPanels by forwarding
 * each call to the panel that holds the state. The current device and rack go to the sidebar, the
 * link lists to the linking panel, the preset, source-select, meter and gain lists to the
 * remote-file config panel, and module objects to the system view. Every panel gets the model as
 * owner at construction, and all are released in construction order when the set is destroyed. Of
 * recovers the set from a model through the interface pointer the model holds.
 */
#include "panels/CSystemPanels.h"

#include "core/CCore.h"
#include "panels/CLayoutPanel.h"
#include "panels/CLinkingPanel.h"
#include "panels/CRemoteFileConfigPanel.h"
#include "panels/CSidebarView.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemSnapshotPanel.h"
#include "panels/CSystemView.h"
#include "panels/CToolbarView.h"

#include <cassert>

// Each panel gets the model's address as owner; the members are built in declaration order, from
// the layout panel first to the system view last.
CSystemPanels::CSystemPanels(CCore& core)
    : m_layout(std::make_unique<CLayoutPanel>(&core)),
      m_monitor(std::make_unique<CSysMonPanel>(&core)),
      m_linking(std::make_unique<CLinkingPanel>(&core)),
      m_snapshots(std::make_unique<CSystemSnapshotPanel>(&core)),
      m_remoteFile(std::make_unique<CRemoteFileConfigPanel>(&core)),
      m_toolbar(std::make_unique<CToolbarView>(&core)),
      m_sidebar(std::make_unique<CSidebarView>(&core)),
      m_systemView(std::make_unique<CSystemView>(&core))
{}

// Resetting by hand replaces the default member teardown, which would run in reverse declaration
// order, so the layout panel goes first and the system view last.
CSystemPanels::~CSystemPanels()
{
    // In the order they were made.
    m_layout.reset();
    m_monitor.reset();
    m_linking.reset();
    m_snapshots.reset();
    m_remoteFile.reset();
    m_toolbar.reset();
    m_sidebar.reset();
    m_systemView.reset();
}

// The downcast is unchecked and holds only when the ISystemPanels the model returns is a
// CSystemPanels.
CSystemPanels& CSystemPanels::Of(const CCore& core)
{
    ISystemPanels* panels = core.GetSystemPanels();
    assert(panels != nullptr && "the model was built before the program's user interface was installed");
    return static_cast<CSystemPanels&>(*panels);
}

CBaseControlPanel* CSystemPanels::Get(SystemPanel which) const
{
    switch (which) {
    case SystemPanel::Layout:
        return m_layout.get();
    case SystemPanel::Monitor:
        return m_monitor.get();
    case SystemPanel::Linking:
        return m_linking.get();
    case SystemPanel::Snapshots:
        return m_snapshots.get();
    case SystemPanel::RemoteFile:
        return m_remoteFile.get();
    case SystemPanel::Toolbar:
        return m_toolbar.get();
    case SystemPanel::Sidebar:
        return m_sidebar.get();
    case SystemPanel::SystemView:
        return m_systemView.get();
    }
    // Reached only for a value outside the enumeration's listed cases, such as one cast from an
    // integer.
    return nullptr;
}

// The current device and rack live in the sidebar; these calls only forward to it.
std::int32_t CSystemPanels::GetCurrentDeviceIndex() const
{
    return m_sidebar->GetCurrentDeviceIndex();
}

void CSystemPanels::SetCurrentDeviceIndex(std::int32_t index)
{
    m_sidebar->SetCurrentDeviceIndex(index);
}

CRack* CSystemPanels::GetCurrentRack() const
{
    return m_sidebar->GetCurrentRack();
}

void CSystemPanels::RefreshLinkLists()
{
    m_linking->RefreshLists();
}

void CSystemPanels::AddSelectedDeviceToLink()
{
    m_linking->AddDeviceToLink();
}

void CSystemPanels::AddSelectedChannelToLink()
{
    m_linking->AddChannelToLink();
}

// Returns the selected row of the in-link channel list or, with channelList false, of the in-link
// device list, or -1 when the selection is negative, past the end or on a null device entry.
// Example: selection 2 in three rows whose third is null gives -1.
std::int32_t CSystemPanels::GetSelectedInLinkRow(bool channelList) const
{
    const std::int32_t selected =
        channelList ? m_linking->GetInLinkChannels().selected : m_linking->GetInLinkDevices().selected;
    const std::vector<CDevice*>& rows =
        channelList ? m_linking->GetInLinkChannels().devices : m_linking->GetInLinkDevices().devices;
    if (selected < 0 || std::size_t(selected) >= rows.size() || rows[std::size_t(selected)] == nullptr)
        return -1;
    return selected;
}

void CSystemPanels::RefreshRemoteFilePanel()
{
    m_remoteFile->RefreshFromModel();
}

void CSystemPanels::RemoveDeviceGainTargets(const CDevice* device)
{
    m_remoteFile->RemoveDeviceGainTargets(device);
}

std::int32_t CSystemPanels::GetRemoteListSelection(RemoteEditorList list) const
{
    return m_remoteFile->GetListSelection(list);
}

bool CSystemPanels::GetSelectedAvailablePreset(CPresetTarget& out) const
{
    return m_remoteFile->GetSelectedAvailablePreset(out);
}

bool CSystemPanels::GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const
{
    return m_remoteFile->GetSelectedAvailablePoint(list, out);
}

void CSystemPanels::FillPresetRecallLists()
{
    m_remoteFile->FillPresetRecallLists();
}

void CSystemPanels::FillSourceSelectLists()
{
    m_remoteFile->FillSourceSelectLists();
}

void CSystemPanels::FillMetersLists()
{
    m_remoteFile->FillMetersLists();
}

void CSystemPanels::AddSelectedGain()
{
    m_remoteFile->AddSelectedGain();
}

void CSystemPanels::RemoveSelectedGain()
{
    m_remoteFile->RemoveSelectedGain();
}

void CSystemPanels::RemoveSelectedOutput()
{
    m_remoteFile->RemoveSelectedOutput();
}

void CSystemPanels::AddSourceSelectState()
{
    m_remoteFile->AddSourceSelectState();
}

std::int32_t CSystemPanels::GetSelectedControlIndex() const
{
    return m_remoteFile->GetSelectedControlIndex();
}

void CSystemPanels::RemoveDeviceObjects(std::int32_t deviceKey)
{
    m_systemView->RemoveDeviceObjects(deviceKey);
}

void CSystemPanels::AddModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex)
{
    m_systemView->AddModuleObject(deviceKey, mac, objectIndex);
}

void CSystemPanels::RemoveModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t objectIndex)
{
    m_systemView->RemoveModuleObject(deviceKey, mac, objectIndex);
}
