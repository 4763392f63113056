#pragma once
// The device connection over the USB-to-SPI bridge on which the device was found. Every bridge transfer and
// wait is synchronous and blocks the network thread, so a slow bridge delays every other connection.

#include "comm/CDeviceConnection.h"

#include <array>

class CUsbConnection : public CDeviceConnection {
public:
    static constexpr int kReadBlock = 256;
    static constexpr int kWriteTimeoutMs = 50;
    static constexpr int kReadTimeoutMs = 100;

    CUsbConnection(CDevice& device, boost::asio::io_context& io, std::shared_ptr<Anchor> anchor);

private:
    void Write(const CDeviceMessage& message);
    // Reads one reply: false when the bridge gave nothing or an idle (all-zero) header; `idle` tells which.
    bool ReadReply(bool& idle);

    // CDeviceConnection
    void Begin() override;
    void Pump() override;
    void CloseTransport() override {}
    bool RestartsAfterDrop() const override { return true; }

    void* m_handle;
    // Room for the largest frame, read in whole blocks.
    std::array<uint8_t, ((16 + kMaxPayload + kReadBlock - 1) / kReadBlock) * kReadBlock> m_answer{};
};
