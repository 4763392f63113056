// CDevice's connection entry points. The transport itself (socket or bridge,
// timers, frame cutting, resends, keep-alive) lives in CDeviceConnection.
#include "comm/CDevice.h"

#include "comm/CDeviceConnection.h"
#include "foundation/Messages.h"
#include "platform/CPlatformApp.h"

#include <cassert>

void CDevice::Connect(boost::asio::io_context& ioService, int connectMode)
{
    assert(CPlatformApp::IsUiThread() && "Connect runs the family's session start: call it on the UI thread");
    assert(!m_mutex.IsHeldByThisThread() && "Connect runs the family's session start: not under the device mutex");
    if (m_online)
        return;
    std::shared_ptr<CDeviceConnection> connection;
    {
        std::lock_guard lock(m_mutex);
        // An attempt already under way keeps going with the session it
        // queued (discovery answers every second while a device connects);
        // a dropped one is replaced.
        if (m_connection && m_connection->IsActive())
            return;
        m_transferBusy = false;
        ClearQueue();
        m_connectMode = connectMode;
        m_ioService = &ioService;
        m_connection = CDeviceConnection::Create(*this, ioService, m_connection);
        if (!m_connection)
            return; // neither an address nor a bridge: nothing to connect to
        connection = m_connection;
    }
    // The whole session is queued before the first write, as the queue rules
    // expect. The family may show a warning here, and a disconnect meanwhile
    // detaches the connection, which then starts nothing.
    OnSessionStart(connectMode);
    connection->Start();
}

void CDevice::Disconnect()
{
    assert(!m_mutex.IsHeldByThisThread() && "Disconnect waits for the network thread: not under the device mutex");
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
        EndBulkRead();
        // The bridge handle belongs to discovery: forgotten here, not closed.
        m_usbHandle = nullptr;
        m_inFlight.reset();
        ClearQueue();
    }
    WriteFrameLinesLeftOut();
    PostToMainWindow(WM_DEVICE_DISCONNECTED, DeviceKeyParam(GetKey()), 0);
}
