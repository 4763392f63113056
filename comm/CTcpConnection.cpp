#include "comm/CTcpConnection.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/FrameCutter.h"
#include "foundation/Messages.h"
#include "platform/CNetworkSettings.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

#include <cstring>

namespace asio = boost::asio;
using asio::ip::tcp;

CTcpConnection::CTcpConnection(CDevice& device, asio::io_context& io, std::shared_ptr<Anchor> anchor)
    : CDeviceConnection(device, io, std::move(anchor)),
      m_socket(io),
      m_address(device.GetIPAddress()),
      m_port(CNetworkSettings::Get().deviceTcpPort)
{}

void CTcpConnection::Begin()
{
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
    m_tick.expires_after(std::chrono::milliseconds(m_timings.connectRetryMs));
    m_tick.async_wait([self = shared_from_this(), generation](const boost::system::error_code& result) {
        auto* tcp = static_cast<CTcpConnection*>(self.get());
        tcp->RunLocked([&] {
            if (generation == tcp->m_tickGeneration)
                tcp->OnConnectTimeout(result);
        });
    });
}

void CTcpConnection::OnConnectTimeout(const boost::system::error_code& error)
{
    if (error || m_connected)
        return;
    Begin();
}

void CTcpConnection::OnConnected(const boost::system::error_code& error, uint64_t attempt)
{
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
    // The silence before the first keep-alive counts from here, not from when the connection was made.
    m_lastReceive = Clock::now();
    Read();
    if (BeginIdentityCheck()) {
        StartWrite(*InFlight(), m_inFlightSerial);
        return;
    }
    Pump();
}

void CTcpConnection::Read()
{
    m_socket.async_read_some(asio::buffer(m_frameBuffer.data() + m_frameCarry, kMaxPayload),
                             [self = shared_from_this()](const boost::system::error_code& error, size_t bytes) {
                                 auto* tcp = static_cast<CTcpConnection*>(self.get());
                                 tcp->RunLocked([&] { tcp->OnReceive(error, bytes); });
                             });
}

void CTcpConnection::OnReceive(const boost::system::error_code& error, size_t bytes)
{
    if (error || !m_connected)
        return; // reading stops; the keep-alive and resend rules find a dead peer
    const size_t available = m_frameCarry + bytes;
    CFrameCut cut = CutFrames(m_frameBuffer.data(), available, ObjectIndexLimit());
    for (auto& frame : cut.frames) {
        HandleFrame(std::move(frame));
        if (m_closed)
            return; // the frame ended the session: what came with it is not read
    }
    if (cut.broken) {
        // Nothing after a header that cannot be ours can be framed again: start over on a fresh connection.
        DropConnection("a frame header that cannot be read");
        return;
    }
    m_frameCarry = available - cut.consumed;
    if (m_frameCarry > 0 && cut.consumed > 0)
        std::memmove(m_frameBuffer.data(), m_frameBuffer.data() + cut.consumed, m_frameCarry);
    if (m_socket.is_open())
        Read();
}

void CTcpConnection::Pump()
{
    auto& inFlight = InFlight();
    if (!inFlight && IsQueueEmpty()) {
        m_lastTick = Clock::now();
        // A write still under way (a resend whose reply came early) must finish before anything else goes out.
        if (!IsTransferBusy() && !m_writing &&
            m_lastTick - m_lastReceive >
                std::chrono::milliseconds(m_timings.keepAliveSilenceMs * (m_missedCount + 1))) {
            if (m_missedCount > m_timings.maxMissed && IsOnline()) {
                DropConnection("keep-alives unanswered");
                return;
            }
            ++m_missedCount;
            // Written like any frame: a blocking write here would hold both locks while the peer stalls.
            // No message is in flight, so its completion finishes nothing and just pumps again.
            StartWrite(CDeviceMessage(DEVICE_OBJECT_INDEX, 0, DEVCMD_KEEPALIVE, 0, true), kNoMessageSerial);
        }
        ArmGridTick(m_timings.idleTickMs);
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
    if (++m_waitTicks <= m_timings.replyChecks) {
        ArmTick(ReplyCheckMs(*inFlight));
        return;
    }
    if (m_missedCount > m_timings.maxMissed) {
        DropConnection("replies missing after every resend");
        return;
    }
    if (GiveUpUnansweredWhileTalking()) {
        Pump();
        return;
    }
    m_waitTicks = 0;
    ++m_missedCount;
    if (m_writing) {
        ArmTick(ReplyCheckMs(*inFlight));
    } else {
        ++m_inFlightResends;
        StartWrite(*inFlight, m_inFlightSerial);
    }
}

void CTcpConnection::StartWrite(const CDeviceMessage& message, uint64_t serial)
{
    // The write owns a copy: the message may be acknowledged, and deleted, before the write completes.
    auto bytes = std::make_shared<std::vector<uint8_t>>(message.GetData(), message.GetData() + message.GetSize());
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(*bytes),
                      [self = shared_from_this(), bytes, serial](const boost::system::error_code& error, size_t) {
                          auto* tcp = static_cast<CTcpConnection*>(self.get());
                          tcp->RunLocked([&] { tcp->OnWriteDone(error, serial); });
                      });
}

void CTcpConnection::OnWriteDone(const boost::system::error_code& error, uint64_t serial)
{
    m_writing = false;
    if (error) {
        DropConnection("a write failed");
        return;
    }
    FinishWrittenNoReply(serial);
    Pump();
}

void CTcpConnection::OnTick(const boost::system::error_code& error)
{
    if (!error && !(m_socket.is_open() && m_connected)) {
        Begin();
        return;
    }
    CDeviceConnection::OnTick(error);
}

void CTcpConnection::CloseTransport()
{
    boost::system::error_code ignored;
    m_connected = false;
    m_connecting = false;
    if (m_socket.is_open()) {
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.cancel(ignored);
        m_socket.close(ignored);
    }
}
