/*
 * Runs the matching dialog's list and buttons against the model's first pending device, which each
 * handler reads again when it runs. RefreshList stores each listed offline device's key as item
 * data, and OnSendSettings reads it back to move the found device's network identity onto that
 * device. OnOK and OnCancel clear the shown flag so the main window's timer can show the dialog
 * again.
 */
#include "app/CMatchDeviceOnlineDlg.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "platform/CNetworkSettings.h"

#include <vector>

namespace {

// The connection modes a device starts its session in.
constexpr int kConnectReadDevice = 0;
constexpr int kConnectSendFile = 1;

} // namespace

CMatchDeviceOnlineDlg::CMatchDeviceOnlineDlg(CCore& core) : CDialog(kTemplateId), m_core(core)
{
    OnClicked(IDC_SEND_SETTINGS, [this] { OnSendSettings(); });
    OnClicked(IDC_CREATE_NEW_DEVICE, [this] { OnCreateNewDevice(); });
    OnClicked(IDC_FLASH_ID, [this] { OnFlashID(); });
}

bool CMatchDeviceOnlineDlg::OnInitDialog()
{
    RefreshList();
    return true;
}

void CMatchDeviceOnlineDlg::RefreshList()
{
    // Without a window there is no list to fill.
    if (!IsWindow())
        return;
    ResetContent(IDC_OFFLINE_DEVICES);
    const CDevice* found = m_core.GetFirstPendingDevice();
    if (!found)
        return;
    std::vector<CDevice*> offline;
    m_core.GetOfflineDevicesOfType(offline, found->GetType());
    // Names are UTF-8 everywhere, also as the device reported its own.
    SetDlgItemText(IDC_FOUND_DEVICE, found->GetName());
    for (const CDevice* device : offline) {
        const int index = AddString(IDC_OFFLINE_DEVICES, device->GetName());
        SetItemData(IDC_OFFLINE_DEVICES, index,
                    static_cast<std::uintptr_t>(static_cast<std::uint32_t>(device->GetKey())));
    }
    if (!offline.empty())
        SetCurSel(IDC_OFFLINE_DEVICES, 0);
}

void CMatchDeviceOnlineDlg::OnSendSettings()
{
    const CDevice* found = m_core.GetFirstPendingDevice();
    // -1 without a window or a selection, and the handler then does nothing.
    const int selected = IsWindow() ? GetCurSel(IDC_OFFLINE_DEVICES) : -1;
    if (!found || selected < 0)
        return;
    const auto key = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetItemData(IDC_OFFLINE_DEVICES, selected)));
    CDevice* device = m_core.FindDevice(key);
    if (!device)
        return;
    // The found device's addresses are read before the pop, because the discarded unique_ptr
    // returned by the pop deletes the found object.
    const CMACAddress mac = found->GetMACAddress();
    device->SetMACAddress(mac);
    device->SetAddresses(found->GetIPAddress(), found->GetLocalAddress());
    m_core.PopFirstPendingDevice(); // the found device object goes here
    if (m_core.IsOnline())
        device->Connect(m_core.GetIoService(), kConnectSendFile);
    AssignRemoteItemTargetMAC(key, mac);
    OnOK();
}

void CMatchDeviceOnlineDlg::OnCreateNewDevice()
{
    std::unique_ptr<CDevice> found = m_core.PopFirstPendingDevice();
    if (!found)
        return;
    m_core.AddDevice(std::move(found), kConnectReadDevice, true);
    OnOK();
}

void CMatchDeviceOnlineDlg::OnFlashID()
{
    const CDevice* found = m_core.GetFirstPendingDevice();
    if (!found)
        return;
    const CDeviceMessage identify(DEVICE_OBJECT_INDEX, 0, DEVCMD_FLASH_ID, 0, nullptr);
    m_core.SendFromDiscoverySockets(identify.GetData(), CDeviceMessage::HEADER_SIZE, found->GetIPAddress(),
                                    CNetworkSettings::Get().deviceTcpPort);
}

void CMatchDeviceOnlineDlg::OnOK()
{
    // Cleared before closing so the timer's IsShown check lets the dialog reopen for the next
    // pending device.
    m_shown = false;
    CDialog::OnOK();
}

void CMatchDeviceOnlineDlg::OnCancel()
{
    m_shown = false;
    CDialog::OnCancel();
}
