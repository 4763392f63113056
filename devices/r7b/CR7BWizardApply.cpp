// The copy of one channel's settings onto another of the same side, which link groups and loudspeaker modules use.

#include "devices/r7b/CR7BDevice.h"

#include "devices/r7b/R7BBlockCopy.h"

namespace {

// The destination takes the source's values; it keeps no lock record of its own and takes none.
template <typename Block>
void CopyUnlocked(Block& target, const Block& source)
{
    target = source;
    target.lock = nullptr;
}

} // namespace

void CR7BDevice::CopyChannelSettings(int source, int target)
{
    if (source == target || source < 0 || target < 0 || source >= kChannels || target >= kChannels ||
        (source < kInputs) != (target < kInputs))
        return;
    CR7BSettings& s = m_settings;
    const auto src = std::size_t(source);
    const auto dst = std::size_t(target);
    CopyUnlocked(s.gains[dst], s.gains[src]);
    CopyUnlocked(s.delays[dst], s.delays[src]);
    s.levelMeters[dst].level = s.levelMeters[src].level;
    if (source < kInputs) {
        for (int b = 0; b < CR7BSettings::kInputPeqBands; ++b)
            s.InputPeq(target, b) = s.InputPeq(source, b);
        s.inputHighPass[dst] = s.inputHighPass[src];
        for (int b = 0; b < CR7BSettings::kDeqBands; ++b)
            r7b::AssignDynamics(s.InputDeq(target, b), s.InputDeq(source, b));
        r7b::AssignDynamics(s.compressors[dst], s.compressors[src]);
        return;
    }
    const auto so = std::size_t(source - kInputs);
    const auto to = std::size_t(target - kInputs);
    for (int b = 0; b < CR7BSettings::kOutputPeqBands; ++b)
        s.OutputPeq(int(to), b) = s.OutputPeq(int(so), b);
    s.outputHighPass[to] = s.outputHighPass[so];
    s.outputLowPass[to] = s.outputLowPass[so];
    // On the amplifier models outputs 1-4 have the lower level top: the threshold stays within the target's.
    r7b::AssignDynamics(s.limiters[to], s.limiters[so]);
    CopyUnlocked(s.offsetGains[to], s.offsetGains[so]);
}
