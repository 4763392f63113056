// CDevice's connection entry points. The transport itself (socket or bridge,
// timers, frame cutting, resends, keep-alive) lives in CDeviceConnection.
#include "comm/CDevice.h"

#include "core/CCore.h"
#include "core/Messages.h"

void CDevice::Connect(boost::asio::io_context& ioService, int connectMode)
{
    if (m_online)
        return;
    std::lock_guard lock(m_mutex);
    m_transferBusy = false;
    ClearQueue();
    m_connectMode = connectMode;
    m_ioService = &ioService;
}

void CDevice::Disconnect()
{
    {
        std::lock_guard lock(m_mutex);
        m_online = false;
        m_bulkReadBusy = false;
        // The bridge handle belongs to discovery: forgotten here, not closed.
        m_usbHandle = nullptr;
        m_connection.reset();
        m_inFlight.reset();
        ClearQueue();
    }
    PostToMainWindow(WM_DEVICE_DISCONNECTED, reinterpret_cast<std::uintptr_t>(this), 0);
}
