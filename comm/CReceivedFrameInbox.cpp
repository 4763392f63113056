#include "comm/CReceivedFrameInbox.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "platform/CPlatformApp.h"

#include <cassert>

namespace {
constexpr UINT WM_FRAMES_WAITING = WM_USER + 1;
}

CReceivedFrameInbox& CReceivedFrameInbox::Instance() {
    // Never destroyed: frames may still be posted while the program shuts down.
    static CReceivedFrameInbox* inbox = new CReceivedFrameInbox();
    return *inbox;
}

void CReceivedFrameInbox::Post(std::shared_ptr<CDeviceConnection::Anchor> anchor,
                               std::shared_ptr<CDeviceConnection> connection, std::unique_ptr<CDeviceMessage> frame,
                               CDeviceConnection::Clock::time_point arrival) {
    std::lock_guard guard(m_lock);
    m_frames.push_back({std::move(anchor), std::move(connection), std::move(frame), arrival});
    if (!m_wakePosted)
        m_wakePosted = PostMessage(WM_FRAMES_WAITING);
}

void CReceivedFrameInbox::DeliverPending() {
    assert(CPlatformApp::IsUiThread() && "receive handlers run on the user-interface thread");
    while (DeliverOne()) {
    }
}

size_t CReceivedFrameInbox::PendingFrames() const {
    std::lock_guard guard(m_lock);
    return m_frames.size();
}

LRESULT CReceivedFrameInbox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_FRAMES_WAITING)
        return CWindow::WindowProc(message, wParam, lParam);
    DeliverPending();
    return 0;
}

bool CReceivedFrameInbox::DeliverOne() {
    Envelope envelope;
    {
        std::lock_guard guard(m_lock);
        if (m_frames.empty()) {
            m_wakePosted = false;
            return false;
        }
        envelope = std::move(m_frames.front());
        m_frames.pop_front();
    }
    // Disconnect and deletion happen on this thread too, so a device seen here stays alive for the call.
    CDevice* device = envelope.anchor->device.load();
    if (device == nullptr)
        return true;
    CDeviceMessage& frame = *envelope.frame;
    if (frame.GetIndex() == DEVICE_OBJECT_INDEX) {
        device->OnDeviceMessage(frame.GetCommand(), frame.GetLength(), frame.GetPayload());
    } else if (device->OnObjectMessage(&frame)) {
        envelope.connection->NoteReception(envelope.arrival);
    }
    return true;
}
