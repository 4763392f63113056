// One meter report of an R7C, from the received frame to what the main window does with it: an R7C online in the
// main window with the system monitor showing its tile, so that every meter of the report is taken (eight input
// levels and both words of each of the eight outputs). Each iteration the device's read-back handler takes one
// report in which every level moves, and whatever it left for the main window is delivered, as the event loop
// would. "posts" counts what one report leaves queued for the main window.

#include "bench/BenchMain.h"
#include "bench/MonitorBench.h"
#include "core/CCore.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/types/CMACAddress.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace r7c_meter_report_bench {

constexpr std::int32_t kMeterReport = 111;

class COnlineR7C : public CR7CDevice {
public:
    COnlineR7C(CCore* core, std::int32_t key) : CR7CDevice(core, kModel, key, "Stage", CMACAddress(), nullptr)
    {
        m_online = true;
    }
};

// 56 meter words and the error count: every input level and output level at `level`, every limiter at `reduction`.
std::vector<std::uint8_t> R7CMeterReport(std::uint32_t level, std::uint32_t reduction)
{
    std::vector<std::uint8_t> report(4 * 57, 0);
    auto put = [&report](int word, std::uint32_t value) {
        for (int b = 0; b < 4; ++b)
            report[std::size_t(4 * word + b)] = std::uint8_t(value >> (8 * b));
    };
    for (int input = 0; input < 8; ++input) {
        put(5 * input, level);
        put(5 * input + 1, reduction);
    }
    for (int half = 0; half < 2; ++half)
        for (int o = 0; o < 4; ++o) {
            put(40 + 8 * half + o, reduction);
            put(44 + 8 * half + o, level);
        }
    return report;
}

void BM_R7CMeterReport(benchmark::State& state)
{
    MonitorBenchWindow window("sondera-r7c-meter-bench");
    if (!window.Created()) {
        state.SkipWithError("no main window");
        return;
    }
    CCore& core = window.Core();
    auto* device = static_cast<CR7CDevice*>(
        core.AddDevice(std::make_unique<COnlineR7C>(&core, core.GetFileProperties().TakeNextDeviceKey()), 0, false));
    const std::vector<std::uint8_t> reports[2] = {R7CMeterReport(8388608 / 4, 16777216 / 2),
                                                  R7CMeterReport(8388608 / 40, 16777216)};
    window.TimeReports(state, reports, [device](const std::vector<std::uint8_t>& report) {
        device->HandleReadBackReply(kMeterReport, std::int32_t(report.size()), report.data());
    });
}
BENCHMARK(BM_R7CMeterReport)->Unit(benchmark::kMicrosecond);

} // namespace r7c_meter_report_bench
