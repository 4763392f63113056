/*
 * Runs one asio io_context on a worker thread and uses it for device discovery. UDP sockets bound
 * to up to two local adapters broadcast a get-info request on a timer and post matching replies to
 * a CDiscoveryInbox. A USB-SPI bridge, if one is present, is probed once per run. Each run has a
 * generation number, and every queued handler compares the one it captured with the current one
 * and does nothing when they differ. m_mutex guards sockets, timer, bridge and generation between
 * the user-interface thread and the worker.
 */
#include "comm/CNetworkService.h"

#include "comm/CDeviceMessage.h"
#include "comm/CDiscoveryInbox.h"
#include "comm/CReceivedFrameInbox.h"
#include "platform/CNetworkSettings.h"
#include "platform/CP213x.h"
#include "platform/CPlatformApp.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

// Only the first this many local addresses get a socket; the rest are ignored.
constexpr std::size_t kMaxDiscoverySockets = 2;

// The bridge probe: channel 0, its SPI settings, one request and one answer.
constexpr BYTE kBridgeChannel = 0;
constexpr BYTE kBridgeControlByte = 14;
constexpr BYTE kBridgeChipSelectMode = 1;
constexpr BYTE kBridgeDelayMode = 3;
constexpr WORD kBridgeInterByteDelay = 0;
constexpr WORD kBridgePostAssertDelay = 10;
constexpr WORD kBridgePreDeassertDelay = 10;
// Each bridge transfer waits at most this long, and the answer is read into a buffer of
// kBridgeReadSize bytes.
constexpr DWORD kBridgeTimeoutMs = 100;
constexpr DWORD kBridgeReadSize = 256;

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// When a connection last put a message in flight, in steady-clock ticks.
std::atomic<std::chrono::steady_clock::rep> g_lastRequestInFlight{0};

} // namespace

// A relaxed store is enough: the worker only compares the time against a threshold and orders no
// other data by it.
void CNetworkService::NoteRequestInFlight()
{
    g_lastRequestInFlight.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void CNetworkService::RunWorker()
{
    using Clock = std::chrono::steady_clock;
    // run_one blocks until at least one handler is ready, and the work guard keeps it from
    // returning for lack of work. poll then runs everything else that is ready. Unless a request
    // went in flight within kRequestHoldMs, the worker waits up to kGatherMs, or until m_stopping,
    // so handlers run in batches.
    while (!m_io.stopped()) {
        m_io.run_one();
        m_io.poll();
        // Rebuilds a time point from the stored ticks. Before any request the value is the clock's
        // epoch, so the hold does not apply.
        const Clock::time_point lastRequest(Clock::duration(g_lastRequestInFlight.load(std::memory_order_relaxed)));
        if (Clock::now() - lastRequest < std::chrono::milliseconds(kRequestHoldMs))
            continue;
        std::unique_lock lock(m_stopLock);
        m_stopSignal.wait_for(lock, std::chrono::milliseconds(kGatherMs), [this] { return m_stopping; });
    }
}

// The work guard is made before the worker starts, so the first run_one waits instead of returning
// at once.
CNetworkService::CNetworkService(DiscoveryHandler onDiscovered, LogWriter writeLog)
    : m_workGuard(asio::make_work_guard(m_io)), m_onDiscovered(std::move(onDiscovered)), m_writeLog(std::move(writeLog))
{
    // The guard keeps run() alive while there is no work yet.
    m_worker = std::thread([this] { RunWorker(); });
}

CNetworkService::~CNetworkService()
{
    // Joining from the worker itself could never return.
    assert(std::this_thread::get_id() != m_worker.get_id() && "the network service destroyed on its own thread");
    // The order matters. Stopping discovery closes the sockets and timer. Setting m_stopping and
    // notifying wakes a worker that is waiting. Stopping the io_context makes run_one return, so
    // the join can finish.
    StopDiscovery();
    {
        std::lock_guard lock(m_stopLock);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_io.stop();
    if (m_worker.joinable()) {
        if (std::this_thread::get_id() == m_worker.get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
    // Frames still waiting for the user-interface thread hold connections made on this service, whose timers
    // must go before it does. Their devices are disconnected by now, so they are dropped unread.
    if (CPlatformApp::IsUiThread())
        CReceivedFrameInbox::Instance().DeliverPending();
}

void CNetworkService::StartDiscovery()
{
    assert(CPlatformApp::IsUiThread() && "StartDiscovery: call it on the UI thread");
    // The inbox is created on the first start, on the user-interface thread, and kept for later
    // runs.
    if (!m_inbox)
        m_inbox = std::make_unique<CDiscoveryInbox>(m_onDiscovered);

    std::lock_guard lock(m_mutex);
    // StopDiscoveryLocked already raises the generation, so each start raises it by two: from 4
    // the stop gives 5 and this gives 6.
    StopDiscoveryLocked();
    const std::uint64_t generation = ++m_generation;
    // Timings are read once per run; changes apply at the next start.
    m_timings = CConnectionTimings::Get();
    try {
        const CNetworkSettings settings = CNetworkSettings::Get();
        m_timer = std::make_unique<asio::steady_timer>(m_io);

        const std::vector<std::string> addresses = CNetworkSettings::LocalAddresses();
        const std::size_t count = std::min(addresses.size(), kMaxDiscoverySockets);
        for (std::size_t i = 0; i < count; ++i) {
            auto socket = std::make_unique<udp::socket>(m_io);
            socket->open(udp::v4());
            // The options are set before bind so that the port can be shared.
            socket->set_option(asio::socket_base::reuse_address(true));
            socket->set_option(asio::socket_base::broadcast(true));
            // Stored before bind. If bind throws, the catch below runs StopDiscoveryLocked, which
            // clears the address again.
            m_localAddresses[i] = addresses[i];
            socket->bind(udp::endpoint(asio::ip::make_address_v4(addresses[i]), settings.localPort));
            m_sockets[i] = std::move(socket);
        }

        // The first wait uses firstDiscoveryMs; OnDiscoveryTimer re-arms with discoveryIntervalMs.
        ArmDiscoveryTimer(m_timings.firstDiscoveryMs);
        // The first broadcast goes out on the network thread: the bridge probe blocks for its transfers.
        asio::post(m_io, [this, generation] {
            std::lock_guard handlerLock(m_mutex);
            if (generation == m_generation)
                SendDiscoveryMessageLocked();
        });
        // Reception starts only after every socket is bound. A throw earlier leaves no receive
        // pending.
        for (std::size_t i = 0; i < count; ++i)
            StartReceive(i);
    } catch (const std::exception& e) {
        if (m_writeLog)
            m_writeLog(std::string("Discovery could not start: ") + e.what());
        StopDiscoveryLocked();
    }
}

void CNetworkService::StopDiscovery()
{
    std::lock_guard lock(m_mutex);
    StopDiscoveryLocked();
}

// Requires m_mutex to be held.
void CNetworkService::StopDiscoveryLocked()
{
    // Handlers still queued for this run find another generation and do nothing.
    ++m_generation;
    if (m_bridge != nullptr) {
        CP213x_Close(m_bridge);
        m_bridge = nullptr;
    }
    if (m_timer) {
        // The cancel completes a pending wait with operation_aborted, which OnDiscoveryTimer
        // ignores.
        m_timer->cancel();
        m_timer.reset();
    }
    for (std::size_t i = 0; i < m_sockets.size(); ++i) {
        if (m_sockets[i]) {
            boost::system::error_code ignored;
            // Closing completes the pending receive with an error, so OnReceive returns without
            // starting another.
            m_sockets[i]->close(ignored);
            m_sockets[i].reset();
        }
        m_localAddresses[i].clear();
    }
}

// Lists the local addresses of the sockets currently open, in socket order.
std::vector<std::string> CNetworkService::GetDiscoveryAddresses()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < m_sockets.size(); ++i) {
        if (m_sockets[i])
            addresses.push_back(m_localAddresses[i]);
    }
    return addresses;
}

bool CNetworkService::IsDiscoveryTimerArmed()
{
    std::lock_guard lock(m_mutex);
    return m_timer != nullptr;
}

// Requires m_mutex to be held. With no timer, as after a stop, nothing is armed. The handler
// captures the generation current at this moment.
void CNetworkService::ArmDiscoveryTimer(int milliseconds)
{
    if (!m_timer)
        return;
    const std::uint64_t generation = m_generation;
    m_timer->expires_after(std::chrono::milliseconds(milliseconds));
    m_timer->async_wait(
        [this, generation](const boost::system::error_code& error) { OnDiscoveryTimer(error, generation); });
}

void CNetworkService::OnDiscoveryTimer(const boost::system::error_code& error, std::uint64_t generation)
{
    // Aborts from cancel and connection resets end silently. Any other error is printed, and the
    // timer is not re-armed, so periodic broadcasts stop for this run.
    if (error == asio::error::operation_aborted || error == asio::error::connection_reset)
        return;
    if (error) {
        std::printf("vOnTimeout error, %s\n", error.message().c_str());
        std::fflush(stdout);
        return;
    }
    std::lock_guard lock(m_mutex);
    // Guards against a wait that completed just before a stop or restart took the mutex.
    if (generation != m_generation)
        return;
    SendDiscoveryMessageLocked();
    ArmDiscoveryTimer(m_timings.discoveryIntervalMs);
}

void CNetworkService::SendDiscoveryMessage()
{
    std::lock_guard lock(m_mutex);
    SendDiscoveryMessageLocked();
}

// Requires m_mutex to be held. A throwing send_to skips the remaining sockets and the bridge probe
// for this round; the exception is only logged.
void CNetworkService::SendDiscoveryMessageLocked()
{
    try {
        const CNetworkSettings settings = CNetworkSettings::Get();
        // The request carries payload length 0.
        const CDeviceMessage request(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true);
        const udp::endpoint destination(asio::ip::make_address_v4(settings.discoveryAddress), settings.devicePort);
        // Only as many sockets as there are qualifying adapters at this moment.
        const std::size_t count = std::min(CNetworkSettings::LocalAddresses().size(), kMaxDiscoverySockets);
        for (std::size_t i = 0; i < count; ++i) {
            if (m_sockets[i])
                m_sockets[i]->send_to(asio::buffer(request.GetData(), static_cast<std::size_t>(request.GetSize())),
                                      destination);
        }
        ProbeBridge();
    } catch (const std::exception& e) {
        if (m_writeLog)
            m_writeLog(std::string("vSendDiscoveryMessage() error - ") + e.what());
    }
}

// Requires m_mutex to be held. It blocks for two transfers and its pauses, and every caller of the
// mutex waits meanwhile.
void CNetworkService::ProbeBridge()
{
    DWORD bridges = 0;
    // A non-null m_bridge means this run has already probed. Only the bridge at index 0 is ever
    // opened.
    if (CP213x_GetNumDevices(&bridges) != USB_SPI_ERRCODE_SUCCESS || bridges == 0 || m_bridge != nullptr)
        return;
    CP213x_HANDLE handle = nullptr;
    if (CP213x_OpenByIndex(0, &handle) != USB_SPI_ERRCODE_SUCCESS || handle == nullptr)
        return;
    // Kept whether or not a device answers: the bridge is probed once per run.
    m_bridge = handle;

    CP213x_SetSpiControlByte(handle, kBridgeChannel, kBridgeControlByte);
    CP213x_SetChipSelect(handle, kBridgeChannel, kBridgeChipSelectMode);
    CP213x_SetSpiDelay(handle, kBridgeChannel, kBridgeDelayMode, kBridgeInterByteDelay, kBridgePostAssertDelay,
                       kBridgePreDeassertDelay);

    const CDeviceMessage request(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true);
    DWORD written = 0;
    if (CP213x_TransferWrite(handle, request.GetData(), static_cast<DWORD>(request.GetSize()), 1, kBridgeTimeoutMs,
                             &written) != USB_SPI_ERRCODE_SUCCESS)
        Pause(10);
    Pause(20);
    std::vector<BYTE> answer(kBridgeReadSize, 0);
    DWORD read = 0;
    if (CP213x_TransferReadSync(handle, answer.data(), kBridgeReadSize, 1, kBridgeTimeoutMs, &read) !=
            USB_SPI_ERRCODE_SUCCESS ||
        read == 0) {
        Pause(10);
        return;
    }

    // The answer is read only within the bytes that came.
    std::unique_ptr<CDeviceMessage> reply =
        ReadDiscoveryDatagram(answer.data(), std::min<std::size_t>(read, answer.size()));
    // Only a get-info reply with a nonzero index and a payload is posted. Otherwise the bridge
    // stays open and nothing is posted.
    if (!reply || reply->GetIndex() == 0 || reply->GetLength() == 0 || reply->GetCommand() != DEVCMD_GET_INFO)
        return;
    CDiscoveredMessage discovered;
    discovered.message = std::move(reply);
    discovered.bridge = handle;
    // This is the current run's generation, since the caller holds the mutex.
    discovered.generation = m_generation;
    m_inbox->Post(std::move(discovered));
}

// One receive is outstanding per socket. The socket's buffer and sender endpoint are filled by it
// and must stay untouched until OnReceive runs.
void CNetworkService::StartReceive(std::size_t socket)
{
    const std::uint64_t generation = m_generation;
    m_sockets[socket]->async_receive_from(
        asio::buffer(m_buffers[socket]), m_senders[socket],
        [this, socket, generation](const boost::system::error_code& error, std::size_t bytes) {
            OnReceive(socket, generation, error, bytes);
        });
}

void CNetworkService::OnReceive(std::size_t socket, std::uint64_t generation, const boost::system::error_code& error,
                                std::size_t bytes)
{
    // A failed receive ends reception on this socket until discovery starts again.
    if (error)
        return;
    std::lock_guard lock(m_mutex);
    // The socket may have been closed, or a new run started, while this handler was queued.
    if (generation != m_generation || !m_sockets[socket])
        return;

    std::unique_ptr<CDeviceMessage> message =
        ReadDiscoveryDatagram(m_buffers[socket].data(), std::min(bytes, m_buffers[socket].size()));
    // Only get-info replies and remote actions with a payload pass. The broadcast request has
    // payload length 0, so a copy of it received here would be dropped.
    if (message && message->GetLength() != 0 &&
        (message->GetCommand() == DEVCMD_GET_INFO || message->GetCommand() == DEVCMD_REMOTE_ACTION)) {
        CDiscoveredMessage discovered;
        discovered.message = std::move(message);
        discovered.ip = m_senders[socket].address().to_string();
        discovered.localIp = m_localAddresses[socket];
        discovered.generation = generation;
        m_inbox->Post(std::move(discovered));
    }
    // Reception is re-armed even when the datagram was dropped.
    StartReceive(socket);
}

// Sends the same bytes to ip:port from every open discovery socket and returns how many sends
// succeeded. It returns 0 when the address does not parse or no socket is open.
int CNetworkService::SendFromDiscoverySockets(const uint8_t* bytes, size_t size, const std::string& ip, uint16_t port)
{
    boost::system::error_code error;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(ip, error);
    if (error)
        return 0;
    const udp::endpoint destination(address, port);
    int sent = 0;
    std::lock_guard lock(m_mutex);
    for (const auto& socket : m_sockets) {
        if (!socket || !socket->is_open())
            continue;
        // The error_code overload reports failure instead of throwing, so one failing socket does
        // not stop the others.
        socket->send_to(asio::buffer(bytes, size), destination, 0, error);
        if (!error)
            ++sent;
    }
    return sent;
}
