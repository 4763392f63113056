// The devices that discovery found and that wait for the user to match them
// to an offline device of the system, and the datagrams sent to such a device
// before it is part of the system.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "comm/CNetworkService.h"
#include "platform/CPlatformApp.h"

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
    return m_network->SendFromDiscoverySockets(bytes, size, ip, port);
}
