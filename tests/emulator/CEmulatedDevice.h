#pragma once
// One emulated device on a loopback address: a TCP server that acknowledges every request with the same index,
// sub-index and command, answers keep-alives, gives scripted answers per command, sends reports on its own and
// injects faults on request; plus the socket from which it answers discovery. All network work runs on the
// emulator's own thread; every public member is safe from any thread.

#include "tests/emulator/CEmuFrame.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Only referred to here; the sockets live in the .cpp, so the many tests that include this header do not parse
// the networking library.
namespace boost::asio {
class io_context;
namespace ip {
class udp;
template <typename InternetProtocol>
class basic_endpoint;
} // namespace ip
} // namespace boost::asio

struct CEmuDeviceConfig {
    std::string address = "127.0.0.2"; // each device at its own loopback address
    std::vector<uint8_t> infoRecord;   // payload of the answer to the device-information request (104)
    bool answersDiscovery = true;
    // The family's device starts its current settings and every slot at the family's factory settings, as a
    // user's device does, instead of values told apart by their place; families that always start there ignore it.
    bool factorySettings = false;
};

// How the device answers a keep-alive (1066).
enum class EmuKeepAliveAnswer {
    PayloadValue, // {-1, 0, 1066} with the 4-byte payload 2222
    Command,      // {-1, 0, 2222} with a 4-byte 0
    None,         // never answers
};

struct CEmuReceived {
    CEmuFrame frame;
    int session = 0; // 1 for the first accepted connection, 2 for the next, ...
};

// One frame read or written, in the order it happened; a frame counts as written once its last byte went out.
struct CEmuEvent {
    bool sent = false;
    CEmuFrame frame;
    int session = 0;
};

class CEmulatedDevice {
public:
    // Answers computed by a family's extension. Returning nothing leaves the request to the default answer.
    using RequestHandler = std::function<std::optional<std::vector<CEmuFrame>>(const CEmuFrame& request)>;

    CEmulatedDevice(boost::asio::io_context& io, CEmuDeviceConfig config, uint16_t tcpPort);
    ~CEmulatedDevice();
    CEmulatedDevice(const CEmulatedDevice&) = delete;
    CEmulatedDevice& operator=(const CEmulatedDevice&) = delete;

    const std::string& Address() const { return m_config.address; }
    uint16_t TcpPort() const { return m_tcpPort; }
    const CEmuDeviceConfig& Config() const { return m_config; }

    // --- Answers
    // The payload sent back to every device-level request with this command (instead of a 4-byte 0).
    void SetAnswer(int32_t command, std::vector<uint8_t> payload);
    void SetRequestHandler(RequestHandler handler);
    void SetKeepAliveAnswer(EmuKeepAliveAnswer answer);
    // Every reply goes out this long after its request arrived (keep-alive answers too).
    void SetReplyDelay(std::chrono::milliseconds delay);
    // A silent device reads and records requests but answers none of them (keep-alives follow their own setting).
    void SetSilent(bool silent);

    // --- Faults, each for the next reply only
    void LoseNextReplies(int count);
    void DelayNextReply(std::chrono::milliseconds delay);
    // The next frame sent goes out in two writes: `firstBytes` bytes, a pause, then the rest.
    void SplitNextFrame(size_t firstBytes, std::chrono::milliseconds pause = std::chrono::milliseconds(30));
    // The answer to the next device-level request with `command` is held back until the program writes that
    // request again, its reply wait over; then the device, which takes every write as a request of its own,
    // answers both writes, one after the other.
    void AnswerNextOnlyWhenRepeated(int32_t command);
    // The same for the next request `match` takes (an object's set too); and when the write again comes, the device
    // sends the held answers, then does `between` (a change it makes by itself, which ActByItself or ChangeByItself
    // tells of), and only then takes the write again and answers it.
    void AnswerNextOnlyWhenRepeated(std::function<bool(const CEmuFrame&)> match, std::function<void()> between);
    // The same, but once it sent the held answers the device reads on: `between` is done only when the program's
    // next request comes, which the program writes upon the first answer; then the device takes the write again,
    // then that request. So the frame of what the device did by itself comes while that request awaits its answer.
    void AnswerNextOnlyWhenRepeatedAfterTheNextRequest(std::function<bool(const CEmuFrame&)> match,
                                                       std::function<void()> between);
    // The device does by itself what `request` asks, as its own panel or a wall controller would ask it (a recall
    // made at the device), and tells every open connection with the answers it would give the request, or, with
    // `toldAsSettingsChanged`, with its notice that its settings changed (132) in their place: how a device tells of
    // a change to an object whose own frames the program does not read. What the caller has the device send after
    // this call (SendFrame, SendStatusReport) goes out behind what it tells.
    void ActByItself(const CEmuFrame& request, bool toldAsSettingsChanged = false);
    // How many acts of ActByItself the device has told of: their answers handed to every open connection. Unlike a
    // count of the frames sent, the answers to the program's own requests never stand in for them.
    size_t ActsTold() const;
    // The device does by itself what each of `requests` asks, as a change made on its own panel, answering none of
    // them, and then tells every open connection of the change as the family's device does (SetChangeReport): by
    // default that its settings changed (132).
    void ChangeByItself(std::vector<CEmuFrame> requests);
    // What the device sends to tell of a change it made by itself, given the requests it made it with; made on the
    // emulator's thread once the change is made. The family installs it where its device tells otherwise than
    // with 132.
    using ChangeReport = std::function<std::vector<CEmuFrame>(const std::vector<CEmuFrame>& requests)>;
    void SetChangeReport(ChangeReport report);
    // How many changes made by ChangeByItself the device has told of: their report handed to every open connection.
    size_t ChangesTold() const;
    // The next `count` device-level requests with `command` are neither done nor answered: the device, busy with
    // something else, tells a notice (129) of the command instead, which keeps the link up.
    void IgnoreNextRequests(int32_t command, int count);
    // The next request `match` takes is lost on its way: the device neither does nor answers it, as if it never
    // read it whole, and takes the next write of it as a request of its own.
    void DropNextRequest(std::function<bool(const CEmuFrame&)> match);
    // The next request `match` takes is taken only once the device did `first` (changes it makes by itself, which
    // ActByItself or ChangeByItself tell of), as if it made them while the request was on its way: what it tells
    // of them goes out ahead of the request's answers.
    void TakeNextAfter(std::function<bool(const CEmuFrame&)> match, std::function<void()> first);
    // The next device-level request with `command` is done and answered as if its first payload word were `word`: a
    // device that stores into or deletes another slot than it was asked to, and answers for the slot it did.
    void TakeNextAsNaming(int32_t command, int32_t word);

    // --- Sent on the device's own initiative, to every open connection
    void SendFrame(const CEmuFrame& frame);
    void SendRaw(std::vector<uint8_t> bytes);
    void SendStatusReport(std::vector<uint8_t> payload); // 128
    void SendNotify(int32_t value);                      // 129
    void SendSettingsChanged();                          // 132
    // Closes every open connection; the device keeps listening for the next one.
    void CloseConnections();

    // --- Level reports, sent on the device's own initiative every period while a connection is open
    // The family's report, `elapsed` after the reports were turned on. The family installs it; nothing is sent
    // until SendLevelReports turns the reports on, so that a test counting frames sees only those it asked for.
    using LevelReport = std::function<CEmuFrame(std::chrono::milliseconds elapsed)>;
    static constexpr std::chrono::milliseconds kLevelReportPeriod{150};
    void SetLevelReport(LevelReport report);
    // Turns the reports on, every `period`, or off. A device without a family's report sends none.
    void SendLevelReports(bool on, std::chrono::milliseconds period = kLevelReportPeriod);

    // --- What happened
    std::vector<CEmuReceived> Received() const;
    std::vector<CEmuEvent> Events() const;
    size_t CountReceived(const std::function<bool(const CEmuFrame&)>& match) const;
    size_t CountCommand(int32_t command) const;
    // Frames of the command the device wrote, answers and frames of its own alike.
    size_t CountSentCommand(int32_t command) const;
    int AcceptedConnections() const;
    int OpenConnections() const;
    // Waits until `done` holds (checked under the device's lock after each event) or the time-out passes.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

    // Called by the emulator on its thread.
    void Start();
    void Stop();
    void AnswerDiscovery(const boost::asio::ip::basic_endpoint<boost::asio::ip::udp>& requester);

private:
    struct Session;
    struct Sockets;
    void Accept();
    void OnFrame(const std::shared_ptr<Session>& session, const CEmuFrame& frame);
    // Does what a request other than a keep-alive asks and answers it, as the faults set say.
    void TakeRequest(const std::shared_ptr<Session>& session, const CEmuFrame& frame);
    void Send(const std::shared_ptr<Session>& session, const CEmuFrame& frame, std::chrono::milliseconds delay = {});
    void SendBytes(const std::shared_ptr<Session>& session, std::vector<uint8_t> bytes, std::chrono::milliseconds delay,
                   std::optional<CEmuFrame> frame);
    // Posts the frame to every open connection: it goes out behind whatever the emulator's thread has been asked
    // to do before.
    void SendToAll(std::vector<uint8_t> bytes, std::optional<CEmuFrame> frame);
    // Emulator thread: hands the frame to every open connection now.
    void SendToOpenSessions(const std::vector<uint8_t>& bytes, const std::optional<CEmuFrame>& frame);
    // Emulator thread: waits one period, sends the report to every open connection and waits again, while on.
    void ScheduleLevelReport();
    void Notify() const;

    boost::asio::io_context& m_io;
    CEmuDeviceConfig m_config;
    uint16_t m_tcpPort;
    std::unique_ptr<Sockets> m_sockets; // the TCP acceptor and the discovery-answer socket

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<int32_t, std::vector<uint8_t>> m_answers;
    RequestHandler m_handler;
    EmuKeepAliveAnswer m_keepAliveAnswer = EmuKeepAliveAnswer::PayloadValue;
    bool m_silent = false;
    int m_loseReplies = 0;
    std::chrono::milliseconds m_delayNext{0};
    std::chrono::milliseconds m_replyDelay{0};
    std::optional<std::pair<size_t, std::chrono::milliseconds>> m_splitNext;
    std::function<bool(const CEmuFrame&)> m_answerWhenRepeated;
    std::function<void()> m_betweenRepeats;
    std::optional<std::pair<CEmuFrame, std::vector<CEmuFrame>>> m_heldForRepeat; // the request, its answers
    bool m_betweenAfterTheNextRequest = false;
    // The write again, read and not taken yet, while `between` waits for the next request.
    std::optional<CEmuFrame> m_repeatWaiting;
    std::optional<std::pair<int32_t, int>> m_ignored; // the command, how many more
    std::function<bool(const CEmuFrame&)> m_dropNext;
    std::function<bool(const CEmuFrame&)> m_takeAfter;
    std::function<void()> m_firstBeforeTaking;
    std::optional<std::pair<int32_t, int32_t>> m_takenAsNaming; // the command, the word taken
    std::vector<CEmuReceived> m_received;
    std::vector<CEmuEvent> m_events;
    std::vector<std::shared_ptr<Session>> m_sessions;
    int m_accepted = 0;
    bool m_stopped = false;
    ChangeReport m_changeReport;
    size_t m_changesTold = 0;
    size_t m_actsTold = 0;
    LevelReport m_levelReport;
    bool m_levelsOn = false;
    std::chrono::milliseconds m_levelPeriod = kLevelReportPeriod;
    std::chrono::steady_clock::time_point m_levelsSince;
    bool m_levelTimerRunning = false; // emulator thread only
};
