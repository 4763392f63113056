#pragma once
// The system the wall controllers' panel benches run in: 20 R7A processors whose gains a gain page's "Gains
// Available" tree offers, and the ten of their points a gain page lists; the panels are shown at 840 x 700.

#include "core/CCore.h"
#include "devices/r7a/CR7ADevice.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CMACAddress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WallPanelBench {

constexpr int kWidth = 840;
constexpr int kHeight = 700;
constexpr int kProcessors = 20;

// The processor n (from 0): model 301, key 100 + n, named "Amp <n + 1>", MAC 02:10:20:30:40:<n + 1>.
inline CMACAddress ProcessorMac(int n)
{
    return CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, std::uint8_t(n + 1));
}

inline void AddProcessors(CCore& core)
{
    for (int i = 0; i < kProcessors; ++i)
        core.AddDevice(
            std::make_unique<CR7ADevice>(&core, 301, 100 + i, "Amp " + std::to_string(i + 1), ProcessorMac(i), nullptr),
            0, false);
}

// Channel 4 of each of the first ten processors.
inline std::vector<CItemTarget> GainTargets()
{
    std::vector<CItemTarget> targets;
    for (int i = 0; i < 10; ++i) {
        CItemTarget t;
        t.mac = ProcessorMac(i);
        t.modelCode = 301;
        t.channel = 4;
        t.deviceKey = 100 + i;
        targets.push_back(t);
    }
    return targets;
}

} // namespace WallPanelBench
