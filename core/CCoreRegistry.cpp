// The device registry of CCore: the factory by model code, adding and
// removing devices with their bookkeeping, devices found by discovery, and the
// queries on the device list.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CFamilyRegistry.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CUndoRedoObject.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cassert>

namespace {

// The family the model code's device class belongs to; null when no
// registered family is made for it.
const CFamilyTraits* FamilyOfModel(std::int32_t code)
{
    return CFamilyRegistry::Instance().FindByModel(code);
}

// Offsets in the device-information record that the registry reads.
constexpr std::int32_t INFO_MODEL_CODE_OFFSET = 0;
constexpr std::int32_t INFO_MAC_OFFSET = 60;
// The record must reach past the six MAC bytes at offset 60, so it must be at least 66 bytes long.
constexpr std::int32_t INFO_MIN_LENGTH = INFO_MAC_OFFSET + 6;

// True only when the device's family is registered and is marked as a wall controller; a device
// whose family id is not registered counts as none.
bool IsWallController(const CDevice* device)
{
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device->GetFamilyId());
    return family != nullptr && family->wallController;
}

} // namespace

void CCore::AddRack(std::unique_ptr<CRack> rack)
{
    m_racks.push_back(std::move(rack));
}

// Finds the device's index in the device list and the first rack that holds it. A field that is
// not found keeps its CDevicePlace default, so the result can be given back to InsertDevice to put
// a removed device where it was.
CDevicePlace CCore::PlaceOfDevice(const CDevice* device) const
{
    CDevicePlace place;
    const std::size_t listIndex = m_devices.Observers().IndexOf(device);
    // Only an index inside the list is taken; any other answer from IndexOf leaves the default.
    if (listIndex < m_devices.size())
        place.listIndex = listIndex;
    for (CRack* rack : GetRacks()) {
        const std::int32_t index = rack->IndexOfDevice(device);
        if (index >= 0) {
            place.rack = rack;
            place.rackIndex = static_cast<std::size_t>(index);
            break;
        }
    }
    return place;
}

bool CCore::IsKnownModelCode(std::int32_t modelCode)
{
    return FamilyOfModel(modelCode) != nullptr;
}

std::string CCore::MakeNewDeviceName() const
{
    // With three devices in the list, the new name is "Device 4".
    return "Device " + std::to_string(m_devices.size() + 1);
}

std::unique_ptr<CDevice> CCore::CreateDevice(std::int32_t modelCode, std::int32_t deviceKey, const std::string& ip,
                                             const std::string& localIp)
{
    // An empty ip skips this check. Otherwise a device of the same model already at that address
    // makes creation refuse with null.
    if (!ip.empty()) {
        for (const CDevice* device : m_devices) {
            if (device->GetType() == modelCode && device->GetIPAddress() == ip)
                return nullptr;
        }
    }
    const CFamilyTraits* family = FamilyOfModel(modelCode);
    if (family == nullptr)
        return nullptr;
    // Key 0 asks the file properties for a fresh key; any other key is kept as given.
    if (deviceKey == 0)
        deviceKey = m_fileProperties.TakeNextDeviceKey();
    std::unique_ptr<CDevice> device =
        family->create(this, modelCode, deviceKey, MakeNewDeviceName(), CMACAddress(), nullptr);
    device->SetAddresses(ip, localIp);
    return device;
}

std::unique_ptr<CDevice> CCore::CreateDeviceFromReply(const CDeviceMessage& reply, const std::string& ip,
                                                      const std::string& localIp, CP213xOpenDevice* bridge)
{
    assert(CPlatformApp::IsUiThread() && "CreateDeviceFromReply reads the device list: call it on the UI thread");
    // A record too short to hold the model code and the MAC address names no device.
    if (reply.GetLength() < INFO_MIN_LENGTH)
        return nullptr;
    const std::uint8_t* payload = reply.GetPayload();
    const std::int32_t modelCode = boost::endian::load_little_s32(payload + INFO_MODEL_CODE_OFFSET);
    const CMACAddress mac(payload + INFO_MAC_OFFSET);

    // A zero MAC cannot match a device in the list, so such a reply always goes on to make a new
    // device when its model is registered.
    if (!mac.IsZero()) {
        for (CDevice* device : m_devices) {
            if (device->GetType() != modelCode || !(device->GetMACAddress() == mac))
                continue;
            // An online device keeps its connection, and only its addresses follow the reply. No
            // new device is made.
            if (device->IsOnline()) {
                if (device->GetIPAddress() != ip)
                    device->SetAddresses(ip, localIp);
                return nullptr;
            }
            // A known offline device takes the reply's addresses, and the bridge when the reply
            // came through one. It is reconnected at once if the system is online, and null is
            // returned because it is already in the list.
            device->SetAddresses(ip, localIp);
            if (bridge != nullptr)
                device->SetUsbHandle(bridge);
            if (m_online)
                device->Connect(GetIoService(), m_connectMode);
            return nullptr;
        }
    }

    const CFamilyTraits* family = FamilyOfModel(modelCode);
    if (family == nullptr)
        return nullptr;
    // Only a reply for a registered model uses up a device key.
    const std::int32_t key = m_fileProperties.TakeNextDeviceKey();
    std::unique_ptr<CDevice> device = family->create(this, modelCode, key, MakeNewDeviceName(), mac, bridge);
    device->SetAddresses(ip, localIp);
    // The new device reads the information record as if it had received it.
    device->OnDeviceMessage(reply.GetCommand(), reply.GetLength(), payload);
    return device;
}

CDevice* CCore::AddDevice(std::unique_ptr<CDevice> device, std::int32_t connectMode, bool addUndo)
{
    return InsertDevice(std::move(device), connectMode, addUndo, CDevicePlace{});
}

CDevice* CCore::InsertDevice(std::unique_ptr<CDevice> owned, std::int32_t connectMode, bool addUndo,
                             const CDevicePlace& place)
{
    assert(CPlatformApp::IsUiThread() && "AddDevice edits the device list: call it on the UI thread");
    // An index past the end is clamped to the list size, so the device is appended.
    const std::size_t listIndex = std::min(place.listIndex, m_devices.size());
    CDevice* device = m_devices.Insert(listIndex, std::move(owned));
    const CObserverSpan<CRack> racks = GetRacks();
    // The first rack is used unless the place names a rack that still exists. With no racks, the
    // device goes into the list only.
    CRack* rack = racks.empty() ? nullptr : racks.front();
    if (place.rack != nullptr && racks.IndexOf(place.rack) < racks.size())
        rack = place.rack;
    if (rack != nullptr)
        rack->InsertDevice(place.rackIndex, device);

    // The device put in (at the end, or back where an undone removal took it from) becomes the current one.
    if (m_panels)
        m_panels->SetCurrentDeviceIndex(static_cast<std::int32_t>(listIndex));
    PostMessageToMainWnd(WM_DEVICE_LIST_CHANGED, 0, 0);
    if (addUndo)
        AddUndo(CUndoRedoObject::DeviceAddedRecord(*device));
    PostMessageToMainWnd(WM_DEVICE_ADDED, DeviceKeyParam(device->GetKey()), 0);
    if (IsRightPanel(SystemPanel::Linking)) {
        m_panels->RefreshLinkLists();
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 0);
    }
    // Offline, the device is only added; SetOnline connects every device when the system goes
    // online.
    if (m_online)
        device->Connect(GetIoService(), connectMode);
    m_modified = true;
    RefreshRemoteControllerPanels();
    return device;
}

// Returns the removed device, or null for an unknown key. With addUndo set, the device moves into
// the undo record, so the moved-from pointer that is returned is null.
std::unique_ptr<CDevice> CCore::RemoveDevice(std::int32_t deviceKey, bool addUndo)
{
    assert(CPlatformApp::IsUiThread() && "RemoveDevice edits the device list: call it on the UI thread");
    CDevice* device = FindDevice(deviceKey);
    if (device == nullptr)
        return nullptr;

    // A device with a MAC stays referenced by MAC in the wall controllers'
    // pages, so that they work again when it is found.
    if (!device->HasMACAddress())
        PurgeDeviceFromRemotes(device);
    if (m_panels)
        m_panels->RemoveDeviceObjects(deviceKey);

    // The place and the link memberships are read before the device leaves the list and the links.
    // Both are lost afterwards, and the undo record needs them to put the device back.
    const CDevicePlace place = PlaceOfDevice(device);
    std::vector<CLinkMembership> memberships = LinkMembershipsOf(deviceKey);
    // From here, the raw pointer stays valid only because owned holds the device.
    std::unique_ptr<CDevice> owned = m_devices.Take(device);

    if (CBaseControlPanel* panel = device->FindControlPanel()) {
        SendMessageToMainWnd(WM_PANEL_DELETED, reinterpret_cast<WPARAM>(panel));
        if (IUserInterface* ui = IUserInterface::Get())
            ui->CloseFloatingWindow(panel);
        RemoveOpenPanel(panel);
    }
    // Every rack is cleared, not only the one PlaceOfDevice found.
    for (CRack* rack : GetRacks())
        rack->RemoveDevice(device);
    RemoveDeviceFromLinks(deviceKey);
    // The linking panel's rows point at devices, whether or not it is shown:
    // none may outlive its device.
    if (m_panels)
        m_panels->RefreshLinkLists();

    // The current row stays on a device that exists.
    if (m_panels)
        m_panels->SetCurrentDeviceIndex(m_panels->GetCurrentDeviceIndex());
    PostMessageToMainWnd(WM_DEVICE_LIST_CHANGED, 0, 0);

    if (addUndo) {
        std::unique_ptr<CUndoRedoObject> record = CUndoRedoObject::DeviceRemovedRecord(std::move(owned));
        record->SetPlace(place);
        record->SetLinkMemberships(std::move(memberships));
        AddUndo(std::move(record));
    }
    m_modified = true;
    RefreshRemoteControllerPanels();
    return owned;
}

void CCore::QueueDiscoveredDevice(std::unique_ptr<CDevice> device)
{
    // The pending queue is locked for the check and the push, so each MAC is queued at most once.
    std::lock_guard lock(m_pendingLock);
    const CMACAddress mac = device->GetMACAddress();
    for (const std::unique_ptr<CDevice>& pending : m_pendingDevices) {
        if (pending->GetMACAddress() == mac)
            return; // the duplicate is deleted here
    }
    m_pendingDevices.push_back(std::move(device));
}

std::vector<std::unique_ptr<CDevice>> CCore::TakePendingDevices()
{
    std::vector<std::unique_ptr<CDevice>> taken;
    std::lock_guard lock(m_pendingLock);
    // Empties the queue in one swap under the lock and hands the devices to the caller; SetOnline
    // drops them by discarding the result.
    taken.swap(m_pendingDevices);
    return taken;
}

std::size_t CCore::GetPendingDeviceCount()
{
    std::lock_guard lock(m_pendingLock);
    return m_pendingDevices.size();
}

bool CCore::IsDeviceKnown(const CDevice* device) const
{
    const CMACAddress mac = device->GetMACAddress();
    // A zero MAC never counts as known. Otherwise a match needs both the same model code and the
    // same MAC.
    if (mac.IsZero())
        return false;
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const CDevice* d) {
        return d->GetType() == device->GetType() && d->GetMACAddress() == mac;
    });
}

void CCore::GetOfflineDevicesOfType(std::vector<CDevice*>& out, std::int32_t modelCode) const
{
    // Appends to out without clearing it: each device of the model that has no MAC yet, which are
    // the placeholders a discovered device may be queued against.
    for (CDevice* device : m_devices) {
        if (device->GetType() == modelCode && !device->HasMACAddress())
            out.push_back(device);
    }
}

void CCore::GetRemoteFileDevices(std::vector<CDevice*>& out) const
{
    // Appends devices that have a MAC and whose family says their model stores a remote file;
    // devices of unregistered families are skipped.
    for (CDevice* device : m_devices) {
        const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device->GetFamilyId());
        if (device->HasMACAddress() && family != nullptr && family->StoresRemoteFile(device->GetType()))
            out.push_back(device);
    }
}

void CCore::RefreshRemoteControllerPanels()
{
    // Only wall controllers whose panel is open in a floating window are reread from the device
    // and redrawn.
    for (CDevice* device : m_devices) {
        if (!IsWallController(device))
            continue;
        CBaseControlPanel* panel = device->FindControlPanel();
        IUserInterface* ui = IUserInterface::Get();
        if (panel == nullptr || ui == nullptr || !ui->IsInFloatingWindow(panel))
            continue;
        device->UpdatePanelFromDevice();
        PostMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(panel), 0);
    }
    // The remote-file panel is refreshed only while it is the right panel shown.
    if (IsRightPanel(SystemPanel::RemoteFile)) {
        m_panels->RefreshRemoteFilePanel();
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 0);
    }
}

void CCore::PurgeDeviceFromRemotes(const CDevice* removed)
{
    // Warns once for each wall controller whose pages actually lost a control, then redraws that
    // panel. Controllers without a panel are skipped.
    for (CDevice* device : m_devices) {
        if (!IsWallController(device) || device->GetControlPanel() == nullptr)
            continue;
        if (!device->RemoveDeviceFromPages(removed))
            continue;
        ShowWarning(0, "The controls for this device will be removed from all remote panels");
        device->UpdatePanelFromDevice();
        PostMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(device->GetControlPanel()), 0);
    }
    if (m_panels) {
        // Gain targets are dropped whether or not any wall controller lost a control.
        m_panels->RemoveDeviceGainTargets(removed);
        if (IsRightPanel(SystemPanel::RemoteFile)) {
            m_panels->RefreshRemoteFilePanel();
            PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 0);
        }
    }
}

void CCore::RemoveDeviceFromLinks(std::int32_t deviceKey)
{
    for (const std::unique_ptr<CLink>& link : m_links) {
        // Walks backward so that removing a member does not shift the indexes still to visit. For
        // example, members at 1 and 3 are removed as 3, then 1.
        for (int i = link->GetMemberCount() - 1; i >= 0; --i) {
            if (link->GetMember(static_cast<std::uint32_t>(i)).GetDeviceKey() == deviceKey)
                link->RemoveMember(i);
        }
    }
}

std::vector<CLinkMembership> CCore::LinkMembershipsOf(std::int32_t deviceKey) const
{
    // Members are recorded link by link in ascending index order, with the link serial, the member
    // index and the address.
    std::vector<CLinkMembership> memberships;
    for (const std::unique_ptr<CLink>& link : m_links) {
        for (int i = 0; i < link->GetMemberCount(); ++i) {
            const CParamAddress member = link->GetMember(static_cast<std::uint32_t>(i));
            if (member.GetDeviceKey() == deviceKey)
                memberships.push_back({link->GetSerial(), i, member});
        }
    }
    return memberships;
}

void CCore::RestoreLinkMemberships(const std::vector<CLinkMembership>& memberships)
{
    // Inserting in recorded order, lowest index first, puts each member back at its old index. For
    // example, members at 1 and 3 return at 1, then 3. Links deleted since the removal are
    // skipped.
    for (const CLinkMembership& entry : memberships) {
        auto it = std::find_if(m_links.begin(), m_links.end(), [&](const std::unique_ptr<CLink>& link) {
            return link->GetSerial() == entry.linkSerial;
        });
        if (it != m_links.end())
            (*it)->InsertMember(entry.index, entry.member);
    }
}

void AssignRemoteItemTargetMAC(std::int32_t deviceKey, const CMACAddress& mac)
{
    CCore* core = CCore::Get();
    // With no core, or fewer than two devices, nothing is assigned.
    if (core == nullptr || core->GetDevices().size() < 2)
        return;
    const CDevice* named = core->FindDevice(deviceKey);
    // An unknown key still reaches every wall controller, with model code 0.
    const std::int32_t modelCode = named != nullptr ? named->GetType() : 0;
    for (CDevice* device : core->GetDevices()) {
        if (IsWallController(device))
            device->AssignTargetMAC(deviceKey, mac, modelCode);
    }
}
