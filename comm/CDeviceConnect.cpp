// CDevice's connection entry points. The transport itself (socket or bridge,
// timers, frame cutting, resends, keep-alive) lives in CDeviceConnection.
#include "comm/CDevice.h"

#include "comm/CDeviceConnection.h"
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
    // An attempt already under way keeps going (discovery answers every
    // second while a device is being connected); a dropped one is replaced.
    if (!m_connection || !m_connection->IsActive()) {
        m_connection = CDeviceConnection::Create(*this, ioService, m_connection);
        if (!m_connection)
            return; // neither an address nor a bridge: nothing to connect to
        m_connection->Start();
    }
    OnSessionStart(connectMode);
}

void CDevice::Disconnect()
{
    std::shared_ptr<CDeviceConnection> connection;
    {
        std::lock_guard lock(m_mutex);
        connection = std::move(m_connection);
    }
    // Outside the mutex: detaching waits for a network handler that may be
    // waiting for the mutex itself.
    if (connection)
        connection->Detach();
    {
        std::lock_guard lock(m_mutex);
        m_online = false;
        m_bulkReadBusy = false;
        // The bridge handle belongs to discovery: forgotten here, not closed.
        m_usbHandle = nullptr;
        m_inFlight.reset();
        ClearQueue();
    }
    PostToMainWindow(WM_DEVICE_DISCONNECTED, reinterpret_cast<std::uintptr_t>(this), 0);
}
