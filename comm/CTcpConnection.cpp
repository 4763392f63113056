#include "comm/CTcpConnection.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/Messages.h"
#include "platform/CNetworkSettings.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/endian/conversion.hpp>

#include <cstring>

namespace asio = boost::asio;
using asio::ip::tcp;

CTcpConnection::CTcpConnection(CDevice& device, asio::io_context& io, std::shared_ptr<Anchor> anchor)
    : CDeviceConnection(device, io, std::move(anchor)), m_socket(io), m_address(device.GetIPAddress()),
      m_port(CNetworkSettings::Get().deviceTcpPort) {}

void CTcpConnection::Begin() {
    boost::system::error_code error;
    if (m_socket.is_open()) {
        m_socket.close(error);
    }
    m_connected = false;
    m_connecting = false;
    m_frameCarry = 0;
    const auto address = asio::ip::make_address_v4(m_address, error);
    if (!error)
        m_socket.open(tcp::v4(), error);
    if (!error) {
        const uint64_t attempt = ++m_attempt;
        m_connecting = true;
        m_socket.async_connect(tcp::endpoint(address, m_port),
                               [self = shared_from_this(), attempt](const boost::system::error_code& result) {
                                   auto* tcp = static_cast<CTcpConnection*>(self.get());
                                   tcp->RunLocked([&] { tcp->OnConnected(result, attempt); });
                               });
    }
    // The same timer paces the attempts: an attempt that has not completed in time is abandoned for a new one.
    const uint64_t generation = ++m_tickGeneration;
    m_tick.expires_after(std::chrono::milliseconds(kConnectTimeoutMs));
    m_tick.async_wait([self = shared_from_this(), generation](const boost::system::error_code& result) {
        auto* tcp = static_cast<CTcpConnection*>(self.get());
        tcp->RunLocked([&] {
            if (generation == tcp->m_tickGeneration)
                tcp->OnConnectTimeout(result);
        });
    });
}

void CTcpConnection::OnConnectTimeout(const boost::system::error_code& error) {
    if (error || m_connected)
        return;
    Begin();
}

void CTcpConnection::OnConnected(const boost::system::error_code& error, uint64_t attempt) {
    if (attempt != m_attempt || !m_connecting)
        return;
    m_connecting = false;
    if (error)
        return; // the connect timer starts the next attempt
    ++m_tickGeneration;
    m_tick.cancel();
    m_connected = true;
    if (!IsOnline())
        PostToMainWindow(WM_DEVICE_CONNECTED);
    SetOnline(true);
    m_lastReceive = Clock::now();
    Read();
    Pump();
}

void CTcpConnection::Read() {
    m_socket.async_read_some(asio::buffer(m_frameBuffer.data() + m_frameCarry, kMaxPayload),
                             [self = shared_from_this()](const boost::system::error_code& error, size_t bytes) {
                                 auto* tcp = static_cast<CTcpConnection*>(self.get());
                                 tcp->RunLocked([&] { tcp->OnReceive(error, bytes); });
                             });
}

void CTcpConnection::OnReceive(const boost::system::error_code& error, size_t bytes) {
    if (error || !m_connected)
        return; // reading stops; the keep-alive and resend rules find a dead peer
    const size_t available = m_frameCarry + bytes;
    size_t position = 0;
    while (available - position >= size_t(CDeviceMessage::HEADER_SIZE)) {
        const uint8_t* header = m_frameBuffer.data() + position;
        const int32_t index = boost::endian::load_little_s32(header);
        const int32_t subIndex = boost::endian::load_little_s32(header + 4);
        const int32_t command = boost::endian::load_little_s32(header + 8);
        const int32_t length = boost::endian::load_little_s32(header + 12);
        if (!IsHeaderValid(index, length)) {
            // Nothing after a header that cannot be ours can be framed again: start over on a fresh connection.
            DropConnection();
            return;
        }
        const size_t frameSize = size_t(CDeviceMessage::HEADER_SIZE) + size_t(length);
        if (available - position < frameSize)
            break; // the rest of this frame comes with the next read
        HandleFrame(std::make_unique<CDeviceMessage>(index, subIndex, command, length,
                                                     header + CDeviceMessage::HEADER_SIZE));
        position += frameSize;
    }
    m_frameCarry = available - position;
    if (m_frameCarry > 0 && position > 0)
        std::memmove(m_frameBuffer.data(), m_frameBuffer.data() + position, m_frameCarry);
    if (m_socket.is_open())
        Read();
}

void CTcpConnection::Pump() {
    auto& inFlight = InFlight();
    if (!inFlight && IsQueueEmpty()) {
        m_lastTick = Clock::now();
        // A write still under way (a resend whose reply came early) must finish before anything else goes out.
        if (!IsTransferBusy() && !m_writing
            && m_lastTick - m_lastReceive > std::chrono::milliseconds(kKeepAliveSilenceMs * (m_missedCount + 1))) {
            if (m_missedCount > kMaxMissed && IsOnline()) {
                DropConnection();
                return;
            }
            ++m_missedCount;
            // Written like any frame: a blocking write here would hold both locks while the peer stalls.
            // No message is in flight, so its completion finishes nothing and just pumps again.
            StartWrite(CDeviceMessage(DEVICE_OBJECT_INDEX, 0, DEVCMD_KEEPALIVE, 0, true), kNoMessageSerial);
        }
        ArmTick(kIdleTickMs);
        return;
    }
    if (!inFlight) {
        if (m_writing)
            return; // its completion pumps again
        TakeQueueHead();
        StartWrite(*inFlight, m_inFlightSerial);
        m_missedCount = 0;
        m_waitTicks = 0;
        return;
    }
    if (!inFlight->AwaitsReply())
        return; // written once its write completes
    if (++m_waitTicks <= kReplyChecks) {
        ArmTick(inFlight->GetTimeout());
        return;
    }
    if (m_missedCount > kMaxMissed) {
        DropConnection();
        return;
    }
    m_waitTicks = 0;
    ++m_missedCount;
    if (m_writing)
        ArmTick(inFlight->GetTimeout());
    else
        StartWrite(*inFlight, m_inFlightSerial);
}

void CTcpConnection::StartWrite(const CDeviceMessage& message, uint64_t serial) {
    // The write owns a copy: the message may be acknowledged, and deleted, before the write completes.
    auto bytes = std::make_shared<std::vector<uint8_t>>(message.GetData(), message.GetData() + message.GetSize());
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(*bytes),
                      [self = shared_from_this(), bytes, serial](const boost::system::error_code& error, size_t) {
                          auto* tcp = static_cast<CTcpConnection*>(self.get());
                          tcp->RunLocked([&] { tcp->OnWriteDone(error, serial); });
                      });
}

void CTcpConnection::OnWriteDone(const boost::system::error_code& error, uint64_t serial) {
    m_writing = false;
    if (error) {
        DropConnection();
        return;
    }
    FinishWrittenNoReply(serial);
    Pump();
}

void CTcpConnection::OnTick(const boost::system::error_code& error) {
    if (!error && !(m_socket.is_open() && m_connected)) {
        Begin();
        return;
    }
    CDeviceConnection::OnTick(error);
}

void CTcpConnection::CloseTransport() {
    boost::system::error_code ignored;
    m_connected = false;
    m_connecting = false;
    if (m_socket.is_open()) {
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.cancel(ignored);
        m_socket.close(ignored);
    }
}
