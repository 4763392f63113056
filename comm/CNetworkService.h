#pragma once
// The program's network machinery: the I/O service and the worker thread that runs it (the network thread), and
// discovery on top of it: one UDP socket on each of the first two local adapters, the broadcast timer and the probe
// of the USB-to-SPI bridge. Whatever discovery receives is copied and handed to the user-interface thread, in
// arrival order, through the handler the model gives; the service never touches the model itself.
//
// The model holds it behind a forward declaration, so that its header pulls in no Boost.Asio.
//
// Threads: the sockets, the timer and the bridge handle live under the discovery mutex and are used from both
// threads; every discovery run is a generation, and handlers and answers of an earlier run do nothing.

#include "comm/CConnectionTimings.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDiscoveryInbox;
struct CDiscoveredMessage;
struct CP213xOpenDevice;

class CNetworkService {
public:
    // Runs on the user-interface thread for everything discovery received.
    using DiscoveryHandler = std::function<void(CDiscoveredMessage&)>;
    // Writes a line to the program's log. Any thread.
    using LogWriter = std::function<void(const std::string&)>;

    // Starts the network thread. Throws std::system_error when it cannot. UI thread.
    CNetworkService(DiscoveryHandler onDiscovered, LogWriter writeLog);
    // Stops discovery, then the network thread, abandoning what is still queued on it. Never on the network
    // thread.
    ~CNetworkService();
    CNetworkService(const CNetworkService&) = delete;
    CNetworkService& operator=(const CNetworkService&) = delete;

    // The service the connections run on.
    boost::asio::io_context& GetIoService() { return m_io; }
    // A connection put a message of its queue in flight. For kRequestHoldMs after the last one the network thread
    // answers every event as it comes; after that, with only what devices send by themselves left (level reports,
    // keep-alive answers), it handles what is ready and then gathers for kGatherMs before it looks again, so that
    // a hundred devices reporting ten times a second wake it some hundred times a second, not a thousand. Any
    // thread.
    static void NoteRequestInFlight();
    static constexpr int kRequestHoldMs = 100;
    static constexpr int kGatherMs = 8;

    // Binds a socket on each of the first two local addresses, broadcasts at once, after the first interval and
    // then at every further one, and receives the answers. A socket that cannot be bound stops discovery again.
    // UI thread only.
    void StartDiscovery();
    // Closes the bridge handle, the timer and the sockets; answers still on their way are dropped. Any thread but
    // the network thread inside a discovery handler.
    void StopDiscovery();
    // Sends the device-information request on every socket and probes the bridge once per run. Blocks for the
    // bridge transfers.
    void SendDiscoveryMessage();
    // Whether a received message belongs to the discovery run going on now. Any thread.
    bool IsCurrentRun(std::uint64_t generation) const { return generation == m_generation.load(); }
    // The local addresses the sockets are bound to now.
    std::vector<std::string> GetDiscoveryAddresses();
    bool IsDiscoveryTimerArmed();
    // Sends the bytes as one datagram from every open discovery socket to ip:port; errors are ignored. Returns the
    // number of sockets that sent.
    int SendFromDiscoverySockets(const uint8_t* bytes, size_t size, const std::string& ip, uint16_t port);

private:
    // The network thread's loop: run what is ready, and gather between rounds while no request is in flight.
    void RunWorker();
    void StopDiscoveryLocked();
    void ArmDiscoveryTimer(int milliseconds);
    void OnDiscoveryTimer(const boost::system::error_code& error, std::uint64_t generation);
    void StartReceive(std::size_t socket);
    void OnReceive(std::size_t socket, std::uint64_t generation, const boost::system::error_code& error,
                   std::size_t bytes);
    void SendDiscoveryMessageLocked();
    void ProbeBridge();

    // The I/O service outlives the worker that runs it.
    boost::asio::io_context m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_workGuard;
    std::thread m_worker;
    // Ends a gathering pause at once when the service stops.
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;

    DiscoveryHandler m_onDiscovered;
    LogWriter m_writeLog;
    // Hands what discovery received to the UI thread; made by the first StartDiscovery.
    std::unique_ptr<CDiscoveryInbox> m_inbox;

    // Discovery state: under m_mutex, on both threads.
    std::mutex m_mutex;
    std::atomic<std::uint64_t> m_generation{0};
    CConnectionTimings m_timings; // as they were when the run started
    std::unique_ptr<boost::asio::steady_timer> m_timer;
    std::array<std::unique_ptr<boost::asio::ip::udp::socket>, 2> m_sockets;
    std::array<std::array<uint8_t, 4096>, 2> m_buffers{};
    std::array<boost::asio::ip::udp::endpoint, 2> m_senders;
    std::array<std::string, 2> m_localAddresses;
    CP213xOpenDevice* m_bridge = nullptr; // USB-to-SPI bridge, null when none
};
