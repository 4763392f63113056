#pragma once
// Loudspeaker modules on the outputs of the eight-output DSP families: which outputs a module's channels were
// given, the link test and the confirmation before a load, reading the module's records, and what one module
// channel writes into an output of the family's settings. The families add their own parts (FIR taps, level tops,
// the blocks they send) around these. UI thread only.

#include "comm/CDevice.h"
#include "core/CLibraryModule.h"
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IFamilyHost;

namespace loudspeaker_modules {

// The link byte of output `output`: bit j set = that output is linked with output j (its own bit included).
using LinkByteOf = std::function<unsigned(int output)>;

// The outputs the module's channels are assigned to, in the table's order; entries outside 0..outputs-1 are not
// assigned.
std::vector<int> AssignedOutputs(const ModuleChannels& channels, int outputs);
// True when no two different assigned outputs are linked with each other (also when none is assigned).
bool AreOutputsUnlinked(const ModuleChannels& channels, int outputs, const LinkByteOf& linkByte);
// The assigned outputs with every output linked with them, ascending, each once.
std::vector<int> OutputsOverwritten(const ModuleChannels& channels, int outputs, const LinkByteOf& linkByte);
// Refuses linked outputs with a warning box; otherwise asks, listing every output the load overwrites. True when
// the user agreed. Shows nothing and refuses a channel count outside 1-6.
bool ConfirmLoad(int channelCount, const ModuleChannels& channels, int outputs, const LinkByteOf& linkByte);

// A module's records as the assignment dialog hands them over.
struct ModuleRecords {
    CLibraryModule record;
    std::vector<CR7COutputLocks> locks;      // one per module channel
    std::vector<CR7COutputChannel> channels; // one per module channel
    bool complete = false;                   // every record was read whole
};

// Reads the module behind the loader's two words. Each channel record starts from its defaults with its limiter
// raised to the level top `levelTop(k)` gives for module channel k (the module's thresholds are relative to the
// top, ours absolute). Null when the module record cannot be read or names no channel or more than six; with a
// channel record cut short, what was read and complete = false.
std::unique_ptr<ModuleRecords> ReadModule(const std::vector<std::uint8_t>& data,
                                          const std::function<std::int32_t(int)>& levelTop);

// What is wrong with the loader's bytes before any record is read: the archive header and the module's format
// version must both be 1, and the byte count must not pass the bytes that follow it.
enum class DataFault {
    kNone,
    kWrongVersion,
    kCutShort,
};
DataFault CheckModuleData(const std::vector<std::uint8_t>& data);
// The loader's bytes of a decoded module block (format version, record, channel records): the archive header and
// the block's byte count, then the block.
std::vector<std::uint8_t> LoaderData(const std::string& block);

// Lock bytes the module's lock flag words give the output's blocks.
std::uint8_t GainLockBits(std::uint32_t flags);
std::uint8_t DelayLockByte(std::uint32_t flags);
std::uint8_t FilterLockByte(std::uint32_t flags);
std::uint8_t LimiterLockByte(std::uint32_t flags);
std::uint8_t BandLockByte(std::uint32_t flags);

// Writes module channel `m` with its locks `l` into output `output` of `settings` (channel inputs + output): the
// gain block in its full form, the delay, both crossover filters, the 16 PEQ bands and six limiter parameters,
// then the lock bytes the lock flags give. Not the name, the FIR or the link group: the family's.
template <class Settings>
void ApplyChannel(Settings& settings, int inputs, int output, const CR7COutputChannel& m, const CR7COutputLocks& l,
                  std::int32_t deviceKey)
{
    const auto c = std::size_t(inputs + output);
    const auto o = std::size_t(output);
    settings.gains[c] = m.gain;
    settings.gains[c].layout = CGainObj::kFullLayout;
    settings.delays[c] = m.delay;
    settings.outputHighPass[o] = m.highPass;
    settings.outputLowPass[o] = m.lowPass;
    settings.outputHighPass[o].lock = nullptr;
    settings.outputLowPass[o].lock = nullptr;
    // Our limiter's threshold, attack, release, clip threshold, clip release and automatic mode are the module
    // limiter's band-1 settings.
    constexpr std::pair<int, int> kLimiterParams[] = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {4, 8}, {5, 11}};
    constexpr int kLimiterType = 4;
    for (const auto& [own, theirs] : kLimiterParams) {
        const CParamValue value = m.limiter.GetValue(CParamAddress(deviceKey, int(c), kLimiterType, theirs, 0, 0));
        settings.limiters[o].SetValue(value.WithAddress(CParamAddress(deviceKey, int(c), kLimiterType, own, 0, 0)),
                                      false, nullptr);
    }
    for (int b = 0; b < Settings::kOutputPeqBands; ++b) {
        settings.OutputPeq(output, b) = m.bands[std::size_t(b)];
        settings.OutputPeq(output, b).lock = nullptr;
    }

    settings.gains[c].lockBits = GainLockBits(l.gain.flags);
    settings.delays[c].lockBits = DelayLockByte(l.delay.flags);
    settings.outputHighPass[o].lockBits = FilterLockByte(l.highPass.flags);
    settings.outputLowPass[o].lockBits = FilterLockByte(l.lowPass.flags);
    settings.limiters[o].lockBits = LimiterLockByte(l.limiter.flags);
    for (int b = 0; b < Settings::kOutputPeqBands; ++b)
        settings.OutputPeq(output, b).lockBits = BandLockByte(l.bands[std::size_t(b)].flags);
}

// How a module library's pick ended.
enum class LoadEnd {
    kAssigned,      // the channel-assignment dialog ran (OK or Cancel)
    kRefused,       // the module could not be decoded, or its password was not given or wrong
    kDeviceRemoved, // the device left the system while the dialog was open: the caller must not touch it
};
// The module chosen in a panel's module library: decodes it, asks its password when `askPassword` and it has one
// ("Load Failed - Password incorrect" for a wrong one), then runs the channel-assignment dialog, whose OK calls the
// device's CanLoadModule and LoadModule.
LoadEnd RunFromLibrary(CDevice& device, IFamilyHost* host, const std::string& moduleFile, bool askPassword);

} // namespace loudspeaker_modules
