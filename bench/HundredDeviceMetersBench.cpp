// The level meters of 100 devices online (50 R7A-301 and 50 Q5M 4.8A), each sending 10 level reports a second,
// shown in the main window: the system monitor in the right pane with every device's tile, and one R7A's panel
// open on its main page. The devices are played by the emulator in a child process, so that the process measured
// is the program alone; each report moves every level.
//
// What it costs is the process's CPU time over the run, as a percent of one core (`cpu_percent`), beside two
// figures measured in the same run: the same frames read from the same 100 loopback connections by a plain
// reader that does nothing with them (`floor_percent`, the least any program pays to receive them), and the
// program online with the devices sending no reports (`idle_percent`, keep-alives and timers). Where the time
// goes is given per thread (`ui_percent`, `network_percent`, `other_percent`), and `reports_per_s` says how many
// reports the devices' handlers took.

#include "bench/BenchMain.h"
#include "app/CMainDlg.h"
#include "app/CMainView.h"
#include "controls/DrawingHelpers.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/R7APages.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/q5m/CEmuQ5M.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hundred_device_meters_bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kDevices = 100;
constexpr auto kReportInterval = 100ms; // 10 reports a second from each device
constexpr int kRunMs = 10000;
constexpr int kR7AModel = 301;
constexpr int kQ5MModel = 201;

bool IsR7A(int n)
{
    return n % 2 == 0;
}

std::array<std::uint8_t, 6> MacOf(int n)
{
    return {0x02, 0x4D, 0x45, 0x54, 0x00, std::uint8_t(n + 2)};
}

// ---- the emulator's process ----

// Commands on the pipe to the emulator's process.
constexpr char kStartReports = 'g';
constexpr char kStopReports = 'h';

// A level report of the family with every level at `raw` (a fraction of full scale, 2^23 = 0 dB), no gain
// reduction.
CEmuFrame LevelReportFrame(bool r7a, std::int32_t raw)
{
    CEmuFrame frame{-1, 0, 111, {}};
    const int words = r7a ? 37 : 57;
    for (int w = 0; w < words; ++w) {
        std::int32_t value = raw;
        if (w == words - 1)
            value = 0; // the message error count
        else if (!r7a && w >= 24 && w < 32)
            value = 16777216; // the Q5M's gain-reduction words: none
        EmuPutInt32(frame.payload, value);
    }
    return frame;
}

// Plays the devices until the parent goes; sends each device's level reports while told to. Writes the TCP port
// to `portOut` once every device listens.
[[noreturn]] void RunEmulatorProcess(int commandIn, int portOut)
{
    CEmulator emulator;
    std::vector<std::unique_ptr<CEmuR7ADevice>> r7as;
    std::vector<std::unique_ptr<CEmuQ5M>> q5ms;
    std::vector<CEmulatedDevice*> devices;
    for (int n = 0; n < kDevices; ++n) {
        const std::string name = "Meter " + std::to_string(n + 1);
        if (IsR7A(n)) {
            r7as.push_back(std::make_unique<CEmuR7ADevice>(kR7AModel, MacOf(n), name));
            devices.push_back(&emulator.AddDevice({CEmulator::DeviceAddress(n), r7as.back()->Info(), true}));
            r7as.back()->Attach(*devices.back());
        } else {
            q5ms.push_back(std::make_unique<CEmuQ5M>(kQ5MModel, MacOf(n), name, 0));
            devices.push_back(&emulator.AddDevice(q5ms.back()->Config(CEmulator::DeviceAddress(n))));
            q5ms.back()->Attach(*devices.back());
        }
    }
    const std::uint16_t port = emulator.TcpPort();
    if (write(portOut, &port, sizeof port) != sizeof port)
        _exit(1);

    std::atomic<bool> reporting{false};
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        // Device n reports at n / kDevices of each interval, so the reports come evenly spread.
        const std::array<CEmuFrame, 2> r7a = {LevelReportFrame(true, 8388608 / 4),
                                              LevelReportFrame(true, 8388608 / 40)};
        const std::array<CEmuFrame, 2> q5m = {LevelReportFrame(false, 8388608 / 4),
                                              LevelReportFrame(false, 8388608 / 40)};
        auto next = Clock::now();
        std::int64_t turn = 0;
        while (!done) {
            next += kReportInterval / kDevices;
            std::this_thread::sleep_until(next);
            if (!reporting)
                continue;
            const int n = int(turn % kDevices);
            const std::size_t level = std::size_t((turn / kDevices) % 2);
            devices[std::size_t(n)]->SendFrame(IsR7A(n) ? r7a[level] : q5m[level]);
            ++turn;
        }
    });
    char command = 0;
    while (read(commandIn, &command, 1) == 1) {
        if (command == kStartReports)
            reporting = true;
        else if (command == kStopReports)
            reporting = false;
    }
    // The parent closed the pipe: it is done.
    done = true;
    reporter.join();
    _exit(0);
}

struct EmulatorProcess {
    pid_t pid = -1;
    int commands = -1;
    std::uint16_t tcpPort = 0;

    void Send(char command) const
    {
        if (write(commands, &command, 1) != 1)
            std::perror("emulator pipe");
    }
};

EmulatorProcess g_emulator;

// Forks the emulator's process, while the process has one thread (before the platform application starts).
void StartEmulatorProcess()
{
    int commandPipe[2];
    int portPipe[2];
    if (pipe(commandPipe) != 0 || pipe(portPipe) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(commandPipe[1]);
        close(portPipe[0]);
        RunEmulatorProcess(commandPipe[0], portPipe[1]);
    }
    close(commandPipe[0]);
    close(portPipe[1]);
    if (pid < 0)
        return;
    g_emulator.pid = pid;
    g_emulator.commands = commandPipe[1];
    if (read(portPipe[0], &g_emulator.tcpPort, sizeof g_emulator.tcpPort) != sizeof g_emulator.tcpPort)
        g_emulator.tcpPort = 0;
    close(portPipe[0]);
}

void StopEmulatorProcess()
{
    if (g_emulator.pid <= 0)
        return;
    close(g_emulator.commands);
    int status = 0;
    waitpid(g_emulator.pid, &status, 0);
}

// ---- measuring ----

// CPU time of each thread of this process, in seconds, by thread id.
std::map<int, double> ThreadCpuSeconds()
{
    std::map<int, double> times;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream schedstat(entry.path() / "schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds)
            times[std::stoi(entry.path().filename().string())] = nanoseconds * 1e-9;
    }
    return times;
}

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// What the process spent over a stretch of time, as percents of one core: all of it and per thread.
struct CpuShare {
    double total = 0;
    std::map<int, double> perThread;
};

class CpuMeter {
public:
    CpuMeter() : m_start(Clock::now()), m_process(ProcessCpuSeconds()), m_threads(ThreadCpuSeconds()) {}
    CpuShare Stop() const
    {
        const double wall = std::chrono::duration<double>(Clock::now() - m_start).count();
        CpuShare share;
        share.total = 100.0 * (ProcessCpuSeconds() - m_process) / wall;
        for (const auto& [tid, seconds] : ThreadCpuSeconds()) {
            const auto before = m_threads.find(tid);
            share.perThread[tid] = 100.0 * (seconds - (before == m_threads.end() ? 0.0 : before->second)) / wall;
        }
        return share;
    }

private:
    Clock::time_point m_start;
    double m_process;
    std::map<int, double> m_threads;
};

// Runs the event loop as the program does, idle between events, for the time given.
class CQuitAfter : public CWindow {
public:
    explicit CQuitAfter(int ms) { SetTimer(1, UINT(ms)); }
    ~CQuitAfter() override { KillTimer(1); }

protected:
    void OnTimer(UINT) override
    {
        KillTimer(1);
        CPlatformApp::Quit();
    }
};

void RunEventLoopFor(int ms)
{
    CQuitAfter quit(ms);
    RunningBenchApp()->Exec();
}

// The floor: the same frames read from the same connections by a plain reader on one thread, which drops them.
double RawReceptionPercent(std::int64_t& bytes)
{
    namespace asio = boost::asio;
    asio::io_context io;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> sockets;
    std::vector<std::array<std::uint8_t, 4096>> buffers(kDevices);
    std::atomic<std::int64_t> received{0};
    std::function<void(std::size_t)> readFrom = [&](std::size_t i) {
        sockets[i]->async_read_some(asio::buffer(buffers[i]), [&, i](boost::system::error_code error, std::size_t n) {
            if (error)
                return;
            received += std::int64_t(n);
            readFrom(i);
        });
    };
    for (int n = 0; n < kDevices; ++n) {
        auto socket = std::make_unique<asio::ip::tcp::socket>(io);
        socket->connect(
            asio::ip::tcp::endpoint(asio::ip::make_address_v4(CEmulator::DeviceAddress(n)), g_emulator.tcpPort));
        sockets.push_back(std::move(socket));
    }
    for (std::size_t i = 0; i < sockets.size(); ++i)
        readFrom(i);
    std::thread network([&] { io.run(); });
    g_emulator.Send(kStartReports);
    std::this_thread::sleep_for(1s);
    const CpuMeter meter;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRunMs));
    const double percent = meter.Stop().total;
    g_emulator.Send(kStopReports);
    bytes = received;
    for (auto& socket : sockets)
        socket->close();
    io.stop();
    network.join();
    return percent;
}

// A device of the family that counts the level reports its handler took.
template <class Device>
class CCounted : public Device {
public:
    CCounted(CCore* core, int n)
        : Device(core, IsR7A(n) ? kR7AModel : kQ5MModel, n + 1, "Meter " + std::to_string(n + 1),
                 CMACAddress(MacOf(n).data()), nullptr)
    {}
    std::int64_t reports = 0;

    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        if (command == DEVCMD_POLL)
            ++reports;
        Device::OnDeviceMessage(command, length, payload);
    }
};

void BM_HundredDevicesMeters(benchmark::State& state)
{
    if (g_emulator.tcpPort == 0) {
        state.SkipWithError("the emulator's process did not start");
        return;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "sondera-meters-bench";
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("SONDERA_DEVICE_TCP_PORT", std::to_string(g_emulator.tcpPort).c_str(), 1);
    CNetworkSettings::Reload();

    for (auto _ : state) {
        std::int64_t rawBytes = 0;
        const double floor = RawReceptionPercent(rawBytes);

        CMainDlg dlg;
        if (!dlg.Create()) {
            state.SkipWithError("no main window");
            break;
        }
        dlg.MoveWindow(0, 0, 1920, 1200);
        dlg.ShowWindow(SW_SHOW);
        CCore& core = dlg.GetCore();
        CSysMonPanel* monitor = CSystemPanels::Of(core).GetMonitorPanel();
        core.SetRightPanel(monitor);
        dlg.GetRightPane()->SetPanel(monitor);

        std::vector<CDevice*> devices;
        std::vector<std::int64_t*> reports;
        for (int n = 0; n < kDevices; ++n) {
            CDevice* device = nullptr;
            if (IsR7A(n)) {
                auto made = std::make_unique<CCounted<CR7ADevice>>(&core, n);
                reports.push_back(&made->reports);
                device = core.AddDevice(std::move(made), 0, false);
            } else {
                auto made = std::make_unique<CCounted<CQ5MDevice>>(&core, n);
                reports.push_back(&made->reports);
                device = core.AddDevice(std::move(made), 0, false);
            }
            device->SetAddresses(CEmulator::DeviceAddress(n), "127.0.0.1");
            device->Connect(core.GetIoService(), 0);
            devices.push_back(device);
        }
        const bool online = CPlatformApp::ProcessEventsUntil(
            [&] {
                for (CDevice* device : devices) {
                    std::lock_guard lock(device->GetMutex());
                    if (!device->IsOnline() || device->IsBulkReadBusy() || !device->GetQueue().empty())
                        return false;
                }
                return true;
            },
            60000);
        if (!online) {
            state.SkipWithError("the devices did not come online");
            break;
        }
        // One R7A's panel open on its main page, where its meters show.
        devices[0]->ShowControlPanel();
        RunEventLoopFor(1000);
        monitor->RedrawVisible();

        const CpuMeter idleMeter;
        RunEventLoopFor(kRunMs);
        const CpuShare idle = idleMeter.Stop();

        g_emulator.Send(kStartReports);
        RunEventLoopFor(1000);
        std::int64_t before = 0;
        for (const std::int64_t* count : reports)
            before += *count;
        const CpuMeter meter;
        const auto start = Clock::now();
        RunEventLoopFor(kRunMs);
        const CpuShare busy = meter.Stop();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::int64_t after = 0;
        for (const std::int64_t* count : reports)
            after += *count;
        g_emulator.Send(kStopReports);

        const int ui = getpid();
        double network = 0, other = 0;
        for (const auto& [tid, percent] : busy.perThread) {
            if (tid == ui)
                continue;
            // The network thread is the busiest of the others (Qt's own threads and the raw reader's are idle).
            other += std::min(network, percent);
            network = std::max(network, percent);
        }
        state.counters["cpu_percent"] = busy.total;
        state.counters["floor_percent"] = floor;
        state.counters["x_floor"] = floor > 0 ? busy.total / floor : 0;
        state.counters["idle_percent"] = idle.total;
        state.counters["ui_percent"] = busy.perThread.count(ui) ? busy.perThread.at(ui) : 0;
        state.counters["network_percent"] = network;
        state.counters["other_percent"] = other;
        state.counters["reports_per_s"] = double(after - before) / seconds;
        int tiles = 0;
        const CIntRect view = monitor->GetVisibleRect();
        for (CDevice* device : devices)
            if (const auto tile = monitor->FindDeviceTile(device); tile && RectIntersects(*tile, &view))
                ++tiles;
        state.counters["tiles_shown"] = tiles;
        state.counters["raw_bytes_per_s"] = double(rawBytes) / (kRunMs / 1000.0);

        for (CDevice* device : devices)
            device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();
        dlg.ClearPanelWindows();
        dlg.GetRightPane()->SetPanel(nullptr);
        dlg.DestroyWindow();
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_HundredDevicesMeters)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The child that plays the devices is forked only when the filter picks the benchmark: the others run without it.
const BenchRunStepRegistrar kHundredDevicesEmulator({{"BM_HundredDevicesMeters/iterations:1/real_time"},
                                                     StartEmulatorProcess,
                                                     StopEmulatorProcess});

} // namespace hundred_device_meters_bench
