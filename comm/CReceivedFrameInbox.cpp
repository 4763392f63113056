/*
 * Queues received frames, reconnect requests and news of a dropped connection from any thread into
 * one process-wide inbox, and on the user-interface thread hands each to its device in turn. The
 * three posting methods differ only in the envelope they fill: a frame; no frame; or no frame with
 * connectionLost set. Deliver tells these apart in the reverse order. Each frame's delivery takes
 * its waiting count off the anchor, and a nonzero dropped count is logged while the device still
 * exists.
 */
#include "comm/CReceivedFrameInbox.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "platform/CPlatformApp.h"

#include <cassert>
#include <string>

CReceivedFrameInbox& CReceivedFrameInbox::Instance()
{
    // Never destroyed: frames may still be posted while the program shuts down.
    static CReceivedFrameInbox* inbox = new CReceivedFrameInbox();
    return *inbox;
}

void CReceivedFrameInbox::Post(std::shared_ptr<CDeviceConnection::Anchor> anchor,
                               std::shared_ptr<CDeviceConnection> connection, std::unique_ptr<CDeviceMessage> frame,
                               CDeviceConnection::Clock::time_point arrival, bool mayWait)
{
    PostItem({std::move(anchor), std::move(connection), std::move(frame), arrival}, mayWait);
}

void CReceivedFrameInbox::PostReconnect(std::shared_ptr<CDeviceConnection::Anchor> anchor,
                                        std::shared_ptr<CDeviceConnection> connection)
{
    // No frame and connectionLost false is what Deliver reads as a reconnect, so no arrival time
    // is needed.
    PostItem({std::move(anchor), std::move(connection), nullptr, {}});
}

void CReceivedFrameInbox::PostConnectionLost(std::shared_ptr<CDeviceConnection::Anchor> anchor,
                                             std::shared_ptr<CDeviceConnection> connection)
{
    // connectionLost set makes Deliver end the device's bulk read and call OnConnectionLost
    // instead of reconnecting.
    PostItem({std::move(anchor), std::move(connection), nullptr, CDeviceConnection::Clock::now(), true});
}

void CReceivedFrameInbox::DeliverPending()
{
    assert(CPlatformApp::IsUiThread() && "receive handlers run on the user-interface thread");
    DeliverAll();
}

size_t CReceivedFrameInbox::PendingFrames() const
{
    return WaitingCount();
}

void CReceivedFrameInbox::Deliver(CReceivedFrame& envelope)
{
    // Disconnect and deletion happen on this thread too, so a device seen here stays alive for the call.
    CDevice* device = envelope.anchor->device.load();
    if (envelope.frame) {
        // Taken off for every frame, even when the device is gone, so the anchor's count follows
        // what is still queued.
        const std::uint32_t dropped = envelope.anchor->RemoveWaitingFrame();
        if (dropped > 0 && device != nullptr)
            device->WriteFrameLine(dropped, device->GetName(), [&] {
                return std::to_string(dropped) + " frame(s) from " + device->GetName() +
                       " were dropped: they arrived faster than they could be handled";
            });
    }
    if (device == nullptr)
        return;
    assert(!device->GetMutex().IsHeldByThisThread() && "receive handlers run without the device mutex");
    // Tested before the frame check: a lost-connection envelope also has no frame and would
    // otherwise be read as a reconnect.
    if (envelope.connectionLost) {
        // Its replies will not come: an offline device shows no read under way.
        device->EndBulkRead();
        device->WriteFrameLinesLeftOut();
        device->OnConnectionLost();
        return;
    }
    if (!envelope.frame) {
        envelope.connection->ReconnectDevice();
        return;
    }
    // Reception is noted only when TakeFrame accepts the frame, stamped with its arrival on the
    // network thread rather than the time of delivery.
    if (device->TakeFrame(*envelope.frame))
        envelope.connection->NoteReception(envelope.arrival);
}
