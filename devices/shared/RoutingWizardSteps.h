#pragma once
// The steps of applying the routing wizard that the families with the wizard share: the output mutes, the
// crossover of the bands, the matrix of a routing mode, the link-group copies and the channel names of a mode. The
// family keeps what differs: its reset, its filter sub-indices, its block order and its panel. UI thread only.

#include "core/CRoutingWizardData.h"
#include "core/IRoutingWizardTarget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDevice;
class CParamValue;
class IFamilyHost;
class CIntRect;

namespace routing_wizard {

// Where the wizard writes on a device and how a value reaches it: `set` takes the value, whether the device hears
// of it at once and whether the message must not be merged with a waiting one.
struct Target {
    std::function<void(const CParamValue& value, bool sendToDevice, bool keepUnmerged)> set;
    std::int32_t key = 0;
    int inputs = 0;
    int outputs = 0;
    // The channel of output 1; -1 when the outputs follow right after the inputs.
    int firstOutput = -1;
    // Filter sub-indices of an output's high-pass and low-pass filter.
    std::int32_t highPass = 0;
    std::int32_t lowPass = 0;

    int OutputChannel(int output) const { return (firstOutput >= 0 ? firstOutput : inputs) + output; }
};

// A target whose values go through the host with propagation to linked channels (straight to the device without
// a host), the rectangles they dirty collected in `dirty`, which must outlive the target's use.
Target ThroughHost(IFamilyHost* host, CDevice& device, std::vector<CIntRect>& dirty);

// Mutes every output; each mute is sent at once and never merged away by the blocks that follow.
void MuteOutputs(const Target& target);
// Writes the crossover of a mode with bands into the band outputs (frequencies, filter types, low-pass switched in,
// delay, gain, limiter), unsent. Nothing for a mode without bands.
void WriteCrossover(const Target& target, std::int32_t mode, const CRoutingWizardData& data);
// Sets the crosspoints of a mode over the device's outputs, unsent: mode 0 leaves the matrix alone, mode 1 only
// zeroes the crosspoint gains, modes 2-7 also open the crosspoints of the mode and mute the others.
void WriteMatrix(const Target& target, std::int32_t mode);
// The routing a wizard run writes, in its order: the output mutes, the crossover when `applyCrossover`, the matrix.
void WriteRouting(const Target& target, std::int32_t mode, const CRoutingWizardData& data, bool applyCrossover);
// Whether input `input` (0-7) feeds output `output` (0-7) in a mode with a fixed matrix (2-7). The auxiliary
// outputs of modes 5 and 7 take every input above the second whose number has their parity.
bool InputFeedsOutput(std::int32_t mode, int input, int output);
// Calls copy(first, member) for each link group of the inputs (channels 0 .. inputs-1) and then of the outputs
// (channels kOutputChannel .. + outputs-1) whose first channel has other members, the first channel as source.
void ForEachLinkCopy(const RoutingLinkMasks& masks, int inputs, int outputs,
                     const std::function<void(int source, int target)>& copy);
// The same over link bytes of up to eight inputs, the outputs' channels counted from `firstOutput`.
void ForEachLinkCopy(const RoutingLinkBytes& links, int inputs, int outputs, int firstOutput,
                     const std::function<void(int source, int target)>& copy);
// The name an input or output (0-7) gets in a routing mode 0-7: the mode's fixed name, else "Input"/"Output" with
// the letter ('A' + index) or the number (index + 1).
std::string ChannelName(std::int32_t mode, bool input, int index, bool letteredInputs, bool letteredOutputs);
// The name channel 0-11 of a four-input device gets: inputs lettered, outputs lettered or numbered.
std::string ChannelName(std::int32_t mode, int channel, bool letteredOutputs);

constexpr int kOutputChannel = 4;

} // namespace routing_wizard
