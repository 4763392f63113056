#pragma once
// Carries what the discovery sockets and the bridge probe received from the network thread to the
// user-interface thread, in arrival order, where the model turns it into devices. The network thread never
// touches the device list itself.

#include "comm/CUiInbox.h"
#include "platform/CP213x.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDeviceMessage;

// One datagram (or bridge answer) that discovery handles: a device-information reply or a wall
// controller's action.
struct CDiscoveredMessage {
    std::unique_ptr<CDeviceMessage> message;
    std::string ip;                 // the sender's address; empty for the bridge
    std::string localIp;            // the local address of the socket it arrived on; empty for the bridge
    CP213x_HANDLE bridge = nullptr; // the bridge it was read from, null for the network
    uint64_t generation = 0;        // the discovery run that received it

    CDiscoveredMessage();
    CDiscoveredMessage(CDiscoveredMessage&&) noexcept;
    CDiscoveredMessage& operator=(CDiscoveredMessage&&) noexcept;
    ~CDiscoveredMessage();
};

// Reads a frame from the bytes that arrived and no further: null when they are fewer than a header, when the
// payload length word is negative or above the largest payload, or when it announces more bytes than arrived.
// Bytes after the announced payload are ignored.
std::unique_ptr<CDeviceMessage> ReadDiscoveryDatagram(const uint8_t* bytes, size_t size);

class CDiscoveryInbox : public CUiInbox<CDiscoveredMessage> {
public:
    using Handler = std::function<void(CDiscoveredMessage&)>;

    // The handler runs on the user-interface thread for every message, in posting order. UI thread only.
    explicit CDiscoveryInbox(Handler handler);
    ~CDiscoveryInbox() override;

    // Queues a message for the handler. Any thread.
    void Post(CDiscoveredMessage message);
    // Runs the handler for every message waiting now. UI thread only.
    void DeliverPending();
    // Messages not yet handled. Any thread.
    size_t PendingCount() const;

protected:
    // CUiInbox
    void Deliver(CDiscoveredMessage& message) override;

private:
    Handler m_handler;
};
