// Going online and offline, and discovery: the broadcast of the
// device-information request on the local adapters, the answers that become
// devices of the system, the wall controllers' actions, and the probe of the
// USB-to-SPI bridge.
//
// The sockets, the timer and the bridge belong to the network service
// (comm/CNetworkService). What they receive is copied and handed to the
// user-interface thread (OnDiscovered); the device list is only ever read and
// changed there.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CDiscoveryInbox.h"
#include "comm/CNetworkService.h"
#include "core/AppDataPaths.h"
#include "foundation/Messages.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cassert>

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

// Where the device-information record holds the model code and the MAC.
constexpr std::int32_t kInfoModelCodeOffset = 0;
constexpr std::int32_t kInfoMacOffset = 60;
constexpr std::int32_t kInfoMinLength = kInfoMacOffset + 6;

} // namespace

void CCore::SetOnline(bool online)
{
    assert(CPlatformApp::IsUiThread() && "SetOnline changes the model: call it on the UI thread");
    if (online == m_online)
        return;

    if (online) {
        std::int32_t mode = m_preferences.goOnlineMode;
        if (m_devices.empty()) {
            mode = CAppPreferences::GoOnlineReadDevices;
        } else if (mode != CAppPreferences::GoOnlineReadDevices && mode != CAppPreferences::GoOnlineSendDocument) {
            bool readFromDevices = true;
            bool remember = false;
            if (!AskGoOnlineChoice(readFromDevices, remember))
                return;
            mode = readFromDevices ? CAppPreferences::GoOnlineReadDevices : CAppPreferences::GoOnlineSendDocument;
            if (remember) {
                m_preferences.goOnlineMode = mode;
                SavePreferences(GetAppPrefsPath());
            }
        }
        m_connectMode = mode;
        StartDiscovery();
        for (CDevice* device : m_devices)
            device->Connect(GetIoService(), mode);
    } else {
        for (CDevice* device : m_devices)
            device->Disconnect();
        StopDiscovery();
        // Devices found but never matched go with the session that found them.
        TakePendingDevices();
    }

    m_online = online;
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE);
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
    PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED);
    PostMessageToMainWnd(WM_REDRAW_MODULE_OBJECTS);
}

void CCore::StartDiscovery()
{
    m_network->StartDiscovery();
}

void CCore::StopDiscovery()
{
    m_network->StopDiscovery();
}

void CCore::SendDiscoveryMessage()
{
    m_network->SendDiscoveryMessage();
}

std::vector<std::string> CCore::GetDiscoveryAddresses()
{
    return m_network->GetDiscoveryAddresses();
}

bool CCore::IsDiscoveryTimerArmed()
{
    return m_network->IsDiscoveryTimerArmed();
}

void CCore::OnDiscovered(CDiscoveredMessage& discovered)
{
    // Answers of an earlier run, or of a system gone offline meanwhile, are too late.
    if (!m_network->IsCurrentRun(discovered.generation) || !m_online)
        return;
    const CDeviceMessage& message = *discovered.message;

    if (message.GetCommand() == DEVCMD_REMOTE_ACTION) {
        // The first payload word is not part of the action the devices read.
        constexpr std::int32_t skipped = 4;
        if (message.GetLength() < skipped)
            return;
        // Looked up by key for each call: a handler may take devices out of the system.
        std::vector<std::int32_t> keys;
        for (const CDevice* device : m_devices)
            keys.push_back(device->GetKey());
        for (std::int32_t key : keys) {
            if (CDevice* device = FindDevice(key))
                device->OnDeviceMessage(DEVCMD_REMOTE_ACTION, message.GetLength() - skipped,
                                        message.GetPayload() + skipped);
        }
        return;
    }

    DropStaleConnectAttempt(message, discovered.ip);
    std::unique_ptr<CDevice> device =
        CreateDeviceFromReply(message, discovered.ip, discovered.localIp, discovered.bridge);
    if (!device)
        return;
    if (discovered.bridge != nullptr)
        AddDevice(std::move(device), m_connectMode, true);
    else
        HandleDiscoveredDevice(std::move(device));
}

void CCore::DropStaleConnectAttempt(const CDeviceMessage& reply, const std::string& ip)
{
    // A connection attempt keeps the address it started with; a known device
    // that now answers from another address would never be reached there.
    if (ip.empty() || reply.GetLength() < kInfoMinLength)
        return;
    const std::int32_t modelCode = boost::endian::load_little_s32(reply.GetPayload() + kInfoModelCodeOffset);
    const CMACAddress mac(reply.GetPayload() + kInfoMacOffset);
    if (mac.IsZero())
        return;
    for (CDevice* device : m_devices) {
        if (device->GetType() == modelCode && device->GetMACAddress() == mac) {
            if (!device->IsOnline() && device->GetIPAddress() != ip)
                device->Disconnect();
            return;
        }
    }
}

void CCore::HandleDiscoveredDevice(std::unique_ptr<CDevice> device)
{
    assert(CPlatformApp::IsUiThread() && "HandleDiscoveredDevice reads the device list: call it on the UI thread");
    if (IsDeviceKnown(device.get()))
        return;
    std::vector<CDevice*> offline;
    GetOfflineDevicesOfType(offline, device->GetType());
    if (!offline.empty() && m_connectMode == CAppPreferences::GoOnlineSendDocument && !device->IsLocked()) {
        for (CDevice* placeholder : offline) {
            if (!placeholder->AreRemoteTargetsValid())
                return;
        }
        QueueDiscoveredDevice(std::move(device));
        return;
    }
    AddDevice(std::move(device), CAppPreferences::GoOnlineReadDevices, true);
}

void CCore::GetLocalAddresses(std::vector<std::string>& out)
{
    const std::vector<std::string> addresses = CNetworkSettings::LocalAddresses();
    out.insert(out.end(), addresses.begin(), addresses.end());
}

bool CCore::IsIPAddressFree(const std::string& ip)
{
    boost::system::error_code error;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(ip, error);
    if (error || address.is_unspecified())
        return false;
    if (CCore* core = Get()) {
        for (const CDevice* device : core->GetDevices()) {
            if (device->GetIPAddress() == ip)
                return false;
        }
    }
    std::vector<std::string> locals;
    GetLocalAddresses(locals);
    for (const std::string& local : locals) {
        boost::system::error_code localError;
        const asio::ip::address_v4 localAddress = asio::ip::make_address_v4(local, localError);
        if (!localError && localAddress == address)
            return false;
    }
    return true;
}
