// Parameter routing: every read and write of a parameter, from the views, undo,
// links and the values that devices report, passes through here.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CFamilyRegistry.h"
#include "core/CLink.h"
#include "foundation/ObjectType.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <cassert>
#include <memory>
#include <vector>

bool CCore::IsValueChanged(const CParamValue& value, const CParamValue& current, const CDevice& device)
{
    if (value.GetType() == PVT_STRING && value.GetText() != current.GetText())
        return true;
    if (value.GetType() == PVT_HUNDREDTHS && value.GetHundredths() != current.GetHundredths())
        return true;
    // A device of no registered family keeps the rule every family starts from.
    static const CFamilyTraits kNoFamily;
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device.GetFamilyId());
    if ((family != nullptr ? *family : kNoFamily).IsAlwaysChanged(value.GetAddress()))
        return true;
    return value.GetInt() != current.GetInt();
}

void CCore::SetParamValue(const CParamValue& value, const CParamChange& change)
{
    RouteParamValue(value, change);
}

bool CCore::RouteParamValue(const CParamValue& value, const CParamChange& change)
{
    assert(CPlatformApp::IsUiThread() && "SetParamValue runs on the UI thread; post device values to the main window");
    const CParamAddress& address = value.GetAddress();
    if (address.IsSystem()) {
        SetSystemProperty(value);
        return true;
    }
    CDevice* device = FindDevice(address.GetDeviceKey());
    if (!device)
        return false;
    const CParamValue before = device->GetValue(address);
    if (!change.sendToDevice)
        device->NoteReportedValue(address);
    // A value the model already holds is taken as it stands, where the address names a value at all.
    if (!IsValueChanged(value, before, *device))
        return before.GetType() != PVT_NONE;

    bool taken = false;
    if (change.sendToDevice && address.GetChannel() != CParamAddress::kDeviceLevel && address.GetObjectType() >= 0) {
        // What the messages of this change do to the model until the device answers them: the value, set again
        // over any report that comes first. Commands (of the device or a channel) are never repeated.
        const CDevice::QueueingScope sent(*device, CDevice::SentValue{&value});
        taken = device->SetValue(value, true, change.keepUnmerged) == SetResult::Taken;
    } else {
        taken = device->SetValue(value, change.sendToDevice, change.keepUnmerged) == SetResult::Taken;
    }
    // A user's own change (not one a link repeats, not an undo): the step its control recorded follows it. A
    // command reads back what it read before (identify, send, get the time): its step would take nothing back,
    // so it is kept only as long as a refused change's is.
    if (change.sendToDevice && change.propagateToLinks && !m_inUndo && !m_inRedo)
        SettleRecordedStep(address, taken && !(device->GetValue(address) == before));
    // What the device refused changed nothing: no mark, no link, nothing to repaint.
    if (!taken)
        return false;
    if (!change.sendToDevice)
        device->NoteReportedValueMoved();

    // The members take what this device holds: a limited value as limited. Only a change sent to the device is
    // repeated: a member takes it as a change sent to its own device. A value not sent (a device's report of what it
    // holds, values the program puts back) would reach a member's model and never its device.
    if (change.sendToDevice && change.propagateToLinks &&
        !(address.GetObjectType() == ObjectType::kGain && address.GetParamId() == 2))
        ApplyLinks(HeldValue(value, *device), change);

    if (!change.viewOnly)
        m_modified = true;
    NotifyParamChanged(value, change.dirtyRects, change.sourcePanel);
    return true;
}

bool CCore::TakeDeviceValue(const CParamValue& value)
{
    return RouteParamValue(value, CParamChange::NotSent(nullptr));
}

CParamValue CCore::HeldValue(const CParamValue& value, CDevice& device)
{
    const CParamAddress& address = value.GetAddress();
    // Device-level parameters are commands and texts are taken whole; an always-changed parameter reads back no
    // value of its own.
    if (address.GetChannel() == CParamAddress::kDeviceLevel || value.GetType() == PVT_STRING)
        return value;
    static const CFamilyTraits kNoFamily;
    const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device.GetFamilyId());
    if ((family != nullptr ? *family : kNoFamily).IsAlwaysChanged(address))
        return value;
    CParamValue held = device.GetValue(address);
    return held.GetType() == value.GetType() ? held.WithAddress(address) : value;
}

void CCore::ApplyLinks(const CParamValue& value, const CParamChange& change)
{
    // By index: a link's change cannot add or remove links, but a stale
    // iterator would be the wrong way to find out.
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const CLink* link = m_links[i].get();
        if (link->HasMemberFor(value.GetAddress()))
            link->ApplyValue(value, change);
    }
}

CParamValue CCore::GetParamValue(const CParamAddress& address)
{
    if (address.IsSystem())
        return GetSystemProperty(address);
    if (CDevice* device = FindDevice(address.GetDeviceKey()))
        return device->GetValue(address);
    return CParamValue();
}

bool CCore::IsParamAvailable(const CParamAddress& address)
{
    CCore* core = Get();
    if (!core)
        return false;
    if (address.IsSystem())
        return core->IsSystemPropertyAvailable(address);
    if (CDevice* device = core->FindDevice(address.GetDeviceKey()))
        return device->IsParamEditable(address);
    return false;
}

bool CCore::IsParamHidden(const CParamAddress& address)
{
    CCore* core = Get();
    if (!core || address.IsSystem())
        return false;
    if (CDevice* device = core->FindDevice(address.GetDeviceKey()))
        return device->IsParamHidden(address);
    return false;
}

bool CCore::IsParamLocked(const CParamAddress& address)
{
    CCore* core = Get();
    if (!core || address.IsSystem() || address.GetDeviceKey() == CParamAddress::kNoDevice)
        return false;
    CDevice* device = core->FindDevice(address.GetDeviceKey());
    return device && device->IsParamLocked(address);
}

void CCore::ApplyParamToDevice(const CParamValue& value, std::vector<CIntRect>*)
{
    assert(CPlatformApp::IsUiThread() && "device values are applied on the UI thread");
    CDevice* device = FindDevice(value.GetAddress().GetDeviceKey());
    if (!device)
        return;
    device->SetValue(value, false, false);
    RequestRepaint(value.GetAddress(), true);
}

void CCore::NotifyParamChanged(const CParamValue& value, std::vector<CIntRect>*, CBaseControlPanel*)
{
    RequestRepaint(value.GetAddress(), false);
}

void CCore::PostPanelRepaint(CBaseControlPanel* panel, const std::vector<CIntRect>& rects)
{
    for (const CIntRect& r : rects) {
        if (r.Width() == 0 || r.Height() == 0)
            continue;
        PostMessageToMainWnd(WM_INVALIDATE_PANEL_RECT, reinterpret_cast<WPARAM>(panel),
                             std::make_unique<CPanelRectPayload>(r));
    }
}

void CCore::RequestRepaint(const CParamAddress& address, bool overlay)
{
    // Only the user interface knows what a panel shows.
    IUserInterface* ui = IUserInterface::Get();
    if (ui == nullptr)
        return;
    // A copy: a panel's answer cannot close a window, but the list belongs
    // to the shell, which may change it between two posts.
    const std::vector<CBaseControlPanel*> panels = m_openPanels;
    for (CBaseControlPanel* panel : panels) {
        std::vector<CIntRect> rects;
        ui->CollectChangedRects(panel, address, overlay, rects);
        PostPanelRepaint(panel, rects);
    }

    if (m_rightPanel) {
        std::vector<CIntRect> rects;
        ui->CollectChangedRects(m_rightPanel, address, overlay, rects);
        if (CWindow* window = m_mainWnd.load(); window && !rects.empty()) {
            CPanelRectsPayload payload(std::move(rects));
            window->SendMessage(WM_REDRAW_RIGHT_PANE_RECTS, 0, payload);
        }
    }
}

CDevice* CCore::FindDevice(int32_t deviceKey) const
{
    if (deviceKey == 0)
        return nullptr;
    return m_devices.Find(deviceKey);
}

CDevice* CCore::FindDeviceByMAC(const CMACAddress& mac) const
{
    for (CDevice* device : m_devices) {
        if (device->GetMACAddress() == mac)
            return device;
    }
    return nullptr;
}

CLink* CCore::AddLink(std::unique_ptr<CLink> link)
{
    if (!link)
        return nullptr;
    m_links.push_back(std::move(link));
    return m_links.back().get();
}

CLink* CCore::GetLink(uint32_t index) const
{
    return index < m_links.size() ? m_links[index].get() : nullptr;
}

void BroadcastToRemoteControllers(int length, const void* data)
{
    if (CCore* core = CCore::Get())
        core->BroadcastToRemoteControllers(length, data);
}

void CCore::RelayRemoteAction(const CDevice& from, std::int32_t length, const std::uint8_t* action)
{
    std::vector<std::int32_t> keys;
    for (CDevice* device : GetDevices()) {
        const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device->GetFamilyId());
        if (device != &from && !(family != nullptr && family->wallController))
            keys.push_back(device->GetKey());
    }
    // Looked up again before each call: a handler may remove a device of the system.
    for (std::int32_t key : keys)
        if (CDevice* device = FindDevice(key))
            device->OnDeviceMessage(DEVCMD_REMOTE_ACTION, length, length > 0 ? action : nullptr);
}

void CCore::BroadcastToRemoteControllers(int length, const void* data)
{
    for (CDevice* device : GetDevices()) {
        // A wall controller's family with a model code of that family.
        const CFamilyTraits* family = CFamilyRegistry::Instance().FindById(device->GetFamilyId());
        if (family == nullptr || !family->wallController || !family->HasModel(device->GetType()))
            continue;
        auto message = std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_REMOTE_STATE, length, data);
        message->SetAwaitReply(false);
        message->SetTimeout(CDeviceMessage::DEFAULT_TIMEOUT);
        std::lock_guard lock(device->GetMutex());
        device->QueueMessage(std::move(message));
    }
}

void CCore::ShowModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t slot, bool shown)
{
    if (m_panels == nullptr)
        return;
    if (shown)
        m_panels->AddModuleObject(deviceKey, mac, slot);
    else
        m_panels->RemoveModuleObject(deviceKey, mac, slot);
}
