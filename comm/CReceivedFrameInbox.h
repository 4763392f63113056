#pragma once
// Carries received frames from the network thread to the user-interface thread, in arrival order over all
// devices, and runs the device's receive handlers there. A frame whose device was disconnected or deleted
// before its turn is dropped.

#include "comm/CDeviceConnection.h"
#include "platform/CWindow.h"

#include <deque>
#include <memory>
#include <mutex>

class CDeviceMessage;

class CReceivedFrameInbox : public CWindow {
public:
    // The one inbox of the process; made on first use from any thread once the platform application exists.
    static CReceivedFrameInbox& Instance();

    // Queues a copy of a received frame for its device. Any thread.
    void Post(std::shared_ptr<CDeviceConnection::Anchor> anchor, std::shared_ptr<CDeviceConnection> connection,
              std::unique_ptr<CDeviceMessage> frame, CDeviceConnection::Clock::time_point arrival);
    // Runs the handlers of every frame waiting now. UI thread only.
    void DeliverPending();
    // Frames not yet delivered. Any thread.
    size_t PendingFrames() const;

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Envelope {
        std::shared_ptr<CDeviceConnection::Anchor> anchor;
        std::shared_ptr<CDeviceConnection> connection;
        std::unique_ptr<CDeviceMessage> frame;
        CDeviceConnection::Clock::time_point arrival;
    };

    CReceivedFrameInbox() = default;
    // Takes the oldest frame and runs its handler; false when none waits. One at a time, so that a handler that
    // runs the event loop (a message box) still sees later frames after earlier ones.
    bool DeliverOne();

    mutable std::mutex m_lock;
    std::deque<Envelope> m_frames;
    bool m_wakePosted = false;
};
