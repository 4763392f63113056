#pragma once
// A connection without a socket or timers, for tests and fuzz targets that play what the transport does step by
// step: the device's own frame handling (HandleFrame, the further-answer rule, the writes again and the give-up) on a
// clock of its own.

#include "comm/CDevice.h"
#include "comm/CDeviceConnection.h"
#include "comm/CDeviceMessage.h"
#include "comm/FrameCutter.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The stub transport: the connection's own frame handling, driven step by step instead of by a socket and timers.
// UI thread only; each call takes the connection's locks as a network handler does.
class CSequenceConnection : public CDeviceConnection {
public:
    CSequenceConnection(CDevice& device, boost::asio::io_context& io)
        : CDeviceConnection(device, io, std::make_shared<Anchor>(&device))
    {}

    void Open()
    {
        RunLocked([&] { SetOnline(true); });
    }

    // Writes the queue's head when nothing is in flight: the bytes written, none when nothing was.
    std::optional<std::vector<std::uint8_t>> WriteHead()
    {
        std::optional<std::vector<std::uint8_t>> written;
        RunLocked([&] {
            if (!IsOnline() || InFlight() || !TakeQueueHead())
                return;
            m_missedCount = 0;
            written = Written();
        });
        return written;
    }

    // The reply wait of the message in flight ran out, as the TCP transport takes it: with more misses than allowed
    // the connection drops, with more writes again than allowed while the device talks the message is given up,
    // else it is written again (the bytes, none when it was not).
    std::optional<std::vector<std::uint8_t>> ReplyWaitOver()
    {
        std::optional<std::vector<std::uint8_t>> written;
        RunLocked([&] {
            auto& inFlight = InFlight();
            if (!inFlight || !inFlight->AwaitsReply())
                return;
            if (m_missedCount > m_timings.maxMissed) {
                DropConnection("replies missing after every resend");
                return;
            }
            if (GiveUpUnansweredWhileTalking())
                return;
            ++m_missedCount;
            ++m_inFlightResends;
            written = Written();
        });
        return written;
    }

    // Bytes the device sent, cut into frames and handled as the TCP transport does.
    void Receive(const std::vector<std::uint8_t>& bytes)
    {
        RunLocked([&] {
            CFrameCut cut = CutFrames(bytes.data(), bytes.size(), ObjectIndexLimit());
            for (auto& frame : cut.frames) {
                HandleFrame(std::move(frame));
                if (m_closed)
                    return;
            }
            if (cut.broken)
                DropConnection("a frame header that cannot be read");
        });
    }

    void Drop()
    {
        RunLocked([&] { DropConnection("the sequence dropped it"); });
    }

    void Advance(Clock::duration elapsed) { m_now += elapsed; }

    // The serial of the message in flight and those of the queue, in order: what the records must be.
    std::vector<std::uint64_t> MessagesWaiting()
    {
        std::vector<std::uint64_t> serials;
        RunLocked([&] {
            if (InFlight())
                serials.push_back(InFlight()->GetSerial());
            for (const auto& message : Device().GetQueue())
                serials.push_back(message->GetSerial());
        });
        return serials;
    }

    bool IsBusy()
    {
        bool busy = false;
        RunLocked([&] { busy = InFlight() != nullptr || !IsQueueEmpty(); });
        return busy;
    }

    bool HasInFlight()
    {
        bool inFlight = false;
        RunLocked([&] { inFlight = InFlight() != nullptr; });
        return inFlight;
    }

protected:
    // CDeviceConnection
    void Begin() override {}
    void Pump() override {}
    void CloseTransport() override {}
    Clock::time_point Now() const override { return m_now; }

private:
    // The message in flight as written; one that awaits no answer is done once written.
    std::vector<std::uint8_t> Written()
    {
        const CDeviceMessage& message = *InFlight();
        std::vector<std::uint8_t> bytes(message.GetData(), message.GetData() + message.GetSize());
        FinishWrittenNoReply(m_inFlightSerial);
        return bytes;
    }

    Clock::time_point m_now{};
};
