// 100 emulated devices online in one process, each queued a parameter change every 50 ms for 10 s: the network
// thread's CPU time per message and the time from queueing a change to its acknowledgement reaching the device's
// handler, beside a raw loopback TCP echo measured in the same run. A queued change waits for the connection's
// next tick (100 ms while idle, the reply wait while a reply is awaited): nothing wakes the pump early.

#include "bench/BenchMain.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "tests/emulator/CEmulator.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/endian/conversion.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <thread>
#include <vector>

namespace connection_bench {

using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;

// The run shape: 100 devices each queue a change every 50 ms for 10 s, about 200 changes per
// device and 20000 in all when none fall behind.
constexpr int kDevices = 100;
constexpr auto kInterval = std::chrono::milliseconds(50);
constexpr auto kRun = std::chrono::seconds(10);
constexpr int32_t kGainBlock = 3;
// Every queued change writes this block and parameter. The emulator side counts the frames written
// by this parameter number.
constexpr int32_t kGainParam = 12;

// A device that timestamps each change it queues and matches the acknowledgement by the echoed value.
class CBenchDevice : public CDevice {
public:
    CBenchDevice(CCore* core, int32_t key) : CDevice(core, 201, key, "Bench", CMACAddress()) {}

    void QueueChange(int32_t sequence)
    {
        // The timestamp goes in before the message is queued, so the vector's index equals the
        // sequence: each device's sequences start at 0 and rise by one per call.
        m_queued.push_back(Clock::now());
        std::lock_guard lock(GetMutex());
        QueueMessage(std::make_unique<CDeviceMessage>(0, kGainBlock, kGainParam, sequence, true));
    }
    std::vector<double> latenciesMs;

    // CDevice
    bool OnObjectMessage(CDeviceMessage* message) override
    {
        // The emulator echoes the request, so the payload carries the sequence back. Values past
        // the queued count, negative ones included (the cast makes them huge), are dropped rather
        // than misread.
        const auto sequence = size_t(message->GetPayloadInt());
        if (sequence < m_queued.size())
            latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - m_queued[sequence]).count());
        return true;
    }
    int GetObjectIndexLimit() const override { return 8; }

private:
    std::vector<Clock::time_point> m_queued;
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// CPU time of the calling thread only, so it must run on the thread being measured.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double NetworkThreadCpuSeconds(asio::io_context& io)
{
    std::promise<double> result;
    // Posting makes the reading happen on the thread that runs `io`. The caller blocks until that
    // thread gets to the handler.
    asio::post(io, [&] { result.set_value(ThreadCpuSeconds()); });
    return result.get_future().get();
}

// Round trips of one 20-byte frame through a plain loopback echo, in microseconds.
std::vector<double> EchoRoundTrips(int count)
{
    asio::io_context io;
    // Port 0 lets the system pick a free port. The io_context is never run, because only blocking
    // calls are used on it.
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    std::thread server([&] {
        asio::ip::tcp::socket peer(io);
        acceptor.accept(peer);
        uint8_t frame[20];
        boost::system::error_code error;
        // Echoes fixed 20-byte frames until a read or write fails, which happens once the client
        // closes its end.
        while (!error) {
            asio::read(peer, asio::buffer(frame), error);
            if (!error)
                asio::write(peer, asio::buffer(frame), error);
        }
    });
    asio::ip::tcp::socket client(io);
    client.connect(acceptor.local_endpoint());
    // Turning off Nagle's delay sends each small frame at once, so a round trip is not held back
    // by batching.
    client.set_option(asio::ip::tcp::no_delay(true));
    std::vector<double> trips;
    uint8_t frame[20] = {};
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        asio::write(client, asio::buffer(frame));
        asio::read(client, asio::buffer(frame));
        trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    client.close();
    // Returns once the server's read has failed on the closed connection.
    server.join();
    return trips;
}

void BM_HundredDevicesChangingEvery50ms(benchmark::State& state)
{
    for (auto _ : state) {
        CEmulator emulator;
        for (int n = 0; n < kDevices; ++n) {
            auto& device = emulator.AddDevice({CEmulator::DeviceAddress(n), {}, true});
            // Echo the changed value so that each acknowledgement names its change.
            device.SetRequestHandler([](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
                if (request.index < 0)
                    return std::nullopt;
                return std::vector<CEmuFrame>{request};
            });
        }
        // Overwrites the variable so the network settings pick up the emulator's port on reload.
        setenv("SONDERA_DEVICE_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
        CNetworkSettings::Reload();

        CCore core;
        std::vector<std::unique_ptr<CBenchDevice>> devices;
        for (int n = 0; n < kDevices; ++n) {
            // Keys run from 1 to 100, and each device gets the address of its emulated twin.
            devices.push_back(std::make_unique<CBenchDevice>(&core, n + 1));
            devices.back()->SetAddresses(CEmulator::DeviceAddress(n), "127.0.0.1");
            devices.back()->Connect(core.GetIoService(), 0);
        }
        // The event loop keeps running until all devices are online or the limit passes. If it
        // passes, the iteration is skipped with an error.
        const bool online = CPlatformApp::ProcessEventsUntil(
            [&] { return std::all_of(devices.begin(), devices.end(), [](auto& d) { return d->IsOnline(); }); }, 15000);
        if (!online) {
            state.SkipWithError("devices did not come online");
            break;
        }

        const double cpuBefore = NetworkThreadCpuSeconds(core.GetIoService());
        const auto start = Clock::now();
        std::vector<Clock::time_point> due(kDevices);
        for (int n = 0; n < kDevices; ++n)
            due[size_t(n)] = start + kInterval * n / kDevices; // spread over the interval
        std::vector<int32_t> sequence(kDevices, 0);
        int64_t queued = 0;
        while (Clock::now() - start < kRun) {
            const auto now = Clock::now();
            for (int n = 0; n < kDevices; ++n) {
                if (now >= due[size_t(n)]) {
                    // A due time moves by one interval per pass. A device that falls behind queues
                    // one change per pass until it has caught up.
                    devices[size_t(n)]->QueueChange(sequence[size_t(n)]++);
                    due[size_t(n)] += kInterval;
                    ++queued;
                }
            }
            CPlatformApp::ProcessEvents(1);
            // The short sleep spaces out the checks of the due times without spinning.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Waits up to 3000 for acknowledgements to match the queued count. Merged changes never
        // get one, so with any merging the wait runs to its limit.
        CPlatformApp::ProcessEventsUntil(
            [&] {
                size_t acked = 0;
                for (auto& d : devices)
                    acked += d->latenciesMs.size();
                return int64_t(acked) >= queued;
            },
            3000);
        // Network-thread CPU over the whole run, the drain included.
        const double cpu = NetworkThreadCpuSeconds(core.GetIoService()) - cpuBefore;

        std::vector<double> latencies;
        for (auto& d : devices)
            latencies.insert(latencies.end(), d->latenciesMs.begin(), d->latenciesMs.end());
        size_t written = 0;
        for (auto* device : emulator.Devices())
            written += device->CountCommand(kGainParam);
        // The devices are disconnected and freed before the echo run, so the floor is measured
        // without them.
        for (auto& d : devices)
            d->Disconnect();
        devices.clear();

        const auto echo = EchoRoundTrips(5000);
        state.counters["changes_queued"] = double(queued);
        state.counters["changes_acked"] = double(latencies.size());
        state.counters["frames_written"] = double(written);
        // A change queued while an equal one still waits replaces it; only the newer value goes out.
        state.counters["changes_merged"] = double(queued) - double(latencies.size());
        // Zero when nothing was written avoids dividing by zero. The share below is CPU seconds
        // over the 10 s run, so 0.5 s reads as 0.05.
        state.counters["net_cpu_us_per_msg"] = written ? cpu * 1e6 / double(written) : 0;
        state.counters["net_cpu_share"] = cpu / std::chrono::duration<double>(kRun).count();
        state.counters["ack_p50_ms"] = Percentile(latencies, 0.50);
        state.counters["ack_p99_ms"] = Percentile(latencies, 0.99);
        state.counters["echo_p50_us"] = Percentile(echo, 0.50);
        state.counters["echo_p99_us"] = Percentile(echo, 0.99);
    }
}
// The body runs once, and the figures are wall time in seconds.
BENCHMARK(BM_HundredDevicesChangingEvery50ms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace connection_bench
