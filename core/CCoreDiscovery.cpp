// Going online and offline, and discovery: the broadcast of the
// device-information request on the local adapters, the answers that become
// devices of the system, the wall controllers' actions, and the probe of the
// USB-to-SPI bridge.
//
// The sockets, the timer and the bridge live on the network thread under the
// discovery mutex. What they receive is copied and handed to the
// user-interface thread (CDiscoveryInbox); the device list is only ever read
// and changed there.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CDiscoveryInbox.h"
#include "core/AppDataPaths.h"
#include "core/Messages.h"
#include "core/types/CMACAddress.h"
#include "platform/CNetworkSettings.h"
#include "platform/CP213x.h"
#include "platform/CPlatformApp.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>
#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

constexpr std::size_t kMaxDiscoverySockets = 2;
constexpr int kFirstTimerMs = 5000;
constexpr int kTimerMs = 1000;

// The bridge probe: channel 0, its SPI settings, one request and one answer.
constexpr BYTE kBridgeChannel = 0;
constexpr BYTE kBridgeControlByte = 14;
constexpr BYTE kBridgeChipSelectMode = 1;
constexpr BYTE kBridgeDelayMode = 3;
constexpr WORD kBridgeInterByteDelay = 0;
constexpr WORD kBridgePostAssertDelay = 10;
constexpr WORD kBridgePreDeassertDelay = 10;
constexpr DWORD kBridgeTimeoutMs = 100;
constexpr DWORD kBridgeReadSize = 256;

// Where the device-information record holds the model code and the MAC.
constexpr std::int32_t kInfoModelCodeOffset = 0;
constexpr std::int32_t kInfoMacOffset = 60;
constexpr std::int32_t kInfoMinLength = kInfoMacOffset + 6;

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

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
            device->Connect(m_ioService, mode);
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
    assert(CPlatformApp::IsUiThread() && "StartDiscovery: call it on the UI thread");
    if (!m_discoveryInbox)
        m_discoveryInbox = std::make_unique<CDiscoveryInbox>([this](CDiscoveredMessage& m) { OnDiscovered(m); });

    std::lock_guard lock(m_discoveryMutex);
    StopDiscoveryLocked();
    const std::uint64_t generation = ++m_discoveryGeneration;
    try {
        const CNetworkSettings settings = CNetworkSettings::Get();
        m_discoveryTimer = std::make_unique<asio::steady_timer>(m_ioService);

        std::vector<std::string> addresses;
        GetLocalAddresses(addresses);
        const std::size_t count = std::min(addresses.size(), kMaxDiscoverySockets);
        for (std::size_t i = 0; i < count; ++i) {
            auto socket = std::make_unique<udp::socket>(m_ioService);
            socket->open(udp::v4());
            socket->set_option(asio::socket_base::reuse_address(true));
            socket->set_option(asio::socket_base::broadcast(true));
            m_localAddresses[i] = addresses[i];
            socket->bind(udp::endpoint(asio::ip::make_address_v4(addresses[i]), settings.localPort));
            m_discoverySockets[i] = std::move(socket);
        }

        ArmDiscoveryTimer(kFirstTimerMs);
        // The first broadcast goes out on the network thread: the bridge
        // probe blocks for its transfers.
        asio::post(m_ioService, [this, generation] {
            std::lock_guard handlerLock(m_discoveryMutex);
            if (generation == m_discoveryGeneration)
                SendDiscoveryMessageLocked();
        });
        for (std::size_t i = 0; i < count; ++i)
            StartDiscoveryReceive(i);
    } catch (const std::exception& e) {
        WriteLogLine(std::string("Discovery could not start: ") + e.what());
        StopDiscoveryLocked();
    }
}

void CCore::StopDiscovery()
{
    std::lock_guard lock(m_discoveryMutex);
    StopDiscoveryLocked();
}

void CCore::StopDiscoveryLocked()
{
    // Handlers still queued for this run find another generation and do nothing.
    ++m_discoveryGeneration;
    if (m_bridgeHandle != nullptr) {
        CP213x_Close(m_bridgeHandle);
        m_bridgeHandle = nullptr;
    }
    if (m_discoveryTimer) {
        m_discoveryTimer->cancel();
        m_discoveryTimer.reset();
    }
    for (std::size_t i = 0; i < m_discoverySockets.size(); ++i) {
        if (m_discoverySockets[i]) {
            boost::system::error_code ignored;
            m_discoverySockets[i]->close(ignored);
            m_discoverySockets[i].reset();
        }
        m_localAddresses[i].clear();
    }
}

std::vector<std::string> CCore::GetDiscoveryAddresses()
{
    std::lock_guard lock(m_discoveryMutex);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < m_discoverySockets.size(); ++i) {
        if (m_discoverySockets[i])
            addresses.push_back(m_localAddresses[i]);
    }
    return addresses;
}

bool CCore::IsDiscoveryTimerArmed()
{
    std::lock_guard lock(m_discoveryMutex);
    return m_discoveryTimer != nullptr;
}

void CCore::ArmDiscoveryTimer(int milliseconds)
{
    if (!m_discoveryTimer)
        return;
    const std::uint64_t generation = m_discoveryGeneration;
    m_discoveryTimer->expires_after(std::chrono::milliseconds(milliseconds));
    m_discoveryTimer->async_wait(
        [this, generation](const boost::system::error_code& error) { OnDiscoveryTimer(error, generation); });
}

void CCore::OnDiscoveryTimer(const boost::system::error_code& error, std::uint64_t generation)
{
    if (error == asio::error::operation_aborted || error == asio::error::connection_reset)
        return;
    if (error) {
        std::printf("vOnTimeout error, %s\n", error.message().c_str());
        std::fflush(stdout);
        return;
    }
    std::lock_guard lock(m_discoveryMutex);
    if (generation != m_discoveryGeneration || !m_online)
        return;
    SendDiscoveryMessageLocked();
    ArmDiscoveryTimer(kTimerMs);
}

void CCore::SendDiscoveryMessage()
{
    std::lock_guard lock(m_discoveryMutex);
    SendDiscoveryMessageLocked();
}

void CCore::SendDiscoveryMessageLocked()
{
    try {
        const CNetworkSettings settings = CNetworkSettings::Get();
        const CDeviceMessage request(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true);
        const udp::endpoint destination(asio::ip::make_address_v4(settings.discoveryAddress), settings.devicePort);
        // Only as many sockets as there are qualifying adapters at this moment.
        std::vector<std::string> addresses;
        GetLocalAddresses(addresses);
        const std::size_t count = std::min(addresses.size(), kMaxDiscoverySockets);
        for (std::size_t i = 0; i < count; ++i) {
            if (m_discoverySockets[i])
                m_discoverySockets[i]->send_to(
                    asio::buffer(request.GetData(), static_cast<std::size_t>(request.GetSize())), destination);
        }
        ProbeBridge();
    } catch (const std::exception& e) {
        WriteLogLine(std::string("vSendDiscoveryMessage() error - ") + e.what());
    }
}

void CCore::ProbeBridge()
{
    DWORD bridges = 0;
    if (CP213x_GetNumDevices(&bridges) != USB_SPI_ERRCODE_SUCCESS || bridges == 0 || m_bridgeHandle != nullptr)
        return;
    CP213x_HANDLE handle = nullptr;
    if (CP213x_OpenByIndex(0, &handle) != USB_SPI_ERRCODE_SUCCESS || handle == nullptr)
        return;
    // Kept whether or not a device answers: the bridge is probed once per run.
    m_bridgeHandle = handle;

    CP213x_SetSpiControlByte(handle, kBridgeChannel, kBridgeControlByte);
    CP213x_SetChipSelect(handle, kBridgeChannel, kBridgeChipSelectMode);
    CP213x_SetSpiDelay(handle, kBridgeChannel, kBridgeDelayMode, kBridgeInterByteDelay, kBridgePostAssertDelay,
                       kBridgePreDeassertDelay);

    const CDeviceMessage request(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true);
    DWORD written = 0;
    if (CP213x_TransferWrite(handle, request.GetData(), static_cast<DWORD>(request.GetSize()), 1,
                             kBridgeTimeoutMs, &written) != USB_SPI_ERRCODE_SUCCESS)
        Pause(10);
    Pause(20);
    std::vector<BYTE> answer(kBridgeReadSize, 0);
    DWORD read = 0;
    if (CP213x_TransferReadSync(handle, answer.data(), kBridgeReadSize, 1, kBridgeTimeoutMs, &read) !=
            USB_SPI_ERRCODE_SUCCESS ||
        read == 0) {
        Pause(10);
        return;
    }

    // The answer is read only within the bytes that came.
    std::unique_ptr<CDeviceMessage> reply =
        ReadDiscoveryDatagram(answer.data(), std::min<std::size_t>(read, answer.size()));
    if (!reply || reply->GetIndex() == 0 || reply->GetLength() == 0 || reply->GetCommand() != DEVCMD_GET_INFO)
        return;
    CDiscoveredMessage discovered;
    discovered.message = std::move(reply);
    discovered.bridge = handle;
    discovered.generation = m_discoveryGeneration;
    m_discoveryInbox->Post(std::move(discovered));
}

void CCore::StartDiscoveryReceive(std::size_t socket)
{
    const std::uint64_t generation = m_discoveryGeneration;
    m_discoverySockets[socket]->async_receive_from(
        asio::buffer(m_discoveryBuffers[socket]), m_senderEndpoints[socket],
        [this, socket, generation](const boost::system::error_code& error, std::size_t bytes) {
            OnDiscoveryReceive(socket, generation, error, bytes);
        });
}

void CCore::OnDiscoveryReceive(std::size_t socket, std::uint64_t generation, const boost::system::error_code& error,
                               std::size_t bytes)
{
    // A failed receive ends reception on this socket until discovery starts again.
    if (error)
        return;
    std::lock_guard lock(m_discoveryMutex);
    if (generation != m_discoveryGeneration || !m_discoverySockets[socket])
        return;

    std::unique_ptr<CDeviceMessage> message =
        ReadDiscoveryDatagram(m_discoveryBuffers[socket].data(), std::min(bytes, m_discoveryBuffers[socket].size()));
    if (message && message->GetLength() != 0 &&
        (message->GetCommand() == DEVCMD_GET_INFO || message->GetCommand() == DEVCMD_REMOTE_ACTION)) {
        CDiscoveredMessage discovered;
        discovered.message = std::move(message);
        discovered.ip = m_senderEndpoints[socket].address().to_string();
        discovered.localIp = m_localAddresses[socket];
        discovered.generation = generation;
        m_discoveryInbox->Post(std::move(discovered));
    }
    StartDiscoveryReceive(socket);
}

void CCore::OnDiscovered(CDiscoveredMessage& discovered)
{
    // Answers of an earlier run, or of a system gone offline meanwhile, are too late.
    if (discovered.generation != m_discoveryGeneration || !m_online)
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
