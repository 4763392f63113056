// One emulated R7A device floods its connection with 10,000 frames a second for 10 s, while the user-interface
// thread runs a 10 ms timer: the median and the longest gap between two ticks, the thread's time on a core and
// waiting for one over the longest, how many gaps reached 100 ms, and the same gaps on a thread that only waits
// (the floor); how far the resident memory moved from the first second to the last; the most frames waiting for
// the user-interface thread; the lines the flood added to the log (the device's count of lines left out, written
// at the end of the session, included) and how many of the frames sent those lines account for (each frame is
// either handled, and for a bad frame stands in a line, a count of repeats or a count of lines left out, or counted
// as dropped), so that a flood that never reached the handlers shows. Three floods: preset-header answers too short
// for their handler, all alike (each one a log line, counted as repeats) or of varying length (each one a line of
// its own), and level reports (each one applied to the model).

#include "bench/BenchMain.h"
#include "comm/CDeviceConnection.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "core/CLogWriter.h"
#include "devices/r7a/CR7ADevice.h"
#include "platform/CNetworkSettings.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"
#include "platform/WriteFileAtomically.h"
#include "tests/emulator/CEmuFrame.h"
#include "tests/emulator/CEmulator.h"
#include "tests/emulator/r7a/CEmuR7ADevice.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace flood_bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kRun = 10s;
constexpr auto kBurstInterval = 10ms;
constexpr int kPerBurst = 100; // 10,000 frames a second
constexpr std::array<std::uint8_t, 6> kMac = {0x02, 0x52, 0x37, 0x41, 0x00, 0x77};

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The time the calling thread has spent on a core and waiting for one, in milliseconds, as the scheduler counts it.
struct ThreadTimes {
    double cpuMs = 0;
    double runQueueMs = 0;
};
ThreadTimes ThreadSchedule()
{
    std::ifstream in("/proc/thread-self/schedstat");
    double cpuNs = 0, waitNs = 0;
    in >> cpuNs >> waitNs;
    return {cpuNs / 1e6, waitNs / 1e6};
}

// Ticks every 10 ms on the user-interface thread and keeps every gap between two ticks, and over the longest the
// thread's time on a core (its own work: handlers, log writes) and waiting for one (a loaded machine); what the gap
// has beyond both and the timer's own 10 ms the thread was blocked (the disk, a lock).
class CTickWatch : public CWindow {
public:
    CTickWatch() { SetTimer(1, 10); }
    ~CTickWatch() override { KillTimer(1); }
    std::vector<double> gapsMs;
    ThreadTimes longestGap;
    std::vector<double> residentMb; // once a second

protected:
    void OnTimer(UINT) override
    {
        const auto now = Clock::now();
        const ThreadTimes times = ThreadSchedule();
        if (m_last != Clock::time_point{}) {
            const double gapMs = std::chrono::duration<double, std::milli>(now - m_last).count();
            if (gapMs > m_longestGapMs) {
                m_longestGapMs = gapMs;
                longestGap = {times.cpuMs - m_lastTimes.cpuMs, times.runQueueMs - m_lastTimes.runQueueMs};
            }
            gapsMs.push_back(gapMs);
        }
        m_last = now;
        m_lastTimes = times;
        if (now >= m_nextSample) {
            residentMb.push_back(ResidentMegabytes());
            m_nextSample = now + 1s;
        }
    }

private:
    Clock::time_point m_last{};
    ThreadTimes m_lastTimes;
    double m_longestGapMs = 0;
    Clock::time_point m_nextSample{};
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The sum of the numbers the pattern's first group catches in the text.
std::int64_t SumOf(const std::string& text, const std::regex& number)
{
    std::int64_t sum = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        sum += std::stoll((*it)[1].str());
    return sum;
}

// How many frames the log's lines account for: one for each line about an ignored frame, and the frames each count
// of repeats, of dropped frames and of lines left out stands for. Level reports are applied and give no line.
std::int64_t FramesInLog(const std::string& added)
{
    static const std::regex kRepeats("The line above came (\\d+) more time");
    static const std::regex kDropped(" - (\\d+) frame\\(s\\) from ");
    static const std::regex kLeftOut("they stood for (\\d+) frame");
    const std::string ignoredLine = "frame " + std::to_string(DEVCMD_GET_PRESET_HEADER) + " ignored";
    std::int64_t ignored = 0;
    for (auto at = added.find(ignoredLine); at != std::string::npos; at = added.find(ignoredLine, at + 1))
        ++ignored;
    return ignored + SumOf(added, kRepeats) + SumOf(added, kDropped) + SumOf(added, kLeftOut);
}

// A full disk under the log: every write to the log file (an append, or the whole file written again) is refused
// with ENOSPC, after as long as a full disk takes to refuse it (see kFullDiskRefusal). A file system is not filled
// for this: the bench runs where nothing may be mounted, and a full disk would stop every other program writing to
// it. Counts the writes the log tried.
class CFullLogDisk {
public:
    explicit CFullLogDisk(std::string name)
    {
        SetAtomicWriteFaultHook([this, name](AtomicWriteStep step, const std::filesystem::path& target) {
            if (step != AtomicWriteStep::Write || target.filename() != name)
                return 0;
            ++refused;
            std::this_thread::sleep_for(kFullDiskRefusal);
            return ENOSPC;
        });
    }
    ~CFullLogDisk() { SetAtomicWriteFaultHook({}); }
    // A full ext4 file system answers a write it cannot place only after committing its journal, which frees the
    // blocks of deleted files, and trying again: some 12 ms on the shared machine, by the figures (eleven
    // log lines at the start of the flood, the longest gap about 100 ms longer than with a writable log).
    static constexpr auto kFullDiskRefusal = 12ms;
    std::atomic<int> refused{0};
};

// The frames of one burst: frameAt(i) for i = 0 .. kPerBurst - 1, the same bursts over and over; with
// `logDiskFull` the log's writes are refused as on a full disk.
void Flood(benchmark::State& state, const std::function<CEmuFrame(int)>& frameAt, bool logDiskFull = false)
{
    for (auto _ : state) {
        CEmulator emulator;
        CEmuR7ADevice r7a(301, kMac, "Flood");
        CEmulatedDevice& emulated = emulator.AddDevice({CEmulator::DeviceAddress(0), r7a.Info(), true});
        r7a.Attach(emulated);
        setenv("SONDERA_DEVICE_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
        CNetworkSettings::Reload();

        CCore core;
        // The log goes to a file, as in the program, so that what each line costs on the disk is in the figures.
        const std::filesystem::path logPath =
            std::filesystem::temp_directory_path() / ("sondera-flood-log-" + std::to_string(getpid()) + ".txt");
        std::filesystem::remove(logPath);
        core.GetLog().SetPath(logPath);
        CDevice* device = core.AddDevice(
            std::make_unique<CR7ADevice>(&core, 301, 1, "Flood", CMACAddress(kMac.data()), nullptr), 0, false);
        device->SetAddresses(emulated.Address(), "127.0.0.1");
        device->Connect(core.GetIoService(), 0);
        // Online, and the session's reading of the device done.
        if (!CPlatformApp::ProcessEventsUntil(
                [&] {
                    std::lock_guard lock(device->GetMutex());
                    return device->IsOnline() && !device->IsBulkReadBusy() && device->GetQueue().empty();
                },
                30000)) {
            state.SkipWithError("the device did not come online");
            break;
        }
        const std::size_t logBefore = core.GetLog().GetContent().size();
        std::optional<CFullLogDisk> fullDisk;
        if (logDiskFull)
            fullDisk.emplace(logPath.filename().string());

        std::vector<std::uint8_t> burst;
        for (int i = 0; i < kPerBurst; ++i) {
            const std::vector<std::uint8_t> bytes = frameAt(i).Encode();
            burst.insert(burst.end(), bytes.begin(), bytes.end());
        }
        std::atomic<bool> done{false};
        std::int64_t sent = 0;
        std::thread sender([&] {
            const auto start = Clock::now();
            auto next = start;
            while (Clock::now() - start < kRun) {
                emulated.SendRaw(burst);
                sent += kPerBurst;
                next += kBurstInterval;
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        // The floor: a thread of its own that does nothing but wait 10 ms at a time. A machine that stalls (a loaded
        // host, a virtual machine held up) delays its wake-ups as it delays the user-interface thread's ticks, so a
        // tick gap near the floor's longest is the machine's, not the program's.
        std::vector<double> floorGapsMs;
        std::thread floor([&] {
            auto last = Clock::now();
            while (!done) {
                std::this_thread::sleep_until(last + kBurstInterval);
                const auto now = Clock::now();
                floorGapsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            }
        });
        std::size_t mostWaiting = 0;
        std::vector<double> gapsMs;
        ThreadTimes longestGap;
        std::vector<double> residentMb;
        {
            CTickWatch watch;
            CPlatformApp::ProcessEventsUntil(
                [&] {
                    mostWaiting = std::max(mostWaiting, CReceivedFrameInbox::Instance().PendingFrames());
                    return done.load();
                },
                int(std::chrono::duration_cast<std::chrono::milliseconds>(kRun).count()) + 5000);
            gapsMs = watch.gapsMs;
            longestGap = watch.longestGap;
            residentMb = watch.residentMb;
        }
        sender.join();
        floor.join();
        CPlatformApp::ProcessEventsUntil([&] { return CReceivedFrameInbox::Instance().PendingFrames() == 0; }, 10000);
        // The end of the session writes the count of the lines the device's share of the log left out.
        device->Disconnect();
        CReceivedFrameInbox::Instance().DeliverPending();
        const std::string added = core.GetLog().GetContent().substr(logBefore);
        const int logWritesRefused = fullDisk ? fullDisk->refused.load() : 0;
        fullDisk.reset();
        std::filesystem::remove(logPath);

        state.counters["frames_sent"] = double(sent);
        state.counters["frames_in_log"] = double(FramesInLog(added));
        state.counters["tick_gap_median_ms"] = Median(gapsMs);
        state.counters["tick_gap_max_ms"] = gapsMs.empty() ? 0 : *std::max_element(gapsMs.begin(), gapsMs.end());
        state.counters["tick_gap_max_ui_cpu_ms"] = longestGap.cpuMs;
        state.counters["tick_gap_max_ui_runqueue_ms"] = longestGap.runQueueMs;
        state.counters["floor_gap_median_ms"] = Median(floorGapsMs);
        state.counters["floor_gap_max_ms"] =
            floorGapsMs.empty() ? 0 : *std::max_element(floorGapsMs.begin(), floorGapsMs.end());
        state.counters["tick_gaps_100ms_or_more"] =
            double(std::count_if(gapsMs.begin(), gapsMs.end(), [](double gap) { return gap >= 100; }));
        state.counters["waiting_max"] = double(mostWaiting);
        state.counters["waiting_bound"] = double(CDeviceConnection::kMaxWaitingFrames);
        state.counters["rss_first_s_mb"] = residentMb.size() > 1 ? residentMb[1] : 0;
        state.counters["rss_last_s_mb"] = residentMb.empty() ? 0 : residentMb.back();
        state.counters["log_lines_added"] = double(std::count(added.begin(), added.end(), '\n'));
        if (logDiskFull)
            state.counters["log_writes_refused"] = double(logWritesRefused);
    }
}

void BM_FloodOfShortFrames(benchmark::State& state)
{
    // A preset-header answer of 3 bytes, where its handler reads 264: ignored with a line in the log.
    Flood(state, [](int) { return CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, {1, 2, 3}}; });
}
BENCHMARK(BM_FloodOfShortFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FloodOfVaryingShortFrames(benchmark::State& state)
{
    // Preset-header answers of 1 to 100 bytes: each one's line differs from the one before, so no line counts as
    // a repeat and only the device's share of the log keeps the log and the disk out of the flood.
    Flood(state, [](int i) {
        return CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER,
                         std::vector<std::uint8_t>(std::size_t(1 + i), 7)};
    });
}
BENCHMARK(BM_FloodOfVaryingShortFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FloodOfVaryingShortFramesLogDiskFull(benchmark::State& state)
{
    // As above, while the disk the log is on is full: the device's lines cannot be written.
    Flood(
        state,
        [](int i) {
            return CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER,
                             std::vector<std::uint8_t>(std::size_t(1 + i), 7)};
        },
        true);
}
BENCHMARK(BM_FloodOfVaryingShortFramesLogDiskFull)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FloodOfLevelReports(benchmark::State& state)
{
    Flood(state, [](int) {
        return CEmuFrame{DEVICE_OBJECT_INDEX, 0, DEVCMD_POLL, std::vector<std::uint8_t>(144, 0x10)};
    });
}
BENCHMARK(BM_FloodOfLevelReports)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace flood_bench
