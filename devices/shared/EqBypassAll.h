#pragma once
// "Bypass All EQ" of the families with eight PEQ bands an input and sixteen an output: one press bypasses every
// band of the channel and of the channels linked with it; the next press releases only the bands the first one
// bypassed, so a band the user had bypassed before stays bypassed. UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class CDeviceMessage;
class CParamAddress;
class CProcObj;

namespace eq_bypass {

// What a press reaches of the family's device.
struct Channels {
    int key;      // the device's key, for the bands' addresses
    int inputs;   // channels 0 .. inputs - 1 are inputs, the rest outputs
    int channels; // the channels a press may reach
    // Channel b belongs to channel a's link group (a channel to its own).
    std::function<bool(int a, int b)> linked;
    // PEQ band `band` of `channel` in the current settings.
    std::function<CProcObj*(int channel, int band)> bandOf;
    // The band's bypass switch (at `address`) is locked for this press: the band is left alone.
    std::function<bool(CProcObj& band, const CParamAddress& address)> keeps;
    // Queues a band's message; called with the device mutex not held.
    std::function<void(std::unique_ptr<CDeviceMessage>)> queue;
};

// The press on `channel`: the state of its group flips (`on`, a byte a channel) and each band changed is set
// through its block, remembered in `restore` (bit b for band b), told to the views and, for the pressed channel
// only, sent as a message of its own that no other merges with (the device carries its links along).
void Toggle(const Channels& device, int channel, std::span<std::uint8_t> on, std::span<std::uint32_t> restore);

} // namespace eq_bypass
