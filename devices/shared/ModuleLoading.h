#pragma once
// What the families that load a loudspeaker module into their outputs do alike: the user's flow from the module
// library's pick to the channel-assignment dialog, reading the module data that dialog hands back, the module
// channels' lock bytes, and the link check and confirmation before outputs are overwritten. UI thread only (the
// dialogs and message boxes).

#include "comm/CDevice.h"
#include "core/CLibraryModule.h"
#include "devices/shared/CR7COutputChannel.h"
#include "devices/shared/CR7COutputLocks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IFamilyHost;

namespace module_loading {

// How the user's flow ended.
enum class LoadEnd {
    kAssigned,      // the channel-assignment dialog ran (OK or Cancel)
    kRefused,       // the module could not be decoded, or its password was not given or wrong
    kDeviceRemoved, // the device left the system while the dialog was open: the caller must not touch it
};
// Decodes the stored module, asks its password when Shift is held and it has one (a wrong one is told), and runs
// the channel assignment, whose OK calls the device's CanLoadModule and LoadModule.
LoadEnd RunLibraryModuleLoad(CDevice& device, IFamilyHost* core, const std::string& storedModule, bool shiftHeld);

// The module data the assignment dialog hands to LoadModule (archive header and byte count, then the module's own
// data: its record, a lock record per channel, a channel record per channel), read. Each channel starts at its
// defaults with both limiter thresholds raised by `maxLevel` and the limiter's level offset at `maxLevel`, so a
// record cut short keeps those. False, with nothing read, for data too short for its head or a module record of
// no channels or more than the six an assignment holds.
struct CModuleData {
    CLibraryModule module;
    std::vector<CR7COutputLocks> locks;
    std::vector<CR7COutputChannel> channels;
};
bool ReadModuleData(const std::vector<std::uint8_t>& data, std::int32_t maxLevel, CModuleData& read);

// The lock bytes of an output's blocks from a module channel's lock record: the gain's three bits (gain, mute,
// polarity, each locked or hidden), and 0x80 for a delay, crossover, limiter or EQ band locked or hidden.
struct CModuleLockBytes {
    std::uint8_t gain = 0;
    std::uint8_t delay = 0;
    std::uint8_t highPass = 0;
    std::uint8_t lowPass = 0;
    std::uint8_t limiter = 0;
    std::array<std::uint8_t, CR7COutputLocks::kBands> bands{};
};
CModuleLockBytes LockBytesOf(const CR7COutputLocks& locks);

// The outputs 0..outputs-1 the assignment names, in its order.
std::vector<int> AssignedOutputs(const ModuleChannels& channels, int outputs);
// No two assigned outputs are linked with each other; `linkMask` gives an output's mask (bit j: output j linked).
bool AreAssignedOutputsUnlinked(const ModuleChannels& channels, int outputs,
                                const std::function<std::uint32_t(int)>& linkMask);
// Refuses linked outputs with a message box, then asks whether to overwrite the assigned outputs and those linked
// with them, listed in ascending order; true on OK.
bool ConfirmModuleOutputs(const ModuleChannels& channels, int outputs,
                          const std::function<std::uint32_t(int)>& linkMask);

} // namespace module_loading
