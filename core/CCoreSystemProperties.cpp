// The system properties: the commands and states that the system panels'
// controls are bound to, addressed as {-2, 0, 0, id, sub-index, extra}.
// Commands ignore the value they are set with and read as a boolean 0. Ids
// without an entry here set nothing, answer the default value and are not
// available. UI thread only: several properties open dialogs and menus.
//
// The document changes made here (links, racks, snapshots) mark the system
// modified, so that closing it asks to save them.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/CFamilyRegistry.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CSnapshot.h"
#include "core/IShellCommands.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "platform/CModalService.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <algorithm>
#include <cassert>

namespace {

// ShowWarning asks these questions before a snapshot is deleted or recalled, and a refusal leaves
// the snapshots untouched.
const char* const kDeleteSnapshotQuestion = "This will delete the currently selected snapshot permanently. Continue?";
const char* const kRecallSnapshotQuestion =
    "This will overwrite current settings in all devices. Continue snapshot recall?";

// The shell behind the model's main window, null without one (a model run
// without windows, as in the model tests).
IShellCommands* ShellOf(CWindow* window)
{
    // dynamic_cast yields null both when m_mainWnd is null and when the window does not implement
    // IShellCommands, so each shell command below then does nothing.
    return dynamic_cast<IShellCommands*>(window);
}

// The remote-file panel's properties have a file of their own.
bool IsRemoteFileId(int32_t id)
{
    // The range includes both ends, and all three entry points test it before their switch, so no
    // id from SYSPROP_STORE_REMOTE_FILE through SYSPROP_STORE_PROGRESS ever reaches a case below.
    return id >= SYSPROP_STORE_REMOTE_FILE && id <= SYSPROP_STORE_PROGRESS;
}

// Id 31 carries no name: a switch of the tool bar that works only offline.
// Id 27, the other unnamed one, is never available.
constexpr int32_t kOfflineOnlyId = 31;

// The answer keeps the caller's address, so the panel can match it to the control that asked; true
// becomes 1 and false becomes 0.
CParamValue BoolValue(const CParamAddress& address, bool on)
{
    return CParamValue(address, on ? 1 : 0, PVT_BOOL);
}

} // namespace

// Dispatches on the parameter id. Most cases act and then post refresh messages, so the panes
// redraw from the new state only after this call has returned.
void CCore::SetSystemProperty(const CParamValue& value)
{
    assert(CPlatformApp::IsUiThread() && "system properties open dialogs and menus: set them on the UI thread");
    const CParamAddress& address = value.GetAddress();
    if (IsRemoteFileId(address.GetParamId())) {
        SetRemoteFileProperty(value);
        return;
    }
    switch (address.GetParamId()) {
    case SYSPROP_ONLINE:
        // Any nonzero int counts as online, not just 1.
        SetOnline(value.GetInt() != 0);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SAVE_FILE:
        if (IShellCommands* shell = ShellOf(m_mainWnd))
            shell->OnFileSave();
        break;
    case SYSPROP_OPEN_FILE:
        if (IShellCommands* shell = ShellOf(m_mainWnd))
            shell->OnFileOpen();
        break;
    case SYSPROP_ADD_DEVICE:
        if (IShellCommands* shell = ShellOf(m_mainWnd))
            shell->ShowAddDeviceMenu();
        break;
    case SYSPROP_DELETE_DEVICE:
        DeleteCurrentDevice();
        break;
    case SYSPROP_GLOBAL_MUTE:
        // The value is ignored: every set toggles.
        m_globalMute = !m_globalMute;
        // Every device gets the new state as its system flag, 1 when muted and 0 when not; with no
        // devices, only the flag and the panes change.
        for (CDevice* device : m_devices)
            device->SendSystemFlag(m_globalMute ? 1 : 0);
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
        PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_UNDO:
        // The command is checked again here, so a set that arrives while the toolbar is stale does
        // nothing. CanUndo and CanRedo also refuse a device-addition record while online.
        if (CanUndo())
            Undo();
        break;
    case SYSPROP_REDO:
        if (CanRedo())
            Redo();
        break;
    case SYSPROP_SHOW_SYSTEM_MONITOR:
        ShowInRightPane(SystemPanel::Monitor);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_LINK_MANAGER:
        ShowInRightPane(SystemPanel::Linking);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_ADD_DEVICE_LINK:
        AddLinkOfKind(CLink::DeviceLink);
        break;
    case SYSPROP_ADD_CHANNEL_LINK:
        AddLinkOfKind(CLink::ChannelLink);
        break;
    case SYSPROP_ADD_OBJECT_LINK:
        AddLinkOfKind(CLink::ObjectLink);
        break;
    case SYSPROP_ADD_PARAMETER_LINK:
        AddLinkOfKind(CLink::ParameterLink);
        break;
    case SYSPROP_SELECTED_LINK:
        SelectLink(value);
        break;
    case SYSPROP_DELETE_LINK:
        DeleteSelectedLink();
        break;
    case SYSPROP_LINK_CLASS_MASK:
        SetSelectedLinkClass(value);
        break;
    case SYSPROP_LINK_ADD_DEVICE:
    case SYSPROP_LINK_ADD_CHANNEL: {
        const CLink* link = GetSelectedLinkPtr();
        // The count is taken before the panel acts, because the panel adds the member itself and
        // the change in count is the only sign here that the link changed. For example, 3 before
        // and 4 after marks the system modified, while 3 and 3 leaves it unmarked.
        const int membersBefore = link != nullptr ? link->GetMemberCount() : 0;
        // Without panels neither add runs, but the right pane is still refreshed.
        if (m_panels && address.GetParamId() == SYSPROP_LINK_ADD_DEVICE)
            m_panels->AddSelectedDeviceToLink();
        else if (m_panels)
            m_panels->AddSelectedChannelToLink();
        if (link != nullptr && link->GetMemberCount() != membersBefore)
            m_modified = true;
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    }
    case SYSPROP_LINK_REMOVE_DEVICE:
        RemoveSelectedLinkMember(false);
        break;
    case SYSPROP_LINK_REMOVE_CHANNEL:
        RemoveSelectedLinkMember(true);
        break;
    case SYSPROP_ADD_RACK:
        AddRackAtEnd();
        break;
    case SYSPROP_DELETE_RACK:
        DeleteCurrentRack();
        break;
    case SYSPROP_STORE_SNAPSHOT:
        StoreSnapshotAsked();
        break;
    case SYSPROP_DELETE_SNAPSHOT:
        DeleteSelectedSnapshot();
        break;
    case SYSPROP_SNAPSHOT_NAME:
        if (IsSnapshotSelected()) {
            // The name is written only while IsSnapshotSelected reports a selection. A rename
            // marks the system modified like any other snapshot change.
            m_snapshots[std::size_t(m_selectedSnapshot)]->SetName(value.GetText());
            m_modified = true;
            PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        }
        break;
    case SYSPROP_RECALL_SNAPSHOT:
        RecallSelectedSnapshot();
        break;
    case SYSPROP_SELECTED_SNAPSHOT:
        // The cast to uint32_t turns a negative index into a huge one, so one comparison rejects
        // both cases. For example, -1 becomes 4294967295 and the selection stays as it was; no
        // refresh is posted here.
        if (uint32_t(value.GetInt()) < m_snapshots.size())
            m_selectedSnapshot = value.GetInt();
        break;
    case SYSPROP_SHOW_SNAPSHOT_MANAGER:
        ShowInRightPane(SystemPanel::Snapshots);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_APP_PREFERENCES:
        if (IShellCommands* shell = ShellOf(m_mainWnd))
            shell->OnApplicationSettings();
        break;
    case SYSPROP_STORE_GLOBAL_PRESET:
        StoreGlobalPreset();
        break;
    case SYSPROP_SHOW_REMOTE_FILE_PANEL:
        ShowInRightPane(SystemPanel::RemoteFile);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case SYSPROP_SHOW_SYSTEM_VIEW:
        ShowInRightPane(SystemPanel::SystemView);
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    default:
        // The two unnamed ids and the list ids of the linking panel are never
        // sent; they and every other id do nothing.
        break;
    }
}

CParamValue CCore::GetSystemProperty(const CParamAddress& address)
{
    // Reads mirror the sets. Only the stored states and selections have values; everything else
    // falls to the default branch.
    const int32_t id = address.GetParamId();
    if (IsRemoteFileId(id))
        return GetRemoteFileProperty(address);
    switch (id) {
    case SYSPROP_ONLINE:
        return BoolValue(address, m_online);
    case SYSPROP_GLOBAL_MUTE:
        return BoolValue(address, m_globalMute);
    case SYSPROP_SHOW_LINK_MANAGER:
        // The link manager's button reads as on only while at least one link exists, and the
        // snapshot manager's likewise only while at least one snapshot exists.
        return BoolValue(address, !m_links.empty());
    case SYSPROP_SHOW_SNAPSHOT_MANAGER:
        return BoolValue(address, !m_snapshots.empty());
    case SYSPROP_SELECTED_LINK:
        // The index is answered as stored. After the last link in the list is deleted, it can
        // point past the end.
        return CParamValue(address, m_selectedLink, PVT_INDEX);
    case SYSPROP_SELECTED_SNAPSHOT:
        return CParamValue(address, m_selectedSnapshot, PVT_INDEX);
    case SYSPROP_LINK_CLASS_MASK: {
        const CLink* link = GetSelectedLinkPtr();
        // The address's sub-index names one class bit, and the box reads as checked when the
        // selected link's mask contains it. For example, sub-index 4 with mask 6 reads 1; with no
        // selected link it reads 0.
        return BoolValue(address, link != nullptr && (address.GetSubIndex() & link->GetClassMask()) != 0);
    }
    default:
        // Every other id of the table is a command or a list and reads as a
        // boolean 0; ids outside it answer the empty value.
        if ((id >= SYSPROP_ONLINE && id <= SYSPROP_SHOW_REMOTE_FILE_PANEL) || id == SYSPROP_SHOW_SYSTEM_VIEW)
            return BoolValue(address, false);
        return CParamValue();
    }
}

bool CCore::IsSystemPropertyAvailable(const CParamAddress& address)
{
    if (IsRemoteFileId(address.GetParamId()))
        return IsRemoteFilePropertyAvailable(address);
    switch (address.GetParamId()) {
    case SYSPROP_ONLINE:
    case SYSPROP_SAVE_FILE:
    case SYSPROP_ADD_DEVICE:
    case SYSPROP_GLOBAL_MUTE:
    case SYSPROP_SHOW_SYSTEM_MONITOR:
    case SYSPROP_SHOW_LINK_MANAGER:
    case SYSPROP_ADD_DEVICE_LINK:
    case SYSPROP_ADD_CHANNEL_LINK:
    case SYSPROP_ADD_OBJECT_LINK:
    case SYSPROP_ADD_PARAMETER_LINK:
    case SYSPROP_SELECTED_LINK:
    case SYSPROP_ADD_RACK:
    case SYSPROP_SNAPSHOT_NAME:
    case SYSPROP_SELECTED_SNAPSHOT:
    case SYSPROP_SHOW_SNAPSHOT_MANAGER:
    case SYSPROP_APP_PREFERENCES:
    case SYSPROP_SHOW_REMOTE_FILE_PANEL:
    case SYSPROP_SHOW_SYSTEM_VIEW:
        return true;
    case SYSPROP_OPEN_FILE:
    case kOfflineOnlyId:
        // Opening a file and the offline-only switch are offered only while the system is not
        // connected.
        return !m_online;
    case SYSPROP_DELETE_DEVICE:
        // These are the same conditions DeleteCurrentDevice checks before it looks at the current
        // device.
        return !m_online && !m_devices.empty();
    case SYSPROP_UNDO:
        return CanUndo();
    case SYSPROP_REDO:
        return CanRedo();
    case SYSPROP_DELETE_LINK:
        return GetSelectedLinkPtr() != nullptr;
    case SYSPROP_LINK_CLASS_MASK:
        return IsLinkClassAvailable(address);
    case SYSPROP_LINK_ADD_DEVICE:
    case SYSPROP_LINK_REMOVE_DEVICE: {
        const CLink* link = GetSelectedLinkPtr();
        return link != nullptr && link->GetKind() == CLink::DeviceLink;
    }
    case SYSPROP_LINK_ADD_CHANNEL:
    case SYSPROP_LINK_REMOVE_CHANNEL: {
        const CLink* link = GetSelectedLinkPtr();
        return link != nullptr && link->GetKind() == CLink::ChannelLink;
    }
    case SYSPROP_DELETE_RACK: {
        const CRack* rack = m_panels ? m_panels->GetCurrentRack() : nullptr;
        // The first rack is never offered for deletion; DeleteCurrentRack also refuses it, because
        // a deleted rack hands its devices to the rack before it.
        return rack != nullptr && !m_racks.empty() && rack != m_racks.front().get();
    }
    case SYSPROP_STORE_SNAPSHOT:
    case SYSPROP_STORE_GLOBAL_PRESET:
        // Storing a snapshot or a global preset needs at least one device.
        return !m_devices.empty();
    case SYSPROP_DELETE_SNAPSHOT:
    case SYSPROP_RECALL_SNAPSHOT:
        return IsSnapshotSelected();
    default:
        return false;
    }
}

// ---- devices ----

void CCore::DeleteCurrentDevice()
{
    // Devices are deleted only offline and only through the panels, which know the current device.
    if (m_online || m_devices.empty() || !m_panels)
        return;
    const int32_t index = m_panels->GetCurrentDeviceIndex();
    // The panel's index is checked against the list, so -1 or a stale index past the end does
    // nothing.
    if (index < 0 || std::size_t(index) >= m_devices.size())
        return;
    RemoveDevice(m_devices[std::size_t(index)]->GetKey(), true);
    // The link lists are rebuilt only while the linking panel is in the right pane.
    if (IsRightPanel(SystemPanel::Linking))
        m_panels->RefreshLinkLists();
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED);
}

// ---- links ----

void CCore::AddLinkOfKind(int32_t kind)
{
    // kNames is indexed directly by kind. The number is the link count after adding, so the third
    // link made is named, for example, "Channel Link 3" whatever kinds came before it.
    static const char* const kNames[] = {"Device Link ", "Channel Link ", "Object Link ", "Parameter Link "};
    CLink* link = AddLink(std::make_unique<CLink>(kind));
    link->SetName(kNames[kind] + std::to_string(m_links.size()));
    // Only device and channel links carry a class mask, and a new one starts in "Link All" mode.
    const bool carriesClasses = kind == CLink::DeviceLink || kind == CLink::ChannelLink;
    if (carriesClasses)
        link->SetClassMask(CLink::kLinkAll);
    m_modified = true;
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
    if (m_links.size() == 1) {
        // The selection (0) now names this link: the panel shows it at once.
        if (carriesClasses && m_panels)
            m_panels->RefreshLinkLists();
        // The toolbar is refreshed only when the count goes from 0 to 1.
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
    }
}

void CCore::SelectLink(const CParamValue& value)
{
    // An out-of-range index leaves the selection unchanged, but the lists and the pane are still
    // refreshed.
    if (uint32_t(value.GetInt()) < m_links.size())
        m_selectedLink = value.GetInt();
    if (m_panels)
        m_panels->RefreshLinkLists();
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

void CCore::DeleteSelectedLink()
{
    // The same unsigned cast rejects a negative selection and one left past the end by an earlier
    // deletion.
    if (uint32_t(m_selectedLink) >= m_links.size())
        return;
    // The selection stays where it is, also when it is now past the end.
    m_links.erase(m_links.begin() + m_selectedLink);
    m_modified = true;
    if (m_panels)
        m_panels->RefreshLinkLists();
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
    // The toolbar is refreshed only when the last link is gone.
    if (m_links.empty())
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CCore::SetSelectedLinkClass(const CParamValue& value)
{
    CLink* link = GetSelectedLinkPtr();
    if (link == nullptr)
        return;
    // The sub-index is the box's class bit, and the value says whether to set it (1) or clear it
    // (anything else).
    const int32_t bit = value.GetAddress().GetSubIndex();
    const int32_t before = link->GetClassMask();
    int32_t mask = before;
    // "Link All" and "Link All Except" exclude each other and are only ever
    // switched on; the class bits follow the box.
    if (bit == CLink::kLinkAll)
        mask = (mask | CLink::kLinkAll) & ~CLink::kLinkAllExcept;
    else if (bit == CLink::kLinkAllExcept)
        mask = (mask | CLink::kLinkAllExcept) & ~CLink::kLinkAll;
    else if (value.GetInt() == 1)
        mask |= bit;
    else
        mask &= ~bit;
    // Only a real change marks the system modified. For example, mask 5 with class bit 2 set to 1
    // gives 7 and marks it, while setting the bit again changes nothing. The pane refreshes in
    // both cases so the box shows the mask again.
    if (mask != before) {
        link->SetClassMask(mask);
        m_modified = true;
    }
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

bool CCore::IsLinkClassAvailable(const CParamAddress& address) const
{
    const CLink* link = GetSelectedLinkPtr();
    if (link == nullptr)
        return false;
    const int32_t bit = address.GetSubIndex();
    // The two mode boxes are available whenever a link is selected.
    if (bit == CLink::kLinkAll || bit == CLink::kLinkAllExcept)
        return true;
    const int32_t mask = link->GetClassMask();
    // On a device link, the class boxes are available only in "Link All Except" mode.
    if (link->GetKind() == CLink::DeviceLink)
        return (mask & CLink::kLinkAllExcept) != 0;
    // A channel link offers its classes only when it is not in "Link All" mode and has at least
    // one member; other kinds never offer class boxes.
    if (link->GetKind() != CLink::ChannelLink || (mask & CLink::kLinkAll) != 0 || link->GetMemberCount() == 0)
        return false;
    // A channel link offers the classes of its first member's side.
    const CParamAddress first = link->GetMember(0);
    const CDevice* device = FindDevice(first.GetDeviceKey());
    if (device == nullptr)
        return false;
    // Channels below the input count are inputs, those up to the channel count are outputs, and
    // any others allow no class. For example, with 8 inputs and 16 channels, channel 3 is an
    // input, channel 10 an output and channel 20 neither; a negative channel becomes huge through
    // the cast and is neither.
    const uint32_t channel = uint32_t(first.GetChannel());
    const bool input = channel < uint32_t(device->GetInputCount());
    const bool output = !input && channel < uint32_t(device->GetChannelCount());
    // A device whose family is not registered allows no class.
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device->GetFamilyId());
    int32_t allowed = 0;
    if (family != nullptr)
        allowed = input ? family->linkInputClasses : output ? family->linkOutputClasses : 0;
    return (bit & allowed) != 0;
}

void CCore::RemoveSelectedLinkMember(bool channelList)
{
    // Without panels the row is -1, so nothing is removed.
    const int32_t selected = m_panels ? m_panels->GetSelectedInLinkRow(channelList) : -1;
    CLink* link = GetSelectedLinkPtr();
    // A row stands for the member with the same index; a list left over from
    // another link must not remove a member that is not there.
    if (link != nullptr && selected >= 0 && selected < link->GetMemberCount()) {
        link->RemoveMember(selected);
        m_modified = true;
        if (m_panels)
            m_panels->RefreshLinkLists();
    }
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

// ---- racks ----

void CCore::AddRackAtEnd()
{
    // The number is the rack's position after adding, so with two racks the new one is "Rack 3".
    auto rack = std::make_unique<CRack>(this);
    rack->SetName("Rack " + std::to_string(m_racks.size() + 1));
    AddRack(std::move(rack));
    m_modified = true;
    // The sidebar makes the new rack current; "Delete Rack" then applies to it.
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CCore::DeleteCurrentRack()
{
    CRack* rack = m_panels ? m_panels->GetCurrentRack() : nullptr;
    // With fewer than two racks, the only rack is kept.
    if (rack == nullptr || m_racks.size() < 2)
        return;
    const auto place = std::find_if(m_racks.begin(), m_racks.end(),
                                    [rack](const std::unique_ptr<CRack>& r) { return r.get() == rack; });
    // A current rack that is not in the list, or is the first rack, is left in place.
    if (place == m_racks.end() || place == m_racks.begin())
        return;
    // Every device keeps a rack: the one before takes them, in order.
    CRack* previous = (place - 1)->get();
    // The devices are moved before the erase, because erasing the unique_ptr destroys the rack
    // whose device list this loop reads.
    for (CDevice* device : rack->GetDevices())
        previous->AddDevice(device);
    m_racks.erase(place);
    m_modified = true;
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
    PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED);
}

// ---- snapshots ----

void CCore::StoreSnapshotAsked()
{
    // The first snapshot is stored without asking.
    if (m_snapshots.empty()) {
        StoreNewSnapshot();
        m_modified = true;
        return;
    }
    IUserInterface* ui = IUserInterface::Get();
    // Without a user interface, existing snapshots are never changed.
    if (ui == nullptr)
        return;
    const SnapshotStoreChoice choice = ui->AskStoreSnapshot(
        "Do you want to overwrite '" + GetSnapshotName(uint32_t(m_selectedSnapshot)) + "' or create a new snapshot?");
    if (choice == SnapshotStoreChoice::CreateNew) {
        StoreNewSnapshot();
        m_modified = true;
    } else if (choice == SnapshotStoreChoice::Overwrite && IsSnapshotSelected()) {
        OverwriteSnapshot();
        m_modified = true;
    }
}

void CCore::DeleteSelectedSnapshot()
{
    // The deletion runs only when a snapshot is selected and the warning is confirmed.
    if (!IsSnapshotSelected() || !ShowWarning(1, kDeleteSnapshotQuestion))
        return;
    m_snapshots.erase(m_snapshots.begin() + m_selectedSnapshot);
    // The selection stays on a snapshot that exists.
    if (std::size_t(m_selectedSnapshot) == m_snapshots.size() && !m_snapshots.empty())
        --m_selectedSnapshot;
    m_modified = true;
    if (m_snapshots.empty())
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

void CCore::RecallSelectedSnapshot()
{
    if (!IsSnapshotSelected() || !ShowWarning(1, kRecallSnapshotQuestion))
        return;
    // Settings are applied only when CheckSnapshotRecall agrees, but the pane refreshes either
    // way.
    if (CheckSnapshotRecall())
        ApplySnapshot();
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
}

// ---- global preset ----

void CCore::StoreGlobalPreset()
{
    IUserInterface* ui = IUserInterface::Get();
    std::int32_t preset = 0;
    // With no user interface, or when the index dialog is declined, nothing is stored. Otherwise
    // every device stores under the same index, and the system is not marked modified.
    if (ui == nullptr || !ui->AskGlobalPresetIndex(preset))
        return;
    for (CDevice* device : m_devices)
        device->StorePreset(preset);
}
