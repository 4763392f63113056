#pragma once
// The transport of one device: a TCP connection to the device port, or transfers over the USB-to-SPI bridge.
// It sends one message at a time from the device's queue, matches the reply, writes a message again when its
// reply does not come, keeps an idle connection alive and cuts the received bytes into frames. All of that runs
// on the network thread; every complete frame is copied and handed to the user-interface thread, where the
// device's receive handlers (OnDeviceMessage, OnObjectMessage) run in arrival order, without the device mutex
// held: a handler that queues a message takes the mutex around QueueMessage itself.
//
// The network thread never calls into the family. After a drop a bridge connection asks the user-interface
// thread to connect the device again; a TCP device stays offline until it answers discovery again, since
// another device may answer at its address by then. A TCP session of a device with a MAC address first asks the
// device for its information and compares the MAC: until it matches, nothing is written from the queue and no
// frame reaches the model; another MAC drops the session for good.
//
// Lifetime: CDevice::Connect creates it and CDevice::Disconnect detaches it. The object is shared so that
// network handlers still pending after a disconnect find it alive; a detached or dropped connection never
// touches its device from the network thread again.

#include "comm/CConnectionTimings.h"
#include "comm/CDeviceMutex.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/ErrorLog.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDevice;
class CDeviceMessage;

class CDeviceConnection : public std::enable_shared_from_this<CDeviceConnection> {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int32_t kMaxPayload = 4096;

    // What outlives every connection of one device until it is disconnected: the device it serves. Frames
    // still on their way to the user-interface thread look the device up here and are dropped once it is gone.
    struct Anchor {
        explicit Anchor(CDevice* owner) : device(owner) {}
        std::atomic<CDevice*> device;

        // Counts a frame as waiting for the user-interface thread, or, with kMaxWaitingFrames waiting already,
        // counts it as dropped (firstDrop: the first since the backlog was last empty). A frame that `mustArrive`
        // (an answer or a given-up note, which retire the program's records) is counted as waiting however many
        // wait. Any thread.
        bool AddWaitingFrame(bool& firstDrop, bool mustArrive = false);
        // A waiting frame was handled (or dropped with its device); when none waits any more, the frames dropped
        // meanwhile, which the caller reports; else 0. Any thread.
        std::uint32_t RemoveWaitingFrame();

    private:
        // Waiting frames in the low half, dropped ones in the high half: one word, so that a drop can never slip
        // in between the last waiting frame's handling and the report of the drops.
        std::atomic<std::uint64_t> m_frames{0};
    };
    // The most frames of one device that wait for the user-interface thread; a device that sends faster than its
    // frames are handled loses its reports and levels until it catches up, so that it cannot grow memory without
    // end. Answers to the program's own messages and given-up notes are never lost: one comes for each message.
    static constexpr int kMaxWaitingFrames = 2048;

    // Makes the transport the device needs: the bridge when it holds a bridge handle, else TCP to its address;
    // null when it has neither. `previous` is the device's earlier, dropped connection, whose anchor the new one
    // takes over so that its undelivered frames still arrive. Device mutex held; starts nothing yet.
    static std::shared_ptr<CDeviceConnection> Create(CDevice& device, boost::asio::io_context& io,
                                                     const std::shared_ptr<CDeviceConnection>& previous);
    virtual ~CDeviceConnection();
    CDeviceConnection(const CDeviceConnection&) = delete;
    CDeviceConnection& operator=(const CDeviceConnection&) = delete;

    // Starts the first connection attempt on the network thread. Any thread.
    void Start();
    // Severs the connection from its device for good: closes the transport, and frames not yet delivered are
    // dropped. Waits while a network handler of this connection runs, so call it neither from the network thread
    // inside one of this connection's handlers nor with the device mutex held. Any other thread.
    void Detach();
    // False once the connection was dropped or detached; a new Connect then makes a new one.
    bool IsActive() const;

    // Called on the user-interface thread after OnObjectMessage said the frame counts as reception.
    void NoteReception(Clock::time_point arrival);
    // The answer to this connection's request to start again after a drop: connects the device once more, unless
    // it was disconnected, deleted or connected anew meanwhile. UI thread only.
    void ReconnectDevice();

    // State for diagnostics and tests. Any thread.
    int GetMissedCount() const;
    Clock::time_point GetLastReceive() const;

protected:
    CDeviceConnection(CDevice& device, boost::asio::io_context& io, std::shared_ptr<Anchor> anchor);

    // Handler bodies run through here: the connection's lock, then the device mutex, and nothing at all once the
    // connection is closed. An exception never leaves the network thread: it drops the connection.
    template <typename Body>
    void RunLocked(Body&& body);

    // The time frames are received at: the steady clock, or a test transport's own.
    virtual Clock::time_point Now() const { return Clock::now(); }
    // Network thread, both locks held.
    virtual void Begin() = 0;
    virtual void Pump() = 0;
    virtual void CloseTransport() = 0;
    // Whether the transport starts again by itself after a drop (the bridge), or waits for discovery (TCP).
    virtual bool RestartsAfterDrop() const { return false; }
    void ArmTick(int milliseconds);
    // Arms the tick for the next point of a grid of `milliseconds` on the steady clock, at most that far ahead:
    // the idle connections' waits then end together, and the network thread wakes once per period for all of
    // them rather than once for each. A check never comes later than ArmTick(milliseconds) would bring it.
    void ArmGridTick(int milliseconds);
    virtual void OnTick(const boost::system::error_code& error);
    // Closes the transport after a failure, empties the queue, writes why to the log and tells the main window. A
    // transport that restarts by itself asks the user-interface thread, after the reconnect delay, to connect the
    // device again.
    void DropConnection(const std::string& why);
    // Acknowledges the message in flight, counts reception and hands the frame to the user-interface thread.
    void HandleFrame(std::unique_ptr<CDeviceMessage> frame);
    // Puts the information request in flight when the device's identity is to be checked; true when it did, and
    // the caller writes it.
    bool BeginIdentityCheck();
    // The message in flight is done when written and no reply is awaited.
    bool FinishWrittenNoReply(uint64_t serial);
    // The message in flight, written and awaiting no reply, is done. Both locks held.
    void DoneWithoutReply();
    // The message in flight was written again more often than a missing device is waited for, while the device
    // went on answering other things: given up, and the user-interface thread told. True when it was.
    bool GiveUpUnansweredWhileTalking();
    // Hands a frame (or a note of the connection) to the user-interface thread, in arrival order.
    void PostToUserInterface(std::unique_ptr<CDeviceMessage> frame, Clock::time_point arrival);
    // The serial of the connection's own identity request, which no record of the model waits for.
    static constexpr std::uint64_t kIdentitySerial = ~std::uint64_t{0};

    // Access to the device's queue state, which the device mutex guards.
    CDevice& Device() const { return *m_device; }
    CDeviceMutex& DeviceMutex() const;
    std::unique_ptr<CDeviceMessage>& InFlight() const;
    bool TakeQueueHead();
    bool IsQueueEmpty() const;
    void SetOnline(bool online);
    bool IsOnline() const;
    bool IsTransferBusy() const;
    int32_t ObjectIndexLimit() const;
    void PostToMainWindow(uint32_t message);
    // How long one check of the reply wait for `message` lasts.
    int32_t ReplyCheckMs(const CDeviceMessage& message) const;

    boost::asio::io_context& m_io;
    const CConnectionTimings m_timings; // as they were when the connection was made
    boost::asio::steady_timer m_tick;
    uint64_t m_tickGeneration = 0;
    std::shared_ptr<Anchor> m_anchor;
    CDevice* m_device; // valid while !m_closed; read under m_guard
    mutable std::mutex m_guard;
    std::atomic<bool> m_closed{false};
    Clock::time_point m_lastReceive;
    Clock::time_point m_lastTick;
    int m_missedCount = 0;
    int m_waitTicks = 0;
    uint64_t m_inFlightSerial = 0; // names the message in flight for write completions
    uint64_t m_nextSerial = 0;
    // How often the message in flight was written again for want of its answer; the transports count each resend.
    int m_inFlightResends = 0;
    // The frames handed over as further answers of the message before that may have answered the one in flight
    // (CDeviceMessage::MayAnswerCrossed), as they came.
    std::vector<std::vector<uint8_t>> m_inFlightMaybeAnswers;
    // The bridge hands frames of the unrouted index (-2) to OnObjectMessage; TCP only counts them.
    bool m_dispatchUnrouted = false;

private:
    // A message written more than once may be answered once for every write, the device taking each write as a
    // request of its own; a write it dropped is never answered. It answers in order, one request at a time, so every
    // further answer comes before the answer to any request written after the message's last write: the next
    // message's, or a keep-alive's. Until that answer comes a frame byte for byte the first answer is taken as a
    // further one, as many as there were writes again, however late it comes: the device may do much in between (a
    // recall by itself), so no wait is known to cover it. Every frame is what the device did: a further answer is
    // handed over as a frame the device sent by itself (it did the message again), which the model takes with what
    // still waits applied over it, and it answers no other message in flight, even one with the same index,
    // sub-index and command. Only when the message in flight is the same request again is a frame alike its
    // answer; the further answers still awaited for the earlier writes are awaited for it then, since either may
    // have been answered first and the device did the same thing for both. Where another request in flight is
    // answered alike (answers that name no slot), the frame may as well be its answer, the device having dropped a
    // write of the earlier message unread: no frame tells the two apart, so it is taken as the further answer and
    // handed over marked as maybe the answer of the message in flight (CDeviceMessage::MayAnswerCrossed), for the
    // model to read back what the two readings leave apart. Once the message in flight is answered, such a frame
    // byte for byte its answer counts as one of its answers: its writes again await that many fewer further
    // answers, or the next message answered alike would be taken as one, written again in turn, and so on down a
    // queue of messages answered alike, each written twice and waiting its reply wait out. (A frame that differs
    // from the answer, naming another slot, was the earlier message's.) The further answers to a read of the
    // device's preset slots reach no handler: a read does nothing at the device, yet each answer would read the
    // slot again and count its replies twice.
    // What acknowledges the next message may be a frame the device sent by itself with that message's header (a
    // recall made at its panel while the program's recall waits): its own answer, and the further answers of the
    // message before, come later then. So those further answers are still awaited until the message after it is
    // acknowledged too.
    struct RepeatedAnswers {
        std::vector<uint8_t> bytes;   // the first answer
        std::vector<uint8_t> request; // the message it answered
        std::uint64_t serial = 0;     // and that message's number
        int count = 0;
        bool slotRead = false; // the message read the device's preset slots
    };
    // The further answers awaited that `frame` is one of rather than answering `inFlight`, counted off then; null
    // where it is none.
    const RepeatedAnswers* RepeatedBy(const CDeviceMessage& frame, const CDeviceMessage* inFlight);
    static bool IsSlotRead(const CDeviceMessage& request);
    // The message in flight was acknowledged by `answer`: those its own writes again may bring are awaited, with
    // those of the message before, unless it was the same request answered alike, whose are awaited for it.
    void AwaitRepeatsOf(const CDeviceMessage& answer, const CDeviceMessage& request);

    void ArmTickAt(Clock::time_point when);
    void Close();
    // Whether an information answer names the device this connection was made for.
    bool IsExpectedDevice(const CDeviceMessage& info) const;
    void RefuseOtherDevice(const CDeviceMessage& info);

    // Who the connection was made for, copied on the user-interface thread when it was made.
    const CMACAddress m_expectedMac;
    const std::string m_deviceLabel;
    // The family's object range, asked while the device is whole: a device deleted with its connection attached
    // is already in its base destructor when the detach waits for a running handler, so the network thread must
    // not make virtual calls on it.
    const int32_t m_objectIndexLimit;
    bool m_checkingIdentity = false;
    // The further answers awaited of the message acknowledged last, and of the one acknowledged before it.
    RepeatedAnswers m_repeats;
    RepeatedAnswers m_earlierRepeats;
};

template <typename Body>
void CDeviceConnection::RunLocked(Body&& body)
{
    std::lock_guard guard(m_guard);
    if (m_closed || m_anchor->device.load() == nullptr)
        return;
    try {
        std::lock_guard deviceLock(DeviceMutex());
        body();
    } catch (...) {
        LogCurrentException("A device connection's network handler failed; the connection is dropped");
        try {
            std::lock_guard deviceLock(DeviceMutex());
            if (!m_closed)
                DropConnection("its network handler failed");
        } catch (...) {
            LogCurrentException("Dropping a device connection after a failed handler failed too");
        }
    }
}
