// The devices that discovery found and that wait for the user to match them
// to an offline device of the system, and the datagrams sent to such a device
// before it is part of the system.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "platform/CPlatformApp.h"

#include <boost/asio/ip/address_v4.hpp>

#include <cassert>

CDevice* CCore::GetFirstPendingDevice()
{
    assert(CPlatformApp::IsUiThread() && "pending devices are taken on the UI thread only");
    std::lock_guard lock(m_pendingLock);
    return m_pendingDevices.empty() ? nullptr : m_pendingDevices.front().get();
}

std::unique_ptr<CDevice> CCore::PopFirstPendingDevice()
{
    assert(CPlatformApp::IsUiThread() && "pending devices are taken on the UI thread only");
    std::lock_guard lock(m_pendingLock);
    if (m_pendingDevices.empty())
        return nullptr;
    std::unique_ptr<CDevice> first = std::move(m_pendingDevices.front());
    m_pendingDevices.erase(m_pendingDevices.begin());
    return first;
}

int CCore::SendFromDiscoverySockets(const uint8_t* bytes, size_t size, const std::string& ip, uint16_t port)
{
    assert(CPlatformApp::IsUiThread() && "SendFromDiscoverySockets: call it on the UI thread");
    boost::system::error_code error;
    const boost::asio::ip::address_v4 address = boost::asio::ip::make_address_v4(ip, error);
    if (error)
        return 0;
    const boost::asio::ip::udp::endpoint destination(address, port);
    int sent = 0;
    std::lock_guard lock(m_discoveryMutex);
    for (const auto& socket : m_discoverySockets) {
        if (!socket || !socket->is_open())
            continue;
        socket->send_to(boost::asio::buffer(bytes, size), destination, 0, error);
        if (!error)
            ++sent;
    }
    return sent;
}
