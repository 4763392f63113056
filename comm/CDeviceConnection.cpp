#include "comm/CDeviceConnection.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "comm/CTcpConnection.h"
#include "comm/CUsbConnection.h"
#include "core/Messages.h"

#include <boost/asio/post.hpp>

#include <cstdio>

std::shared_ptr<CDeviceConnection> CDeviceConnection::Create(CDevice& device, boost::asio::io_context& io,
                                                             const std::shared_ptr<CDeviceConnection>& previous) {
    std::shared_ptr<Anchor> anchor;
    if (previous && previous->m_anchor->device.load() == &device)
        anchor = previous->m_anchor;
    else
        anchor = std::make_shared<Anchor>(&device);
    if (device.m_usbHandle != nullptr)
        return std::shared_ptr<CDeviceConnection>(new CUsbConnection(device, io, anchor));
    if (!device.m_ipAddress.empty())
        return std::shared_ptr<CDeviceConnection>(new CTcpConnection(device, io, anchor));
    return nullptr;
}

CDeviceConnection::CDeviceConnection(CDevice& device, boost::asio::io_context& io, std::shared_ptr<Anchor> anchor)
    : m_io(io), m_tick(io), m_anchor(std::move(anchor)), m_device(&device), m_lastReceive(Clock::now()),
      m_lastTick(m_lastReceive) {}

CDeviceConnection::~CDeviceConnection() = default;

void CDeviceConnection::Start() {
    boost::asio::post(m_io, [self = shared_from_this()] { self->RunLocked([&] { self->Begin(); }); });
}

void CDeviceConnection::Detach() {
    std::lock_guard guard(m_guard);
    m_anchor->device.store(nullptr);
    if (!m_closed)
        Close();
    m_tick.cancel(); // a reconnect still pending
}

bool CDeviceConnection::IsActive() const { return !m_closed; }

void CDeviceConnection::Close() {
    m_closed = true;
    ++m_tickGeneration;
    m_tick.cancel();
    CloseTransport();
}

void CDeviceConnection::NoteReception(Clock::time_point arrival) {
    std::lock_guard guard(m_guard);
    if (m_closed)
        return;
    if (arrival > m_lastReceive)
        m_lastReceive = arrival;
    m_missedCount = 0;
}

int CDeviceConnection::GetMissedCount() const {
    std::lock_guard guard(m_guard);
    return m_missedCount;
}

CDeviceConnection::Clock::time_point CDeviceConnection::GetLastReceive() const {
    std::lock_guard guard(m_guard);
    return m_lastReceive;
}

void CDeviceConnection::ArmTick(int milliseconds) {
    const uint64_t generation = ++m_tickGeneration;
    m_tick.expires_after(std::chrono::milliseconds(std::max(milliseconds, 1)));
    // A wait that expired just before it was re-armed still completes with success: the generation tells it
    // apart from the wait that counts.
    m_tick.async_wait([self = shared_from_this(), generation](const boost::system::error_code& error) {
        self->RunLocked([&] {
            if (generation == self->m_tickGeneration)
                self->OnTick(error);
        });
    });
}

void CDeviceConnection::OnTick(const boost::system::error_code& error) {
    if (error == boost::asio::error::operation_aborted)
        return;
    if (error) {
        if (error != boost::asio::error::connection_reset)
            std::printf("vOnTimeout error, %s trying to reconnect\n", error.message().c_str());
        Begin();
        return;
    }
    Pump();
}

void CDeviceConnection::DropConnection() {
    m_missedCount = 0;
    Close();
    SetOnline(false);
    InFlight().reset();
    Device().ClearQueue();
    PostToMainWindow(WM_DEVICE_DISCONNECTED);

    m_tick.expires_after(std::chrono::milliseconds(kReconnectDelayMs));
    m_tick.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error)
            self->Reconnect();
    });
}

void CDeviceConnection::Reconnect() {
    try {
        std::lock_guard guard(m_guard);
        CDevice* device = m_anchor->device.load();
        if (device == nullptr)
            return;
        std::lock_guard<std::recursive_mutex> deviceLock(device->GetMutex());
        // Only the device's own dropped connection brings it back, and only when nobody connected it meanwhile.
        if (device->m_connection.get() != this || device->m_online)
            return;
        device->Connect(m_io, device->m_connectMode);
    } catch (...) {
        LogCurrentException("Connecting a dropped device again failed");
        // The next discovery answer connects the device again.
    }
}

bool CDeviceConnection::IsHeaderValid(int32_t index, int32_t length) const {
    if (uint32_t(length) > uint32_t(kMaxPayload))
        return false;
    if (index == DEVICE_OBJECT_INDEX || index == UNROUTED_OBJECT_INDEX)
        return true;
    const int limit = Device().GetObjectIndexLimit();
    return limit > 0 && uint32_t(index) < uint32_t(limit);
}

void CDeviceConnection::HandleFrame(std::unique_ptr<CDeviceMessage> frame) {
    auto& inFlight = InFlight();
    if (inFlight && inFlight->IsAcknowledgedBy(*frame))
        inFlight.reset();

    bool counts = false;
    bool dispatch = false;
    if (frame->IsKeepAliveAnswer()) {
        counts = true;
    } else if (frame->GetIndex() == DEVICE_OBJECT_INDEX) {
        dispatch = true;
        counts = frame->GetCommand() != DEVCMD_POLL;
    } else if (frame->GetIndex() == UNROUTED_OBJECT_INDEX) {
        counts = true;
    } else {
        dispatch = true; // whether an object frame counts is the receive handler's answer
    }
    const Clock::time_point now = Clock::now();
    if (counts) {
        m_lastReceive = now;
        m_missedCount = 0;
    }
    if (dispatch)
        CReceivedFrameInbox::Instance().Post(m_anchor, shared_from_this(), std::move(frame), now);
}

bool CDeviceConnection::FinishWrittenNoReply(uint64_t serial) {
    auto& inFlight = InFlight();
    if (inFlight && serial == m_inFlightSerial && !inFlight->AwaitsReply()) {
        inFlight.reset();
        return true;
    }
    return false;
}

std::recursive_mutex& CDeviceConnection::DeviceMutex() const { return m_device->GetMutex(); }

std::unique_ptr<CDeviceMessage>& CDeviceConnection::InFlight() const { return m_device->m_inFlight; }

bool CDeviceConnection::TakeQueueHead() {
    auto& queue = m_device->m_queue;
    if (queue.empty())
        return false;
    m_device->m_inFlight = std::move(queue.front());
    queue.erase(queue.begin());
    m_inFlightSerial = ++m_nextSerial;
    return true;
}

bool CDeviceConnection::IsQueueEmpty() const { return m_device->m_queue.empty(); }

void CDeviceConnection::SetOnline(bool online) { m_device->m_online = online; }

bool CDeviceConnection::IsOnline() const { return m_device->m_online; }

bool CDeviceConnection::IsTransferBusy() const { return m_device->m_transferBusy; }

void CDeviceConnection::PostToMainWindow(uint32_t message) {
    m_device->PostToMainWindow(message, reinterpret_cast<std::uintptr_t>(m_device), 0);
}
