// The device registry of CCore: the factory by model code, adding and
// removing devices with their bookkeeping, devices found by discovery, and the
// queries on the device list.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "controls/CBaseControlPanel.h"
#include "core/CLink.h"
#include "core/CRack.h"
#include "core/CUndoRedoObject.h"
#include "core/Messages.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "panels/CLinkingPanel.h"
#include "panels/CRemoteFileConfigPanel.h"
#include "panels/CSidebarView.h"
#include "panels/CSystemView.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cassert>
#include <initializer_list>

namespace {

enum class Family
{
    None,
    Q5M,
    X9,
    R7A,
    R7C,
    W3L,
    H8Q,
    R7B,
    ZKN52,
};

bool IsOneOf(std::int32_t code, std::initializer_list<std::int32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The model codes each family's device class is made for; no other code
// gives a device.
Family FamilyOfModel(std::int32_t code)
{
    if (IsOneOf(code, {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
                       221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243}))
        return Family::Q5M;
    if (IsOneOf(code, {203, 205, 208, 219, 223, 226, 227, 229, 234, 238}))
        return Family::X9;
    if (IsOneOf(code, {235, 240, 241, 301, 302, 303, 304, 305, 306, 311, 312, 313, 314, 315, 316,
                       317, 318, 320, 321, 322}))
        return Family::R7A;
    if (code == 319)
        return Family::R7C;
    if (code == 401)
        return Family::W3L;
    if (IsOneOf(code, {405, 406, 407}))
        return Family::H8Q;
    if (IsOneOf(code, {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526}))
        return Family::R7B;
    if (IsOneOf(code, {502, 505, 507}))
        return Family::ZKN52;
    return Family::None;
}

std::unique_ptr<CDevice> MakeFamilyDevice(Family family, CCore* owner, std::int32_t code,
                                          std::int32_t key, const std::string& name,
                                          const CMACAddress& mac, UsbBridgeHandle bridge)
{
    switch (family) {
    case Family::Q5M: return std::make_unique<CQ5MDevice>(owner, code, key, name, mac, bridge);
    case Family::X9: return std::make_unique<CX9Device>(owner, code, key, name, mac);
    case Family::R7A: return std::make_unique<CR7ADevice>(owner, code, key, name, mac, bridge);
    case Family::R7C: return std::make_unique<CR7CDevice>(owner, code, key, name, mac, bridge);
    case Family::W3L: return std::make_unique<CW3LDevice>(owner, code, key, name, mac);
    case Family::H8Q: return std::make_unique<CH8QDevice>(owner, code, key, name, mac);
    case Family::R7B: return std::make_unique<CR7BDevice>(owner, code, key, name, mac);
    case Family::ZKN52: return std::make_unique<CZKN52Device>(owner, code, key, name, mac);
    case Family::None: break;
    }
    return nullptr;
}

// Offsets in the device-information record that the registry reads.
constexpr std::int32_t INFO_MODEL_CODE_OFFSET = 0;
constexpr std::int32_t INFO_MAC_OFFSET = 60;
constexpr std::int32_t INFO_MIN_LENGTH = INFO_MAC_OFFSET + 6;

bool IsWallController(const CDevice* device)
{
    const int family = device->GetFamilyId();
    return family == CW3LDevice::FAMILY_ID || family == CH8QDevice::FAMILY_ID;
}

// The wall controller's panel drops the entries without MAC that refer to the
// removed device; true when anything was removed.
bool RemoveFromWallPages(CDevice* wall, const CDevice* removed)
{
    if (auto* w3l = dynamic_cast<CW3LDevice*>(wall))
        return w3l->RemoveDeviceFromPanelPages(removed);
    if (auto* h8q = dynamic_cast<CH8QDevice*>(wall))
        return h8q->RemoveDeviceFromPanelItems(removed);
    return false;
}

void RefreshWallPanel(CDevice* wall)
{
    if (auto* w3l = dynamic_cast<CW3LDevice*>(wall))
        w3l->UpdatePanelFromDevice();
    else if (auto* h8q = dynamic_cast<CH8QDevice*>(wall))
        h8q->UpdatePanelFromDevice();
}

} // namespace

void CCore::AddRack(std::unique_ptr<CRack> rack)
{
    m_racks.push_back(std::move(rack));
}

CDevicePlace CCore::PlaceOfDevice(const CDevice* device) const
{
    CDevicePlace place;
    const std::size_t listIndex = m_devices.Observers().IndexOf(device);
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
    return FamilyOfModel(modelCode) != Family::None;
}

std::string CCore::MakeNewDeviceName() const
{
    return "Device " + std::to_string(m_devices.size() + 1);
}

std::unique_ptr<CDevice> CCore::CreateDevice(std::int32_t modelCode, std::int32_t deviceKey,
                                             const std::string& ip, const std::string& localIp)
{
    if (!ip.empty()) {
        for (const CDevice* device : m_devices) {
            if (device->GetType() == modelCode && device->GetIPAddress() == ip)
                return nullptr;
        }
    }
    const Family family = FamilyOfModel(modelCode);
    if (family == Family::None)
        return nullptr;
    if (deviceKey == 0)
        deviceKey = m_fileProperties.TakeNextDeviceKey();
    std::unique_ptr<CDevice> device =
        MakeFamilyDevice(family, this, modelCode, deviceKey, MakeNewDeviceName(), CMACAddress(), nullptr);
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

    if (!mac.IsZero()) {
        for (CDevice* device : m_devices) {
            if (device->GetType() != modelCode || !(device->GetMACAddress() == mac))
                continue;
            if (device->IsOnline()) {
                if (device->GetIPAddress() != ip)
                    device->SetAddresses(ip, localIp);
                return nullptr;
            }
            device->SetAddresses(ip, localIp);
            if (bridge != nullptr)
                device->SetUsbHandle(bridge);
            if (m_online)
                device->Connect(m_ioService, m_connectMode);
            return nullptr;
        }
    }

    const Family family = FamilyOfModel(modelCode);
    if (family == Family::None)
        return nullptr;
    const std::int32_t key = m_fileProperties.TakeNextDeviceKey();
    std::unique_ptr<CDevice> device =
        MakeFamilyDevice(family, this, modelCode, key, MakeNewDeviceName(), mac, bridge);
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
    CDevice* device = m_devices.Insert(place.listIndex, std::move(owned));
    const CObserverSpan<CRack> racks = GetRacks();
    CRack* rack = racks.empty() ? nullptr : racks.front();
    if (place.rack != nullptr && racks.IndexOf(place.rack) < racks.size())
        rack = place.rack;
    if (rack != nullptr)
        rack->InsertDevice(place.rackIndex, device);

    if (m_sidebar != nullptr)
        m_sidebar->SetCurrentDeviceIndex(static_cast<std::int32_t>(m_devices.size()) - 1);
    PostMessageToMainWnd(WM_DEVICE_LIST_CHANGED, 0, 0);
    if (addUndo)
        AddUndo(CUndoRedoObject::DeviceAddedRecord(*device));
    PostMessageToMainWnd(WM_DEVICE_ADDED, reinterpret_cast<WPARAM>(device), 0);
    if (m_linkingPanel != nullptr && m_rightPanel == m_linkingPanel) {
        m_linkingPanel->RefreshLists();
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 0);
    }
    if (m_online)
        device->Connect(m_ioService, connectMode);
    m_modified = true;
    RefreshRemoteControllerPanels();
    return device;
}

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
    if (m_systemView != nullptr)
        m_systemView->RemoveDeviceObjects(deviceKey);

    const CDevicePlace place = PlaceOfDevice(device);
    std::vector<CLinkMembership> memberships = LinkMembershipsOf(deviceKey);
    std::unique_ptr<CDevice> owned = m_devices.Take(device);

    if (CBaseControlPanel* panel = device->GetControlPanel()) {
        SendMessageToMainWnd(WM_PANEL_DELETED, reinterpret_cast<WPARAM>(panel));
        if (panel->IsShownInWindow()) {
            panel->SetShownInWindow(false);
            if (CWindow* host = panel->GetHost())
                host->PostMessage(WM_CLOSE);
        }
        RemoveOpenPanel(panel);
    }
    for (CRack* rack : GetRacks())
        rack->RemoveDevice(device);
    RemoveDeviceFromLinks(deviceKey);

    // The current row stays on a device that exists.
    if (m_sidebar != nullptr)
        m_sidebar->SetCurrentDeviceIndex(m_sidebar->GetCurrentDeviceIndex());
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
    if (mac.IsZero())
        return false;
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const CDevice* d) {
        return d->GetType() == device->GetType() && d->GetMACAddress() == mac;
    });
}

void CCore::GetOfflineDevicesOfType(std::vector<CDevice*>& out, std::int32_t modelCode) const
{
    for (CDevice* device : m_devices) {
        if (device->GetType() == modelCode && !device->HasMACAddress())
            out.push_back(device);
    }
}

void CCore::GetRemoteFileDevices(std::vector<CDevice*>& out) const
{
    for (CDevice* device : m_devices) {
        if (device->HasMACAddress() && (device->GetType() == 501 || device->GetType() == 508))
            out.push_back(device);
    }
}

void CCore::RefreshRemoteControllerPanels()
{
    for (CDevice* device : m_devices) {
        if (!IsWallController(device))
            continue;
        CBaseControlPanel* panel = device->GetControlPanel();
        if (panel == nullptr || !panel->IsShownInWindow())
            continue;
        RefreshWallPanel(device);
        PostMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(panel), 0);
    }
    if (m_remoteFilePanel != nullptr && m_rightPanel == m_remoteFilePanel) {
        m_remoteFilePanel->RefreshFromModel();
        PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 0);
    }
}

void CCore::PurgeDeviceFromRemotes(const CDevice* removed)
{
    for (CDevice* device : m_devices) {
        if (!IsWallController(device) || device->GetControlPanel() == nullptr)
            continue;
        if (!RemoveFromWallPages(device, removed))
            continue;
        ShowWarning(0, "The controls for this device will be removed from all remote panels");
        RefreshWallPanel(device);
        PostMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, reinterpret_cast<WPARAM>(device->GetControlPanel()), 0);
    }
    if (m_remoteFilePanel != nullptr) {
        m_remoteFilePanel->RemoveDeviceGainTargets(removed);
        if (m_rightPanel == m_remoteFilePanel) {
            m_remoteFilePanel->RefreshFromModel();
            PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE, 0, 0);
        }
    }
}

void CCore::RemoveDeviceFromLinks(std::int32_t deviceKey)
{
    for (const std::unique_ptr<CLink>& link : m_links) {
        for (int i = link->GetMemberCount() - 1; i >= 0; --i) {
            if (link->GetMember(static_cast<std::uint32_t>(i)).GetDeviceKey() == deviceKey)
                link->RemoveMember(i);
        }
    }
}

std::vector<CLinkMembership> CCore::LinkMembershipsOf(std::int32_t deviceKey) const
{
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
    for (const CLinkMembership& entry : memberships) {
        auto it = std::find_if(m_links.begin(), m_links.end(),
                               [&](const std::unique_ptr<CLink>& link) { return link->GetSerial() == entry.linkSerial; });
        if (it != m_links.end())
            (*it)->InsertMember(entry.index, entry.member);
    }
}

void AssignRemoteItemTargetMAC(std::int32_t deviceKey, const CMACAddress& mac)
{
    CCore* core = CCore::Get();
    if (core == nullptr || core->GetDevices().size() < 2)
        return;
    const CDevice* named = core->FindDevice(deviceKey);
    const std::int32_t modelCode = named != nullptr ? named->GetType() : 0;
    for (CDevice* device : core->GetDevices()) {
        if (IsWallController(device))
            device->AssignTargetMAC(deviceKey, mac, modelCode);
    }
}
