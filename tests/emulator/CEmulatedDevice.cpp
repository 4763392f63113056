/*
 * Emulates one networked device for tests: it accepts TCP connections as Sessions, logs and
 * answers their frames, and can answer UDP discovery with its info record. TakeRequest checks
 * one-shot rules set by the test (drop, ignore, hold until repeated, act first, rename, lose,
 * delay) in a fixed order before the handler, a scripted answer or a default reply. Socket work
 * runs on the io_context thread; setters change state under m_lock, while sending, closing and
 * acting by itself are posted there. Each Session writes its outbox one part at a time, keeping
 * order, and logging ends with Notify, which wakes WaitFor.
 */
#include "tests/emulator/CEmulatedDevice.h"

#include "tests/emulator/CEmuFrameReader.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

namespace {
// Values the emulator acts on itself: kKeepAlive at kDeviceIndex is answered in OnFrame, kGetInfo
// picks the info record as default reply, the rest label frames the device sends.
constexpr int32_t kDeviceIndex = -1;
constexpr int32_t kGetInfo = 104;
constexpr int32_t kStatusReport = 128;
constexpr int32_t kNotify = 129;
constexpr int32_t kSettingsChanged = 132;
constexpr int32_t kKeepAlive = 1066;
constexpr int32_t kKeepAliveAnswer = 2222;
}

// One accepted connection. Lives as long as a pending operation holds it; touched only on the emulator thread.
struct CEmulatedDevice::Session : std::enable_shared_from_this<Session> {
    // One queued write. A frame split by SplitNextFrame becomes two Outs, the first without a
    // frame, so the sent event is logged once, after its last byte.
    struct Out {
        std::vector<uint8_t> bytes;
        std::chrono::milliseconds delay;
        std::optional<CEmuFrame> frame; // logged once this part, the frame's last, is written
    };

    Session(CEmulatedDevice& owner, asio::io_context& io, int sessionId)
        : device(owner), socket(io), timer(io), id(sessionId)
    {}

    CEmulatedDevice& device;

    tcp::socket socket;
    asio::steady_timer timer;
    int id;
    std::array<uint8_t, 4096> buffer{};
    CEmuFrameReader reader;
    std::deque<Out> outbox;
    // True from the start of one Out's delay until its write completes, so only one async_write is
    // pending and front() stays the buffer being written.
    bool writing = false;

    // Cancelling the timer ends a pending delay with an error, and closing the socket fails the
    // pending read, whose handler in Accept removes the session from m_sessions.
    void Close()
    {
        boost::system::error_code ignored;
        timer.cancel();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        if (!writing)
            outbox.clear(); // a write under way still reads its buffer; its completion clears the rest
    }

    void WriteNext()
    {
        // Returns while a part is in flight; its completion calls WriteNext again, so queued parts
        // go out in order.
        if (writing || outbox.empty() || !socket.is_open())
            return;
        writing = true;
        auto self = shared_from_this();
        auto write = [self] {
            asio::async_write(self->socket, asio::buffer(self->outbox.front().bytes),
                              [self](const boost::system::error_code& error, size_t) {
                                  self->writing = false;
                                  if (error || !self->socket.is_open()) {
                                      self->Close();
                                      self->outbox.clear();
                                      return;
                                  }
                                  // Only the last part of a frame carries it, so a split frame is
                                  // logged as sent once it is complete on the wire.
                                  if (auto& frame = self->outbox.front().frame) {
                                      {
                                          std::lock_guard guard(self->device.m_lock);
                                          self->device.m_events.push_back({true, *frame, self->id});
                                      }
                                      self->device.Notify();
                                  }
                                  // Popped only now because the write read front().bytes;
                                  // std::deque keeps element references valid on push_back, so
                                  // SendBytes can queue more meanwhile.
                                  self->outbox.pop_front();
                                  self->WriteNext();
                              });
        };
        if (outbox.front().delay.count() > 0) {
            timer.expires_after(outbox.front().delay);
            timer.async_wait([self, write](const boost::system::error_code& error) {
                // Close cancels the timer, giving operation_aborted; the part is then never
                // written and the queue is dropped.
                if (error || !self->socket.is_open()) {
                    self->writing = false;
                    self->outbox.clear();
                    return;
                }
                write();
            });
        } else {
            write();
        }
    }
};

struct CEmulatedDevice::Sockets {
    explicit Sockets(asio::io_context& io) : acceptor(io), udpSocket(io), levelTimer(io) {}
    tcp::acceptor acceptor;
    udp::socket udpSocket;
    asio::steady_timer levelTimer;
};

// Binds to the configured address; with port 0 the system picks one, read back into m_tcpPort. The
// throwing Asio overloads are used, so a bad address or failed bind throws
// boost::system::system_error.
CEmulatedDevice::CEmulatedDevice(asio::io_context& io, CEmuDeviceConfig config, uint16_t tcpPort)
    : m_io(io), m_config(std::move(config)), m_tcpPort(tcpPort), m_sockets(std::make_unique<Sockets>(io))
{
    const auto address = asio::ip::make_address_v4(m_config.address);
    tcp::endpoint endpoint(address, tcpPort);
    m_sockets->acceptor.open(tcp::v4());
    m_sockets->acceptor.set_option(tcp::acceptor::reuse_address(true));
    m_sockets->acceptor.bind(endpoint);
    m_sockets->acceptor.listen();
    m_tcpPort = m_sockets->acceptor.local_endpoint().port();
    m_sockets->udpSocket.open(udp::v4());
    m_sockets->udpSocket.bind(udp::endpoint(address, 0));
}

CEmulatedDevice::~CEmulatedDevice() = default;

void CEmulatedDevice::Start()
{
    Accept();
}

// Sets m_stopped so Accept and the level timer stop re-arming, then closes the sockets and every
// session that was open; the pending accept completes with operation_aborted.
void CEmulatedDevice::Stop()
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
        // Swapping empties m_sessions at once, so OpenConnections reads 0 immediately; later read
        // failures erase from an empty list.
        sessions.swap(m_sessions);
    }
    boost::system::error_code ignored;
    m_sockets->acceptor.close(ignored);
    m_sockets->udpSocket.close(ignored);
    m_sockets->levelTimer.cancel();
    for (auto& session : sessions)
        session->Close();
    Notify();
}

void CEmulatedDevice::Accept()
{
    {
        std::lock_guard guard(m_lock);
        if (m_stopped)
            return;
    }
    m_sockets->acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !m_sockets->acceptor.is_open())
            return;
        if (!error) {
            std::shared_ptr<Session> session;
            {
                std::lock_guard guard(m_lock);
                // Session ids count accepted connections from 1: the first connection is 1, a
                // reconnect gets 2.
                session = std::make_shared<Session>(*this, m_io, ++m_accepted);
                session->socket = std::move(socket);
                m_sessions.push_back(session);
            }
            Notify();
            // The read loop keeps itself in a shared std::function that captures its own pointer;
            // that cycle keeps loop and session alive between reads until the function is reset.
            auto read = std::make_shared<std::function<void()>>();
            *read = [this, session, read] {
                session->socket.async_read_some(
                    asio::buffer(session->buffer),
                    [this, session, read](const boost::system::error_code& readError, size_t bytes) {
                        if (readError) {
                            session->Close();
                            {
                                std::lock_guard guard(m_lock);
                                std::erase(m_sessions, session);
                            }
                            Notify();
                            *read = nullptr; // breaks the self-reference so the session can go
                            return;
                        }
                        session->reader.Append(session->buffer.data(), bytes);
                        // Several frames in one read are handled in order; a partial frame stays
                        // in the reader for the next read.
                        while (auto frame = session->reader.Next())
                            OnFrame(session, *frame);
                        if (session->reader.IsBroken()) {
                            // Nothing after an unframeable header can be read; a real device resets the link.
                            session->Close();
                        }
                        // After the broken-stream Close above the socket is closed, and the
                        // session is removed rather than read again.
                        if (session->socket.is_open())
                            (*read)();
                        else {
                            {
                                std::lock_guard guard(m_lock);
                                std::erase(m_sessions, session);
                            }
                            Notify();
                            *read = nullptr;
                        }
                    });
            };
            (*read)();
        }
        // Re-armed after a success and after any error other than an abort, so one failed accept
        // does not end listening.
        Accept();
    });
}

// Logs every received frame before anything answers it, so a test sees the request even when no
// reply comes. Keep-alives at kDeviceIndex skip TakeRequest's rules and the handler: PayloadValue
// replies kKeepAlive with payload 2222, Command replies with command 2222 and payload 0, any other
// setting sends nothing. They wait m_replyDelay only.
void CEmulatedDevice::OnFrame(const std::shared_ptr<Session>& session, const CEmuFrame& frame)
{
    {
        std::lock_guard guard(m_lock);
        m_received.push_back({frame, session->id});
        m_events.push_back({false, frame, session->id});
    }
    Notify();

    if (frame.index == kDeviceIndex && frame.command == kKeepAlive) {
        EmuKeepAliveAnswer answer;
        std::chrono::milliseconds delay;
        {
            std::lock_guard guard(m_lock);
            answer = m_keepAliveAnswer;
            delay = m_replyDelay;
        }
        if (answer == EmuKeepAliveAnswer::PayloadValue)
            Send(session, CEmuFrame::WithValue(kDeviceIndex, 0, kKeepAlive, kKeepAliveAnswer), delay);
        else if (answer == EmuKeepAliveAnswer::Command)
            Send(session, CEmuFrame::WithValue(kDeviceIndex, 0, kKeepAliveAnswer, 0), delay);
        return;
    }

    TakeRequest(session, frame);
}

// Order: a one-shot drop, the ignore count, the hold-until-repeated and TakeNextAfter rules, the
// naming rewrite, then the handler or a default reply, which can still be lost, silenced, held for
// a repeat or delayed. Posted retakes come back through here from the top.
void CEmulatedDevice::TakeRequest(const std::shared_ptr<Session>& session, const CEmuFrame& frame)
{
    RequestHandler handler;
    {
        std::unique_lock guard(m_lock);
        // Dropped outright: no handler call and no reply; the frame stays logged from OnFrame.
        if (m_dropNext && m_dropNext(frame)) {
            m_dropNext = nullptr;
            return;
        }
        handler = m_handler;
        // The request is answered with kNotify carrying its command instead of a reply; with a
        // count of 2 the next two such requests get this, then the rule is gone. The handler is
        // not called.
        if (m_ignored && frame.index == kDeviceIndex && frame.command == m_ignored->first) {
            if (--m_ignored->second == 0)
                m_ignored.reset();
            guard.unlock();
            Send(session, CEmuFrame::WithValue(kDeviceIndex, 0, kNotify, frame.command));
            return;
        }
    }

    // What the device does by itself before it takes this write: between a held write and its write again, or
    // while a write was on its way (TakeNextAfter).
    std::vector<CEmuFrame> heldAnswers;
    std::function<void()> between;
    std::optional<CEmuFrame> repeat;
    bool deferred = false;
    {
        std::lock_guard guard(m_lock);
        // A repeat parked by the after-the-next-request variant: this request releases it, so
        // between runs and both requests are retaken behind its effects.
        if (m_repeatWaiting) {
            between = std::exchange(m_betweenRepeats, nullptr);
            repeat = std::exchange(m_repeatWaiting, std::nullopt);
        } else if (m_betweenRepeats && m_heldForRepeat && m_heldForRepeat->first == frame) {
            heldAnswers = std::move(m_heldForRepeat->second);
            m_heldForRepeat.reset();
            m_answerWhenRepeated = nullptr;
            if (m_betweenAfterTheNextRequest) {
                m_repeatWaiting = frame;
                deferred = true;
            } else {
                between = std::exchange(m_betweenRepeats, nullptr);
                repeat = frame;
            }
        } else if (m_takeAfter && m_takeAfter(frame)) {
            between = std::exchange(m_firstBeforeTaking, nullptr);
            m_takeAfter = nullptr;
            repeat = frame;
        }
    }
    for (const CEmuFrame& reply : heldAnswers)
        Send(session, reply);
    if (between) {
        between();
        // What the device does by itself reaches this thread's queue through one post (ActByItself's act or
        // ChangeByItself's change, each told in its own turn), and nothing posted since overtakes it: the write
        // (again) is taken behind it, and the request that let it through behind that.
        asio::post(m_io, [this, session, repeat = *repeat] { TakeRequest(session, repeat); });
        // When the two are equal, as in the held-repeat and TakeNextAfter branches, only one
        // retake is posted.
        if (!(*repeat == frame))
            asio::post(m_io, [this, session, frame] { TakeRequest(session, frame); });
        return;
    }
    // Parked in m_repeatWaiting, its held replies already sent; the next request takes it up.
    if (deferred)
        return;

    // Only the handler sees the rewritten first payload word; the default reply is built from the
    // request as received. A payload under four bytes leaves the rule for a later request.
    CEmuFrame taken = frame;
    {
        std::lock_guard guard(m_lock);
        if (m_takenAsNaming && frame.index == kDeviceIndex && frame.command == m_takenAsNaming->first &&
            frame.payload.size() >= 4) {
            EmuPutInt32At(taken.payload, 0, m_takenAsNaming->second);
            m_takenAsNaming.reset();
        }
    }
    // A handler's nullopt means the default reply; an empty vector means no reply at all.
    std::optional<std::vector<CEmuFrame>> replies;
    if (handler)
        replies = handler(taken);

    std::chrono::milliseconds delay{0};
    {
        std::lock_guard guard(m_lock);
        // The handler has already run, so its state changed, but the reply is lost;
        // LoseNextReplies(2) loses this and the next one.
        if (m_loseReplies > 0) {
            --m_loseReplies;
            return;
        }
        // Silence also comes after the handler, so requests still reach it.
        if (m_silent)
            return;
        // The default reply echoes the header: a scripted payload for a kDeviceIndex command, the
        // info record for kGetInfo, else a single int32 0.
        if (!replies) {
            CEmuFrame reply{frame.index, frame.subIndex, frame.command, {}};
            auto scripted = m_answers.find(frame.command);
            if (frame.index == kDeviceIndex && scripted != m_answers.end())
                reply.payload = scripted->second;
            else if (frame.index == kDeviceIndex && frame.command == kGetInfo)
                reply.payload = m_config.infoRecord;
            else
                EmuPutInt32(reply.payload, 0);
            replies = std::vector<CEmuFrame>{std::move(reply)};
        }
        // The first matching request's replies are stored and nothing is sent; the same request
        // again, with no between step, gets the held replies and its own in one batch. A different
        // matching request meanwhile is answered normally and the hold stays.
        if (m_answerWhenRepeated && m_answerWhenRepeated(frame)) {
            if (!m_heldForRepeat) {
                m_heldForRepeat.emplace(frame, std::move(*replies));
                return;
            }
            if (m_heldForRepeat->first == frame) {
                std::vector<CEmuFrame> both = std::move(m_heldForRepeat->second);
                both.insert(both.end(), replies->begin(), replies->end());
                replies = std::move(both);
                m_heldForRepeat.reset();
                m_answerWhenRepeated = nullptr;
            }
        }
        // The one-shot extra delay adds to the standing one, 50 ms + 10 ms = 60 ms; only the first
        // reply waits, the rest queue behind it.
        delay = std::exchange(m_delayNext, std::chrono::milliseconds(0)) + m_replyDelay;
    }
    for (const CEmuFrame& reply : *replies) {
        Send(session, reply, delay);
        delay = std::chrono::milliseconds(0);
    }
}

void CEmulatedDevice::Send(const std::shared_ptr<Session>& session, const CEmuFrame& frame,
                           std::chrono::milliseconds delay)
{
    SendBytes(session, frame.Encode(), delay, frame);
}

// Takes the one-shot split for whichever frame comes first: 20 bytes split at 6 send 6 after the
// delay and 14 after the pause. A split at 0 or at or beyond the size is still used up, and in
// SendToOpenSessions only the first session's copy is split.
void CEmulatedDevice::SendBytes(const std::shared_ptr<Session>& session, std::vector<uint8_t> bytes,
                                std::chrono::milliseconds delay, std::optional<CEmuFrame> frame)
{
    std::optional<std::pair<size_t, std::chrono::milliseconds>> split;
    {
        std::lock_guard guard(m_lock);
        split = std::exchange(m_splitNext, std::nullopt);
    }
    if (split && split->first > 0 && split->first < bytes.size()) {
        std::vector<uint8_t> rest(bytes.begin() + std::ptrdiff_t(split->first), bytes.end());
        bytes.resize(split->first);
        session->outbox.push_back({std::move(bytes), delay, std::nullopt});
        session->outbox.push_back({std::move(rest), split->second, std::move(frame)});
    } else {
        session->outbox.push_back({std::move(bytes), delay, std::move(frame)});
    }
    session->WriteNext();
}

// Posted so this path touches outboxes only on the emulator thread; it reaches the sessions open
// when it runs.
void CEmulatedDevice::SendToAll(std::vector<uint8_t> bytes, std::optional<CEmuFrame> frame)
{
    asio::post(m_io, [this, bytes = std::move(bytes), frame = std::move(frame)] { SendToOpenSessions(bytes, frame); });
}

void CEmulatedDevice::SendToOpenSessions(const std::vector<uint8_t>& bytes, const std::optional<CEmuFrame>& frame)
{
    std::vector<std::shared_ptr<Session>> sessions;
    {
        std::lock_guard guard(m_lock);
        sessions = m_sessions;
    }
    for (auto& session : sessions)
        SendBytes(session, bytes, std::chrono::milliseconds(0), frame);
}

void CEmulatedDevice::SetLevelReport(LevelReport report)
{
    std::lock_guard guard(m_lock);
    m_levelReport = std::move(report);
}

// The elapsed time given to the report restarts only when reports go from off to on; a period of 0
// becomes 1 ms. A new period applies from the next tick.
void CEmulatedDevice::SendLevelReports(bool on, std::chrono::milliseconds period)
{
    {
        std::lock_guard guard(m_lock);
        if (on && !m_levelsOn)
            m_levelsSince = std::chrono::steady_clock::now();
        m_levelsOn = on;
        m_levelPeriod = std::max(period, std::chrono::milliseconds(1));
    }
    if (on)
        asio::post(m_io, [this] {
            if (!m_levelTimerRunning)
                ScheduleLevelReport();
        });
}

// Re-arms itself each tick while reports are on and the device is not stopped; turning reports off
// lets the pending tick end the loop.
void CEmulatedDevice::ScheduleLevelReport()
{
    std::chrono::milliseconds period;
    {
        std::lock_guard guard(m_lock);
        m_levelTimerRunning = m_levelsOn && !m_stopped;
        period = m_levelPeriod;
    }
    if (!m_levelTimerRunning)
        return;
    m_sockets->levelTimer.expires_after(period);
    m_sockets->levelTimer.async_wait([this](const boost::system::error_code& error) {
        if (error) {
            m_levelTimerRunning = false;
            return;
        }
        LevelReport report;
        std::vector<std::shared_ptr<Session>> sessions;
        std::chrono::milliseconds elapsed{0};
        {
            std::lock_guard guard(m_lock);
            if (m_levelsOn && !m_stopped) {
                report = m_levelReport;
                sessions = m_sessions;
                elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                m_levelsSince);
            }
        }
        // With no report function or no open session the tick sends nothing, but the timer keeps
        // going.
        if (report && !sessions.empty()) {
            // Made outside the device's lock: the family reads its own state under its own.
            const CEmuFrame frame = report(elapsed);
            for (auto& session : sessions)
                SendBytes(session, frame.Encode(), std::chrono::milliseconds(0), frame);
        }
        ScheduleLevelReport();
    });
}

// Sends the info record as a kGetInfo frame to the requester synchronously; send errors are
// ignored.
void CEmulatedDevice::AnswerDiscovery(const udp::endpoint& requester)
{
    if (!m_config.answersDiscovery || !m_sockets->udpSocket.is_open())
        return;
    CEmuFrame reply{kDeviceIndex, 0, kGetInfo, m_config.infoRecord};
    boost::system::error_code ignored;
    m_sockets->udpSocket.send_to(asio::buffer(reply.Encode()), requester, 0, ignored);
}

// Scripted payloads stay until replaced and are used only for kDeviceIndex requests that get no
// handler reply.
void CEmulatedDevice::SetAnswer(int32_t command, std::vector<uint8_t> payload)
{
    std::lock_guard guard(m_lock);
    m_answers[command] = std::move(payload);
}

void CEmulatedDevice::SetRequestHandler(RequestHandler handler)
{
    std::lock_guard guard(m_lock);
    m_handler = std::move(handler);
}

void CEmulatedDevice::SetKeepAliveAnswer(EmuKeepAliveAnswer answer)
{
    std::lock_guard guard(m_lock);
    m_keepAliveAnswer = answer;
}

void CEmulatedDevice::SetReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_lock);
    m_replyDelay = delay;
}

void CEmulatedDevice::SetSilent(bool silent)
{
    std::lock_guard guard(m_lock);
    m_silent = silent;
}

void CEmulatedDevice::LoseNextReplies(int count)
{
    std::lock_guard guard(m_lock);
    m_loseReplies = count;
}

void CEmulatedDevice::DelayNextReply(std::chrono::milliseconds delay)
{
    std::lock_guard guard(m_lock);
    m_delayNext = delay;
}

void CEmulatedDevice::SplitNextFrame(size_t firstBytes, std::chrono::milliseconds pause)
{
    std::lock_guard guard(m_lock);
    m_splitNext = std::make_pair(firstBytes, pause);
}

// Matches the command at kDeviceIndex with no between step, so the repeat is answered through the
// combined-reply path in TakeRequest.
void CEmulatedDevice::AnswerNextOnlyWhenRepeated(int32_t command)
{
    AnswerNextOnlyWhenRepeated(
        [command](const CEmuFrame& request) { return request.index == kDeviceIndex && request.command == command; },
        nullptr);
}

// Replaces any earlier hold: a reply still held is dropped and a parked repeat forgotten.
void CEmulatedDevice::AnswerNextOnlyWhenRepeated(std::function<bool(const CEmuFrame&)> match,
                                                 std::function<void()> between)
{
    std::lock_guard guard(m_lock);
    m_answerWhenRepeated = std::move(match);
    m_betweenRepeats = std::move(between);
    m_heldForRepeat.reset();
    m_betweenAfterTheNextRequest = false;
    m_repeatWaiting.reset();
}

// Same as above, but the repeat is parked until one more request arrives, which then runs between
// and retakes both.
void CEmulatedDevice::AnswerNextOnlyWhenRepeatedAfterTheNextRequest(std::function<bool(const CEmuFrame&)> match,
                                                                    std::function<void()> between)
{
    AnswerNextOnlyWhenRepeated(std::move(match), std::move(between));
    std::lock_guard guard(m_lock);
    m_betweenAfterTheNextRequest = true;
}

// The handler runs on the request as if it had arrived, but nobody gets a reply: each open session
// is told one kSettingsChanged or the handler's answers. With no handler, or nullopt and no
// settings change, nothing is sent, yet the act still counts.
void CEmulatedDevice::ActByItself(const CEmuFrame& request, bool toldAsSettingsChanged)
{
    // On the emulator's thread, where the family's answers run for every request. The act is told in the same
    // turn, not posted once more, so that a frame the caller has the device send after this call (a status report
    // that marks the end of what the device did) goes out behind it, however far ahead of the emulator's thread
    // the caller runs.
    asio::post(m_io, [this, request, toldAsSettingsChanged] {
        RequestHandler handler;
        {
            std::lock_guard guard(m_lock);
            handler = m_handler;
        }
        const auto answers = handler ? handler(request) : std::nullopt;
        if (toldAsSettingsChanged) {
            const CEmuFrame changed = CEmuFrame::WithValue(kDeviceIndex, 0, kSettingsChanged, 0);
            SendToOpenSessions(changed.Encode(), changed);
        } else if (answers) {
            for (const CEmuFrame& answer : *answers)
                SendToOpenSessions(answer.Encode(), answer);
        }
        {
            std::lock_guard guard(m_lock);
            ++m_actsTold;
        }
        Notify();
    });
}

// Rises only after an act's frames are queued, so waiting on it orders later checks behind the
// act.
size_t CEmulatedDevice::ActsTold() const
{
    std::lock_guard guard(m_lock);
    return m_actsTold;
}

// Every request goes through the handler with its answers discarded; then the change report, or
// one kSettingsChanged, goes to each open session in order.
void CEmulatedDevice::ChangeByItself(std::vector<CEmuFrame> requests)
{
    // The report is made after the change, so that it tells what the change left.
    asio::post(m_io, [this, requests = std::move(requests)] {
        RequestHandler handler;
        ChangeReport report;
        {
            std::lock_guard guard(m_lock);
            handler = m_handler;
            report = m_changeReport;
        }
        if (handler)
            for (const CEmuFrame& request : requests)
                handler(request);
        const std::vector<CEmuFrame> frames =
            report ? report(requests)
                   : std::vector<CEmuFrame>{CEmuFrame::WithValue(kDeviceIndex, 0, kSettingsChanged, 0)};
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard guard(m_lock);
            sessions = m_sessions;
        }
        for (auto& session : sessions)
            for (const CEmuFrame& frame : frames)
                SendBytes(session, frame.Encode(), std::chrono::milliseconds(0), frame);
        {
            std::lock_guard guard(m_lock);
            ++m_changesTold;
        }
        Notify();
    });
}

void CEmulatedDevice::SetChangeReport(ChangeReport report)
{
    std::lock_guard guard(m_lock);
    m_changeReport = std::move(report);
}

size_t CEmulatedDevice::ChangesTold() const
{
    std::lock_guard guard(m_lock);
    return m_changesTold;
}

// One-shot: the next kDeviceIndex request with this command reaches the handler with word as its
// first payload word.
void CEmulatedDevice::TakeNextAsNaming(int32_t command, int32_t word)
{
    std::lock_guard guard(m_lock);
    m_takenAsNaming.emplace(command, word);
}

void CEmulatedDevice::DropNextRequest(std::function<bool(const CEmuFrame&)> match)
{
    std::lock_guard guard(m_lock);
    m_dropNext = std::move(match);
}

// One-shot: the first matching request waits until first has run and what it posted is handled.
void CEmulatedDevice::TakeNextAfter(std::function<bool(const CEmuFrame&)> match, std::function<void()> first)
{
    std::lock_guard guard(m_lock);
    m_takeAfter = std::move(match);
    m_firstBeforeTaking = std::move(first);
}

// A count of 0 or less cancels the rule.
void CEmulatedDevice::IgnoreNextRequests(int32_t command, int count)
{
    std::lock_guard guard(m_lock);
    if (count > 0)
        m_ignored.emplace(command, count);
    else
        m_ignored.reset();
}

void CEmulatedDevice::SendFrame(const CEmuFrame& frame)
{
    SendToAll(frame.Encode(), frame);
}

// Raw bytes carry no frame, so they are written but never logged as a sent event.
void CEmulatedDevice::SendRaw(std::vector<uint8_t> bytes)
{
    SendToAll(std::move(bytes), std::nullopt);
}

void CEmulatedDevice::SendStatusReport(std::vector<uint8_t> payload)
{
    SendFrame(CEmuFrame{kDeviceIndex, 0, kStatusReport, std::move(payload)});
}

void CEmulatedDevice::SendNotify(int32_t value)
{
    SendFrame(CEmuFrame::WithValue(kDeviceIndex, 0, kNotify, value));
}

void CEmulatedDevice::SendSettingsChanged()
{
    SendFrame(CEmuFrame::WithValue(kDeviceIndex, 0, kSettingsChanged, 0));
}

// Unlike Stop, keeps accepting; each closed session leaves m_sessions when its pending read fails.
void CEmulatedDevice::CloseConnections()
{
    asio::post(m_io, [this] {
        std::vector<std::shared_ptr<Session>> sessions;
        {
            std::lock_guard guard(m_lock);
            sessions = m_sessions;
        }
        for (auto& session : sessions)
            session->Close();
    });
}

std::vector<CEmuReceived> CEmulatedDevice::Received() const
{
    std::lock_guard guard(m_lock);
    return m_received;
}

std::vector<CEmuEvent> CEmulatedDevice::Events() const
{
    std::lock_guard guard(m_lock);
    return m_events;
}

// match runs while m_lock is held.
size_t CEmulatedDevice::CountReceived(const std::function<bool(const CEmuFrame&)>& match) const
{
    std::lock_guard guard(m_lock);
    size_t count = 0;
    for (const auto& received : m_received)
        count += match(received.frame) ? 1 : 0;
    return count;
}

size_t CEmulatedDevice::CountCommand(int32_t command) const
{
    return CountReceived([command](const CEmuFrame& frame) { return frame.command == command; });
}

// Counts frames fully written, not merely queued, since sent events are logged on write
// completion.
size_t CEmulatedDevice::CountSentCommand(int32_t command) const
{
    std::lock_guard guard(m_lock);
    return size_t(std::count_if(m_events.begin(), m_events.end(), [command](const CEmuEvent& event) {
        return event.sent && event.frame.command == command;
    }));
}

// Every connection ever accepted, closed ones included; OpenConnections counts only m_sessions.
int CEmulatedDevice::AcceptedConnections() const
{
    std::lock_guard guard(m_lock);
    return m_accepted;
}

int CEmulatedDevice::OpenConnections() const
{
    std::lock_guard guard(m_lock);
    return int(m_sessions.size());
}

bool CEmulatedDevice::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const
{
    // `done` may call the accessors above, so it runs without the lock; the short waits cover a change that lands
    // between its check and the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done is checked at least once, even with a zero timeout; each round then waits at most 5 ms.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock guard(m_lock);
        m_changed.wait_for(guard, std::chrono::milliseconds(5));
    }
    return true;
}

// Each caller has released m_lock by now, so woken waiters can take it at once.
void CEmulatedDevice::Notify() const
{
    m_changed.notify_all();
}
