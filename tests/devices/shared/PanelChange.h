#pragma once
// A change made on a device's own panel, for the tests of any family: the device applies set frames as it applies
// the program's, so a panel change is played by the frames the program wrote for the same edit, taken from what
// the emulated device read; the device then tells of the change as it does of any change made at it.

#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmulatedDevice.h"

#include <cstddef>
#include <vector>

namespace panel_change {

// What the program wrote to the emulated device after it had read `from` frames, keep-alives and polls left out.
inline std::vector<CEmuFrame> FramesSince(const CEmulatedDevice& emulated, std::size_t from)
{
    std::vector<CEmuFrame> frames;
    const std::vector<CEmuReceived> received = emulated.Received();
    for (std::size_t n = from; n < received.size(); ++n) {
        const CEmuFrame& frame = received[n].frame;
        if (!(frame.index == -1 && FamilyOnline::IsKeepAliveOrPoll(frame.command)))
            frames.push_back(frame);
    }
    return frames;
}

} // namespace panel_change
