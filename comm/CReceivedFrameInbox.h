#pragma once
// Carries received frames from the network thread to the user-interface thread, in arrival order over all
// devices, and runs the device's receive handlers there, outside every lock of the network side. A frame whose
// device was disconnected or deleted before its turn is dropped.

#include "comm/CDeviceConnection.h"
#include "comm/CUiInbox.h"

#include <memory>

class CDeviceMessage;

// A received frame on its way, with the device it came for and when it arrived; or, without a frame, a dropped
// connection's request to connect its device again, or the news that it dropped.
struct CReceivedFrame {
    std::shared_ptr<CDeviceConnection::Anchor> anchor;
    std::shared_ptr<CDeviceConnection> connection;
    std::unique_ptr<CDeviceMessage> frame; // null: connect the device again, or tell it of the drop
    CDeviceConnection::Clock::time_point arrival;
    bool connectionLost = false;
};

class CReceivedFrameInbox : public CUiInbox<CReceivedFrame> {
public:
    // The one inbox of the process; made on first use from any thread once the platform application exists.
    static CReceivedFrameInbox& Instance();

    // Queues a copy of a received frame for its device; the connection has counted it as waiting on the anchor
    // (Anchor::AddWaitingFrame), and its delivery takes it off again. A frame that may wait (a level report the
    // device sends by itself) is delivered with the next paced round instead of waking the user-interface thread
    // (see CUiInbox). Any thread.
    void Post(std::shared_ptr<CDeviceConnection::Anchor> anchor, std::shared_ptr<CDeviceConnection> connection,
              std::unique_ptr<CDeviceMessage> frame, CDeviceConnection::Clock::time_point arrival,
              bool mayWait = false);
    // Queues a dropped connection's request to connect its device again, behind the frames it received. Any
    // thread.
    void PostReconnect(std::shared_ptr<CDeviceConnection::Anchor> anchor,
                       std::shared_ptr<CDeviceConnection> connection);
    // Queues the news that the connection dropped, behind the frames it received: the device's OnConnectionLost
    // runs in turn. Any thread.
    void PostConnectionLost(std::shared_ptr<CDeviceConnection::Anchor> anchor,
                            std::shared_ptr<CDeviceConnection> connection);
    // Runs the handlers of every frame waiting now. UI thread only.
    void DeliverPending();
    // Frames not yet delivered. Any thread.
    size_t PendingFrames() const;

protected:
    // CUiInbox: runs the frame's handler, unless its device has gone.
    void Deliver(CReceivedFrame& envelope) override;

private:
    CReceivedFrameInbox() = default;
};
