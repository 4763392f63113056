#pragma once

#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"

#include <array>
#include <cstdint>
#include <optional>

class CQ5MSettings;
class CR7BPresetHeader;
class CR7BSettings;

// The blocks of one copied channel that a channel paste writes into an R7A channel, whichever family they were
// copied from. A missing PEQ or dynamic-EQ band is one the source family does not have: the target's band goes
// back to its class defaults. A missing graphic EQ or name leaves the target's as it is. Points into the records
// it was made from, which must outlive it.
struct CR7AChannelSource {
    // What a paste takes, by command.
    enum Part : unsigned {
        kGain = 0x1,     // channel gain
        kDelay = 0x2,    // channel delay
        kDynamics = 0x4, // input compressor or output limiter
        kEQ = 0x8,       // PEQ bands, high-pass filter and, on an output, low-pass filter
        kDEQ = 0x10,     // input dynamic-EQ bands
        kGEQ = 0x20,     // input graphic EQ
        kName = 0x40,    // channel name in the header
    };

    bool input = true;
    const CGainObj* gain = nullptr;
    const CDelayObj* delay = nullptr;
    const CCompressorObj* compressor = nullptr; // inputs
    const CLimiterObj* limiter = nullptr;       // outputs
    std::array<const CFilterObj*, CR7ASettings::kOutputPeqBands> peq{};
    const CFilterObj* highPass = nullptr;
    const CFilterObj* lowPass = nullptr; // outputs
    std::array<const CDEQObj*, CR7ASettings::kDeqBands> deq{};
    const CGEQObj* geq = nullptr;
    std::optional<std::array<std::uint8_t, CPresetHeaderHead::kChannelNameSize>> name;

    // Channel 0-11 of an R7A record.
    static CR7AChannelSource FromR7A(const CR7ASettings& settings, const CR7APresetHeader& header, int channel);
    // Channel 0-11 of a Q5M record: six input or eight output PEQ bands, two dynamic-EQ bands, no graphic EQ and
    // no name.
    static CR7AChannelSource FromQ5M(const CQ5MSettings& settings, int channel);
    // Output channel 8-15 of an R7B record (inputs 0-7 are not pasted into this family) with its name.
    static CR7AChannelSource FromR7B(const CR7BSettings& settings, const CR7BPresetHeader& header, int channel);

    // Writes the parts asked for into channel `target` (same side as the source) of `settings` and `header`.
    void ApplyTo(CR7ASettings& settings, CR7APresetHeader& header, int target, unsigned parts) const;
};
