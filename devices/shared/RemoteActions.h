#pragma once
// The wall-controller actions the system relays to every DSP device (message 135): {int32, int32 kind, 60 bytes
// of name, the kind's lists}. Each list entry starts with the MAC address of the device it is for; only a device's
// own entries reach its handlers. A count larger than the frame holds is cut to the entries that fit.

#include "foundation/CParamValue.h"
#include "foundation/types/CMACAddress.h"

#include <cstdint>
#include <functional>
#include <vector>

// One entry of a gain, mute or source-selection list: the target kind (0 output gain, 1 and 12 matrices), the
// channel, the extra word (a matrix source) and, in a mute list, the new state.
struct CRemoteTarget {
    std::int32_t kind = 0;
    std::int32_t channel = 0;
    std::int32_t extra = 0;
    std::int32_t state = 0;
};

struct CRemoteActionHandlers {
    // Kind 1: recall this stored slot.
    std::function<void(std::int32_t slot)> recall;
    // Kind 2: set the target to the gain (0.01 dB).
    std::function<void(const CRemoteTarget& target, std::int32_t gain)> gain;
    // Kind 3: set the target's mute to its state.
    std::function<void(const CRemoteTarget& target)> mute;
    // Kind 4: the output of a first-list target of this device, with every second-list target of this device.
    std::function<void(std::int32_t output, const std::vector<CRemoteTarget>& routes)> select;
};

// Reads the action and calls the handler of its kind for each of this device's entries; an unknown kind or a
// frame shorter than its head does nothing. Never reads past `length`.
void DispatchRemoteAction(const std::uint8_t* payload, std::int32_t length, const CMACAddress& mine,
                          const CRemoteActionHandlers& handlers);

// What the actions reach on a device whose targets are its channels' gain blocks (object type `gainKind`) and the
// points of its matrices (the other kinds, the point's source in the address's extra word).
struct CRemoteGainTargets {
    std::int32_t deviceKey = 0;
    std::int32_t gainKind = 0;
    // The matrices a gain or a mute may reach.
    std::vector<std::int32_t> matrixKinds;
    // The matrices a source selection sets, each for sources 0 .. sources - 1.
    std::vector<std::int32_t> selectedMatrices;
    int sources = 0;
    // A recall names a slot 0 .. slots - 1.
    int slots = 0;
};

// Dispatches the action to such a device: a recall of a slot in range goes to `recall`; each value a gain, mute or
// source selection of this device's entries sets goes to `apply` (a gain in 0.01 dB; a mute, and each selected
// matrix point's mute, 0 for a routed source, as a boolean). Entries of other kinds are passed over.
void DispatchRemoteGainAction(const std::uint8_t* payload, std::int32_t length, const CMACAddress& mine,
                              const CRemoteGainTargets& targets, const std::function<void(std::int32_t slot)>& recall,
                              const std::function<void(const CParamValue& value)>& apply);
