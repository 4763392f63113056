#pragma once
// The device connection over TCP to the device port of the device's address. Network thread only, except
// where CDeviceConnection says otherwise.

#include "comm/CDeviceConnection.h"

#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <string>
#include <vector>

class CTcpConnection : public CDeviceConnection {
public:
    CTcpConnection(CDevice& device, boost::asio::io_context& io, std::shared_ptr<Anchor> anchor);

private:
    void OnConnectTimeout(const boost::system::error_code& error);
    void OnConnected(const boost::system::error_code& error, uint64_t attempt);
    void Read();
    void OnReceive(const boost::system::error_code& error, size_t bytes);
    // Serials of queued messages start at 1: a write under this one never finishes a message.
    static constexpr uint64_t kNoMessageSerial = 0;

    void StartWrite(const CDeviceMessage& message, uint64_t serial);
    void OnWriteDone(const boost::system::error_code& error, uint64_t serial);

    // CDeviceConnection
    void Begin() override;
    void Pump() override;
    void CloseTransport() override;
    void OnTick(const boost::system::error_code& error) override;

    boost::asio::ip::tcp::socket m_socket;
    std::string m_address;
    uint16_t m_port;
    uint64_t m_attempt = 0; // names the connect attempt, so a late completion of an old one is ignored
    bool m_connected = false;
    bool m_connecting = false;
    bool m_writing = false; // one write at a time keeps frames whole on the wire
    // Reads land here, after the start of a frame cut at the end of the previous read: room for the largest
    // frame plus one read.
    std::array<uint8_t, 16 + kMaxPayload + kMaxPayload> m_frameBuffer{};
    size_t m_frameCarry = 0;
};
