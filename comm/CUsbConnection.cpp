/*
 * Drives a device over the bridge by polling from the connection's tick. Each Pump either queues a
 * poll when nothing waits, or writes the queue head, or resends the unanswered message in flight.
 * It then sleeps, reads one reply synchronously, hands it to HandleFrame and arms the next tick.
 * ReadReply supplies the reply: it reads a first block, treats an all-zero header as idle, checks
 * the header and reads further blocks until the whole frame is in m_answer. Begin only marks the
 * link online and starts the first Pump.
 */
#include "comm/CUsbConnection.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/FrameCutter.h"
#include "foundation/Messages.h"
#include "platform/CP213x.h"

#include <boost/endian/conversion.hpp>

#include <thread>

namespace {
// Every transfer lets go of the bus when it ends.
constexpr BOOL kReleaseBus = 1;

CP213x_HANDLE Bridge(void* handle)
{
    return static_cast<CP213x_HANDLE>(handle);
}
}

CUsbConnection::CUsbConnection(CDevice& device, boost::asio::io_context& io, std::shared_ptr<Anchor> anchor)
    : CDeviceConnection(device, io, std::move(anchor)), m_handle(device.GetUsbHandle())
{
    m_dispatchUnrouted = true;
}

void CUsbConnection::Begin()
{
    SetOnline(true);
    m_lastReceive = Clock::now();
    Pump();
    PostToMainWindow(WM_DEVICE_CONNECTED);
}

void CUsbConnection::Pump()
{
    auto& inFlight = InFlight();
    if (!inFlight && IsQueueEmpty()) {
        // With nothing to send, a poll is queued, so the next tick writes it and reads whatever
        // the device answers.
        Device().QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_POLL, 0, true));
        ArmTick(m_timings.usbTickAfterReadMs);
        return;
    }
    int32_t timeout;
    // A message newly taken from the queue starts with fresh resend counters; one that awaits no
    // reply is finished right after its write, though a read still follows.
    if (!inFlight) {
        TakeQueueHead();
        m_missedCount = 0;
        m_waitTicks = 0;
        Write(*inFlight);
        timeout = ReplyCheckMs(*inFlight);
        if (!inFlight->AwaitsReply())
            DoneWithoutReply(); // done once written
    } else {
        // A reply that never comes is written again and finally drops the link, as over TCP.
        if (++m_waitTicks > m_timings.replyChecks) {
            if (m_missedCount > m_timings.maxMissed) {
                DropConnection("replies missing after every resend");
                return;
            }
            // When this returns true, nothing is resent and only the tick is armed again.
            if (GiveUpUnansweredWhileTalking()) {
                ArmTick(m_timings.usbTickAfterReadMs);
                return;
            }
            m_waitTicks = 0;
            ++m_missedCount;
            ++m_inFlightResends;
            Write(*inFlight);
        }
        timeout = ReplyCheckMs(*inFlight);
    }

    // The wait before reading is half of a reply timeout of 250 ms or more and a tenth of a
    // shorter one: 400 gives 200 ms, 100 gives 10 ms. It blocks the network thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout >= 250 ? timeout / 2 : timeout / 10));
    bool idle = false;
    if (!ReadReply(idle)) {
        // A read that dropped the connection leaves m_closed set, and then no tick is armed;
        // otherwise an idle answer waits usbTickAfterIdleMs.
        if (!m_closed)
            ArmTick(idle ? m_timings.usbTickAfterIdleMs : m_timings.usbTickAfterReadMs);
        return;
    }
    const uint8_t* frame = m_answer.data();
    // The four header words are little-endian; the payload follows HEADER_SIZE bytes in.
    HandleFrame(std::make_unique<CDeviceMessage>(
        boost::endian::load_little_s32(frame), boost::endian::load_little_s32(frame + 4),
        boost::endian::load_little_s32(frame + 8), boost::endian::load_little_s32(frame + 12),
        frame + CDeviceMessage::HEADER_SIZE));
    ArmTick(m_timings.usbTickAfterReadMs);
}

void CUsbConnection::Write(const CDeviceMessage& message)
{
    DWORD written = 0;
    CP213x_TransferWrite(Bridge(m_handle), message.GetData(), DWORD(message.GetSize()), kReleaseBus, kWriteTimeoutMs,
                         &written);
}

bool CUsbConnection::ReadReply(bool& idle)
{
    DWORD got = 0;
    // Fewer bytes than a header count as no reply, with `idle` left false.
    if (CP213x_TransferReadSync(Bridge(m_handle), m_answer.data(), kReadBlock, kReleaseBus, kReadTimeoutMs, &got) !=
            USB_SPI_ERRCODE_SUCCESS ||
        got < DWORD(CDeviceMessage::HEADER_SIZE))
        return false;
    const uint8_t* header = m_answer.data();
    const int32_t index = boost::endian::load_little_s32(header);
    const int32_t subIndex = boost::endian::load_little_s32(header + 4);
    const int32_t command = boost::endian::load_little_s32(header + 8);
    const int32_t length = boost::endian::load_little_s32(header + 12);
    // An all-zero header is the device having nothing to say, not a frame.
    if (index == 0 && subIndex == 0 && command == 0 && length == 0) {
        idle = true;
        return false;
    }
    if (!IsFrameHeaderValid(index, length, ObjectIndexLimit())) {
        DropConnection("a frame header that cannot be read");
        return false;
    }
    // A long answer continues in further blocks behind the first.
    const size_t needed = size_t(CDeviceMessage::HEADER_SIZE) + size_t(length);
    size_t have = got;
    while (have < needed) {
        DWORD more = 0;
        // Each further block is capped by the room left in m_answer, so no read runs past its end.
        const size_t block = std::min<size_t>(kReadBlock, m_answer.size() - have);
        if (CP213x_TransferReadSync(Bridge(m_handle), m_answer.data() + have, DWORD(block), kReleaseBus, kReadTimeoutMs,
                                    &more) != USB_SPI_ERRCODE_SUCCESS ||
            more == 0)
            return false; // the answer broke off; the resend rule asks again
        have += more;
    }
    return true;
}
